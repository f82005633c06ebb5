// The reading view: one windowless control that holds the whole document (text,
// per-character styles, reading cuts, vocalisation changes: a Document, view/Document.h),
// the view settings (zoom, margins, spacing, colours) and the state of editing and of guided
// reading, stop points included (they belong to a scan of work mode, not to the text).
//
// Text is Windows-1252 bytes. Characters are numbered from 1 and a caret position p stands
// before character p; ranges first..last include both ends. The only line end is CR (13);
// a non-empty text ends with a CR. Pixel quantities called unzoomed are multiplied by the
// zoom and rounded half to even before use.
//
// Invariants that every operation keeps (those of the document's own data are kept by its
// primitives, which are the only way to change it):
//  - once a text has been set, `styles` holds at least the base style, entry 0;
//  - `charStyles` has exactly text length + 1 entries, each a valid index into `styles`;
//    entry 0 belongs to no character and is 0;
//  - style indices are 8-bit; entries of `styles` are never removed one by one;
//  - the work-mode fields (stop points, segment, reading start, marker, hover) mean something
//    only in work mode; text edits happen only in preparation mode;
//  - the caret stays within 1..text length whenever the text is not empty.
#pragma once

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Keys.h"
#include "platform/Stream.h"
#include "platform/Timer.h"
#include "platform/Types.h"
#include "view/Document.h"
#include "view/Syllables.h"
#include "view/ViewHost.h"
#include "view/ViewServices.h"
#include "view/ViewState.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LineTable;

// One segment of guided reading: characters first..last, and the cut that closes it (none
// for the final segment). found is false when only break characters remain.
struct ReadingSegment {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool closed = false;
    std::int32_t pause = 0;  // pause units of the closing cut
    bool found = false;
};

// One step of a reading from the text's start: the segment, what is spoken for it and the
// pause that follows it. The scan loop speaks and waits the same.
struct ReadingStep {
    ReadingSegment segment;
    std::string spoken;          // Windows-1252; empty: nothing is spoken
    std::uint32_t pauseMs = 0;
};

// The end of a fitted line and its height.
struct LineFit {
    int last = 0;
    int height = 0;
};

// How the layout queries are answered: from the line table, which follows the document's
// edits and is rebuilt only when the view's layout settings or the fonts change, or by the
// plain walk from the first character that defines the answers. Both give the same results;
// the plain walk serves tests and benchmarks.
enum class LayoutPath { LineTable, PlainWalk };

class TEditeur {
public:
    using Hook = std::function<void(TEditeur&)>;

    static constexpr int kCaretInterval = 400;
    static constexpr int kInversionWidth = 300;
    static constexpr int kInversionHeight = 200;

    // The host and the services outlive the view.
    TEditeur(ViewHost& host, const ViewServices& services);
    ~TEditeur();
    TEditeur(const TEditeur&) = delete;
    TEditeur& operator=(const TEditeur&) = delete;

    // --- The view's events and what it reads through ------------------------------------
    // OnStateChanged: text, caret or selection changed; editing operations.
    // OnReadingStateChanged: mode changed; a scan started, stepped or stopped.
    // OnFocusWanted: the view was clicked.
    const Hook& OnStateChanged() const { return onStateChanged_; }
    const Hook& OnReadingStateChanged() const { return onReadingStateChanged_; }
    const Hook& OnFocusWanted() const { return onFocusWanted_; }
    void SetOnStateChanged(Hook hook) { onStateChanged_ = std::move(hook); }
    void SetOnReadingStateChanged(Hook hook) { onReadingStateChanged_ = std::move(hook); }
    void SetOnFocusWanted(Hook hook) { onFocusWanted_ = std::move(hook); }
    // The bitmap whose copy inverts the caret and the pointer's passage.
    const platform::Bitmap& inversionBitmap() const { return inversionBitmap_; }
    // The document's text, charStyles, styles, cuts, vocalChanges and modified: read here,
    // changed through document()'s primitives or the operations below.
    const std::string& text() const { return doc_.text(); }
    const std::vector<std::uint8_t>& charStyles() const { return doc_.charStyles(); }
    const std::vector<StyleEntry>& styles() const { return doc_.styles(); }
    const std::vector<Cut>& cuts() const { return doc_.cuts(); }
    const std::vector<ModifSon>& vocalChanges() const { return doc_.vocalChanges(); }
    // True while a page is drawn (view/Print.cpp), also when drawing fails half-way.
    bool printing() const { return printing_; }
    void SetPrinting(bool on) { printing_ = on; }
    // True while a situation file's state is being taken: the switch to work mode keeps it.
    bool loadingSituation() const { return reading_.loadingSituation; }
    // The caret's box on the screen, which the caret timer inverts.
    const CaretBox& caretBox() const { return sel_.caretBox; }
    bool modified() const { return doc_.modified(); }
    // The main window routes the keys to the view (its focus is on the view's panel).
    bool keysToView() const { return keysToView_; }
    void SetKeysToView(bool keys) { keysToView_ = keys; }

    // The document itself. Its primitives keep its invariants and its revision, but not the
    // view's: the caret, the selection and the journal are the editing operations' business.
    // Changing it is left to the view, the journal and whoever must build a document state
    // that no operation makes (DocumentAccess, below).
    const Document& document() const { return doc_; }

    LayoutPath layoutPath() const { return layoutPath_; }
    void SetLayoutPath(LayoutPath path) { layoutPath_ = path; }
    // The line table as it stands (none before the first question); for tests.
    const LineTable* lineTable() const { return lineTable_.get(); }

    // --- The reading state (view/ViewState.h) -------------------------------------------
    const ReadingState& readingState() const { return reading_; }
    std::uint8_t workMode() const { return reading_.workMode; }
    int segFirst() const { return reading_.segFirst; }
    int segLast() const { return reading_.segLast; }
    int readingStart() const { return reading_.readingStart; }
    const platform::Rect& markerRect() const { return reading_.markerRect; }
    int hoverFirst() const { return reading_.hoverFirst; }
    int hoverLast() const { return reading_.hoverLast; }
    int hoverLineTop() const { return reading_.hoverLineTop; }
    int hoverLineBottom() const { return reading_.hoverLineBottom; }
    bool scanPaused() const { return reading_.scanPaused; }
    bool hoverSuspended() const { return reading_.hoverSuspended; }
    bool scanning() const { return reading_.scanning; }
    const std::vector<StopPoint>& stopPoints() const { return reading_.stopPoints; }
    int spokenFirst() const { return reading_.spokenFirst; }
    int spokenLast() const { return reading_.spokenLast; }
    // Puts the reading state exactly as given, without what SetWorkMode and the scan do
    // around it, and asks for no repaint: a whole state put back at once (tests and
    // benchmarks set up a segment, a hover or stop points this way).
    void PlaceReadingState(const ReadingState& state);

    // --- The view settings (view/ViewState.h) -------------------------------------------
    const ViewSettings& settings() const { return settings_; }
    double zoom() const { return settings_.zoom; }
    int leftMargin() const { return settings_.leftMargin; }
    int topMargin() const { return settings_.topMargin; }
    int lineSpacing() const { return settings_.lineSpacing; }
    int wordSpacing() const { return settings_.wordSpacing; }
    bool guidesVisible() const { return settings_.guidesVisible; }
    platform::Color backColor() const { return settings_.backColor; }
    // Puts the settings exactly as given, without the checks of the setters below, and asks
    // for no repaint: a whole state put back at once (tests set up views this way).
    void PlaceSettings(const ViewSettings& settings);
    // The zoom's range (ViewSettings), open at both ends.
    static constexpr double kMinZoom = ViewSettings::kMinZoom;
    static constexpr double kMaxZoom = ViewSettings::kMaxZoom;
    // Accepted only when kMinZoom < z < kMaxZoom and z differs from the zoom.
    void SetZoom(double z);
    // Accepted only when 0 <= n < 50 and n differs from the line spacing.
    void SetLineSpacing(int n);
    // Accepted only when 0 <= n < MaxWordSpacing() and n differs from the word spacing.
    void SetWordSpacing(int n);
    void SetGuidesVisible(bool visible);
    // A new colour also sets `modified`; existing style entries keep their colour.
    void SetBackColor(platform::Color color);
    // The font of style 0, or nullptr when the style table is empty.
    const platform::Font* BaseFont() const;
    // Gives style 0 every attribute of f. Neither repaints nor sets `modified`.
    void SetBaseFont(const platform::Font& f);

    // Exclusive upper bound of the word spacing: twice the zoomed width of a space in the
    // base font, rounded. Needs a non-empty style table (0 otherwise).
    int MaxWordSpacing();

    // --- Line layout and measurement (view/Layout.cpp) --------------------------------
    // CR, LF, space and hyphen-minus: where lines, words and segments may end.
    static bool IsBreakChar(unsigned char ch);
    // Width of s in the canvas's current font, every space widened by the zoomed word spacing.
    int MeasureText(platform::Canvas& canvas, std::string_view s, double z);
    // The last character of the line that begins with `start` drawn from x, and its height.
    // A run without a break character wider than the line is broken after its last character
    // that fits, and a line always holds at least its first character.
    LineFit FitLine(int start, int x, int limit, double z, platform::Canvas& canvas);
    // The character at a point of the view: -1 above the text, 0 on an empty text or left of
    // the first line, the line's CR or the next line's first character right of a line.
    int PosAtPoint(int X, int Y);
    // Rectangle of character i on the screen; leaves the view canvas's font set to its font.
    platform::Rect CharRect(int i);
    platform::Rect LayoutCharRect(int i, int limit, double z, platform::Canvas& canvas);
    // Left and top of the first character's rectangle, right and bottom of the last's.
    platform::Rect RangeRect(int first, int last);
    platform::Rect LayoutRangeRect(int first, int last, int limit, double z, platform::Canvas& canvas);
    // Screen geometry: the left margin (also the lines' left edge), the first line's top and
    // the width limit of the lines.
    int MarginPx() const { return Zoomed(settings_.leftMargin); }
    int TopPx() const { return Zoomed(settings_.topMargin); }
    int WidthLimit() const;
    // The style index of character k; 0 for positions without an entry.
    int StyleIndexOf(int k) const { return doc_.StyleIndexOf(k); }
    // Gives the canvas the font of character k at zoom z (nothing without a style table).
    void SetCharFont(platform::Canvas& canvas, int k, double z);

    // --- Painting (view/Paint.cpp) -----------------------------------------------------
    // The paint handler of the host.
    void Paint();
    void PaintView();
    // Background and guides only.
    void ClearView();
    void DrawGuides();
    // Inverts `caretBox`; the caret timer calls it on every tick while keysToView is true.
    void ToggleCaret();
    // Whether a line that starts with character s has characters to draw: the line sequence
    // ends before a line that holds only the closing CR.
    bool HasLineToDraw(int s) const;
    // Lays out and draws the whole text with its first line at origin.
    void DrawText(platform::Point origin, int limit, double z, platform::Canvas& canvas);
    // Draws characters first..last of one line, the line's bottom at `bottom`, from x.
    void DrawLineRange(int first, int last, double z, platform::Canvas& canvas, int bottom, int x);
    // frameGoesOnLeft / frameGoesOnRight: a framed run whose neighbour on that side carries the
    // same frame (SameButLetterColour) draws no side there, so that one frame runs on.
    void DrawRun(const StyleEntry& entry, std::string_view s, int x, int bottom, double z, platform::Canvas& canvas,
                 bool selected, bool inSegment, bool inStopPoint, bool inSpokenWord = false, bool frameGoesOnLeft = false,
                 bool frameGoesOnRight = false);
    // Two framed entries that differ in nothing but their letters' colour.
    static bool SameButLetterColour(const StyleEntry& a, const StyleEntry& b);
    void DrawSpacedText(platform::Canvas& canvas, int x, int y, std::string_view s, double z);
    // The text colour faded toward target by occultation / 20.
    platform::Color FadeColor(platform::Color fontColor, platform::Color target) const;
    void DrawCutMarks();
    void DrawReadingMarker();
    bool IsInStopPoint(int k) const;
    // Adds or removes the stop points of first..last, one per line, and repaints each part.
    void MarkStopPoints(bool add, int first, int last);
    void DrawStopPoints(platform::Point origin, int limit, double z, platform::Canvas& canvas);

    // --- Text editing (view/Editing.cpp) ------------------------------------------------
    // Replaces the whole document: CR LF pairs become CR, a closing CR is added, one base
    // style (a copy of the view's font on the background colour), no cuts.
    void SetText(const std::string& t);
    // Deletes the selection and inserts s at the caret, which then stands after it.
    void InsertText(const std::string& s);
    // Deletes n characters from the caret on (fewer when the text ends first).
    void DeleteChars(int n);
    // Deletes the part of the selection that lies in the text; the caret goes to its start.
    void DeleteSelection();
    // The journal's replays, which put the text exactly as it was: the bytes as they stand
    // (CR LF pairs are not converted) and at their own position, wherever the caret went since.
    // InsertExact puts bytes before character `position` (1 .. length + 1) in the style of
    // the character before them, cuts after them moving on, and the caret after them (redo
    // of an insertion). RestoreDeleted does the same for deleted characters and also puts
    // back the cut that their deletion moved (undo of a deletion; the styles and the other
    // cuts that the deletion removed do not come back). RemoveInserted takes out n
    // characters inserted at `position` with the cuts made among them, and moves the later
    // cuts back (undo of an insertion). None writes a record or keeps a selection.
    void InsertExact(int position, const std::string& bytes);
    void RestoreDeleted(int position, const std::string& bytes);
    void RemoveInserted(int position, int n);
    // Every cut whose position is greater than after moves by delta.
    void ShiftCuts(int after, int delta);
    // Removes the cuts at positions first to first + n - 1.
    void RemoveCutsInRange(int first, int n);
    // 0 "Mode préparation", 1 "Mode travail": resets caret, selection and reading state.
    void SetWorkMode(std::uint8_t m);

    // --- The view as files hold it (view/ViewState.h) -----------------------------------
    // A snapshot of what a document or a situation file holds of the view, and what a file
    // is read over: the document's parts, the zoom, the stop points, the mode, the work
    // state, `modified` and the base style a new text takes.
    StoredView Stored() const;
    // What a save writes, borrowed from the view (nothing copied): valid until it changes.
    SavedView Saved() const;
    // Takes a document that the store has read and checked, in one step: the text, its styles,
    // cuts and vocalisation changes, the zoom, the stop points and the work state, the caret at
    // the start and no selection, as SetText leaves them; the undo history starts afresh. One
    // repaint and one state change. AdoptSituation also switches to the stored mode and keeps
    // the stored work state.
    void AdoptDocument(const StoredView& stored);
    void AdoptSituation(const StoredView& stored);
    // An imported text: SetText, and the undo history starts afresh.
    void AdoptText(const std::string& text);
    // Whether the document changed since it was last read or written.
    void SetModified(bool modified) { doc_.SetModified(modified); }
    // The view's own font, taken from its parent panel; SetText copies it into style 0.
    const platform::Font& ViewFont() const { return viewFont_; }
    void SetViewFont(const platform::Font& f) { viewFont_ = f; }

    // --- Keys, routed by the main window while keysToView is true ----------------------
    // Editing and caret keys in preparation mode; in work mode only Space acts.
    void HandleKeyDown(int key, platform::Shift shift);
    // Typing in preparation mode; three typed dots become the ellipsis (133).
    void HandleKeyPress(unsigned char ch);

    // --- The word processor's caret keys (view/Navigation.cpp) ------------------------
    // Letters and digits of Windows-1252: what words are made of for the caret keys and for
    // the grouping of typed letters in the journal; spaces, punctuation and line ends are not.
    static bool IsWordChar(unsigned char ch);
    // The last caret position: before the final CR, never after it.
    int LastCaret() const;
    // Where the keys take the caret from p: the start and the end of p's line on the screen
    // (the end stands before a closing CR or space, after any other last character), the
    // start of the word before p and of the word after it.
    int LineStartOf(int p);
    int LineEndOf(int p);
    int WordStartBefore(int p) const;
    int WordStartAfter(int p) const;
    // Moves the caret to p (within 1..LastCaret()). Without extend the selection goes; with it
    // the selection runs from its fixed end (the end the caret is not at, or the caret when
    // nothing is selected) to p, and the caret stands at p.
    void MoveCaretTo(int p, bool extend);
    // Page up and Page down: the view scrolls by its page and the caret keeps its place on
    // the screen; where the view cannot scroll the caret moves by the view's height, to the
    // text's start or end at most.
    void MovePage(bool down, bool extend);
    // Every character but the final CR.
    void SelectAll();
    // The selected characters that lie in the text; empty without a selection.
    std::string SelectedText() const;
    // Scrolls the view the least that brings the caret's line into it.
    void ScrollToCaret();
    // A line of the base font at the zoom, with the line spacing: what the wheel scrolls by.
    int LinePixels();
    // Scrolls by pixels (positive toward the text's end) within the scroll bar's range; the
    // part smaller than one step of the scroll bar is kept for the next call.
    void ScrollByPixels(double pixels);

    // --- Character styles (view/Styles.cpp) --------------------------------------------
    static constexpr int kNoStyle = 255;
    // The index of the first entry equal to e, kNoStyle when there is none.
    int FindStyle(const StyleEntry& e) const;
    // Characters first..last (the part inside the text) take font f, or a decoration in col.
    void ApplyFont(int first, int last, platform::Font f);
    void ApplyHighlight(int first, int last, platform::Color col);
    void ApplyUnderline(int first, int last, platform::Color col);
    void ApplyFrame(int first, int last, platform::Color col);
    // The letters of characters first..last coloured by their syllables or their sounds
    // (view/Syllables.cpp): each letter's entry with another font colour, nothing else;
    // one journal record for all.
    void ColourLetters(int first, int last, const LetterColouring& how);

    // --- Reading cuts (view/Cuts.cpp) --------------------------------------------------
    int FindCut(int position) const;
    bool HasCutAtCaret() const;
    int CutPauseAtCaret() const;
    void SetCutPauseAtCaret(int pause);
    // Adds or removes the cut at the caret (only at 2..length - 1).
    void SetCutAtCaret(bool add);
    void CutSentences();
    void CutPunctuation();
    void CutParagraphs();
    void RemoveAllCuts();
    // The pause units of a new cut at position p, from the punctuation pauses in force.
    int PauseForNewCut(int p) const;
    // The cut that SetCutAtCaret adds at p: its mark measured at the current zoom.
    Cut NewCut(int p);

    // --- Undo and redo (view/Journal.cpp) -----------------------------------------------
    // One record of the journal.
    void Undo();
    void Redo();
    // One step of the user's ("Défaire", "Refaire"): a word typed letter by letter, or a
    // text that took the place of a selection, comes back or goes in one step.
    void UndoEdit();
    void RedoEdit();

    // The stored forms of the view's data (the style snapshot, the cut list, the view block,
    // the situation view) are the store's: view/StoredRecords.h, store/ViewBlock.h.

    // --- Pointer, selection and scrolling (view/Pointer.cpp) ----------------------------
    void MouseDown(platform::MouseButton button, platform::Shift shift, int X, int Y);
    void MouseMove(platform::Shift shift, int X, int Y);
    void MouseUp(platform::MouseButton button, platform::Shift shift, int X, int Y);
    // A click on the view: it asks for the keyboard through OnFocusWanted.
    void Click();
    void DblClick();
    // The caret and the selection (view/ViewState.h).
    const Selection& selection() const { return sel_; }
    int caret() const { return sel_.caret; }
    int selStart() const { return sel_.selStart; }
    int selLength() const { return sel_.selLength; }
    bool dblClickPending() const { return sel_.dblClickPending; }
    // Puts the caret and the selection exactly as given, without the checks of SetCaret and
    // SetSelStart, and asks for no repaint: a whole state put back at once, as a test does to
    // see how the view copes with states that the operations never make.
    void PlaceSelection(const Selection& selection);
    // Accepted only for 1 <= p <= text length and a new value; raises no event.
    void SetCaret(int p);
    // Any p is stored (0 and -1 too); clears the selection and moves the caret.
    void SetSelStart(int p);
    // A negative n selects the -n characters before selStart.
    void SetSelLength(int n);
    // Selects the word that holds character selStart.
    void SelectWord();
    // Pointer reading.
    void HoverAt(int X, int Y);
    void HoverRead(int X, int Y);
    // The scroll bar's change handler: topMargin = 20 - 10 x position.
    void ScrollTo(int position);
    // Scrolls down when r reaches below the view; true in that case.
    bool ScrollToShow(const platform::Rect& r);
    // The scroll bar's page in scroll units (10 unzoomed pixels each): the view's height less
    // one line of the base font and the line spacing, at least 1.
    int ScrollPage();
    // The scroll bar's last step: its first 100, and beyond them as far as it takes to bring
    // the text's last line into the view, so that no part of a long text is out of reach;
    // never below the current position, so that the view stays where it is.
    int ScrollRange();
    // Requests the repaint of first..last line by line, scrolling down to show it.
    void RefreshRange(int first, int last);

    // --- Guided reading (view/ReadingStart.cpp, view/Reading.cpp) ----------------------
    // The position after which the segment holding pos begins: the last cut at or before
    // pos, or without cuts the break character before pos's word (0 at the text's start).
    int FindSegmentStart(int pos) const;
    // A press in work mode: moves readingStart to the segment under pos, and the marker.
    void SetReadingStart(int pos);
    // Waits ms milliseconds while running window messages; ends early as soon as
    // scanPaused is true after a round of messages. With ms = 0 it returns at once.
    void WaitOrStop(std::uint32_t ms);
    // The reading button: starts a fresh scan from readingStart, stops a running one, or
    // resumes a paused or stopped one with the segment after the current one.
    void StartStopReading();
    // The space bar in work mode: pauses a running scan after its current segment (which
    // becomes a stop point), or resumes a paused one. Nothing while no scan runs.
    void PauseResume();
    // The segment that begins at or after start: up to the next cut (a cut on a CR leaves
    // the CR in the segment), or the next word when the text has no cut.
    ReadingSegment NextSegment(int start) const;
    // What the scan loop speaks for a segment: the vocalisation change that starts it, in a
    // text without cuts, or else its characters.
    std::string SpokenText(const ReadingSegment& seg) const;
    // The wait after a segment that vocalisation reads: its closing cut's pause units times
    // the work options' pauseUnit times 100 ms; nothing after the final segment.
    std::uint32_t PauseAfter(const ReadingSegment& seg) const;
    // Every step of a reading of the whole text, from its start to its end, as the scan
    // loop with vocalisation takes them when nothing pauses it (the sound export).
    std::vector<ReadingStep> ReadingSteps() const;
    // The scan loop, from segLast + 1 until the scan is paused or stopped or the text ends.
    // Entered through StartStopReading and PauseResume, which also run the presses that
    // arrive while it finishes a segment it was asked to stop after.
    void ReadOn();
    // Stops the scan at once: the speech is cut, the wait ends, and the running loop
    // returns after its current step without marking a stop point.
    void StopScan();
    // A scan loop or one of its entries is on the call stack, other than a command that
    // RunWhenScanStopped deferred and that runs now.
    bool ReadingInProgress() const { return scanLoopDepth_ > 0 || (scanQueueBusy_ && !scanCommandRunning_); }
    // For a command that replaces the text, changes the cuts or the mode, or closes the
    // window: stops a scan, and runs the command at once when no scan loop is on the call
    // stack, otherwise once the loop has returned, in order with the presses made before it.
    void RunWhenScanStopped(std::function<void()> command);
    // The main window's "Garder les points d'arrêts affichés": a resumed segment keeps its
    // stop point.
    bool keepStopPoints() const { return keepStopPoints_; }
    void SetKeepStopPoints(bool keep) { keepStopPoints_ = keep; }
    // "Suivre le mot lu", a preference of the user rather than of the document: while a
    // segment is spoken, the word being heard is drawn in SpokenWordColor.
    bool followSpokenWord() const { return followSpokenWord_; }
    void SetFollowSpokenWord(bool follow) { followSpokenWord_ = follow; }
    // The word being heard, inside the current segment; 0 and 0 while none is. It is set only
    // while followSpokenWord and a segment is spoken, and cleared when that speech ends.
    // The scan colour darkened: the same hue, stronger, under the same black text.
    platform::Color SpokenWordColor() const;
    // The speech of the segment first..last has reached its character pos: the word there
    // (up to the break characters around it, within the segment) becomes the spoken word.
    // Nothing when that segment is no longer the current one.
    void FollowSpokenWord(int first, int last, int pos);

    // --- Vocalisation changes (view/VocalChanges.cpp) ----------------------------------
    // The first change that starts at pos, or -1.
    int FindVocalChange(int pos) const;
    // The spoken form that replaces the word at pos (in a text without cuts), or nullptr.
    const std::string* VocalChangeAt(int pos) const;
    // In a text without cuts, speaks the change that starts at pos and returns true; false
    // (and nothing spoken) otherwise.
    bool SpeakVocalChange(int pos);
    // Asks for the spoken form of a word: the prompt is placed under the word's first
    // character (its rectangle on the screen) and shows the current spoken form; nothing
    // when the answer is a cancel.
    using VocalChangePrompt =
        std::function<std::optional<std::string>(const platform::Rect& charRectOnScreen, const std::string& spoken)>;
    // "Modifier la sortie vocale": the word at the caret is selected and given the spoken
    // form entered. Records no undo step and leaves `modified` alone.
    void EditVocalChange(const VocalChangePrompt& ask);

    // --- The invariants (view/Invariants.cpp) -------------------------------------------
    // Checks every rule that the view's state keeps (document, lines, caret, selection, work
    // mode): empty when all hold, otherwise one English line per broken rule. Brings the line
    // table up to date and changes nothing else.
    std::string CheckInvariants();

    // --- Helpers ---------------------------------------------------------------------
    int Length() const { return doc_.Length(); }
    // Character k (1-based); 0 outside the text.
    unsigned char Ch(int k) const { return doc_.Ch(k); }
    // An unzoomed quantity at the current zoom.
    int Zoomed(double v) const;
    ViewHost& Host() { return host_; }
    const ViewServices& Services() const { return services_; }
    platform::Canvas& ViewCanvas() { return host_.ViewCanvas(); }

    void RaiseStateChanged();
    void RaiseReadingStateChanged();
    void RaiseFocusWanted();

    // While one exists, OnStateChanged is held back and raised once at its end (when it was
    // asked for): a document read in steps (emptied, then filled) is seen only whole, so
    // that the window does not take the empty view of the moment for an empty document (and
    // leave work mode).
    class HeldStateChanges {
    public:
        explicit HeldStateChanges(TEditeur& view) : view_(view) { ++view_.stateChangesHeld_; }
        ~HeldStateChanges()
        {
            if (--view_.stateChangesHeld_ == 0 && std::exchange(view_.stateChangePending_, false)) {
                view_.RaiseStateChanged();
            }
        }
        HeldStateChanges(const HeldStateChanges&) = delete;
        HeldStateChanges& operator=(const HeldStateChanges&) = delete;

    private:
        TEditeur& view_;
    };

    // A base style made now: a copy of the view's font on the background colour.
    StyleEntry NewBaseStyle() const;

private:
    friend class LineTable;
    friend struct DocumentAccess;
    template <typename Matches>
    void CutAfterEach(std::int32_t subKind, int offset, Matches matches, bool runs);
    int stateChangesHeld_ = 0;
    bool stateChangePending_ = false;
    void CaretTimerTick();
    // The line table for these parameters, rebuilt when anything it depends on has changed.
    LineTable& Lines(platform::Canvas& canvas, double z, int x0, int limit);
    // The caret at q after a replay; on the final CR rather than after it.
    void PlaceCaretAfterReplay(int q);
    // Extends the selection of a drag from selAnchor to pos.
    void DragTo(int pos);
    // The caret position under a point for a press or a drag: below the last line, the
    // position after the last character.
    int PointerPos(int X, int Y);
    // What the wheel scrolled that does not yet make a step of the scroll bar.
    double wheelRest_ = 0;
    int wheelPosition_ = 0;  // the scroll bar's position the wheel left

    // The guided reading's presses and commands that wait for the scan loop to return.
    struct ScanRequest {
        enum Kind { Button, Space, Command } kind = Button;
        std::function<void()> command;
    };
    void Request(ScanRequest request);
    void ApplyScanRequest(ScanRequest& request);
    void RunScanRequests();
    // The only write of the document's vocalisation changes.
    void StoreVocalChange(int index, int start, int length, const std::string& spoken);

    ViewHost& host_;
    ViewServices services_;
    std::unique_ptr<platform::Timer> caretTimer_;
    Hook onStateChanged_;
    Hook onReadingStateChanged_;
    Hook onFocusWanted_;
    platform::Bitmap inversionBitmap_{kInversionWidth, kInversionHeight, platform::clWhite};
    ViewSettings settings_;
    bool printing_ = false;
    bool keysToView_ = false;
    bool keepStopPoints_ = false;
    bool followSpokenWord_ = false;
    LayoutPath layoutPath_ = LayoutPath::LineTable;
    ReadingState reading_;
    Selection sel_;
    std::deque<ScanRequest> scanRequests_;
    int scanLoopDepth_ = 0;
    bool scanQueueBusy_ = false;
    bool scanCommandRunning_ = false;
    // The view's own font, taken from the parent at construction: it lays out a text that
    // has no style table yet.
    platform::Font viewFont_;
    Document doc_;
    std::unique_ptr<LineTable> lineTable_;
};

// The view's document to change with its own primitives, past the view's editing operations:
// for the view's own helpers, the journal's replays (view/Journal.cpp), the benchmarks and the
// fuzz harness, and the tests that need a state no operation makes (cuts outside the text, a
// document changed behind the journal's back); other tests go through the operations and the
// adoption. The view's other state stays behind its operations.
struct DocumentAccess {
    static Document& Of(TEditeur& view) { return view.doc_; }
};
