// The instruction window: its controls and places, the settings that a change of a control
// writes at once and Annuler keeps, the text that only OK takes (with CR LF line ends), the
// presentation with its countdown, the events that end it and the refusal to hide during a
// speech, the drawn caption of the presented window and the desktop's frame of the edited one.
//
// Speech goes through the real speech layer on a recording voice; a speech lasts as many
// 100 ms waits as the voice is told, and the test plays the timer's ticks and the pupil's
// keys and presses inside those waits, as they would arrive while the speech is heard.
#include "app/InstructionWindow.h"
#include "desktop/QtCanvas.h"
#include "platform/RecordingVoice.h"
#include "platform/Stream.h"
#include "speech/SpeechLayer.h"

#include "FakePump.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// A press and its release, sent to the widget as the window system would; the release
// reaches a widget that the press hid, as a grabbed pointer's would.
void Press(QWidget* w, Qt::MouseButton button, QPoint at)
{
    // The global position is taken before the press is sent, because the press may hide the widget
    // and both events must carry the same point.
    const QPointF global = w->mapToGlobal(QPointF(at));
    // The fourth argument is the button that changed and the fifth the buttons held afterwards:
    // the press holds its button, the release below holds none.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

}  // namespace

// GoogleTest finds this function through the namespace of its argument type, so it stands outside
// the unnamed namespace. Without it a failed comparison of bounds would print raw bytes instead of
// the four numbers.
void PrintTo(const InstructionBounds& b, std::ostream* os)
{
    *os << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}

namespace {

// Each test gets a presentation window built on its own settings, a recording voice and a
// hand-driven timer. The window works directly on the settings member, so a test can change a
// setting before a call and read back what the window stored. The members are built in the order
// written, so programFolder exists when speech is made from it, and the window, which is built on
// the others, comes last.
struct InstructionWindowTest : ::testing::Test {
    FakePump pump;
    ScriptedDialogs dialogs;
    std::string programFolder;
    SpeechLayer speech{programFolder};
    InstructionSettings settings;
    // The voice and timer pointers own nothing: the voice belongs to speech.voiceObject, and the
    // timer is handed to the window. Do not use the timer pointer once the window has been reset.
    platform::RecordingVoice* voice = nullptr;
    platform::ManualTimer* timer = nullptr;
    std::unique_ptr<TFconsigne> window;

    void SetUp() override
    {
        auto v = std::make_unique<platform::RecordingVoice>(std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)"});
        // The plain pointer is kept before ownership moves to the speech layer; after the move, v
        // is empty.
        voice = v.get();
        voice->current = voice->voices[0];
        speech.voiceObject = std::move(v);
        // Most expected sizes below come from these numbers. Of the stored height of 154, 26 go to
        // the frame, which leaves a window area of 128; the settings panel takes 55 of that, which
        // leaves 73 for the memo.
        settings.instructionBounds = InstructionBounds{30, 40, 900, 154};
        // A bar joins the written form of a word to its spoken form: this text is shown as "Lis le
        // texte puis réponds." and spoken as "Lis le tekst puis réponds." The byte E9 is é, since
        // stored texts have one byte per character.
        settings.instructionText = "Lis le texte|tekst puis r\xE9ponds.";
        auto t = std::make_unique<platform::ManualTimer>();
        // The timer ticks when a test calls Fire, so the countdowns are tested without real
        // waiting and with an exact number of ticks.
        timer = t.get();
        // The bounds and the text are set before this line because the window takes its place from
        // the settings as it is built; several tests check geometry without calling ApplySettings.
        window = std::make_unique<TFconsigne>(settings, SpeechLayerCalls(speech), nullptr, std::move(t));
    }
    void TearDown() override
    {
        // The window goes first, while the settings and the speech layer that it was built on
        // still exist.
        window.reset();
    }

    // The texts given to the voice to speak, pitch tags left out.
    std::vector<std::string> Spoken() const
    {
        std::vector<std::string> texts;
        for (const auto& c : voice->calls) {
            // The flags must equal this pair exactly, so a Speak call with other flags is not
            // counted. The calls keep their order, which lets a test compare a whole sequence of
            // speeches.
            if (c.op == "Speak" && c.value == (platform::SVSFlagsAsync | platform::SVSFIsXML)) {
                texts.push_back(QString::fromStdU16String(c.text).toStdString());
            }
        }
        return texts;
    }
    // Speeches last `waits` waits of 100 ms; `during` runs at each wait.
    void LongSpeech(int waits, std::function<void(int wait)> during)
    {
        voice->waitsPerSpeech = waits;
        // The counter is shared because std::function copies its lambda, and each copy must
        // advance the same count. It starts at 1 for the first wait and is not reset between
        // speeches: after one speech of 10 waits, the next begins at 11.
        auto count = std::make_shared<int>(0);
        voice->onWait = [count, during] { during(++*count); };
    }
    // Runs `inside` in the editor's modal loop, then closes it with the button.
    bool Edit(std::function<void()> inside, QPushButton* TFconsigne::*button)
    {
        bool ran = false;
        // The timer is queued before EditInstruction blocks, so its callback runs inside the modal
        // loop. Capturing locals by reference works because this function does not return before
        // that loop has ended.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(window->isModal() && window->isVisible()) << "the editor is modal";
            // A fatal assertion inside this callback returns from the callback alone, so the click
            // below still closes the editor and the test does not hang in the modal loop.
            if (inside) inside();
            ran = true;
            // The window is dereferenced first because std::unique_ptr has no operator for
            // pointers to members.
            QTest::mouseClick((*window).*button, Qt::LeftButton);
        });
        const bool ok = window->EditInstruction();
        // Catches an EditInstruction that returns without running its loop, in which case none of
        // the checks in the callback would have been made.
        EXPECT_TRUE(ran);
        return ok;
    }
    // One tick stands for one 500 ms interval of Timer1, so Tick(10) plays the default delay of 5
    // seconds.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) timer->Fire();
    }
};

}  // namespace

// Checks the window as built, before it is shown: geometry relative to each parent, captions, the
// limits of the delay box and the fonts.
TEST_F(InstructionWindowTest, ControlsAtTheirPlaces)
{
    struct Place {
        QWidget* control;
        QRect geometry;
    };
    const Place places[] = {
        {window->RBFenetreconsigne, {20, 2, 168, 21}}, {window->RBConsigneorale, {20, 27, 186, 21}},
        {window->boutPolice, {210, 5, 41, 41}},        {window->chboralisation, {262, 1, 239, 21}},
        {window->SEtempo, {258, 27, 61, 26}},          {window->BitBtn1, {542, 10, 70, 31}},
        {window->BitBtn2, {618, 10, 84, 31}},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.control->parentWidget(), window->Panel1) << Utf8(p.control->objectName());
        EXPECT_EQ(p.control->geometry(), p.geometry) << Utf8(p.control->objectName());
    }
    EXPECT_EQ(window->Label1->pos(), QPoint(327, 34));
    // The label's width depends on the font found on the machine, so the test asks for room for
    // the whole text rather than a fixed number of pixels.
    EXPECT_GE(window->Label1->width(), window->Label1->fontMetrics().horizontalAdvance(window->Label1->text()));

    struct Caption {
        QString shown;
        const char* expected;
    };
    const Caption captions[] = {
        {window->windowTitle(), "Consigne"},
        {window->RBFenetreconsigne->text(), "Fenêtre consigne visible"},
        {window->RBConsigneorale->text(), "Consigne orale uniquement"},
        {window->chboralisation->text(), "Oralisation automatique à l'ouverture"},
        {window->Label1->text(), "Temporisation de l'affichage "},
        {window->boutPolice->toolTip(), "Modifier la police de caractères"},
        {window->BitBtn1->text(), "OK"},
        {window->BitBtn2->text(), "Annuler"},
    };
    for (const Caption& c : captions) EXPECT_EQ(Utf8(c.shown), c.expected);
    // The delay is in seconds: 2 to 60, and 5 unless changed. RemainingMs gives the same delay in
    // milliseconds, hence 5000 in the countdown tests.
    EXPECT_EQ(window->SEtempo->minimum(), 2);
    EXPECT_EQ(window->SEtempo->maximum(), 60);
    EXPECT_EQ(window->SEtempo->value(), 5);
    EXPECT_EQ(window->Timer1->Interval(), 500);
    EXPECT_FALSE(window->Timer1->Enabled());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(Utf8(window->Memo1->font().family()), Utf8(platform::ToQFont(InstructionSettings::DefaultFont()).family()));
    EXPECT_EQ(window->Memo1->font().pixelSize(), 23);

    // The settings panel along the top, the speaker strip along the left below it, the memo
    // in the rest: the window's own area takes its bounds less the frame's 26 pixels, below
    // them.
    EXPECT_EQ(window->geometry(), QRect(30, 40 + TFconsigne::kFrameHeight, 900, 154 - TFconsigne::kFrameHeight));
    // The strip and the memo start at y 55, under the panel, and share the remaining 128 - 55 = 73
    // pixels of height. The memo gets 900 - 64 = 836 pixels of width.
    EXPECT_EQ(window->Panel1->geometry(), QRect(0, 0, 900, 55));
    EXPECT_EQ(window->Panel2->geometry(), QRect(0, 55, 64, 73));
    EXPECT_EQ(window->Memo1->geometry(), QRect(64, 55, 836, 73));
    EXPECT_EQ(window->BoutSon->size(), QSize(41, 40));
    EXPECT_EQ(window->BoutSon->parentWidget(), window->Panel2);
}

TEST_F(InstructionWindowTest, SpeakerButtonStaysInTheMiddleOfItsStrip)
{
    // Qt holds back the resize events of a hidden widget, so the window is shown before its height
    // is changed.
    window->show();
    // The heights run from roomy to smaller than the panel. At 128 the strip is 73 high and the
    // button sits at y 16; at 61 the strip is 6 high and y is -17, so the button sticks out evenly
    // above and below; at 40 and 20 the strip is 0 high and y is -20.
    for (int height : {128, 300, 61, 40, 20}) {
        window->resize(700, height);
        const int strip = window->Panel2->height();
        EXPECT_EQ(strip, std::max(0, height - 55)) << height;
        EXPECT_EQ(window->BoutSon->geometry(), QRect(12, (strip - 40) / 2, 41, 40)) << "height " << height;
    }
}

TEST_F(InstructionWindowTest, StartUpPlaceAndTheMainWindowsPlace)
{
    InstructionSettings fresh;
    // The settings are freshly made and carry no bounds, so the constructor has to fill them in;
    // the fixture's window was given bounds and kept them.
    TFconsigne created(fresh, SpeechLayerCalls(speech), nullptr, std::make_unique<platform::ManualTimer>());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(fresh.instructionBounds, (InstructionBounds{screen.x() + 20, screen.y() + 20, screen.width() - 40, 154}))
        << "a window created without a place takes start-up's";

    window->SetDefaultGeometry(QRect(0, 0, 1280, 800));
    // The place is 20 pixels in from the left and top, with a width of 1280 - 40 = 1240. The
    // height of 154 does not come from the 800 of the rectangle given.
    EXPECT_EQ(settings.instructionBounds, (InstructionBounds{20, 20, 1240, 154}));
    // The window's own area lies below the allowance for the desktop's frame.
    const int frame = TFconsigne::kFrameHeight;
    EXPECT_EQ(window->geometry(), QRect(20, 20 + frame, 1240, 128));

    // The main window moves and sizes it, shown or not; its height stays.
    window->FollowMainWindow(100, 50, 979);
    // Position and width are taken from the call, while the 154 stays, since FollowMainWindow
    // receives no height.
    EXPECT_EQ(settings.instructionBounds, (InstructionBounds{100, 50, 979, 154}));
    EXPECT_EQ(window->geometry(), QRect(100, 50 + frame, 979, 128));
    window->PresentInstruction();
    // While presented, the window draws its own frame, so its area starts at the stored top of 50
    // and not 26 below it. The height is 154 - 55 = 99: the memo's 73 plus 26 for the drawn
    // caption and borders.
    EXPECT_EQ(window->geometry(), QRect(100, 50, 979, 99)) << "no settings panel: 55 pixels less, its own frame";
    window->FollowMainWindow(10, 5, 800);
    EXPECT_EQ(window->geometry(), QRect(10, 5, 800, 99));
    // The presented window is 99 high, yet the stored height must remain that of the editor. If 99
    // were written back, the memo would lose 55 pixels with each presentation.
    EXPECT_EQ(settings.instructionBounds, (InstructionBounds{10, 5, 800, 154})) << "the edited window's height";
}

TEST_F(InstructionWindowTest, ThePresentedInstructionHidesAtTheEleventhTick)
{
    // The spy counts the signal, so the test can tell that the end of a presentation is announced
    // once, and not while the countdown is still running.
    QSignalSpy ended(window.get(), &TFconsigne::presentationEnded);
    window->PresentInstruction();
    ASSERT_TRUE(window->Displayed());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->Timer1->Enabled());
    EXPECT_TRUE(Spoken().empty()) << "speakOnOpen is off";
    // The list starts with the value before the first tick, so ten ticks give eleven entries, from
    // 5000 down to 0.
    std::vector<int> remaining{window->RemainingMs()};
    for (int tick = 1; tick <= 10; ++tick) {
        Tick();
        remaining.push_back(window->RemainingMs());
        ASSERT_TRUE(window->isVisible()) << "tick " << tick;
    }
    // Reaching 0 does not hide the window: it is still visible after the tenth tick, and the tick
    // after that ends the presentation.
    EXPECT_EQ(remaining, (std::vector<int>{5000, 4500, 4000, 3500, 3000, 2500, 2000, 1500, 1000, 500, 0}));
    EXPECT_EQ(ended.count(), 0);
    Tick();
    EXPECT_FALSE(window->Displayed());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Timer1->Enabled());
    EXPECT_EQ(ended.count(), 1);

    // Another delay counts the same way: 2 seconds end at the fifth tick.
    settings.displayDelay = 2;
    // 2 seconds are 2000 ms, which four ticks bring to 0; the fifth hides the window.
    window->PresentInstruction();
    Tick(4);
    EXPECT_TRUE(window->Displayed());
    Tick();
    EXPECT_FALSE(window->Displayed());
}

TEST_F(InstructionWindowTest, PresentingAgainRestartsTheCountdownAndSpeaksAgain)
{
    // With speakOnOpen set, PresentInstruction speaks by itself, so two presentations must give
    // two speeches.
    settings.speakOnOpen = true;
    window->PresentInstruction();
    Tick(7);
    EXPECT_EQ(window->RemainingMs(), 1500);
    settings.instructionText = "Nouveau|nouvo texte";
    // The window is presented again without being hidden first. Seven ticks had left 5000 - 3500 =
    // 1500 ms; the count must go back to the full delay and the changed text must replace the old
    // one.
    window->PresentInstruction();
    EXPECT_EQ(window->RemainingMs(), 5000);
    EXPECT_EQ(Utf8(window->Memo1->toPlainText()), "Nouveau texte") << "the text is loaded again";
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Lis le tekst puis réponds.", "nouvo texte"}));
    // With the seven ticks before, this makes seventeen, well past the end of the first countdown,
    // so the window still being up proves that the old count was dropped.
    Tick(10);
    EXPECT_TRUE(window->Displayed());
    Tick();
    EXPECT_FALSE(window->Displayed());
}

// Compares the two looks of one window: presented, with its own caption and read-only text, then
// edited, with the desktop's frame and the raw text including its bar.
TEST_F(InstructionWindowTest, APresentedInstructionShowsTheWrittenFormReadOnlyInTheDrawnFrame)
{
    window->PresentInstruction();
    EXPECT_EQ(Utf8(window->Memo1->toPlainText()), "Lis le texte puis réponds.");
    EXPECT_TRUE(window->Memo1->isReadOnly());
    EXPECT_TRUE(window->Panel1->isHidden());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint) << "no window manager's frame to keep the presses";
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(window->Caption->isVisible());
    const int b = TFconsigne::kBorder;
    EXPECT_EQ(window->Caption->geometry(), QRect(b, b, 900 - 2 * b, TFconsigne::kCaptionHeight));
    // The memo keeps the height it has in the editor.
    EXPECT_EQ(window->Memo1->geometry(), QRect(b + 64, b + TFconsigne::kCaptionHeight, 900 - 2 * b - 64, 73));
    // The strip is as high as the memo, 73, so the button lies at y 16, the same place as in the
    // editor.
    EXPECT_EQ(window->Panel2->height(), 73);
    EXPECT_EQ(window->BoutSon->y(), (73 - 40) / 2);

    // The caption is drawn: "Consigne" in the caption's text colour on the caption's colour.
    const QImage caption = window->Caption->grab().toImage();
    const QColor text = window->Caption->palette().color(QPalette::Active, QPalette::HighlightedText);
    int textPixels = 0;
    for (int y = 0; y < caption.height(); ++y) {
        // A pixel counts when it has exactly the text colour, so the blended edges of letters are
        // left out. The limit of 30 is low enough not to depend on one particular font.
        for (int x = 0; x < 100; ++x) textPixels += caption.pixelColor(x, y) == text;
    }
    EXPECT_GT(textPixels, 30) << "the word is written at the caption's left";

    // Back in the editor: the desktop's frame, the panel, the raw text, editable.
    window->HideInstruction();
    // The same window object changes its flags, panel and text when the editor opens, so each of
    // these is checked inside the modal loop, while the editor is up.
    Edit([&] {
        EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowTitleHint);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(window->Caption->isVisible());
        EXPECT_TRUE(window->Panel1->isVisible());
        EXPECT_FALSE(window->Memo1->isReadOnly());
        EXPECT_EQ(Utf8(window->Memo1->toPlainText()), "Lis le texte|tekst puis réponds.");
        EXPECT_EQ(window->height(), 128);
        EXPECT_EQ(window->Memo1->height(), 73);
    }, &TFconsigne::BitBtn2);
    // One presentation and one edit later the stored height is still 154, so neither look has left
    // its own height behind.
    EXPECT_EQ(settings.instructionBounds.height, 154);
}

// Keys are sent straight to the memo, so the test does not depend on which widget has the focus.
// Of the keys tried, the space bar alone leaves the instruction up.
TEST_F(InstructionWindowTest, KeysOnThePresentedInstruction)
{
    struct Case {
        Qt::Key key;
        const char* text;  // what the key types
        bool hides;
        const char* checks;
    };
    const Case cases[] = {
        {Qt::Key_Space, " ", false, "the space bar speaks the instruction again"},
        {Qt::Key_A, "a", true, "a character"},
        {Qt::Key_Escape, "", true, "Escape"},
        {Qt::Key_Return, "\r", true, "Enter"},
        {Qt::Key_Down, "", true, "an arrow, which would scroll the memo"},
        {Qt::Key_Shift, "", true, "a key that types nothing"},
    };
    for (const Case& c : cases) {
        // The voice's record is emptied for each case, so a speech heard in an earlier case cannot
        // satisfy or spoil this one.
        voice->ClearCalls();
        window->PresentInstruction();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
        QApplication::sendEvent(window->Memo1, &press);
        EXPECT_EQ(!window->Displayed(), c.hides) << c.checks;
        EXPECT_EQ(window->isVisible(), !c.hides) << c.checks;
        // Opening is silent here because speakOnOpen is off; the speech found after the space bar
        // must come from the key itself.
        EXPECT_EQ(Spoken(), c.hides ? std::vector<std::string>{} : std::vector<std::string>{"Lis le tekst puis réponds."}) << c.checks;
        // The text is compared again to show that neither the letter nor the space was typed into
        // the memo.
        EXPECT_EQ(Utf8(window->Memo1->toPlainText()), "Lis le texte puis réponds.") << c.checks;
        // Ends the presentation that the space bar leaves up, so that the next case starts from a
        // hidden window.
        window->HideInstruction();
    }
}

TEST_F(InstructionWindowTest, PressesThatEndAPresentation)
{
    struct Case {
        std::function<void()> press;
        bool hides;
        const char* checks;
    };
    // Each press is a function because it has to be made after PresentInstruction, when the window
    // and its parts are shown.
    const Case cases[] = {
        {[&] { Press(window->Caption, Qt::LeftButton, QPoint(40, 10)); }, true,
         "left button on the drawn caption, which does not start a move"},
        {[&] { Press(window->Caption, Qt::RightButton, QPoint(300, 5)); }, true,
         "right button on the caption"},
        {[&] { Press(window.get(), Qt::LeftButton, QPoint(0, 50)); }, true,
         "the drawn border"},
        {[&] { Press(window->Memo1->viewport(), Qt::LeftButton, QPoint(20, 20)); }, true,
         "the memo"},
        {[&] { Press(window->Memo1->viewport(), Qt::RightButton, QPoint(20, 20)); }, true,
         "the memo's right button"},
        {[&] { Press(window->Panel2, Qt::LeftButton, QPoint(5, 5)); }, true,
         "the speaker strip around its button"},
        {[&] { QTest::mouseClick(window->BoutSon, Qt::LeftButton); }, false, "the speaker button speaks"},
    };
    for (const Case& c : cases) {
        voice->ClearCalls();
        window->PresentInstruction();
        c.press();
        EXPECT_EQ(!window->Displayed(), c.hides) << c.checks;
        EXPECT_EQ(window->isVisible(), !c.hides) << c.checks;
        EXPECT_EQ(Spoken().size(), c.hides ? 0u : 1u) << c.checks;
        window->HideInstruction();
    }

    // The right button's context menu, which follows the press, does not open on the
    // instruction that the press hid.
    window->PresentInstruction();
    Press(window->Memo1->viewport(), Qt::RightButton, QPoint(20, 20));
    // Qt sends a context menu event apart from the mouse events, so the test builds it by hand
    // after the press has already hidden the window.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), window->Memo1->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(window->Memo1->viewport(), &menu);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr);
    // A popup left open would take the input of the tests that follow, so it is closed even when
    // the check above has failed.
    if (popup) popup->close();

    // Closing the presented window only ends the presentation.
    window->PresentInstruction();
    // The window object must survive being closed, since the two lines below and later
    // presentations go on using it.
    window->close();
    EXPECT_FALSE(window->Displayed());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(InstructionWindowTest, ASpeechLongerThanTheDelayKeepsTheInstructionUpUntilItEnds)
{
    settings.speakOnOpen = true;
    bool shownAtEveryTick = true;
    // 8 seconds of speech, a tick every 500 ms; the pupil presses a key and the caption at
    // 6 seconds, after the delay has run out.
    LongSpeech(80, [&](int wait) {
        // 80 waits of 100 ms with a tick at each fifth wait make 16 ticks. The delay of 5000 ms
        // reaches 0 at wait 50, so the ticks from wait 55 on would hide the window if no speech
        // were running.
        if (wait % 5 == 0) {
            Tick();
            // The result is accumulated because the window could be hidden at one tick and be
            // visible again at the end.
            shownAtEveryTick = shownAtEveryTick && window->isVisible();
        }
        if (wait == 60) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(window->Memo1, &press);
            Press(window->Caption, Qt::LeftButton, QPoint(10, 10));
            // Even the direct call is refused while the speech runs, just like the key and the
            // press before it.
            window->HideInstruction();
        }
    });
    window->PresentInstruction();
    // PresentInstruction speaks within the call and comes back when the speech is over, so the
    // checks from here on see the state after all 80 waits.
    EXPECT_TRUE(shownAtEveryTick) << "no hide while the speech is heard";
    EXPECT_TRUE(window->Displayed());
    // The count goes on below zero during the speech: 5000 - 8000 = -3000. That is why a single
    // tick is enough to end the presentation afterwards.
    EXPECT_EQ(window->RemainingMs(), 5000 - 16 * 500);
    EXPECT_FALSE(speech.speaking);
    voice->onWait = nullptr;
    Tick();
    EXPECT_FALSE(window->Displayed()) << "the first tick after the speech hides it";
    EXPECT_FALSE(window->isVisible());
}

TEST_F(InstructionWindowTest, TheSpaceBarDuringASpeechDoesNotQueueAnother)
{
    // The second space arrives at the third wait of the first one's speech, that is, while the
    // first sendEvent below has not yet returned.
    LongSpeech(10, [&](int wait) {
        if (wait == 3) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(window->Memo1, &press);
        }
    });
    window->PresentInstruction();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(window->Memo1, &press);
    // One entry means that the second key was dropped: it neither spoke at once nor was kept for
    // after the speech.
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Lis le tekst puis réponds."}));
    EXPECT_TRUE(window->Displayed());
}

TEST_F(InstructionWindowTest, ASpokenOnlyInstructionIsNeverShown)
{
    // speakOnOpen stays off in this test, so the speech comes from spokenOnly alone. The countdown
    // does not start either, as there is no window to hide.
    settings.spokenOnly = true;
    settings.instructionText = "le chat|cha";
    window->PresentInstruction();
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"le cha"}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Displayed());
    EXPECT_FALSE(window->Timer1->Enabled());
}

TEST_F(InstructionWindowTest, AnnulerKeepsTheSettingsAndTheFontButNotTheText)
{
    platform::Font chosen = InstructionSettings::DefaultFont();
    chosen.name = "Liberation Serif";
    // A negative height gives the size of the characters in pixels, so -31 appears as a pixel size
    // of 31 in the memo.
    chosen.height = -31;
    chosen.style = platform::fsBold;
    // The font is queued beforehand as the answer of the scripted dialog, which also records the
    // font it was opened with in fontPresets.
    dialogs.fonts.push_back(chosen);
    const std::string before = settings.instructionText;

    const bool ok = Edit([&] {
        window->Memo1->setPlainText(QStringLiteral("autre consigne"));
        QTest::mouseClick(window->RBConsigneorale, Qt::LeftButton);
        QTest::mouseClick(window->chboralisation, Qt::LeftButton);
        window->SEtempo->setValue(12);
        QTest::mouseClick(window->boutPolice, Qt::LeftButton);
        // Each change is in force at once.
        EXPECT_TRUE(settings.spokenOnly);
        EXPECT_TRUE(settings.speakOnOpen);
        EXPECT_EQ(settings.displayDelay, 12);
        EXPECT_EQ(window->Memo1->font().pixelSize(), 31);
        // The memo already holds the other text here, but the stored one is untouched: unlike the
        // options, the text waits for the closing button.
        EXPECT_EQ(settings.instructionText, before);
    }, &TFconsigne::BitBtn2);
    EXPECT_FALSE(ok);
    EXPECT_EQ(settings.instructionText, before) << "Annuler takes the text back";
    EXPECT_TRUE(settings.spokenOnly);
    EXPECT_TRUE(settings.speakOnOpen);
    EXPECT_EQ(settings.displayDelay, 12);
    EXPECT_EQ(settings.instructionFont.name, "Liberation Serif");
    EXPECT_EQ(settings.instructionFont.height, -31);
    ASSERT_EQ(dialogs.fontPresets.size(), 1u);
    EXPECT_EQ(dialogs.fontPresets[0], InstructionSettings::DefaultFont()) << "the dialog opens on the memo's font";

    // Escape is Annuler too; OK takes the text.
    QTimer::singleShot(0, [&] {
        // Edit is not used here because it would click a button after its callback, and Escape has
        // to be what closes the editor.
        window->Memo1->setPlainText(QStringLiteral("perdu"));
        QTest::keyClick(window->Memo1, Qt::Key_Escape);
    });
    EXPECT_FALSE(window->EditInstruction());
    EXPECT_EQ(settings.instructionText, before);
    EXPECT_TRUE(Edit([&] { window->Memo1->setPlainText(QStringLiteral("gardé")); }, &TFconsigne::BitBtn1));
    // The é typed as Unicode is stored as the single byte E9.
    EXPECT_EQ(settings.instructionText, "gard\xE9");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(InstructionWindowTest, TheSpeakerButtonSpeaksWhatIsInTheBoxWhileEditing)
{
    // The first press already speaks the box's text, not the stored one; Annuler keeps the
    // stored text, and the presented instruction speaks that.
    Edit([&] {
        // The bar binds the single words on either side of it: in "pas encore|gardé" the spoken
        // word replaces "encore" and "pas" stays, which gives "pas gardé".
        window->Memo1->setPlainText(QStringLiteral("pas encore|gardé"));
        QTest::mouseClick(window->BoutSon, Qt::LeftButton);
        window->Memo1->setPlainText(QStringLiteral("puis|pui autre chose"));
        QTest::mouseClick(window->BoutSon, Qt::LeftButton);
    }, &TFconsigne::BitBtn2);
    window->PresentInstruction();
    QTest::mouseClick(window->BoutSon, Qt::LeftButton);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"pas gardé", "pui autre chose", "Lis le tekst puis réponds."}));
}

// Each case loads a stored text, may type in the editor, closes with OK and compares the bytes
// kept. An empty typing function tests the plain trip from settings to memo and back.
TEST_F(InstructionWindowTest, TheTextKeepsItsCrLfLineEnds)
{
    struct Case {
        std::string stored;
        std::function<void()> typing;  // in the editor
        std::string kept;
        const char* checks;
    };
    const Case cases[] = {
        {"ab\r\ncd\r\n", nullptr, "ab\r\ncd\r\n", "untouched, with a last empty line"},
        {"ab\ncd\rx", nullptr, "ab\r\ncd\r\nx", "lone line ends of an old text become CR LF"},
        {"ab",
         [&] {
             // The cursor goes to the end first, so that the typing follows the "ab" already
             // loaded. Shift+Enter makes Qt insert a line separator character instead of a new
             // paragraph, and that too has to be stored as CR LF.
             window->Memo1->moveCursor(QTextCursor::End);
             QTest::keyClick(window->Memo1, Qt::Key_Return);
             QTest::keyClicks(window->Memo1, "cd");
             QTest::keyClick(window->Memo1, Qt::Key_Return, Qt::ShiftModifier);
             QTest::keyClicks(window->Memo1, "ef");
         },
         "ab\r\ncd\r\nef", "Enter and Shift+Enter typed in the memo"},
        {"a\xA0" "b\xB6\x85", nullptr, "a\xA0" "b\xB6\x85", "no-break space, pilcrow and ellipsis stay as they are"},
        {"x", [&] { window->Memo1->setPlainText(QString::fromUtf8("x€y\xE2\x86\x92z")); }, "x\x80y?z",
         "the euro sign has its code; an arrow, which the code page lacks, is not dropped silently"},
        {"x",
         [&] {
             // The characters are a narrow no-break space, which becomes the byte A0, a thin
             // space, which becomes an ordinary one, a non-breaking hyphen, which becomes "-", and
             // the fi ligature, which becomes two letters. The literal is split after some escapes
             // because a hexadecimal escape would otherwise swallow digits and letters that follow
             // it.
             window->Memo1->setPlainText(QString::fromUtf8("Jaune\xE2\x80\xAF! 5\xE2\x80\x89" "000 Saint\xE2\x80\x91" "\xC3\x89tienne \xEF\xAC\x81n"));
         },
         "Jaune\xA0! 5 000 Saint-\xC9tienne fin", "typography of a word processor takes its nearest form"},
    };
    for (const Case& c : cases) {
        settings.instructionText = c.stored;
        Edit(c.typing, &TFconsigne::BitBtn1);
        EXPECT_EQ(settings.instructionText, c.kept) << c.checks;
    }
}

// Types into the delay box as a user would and closes with Annuler, so it also shows that the
// delay is taken without OK.
TEST_F(InstructionWindowTest, TheDelayStaysWithinItsBounds)
{
    struct Case {
        const char* typed;
        int delay;
    };
    const Case cases[] = {{"12", 12}, {"75", 60}, {"1", 2}, {"0", 2}, {"-4", 2}, {"abc", 2}, {"", 2}, {"60", 60}};
    for (const Case& c : cases) {
        // Starting from 7, a value that no case expects, shows up an entry that was ignored and
        // left the old delay in place.
        settings.displayDelay = 7;
        Edit([&] {
            // The keys go to the line edit inside the spin box, because setValue would bypass the
            // handling of typed text that is being tested.
            auto* edit = window->SEtempo->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            // Backspace removes the selected number before typing, so the empty case really leaves
            // an empty box, and "abc" does not end up added to the 7.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        }, &TFconsigne::BitBtn2);
        EXPECT_EQ(settings.displayDelay, c.delay) << "typed \"" << c.typed << "\"";
        EXPECT_EQ(window->SEtempo->value(), c.delay) << c.typed;
    }
    // Escape in the box closes the editor with the typed delay taken, brought to its bound.
    QTimer::singleShot(0, [&] {
        // The key is pressed in the box itself and not in the memo: it must both settle the typed
        // 99, which becomes 60, and reach the window to close it.
        auto* edit = window->SEtempo->findChild<QLineEdit*>();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("99"));
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_FALSE(window->EditInstruction());
    EXPECT_EQ(settings.displayDelay, 60);
}

TEST_F(InstructionWindowTest, ChoosingTheEditorWhileTheInstructionIsSpokenEndsThePresentation)
{
    settings.speakOnOpen = true;
    bool editorOpened = false;
    bool ok = false;
    LongSpeech(50, [&](int wait) {
        // The editor is opened from the third wait alone; without this test, later waits would
        // open it again.
        if (wait != 3) return;
        QTimer::singleShot(0, [&] {
            // The state is noted in a variable when the modal loop first runs and checked after
            // everything has returned. By then the window is hidden again, and the opening could
            // no longer be seen.
            editorOpened = window->isModal() && window->isVisible() && !window->Displayed() && !speech.speaking;
            window->Memo1->setPlainText(QStringLiteral("nouvelle"));
            QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
        });
        // This call runs nested inside PresentInstruction, which is still waiting for its speech.
        // The editor is opened and closed before the outer call returns, so that call must not
        // show the window again.
        ok = window->EditInstruction();
    });
    window->PresentInstruction();
    EXPECT_TRUE(editorOpened) << "the speech stopped and the presentation ended before the editor opened";
    EXPECT_TRUE(ok);
    EXPECT_EQ(settings.instructionText, "nouvelle");
    int skips = 0;
    // Exactly one Skip shows that the running speech was cut short, and that it was done once.
    for (const auto& c : voice->calls) skips += c.op == "Skip";
    EXPECT_EQ(skips, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Displayed());
    // Twelve ticks are one more than a full default countdown needs, so a count still running from
    // the ended presentation would have run out here.
    Tick(12);
    EXPECT_FALSE(window->isVisible()) << "the old countdown is over";
}

TEST_F(InstructionWindowTest, TheEditedWindowGivesItsPlaceAndSizeBack)
{
    const int frame = TFconsigne::kFrameHeight;
    Edit([&] {
        // The teacher drags the frame and sizes the window.
        window->setGeometry(60, 70, 800, 200);
        // The stored bounds include the allowance for the frame: the top is 70 - 26 = 44 and the
        // height 200 + 26 = 226. The memo gets 200 - 55 = 145.
        EXPECT_EQ(settings.instructionBounds, (InstructionBounds{60, 70 - frame, 800, 200 + frame}));
        EXPECT_EQ(window->Memo1->height(), 200 - 55);
    }, &TFconsigne::BitBtn2);
    window->PresentInstruction();
    // The place was kept although the editor was closed with Annuler. The presented height is 226
    // - 55 = 171, and the memo keeps its 145.
    EXPECT_EQ(window->geometry(), QRect(60, 70 - frame, 800, 200 + frame - 55));
    EXPECT_EQ(window->Memo1->height(), 200 - 55);
}

TEST_F(InstructionWindowTest, AVersionOneBlockKeepsThePlaceAndGivesTheDefaults)
{
    InstructionSettings written;
    written.instructionText = "un|1";
    written.speakOnOpen = true;
    written.spokenOnly = true;     // not in a version 1 block
    written.displayDelay = 40;     // nor this
    written.instructionBounds = InstructionBounds{1, 2, 300, 400};  // nor this
    platform::MemoryStream block;
    WriteInstruction(block, written);
    // The version 1 block ends after speakOnOpen: no spokenOnly, displayDelay or bounds.
    std::vector<std::uint8_t> bytes = block.Data();
    // The tail cut off is 21 bytes: 1 for spokenOnly, 4 for displayDelay and 16 for the four
    // numbers of the bounds. If the written block gains a field at its end, this count must change
    // with it.
    bytes.resize(bytes.size() - (1 + 4 + 16));
    // The version is at the start of the block with its low byte first, so 1 and 0 make version 1.
    bytes[0] = 1;
    bytes[1] = 0;

    // The window is first brought to other values, so that the defaults checked below must come
    // from reading the block and not from the window's initial state.
    settings.spokenOnly = true;
    settings.displayDelay = 9;
    window->ApplySettings();
    platform::MemoryStream in(bytes);
    ReadInstruction(in, settings);
    // Reading changes the settings alone; ApplySettings then carries them to the controls and the
    // window.
    window->ApplySettings();
    EXPECT_TRUE(window->RBFenetreconsigne->isChecked());
    EXPECT_FALSE(window->RBConsigneorale->isChecked());
    EXPECT_TRUE(window->chboralisation->isChecked());
    EXPECT_EQ(window->SEtempo->value(), 5);
    EXPECT_EQ(window->geometry(), QRect(30, 40 + TFconsigne::kFrameHeight, 900, 128)) << "the window stays where it was";
    EXPECT_FALSE(window->IsInstructionEmpty());
    settings.instructionText.clear();
    // The answer follows the settings at once, without another call of ApplySettings.
    EXPECT_TRUE(window->IsInstructionEmpty());
}

// The memo keeps its height whatever state the window was in when the document was saved and
// whatever state the window that reads it is in, save after save: a saved height does not
// depend on the settings panel.
TEST_F(InstructionWindowTest, TheMemoKeepsItsHeightOverSaveAndReopenInEveryState)
{
    // 154 - 26 - 55 = 73, the memo's height at the start-up size, expected after each step below.
    const int memo = 154 - TFconsigne::kFrameHeight - TFconsigne::kPanelHeight;
    // A window with its own settings, as a program has.
    struct Program {
        // Both objects are held by pointer so that their addresses stay the same when a Program is
        // returned or swapped; the window goes on using the settings it was built on.
        std::unique_ptr<InstructionSettings> settings;
        std::unique_ptr<TFconsigne> window;
    };
    const auto newProgram = [this] {
        // These settings have no bounds, so the window takes the start-up place with its height of
        // 154.
        Program p{std::make_unique<InstructionSettings>(), nullptr};
        p.settings->instructionText = "Lis.";
        p.window = std::make_unique<TFconsigne>(*p.settings, SpeechLayerCalls(speech), nullptr,
                                                std::make_unique<platform::ManualTimer>());
        return p;
    };
    const auto edit = [](TFconsigne& w, QPushButton* TFconsigne::*button) {
        // Keeps the memo's height as seen inside the modal loop, since the window is hidden once
        // the editor closes. The value -1 would mean that the callback never ran.
        int seen = -1;
        QTimer::singleShot(0, [&w, &seen, button] {
            seen = w.Memo1->height();
            QTest::mouseClick(w.*button, Qt::LeftButton);
        });
        w.EditInstruction();
        return seen;
    };
    struct State {
        const char* name;
        std::function<void(TFconsigne&)> enter;
    };
    // The five states are tried as writer and as reader, with the same or a new reading window: 5
    // x 5 x 2 = 50 combinations of three rounds each.
    const std::vector<State> states = {
        {"as created", [](TFconsigne&) {}},
        {"edited, OK", [&](TFconsigne& w) { edit(w, &TFconsigne::BitBtn1); }},
        {"edited, Annuler", [&](TFconsigne& w) { edit(w, &TFconsigne::BitBtn2); }},
        {"presented", [](TFconsigne& w) { w.PresentInstruction(); }},
        {"presented, then hidden", [](TFconsigne& w) {
             w.PresentInstruction();
             w.HideInstruction();
         }},
    };
    for (const State& saved : states) {
        for (const State& reading : states) {
            for (const bool newWindow : {false, true}) {
                SCOPED_TRACE(std::string("saved ") + saved.name + ", read by " + (newWindow ? "a new" : "the same") +
                             " window " + reading.name);
                Program writer = newProgram();
                Program reader = newProgram();
                // Three rounds, the reader's document saved in its turn and read by the other:
                // a height that shrank or grew at each save would show.
                for (int round = 0; round < 3; ++round) {
                    // The state is entered again in each round, since after the swap the writer is
                    // the window that was the reader before.
                    saved.enter(*writer.window);
                    platform::MemoryStream block;
                    WriteInstruction(block, *writer.settings);
                    if (newWindow) reader = newProgram();
                    // The reader is already in its state when the block arrives, so ApplySettings
                    // is also tested on a window that is being presented, where no panel takes any
                    // height.
                    reading.enter(*reader.window);
                    platform::MemoryStream in(block.Data());
                    ReadInstruction(in, *reader.settings);
                    reader.window->ApplySettings();
                    EXPECT_EQ(reader.window->Memo1->height(), memo) << "round " << round << ", as read";
                    EXPECT_EQ(edit(*reader.window, &TFconsigne::BitBtn2), memo) << "round " << round << ", edited";
                    reader.window->PresentInstruction();
                    EXPECT_EQ(reader.window->Memo1->height(), memo) << "round " << round << ", presented";
                    reader.window->HideInstruction();
                    // The memo could look right with a wrong stored height for a while, so the
                    // number that the next save will write is checked too.
                    EXPECT_EQ(reader.settings->instructionBounds.height, 154) << "round " << round;
                    // The reader, with the bounds it has just read, becomes the next writer, which
                    // lets a small error add up over the rounds.
                    std::swap(writer, reader);
                }
            }
        }
    }
}

// Blocks whose height left too little room for the memo (written when the stored height
// lost the settings panel at each save) give a memo of at least one line of its font.
TEST_F(InstructionWindowTest, AStoredHeightTooSmallForTheMemoGivesItOneLine)
{
    // The smallest height to be stored: 26 for the frame and 55 for the panel, plus the smallest
    // memo.
    const int least = TFconsigne::kFrameHeight + TFconsigne::kPanelHeight + TFconsigne::kMinMemoHeight;
    // 99 is 154 less one panel of 55, and 44 is 99 less another. The 1, 0 and -500 stand for
    // heights with no room even for the frame.
    for (const int stored : {1, 44, 99, 0, -500}) {
        SCOPED_TRACE(stored);
        InstructionSettings written = settings;
        written.instructionBounds = InstructionBounds{30, 40, 900, stored};
        platform::MemoryStream block;
        WriteInstruction(block, written);
        platform::MemoryStream in(block.Data());
        ReadInstruction(in, settings);
        window->ApplySettings();
        // The line is measured in the memo's own font, because a large font needs more than the
        // fixed minimum; the memo must reach the larger of the two.
        const int line = QFontMetrics(window->Memo1->font()).lineSpacing();
        EXPECT_GE(window->Memo1->height(), std::max(TFconsigne::kMinMemoHeight, line));
        // The stored height is raised as well, not just the window, so a later save writes a
        // usable number.
        EXPECT_GE(settings.instructionBounds.height, least);
        // Presenting takes the panel's 55 pixels off the stored height, so a correction that held
        // in the editor alone would fail here.
        window->PresentInstruction();
        EXPECT_GE(window->Memo1->height(), std::max(TFconsigne::kMinMemoHeight, line)) << "presented";
        window->HideInstruction();
    }
}
