// The files given on the command line ("qor FILE", the desktop entry's "qor %F"): the program
// is started with each command line of the table in a process of its own, through
// QorApplication::Start, and the window must show the first file opened as its command
// opens it, and one message in French name what was left out. The sorting of the arguments
// and the kinds of file are checked here too.
#include "GivenScenarios.h"
#include "ScriptedDialogs.h"
#include "app/GivenFiles.h"
#include "app/Program.h"
#include "app/QorApplication.h"
#include "app/MainWindow.h"
#include "view/Editor.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// The cast is unchecked: it relies on main() having built the application through
// QorApplication::Start before RUN_ALL_TESTS.
Program& TheProgram() { return static_cast<QorApplication*>(qApp)->TheProgram(); }

// What the started program's window shows, for the scenario this process was started for.
void CheckTheStartedWindow(const given::Scenario& s)
{
    // The slash is added just as the launching process adds it for WriteFiles, so the expected
    // texts name the same paths as the files on disk. The folder differs at each run, hence the
    // texts completed here.
    const std::string folder = std::string(qgetenv("QOR_GIVEN_FOLDER").constData()) + "/";
    const auto in = [&](const std::string& text) { return given::InFolder(text, folder); };
    Program& program = TheProgram();
    TFqor* w = program.mainWindow;
    // A fatal assertion leaves this function only; the caller returns right after the call, so
    // nothing uses the null window.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible()) << "the window opens whatever the files";
    EXPECT_EQ(w->windowTitle().toStdString(), "QOR : : " + in(s.caption));
    EXPECT_EQ(w->Editor().text(), s.text);
    EXPECT_EQ(w->Editor().modified(), s.modified);
    EXPECT_EQ(w->ChBPointsArret->isChecked(), s.keepStopPoints);
    EXPECT_EQ(program.workOptions.scanTempo, s.scanTempo);
    EXPECT_EQ(w->Enregistrer1->isEnabled(), !s.text.empty()) << "the commands follow the document opened";
    std::vector<std::string> messages, errors;
    for (const std::string& m : s.messages) messages.push_back(in(m));
    for (const std::string& e : s.errors) errors.push_back(in(e));
    // Whole lists are compared: a message that is extra, missing or out of order fails the
    // scenario.
    EXPECT_EQ(given::Dialogs().messages, messages);
    EXPECT_EQ(given::Dialogs().errors, errors);
    EXPECT_TRUE(given::Dialogs().confirmations.empty()) << "nothing is asked at start-up";
}

TEST(GivenFiles, EachCommandLineOpensItsFirstFileAsItsCommandWouldAndNamesWhatWasLeftOut)
{
    if (!given::ScenarioName().empty()) {
        const given::Scenario* s = given::CurrentScenario();
        ASSERT_NE(s, nullptr) << "no scenario " << given::ScenarioName();
        SCOPED_TRACE(s->what);
        CheckTheStartedWindow(*s);
        return;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    given::WriteFiles(folder.path().toStdString() + "/");
    // Every command line at once, each program in a process of its own.
    std::vector<std::unique_ptr<QProcess>> runs;
    // A program without its espeak-ng module: this test program, alone in a folder of its own
    // (the modules are looked for beside the program).
    QTemporaryDir alone;
    ASSERT_TRUE(alone.isValid());
    const std::filesystem::path self = QCoreApplication::applicationFilePath().toStdString();
    const std::filesystem::path lonely = std::filesystem::path(alone.path().toStdString()) / self.filename();
    std::error_code linked;
    std::filesystem::create_hard_link(self, lonely, linked);
    if (linked) std::filesystem::copy_file(self, lonely);
    for (const given::Scenario& s : given::Scenarios()) {
        auto run = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QOR_GIVEN_FOLDER"), folder.path());
        run->setProcessEnvironment(env);
        run->setWorkingDirectory(folder.path());
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start(s.withoutEspeakModule ? QString::fromStdString(lonely.string()) : QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--scenario=") + QString::fromUtf8(s.name),
                    QStringLiteral("--gtest_filter=GivenFiles.EachCommandLine*")});
        runs.push_back(std::move(run));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const given::Scenario& s = given::Scenarios()[i];
        QProcess& run = *runs[i];
        ASSERT_TRUE(run.waitForFinished(120000)) << s.name;
        const std::string output = QString::fromLocal8Bit(run.readAll()).toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << s.name << ": " << s.what << "\n" << output;
        EXPECT_EQ(run.exitCode(), 0) << s.name << ": " << s.what << "\n" << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << s.name << "\n" << output;
    }
}

TEST(GivenFiles, ArgumentsThatBeginWithADashAreOptionsUntilADoubleDash)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> files;
        std::vector<std::string> options;
        const char* what;
    };
    // The first "--" goes in neither list: "--", "-x.txt", "--" gives the files "-x.txt" and "--"
    // and no option.
    const Case cases[] = {
        {{"a.qor", "b.txt"}, {"a.qor", "b.txt"}, {}, "file names in their order"},
        {{"-x", "a.qor", "--plein-ecran"}, {"a.qor"}, {"-x", "--plein-ecran"}, "options anywhere"},
        {{"-", "a.qor"}, {"-", "a.qor"}, {}, "a lone dash is a name"},
        {{"--", "-x.txt", "--"}, {"-x.txt", "--"}, {}, "after \"--\", everything is a file, \"--\" too"},
        {{"", "a.qor"}, {"a.qor"}, {}, "an empty argument names nothing"},
    };
    for (const Case& c : cases) {
        const GivenArguments sorted = SortArguments(c.arguments);
        EXPECT_EQ(sorted.files, c.files) << c.what;
        EXPECT_EQ(sorted.options, c.options) << c.what;
    }
}

// No file is created here: the kind comes from the name alone, after the last dot of its last
// component. So "a.brv.txt" is text, while "/dossier.qor/lecture" has no extension and is unknown.
TEST(GivenFiles, TheKindOfAFileIsItsExtensionInAnyCase)
{
    struct Case {
        const char* path;
        GivenKind kind;
    };
    const Case cases[] = {
        {"/classe/lecture.qor", GivenKind::Document}, {"LECTURE.QOR", GivenKind::Document},
        {"paul-05022014.hst", GivenKind::Situation}, {"a.Hst", GivenKind::Situation},
        {"texte.TXT", GivenKind::Text},              {"lecture.brv", GivenKind::Document},
        {"LECTURE.BRV", GivenKind::Document},        {"a.brv.txt", GivenKind::Text},
        {"qor", GivenKind::Unknown},                 {"/dossier.qor/lecture", GivenKind::Unknown},
        {"a.qor.bak", GivenKind::Unknown},          {"histoire.docx", GivenKind::Text},
        {"HISTOIRE.ODT", GivenKind::Text},           {"histoire.doc", GivenKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOfGivenFile(c.path), c.kind) << c.path;
}

}  // namespace
