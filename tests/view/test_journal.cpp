/*
 * Checks the undo journal of the view on two sides: the exact bytes that each kind of change
 * appends, and the text, styles and cuts found after undoing and redoing. The tests edit through
 * the view's own operations, then either compare journal().Bytes() with records built by hand or
 * step with Undo and Redo. Two rules run through them: a replay works from the position held in
 * its record, not from the caret or selection of the moment, and it appends nothing. Positions
 * count from 1, and charStyles() has one entry more than the text, so that a position is also its
 * index.
 */
#include "ByteImages.h"
#include "ViewFixture.h"
#include "platform/Keys.h"
#include "view/StoredRecords.h"

using namespace platform;

namespace {

using JournalTest = ViewFixture;

constexpr Color kYellow = MakeColor(255, 255, 0);

TEST_F(JournalTest, ARecordIsFramedByItsLengthAtBothEnds)
{
    view.SetText("");
    Type("a");
    // L = 5 + position (4) + count (4) + string (4 + 1).
    const std::vector<std::uint8_t> expected = {18, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 18, 0, 0, 0};
    // The length counts the kind byte, the 13 bytes of payload and one of the two length words,
    // which makes 18; the whole record takes L + 4 = 22 bytes. The closing CR that the letter
    // brought to the empty text is not in the record, so undoing the letter leaves it.
    EXPECT_EQ(journal().Bytes(), expected);
}

TEST_F(JournalTest, TypedLettersAreUndoneAndRedoneOneByOne)
{
    view.SetText("");
    Type("abc");
    ASSERT_EQ(view.text(), "abc\r");
    view.Undo();
    EXPECT_EQ(view.text(), "ab\r");
    view.Undo();
    view.Undo();
    EXPECT_EQ(view.text(), "\r") << "the CR that the first letter brought stays";
    EXPECT_FALSE(journal().CanUndo());
    // Read when all three records are waiting to be redone. An equal size after the redos shows
    // both that undone records stay in the journal and that a redo does not append a second copy.
    const auto size = journal().Size();
    view.Redo();
    view.Redo();
    view.Redo();
    EXPECT_EQ(view.text(), "abc\r");
    EXPECT_FALSE(journal().CanRedo());
    EXPECT_EQ(journal().Size(), size) << "replays write no record";
}

TEST_F(JournalTest, ADeletionThatFoundTheTextsEndTakesNothingWhenRedone)
{
    // Found by the soak: Delete on an empty text records a deletion of one character that
    // found none. Undoing what was typed afterwards leaves the CR that the first character
    // brought, and redoing that deletion took the CR away.
    view.SetText("");
    Key(VK_DELETE);
    Type(" ");
    // The colon goes in before the space, so the journal holds three records: the Delete that
    // found nothing, the space, then the colon. All three must replay in order to reach ": "
    // again.
    view.SetCaret(1);
    Type(":");
    ASSERT_EQ(view.text(), ": \r");
    while (journal().CanUndo()) view.Undo();
    EXPECT_EQ(view.text(), "\r");
    while (journal().CanRedo()) view.Redo();
    EXPECT_EQ(view.text(), ": \r");
    EXPECT_EQ(view.CheckInvariants(), "");
}

TEST_F(JournalTest, ANewChangeDropsWhatCouldHaveBeenRedone)
{
    view.SetText("");
    Type("ab");
    view.Undo();
    EXPECT_TRUE(journal().CanRedo());
    // The undone "b" still lies ahead in the journal at this point. It was recorded for a text
    // that the "x" has now changed, so it has to go before the new record is written.
    Type("x");
    EXPECT_FALSE(journal().CanRedo());
    EXPECT_EQ(view.text(), "ax\r");
}

TEST_F(JournalTest, TypingOverASelectionUndoesInTwoSteps)
{
    Given("abcdef\r");
    view.SetSelStart(2);
    view.SetSelLength(3);  // "bcd", caret after it
    view.SetCaret(5);
    // The X first goes in after the selection, at 5, giving "abcdXef"; then the three selected
    // characters at 2 are deleted, giving "aXef". Undo takes these two records in reverse, hence
    // the text in between.
    Type("X");
    ASSERT_EQ(view.text(), "aXef\r");
    view.Undo();
    EXPECT_EQ(view.text(), "abcdXef\r") << "first the selection comes back before the typed text";
    view.Undo();
    EXPECT_EQ(view.text(), "abcdef\r");
}

TEST_F(JournalTest, StylesComeBackExactly)
{
    Given("abcd\r");
    view.ApplyHighlight(1, 2, kYellow);
    view.ApplyUnderline(1, 2, clRed);
    view.Undo();
    const StyleEntry& e = view.styles()[view.charStyles()[1]];
    EXPECT_TRUE(e.highlight);
    EXPECT_FALSE(e.underline);
    // An entry has a single colour for its highlight and its underline: yellow after the
    // highlight, red once the underline is laid on it. Undo must therefore bring back the former
    // entry; clearing the underline flag alone would leave red.
    EXPECT_EQ(e.color, kYellow);
    view.Redo();
    EXPECT_EQ(view.styles()[view.charStyles()[1]].color, clRed);

    // Entry 0 of the style table holds the base font, so this change is seen there and not through
    // the style of a character.
    Font f = view.styles()[0].font;
    f.name = "Liberation Mono";
    view.SetBaseFont(f);
    view.Undo();
    EXPECT_EQ(view.styles()[0].font.name, host.parentFont.name);
    view.Redo();
    EXPECT_EQ(view.styles()[0].font.name, "Liberation Mono");
}

TEST_F(JournalTest, UndoingADeletionBringsTheWordBackInTheStyleBeforeIt)
{
    Given("ab cd\r");
    view.ApplyHighlight(4, 5, kYellow);
    view.SetCaret(4);
    view.DeleteChars(2);
    ASSERT_EQ(view.text(), "ab \r");
    // A deletion record holds a position, counts and characters but no styles. The word returns at
    // 4 and takes the style of the space at 3.
    view.Undo();
    EXPECT_EQ(view.text(), "ab cd\r");
    EXPECT_EQ(view.charStyles()[4], view.charStyles()[3]) << "the former highlight is not restored";
}

TEST_F(JournalTest, CutBatchesRestoreTheListWithItsPauses)
{
    Given("un\rdeux\rtrois\r");
    view.SetCaret(2);
    view.SetCutAtCaret(true);
    view.SetCutPauseAtCaret(7);
    ASSERT_EQ(view.cuts()[0].pause, 7);
    view.CutParagraphs();
    ASSERT_EQ(view.cuts().size(), 3u);
    // The undo has to restore the earlier list, not just drop the new cuts. The pause of 7, set by
    // hand, shows that the cut comes back with its own values.
    view.Undo();
    ASSERT_EQ(view.cuts().size(), 1u);
    EXPECT_EQ(view.cuts()[0].position, 2);
    EXPECT_EQ(view.cuts()[0].pause, 7);
    view.Redo();
    EXPECT_EQ(view.cuts().size(), 3u);
}

TEST_F(JournalTest, UndoingTheRemovalOfANonexistentCutAddsOne)
{
    Given("ab cd\r", 3);
    view.SetCutAtCaret(false);
    EXPECT_TRUE(view.cuts().empty());
    // The record of a single cut holds only its position and whether it was set or removed, not
    // whether a cut was there. Undoing a removal thus sets one at 3.
    view.Undo();
    ASSERT_EQ(view.cuts().size(), 1u);
    EXPECT_EQ(view.cuts()[0].position, 3);
}

TEST_F(JournalTest, RecordsOfAnotherDocumentReplayWithinBounds)
{
    // A long document's records replayed onto a short one: nothing may be read or written
    // outside the text, the styles or the journal (the sanitizers watch).
    Given(std::string(200, 'x'), 150);
    view.ApplyHighlight(100, 190, kYellow);
    view.SetCaret(120);
    view.DeleteChars(50);
    view.SetCaret(60);
    view.SetCutAtCaret(true);
    // Another document behind the journal's back: the adoption a file would make clears the journal.
    DocumentAccess::Of(view).Reset("ab\r", view.styles());
    PlaceSelectionField(view, &Selection::caret, 1);
    // Three undos for the three records: the cut at 60, the deletion of 50 characters at 120, then
    // the highlight of 100..190. All these places lie past the three characters of the new text,
    // and the highlight's snapshot describes a far longer one.
    for (int k = 0; k < 3; ++k) view.Undo();
    EXPECT_EQ(view.charStyles().size(), view.text().size() + 1);
    // Each entry is an index into the style table, so one left over from the other document's
    // table would read outside it.
    for (std::uint8_t s : view.charStyles()) EXPECT_LT(s, view.styles().size());
    for (int k = 0; k < 3; ++k) view.Redo();
    EXPECT_EQ(view.charStyles().size(), view.text().size() + 1);

    journal().Clear();
    EXPECT_FALSE(journal().CanUndo());
    EXPECT_FALSE(journal().CanRedo());
}

}  // namespace

namespace {

// length L | kind | payload | L, with L = 5 + payload size.
Bytes Framed(std::uint8_t kind, const Bytes& payload)
{
    const auto L = static_cast<std::int32_t>(5 + payload.size());
    return Cat({Le32(L), Bytes{kind}, payload, Le32(L)});
}

// The expected bytes come from WriteStyles itself, so the layout test pins where a snapshot stands
// in its record and leaves the snapshot's own format to that function.
Bytes StylesOf(const TEditeur& view)
{
    platform::MemoryStream s;
    WriteStyles(s, view.charStyles(), view.styles());
    return s.Data();
}

Bytes FontRecordOf(const platform::Font& f)
{
    platform::MemoryStream s;
    WriteFontRecord(s, f);
    return s.Data();
}

// The snapshot of a style record, after its inner length (4 + the snapshot's size).
Bytes Snapshot(const Bytes& styles) { return Cat({Le32(static_cast<std::int32_t>(4 + styles.size())), styles}); }

// The bytes that one change appends to the journal.
template <typename Change>
Bytes RecordOf(Journal& journal, Change change)
{
    // Works only when nothing is left to redo. Size() also counts undone records, and a new change
    // drops those first, so the offset taken here would no longer be the start of the new record.
    const auto before = static_cast<std::size_t>(journal.Size());
    change();
    const Bytes& all = journal.Bytes();
    return Bytes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

}  // namespace

TEST_F(JournalTest, EveryKindOfRecordHasTheDocumentedLayout)
{
    Given("abc def\r", 2);
    const Bytes styles = StylesOf(view);

    // The payload is the position, the count, then a string with its own length word, so the 2 for
    // the number of characters stands there twice. The first 2 is the position.
    EXPECT_EQ(RecordOf(journal(), [&] { view.DeleteChars(2); }),
              Framed(1, Cat({Le32(2), Le32(2), Le32(2), Bytes{'b', 'c'}})));
    view.SetCaret(3);
    EXPECT_EQ(RecordOf(journal(), [&] { view.InsertText("XY"); }),
              Framed(0, Cat({Le32(3), Le32(2), Le32(2), Bytes{'X', 'Y'}})));

    // Taken before the change because a style record stores the styles as they were before it. It
    // needs a variable of its own, as the order in which EXPECT_EQ evaluates its two arguments is
    // not fixed.
    const Bytes stylesNow = StylesOf(view);
    const Color yellow = MakeColor(255, 255, 0);
    EXPECT_EQ(RecordOf(journal(), [&] { view.ApplyHighlight(1, 3, yellow); }),
              Framed(2, Cat({Snapshot(stylesNow), Le32(decHighlight), Le32(1), Le32(3), Le32(static_cast<std::int32_t>(yellow))})));

    Font bold = view.styles()[0].font;
    bold.style = fsBold;
    const Bytes beforeFont = StylesOf(view);
    EXPECT_EQ(RecordOf(journal(), [&] { view.ApplyFont(2, 4, bold); }),
              Framed(3, Cat({Snapshot(beforeFont), Le32(2), Le32(4), FontRecordOf(bold)})));

    const Bytes beforeBase = StylesOf(view);
    // The base font applies to no range, so this record has the snapshot and the font without the
    // two bounds of the record before.
    EXPECT_EQ(RecordOf(journal(), [&] { view.SetBaseFont(bold); }),
              Framed(4, Cat({Snapshot(beforeBase), FontRecordOf(bold)})));

    view.SetCaret(4);
    EXPECT_EQ(RecordOf(journal(), [&] { view.SetCutAtCaret(true); }), Framed(5, Cat({Le32(4), Bytes{1}})));
    const Cut& c = view.cuts().at(0);
    EXPECT_EQ(RecordOf(journal(), [&] { view.RemoveAllCuts(); }),
              Framed(6, Cat({Le32(batchRemoveAll), Le32(1), Le32(c.position), Le32(c.markWidth), Le32(c.markHeight),
                             Le32(c.pause)})));
    // Guards the test itself. Two characters were taken out and two put in, so the text has eight
    // characters again, and a difference can only come from the style changes; without one, the
    // snapshots above would prove little.
    EXPECT_NE(styles, StylesOf(view));
}

TEST_F(JournalTest, AFontOfARangeAndASingleCutAreUndoneAndRedone)
{
    Given("abcd\r", 3);
    Font serif = view.styles()[0].font;
    serif.name = "Liberation Serif";
    view.ApplyFont(2, 3, serif);
    ASSERT_EQ(view.styles()[view.charStyles()[2]].font.name, "Liberation Serif");
    view.Undo();
    // Six entries for the five characters of the text. The table is back to one entry as well,
    // since the snapshot holds the table along with the indices.
    EXPECT_EQ(view.charStyles(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(view.styles().size(), 1u);
    view.Redo();
    EXPECT_EQ(view.styles()[view.charStyles()[3]].font.name, "Liberation Serif");
    // The range 2..3 includes its last character, so 3 has the new font and 4 does not.
    EXPECT_EQ(view.charStyles()[4], 0);

    view.SetCaret(3);
    view.SetCutAtCaret(true);
    view.Undo();
    EXPECT_TRUE(view.cuts().empty());
    view.Redo();
    ASSERT_EQ(view.cuts().size(), 1u);
    EXPECT_EQ(view.cuts()[0].position, 3);
}

TEST_F(JournalTest, ASelectionMadeSinceIsNotTypedOverByAReplay)
{
    Given("abcdef\r", 3);
    view.DeleteChars(1);  // "abdef"
    view.SetSelStart(1);
    view.SetSelLength(2);  // "ab" selected
    // The "c" must return at 3. Put back as if it were typed, it would replace the selected "ab".
    view.Undo();
    EXPECT_EQ(view.text(), "abcdef\r");

    view.SetCaret(7);
    view.InsertText("X");  // "abcdefX"
    view.Undo();
    view.SetSelStart(1);
    view.SetSelLength(3);
    // The same rule for a redo: the X goes to 7, where it was recorded, and the selected "abc"
    // stays.
    view.Redo();
    EXPECT_EQ(view.text(), "abcdefX\r");
}

namespace {

std::vector<int> CutPositions(const TEditeur& v)
{
    std::vector<int> out;
    for (const Cut& c : v.cuts()) out.push_back(c.position);
    return out;
}

}  // namespace

// Edits, then undo and redo, each case with the text (and the cuts) after every undo and redo
// step. Each row once lost or corrupted text or cuts.
TEST_F(JournalTest, UndoAndRedoGiveBackTheTextWhereItWas)
{
    // The text and the cut positions expected once the step is done. Left replays nothing: it
    // moves the caret, to show that the next replay does not depend on it.
    struct Step {
        enum { Undo, Redo, Left } what;
        const char* text;
        std::vector<int> cuts;
    };
    const struct Case {
        const char* checks;
        const char* text;
        std::vector<int> cuts;
        std::function<void(JournalTest&)> edit;
        const char* edited;
        std::vector<Step> steps;
    } cases[] = {
        {"a dot typed over a selection that ends with two dots only replaces the selection",
         "ab..cd\r", {},
         [](JournalTest& t) {
             // The selection is "b..", so the dot inserted at 5 makes "ab...cd" for a moment. The
             // three dots must remain three characters there, or the deletion of three from 2
             // would take too much.
             t.view.SetSelStart(2);
             t.view.SetSelLength(3);
             t.Type(".");
         },
         "a.cd\r",
         {{Step::Undo, "ab...cd\r", {}}, {Step::Undo, "ab..cd\r", {}}, {Step::Redo, "ab...cd\r", {}},
          {Step::Redo, "a.cd\r", {}}}},
        {"typing over a double-clicked word after Left: undo takes out the typed letter, not the comma",
         "Il pleut, il\r", {},
         [](JournalTest& t) {
             t.view.SetSelStart(5);
             t.view.DblClick();
             // The double click selects "pleut,", 4 to 9, with its comma. Left moves the caret and
             // keeps the selection, so the X must still go in at 10; recorded at the caret, its
             // undo would take out the comma.
             PlaceSelectionField(t.view, &Selection::dblClickPending, false);
             t.Key(VK_LEFT);
             t.Type("X");
         },
         "Il X il\r",
         {{Step::Undo, "Il pleut,X il\r", {}}, {Step::Undo, "Il pleut, il\r", {}}, {Step::Redo, "Il pleut,X il\r", {}},
          {Step::Redo, "Il X il\r", {}}}},
        {"typing over a selection after an automatic cut command moved the caret",
         "Un. Deux. Trois.\r", {},
         [](JournalTest& t) {
             t.view.SetSelStart(5);
             t.view.SetSelLength(4);  // "Deux"
             t.view.CutSentences();   // cuts at 4 and 10; the caret ends on the final CR
             // The Z goes in at 9 and pushes the cut at 10 to 11, which is the 11 seen after the
             // first undo. The second undo brings it back to 10, but not the cut at 4, and the
             // third undoes the cutting.
             t.Type("Z");             // the deletion of "Deux" takes the cut at 4 with it
         },
         "Un. Z. Trois.\r",
         {{Step::Undo, "Un. DeuxZ. Trois.\r", {11}}, {Step::Undo, "Un. Deux. Trois.\r", {10}},
          {Step::Undo, "Un. Deux. Trois.\r", {}}}},
        {"undoing a deletion that held CR LF gives back both, and the next undo takes out the LF typed",
         "ab\rcd\r", {},
         [](JournalTest& t) {
             t.view.SetCaret(4);
             t.view.InsertText("\n");  // a lone LF after the CR
             t.view.SetSelStart(2);
             // The undo must return these three characters unconverted. With CR LF made into one
             // CR, the text would be "ab", CR, "cd", and undoing the LF recorded at 4 would take
             // out the "c".
             t.view.SetSelLength(3);  // "b" CR LF
             t.Key(VK_DELETE);
         },
         "acd\r",
         {{Step::Undo, "ab\r\ncd\r", {}}, {Step::Undo, "ab\rcd\r", {}}, {Step::Redo, "ab\r\ncd\r", {}},
          {Step::Redo, "acd\r", {}}}},
        {"a pasted CR LF that survives the conversion is redone as it was pasted",
         "ab\r", {},
         [](JournalTest& t) {
             t.view.SetCaret(2);
             // What the record holds is the converted text, CR LF. Converting it again on redo
             // would leave a single CR and lose the LF.
             t.view.InsertText("\r\n\n");  // CR LF becomes CR; the LF after it stays
         },
         "a\r\nb\r",
         {{Step::Undo, "ab\r", {}}, {Step::Redo, "a\r\nb\r", {}}}},
        {"undoing the deletion of the final CR after Left puts the CR back at the end",
         "ab\r", {},
         [](JournalTest& t) {
             t.view.SetCaret(3);
             // This takes the CR at 3. Left then puts the caret on the "b", and an undo that used
             // the caret would give "a", CR, "b".
             t.Key(VK_DELETE);
         },
         "ab",
         {{Step::Left, "ab", {}}, {Step::Undo, "ab\r", {}}, {Step::Left, "ab\r", {}}, {Step::Redo, "ab", {}}}},
        {"a letter typed after the last character is redone there, wherever the caret went",
         "ab\r", {},
         [](JournalTest& t) {
             t.view.SetCaret(3);
             t.Key(VK_DELETE);
             // The "c" is recorded at 3, one past the last character. A redo at the caret, on the
             // "b" after Left, would give "acb".
             t.Type("c");
         },
         "abc",
         {{Step::Undo, "ab", {}}, {Step::Left, "ab", {}}, {Step::Redo, "abc", {}}}},
        {"a Delete after the last character, redone after Left, deletes nothing",
         "ab\r", {},
         [](JournalTest& t) {
             t.view.SetCaret(3);
             t.Key(VK_DELETE);
             // This second Delete finds nothing but still writes a record, so two undos are needed
             // to see the CR again. Its redo must not take the "b" on which Left put the caret.
             t.Key(VK_DELETE);
         },
         "ab",
         {{Step::Undo, "ab", {}}, {Step::Left, "ab", {}}, {Step::Redo, "ab", {}}, {Step::Undo, "ab", {}},
          {Step::Undo, "ab\r", {}}}},
        {"undoing a letter typed after a cut leaves the cut before it in place",
         "ab.cd\r", {4},
         [](JournalTest& t) {
             t.view.SetCaret(5);
             // The X goes in at 5, after the cut at 4, so neither the undo nor the redo has any
             // reason to move that cut.
             t.Type("X");
         },
         "ab.cXd\r",
         {{Step::Undo, "ab.cd\r", {4}}, {Step::Redo, "ab.cXd\r", {4}}}},
        {"undoing a deletion puts back the cut that the deletion moved",
         "ab.xy\r", {4},
         [](JournalTest& t) {
             t.view.SetCaret(4);
             t.Key(VK_DELETE);  // the cut before x moves to 3
         },
         "ab.y\r",
         {{Step::Undo, "ab.xy\r", {4}}, {Step::Redo, "ab.y\r", {3}}}},
    };
    for (const Case& c : cases) {
        program.Reset();
        Given(c.text);
        // The starting cuts come with an adopted document and not from edits. Adoption clears the
        // journal, so the first undo of a row meets the last record of its own edit.
        AdoptChanged(view, [&](StoredView& s) {
            for (int p : c.cuts) s.cuts.push_back(Cut{p, 1, 20, 2});
        });
        c.edit(*this);
        // The steps make sense only from the expected text, so a wrong one ends the whole test,
        // later rows included.
        ASSERT_EQ(view.text(), c.edited) << c.checks;
        int n = 0;
        for (const Step& s : c.steps) {
            ++n;
            if (s.what == Step::Undo) view.Undo();
            if (s.what == Step::Redo) view.Redo();
            if (s.what == Step::Left) Key(VK_LEFT);
            EXPECT_EQ(view.text(), s.text) << c.checks << ", step " << n;
            EXPECT_EQ(CutPositions(view), s.cuts) << c.checks << ", step " << n;
            EXPECT_EQ(view.charStyles().size(), view.text().size() + 1) << c.checks << ", step " << n;
        }
    }
}

TEST_F(JournalTest, TypingOverASelectionRecordsTheInsertionAtTheSelectionsEnd)
{
    Given("Il pleut, il\r");
    view.SetSelStart(4);
    view.SetSelLength(6);  // "pleut,", caret at 10
    Key(VK_LEFT);          // the caret moves, the selection stays
    const auto before = static_cast<std::size_t>(journal().Size());
    Type("X");
    const Bytes& all = journal().Bytes();
    const Bytes insertion = Framed(0, Cat({Le32(10), Le32(1), Le32(1), Bytes{'X'}}));
    const Bytes deletion = Framed(1, Cat({Le32(4), Le32(6), Le32(6), Bytes{'p', 'l', 'e', 'u', 't', ','}}));
    // The insertion is recorded at 10, the end of the selection, although Left had put the caret
    // at 9. It comes first, and since it lies after the six characters at 4, the position of the
    // deletion needs no correction.
    EXPECT_EQ(Bytes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), Cat({insertion, deletion}));
}
