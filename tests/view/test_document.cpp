// The document's primitives: every one keeps the invariants of the document and moves its
// revision whenever it changes anything; the edits it remembers describe what changed in the
// text and the character styles since any revision it can still speak for.
#include "view/Document.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

StyleEntry Style(int height, platform::Color color = platform::clWhite)
{
    StyleEntry e;
    e.font.name = "Arial";
    e.font.height = height;
    e.color = color;
    return e;
}

// The invariants of the document; empty when they hold.
std::string Broken(const Document& d)
{
    const auto& cs = d.charStyles();
    if (d.text().empty() && cs.empty() && d.styles().empty()) return {};  // never set
    // Entry 0 stands before the first character, so n characters need n + 1 entries: "ab" has
    // three.
    if (cs.size() != d.text().size() + 1) return "charStyles length";
    if (cs[0] != 0) return "entry 0";
    for (std::uint8_t k : cs) {
        // An empty table still allows index 0, the style that text inserted before any table
        // receives.
        if (k >= std::max<std::size_t>(1, d.styles().size())) return "style index";
    }
    if (d.styles().size() > Document::kMaxStyles) return "too many styles";
    return {};
}

// A copy of the document's state to compare by value. The defaulted == covers each field, so a
// field added here joins the comparison once Take fills it. The revision stays out: it is what the
// tests check against the state.
struct Snapshot {
    std::string text;
    std::vector<std::uint8_t> charStyles;
    std::size_t styles = 0;
    std::vector<int> fonts;
    std::vector<std::int32_t> cuts;  // position and pause of each
    std::vector<std::string> vocal;
    bool modified = false;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const Document& d)
{
    Snapshot s{d.text(), d.charStyles(), d.styles().size(), {}, {}, {}, d.modified()};
    for (const StyleEntry& e : d.styles()) s.fonts.push_back(e.font.height);
    for (const Cut& c : d.cuts()) {
        s.cuts.push_back(c.position);
        s.cuts.push_back(c.pause);
    }
    for (const ModifSon& m : d.vocalChanges()) s.vocal.push_back(std::to_string(m.start) + m.spoken);
    return s;
}

// One primitive with random arguments, wild ones included; says which.
std::string RandomPrimitive(Document& d, std::mt19937& rng)
{
    const int L = d.Length();
    // Runs from -1 to L + 2: five characters give -1 to 7, so positions on both sides of the text
    // come up.
    const auto pos = [&] { return static_cast<int>(rng() % static_cast<unsigned>(L + 4)) - 1; };
    // With one style the indices run from 0 to 3, and 0 is the one that exists.
    const auto index = [&] { return static_cast<std::uint8_t>(rng() % (d.styles().size() + 3)); };
    switch (rng() % 16) {
    // One Reset in four empties the text and one in five the style table, independently, so a text
    // without a table also occurs.
    case 0: d.Reset(rng() % 4 ? "ab cd\r" : "", rng() % 5 ? std::vector<StyleEntry>{Style(-20)} : std::vector<StyleEntry>{}); return "Reset";
    case 1: d.Insert(pos(), std::string(1 + rng() % 4, "a \r"[rng() % 3]), index()); return "Insert";
    case 2: d.Insert(pos(), "", 0); return "Insert nothing";
    case 3: d.Erase(pos(), static_cast<int>(rng() % 6) - 1); return "Erase";
    case 4: d.SetCharStyle(pos(), pos(), index()); return "SetCharStyle";
    case 5: {
        const std::vector<std::uint8_t> indices{index(), index(), index()};
        d.SetCharStyles(pos(), indices);
        return "SetCharStyles";
    }
    case 6: d.AddStyle(Style(-10 - static_cast<int>(rng() % 30))); return "AddStyle";
    case 7: d.SetStyleFont(static_cast<int>(rng() % 4) - 1, Style(-33).font); return "SetStyleFont";
    case 8: {
        // The list holds 0 to L + 3 entries where L + 1 would fit, and its indices reach 4 while
        // the table has two entries at most, so ReplaceStyles has to settle both mismatches
        // itself.
        std::vector<std::uint8_t> cs(rng() % (L + 4), 0);
        for (auto& k : cs) k = static_cast<std::uint8_t>(rng() % 5);
        std::vector<StyleEntry> styles(rng() % 3, Style(-20));
        d.ReplaceStyles(cs, styles, Style(-24));
        return "ReplaceStyles";
    }
    case 9: d.AddCut({pos(), 1, 20, 2}); return "AddCut";
    case 10: d.RemoveCut(static_cast<int>(rng() % 4) - 1); return "RemoveCut";
    case 11: d.MoveCut(static_cast<int>(rng() % 4) - 1, pos()); return "MoveCut";
    case 12: d.SetCutPause(static_cast<int>(rng() % 4) - 1, static_cast<int>(rng() % 9)); return "SetCutPause";
    case 13: d.ShiftCuts(pos(), static_cast<int>(rng() % 5) - 2); return "ShiftCuts";
    case 14:
        if (rng() % 2)
            d.AddVocalChange({1, 1, "bé"});
        else
            d.RemoveVocalChange(static_cast<int>(rng() % 3) - 1);
        return "vocalisation change";
    default: d.SetModified(rng() % 2); return "SetModified";
    }
}

// Random steps on 40 new documents check the invariants after each primitive. A document starts
// never set, so the first steps also meet an empty style table. The fixed seed lets a failing
// round and step reappear when the same build runs again.
TEST(DocumentTest, EveryPrimitiveKeepsTheInvariantsAndNoChangeEscapesTheRevision)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 40; ++round) {
        Document d;
        for (int step = 0; step < 200; ++step) {
            const Snapshot before = Take(d);
            const std::uint64_t revision = d.revision();
            const std::string what = RandomPrimitive(d, rng);
            SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step) + ": " + what);
            ASSERT_EQ(Broken(d), "");
            EXPECT_GE(d.revision(), revision);
            // The check goes one way: a changed state needs a higher revision, while a call that
            // changes nothing may leave it or raise it.
            if (!(Take(d) == before)) {
                ASSERT_GT(d.revision(), revision) << "a change without a new revision";
            }
        }
    }
}

// A document never set lacks even entry 0, so the first insertion has to make it along with the
// entries of the characters: two characters, three entries.
TEST(DocumentTest, TheFirstInsertionIntoADocumentNeverSetGivesEveryCharacterItsEntry)
{
    Document d;
    ASSERT_EQ(Broken(d), "");
    d.Insert(7, "ab", 3);  // no table: style 0, and the position comes back into the text
    EXPECT_EQ(d.text(), "ab");
    EXPECT_EQ(d.charStyles(), (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(DocumentTest, TheStyleTableStopsAtItsLastIndex)
{
    Document d;
    d.Reset("a\r", {Style(-20)});
    // Reset made entry 0, so the appended entries start at 1 and each call returns the index of
    // its new entry.
    for (std::size_t k = 1; k < Document::kMaxStyles; ++k) ASSERT_EQ(d.AddStyle(Style(-20)), static_cast<int>(k));
    const std::uint64_t revision = d.revision();
    // On a full table the return value is kMaxStyles, one past the last index, so a caller can
    // tell the refusal from a valid entry.
    EXPECT_EQ(d.AddStyle(Style(-30)), static_cast<int>(Document::kMaxStyles)) << "no room for the 256th";
    EXPECT_EQ(d.styles().size(), Document::kMaxStyles);
    EXPECT_EQ(d.revision(), revision) << "nothing was appended";
}

// The edit that ChangesSince gives must say exactly what lies outside it: the text and the
// styles before `position` are the old ones, and those after position + inserted are the old
// ones after position + removed.
void ExpectDescribes(const DocumentEdit& e, const Snapshot& old, const Document& now, const std::string& history)
{
    const std::string& a = old.text;
    const std::string& b = now.text();
    ASSERT_GE(e.position, 1) << history;
    ASSERT_EQ(static_cast<int>(b.size()) - static_cast<int>(a.size()), e.inserted - e.removed) << history;
    // Positions count from 1: an edit at 4 leaves three characters before it. The two bounds
    // checked next keep the substr calls below from throwing.
    const auto prefix = static_cast<std::size_t>(e.position - 1);
    ASSERT_LE(prefix + static_cast<std::size_t>(e.removed), a.size()) << history;
    ASSERT_LE(prefix + static_cast<std::size_t>(e.inserted), b.size()) << history;
    EXPECT_EQ(a.substr(0, prefix), b.substr(0, prefix)) << history;
    EXPECT_EQ(a.substr(prefix + e.removed), b.substr(prefix + e.inserted)) << history;
    const auto& sa = old.charStyles;
    const auto& sb = now.charStyles();
    for (std::size_t k = 1; k <= prefix; ++k) ASSERT_EQ(sa[k], sb[k]) << "style of " << k << " " << history;
    // Old entry k moves by inserted - removed. With position 3, removed 2 and inserted 5, the
    // first entry after the edit is old 5, which must equal new 8.
    for (std::size_t k = prefix + e.removed + 1; k < sa.size(); ++k)
        ASSERT_EQ(sa[k], sb[k - e.removed + e.inserted]) << "style of old " << k << " " << history;
}

// Each revision is stored with its snapshot, and the questions come after the last edit, so one
// answer may have to merge up to twelve edits into a single range.
TEST(DocumentTest, ChangesSinceAnyRevisionCoverEveryEditAndNothingElse)
{
    std::mt19937 rng(2024);
    for (int round = 0; round < 200; ++round) {
        Document d;
        d.Reset("Le chat dort.\rIl fait beau, et chaud.\r", {Style(-20), Style(-30)});
        // Edits of every kind, then the question asked from a few revisions back.
        std::vector<std::pair<std::uint64_t, Snapshot>> seen{{d.revision(), Take(d)}};
        std::string history;
        const int steps = 1 + static_cast<int>(rng() % 12);
        for (int step = 0; step < steps; ++step) {
            const int L = d.Length();
            const int at = 1 + static_cast<int>(rng() % static_cast<unsigned>(L + 1));
            std::ostringstream what;
            switch (rng() % 5) {
            case 0: d.Insert(at, std::string(1 + rng() % 5, 'x'), 1); what << "insert@" << at; break;
            case 1: d.Erase(at, 1 + static_cast<int>(rng() % 6)); what << "erase@" << at; break;
            case 2: d.SetCharStyle(at, at + static_cast<int>(rng() % 8), static_cast<std::uint8_t>(rng() % 2)); what << "style@" << at; break;
            case 3: d.AddCut({at, 1, 20, 2}); what << "cut"; break;
            case 4: d.SetModified(true); what << "modified"; break;
            }
            history += what.str() + " ";
            seen.emplace_back(d.revision(), Take(d));
        }
        for (const auto& [revision, old] : seen) {
            DocumentEdit e;
            ASSERT_TRUE(d.ChangesSince(revision, e)) << history;
            // Equal states with an empty edit have no range to check. An empty edit over a real
            // difference is not let through here and goes on to ExpectDescribes.
            if (old.text == d.text() && old.charStyles == d.charStyles() && e.Empty()) continue;
            // A fatal failure in ExpectDescribes ends only that function, so this macro is needed
            // to end the test as well.
            ASSERT_NO_FATAL_FAILURE(ExpectDescribes(e, old, d, history));
        }
    }
}

// Each change runs on a new document. The field described is the answer expected of ChangesSince:
// false tells the caller to take everything afresh, true with an empty edit that the text and its
// styles still stand.
TEST(DocumentTest, WhatTheDocumentCannotDescribeAsksForEverythingAgain)
{
    const struct {
        const char* what;
        void (*change)(Document&);
        bool described;
        bool stylesMove;  // the measurements of the styles must be made again
    } cases[] = {
        {"a cut", [](Document& d) { d.AddCut({3, 1, 20, 2}); }, true, false},
        {"a vocalisation change", [](Document& d) { d.AddVocalChange({1, 2, "é"}); }, true, false},
        {"the modified flag", [](Document& d) { d.SetModified(true); }, true, false},
        {"a style appended", [](Document& d) { d.AddStyle(Style(-40)); }, true, false},
        {"a new text", [](Document& d) { d.Reset("x\r", {Style(-20)}); }, false, true},
        {"a new font for an entry", [](Document& d) { d.SetStyleFont(0, Style(-30).font); }, false, true},
        {"a stored style state", [](Document& d) { d.ReplaceStyles({0, 0, 0}, {Style(-20)}, Style(-20)); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        d.Reset("ab cd\r", {Style(-20)});
        const std::uint64_t revision = d.revision();
        const std::uint64_t styles = d.stylesRevision();
        c.change(d);
        EXPECT_GT(d.revision(), revision);
        // Appending a style leaves the existing entries as they were, so stylesRevision stays;
        // replacing an entry's font or the whole table moves it.
        EXPECT_EQ(d.stylesRevision() != styles, c.stylesMove);
        DocumentEdit e;
        EXPECT_EQ(d.ChangesSince(revision, e), c.described);
        if (c.described) {
            EXPECT_TRUE(e.Empty()) << "nothing of the text or its styles changed";
        }
    }
}

TEST(DocumentTest, OnlyTheLastEditsAreRemembered)
{
    Document d;
    d.Reset("abc\r", {Style(-20)});
    const std::uint64_t start = d.revision();
    for (int k = 0; k < 100; ++k) d.Insert(1, "x", 0);
    DocumentEdit e;
    EXPECT_FALSE(d.ChangesSince(start, e)) << "a hundred edits ago";
    const std::uint64_t recent = d.revision();
    d.Insert(50, "yz", 0);
    d.Erase(10, 3);
    ASSERT_TRUE(d.ChangesSince(recent, e));
    // The insertion at 50 and the deletion at 10 come back as one edit from the lower position,
    // with 2 - 3 = -1 characters net.
    EXPECT_EQ(e.position, 10);
    EXPECT_EQ(e.inserted - e.removed, -1);
    EXPECT_FALSE(d.ChangesSince(d.revision() + 1, e)) << "a revision this document never had";
}

}  // namespace
