// The one check of the view's whole state: the document (text, character styles, style table,
// cuts, vocalisation changes), the lines its line table holds, the caret, the selection and the
// work-mode fields. The random-action soak runs it after every action and any test may run it
// after its own steps; it changes nothing the user can see (the line table is brought up to
// date, as the next paint would).
//
// The answer is empty when everything holds, otherwise one line per broken rule, in English,
// for the developer who reads a failing run.
#include "view/Layout.h"
#include "view/Editor.h"

#include <set>
#include <sstream>
#include <string>

namespace {

bool SameLine(const LineTable::Line& a, const LineTable::Line& b)
{
    return a.first == b.first && a.last == b.last && a.reach == b.reach && a.height == b.height && a.above == b.above;
}

std::string LineText(const LineTable::Line& l)
{
    std::ostringstream out;
    out << "{first " << l.first << ", last " << l.last << ", reach " << l.reach << ", height " << l.height
        << ", above " << l.above << "}";
    return out.str();
}

}  // namespace

std::string TEditeur::CheckInvariants()
{
    std::ostringstream out;
    const int L = Length();
    const std::string& t = text();
    const std::vector<std::uint8_t>& cs = charStyles();
    const std::vector<StyleEntry>& table = styles();

    // The text and the style of every character.
    if (L > 0 && table.empty()) out << "a text of " << L << " characters without a base style\n";
    if (table.size() > Document::kMaxStyles) out << "style table of " << table.size() << " entries\n";
    if (!cs.empty() || L > 0) {
        if (cs.size() != static_cast<std::size_t>(L) + 1) {
            out << "charStyles has " << cs.size() << " entries for " << L << " characters\n";
        } else {
            if (cs[0] != 0) out << "charStyles[0] is " << int(cs[0]) << "\n";
            for (std::size_t k = 1; k < cs.size(); ++k) {
                if (table.empty() ? cs[k] != 0 : cs[k] >= table.size()) {
                    out << "character " << k << " has style " << int(cs[k]) << " of " << table.size() << "\n";
                    break;
                }
            }
        }
    }
    // Only a deletion of the final CR leaves a text without it, and the caret may then stand after
    // the last character; a replaced text always gets it back.
    const bool closed = L > 0 && t.back() == '\r';

    // The caret and the selection.
    if (L > 0 && (sel_.caret < 1 || sel_.caret > (closed ? L : L + 1)))
        out << "sel_.caret " << sel_.caret << " outside 1.." << (closed ? L : L + 1) << "\n";
    // Without a selection selStart is only where the next word selection looks, and an edit or
    // an undo may leave it behind the text; a selection lies in the text or just beside it.
    if (sel_.selLength != 0) {
        const int a = sel_.selLength > 0 ? sel_.selStart : sel_.selStart + sel_.selLength;
        const int b = sel_.selLength > 0 ? sel_.selStart + sel_.selLength - 1 : sel_.selStart - 1;
        if (a < -1 || b > L + 1) out << "selection " << a << ".." << b << " outside the text of " << L << "\n";
    }

    // The cuts: one per position, inside the text, with a pause that can be waited.
    std::set<int> positions;
    for (const Cut& c : cuts()) {
        if (!positions.insert(c.position).second) out << "two cuts at " << c.position << "\n";
        if (c.position < 0 || c.position > L) out << "cut at " << c.position << " outside 0.." << L << "\n";
        if (c.pause < 0) out << "cut at " << c.position << " with pause " << c.pause << "\n";
    }
    for (const ModifSon& m : vocalChanges()) {
        if (m.length < 0) out << "vocalisation change at " << m.start << " of length " << m.length << "\n";
    }

    // The work-mode fields mean nothing in preparation mode: no scan runs there and no
    // segment is current. Stop points outlive a change of text, and a document read in either
    // mode brings back those it kept; they are drawn, and must lie in the text, while a scan
    // is under way.
    if (reading_.workMode == 0) {
        if (reading_.scanning) out << "a scan in preparation mode\n";
        if (reading_.segFirst != 0 || reading_.segLast != 0) out << "segment " << reading_.segFirst << ".." << reading_.segLast << " in preparation mode\n";
    } else if (reading_.workMode != 1) {
        out << "work mode " << int(reading_.workMode) << "\n";
    }
    for (const StopPoint& s : reading_.stopPoints) {
        if (reading_.scanning && (s.first < 1 || s.last > L || s.first > s.last))
            out << "stop point " << s.first << ".." << s.last << " in a text of " << L << "\n";
    }
    if (reading_.segFirst < 0 || reading_.segLast > L) out << "segment " << reading_.segFirst << ".." << reading_.segLast << " outside the text\n";

    // The lines: the table that followed every edit gives what a table laid out afresh gives,
    // and the lines follow one another from the first character to the last.
    if (L > 0 && !styles().empty() && layoutPath_ == LayoutPath::LineTable) {
        platform::Canvas& canvas = ViewCanvas();
        const int x0 = MarginPx();
        const int limit = WidthLimit();
        const std::vector<LineTable::Line>& kept = Lines(canvas, settings_.zoom, x0, limit).lines();
        LineTable fresh;
        fresh.Update(*this, canvas, settings_.zoom, x0, limit);
        const std::vector<LineTable::Line>& made = fresh.lines();
        if (kept.size() != made.size()) out << "the line table has " << kept.size() << " lines, afresh " << made.size() << "\n";
        for (std::size_t i = 0; i < kept.size() && i < made.size(); ++i) {
            if (!SameLine(kept[i], made[i])) {
                out << "line " << i << " is " << LineText(kept[i]) << ", afresh " << LineText(made[i]) << "\n";
                break;
            }
        }
        if (!made.empty() && made.front().first != 1) out << "the first line starts at " << made.front().first << "\n";
        for (std::size_t i = 0; i < made.size(); ++i) {
            const LineTable::Line& l = made[i];
            if (l.first > l.last || l.last > L) {
                out << "line " << i << " " << LineText(l) << " in a text of " << L << "\n";
                break;
            }
            if (i + 1 < made.size()) {
                const int next = made[i + 1].first;
                const int expected = l.last + 1 + (Ch(l.last + 1) == '\r' ? 1 : 0);
                if (next != l.last + 1 && next != expected) {
                    out << "line " << i + 1 << " starts at " << next << " after a line ending at " << l.last << "\n";
                    break;
                }
            }
        }
    }
    return out.str();
}
