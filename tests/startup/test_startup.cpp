// What the program sets up when it starts: Qt's own texts in French, the desktop's dialogs
// replaced by Qt's own (which follow those texts), the font dialogs opening on the face the
// text is drawn with, and the main window's commands in the empty document's states before
// the window is first shown.
#include "app/Program.h"
#include "app/QorApplication.h"
#include "app/MainWindow.h"
#include "app/InstructionWindow.h"
#include "app/SpeechDialog.h"
#include "app/VocalChangeDialog.h"
#include "app/PunctuationPauseDialog.h"
#include "app/WorkOptionsDialog.h"
#include "platform/Dialogs.h"
#include "platform/Font.h"
#include "platform/Types.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include "Modal.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The started program's own program-wide things.
Program& TheProgram() { return static_cast<QorApplication*>(qApp)->TheProgram(); }

// Every text a person reads in a window: its title, labels, buttons, group titles, and the
// contents of its edit boxes.
QStringList TextsOf(const QWidget* w)
{
    // The texts come back as the widgets store them, with the "&" that marks a shortcut letter, so
    // expected strings must carry it too ("&Ouvrir", not "Ouvrir"). findChildren searches the
    // whole tree below w, hidden widgets included, so a text can be listed although it is not on
    // screen.
    QStringList texts{w->windowTitle()};
    for (const QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) texts << b->text();
    for (const QGroupBox* g : w->findChildren<QGroupBox*>()) texts << g->title();
    for (const QLineEdit* e : w->findChildren<QLineEdit*>()) texts << e->text();
    return texts;
}

// This looks at the state the start-up left in the application object and then at one visible
// effect of it, the context menu of an edit box. It only holds in a process whose main() built a
// QorApplication.
TEST(FrenchTexts, QtsFrenchTranslationsAreInstalledWhenTheProgramStarts)
{
    // The catalogue is found by its object name among the application's direct children. The
    // assertion has to stop the test when there is none, because the next lines dereference the
    // pointer.
    const auto* translator = qApp->findChild<QTranslator*>(QStringLiteral("qtbase_fr"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(translator, nullptr);
    EXPECT_FALSE(translator->isEmpty());
    EXPECT_TRUE(translator->language().startsWith(QStringLiteral("fr"))) << translator->language().toStdString();
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    // Installing again (a second start-up path) adds no second catalogue.
    const auto installed = qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly).size();
    // The second call must still report success while leaving the number of translators as it was.
    // The count is compared with the one taken just before rather than with a fixed number, so
    // other translators owned by the application do not matter.
    EXPECT_TRUE(QorApplication::InstallFrenchTexts(*qApp));
    EXPECT_EQ(qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly).size(), installed);

    // The context menu of every edit box: the pupil's name, the situation list, the dialogs.
    QLineEdit edit;
    // The caller owns this menu, but Qt also makes it a child of edit. Being declared after edit,
    // it is destroyed first and leaves edit's list of children; in the opposite order it would be
    // deleted twice.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    // Qt may append the shortcut to an entry's text after a tab, so only the part before the tab
    // is kept: "&Annuler", tab, "Ctrl+Z" gives "&Annuler".
    for (const QAction* a : menu->actions()) items << a->text().section(QLatin1Char('\t'), 0, 0);
    for (const char* french : {"&Annuler", "Co&uper", "Co&ller", "Supprimer", "Tout sélectionner"}) {
        EXPECT_TRUE(items.contains(QString::fromUtf8(french))) << french << " in " << items.join(QStringLiteral(", ")).toStdString();
    }
    // Qt falls back to the English source text when a translation is not found, so any of these
    // entries would reveal a text the catalogue did not supply.
    for (const char* english : {"&Undo", "Cu&t", "&Paste", "Delete", "Select All"}) {
        EXPECT_FALSE(items.contains(QString::fromUtf8(english))) << english;
    }
}

// Each dialog is opened through the program's own dialog interface, not built directly, so the
// check covers the options and texts the user really gets. One table drives the four cases.
TEST(FrenchTexts, TheFileFontAndColourDialogsAreQtsOwnAndSpeakFrench)
{
    platform::FileDialogOptions fileOptions;
    fileOptions.title = "Ouverture d'un fichier Brivalte";
    fileOptions.filter = "Fichiers Brivalte (*.qor)|*.qor|Tous les fichiers|*.*";
    std::string path;
    platform::Font font;
    font.name = "Arial";
    font.height = -29;
    platform::Color colour = platform::clWhite;
    platform::Dialogs& dialogs = platform::UserDialogs();

    // The open functions capture the test's local variables by reference, so the cases can only be
    // run while those variables exist, as the loop below does.
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* className;
        std::vector<const char*> french;   // texts that must show
        std::vector<const char*> english;  // the texts they stand for, which must not
    };
    const std::vector<Case> cases = {
        {"open dialog", [&] { dialogs.OpenFile(fileOptions, path); }, "QFileDialog",
         {"&Nom de fichier :", "Fichiers de type :", "&Ouvrir", "Annuler"}, {"File &name:", "&Open", "Cancel"}},
        {"save dialog", [&] { dialogs.SaveFile(fileOptions, path); }, "QFileDialog",
         {"&Nom de fichier :", "&Enregistrer", "Annuler"}, {"File &name:", "&Save", "Cancel"}},
        {"font dialog", [&] { dialogs.ChooseFont(font); }, "QFontDialog",
         {"&Police", "&Taille", "Effets", "&Barré", "&Souligné", "Exemple", "Annuler"},
         {"&Font", "&Size", "Effects", "Stri&keout", "Cancel"}},
        {"colour dialog", [&] { dialogs.ChooseColor(colour); }, "QColorDialog",
         {"Couleurs de &base", "&Couleurs personnalisées", "&Ajouter aux couleurs personnalisées", "&Rouge :", "Annuler"},
         {"&Basic colors", "&Custom colors", "&Red:", "Cancel"}},
    };
    for (const Case& c : cases) {
        QStringList texts;
        QString className;
        // Starting from true makes the check strict: a dialog that is none of the three expected
        // classes leaves the value untouched and fails. At most one of the casts below succeeds
        // for a given dialog.
        bool native = true;
        // The first function opens the dialog and the second inspects it while it is open. What
        // the checks need is copied into local variables there, so that nothing touches the dialog
        // once the call has returned.
        WhileModal(c.open, [&](QDialog& d) {
            className = QString::fromLatin1(d.metaObject()->className());
            texts = TextsOf(&d);
            if (auto* f = qobject_cast<QFileDialog*>(&d)) native = !f->testOption(QFileDialog::DontUseNativeDialog);
            if (auto* f = qobject_cast<QFontDialog*>(&d)) native = !f->testOption(QFontDialog::DontUseNativeDialog);
            if (auto* f = qobject_cast<QColorDialog*>(&d)) native = !f->testOption(QColorDialog::DontUseNativeDialog);
        });
        EXPECT_EQ(className.toStdString(), c.className) << c.what;
        EXPECT_FALSE(native) << c.what << " must be Qt's own dialog";
        for (const char* t : c.french) {
            EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << c.what << ": \"" << t << "\" in "
                                                             << texts.join(QStringLiteral(" | ")).toStdString();
        }
        for (const char* t : c.english) EXPECT_FALSE(texts.contains(QString::fromUtf8(t))) << c.what << ": " << t;
    }
}

// A known folder and a file of known size are put in a temporary directory, and the cells the
// dialog displays for them are compared with texts built from the French locale.
TEST(FrenchTexts, TheFileDialogListsFoldersSizesAndDatesInFrench)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("classe")));
    QFile file(dir.filePath(QStringLiteral("lecture.qor")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1536 bytes are 1.5 times 1024, which the list must show as "1,50 Kio", with a decimal comma
    // and the French unit. The file is closed before the dialog opens, so the buffered bytes are
    // on disk when its size is read.
    file.write(QByteArray(1536, 'x'));
    file.close();

    platform::FileDialogOptions options;
    options.filter = "Fichiers Brivalte (*.qor)|*.qor";
    // The options name no folder separately; the test relies on the full path given here to make
    // the dialog list the temporary directory.
    options.fileName = dir.filePath(QStringLiteral("lecture.qor")).toStdString();
    std::string path;
    // Each row's name, size, type and date as the list shows them.
    std::map<QString, QStringList> rows;
    WhileModal([&] { platform::UserDialogs().OpenFile(options, path); },
               [&](QDialog& d) {
                   auto* list = d.findChild<QTreeView*>();
                   // Inside this function a failed assertion leaves only the function, not the
                   // test. The rows then stay empty, and the assertion on rows.count further down
                   // ends the test.
                   ASSERT_NE(list, nullptr);
                   QAbstractItemModel* model = list->model();
                   // The file dialog's model fills in the background, so the list can be empty at
                   // first. Two rows are awaited, the folder and the file; the wait keeps events
                   // running for at most 3000 ms.
                   const auto loaded = [&] { return model->rowCount(list->rootIndex()) >= 2; };
                   ASSERT_TRUE(QTest::qWaitFor(loaded, 3000));
                   for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
                       QStringList cells;
                       for (int c = 0; c < 4; ++c) cells << model->index(r, c, list->rootIndex()).data().toString();
                       // Filing the cells under the displayed name makes the later checks
                       // independent of the order in which the list sorts its rows.
                       rows[cells.front()] = cells;
                   }
               });
    // The locale is spelled out instead of taken from the system, so the expected dates are French
    // whatever language the machine runs in.
    const QLocale french(QLocale::French, QLocale::France);
    const QString folderDate =
        french.toString(QFileInfo(dir.filePath(QStringLiteral("classe"))).lastModified(), QLocale::ShortFormat);
    const QString fileDate = french.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
    struct Row {
        const char* name;
        const char* size;
        const char* type;  // a file's type is the system's description of its content
        QString date;
    };
    for (const Row& r : {Row{"classe", "", "Dossier", folderDate}, Row{"lecture.qor", "1,50 Kio", nullptr, fileDate}}) {
        ASSERT_EQ(rows.count(QString::fromLatin1(r.name)), 1u) << r.name;
        const QStringList& cells = rows[QString::fromLatin1(r.name)];
        EXPECT_EQ(cells[1].toStdString(), r.size) << r.name;
        // A null type means that the type is not checked, as for the file. The guard is also
        // needed because a std::string must not be compared with a null pointer.
        if (r.type) {
            EXPECT_EQ(cells[2].toStdString(), r.type) << r.name;
        }
        EXPECT_EQ(cells[3].toStdString(), r.date.toStdString()) << r.name;
    }
    // The expected date comes from Qt's locale data, so its form is checked on its own as well: a
    // slash must separate the parts, and an "M" would betray the AM or PM of a 12-hour clock.
    EXPECT_TRUE(folderDate.contains(QLatin1Char('/')) && !folderDate.contains(QStringLiteral("M")))
        << folderDate.toStdString() << ": dd/MM/yyyy and a 24-hour clock";
}

// The font dialog, opened by the program's dialogs on f; adjust() acts in it before OK.
struct FontDialogRun {
    QFont shown;          // the font the dialog opened on
    QStringList edits;    // what its edit boxes showed
    bool confirmed = false;
};

// The opening font and the edit boxes are recorded before adjust runs, so the result describes
// what the dialog opened on, not what adjust made of it. The dialog is then accepted, and whatever
// ChooseFont writes goes into the caller's f.
FontDialogRun RunFontDialog(platform::Font& f, const std::function<void(QFontDialog&)>& adjust = {})
{
    FontDialogRun run;
    WhileModal([&] { run.confirmed = platform::UserDialogs().ChooseFont(f); },
               [&](QDialog& d) {
                   // The cast is unchecked: it relies on ChooseFont opening Qt's own QFontDialog,
                   // the class the French dialog test checks by name.
                   auto& dialog = static_cast<QFontDialog&>(d);
                   run.shown = dialog.currentFont();
                   for (const QLineEdit* e : dialog.findChildren<QLineEdit*>()) run.edits << e->text();
                   // The default argument is an empty function, which must not be called:
                   // std::function would throw.
                   if (adjust) adjust(dialog);
                   dialog.accept();
               });
    return run;
}

// Heights are given as negative pixel values, as in -29. The colour is fixed and unlike a default,
// so a test can tell whether the dialog's round trip preserved it.
platform::Font MakeFont(const char* name, int height, std::uint8_t style)
{
    platform::Font f;
    f.name = name;
    f.height = height;
    f.style = style;
    f.color = platform::MakeColor(10, 20, 30);
    return f;
}

TEST(FontDialog, OpensOnTheFaceThatDrawsTheFontAtItsSizeAndStyleAndKeepsTheFontWhenLeftAlone)
{
    // The point sizes and some heights in these tests are written out for this resolution. At
    // another one the expected values would be wrong, so the test stops here instead of reporting
    // a series of misleading failures.
    ASSERT_EQ(platform::PixelsPerInch(), 96) << "the sizes below are points at 96 pixels per inch";
    using namespace platform;
    struct Case {
        const char* what;
        Font font;
        const char* face;  // the installed face that draws it
        int points;
    };
    // Points are the height times 72 / 96, rounded to the nearest: 29 pixels give 21.75, hence 22;
    // 19 give 14.25, hence 14; 41 give 30.75, hence 31. The heights 20, 16 and 24 convert exactly,
    // to 15, 12 and 18.
    const std::vector<Case> cases = {
        {"the view's base font", MakeFont("Arial", -29, 0), "Liberation Sans", 22},
        {"bold", MakeFont("Arial", -19, fsBold), "Liberation Sans", 14},
        {"bold italic, a height between two point sizes", MakeFont("Arial", -41, fsBold | fsItalic), "Liberation Sans", 31},
        {"another substituted face, underlined", MakeFont("Times New Roman", -20, fsItalic | fsUnderline),
         "Liberation Serif", 15},
        {"struck out", MakeFont("Courier New", -16, fsStrikeOut), "Liberation Mono", 12},
        {"an installed face by its own name", MakeFont("Liberation Serif", -24, 0), "Liberation Serif", 18},
        {"the face for young readers (fonts-opendyslexic)", MakeFont("OpenDyslexic", -29, 0), "OpenDyslexic", 22},
        {"a face this machine lacks: Arial's, which draws it", MakeFont("Police Introuvable", -29, 0), "Liberation Sans", 22},
    };
    for (const Case& c : cases) {
        // ChooseFont writes through its argument, so it works on a copy and c.font stays intact
        // for the comparisons.
        Font f = c.font;
        const FontDialogRun run = RunFontDialog(f);
        EXPECT_EQ(run.shown.family().toStdString(), c.face) << c.what;
        EXPECT_TRUE(run.edits.contains(QString::fromLatin1(c.face))) << c.what << ": the face shows in the dialog";
        EXPECT_FALSE(run.edits.contains(QStringLiteral("Sans Serif"))) << c.what;
        EXPECT_EQ(run.shown.pointSize(), c.points) << c.what;
        EXPECT_TRUE(run.edits.contains(QString::number(c.points))) << c.what << ": the size shows in the dialog";
        EXPECT_EQ(run.shown.bold(), c.font.Bold()) << c.what;
        EXPECT_EQ(run.shown.italic(), c.font.Italic()) << c.what;
        EXPECT_EQ(run.shown.underline(), c.font.Underline()) << c.what;
        EXPECT_EQ(run.shown.strikeOut(), c.font.StrikeOut()) << c.what;
        // OK without a change gives the font back as it was: its name and exact height too.
        EXPECT_TRUE(run.confirmed) << c.what;
        // The whole font is compared, which catches a substituted name being written back: a font
        // called Arial must still be called Arial, although the dialog displayed Liberation Sans.
        EXPECT_EQ(f, c.font) << c.what << ": got " << f.name << " " << f.height << " style " << int(f.style);
    }
}

TEST(FontDialog, ListsTheFaceForYoungReadersBesideArialsFace)
{
    platform::Font f = MakeFont("Arial", -29, 0);
    QStringList listed;
    RunFontDialog(f, [&](QFontDialog& d) {
        // All list views of the dialog are read without singling out the one with the faces, so
        // styles and sizes end up in listed too, and the entry count in the failure message
        // includes them.
        for (const QListView* list : d.findChildren<QListView*>()) {
            for (int r = 0; r < list->model()->rowCount(); ++r) listed << list->model()->index(r, 0).data().toString();
        }
    });
    for (const char* face : {"Liberation Sans", "OpenDyslexic"}) {
        EXPECT_TRUE(listed.contains(QString::fromLatin1(face))) << face << " among " << listed.size() << " entries";
    }
}

// Each case starts from Arial at -29 with no style, sets another font in the dialog and confirms.
// The name is replaced only when the chosen face differs from the one Arial is already drawn with;
// size and style follow the choice in either case.
TEST(FontDialog, AChosenFaceSizeOrStyleReplacesTheFontsOwn)
{
    using namespace platform;
    struct Case {
        const char* what;
        QFont chosen;
        std::string name;
        int height;
        std::uint8_t style;
    };
    // A style as the dialog's list names it, which is what a click in that list chooses.
    QFont serifBold(QStringLiteral("Liberation Serif"), 14);
    serifBold.setStyleName(QStringLiteral("Bold"));
    QFont sansUnderlined(QStringLiteral("Liberation Sans"), 22);
    sansUnderlined.setUnderline(true);
    // At 96 pixels per inch, 14 points are 18.67 pixels, giving -19, and 28 points are 37.33,
    // giving -37. The literal -29 stands for 22 points, or 29.33 pixels, and so assumes that
    // resolution.
    const std::vector<Case> cases = {
        {"another face and size", serifBold, "Liberation Serif", -MulDiv(14, PixelsPerInch(), 72), fsBold},
        {"the face for young readers", QFont(QStringLiteral("OpenDyslexic"), 22), "OpenDyslexic", -29, 0},
        {"the same face, another size: the name stays", QFont(QStringLiteral("Liberation Sans"), 28), "Arial",
         -MulDiv(28, PixelsPerInch(), 72), 0},
        {"the same face and size, underlined", sansUnderlined, "Arial", -29, fsUnderline},
    };
    for (const Case& c : cases) {
        Font f = MakeFont("Arial", -29, 0);
        const FontDialogRun run = RunFontDialog(f, [&](QFontDialog& d) { d.setCurrentFont(c.chosen); });
        EXPECT_TRUE(run.confirmed) << c.what;
        EXPECT_EQ(f.name, c.name) << c.what;
        EXPECT_EQ(f.height, c.height) << c.what;
        // The styles are converted to int so that a failure prints them as numbers and not as
        // characters.
        EXPECT_EQ(int(f.style), int(c.style)) << c.what;
        EXPECT_EQ(f.color, MakeColor(10, 20, 30)) << c.what << ": the colour is not the dialog's";
    }
    // Cancel leaves the font alone.
    Font f = MakeFont("Arial", -29, 0);
    // Starting from true means that the check below passes only if ChooseFont itself returned
    // false.
    bool confirmed = true;
    WhileModal([&] { confirmed = UserDialogs().ChooseFont(f); }, [](QDialog& d) {
        // A different face and size are set before cancelling, so a font copied back despite the
        // cancel would show in the final comparison.
        static_cast<QFontDialog&>(d).setCurrentFont(QFont(QStringLiteral("Liberation Mono"), 40));
        d.reject();
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(f, MakeFont("Arial", -29, 0));
}

// A second set of the windows as the program creates them at start-up, released at the end
// of the test; the started program's own windows are put back afterwards.
struct StartedWindows {
    // The pointers are copied into saved before the body runs, and only then set to null, so
    // CreateWindows finds the program as it is before any window exists. Copying them later would
    // save nulls and lose the started program's windows.
    StartedWindows() : saved(TheProgram())
    {
        Program& program = TheProgram();
        program.view = nullptr;
        program.mainWindow = nullptr;
        program.dlgSpeech = nullptr;
        program.dlgInfo = nullptr;
        program.dlgtempo = nullptr;
        // This window is held by a unique_ptr, so it is moved rather than copied: the program's
        // pointer becomes null like the others, while the original window stays alive in
        // savedInstruction.
        savedInstruction = std::move(program.instructionWindow);
        savedBounds = program.instruction.instructionBounds;
        // The bounds are emptied so that what a test reads comes from this creation and not from
        // the place the first window had.
        program.instruction.instructionBounds = {};
        program.dlgoptions = nullptr;
        program.dlgmodifson = nullptr;
        program.dlgtempoponct = nullptr;
        static_cast<QorApplication*>(qApp)->CreateWindows();
    }
    ~StartedWindows()
    {
        Program& program = TheProgram();
        // The deletion has to precede the restoring below. Once mainWindow names the saved window
        // again, deleting it would destroy the started program's own window, and the second set
        // could no longer be reached.
        delete program.mainWindow;  // owns the other windows, and ends the instruction window
        program.instructionWindow = std::move(savedInstruction);
        program.instruction.instructionBounds = savedBounds;
        program.view = saved.view;
        program.mainWindow = saved.mainWindow;
        program.dlgSpeech = saved.dlgSpeech;
        program.dlgInfo = saved.dlgInfo;
        program.dlgtempo = saved.dlgtempo;
        program.dlgoptions = saved.dlgoptions;
        program.dlgmodifson = saved.dlgmodifson;
        program.dlgtempoponct = saved.dlgtempoponct;
    }
    // These are plain pointers that own nothing; the windows behind them live on while the second
    // set is in use. The instruction window is kept apart because its ownership has to move with
    // it.
    struct Windows {
        explicit Windows(const Program& p)
            : view(p.view),
              mainWindow(p.mainWindow),
              dlgSpeech(p.dlgSpeech),
              dlgInfo(p.dlgInfo),
              dlgtempo(p.dlgtempo),
              dlgoptions(p.dlgoptions),
              dlgmodifson(p.dlgmodifson),
              dlgtempoponct(p.dlgtempoponct)
        {
        }
        TEditeur* view;
        TFqor* mainWindow;
        TDlgOptionSpEng* dlgSpeech;
        TdlgInfo* dlgInfo;
        Tdlgtempo* dlgtempo;
        Tdlgoptions* dlgoptions;
        Tdlgmodifson* dlgmodifson;
        Tdlgtempoponct* dlgtempoponct;
    } saved;
    std::unique_ptr<TFconsigne> savedInstruction;
    InstructionBounds savedBounds;
};

// The same table of commands is checked twice, while the window is still hidden and again once it
// is active, so a state that is only corrected by showing or activating the window fails the first
// pass.
TEST(StartUp, TheCommandsShowTheEmptyDocumentsStatesBeforeTheWindowIsFirstShown)
{
    // Declared first, this is destroyed last, after the command table whose functions point into
    // its main window. It also restores the program when an assertion leaves the test early.
    StartedWindows started;
    TFqor* w = TheProgram().mainWindow;
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->isVisible());
    struct Command {
        const char* what;
        // A function and not a stored value, because the state has to be read afresh at each of
        // the two moments.
        std::function<bool()> enabled;
        bool expected;
    };
    const std::vector<Command> commands = {
        {"mode button", [w] { return w->BoutMode->isEnabled(); }, false},
        {"\"Mode travail\"", [w] { return w->Modetravail1->isEnabled(); }, false},
        {"\"Mode préparation\"", [w] { return w->Modeprparation1->isEnabled(); }, false},
        {"\"Imprimer\"", [w] { return w->Imprimer1->isEnabled(); }, false},
        {"\"Enregistrer\"", [w] { return w->Enregistrer1->isEnabled(); }, false},
        {"\"Vider le texte\"", [w] { return w->Viderletexte1->isEnabled(); }, false},
        {"\"Lecture par phrase\"", [w] { return w->Coupuresdesphrases1->isEnabled(); }, false},
        {"\"Défaire\"", [w] { return w->Dfaire1->isEnabled(); }, false},
        {"zoom +", [w] { return w->BoutZoomplus->isEnabled(); }, false},
        {"zoom -", [w] { return w->BoutZoomMoins->isEnabled(); }, false},
        {"line spacing +", [w] { return w->BoutIntLgplus->isEnabled(); }, false},
        {"word spacing +", [w] { return w->BoutEspmotplus->isEnabled(); }, false},
        {"cut", [w] { return w->BoutCoupure->isEnabled(); }, false},
        {"instruction", [w] { return w->boutConsigne->isEnabled(); }, false},
        {"\"Coller\"", [w] { return w->Coller1->isEnabled(); }, true},
        {"\"Lecture par paragraphe\"", [w] { return w->Coupuresparagraphes1->isEnabled(); }, true},
        {"\"Ouvrir\"", [w] { return w->Ouvrir1->isEnabled(); }, true},
    };
    for (const char* moment : {"before the window is shown", "once it is shown and active"}) {
        EXPECT_EQ(w->BoutMode->text().toStdString(), "=> Mode Trv.") << moment;
        EXPECT_EQ(w->BoutMode->toolTip().toStdString(), "Passer en mode travail") << moment;
        for (const Command& c : commands) EXPECT_EQ(c.enabled(), c.expected) << c.what << ", " << moment;
        // The first pass ends by showing the window; in the second it is already visible and this
        // step is skipped. Waiting for activation lets the events of showing and activating be
        // handled before the states are read again.
        if (!w->isVisible()) {
            static_cast<QorApplication*>(qApp)->ShowMainWindow();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        }
    }
}

// The instruction window is followed through three stages: as created, after the main window is
// first shown, and after a resize. At each one the stored bounds are checked, and at the first and
// last also the real geometry.
TEST(StartUp, TheInstructionWindowIsMadeHiddenAtTheScreensTopAndThenFollowsTheMainWindow)
{
    StartedWindows started;
    Program& program = TheProgram();
    TFqor* w = program.mainWindow;
    ASSERT_NE(w, nullptr);
    ASSERT_NE(program.instructionWindow, nullptr);
    TFconsigne& consigne = *program.instructionWindow;
    EXPECT_EQ(consigne.parentWidget(), w) << "it stands over the main window";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The bounds are left, top, width and height. On a 1920 by 1080 screen starting at 0, 0 they
    // are 20, 20, 1880 and 154: a margin of 20 pixels at either side and a fixed height.
    EXPECT_EQ(program.instruction.instructionBounds,
              (InstructionBounds{screen.left() + 20, screen.top() + 20, screen.width() - 40, 154}));
    // Its own area lies below the allowance for the desktop's frame.
    EXPECT_EQ(consigne.geometry().topLeft(), QPoint(screen.left() + 20, screen.top() + 20 + TFconsigne::kFrameHeight));
    EXPECT_FALSE(consigne.isVisible());

    static_cast<QorApplication*>(qApp)->ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The main window's first size gives it the main window's width; its later sizes, once
    // its frame is known, its place too.
    EXPECT_EQ(program.instruction.instructionBounds.width, w->width());
    EXPECT_EQ(program.instruction.instructionBounds.height, 154);
    EXPECT_FALSE(consigne.isVisible()) << "only the main window is shown";
    // The width has to change for a resize to take place. The checks follow without waiting for
    // events, so the instruction window must already have been moved by the time resize returns.
    w->resize(w->width() + 10, w->height());
    const QPoint mainTop = w->frameGeometry().topLeft();  // as the resize leaves it
    EXPECT_EQ(program.instruction.instructionBounds, (InstructionBounds{mainTop.x(), mainTop.y(), w->width(), 154}));
    // The stored top is that of the outer frame, whereas geometry() leaves the frame out. With the
    // main window's frame at 100, 50, the instruction window's own area starts at 100 and at 50
    // plus kFrameHeight.
    EXPECT_EQ(consigne.geometry().topLeft(), mainTop + QPoint(0, TFconsigne::kFrameHeight));
}

}  // namespace
