// A reference model of the document and its journal, for the random editing sessions of the
// view tests and of the journal's fuzz target (fuzz/JournalHarness.h), which both check the
// view against it after every step. It uses no test framework, so the fuzzer can link it.
//
// The model holds the text as cells, one per character, each with its style index and the
// cut that stands before it; cell 0 stands before the first character and can hold a cut
// too (a deletion at the start moves one there). Its journal keeps what each record holds
// and replays it as the journal must: text comes back exactly where it was; a deletion's
// undo gives back neither the styles nor the cuts it removed, but puts back a cut it only
// moved; style records restore their snapshot; cut batches restore their list. A colouring of
// the letters (by syllables or sounds) is one style record: the model takes the letters'
// colours from LetterColours, whose own tests check them, and gives each character its
// entry with that font colour, everything else kept.
#pragma once

#include "view/Journal.h"
#include "view/Editor.h"
#include "view/Syllables.h"
#include "platform/Keys.h"
#include "PlaceState.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace journal_model {

using namespace platform;

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char kEllipsis = '\x85';

inline bool SameEntry(const StyleEntry& a, const StyleEntry& b)
{
    return a.font.name == b.font.name && a.font.color == b.font.color && a.font.Size() == b.font.Size() &&
           (a.font.style & 0x0F) == (b.font.style & 0x0F) && a.color == b.color && a.highlight == b.highlight &&
           a.underline == b.underline && a.frame == b.frame;
}

struct Cell {
    char ch = 0;
    std::uint8_t style = 0;
    std::optional<int> cutPause;  // a cut before this character, with its pause
};

struct Styles {
    std::vector<std::uint8_t> perCell;
    std::vector<StyleEntry> table;
};

enum class StyleOp { Highlight, Underline, Frame, Font, BaseFont, Letters };

struct Record {
    JournalKind kind{};
    int position = 0;
    int count = 0;
    std::string bytes;
    Styles before;  // style records
    StyleOp op{};
    int first = 0, last = 0;
    Color color = 0;
    LetterColouring colouring;  // letters
    Font font;
    bool add = false;                              // one cut
    int batch = 0;                                 // cut batch
    std::vector<std::pair<int, int>> cutsBefore;  // cut batch: position and pause
};

class Model {
public:
    std::vector<Cell> cells{1};
    std::vector<StyleEntry> table;
    std::vector<Record> journal;
    std::size_t position = 0;
    std::size_t writes = 0;  // records ever written
    // Set when a step would leave no character at all: the callers skip such a step (a text
    // emptied to nothing starts afresh with the next character typed, as a new document does,
    // and its closing CR stays when that character is undone).
    bool emptied = false;
    // Set when the model's own journal cannot be replayed; a fault of the model, not the view.
    std::string fault;
    // The pause table that new cuts take their pauses from, as the view's.
    PunctuationPauses pauses;

    int Length() const { return static_cast<int>(cells.size()) - 1; }
    char Ch(int k) const { return k >= 1 && k <= Length() ? cells[static_cast<std::size_t>(k)].ch : 0; }
    std::string Text() const
    {
        std::string s;
        for (std::size_t k = 1; k < cells.size(); ++k) s += cells[k].ch;
        return s;
    }
    std::vector<std::pair<int, int>> Cuts() const
    {
        std::vector<std::pair<int, int>> out;
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (cells[k].cutPause) out.emplace_back(static_cast<int>(k), *cells[k].cutPause);
        return out;
    }

    void Take(const TEditeur& view)
    {
        cells.assign(1, Cell{});
        for (int k = 1; k <= view.Length(); ++k)
            cells.push_back(Cell{view.text()[static_cast<std::size_t>(k - 1)], view.charStyles()[static_cast<std::size_t>(k)], {}});
        for (const Cut& c : view.cuts()) cells.at(static_cast<std::size_t>(c.position)).cutPause = c.pause;
        table = view.styles();
    }

    // --- The document operations ---------------------------------------------------
    // Characters inserted at p take the style of the character before them; the cells that
    // follow keep their cuts.
    void Insert(int p, const std::string& t)
    {
        p = std::clamp(p, 1, Length() + 1);
        const std::uint8_t k = cells[static_cast<std::size_t>(p - 1)].style;
        std::vector<Cell> added;
        for (char c : t) added.push_back(Cell{c, k, {}});
        cells.insert(cells.begin() + p, added.begin(), added.end());
    }
    // The cut of the last deleted character passes to the one before the deletion, in place
    // of that character's own cut.
    void Delete(int p, int n)
    {
        if (p <= 0) return;
        const int m = std::clamp(n, 0, std::max(0, Length() - p + 1));
        if (m == 0) return;
        if (m == Length()) emptied = true;
        cells[static_cast<std::size_t>(p - 1)].cutPause = cells[static_cast<std::size_t>(p + m - 1)].cutPause;
        cells.erase(cells.begin() + p, cells.begin() + p + m);
    }
    // The inverse of Insert: the cells go, with whatever cuts stand before them.
    void TakeOut(int p, int n)
    {
        const int m = std::clamp(n, 0, std::max(0, Length() - p + 1));
        if (p < 1 || m == 0) return;
        cells.erase(cells.begin() + p, cells.begin() + p + m);
    }
    // The deleted characters come back in the style before them; the cut that their deletion
    // moved onto the character before them goes back onto the last of them.
    void PutBack(int p, const std::string& d)
    {
        if (d.empty()) return;
        Insert(p, d);
        const auto n = static_cast<std::size_t>(p - 1 + static_cast<int>(d.size()));
        cells[n].cutPause = cells[static_cast<std::size_t>(p - 1)].cutPause;
        cells[static_cast<std::size_t>(p - 1)].cutPause.reset();
    }

    int PauseAt(int p) const
    {
        const PunctuationPauses& pp = pauses;
        if (Ch(p) == CR) return pp.pauseParagraph;
        switch (Ch(p - 1)) {
        case ',': return pp.pauseComma;
        case ';': return pp.pauseSemicolon;
        case ':': return pp.pauseColon;
        case '(':
        case ')': return pp.pauseParenthesis;
        case '-': return pp.pauseDash;
        case '.': return p > 3 && Ch(p - 2) == '.' && Ch(p - 3) == '.' ? pp.pauseEllipsis : pp.pauseFullStop;
        case '?': return pp.pauseQuestion;
        case '!': return pp.pauseExclamation;
        case kEllipsis: return pp.pauseEllipsis;
        default: return 2;
        }
    }
    bool CutPlaceable(int p) const { return p >= 2 && p <= Length() - 1; }
    void SetCut(int p, bool add)
    {
        if (!CutPlaceable(p)) return;
        Cell& c = cells[static_cast<std::size_t>(p)];
        if (add && !c.cutPause) c.cutPause = PauseAt(p);
        if (!add) c.cutPause.reset();
    }
    // Only cut positions inside 2..length - 1 get a cut, after every mark the batch cuts at.
    void CutBatch(int batch)
    {
        if (batch == batchRemoveAll) {
            for (Cell& c : cells) c.cutPause.reset();
            return;
        }
        const int L = Length();
        const auto matches = [&](int i) {
            const unsigned char c = static_cast<unsigned char>(Ch(i));
            const bool sentence = c == '!' || c == '.' || c == ':' || c == '?' || c == 133;
            return batch == batchSentences ? sentence : batch == batchPunctuation ? (sentence || c == ',' || c == ';') : c == CR;
        };
        for (int i = 1; i <= L; ++i) {
            // A run of marks is one mark, cut after its last; every CR gets its own cut.
            if (!matches(i) || (batch != batchParagraphs && i < L && matches(i + 1))) continue;
            SetCut(batch == batchParagraphs ? i : i + 1, true);
        }
    }
    void RestoreCuts(const std::vector<std::pair<int, int>>& list)
    {
        for (Cell& c : cells) c.cutPause.reset();
        for (auto [p, pause] : list) cells.at(static_cast<std::size_t>(p)).cutPause = pause;
    }

    Styles SaveStyles() const
    {
        Styles s;
        for (const Cell& c : cells) s.perCell.push_back(c.style);
        s.table = table;
        return s;
    }
    void RestoreStyles(const Styles& s)
    {
        if (s.perCell.size() != cells.size()) {
            fault = "a style snapshot replayed onto another text";
            return;
        }
        for (std::size_t k = 0; k < cells.size(); ++k) cells[k].style = s.perCell[k];
        table = s.table;
    }
    int FindStyle(const StyleEntry& e) const
    {
        for (std::size_t i = 0; i < table.size() && i < 255; ++i)
            if (SameEntry(table[i], e)) return static_cast<int>(i);
        return 255;
    }
    void Restyle(const Record& r)
    {
        if (r.op == StyleOp::BaseFont) {
            if (!table.empty()) table[0].font = r.font;
            return;
        }
        // Every letter's colour is found in the text before any character changes.
        std::vector<std::optional<Color>> letters;
        if (r.op == StyleOp::Letters)
            letters = LetterColours(Text(), r.first, r.last, r.colouring, syllables::ProgramSyllabifier());
        for (int k = std::max(r.first, 1); k <= std::min(r.last, Length()); ++k) {
            std::uint8_t& index = cells[static_cast<std::size_t>(k)].style;
            StyleEntry e = table[index];
            if (r.op == StyleOp::Font) {
                e.font = r.font;
            } else if (r.op == StyleOp::Letters) {
                const std::optional<Color> c = letters[static_cast<std::size_t>(k - std::max(r.first, 1))];
                if (!c) continue;
                e.font.color = *c;
            } else {
                e.color = r.color;
                if (r.op == StyleOp::Highlight) e.highlight = true;
                if (r.op == StyleOp::Underline) e.underline = true;
                if (r.op == StyleOp::Frame) e.frame = true;
            }
            const int i = FindStyle(e);
            if (i != 255) {
                index = static_cast<std::uint8_t>(i);
            } else if (table.size() < 255) {
                table.push_back(e);
                index = static_cast<std::uint8_t>(table.size() - 1);
            }
        }
    }

    // --- The journal ------------------------------------------------------------------
    void Write(Record r)
    {
        ++writes;
        journal.resize(position);
        journal.push_back(std::move(r));
        ++position;
    }
    void WriteText(JournalKind kind, int p, int count, const std::string& bytes)
    {
        Record r;
        r.kind = kind;
        r.position = p;
        r.count = count;
        r.bytes = bytes;
        Write(std::move(r));
    }
    void Undo()
    {
        if (position == 0) return;
        const Record& r = journal[--position];
        switch (r.kind) {
        case JournalKind::Insertion: TakeOut(r.position, r.count); break;
        case JournalKind::Deletion: PutBack(r.position, r.bytes); break;
        case JournalKind::Decoration:
        case JournalKind::FontRange:
        case JournalKind::BaseFont:
        case JournalKind::LetterColouring: RestoreStyles(r.before); break;
        case JournalKind::SyllableHighlights: break;
        case JournalKind::OneCut: SetCut(r.position, !r.add); break;
        case JournalKind::CutBatch: RestoreCuts(r.cutsBefore); break;
        }
    }
    void Redo()
    {
        if (position == journal.size()) return;
        const Record& r = journal[position++];
        switch (r.kind) {
        case JournalKind::Insertion: Insert(r.position, r.bytes); break;
        case JournalKind::Deletion: Delete(r.position, std::min(r.count, static_cast<int>(r.bytes.size()))); break;
        case JournalKind::Decoration:
        case JournalKind::FontRange:
        case JournalKind::BaseFont:
        case JournalKind::LetterColouring: Restyle(r); break;
        case JournalKind::SyllableHighlights: break;
        case JournalKind::OneCut: SetCut(r.position, r.add); break;
        case JournalKind::CutBatch: CutBatch(r.batch); break;
        }
    }

    // --- What the user's commands do, from the view's caret and selection ----------------
    struct Where {
        int caret, selStart, selLength;
    };
    // The part of the selection inside the text, and whether there is any.
    static bool Selected(const Where& w, int length, int& first, int& last)
    {
        first = std::max(w.selStart, 1);
        last = std::min(w.selStart + w.selLength - 1, length);
        return w.selLength > 0 && first <= last;
    }
    // Deletes the selection; the caret then stands at its start.
    void DeleteSelection(Where& w)
    {
        int first = 0, last = 0;
        if (Selected(w, Length(), first, last)) {
            const int n = last - first + 1;
            const std::string deleted = Text().substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(n));
            WriteText(JournalKind::Deletion, first, n, deleted);
            Delete(first, n);
            w.caret = first;
        }
        w.selLength = 0;
    }
    static std::string WithoutCrLf(const std::string& s)
    {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            out += s[i];
            if (s[i] == CR && i + 1 < s.size() && s[i + 1] == LF) ++i;
        }
        return out;
    }
    // The insertion is recorded where the typed text stands once the selection is back:
    // right after the selection.
    void InsertText(Where w, const std::string& s)
    {
        const std::string t = WithoutCrLf(s);
        int first = 0, last = 0;
        const bool over = Selected(w, Length(), first, last);
        WriteText(JournalKind::Insertion, over ? last + 1 : std::max(w.caret, 1), static_cast<int>(t.size()), t);
        DeleteSelection(w);
        if (Length() == 0) emptied = true;
        Insert(w.caret, t);
    }
    void KeyPress(Where w, char ch)
    {
        const int c = w.caret;
        if (ch == '.' && w.selLength <= 0 && c > 2 && Ch(c - 1) == '.' && Ch(c - 2) == '.') {
            WriteText(JournalKind::Deletion, c - 2, 2, "..");
            Delete(c - 2, 2);
            w.caret = c - 2;
            InsertText(w, std::string(1, kEllipsis));
        } else if (static_cast<unsigned char>(ch) >= 32) {
            InsertText(w, std::string(1, ch));
        }
    }
    void KeyDown(Where w, int key)
    {
        const int c = w.caret;
        if (key == VK_BACK || key == VK_DELETE) {
            if (w.selLength > 0) {
                DeleteSelection(w);
                return;
            }
            const int p = key == VK_BACK ? c - 1 : c;
            if (key == VK_BACK && c <= 1) return;
            if (p <= 0) return;
            WriteText(JournalKind::Deletion, p, 1, p <= Length() ? std::string(1, Ch(p)) : std::string());
            Delete(p, 1);
        } else if (key == VK_RETURN) {
            DeleteSelection(w);
            InsertText(w, std::string(1, CR));
        }
    }
    void Style(StyleOp op, int first, int last, Color color, const Font& font, JournalKind kind)
    {
        Record r;
        r.kind = kind;
        r.before = SaveStyles();
        r.op = op;
        r.first = first;
        r.last = last;
        r.color = color;
        r.font = font;
        Restyle(r);
        Write(std::move(r));
    }
    void Letters(int first, int last, const LetterColouring& how)
    {
        Record r;
        r.kind = JournalKind::LetterColouring;
        r.before = SaveStyles();
        r.op = StyleOp::Letters;
        r.first = first;
        r.last = last;
        r.colouring = how;
        Restyle(r);
        Write(std::move(r));
    }
    void CutAtCaret(int caret, bool add)
    {
        if (!CutPlaceable(caret)) return;
        Record r;
        r.kind = JournalKind::OneCut;
        r.position = caret;
        r.add = add;
        Write(std::move(r));
        SetCut(caret, add);
    }
    void Batch(int batch)
    {
        Record r;
        r.kind = JournalKind::CutBatch;
        r.batch = batch;
        r.cutsBefore = Cuts();
        Write(std::move(r));
        CutBatch(batch);
    }
};

inline std::vector<std::pair<int, int>> CutsOf(const TEditeur& view)
{
    std::vector<std::pair<int, int>> out;
    for (const Cut& c : view.cuts()) out.emplace_back(c.position, c.pause);
    std::sort(out.begin(), out.end());
    return out;
}

// How a text is shown in a report: line ends, the ellipsis and the other bytes above 127 by
// name.
inline std::string Shown(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == CR) out += "<CR>";
        else if (c == LF) out += "<LF>";
        else if (c == kEllipsis) out += "<...>";
        else if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127)
            out += "<" + std::to_string(static_cast<unsigned char>(c)) + ">";
        else out += c;
    }
    return out;
}

// What differs between the view (with its journal) and the model, or an empty string.
inline std::string Compare(const TEditeur& view, const Journal& journal, const Model& model)
{
    if (!model.fault.empty()) return model.fault;
    if (view.text() != model.Text()) return "text " + Shown(view.text()) + " instead of " + Shown(model.Text());
    if (view.charStyles().size() != view.text().size() + 1) return "charStyles of another length than the text";
    for (std::size_t k = 0; k < model.cells.size(); ++k) {
        if (view.charStyles()[k] != model.cells[k].style) return "style of character " + std::to_string(k);
    }
    if (view.styles().size() != model.table.size()) {
        return "style table of " + std::to_string(view.styles().size()) + " entries instead of " +
               std::to_string(model.table.size());
    }
    for (std::size_t i = 0; i < model.table.size(); ++i)
        if (!SameEntry(view.styles()[i], model.table[i])) return "style entry " + std::to_string(i);
    if (CutsOf(view) != model.Cuts()) {
        std::ostringstream s;
        s << "cuts";
        for (auto [p, pause] : CutsOf(view)) s << " " << p << "/" << pause;
        s << " instead of";
        for (auto [p, pause] : model.Cuts()) s << " " << p << "/" << pause;
        return s.str();
    }
    if (journal.CanUndo() != (model.position > 0)) return "CanUndo differs";
    if (journal.CanRedo() != (model.position < model.journal.size())) return "CanRedo differs";
    // The caret may stand after the last character, where the next one is appended.
    const int L = view.Length();
    if (L > 0 && (view.caret() < 1 || view.caret() > L + 1)) return "caret " + std::to_string(view.caret()) + " outside the text";
    return {};
}

// One editing session on a view, its journal and the model: each step is chosen by `pick`
// (a seeded generator in the view tests, the fuzzer's bytes in the fuzz target), run on the
// model and on the view, and then checked: the view must equal the model, and whenever the
// journal stands where it stood before, the text must be the one recorded there.
class Session {
public:
    using Picker = std::function<int(int lo, int hi)>;

    Session(TEditeur& view, Journal& journal, Font baseFont, Picker pick)
        : view(view), journal(journal), baseFont(std::move(baseFont)), pick_(std::move(pick))
    {
    }

    TEditeur& view;
    Journal& journal;
    Font baseFont;  // what the host gives as its font: the base font steps start from it
    Model model;
    // When set, typing and pasting take any byte, not only the marks and letters of a text.
    bool anyByte = false;
    // When set, a style step may also colour the selection's letters by syllables or sounds;
    // off, the steps are chosen exactly as before the colourings existed, so that older seeds
    // keep their sessions.
    bool syllables = false;
    std::deque<std::string> log;  // the last steps, shown when a check fails
    // The text at each journal position, as it stood when the session got there (none where
    // a step wrote several records at once and stopped only after the last).
    std::vector<std::optional<std::string>> recorded;

    // Starts from the view's document, with a fresh journal.
    void Begin(const PunctuationPauses& pauses)
    {
        journal.Clear();
        model = Model{};
        model.pauses = pauses;
        model.Take(view);
        log.clear();
        recorded.assign(1, view.text());
        writesSeen_ = 0;
        firstCuts_.clear();
        for (auto cut : model.Cuts()) firstCuts_.push_back(cut.first);
    }

    int Pick(int lo, int hi) { return pick_(lo, hi); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    std::string Log() const
    {
        std::ostringstream out;
        for (const std::string& s : log) out << "\n  " << s;
        return out.str();
    }
    void Note(const std::string& step)
    {
        log.push_back(step + "  caret " + std::to_string(view.caret()) + " sel " + std::to_string(view.selStart()) + "+" +
                      std::to_string(view.selLength()) + "  -> " + Shown(view.text()));
        if (log.size() > 16) log.pop_front();
    }

    // What differs from the model or from the recorded text, or an empty string.
    std::string Problem()
    {
        std::string problem = Compare(view, journal, model);
        if (problem.empty()) {
            if (model.writes != writesSeen_ || model.position >= recorded.size()) {
                // A step that writes undoes nothing: its records stand just before the
                // position, and what was recorded beyond the first of them is gone.
                const std::size_t written = std::min(model.writes - writesSeen_, model.position);
                writesSeen_ = model.writes;
                recorded.resize(std::min(recorded.size(), model.position - written + 1));
                recorded.resize(model.position);
                recorded.push_back(view.text());
            } else if (!recorded[model.position]) {
                recorded[model.position] = view.text();
            } else if (*recorded[model.position] != view.text()) {
                problem = "text " + Shown(view.text()) + " where the journal recorded " + Shown(*recorded[model.position]);
            }
        }
        return problem.empty() ? problem : problem + Log();
    }

    Model::Where Here() const { return {view.caret(), view.selStart(), view.selLength()}; }
    void Key(int vk) { view.HandleKeyDown(vk, 0); }
    void Undo()
    {
        model.Undo();
        view.Undo();
        Note("undo");
    }
    void Redo()
    {
        model.Redo();
        view.Redo();
        Note("redo");
    }

    // Runs a step on the model and, unless it would leave no character at all, on the view.
    template <typename OnModel, typename OnView>
    void Step(const std::string& what, OnModel onModel, OnView onView)
    {
        Model trial = model;
        onModel(trial);
        if (trial.emptied) return;
        model = std::move(trial);
        onView();
        Note(what);
    }

    // Redoes what is left, undoes everything, then redoes everything, checking each step; the
    // first text must come back, with no cut where it had none, and the last one after it.
    std::string UndoAllRedoAll()
    {
        std::string problem;
        while (problem.empty() && journal.CanRedo()) {
            Redo();
            problem = Problem();
        }
        if (!problem.empty()) return problem;
        const std::string last = view.text();
        std::size_t undone = 0;
        while (journal.CanUndo() && undone <= model.journal.size()) {
            Undo();
            ++undone;
            if (!(problem = Problem()).empty()) return "undoing everything: " + problem;
        }
        if (journal.CanUndo()) return "the journal can still undo after all its records" + Log();
        if (view.text() != *recorded.front()) return "undoing everything gave " + Shown(view.text()) + Log();
        // Cuts that deletions removed stay away, but no cut stands where the first document
        // had none.
        for (auto cut : CutsOf(view))
            if (std::find(firstCuts_.begin(), firstCuts_.end(), cut.first) == firstCuts_.end())
                return "a cut at " + std::to_string(cut.first) + " that the first document did not have" + Log();
        while (journal.CanRedo()) {
            Redo();
            if (!(problem = Problem()).empty()) return "redoing everything: " + problem;
        }
        if (view.text() != last) return "redoing everything gave " + Shown(view.text()) + Log();
        return {};
    }

    void RandomStep()
    {
        static const char* const kPastes[] = {"x\r\ny", "\n", "a\nb", "\r\n\n", "deux mots. ", "\r", "fin\r\n", "?!"};
        static const char kTyped[] = "ab e.,..;:?!-()\xE9";
        static const Color kColors[] = {MakeColor(255, 255, 0), clRed, MakeColor(0, 160, 0)};
        const int L = view.Length();
        const int roll = Pick(1, 100);
        if (roll <= 22) {
            const char ch = anyByte ? static_cast<char>(Pick(0, 255)) : kTyped[Pick(0, static_cast<int>(sizeof kTyped) - 2)];
            Step(std::string("type ") + Shown(std::string(1, ch)), [&](Model& m) { m.KeyPress(Here(), ch); },
                 [&] { view.HandleKeyPress(static_cast<unsigned char>(ch)); });
        } else if (roll <= 25) {
            Step("Enter", [&](Model& m) { m.KeyDown(Here(), VK_RETURN); }, [&] { Key(VK_RETURN); });
        } else if (roll <= 33) {
            const int key = Chance(50) ? VK_BACK : VK_DELETE;
            Step(key == VK_BACK ? "Backspace" : "Delete", [&](Model& m) { m.KeyDown(Here(), key); }, [&] { Key(key); });
        } else if (roll <= 39) {
            std::string s = kPastes[Pick(0, 7)];
            if (anyByte && Chance(50)) {
                s.clear();
                for (int n = Pick(0, 12); n > 0; --n) s += static_cast<char>(Pick(0, 255));
            }
            Step("paste " + Shown(s), [&](Model& m) { m.InsertText(Here(), s); }, [&] { view.InsertText(s); });
        } else if (roll <= 46) {
            const int p = Pick(Chance(10) ? 0 : 1, std::max(1, L));
            view.SetSelStart(p);
            Note("click at " + std::to_string(p));
        } else if (roll <= 54) {
            const int p = Pick(1, std::max(1, L));
            int n = Pick(1, 6);
            if (Chance(20)) n = -n;
            view.SetSelStart(p);
            view.SetSelLength(n);
            Note("select " + std::to_string(p) + " " + std::to_string(n));
        } else if (roll <= 57) {
            view.SetSelStart(Pick(1, std::max(1, L)));
            view.DblClick();
            PlaceSelectionField(view, &Selection::dblClickPending, false);
            Note("double click");
        } else if (roll <= 67) {
            static const int kCaretKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
            const int key = kCaretKeys[Pick(0, 3)];
            Key(key);
            Note("caret key " + std::to_string(key));
        } else if (roll <= 72) {
            if (view.selLength() <= 0 || view.styles().empty()) return;
            const int first = view.selStart(), last = view.selStart() + view.selLength() - 1;
            const Color col = kColors[Pick(0, 2)];
            switch (Pick(0, syllables ? 4 : 3)) {
            case 0:
                Step("highlight", [&](Model& m) { m.Style(StyleOp::Highlight, first, last, col, {}, JournalKind::Decoration); },
                     [&] { view.ApplyHighlight(first, last, col); });
                break;
            case 1:
                Step("underline", [&](Model& m) { m.Style(StyleOp::Underline, first, last, col, {}, JournalKind::Decoration); },
                     [&] { view.ApplyUnderline(first, last, col); });
                break;
            case 2:
                Step("frame", [&](Model& m) { m.Style(StyleOp::Frame, first, last, col, {}, JournalKind::Decoration); },
                     [&] { view.ApplyFrame(first, last, col); });
                break;
            case 4: {
                // Syllables written or oral in two colours, or the sounds in the shipped
                // palette, the silent letters greyed or not.
                LetterColouring how;
                how.kind = static_cast<LetterColouring::Kind>(Pick(1, 3));
                how.greySilent = Chance(50);
                how.grey = kSilentGrey;
                if (how.kind == LetterColouring::Sounds) {
                    const auto palette = DefaultSoundColours();
                    how.colours.assign(palette.begin(), palette.end());
                } else {
                    how.colours = {col, kColors[Pick(0, 2)]};
                }
                Step("letters " + std::to_string(how.kind), [&](Model& m) { m.Letters(first, last, how); },
                     [&] { view.ColourLetters(first, last, how); });
                break;
            }
            default: {
                Font f = view.styles()[0].font;
                f.name = Chance(50) ? "Liberation Serif" : "Liberation Mono";
                if (Chance(50)) f.style = fsBold;
                Step("font " + f.name, [&](Model& m) { m.Style(StyleOp::Font, first, last, 0, f, JournalKind::FontRange); },
                     [&] { view.ApplyFont(first, last, f); });
            }
            }
        } else if (roll <= 73) {
            Font f = baseFont;
            if (Chance(50)) f.style = fsItalic;
            Step("base font", [&](Model& m) { m.Style(StyleOp::BaseFont, 0, 0, 0, f, JournalKind::BaseFont); },
                 [&] { view.SetBaseFont(f); });
        } else if (roll <= 78) {
            const bool add = !view.HasCutAtCaret();
            const int caret = view.caret();
            Step(add ? "cut" : "remove cut", [&](Model& m) { m.CutAtCaret(caret, add); }, [&] { view.SetCutAtCaret(add); });
        } else if (roll <= 81) {
            const int batch = Pick(batchSentences, batchRemoveAll);
            Step("cut batch " + std::to_string(batch), [&](Model& m) { m.Batch(batch); }, [&] {
                if (batch == batchSentences) view.CutSentences();
                if (batch == batchPunctuation) view.CutPunctuation();
                if (batch == batchParagraphs) view.CutParagraphs();
                if (batch == batchRemoveAll) view.RemoveAllCuts();
            });
        } else if (roll <= 93) {
            for (int n = Pick(1, 3); n > 0; --n) Undo();
        } else {
            for (int n = Pick(1, 2); n > 0; --n) Redo();
        }
    }
private:
    Picker pick_;
    std::size_t writesSeen_ = 0;
    std::vector<int> firstCuts_;
};

}  // namespace journal_model
