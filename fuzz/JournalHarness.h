// One input read as an editing session, as the journal's fuzzer and the regression test of
// its findings both do: the first byte chooses the document, every following byte or pair of
// bytes chooses the next step of the session (JournalModel.h: typing any byte, Backspace and
// Delete, Enter, pastes with LF and CR LF, clicks, selections, double clicks, caret keys,
// styles, the letters' colourings, the base font, cuts, automatic cuts, undo and redo) and what it acts
// on. After each
// step the view must equal the reference model, keep its rules and, where the journal stands
// where it stood before, hold the text recorded there; at the end, undoing everything gives
// back the first document and redoing everything the last one.
#pragma once

#include "JournalModel.h"
#include "ProgramSet.h"
#include "ReadersHarness.h"
#include "TestHost.h"
#include "view/Editor.h"

#include <cstdint>
#include <string>

namespace fuzzing {

inline std::string DriveJournal(const std::uint8_t* data, std::size_t size)
{
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    host.view = &view;

    std::size_t at = 0;
    // Each choice takes one byte, two when it has more than 256 outcomes; once the input is
    // spent every choice is its smallest.
    auto pick = [&](int lo, int hi) {
        const auto range = static_cast<unsigned>(hi - lo) + 1;
        if (hi <= lo || at >= size) return lo;
        unsigned v = data[at++];
        if (range > 256 && at < size) v = v << 8 | data[at++];
        return lo + static_cast<int>(v % range);
    };
    journal_model::Session session(view, program.journal, host.parentFont, pick);
    session.anyByte = true;

    // A text full of marks, a short one whose end is soon reached, and the same full one
    // already carrying styles and cuts; from 4 on, the same four with the colourings of the
    // letters (syllables and sounds) among the steps (a first byte whose remainder by 8 is
    // below 4 runs the session it ran before the colourings existed).
    static const char* const kDocuments[] = {
        "Il pleut, il fait froid. Le chat dort... Ou es-tu ?\r\rDeux (mots) ; fin!\r", "Un mot.\r"};
    const int choice = pick(0, 7);
    session.syllables = choice >= 4;
    view.SetText(kDocuments[choice % 2]);
    if (choice % 4 >= 2) {
        view.ApplyHighlight(2, 4, platform::MakeColor(255, 255, 0));
        view.ApplyUnderline(4, 30, platform::clRed);
        view.CutPunctuation();
    }
    view.SetCaret(1);
    session.Begin(program.punctuationPauses);

    std::string problem = session.Problem();
    for (int step = 0; problem.empty() && at < size && step < 4000; ++step) {
        session.RandomStep();
        problem = session.Problem();
        if (problem.empty()) {
            problem = CheckView(view, 0);
            if (!problem.empty()) problem = "the view broke its rules (" + problem + ")" + session.Log();
        }
    }
    if (problem.empty()) problem = session.UndoAllRedoAll();
    if (problem.empty()) {
        problem = CheckView(view, 0);
        if (!problem.empty()) problem = "the view broke its rules at the end (" + problem + ")";
    }
    return problem;
}

}  // namespace fuzzing
