// Long random editing sessions checked against the reference model of the document and its
// journal (JournalModel.h): typing (dots and ellipses among it), selections, caret keys,
// pastes with LF and CR LF, deletions, styles, cuts and automatic cuts, with undo and redo
// interleaved; then the same with the colourings of the letters among the style steps.
//
// After each step the view must equal the model. At the end, undoing everything gives back
// the first document's text, and redoing everything the last one.
#include "JournalModel.h"
#include "ViewFixture.h"

#include <random>

using namespace platform;
using namespace journal_model;

namespace {

struct JournalProperty : ViewFixture {
    std::mt19937 rng;
    Session session{view, journal(), host.parentFont,
                    [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }};

    // The view must hold what the model holds; true when it does.
    bool Matches()
    {
        const std::string problem = session.Problem();
        if (!problem.empty()) ADD_FAILURE() << problem;
        return problem.empty();
    }
};

TEST_F(JournalProperty, RandomSessionsAreUndoneAndRedoneToTheLetter)
{
    // A long text full of marks, and a short one where the text's end is soon reached.
    const std::string documents[] = {"Il pleut, il fait froid. Le chat dort... Ou es-tu ?\r\rDeux (mots) ; fin!\r",
                                     "Un mot.\r"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        program.Reset();
        rng.seed(seed);
        const std::string& first = documents[seed % 2];
        // The first document already carries styles and cuts of its own.
        view.SetText(first);
        view.ApplyHighlight(2, 4, MakeColor(255, 255, 0));
        view.ApplyUnderline(4, 30, clRed);
        view.CutPunctuation();
        view.SetCaret(1);
        session.Begin(program.punctuationPauses);
        ASSERT_TRUE(Matches());

        bool ok = true;
        for (int step = 0; step < 1000 && ok; ++step) {
            session.RandomStep();
            ok = Matches();
        }
        if (!ok) continue;
        EXPECT_EQ(session.UndoAllRedoAll(), "");
        EXPECT_EQ(session.recorded.front(), first) << "the first document";
    }
}

TEST_F(JournalProperty, SessionsWithLetterColouringsAreUndoneAndRedoneToTheLetter)
{
    // A long text full of marks, and a short one where the text's end is soon reached.
    const std::string documents[] = {"Il pleut, il fait froid. Le chat dort... Ou es-tu ?\r\rDeux (mots) ; fin!\r",
                                     "Un mot.\r"};
    session.syllables = true;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        program.Reset();
        rng.seed(seed);
        const std::string& first = documents[seed % 2];
        // The first document already carries styles and cuts of its own.
        view.SetText(first);
        view.ApplyHighlight(2, 4, MakeColor(255, 255, 0));
        view.ApplyUnderline(4, 30, clRed);
        view.CutPunctuation();
        view.SetCaret(1);
        session.Begin(program.punctuationPauses);
        ASSERT_TRUE(Matches());

        bool ok = true;
        for (int step = 0; step < 1000 && ok; ++step) {
            session.RandomStep();
            ok = Matches();
        }
        if (!ok) continue;
        EXPECT_EQ(session.UndoAllRedoAll(), "");
        EXPECT_EQ(session.recorded.front(), first) << "the first document";
    }
}

}  // namespace
