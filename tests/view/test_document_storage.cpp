// How the document keeps its data, against plain references on random sessions:
//  - the text and the character styles in gap buffers answer as a std::string and a
//    std::vector edited the plain way, whatever the order of edits and whole reads;
//  - the cuts' index by position, with its pending shifts, answers as a linear scan of a
//    plain list shifted cut by cut, and keeps the list order byte for byte;
//  - the automatic cut commands, made in one pass, give the cut list, the caret and the
//    journal record that putting the caret at each mark and adding a cut there one after the
//    other gives, also on a text that has cuts already.
#include "ProgramSet.h"
#include "TestHost.h"
#include "view/StoredRecords.h"
#include "view/Document.h"
#include "view/Editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

StyleEntry Style(int height)
{
    StyleEntry e;
    e.font.name = "Arial";
    e.font.height = height;
    return e;
}

// --- Text and character styles -------------------------------------------------------------

// The document's text and styles edited the plain way.
struct PlainText {
    std::string text;
    std::vector<std::uint8_t> styles;  // entry 0 belongs to no character
    std::size_t table = 0;

    void Insert(int position, const std::string& bytes, std::uint8_t style)
    {
        if (bytes.empty()) return;
        const int p = std::clamp(position, 1, static_cast<int>(text.size()) + 1);
        if (styles.empty()) styles.assign(1, 0);
        if (style >= std::max<std::size_t>(1, table)) style = 0;
        text.insert(static_cast<std::size_t>(p - 1), bytes);
        styles.insert(styles.begin() + p, bytes.size(), style);
    }
    void Erase(int position, int count)
    {
        const int L = static_cast<int>(text.size());
        if (position < 1 || position > L) return;
        const int n = std::clamp(count, 0, L - position + 1);
        text.erase(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(n));
        styles.erase(styles.begin() + position, styles.begin() + position + n);
    }
    void SetStyle(int first, int last, std::uint8_t index)
    {
        if (index >= std::max<std::size_t>(1, table)) return;
        for (int k = std::max(first, 1); k <= std::min(last, static_cast<int>(text.size())); ++k)
            styles[static_cast<std::size_t>(k)] = index;
    }
};

TEST(DocumentStorage, TextAndStylesAnswerAsAPlainStringAndArrayWhereverTheEditsGo)
{
    std::mt19937 rng(4242);
    for (int round = 0; round < 30; ++round) {
        Document d;
        PlainText plain;
        // Long enough for the gap to fill up and grow, and for edits far apart.
        const std::size_t start = rng() % 2 ? 3000 + rng() % 3000 : rng() % 20;
        std::string initial;
        for (std::size_t k = 0; k < start; ++k) initial += "abc de\rf"[rng() % 8];
        d.Reset(initial, {Style(-20), Style(-30), Style(-12)});
        plain.text = initial;
        plain.styles.assign(initial.size() + 1, 0);
        plain.table = 3;
        int last = 1;
        for (int step = 0; step < 400; ++step) {
            const int L = static_cast<int>(plain.text.size());
            // Mostly near the last edit, as typing goes, sometimes anywhere (and outside).
            const int pos = rng() % 4 ? std::clamp(last + static_cast<int>(rng() % 7) - 3, -1, L + 2)
                                      : static_cast<int>(rng() % static_cast<unsigned>(L + 4)) - 1;
            last = pos;
            SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
            switch (rng() % 6) {
            case 0:
            case 1: {
                const std::string bytes(1 + rng() % (rng() % 10 ? 3 : 700), "xy \r"[rng() % 4]);
                const auto style = static_cast<std::uint8_t>(rng() % 4);
                d.Insert(pos, bytes, style);
                plain.Insert(pos, bytes, style);
                break;
            }
            case 2: {
                const int n = static_cast<int>(rng() % (rng() % 10 ? 4 : 900));
                d.Erase(pos, n);
                plain.Erase(pos, n);
                break;
            }
            case 3: {
                const int last2 = pos + static_cast<int>(rng() % 5);
                const auto style = static_cast<std::uint8_t>(rng() % 4);
                d.SetCharStyle(pos, last2, style);
                plain.SetStyle(pos, last2, style);
                break;
            }
            case 4:  // the whole text read at once closes the gap; edits go on after it
                ASSERT_EQ(d.text(), plain.text);
                ASSERT_EQ(d.charStyles(), plain.styles);
                break;
            default: {
                const int first = static_cast<int>(rng() % static_cast<unsigned>(L + 3)) - 1;
                const int count = static_cast<int>(rng() % 40) - 2;
                std::string expected;
                for (int k = std::max(first, 1); k <= std::min(first + count - 1, L); ++k)
                    expected += plain.text[static_cast<std::size_t>(k - 1)];
                ASSERT_EQ(d.Substr(first, count), expected) << first << " " << count;
            }
            }
            ASSERT_EQ(d.Length(), static_cast<int>(plain.text.size()));
            ASSERT_EQ(d.CharStyleCount(), plain.styles.size());
            // Characters and styles one by one around the edit, at both ends and outside.
            for (int k : {pos - 2, pos - 1, pos, pos + 1, pos + 2, 0, 1, L, d.Length(), d.Length() + 1}) {
                const unsigned char ch =
                    k >= 1 && k <= d.Length() ? static_cast<unsigned char>(plain.text[static_cast<std::size_t>(k - 1)]) : 0;
                ASSERT_EQ(d.Ch(k), ch) << "character " << k;
                const int style = k >= 0 && static_cast<std::size_t>(k) < plain.styles.size() ? plain.styles[static_cast<std::size_t>(k)] : 0;
                ASSERT_EQ(d.StyleIndexOf(k), style) << "style of " << k;
            }
        }
        ASSERT_EQ(d.text(), plain.text);
        ASSERT_EQ(d.charStyles(), plain.styles);
    }
}

// A new text has each CR LF pair as one CR and ends with a CR, as a walk over its bytes one
// by one makes it; runs of CRs and LFs in any order included.
TEST(DocumentStorage, ANewTextTakesCrLfPairsAsTheCharacterWalkDoes)
{
    std::mt19937 rng(1313);
    for (int round = 0; round < 300; ++round) {
        std::string given;
        for (int n = static_cast<int>(rng() % 14); n > 0; --n) given += "\r\na"[rng() % 3];
        std::string expected;
        for (std::size_t i = 0; i < given.size(); ++i) {
            expected += given[i];
            if (given[i] == '\r' && i + 1 < given.size() && given[i + 1] == '\n') ++i;
        }
        if (!expected.empty() && expected.back() != '\r') expected += '\r';
        ProgramSet program;
        TestHost host;
        TEditeur view(host, program.Services());
        host.view = &view;
        view.SetText(given);
        ASSERT_EQ(view.text(), expected) << "round " << round;
    }
}

// --- The cut index -------------------------------------------------------------------------

// The list of cuts as it was kept before the index: searched and shifted one by one.
struct PlainCuts {
    std::vector<Cut> list;

    int Find(int p) const
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].position == p) return static_cast<int>(i);
        return -1;
    }
    void Shift(int after, int delta)
    {
        for (Cut& c : list)
            if (c.position > after) c.position += delta;
    }
    void RemoveBetween(int first, int last)
    {
        std::erase_if(list, [&](const Cut& c) { return c.position >= first && c.position <= last; });
    }
    // Sorted by position, ties in list order, with each cut's list index.
    std::vector<std::pair<Cut, int>> ByPosition() const
    {
        std::vector<std::pair<Cut, int>> out;
        for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i], static_cast<int>(i));
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first.position < b.first.position; });
        return out;
    }
};

bool SameCut(const Cut& a, const Cut& b)
{
    return a.position == b.position && a.markWidth == b.markWidth && a.markHeight == b.markHeight && a.pause == b.pause;
}

// The index read without the list being made whole: every rank, and the searches.
void ExpectIndexAsTheScan(const Document& d, const PlainCuts& plain, std::mt19937& rng)
{
    const auto sorted = plain.ByPosition();
    ASSERT_EQ(d.CutCount(), static_cast<int>(sorted.size()));
    for (int r = 0; r < d.CutCount(); ++r) {
        ASSERT_TRUE(SameCut(d.CutByRank(r), sorted[static_cast<std::size_t>(r)].first)) << "rank " << r;
        ASSERT_EQ(d.CutIndexByRank(r), sorted[static_cast<std::size_t>(r)].second) << "rank " << r;
    }
    for (int n = 0; n < 12; ++n) {
        const int p = static_cast<int>(rng() % 60) - 5;
        ASSERT_EQ(d.FindCut(p), plain.Find(p)) << "position " << p;
        const auto it = std::partition_point(sorted.begin(), sorted.end(), [p](const auto& c) { return c.first.position < p; });
        ASSERT_EQ(d.FirstCutFrom(p), it - sorted.begin()) << "position " << p;
    }
}

TEST(DocumentStorage, TheCutIndexAnswersAsALinearScanAndKeepsTheListOrder)
{
    std::mt19937 rng(777);
    for (int round = 0; round < 200; ++round) {
        Document d;
        d.Reset(std::string(40, 'a'), {Style(-20)});
        PlainCuts plain;
        const auto cut = [&] {
            return Cut{static_cast<std::int32_t>(rng() % 50) - 2, static_cast<std::int32_t>(rng() % 9),
                       static_cast<std::int32_t>(rng() % 40), static_cast<std::int32_t>(rng() % 11)};
        };
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
            const int count = static_cast<int>(plain.list.size());
            const int index = count > 0 ? static_cast<int>(rng() % static_cast<unsigned>(count + 1)) - (rng() % 5 == 0) : -1;
            switch (rng() % 10) {
            case 0:
            case 1: {  // at a place that may already hold cuts
                const Cut c = cut();
                d.AddCut(c);
                plain.list.push_back(c);
                break;
            }
            case 2: {
                std::vector<Cut> batch;
                for (int n = static_cast<int>(rng() % 6); n > 0; --n) batch.push_back(cut());
                if (rng() % 2)
                    std::sort(batch.begin(), batch.end(), [](const Cut& a, const Cut& b) { return a.position < b.position; });
                d.AddCuts(batch);
                plain.list.insert(plain.list.end(), batch.begin(), batch.end());
                break;
            }
            case 3:
                d.RemoveCut(index);
                if (index >= 0 && index < count) plain.list.erase(plain.list.begin() + index);
                break;
            case 4: {
                const int p = static_cast<int>(rng() % 50) - 2;
                d.MoveCut(index, p);
                if (index >= 0 && index < count) plain.list[static_cast<std::size_t>(index)].position = p;
                break;
            }
            case 5: {
                const int pause = static_cast<int>(rng() % 20);
                d.SetCutPause(index, pause);
                if (index >= 0 && index < count) plain.list[static_cast<std::size_t>(index)].pause = pause;
                break;
            }
            case 6:
            case 7: {  // as typing and deleting do, moves back included that reorder the cuts
                const int after = static_cast<int>(rng() % 50) - 2;
                const int delta = static_cast<int>(rng() % 9) - 4;
                d.ShiftCuts(after, delta);
                plain.Shift(after, delta);
                break;
            }
            case 8: {
                const int first = static_cast<int>(rng() % 50) - 2;
                const int last = first + static_cast<int>(rng() % 6) - 1;
                d.RemoveCutsBetween(first, last);
                plain.RemoveBetween(first, last);
                break;
            }
            default:
                if (rng() % 4 == 0) {
                    std::vector<Cut> list;
                    for (int n = static_cast<int>(rng() % 8); n > 0; --n) list.push_back(cut());
                    d.ReplaceCuts(list);
                    plain.list = list;
                }
                break;
            }
            ASSERT_NO_FATAL_FAILURE(ExpectIndexAsTheScan(d, plain, rng));
            // The list made whole now and then, between pending shifts.
            if (rng() % 3 == 0) {
                const std::vector<Cut>& list = d.cuts();
                ASSERT_EQ(list.size(), plain.list.size());
                for (std::size_t i = 0; i < list.size(); ++i) ASSERT_TRUE(SameCut(list[i], plain.list[i])) << "cut " << i;
            }
        }
    }
}

// --- The automatic cut commands ------------------------------------------------------------

// The commands as they were: the caret put after each mark in turn and a cut added at it.
// As the commands walk the text: a cut at i + offset for every mark i, the caret put there
// first; with runs, a mark followed by another gets none (the cut follows the last).
void CutOneByOne(TEditeur& view, std::int32_t subKind, int offset, bool (*matches)(unsigned char), bool runs)
{
    Journal& journal = view.Services().journal;
    journal.batchCutting = true;
    journal.RecordCutBatch(view, subKind);
    const int length = view.Length();
    for (int i = 1; i <= length; ++i) {
        if (!matches(view.Ch(i))) continue;
        if (runs && i < length && matches(view.Ch(i + 1))) continue;
        view.SetCaret(i + offset);
        if (view.caret() == i + offset) view.SetCutAtCaret(true);
    }
    journal.batchCutting = false;
}

bool EndsSentence(unsigned char c) { return c == '!' || c == '.' || c == ':' || c == '?' || c == 133; }
bool IsPunctuation(unsigned char c) { return EndsSentence(c) || c == ',' || c == ';'; }
bool IsCr(unsigned char c) { return c == '\r'; }

std::vector<std::uint8_t> CutBytes(const TEditeur& view)
{
    platform::MemoryStream s;
    WriteCuts(s, view.cuts());
    return s.Data();
}

TEST(DocumentStorage, OnePassCutsAreTheCutsMadeOneByOne)
{
    const struct {
        const char* what;
        std::int32_t subKind;
        int offset;
        bool (*matches)(unsigned char);
        bool runs;
        void (TEditeur::*command)();
    } commands[] = {
        {"sentences", batchSentences, 1, EndsSentence, true, &TEditeur::CutSentences},
        {"punctuation", batchPunctuation, 1, IsPunctuation, true, &TEditeur::CutPunctuation},
        {"paragraphs", batchParagraphs, 0, IsCr, false, &TEditeur::CutParagraphs},
    };
    std::mt19937 rng(31337);
    const std::string pool = "abc de  fg,.;:!?\x85\r\r(-)";
    for (int round = 0; round < 150; ++round) {
        std::string text;
        for (int n = static_cast<int>(rng() % 120); n > 0; --n) text += pool[rng() % pool.size()];
        const int existing = static_cast<int>(rng() % 3);  // none, by hand, or read from a file
        const bool dropFinalCr = rng() % 4 == 0;
        const std::vector<std::uint32_t> draws{rng(), rng(), rng(), rng(), rng(), rng()};
        const auto& c = commands[rng() % 3];
        const double zoom = rng() % 2 ? 1.0 : 1.44;
        SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));

        // Two views made the same way, one cut by the command, one cut by the old walk.
        struct Side {
            ProgramSet program;
            TestHost host;
            TEditeur view{host, program.Services()};
        } fast, slow;
        for (Side* s : {&fast, &slow}) {
            TEditeur& v = s->view;
            s->host.view = &v;
            v.SetText(text);
            PlaceSettingsField(v, &ViewSettings::zoom, zoom);
            if (dropFinalCr && v.Length() > 1) {
                v.SetCaret(v.Length());
                v.DeleteChars(1);
            }
            if (existing == 1) {
                std::mt19937 again(draws[0]);
                for (int n = 0; n < 8 && v.Length() > 0; ++n) {
                    v.SetCaret(1 + static_cast<int>(again() % static_cast<unsigned>(v.Length())));
                    v.SetCutAtCaret(true);
                    v.SetCutPauseAtCaret(static_cast<int>(again() % 30));
                }
            } else if (existing == 2) {
                // Out of order, beyond the text and twice at one place, as a file may hold them.
                std::vector<Cut> cuts;
                std::mt19937 again(draws[1]);
                for (int n = 0; n < 8; ++n)
                    cuts.push_back({static_cast<std::int32_t>(again() % 130), 1 + static_cast<std::int32_t>(again() % 4), 20,
                                    static_cast<std::int32_t>(again() % 30)});
                // Cuts outside the text: no operation makes them and the adoption takes checked documents only.
                DocumentAccess::Of(v).ReplaceCuts(cuts);
            }
            v.SetCaret(1 + static_cast<int>(draws[2] % static_cast<unsigned>(std::max(1, v.Length()))));
            s->program.journal.Clear();
        }
        ASSERT_EQ(CutBytes(fast.view), CutBytes(slow.view));

        (fast.view.*c.command)();
        CutOneByOne(slow.view, c.subKind, c.offset, c.matches, c.runs);
        EXPECT_EQ(CutBytes(fast.view), CutBytes(slow.view)) << "the cut list, in list order";
        EXPECT_EQ(fast.view.caret(), slow.view.caret());
        EXPECT_EQ(fast.program.journal.Bytes(), slow.program.journal.Bytes()) << "the batch record";
        EXPECT_FALSE(fast.program.journal.batchCutting);

        // Undo brings back the list as it was, and redo cuts again the same way.
        fast.view.Undo();
        slow.view.Undo();
        EXPECT_EQ(CutBytes(fast.view), CutBytes(slow.view)) << "after undo";
        fast.view.Redo();
        slow.view.Redo();
        EXPECT_EQ(CutBytes(fast.view), CutBytes(slow.view)) << "after redo";
        EXPECT_EQ(fast.view.CheckInvariants(), slow.view.CheckInvariants());
    }
}

}  // namespace

// The cut list is written in runs of records: the bytes are those of each value written in
// turn, little-endian, for lists that end inside a run, on its end and across several.
TEST(DocumentStorage, TheCutListIsWrittenAsItsValuesOneAfterTheOther)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    for (const std::size_t count : {0u, 1u, 1023u, 1024u, 1025u, 3000u}) {
        std::vector<Cut> cuts(count);
        for (Cut& c : cuts) c = Cut{any(random), any(random), any(random), any(random)};
        platform::MemoryStream written;
        WriteCuts(written, cuts);
        platform::MemoryStream reference;
        reference.WriteValue<std::int32_t>(static_cast<std::int32_t>(count));
        for (const Cut& c : cuts) {
            for (const std::int32_t v : {c.position, c.markWidth, c.markHeight, c.pause}) reference.WriteValue<std::int32_t>(v);
        }
        EXPECT_EQ(written.Data(), reference.Data()) << count << " cuts";
        written.Seek(0);
        std::vector<Cut> read;
        ReadCuts(written, read, 2);  // the first version that stores the pause
        ASSERT_EQ(read.size(), count);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), cuts.begin(), [](const Cut& a, const Cut& b) {
            return a.position == b.position && a.markWidth == b.markWidth && a.markHeight == b.markHeight && a.pause == b.pause;
        })) << count << " cuts";
    }
}
