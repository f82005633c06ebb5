// The instruction window "Consigne" (form Fconsigne). The teacher edits the instruction and
// its settings in it, modally, in a window with the desktop's usual frame that can be moved,
// sized and closed. The pupil has it presented: shown read-only with its written form for
// `displayDelay` seconds, or only spoken. While presented the window has no frame of the
// window manager, which would keep presses on it for itself: it draws its own caption strip
// and border, so that a press anywhere on it, caption included, ends the presentation.
//
// The print routine draws the instruction's block under the page's header through
// PrintInstruction.
//
// Invariants:
//  - the settings shown by the controls (font, speakOnOpen, spokenOnly, displayDelay) are
//    those of the InstructionSettings given at construction: a change of a control writes
//    them at once, and Annuler does not take them back; only the text waits for OK;
//  - instructionText is kept with CR LF line ends, whatever the memo uses;
//  - `displayed` is true exactly while the instruction is presented: the window is shown
//    frameless with its caption, the settings panel hidden, the memo read-only with the
//    written form; the countdown only counts while it is true;
//  - instructionBounds is the window's place and size: the window takes it whenever it is
//    shown or placed, and gives its new place and size back when the teacher moves or sizes
//    it. Its height is the edited window's, whatever state the window is in: the frame (the
//    drawn one, or the allowance for the desktop's of the same height) and the settings
//    panel always count, so that the memo keeps its height in every state and from a saved
//    block to the window that reads it. Its top is the frame's; the window's own area is
//    placed below the frame's allowance, so that the same bounds give the same place at
//    every showing (no drift from one frame to the other). The memo is never less than
//    kMinMemoHeight high, nor less than one line of its font.
//  - the window never hides while a speech is under way; a hide refused then is taken up by
//    the countdown at its first tick after the speech.
#pragma once

#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "store/InstructionSettings.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class SpeechLayer;

// What the window asks of the speech layer.
struct InstructionSpeech {
    // Speaks Windows-1252 text and returns when it has been heard, the window's messages
    // running meanwhile; does nothing while another speech is under way.
    std::function<void(const std::string&)> speak;
    // Drops the speech in progress.
    std::function<void()> stop;
    // A speech is under way.
    std::function<bool()> speaking;
};

// The calls of the speech layer (Speak, StopSpeaking) and its `speaking` flag; the layer
// outlives the window.
InstructionSpeech SpeechLayerCalls(SpeechLayer& layer);

// The strip drawn at the top of the presented instruction in place of the window manager's
// title bar: "Consigne" on the colour of an active caption.
class InstructionCaption : public QWidget {
    Q_OBJECT
public:
    explicit InstructionCaption(QWidget* parent);

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TFconsigne : public QDialog {
    Q_OBJECT
public:
    // Height of the settings panel and width of the speaker strip.
    static constexpr int kPanelHeight = 55;
    static constexpr int kSpeakerStripWidth = 64;
    // The drawn frame of the presented window: a border all round and the caption strip
    // under the top border. Its height is also what the window manager's frame is allowed
    // while the window is edited, so that the memo keeps its height from one to the other.
    static constexpr int kBorder = 2;
    static constexpr int kCaptionHeight = 22;
    static constexpr int kFrameHeight = 2 * kBorder + kCaptionHeight;
    static constexpr int kTickMs = 500;
    // The least height of the memo, whatever the stored bounds say.
    static constexpr int kMinMemoHeight = 30;

    // settings outlive the window. timer is Timer1 (a desktop timer unless a test gives its own).
    TFconsigne(InstructionSettings& settings, InstructionSpeech speech, QWidget* owner = nullptr,
               std::unique_ptr<platform::Timer> timer = platform::CreateTimer());
    ~TFconsigne() override;

    QWidget* Panel1 = nullptr;
    QRadioButton* RBFenetreconsigne = nullptr;
    QRadioButton* RBConsigneorale = nullptr;
    QToolButton* boutPolice = nullptr;
    QCheckBox* chboralisation = nullptr;
    QSpinBox* SEtempo = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Annuler
    QWidget* Panel2 = nullptr;
    QToolButton* BoutSon = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    InstructionCaption* Caption = nullptr;
    std::unique_ptr<platform::Timer> Timer1;

    // Modal editing of the text and the settings; true when closed with OK, which takes the
    // memo's text. Called while the instruction is presented, it stops any speech and ends
    // the presentation first.
    bool EditInstruction();
    // Speaks the instruction when it is only spoken; otherwise shows its written form,
    // read-only, and starts the countdown (again from the full delay when already shown),
    // speaking it when speakOnOpen is set.
    void PresentInstruction();
    // Ends a presentation, unless a speech is under way.
    void HideInstruction();
    bool IsInstructionEmpty() const;

    // Start-up's place: 20 pixels from the screen's left and top, the screen's width less 40,
    // 154 high.
    void SetDefaultGeometry(const QRect& screen);
    // The main window was moved or sized: the instruction takes its left, top and width.
    void FollowMainWindow(int left, int top, int width);
    // The settings were replaced (a document or a situation was read): the controls and the
    // window take them.
    void ApplySettings();
    // The instruction block of the printed page, its written form in the canvas's current
    // font: "Consigne" and its rule at (left, top), the lines wrapped 20 pixels before
    // rightEdge, a rule under them. Returns the y below the block.
    int PrintInstruction(platform::Canvas& canvas, int rightEdge, int top, int left) const;

    bool Displayed() const { return displayed_; }
    int RemainingMs() const { return remainingMs_; }

    // Handlers, named after their controls.
    void BoutSonClick();
    void boutPoliceClick();
    void Timer1Timer();

    void done(int result) override;

signals:
    // A presentation ended (the window hid itself or was hidden).
    void presentationEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Frame { Edited, Presented };
    void SetFrame(Frame frame);
    void ApplyFrameFlags();
    void LoadControls();
    void ApplyMemoFont();
    void ArrangeControls();
    void ApplyBounds();
    int MinimumBoundsHeight() const;
    QRect ClientRect(const InstructionBounds& bounds) const;
    void KeepBounds();
    void LoadMemo(const std::string& text);
    std::string MemoText() const;
    // Presses and keys while presented; true when the event was the presentation's.
    bool PresentedMouse(QEvent* event);
    bool PresentedKey(QEvent* event);

    InstructionSettings& settings_;
    InstructionSpeech speech_;
    Frame frame_ = Frame::Edited;
    bool displayed_ = false;
    bool editing_ = false;
    bool placing_ = false;  // the window is taking its bounds: its events give nothing back
    int remainingMs_ = 0;
};
