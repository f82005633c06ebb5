// The soak's actions, their making and their replay on the main window (see Soak.h).
//
// One Session is one start of the program: a fresh Program and TFqor, a private folder with a
// few files to open and import, the recording speech object and the fake clock. Dialogs of the
// platform layer answer from ScriptedDialogs, filled before each action from the action's
// answers number; Qt's modal dialogs are answered by a zero-time timer that fires in their
// event loop, fiddles with some of their controls and accepts or rejects them.
#include "soak/Soak.h"

#include "FakePump.h"
#include "JournalModel.h"
#include "ScriptedDialogs.h"

#include "app/Program.h"
#include "app/MainWindow.h"
#include "app/InstructionWindow.h"
#include "platform/RecordingVoice.h"
#include "platform/Settings.h"
#include "app/EditorWidget.h"
#include "view/Editor.h"
#include "view/Journal.h"

#include <QAbstractPrintDialog>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

namespace soak {

// --- Lines ---------------------------------------------------------------------------------

std::string Escape(const std::string& bytes)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 32 && u < 127 && u != '%') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Action::Line() const
{
    std::string out = (nested ? "~" + std::to_string(skipped) + " " : "") + std::to_string(answers) + " " + verb;
    for (const std::string& a : args) out += " " + a;
    return out;
}

std::optional<Action> Action::Parse(const std::string& line)
{
    std::istringstream in(line);
    std::string first;
    if (!(in >> first) || first[0] == '#') return std::nullopt;
    Action a;
    try {
        if (first[0] == '~') {
            a.nested = true;
            a.skipped = std::stoi(first.substr(1));
            if (!(in >> first)) return std::nullopt;
        }
        a.answers = static_cast<std::uint32_t>(std::stoul(first));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!(in >> a.verb)) return std::nullopt;
    for (std::string w; in >> w;) a.args.push_back(w);
    return a;
}

// --- Making actions --------------------------------------------------------------------------

namespace {

const char* const kMenus[] = {
    "Ouvrir1", "Enregistrer1", "Enregistrersous1", "Importerfichiertxt1", "Imprimer1", "Aperuavantimpression1",
    "Dfaire1", "Refaire1", "Coller1", "Viderletexte1", "Policedecaractres1", "Couleurdefond1", "guidesvisibles1",
    "consigne1", "Coupuresaprschaqueponctuation1", "Coupuresdesphrases1", "Coupuresparagraphes1",
    "Modifierlasortievocale1", "Supprimertouteslescoupures1", "Modifierlatemporisationdesponctuations1",
    "Modeprparation1", "Modetravail1", "OptionsModetravail1", "N3",
};
// The print commands build a printer and its dialog: rarer than the others.
bool IsRareMenu(const std::string& name) { return name == "Imprimer1" || name == "Aperuavantimpression1"; }

const char* const kButtons[] = {
    "BoutPolice", "BoutBalayage", "BoutSurligne", "ChBPointsArret", "BoutSouligne", "BoutEncadre", "BoutCoupure",
    "boutsupcoupure", "BoutZoomplus", "BoutZoomMoins", "BoutIntLgplus", "BoutIntLgmoins", "BoutEspmotplus",
    "BoutEspmotmoins", "boutConsigne", "BoutMode", "EditNomEleve", "BoutEnregSituation", "BoutRestaureSit",
};

const char* const kTyped = "abcdefghijklmnopqrstuvwxyzABCDEZ0123456789.,;:!?'-()\"";
// What an input method commits on a French keyboard: dead keys, composed characters, the
// upper half of the code page, and a few that the code page lacks.
const char* const kCommits[] = {"é", "è", "ê", "à", "ç", "ù", "â", "î", "ô", "û", "ë", "ï", "ü", "É", "À", "Ç",
                                "œ", "Œ", "«", "»", "…", "€", "ça", "où", "...", "ŝ", "\u0302", "a\tb"};
const char* const kMoves[] = {"Left", "Right", "Up", "Down", "Home", "End"};
const char* const kShortcuts[] = {"Z+ctrl", "Z+ctrl+alt", "V+ctrl", "F6", "F6+ctrl", "S+ctrl", "O+ctrl", "Escape", "Tab"};
const char* const kClips[] = {"Bonjour les enfants.", "un\ndeux\r\ntrois", "", "é€œ…", "a-b-c d,e;f", "long" "mot" "sans" "espace" "aucun"};

}  // namespace

bool Generator::NestHere(int depth) { return depth < 2 && Chance(0.25); }

Action Generator::Next(bool nested)
{
    Action a;
    a.nested = nested;
    a.answers = static_cast<std::uint32_t>(rng_() & 0x7FFFFFFF);
    ++count_;
    if (!nested && verifyEvery_ > 0 && count_ % verifyEvery_ == 0) {
        a.verb = "verify";
        return a;
    }
    auto coord = [&](int max) { return std::to_string(Pick(max)); };
    // While a reading waits, the pupil mostly presses the space bar, the button or the text.
    if (nested && Chance(0.4)) {
        switch (Pick(4)) {
        case 0: a.verb = "key"; a.args = {"Space"}; break;
        case 1: a.verb = "button"; a.args = {"BoutBalayage"}; break;
        case 2: a.verb = "press"; a.args = {coord(960), coord(500)}; break;
        default: a.verb = "move"; a.args = {coord(960), coord(500)}; break;
        }
        return a;
    }
    const int w = Pick(1000);
    if (w < 260) {
        a.verb = "type";
        const int n = static_cast<int>(std::char_traits<char>::length(kTyped));
        // Spaces and dots often, so that words, sentences and ellipses are made.
        const int k = Pick(n + 14);
        std::string c = k < n ? std::string(1, kTyped[k]) : (k < n + 10 ? " " : ".");
        a.args = {Escape(c)};
    } else if (w < 320) {
        a.verb = "commit";
        a.args = {Escape(kCommits[Pick(std::size(kCommits))])};
    } else if (w < 360) {
        a.verb = "key";
        a.args = {"Return"};
    } else if (w < 420) {
        a.verb = "key";
        a.args = {Chance(0.55) ? "Backspace" : "Delete"};
    } else if (w < 500) {
        a.verb = "key";
        a.args = {kMoves[Pick(std::size(kMoves))]};
        if (Chance(0.2)) a.args[0] += "+shift";
    } else if (w < 520) {
        a.verb = "key";
        a.args = {"Space"};
    } else if (w < 580) {
        a.verb = "key";
        a.args = {kShortcuts[Pick(std::size(kShortcuts))]};
    } else if (w < 650) {
        a.verb = Chance(0.1) ? "rpress" : "press";
        a.args = {coord(960), coord(500)};
    } else if (w < 690) {
        a.verb = "drag";
        a.args = {coord(960), coord(500), coord(960), coord(500)};
    } else if (w < 720) {
        a.verb = "dclick";
        a.args = {coord(960), coord(500)};
    } else if (w < 740) {
        a.verb = "move";
        a.args = {coord(960), coord(500)};
    } else if (w < 830) {
        a.verb = "menu";
        std::string name = kMenus[Pick(std::size(kMenus))];
        if (IsRareMenu(name) && !Chance(0.1)) name = "Dfaire1";
        a.args = {name};
    } else if (w < 960) {
        a.verb = "button";
        a.args = {kButtons[Pick(std::size(kButtons))]};
    } else if (w < 975) {
        a.verb = "clip";
        a.args = {Escape(kClips[Pick(std::size(kClips))])};
    } else if (w < 988) {
        a.verb = "scroll";
        a.args = {coord(30)};
    } else {
        a.verb = "combo";
        a.args = {coord(4)};
    }
    return a;
}

// --- One start of the program ------------------------------------------------------------

namespace {

// The pupil's texts: accented words in Windows-1252, CR LF and LF line ends, a word longer
// than a line, an empty file, and files that are not documents.
void WriteFixtures(const QString& dir)
{
    auto write = [&](const char* name, const std::string& bytes) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    write("texte1.txt",
          "Le petit ch\xE2teau. \xC0 l'or\xE9" "e du bois, un li\xE8vre : il saute ; il court !\r\n"
          "O\xF9 va-t-il\x85 Vers la rivi\xE8re ? Oui.\r\n\r\nFin (du conte).\r\n");
    write("texte2.txt", "un\ndeux\ttrois\n" + std::string(180, 'm') + " fin\n");
    write("vide.txt", "");
    static const char garbage[] = "\x03\x00\xFF\xFF\xFF\x7F garbage";
    write("abime.qor", std::string(garbage, sizeof garbage - 1));
    write("court.qor", std::string("\x02", 1));
}

std::vector<std::string> OpenCandidates(const std::string& dir)
{
    return {dir + "/texte1.txt", dir + "/texte2.txt", dir + "/vide.txt", dir + "/abime.qor", dir + "/court.qor",
            dir + "/doc1.qor",   dir + "/doc2.qor",   dir + "/absent.qor", dir + "/doc1"};
}

std::vector<std::string> SaveCandidates(const std::string& dir)
{
    return {dir + "/doc1.qor", dir + "/doc2.qor", dir + "/doc1", dir + "/manque/doc.qor"};
}

platform::Font FontOf(std::mt19937& rng)
{
    static const char* const names[] = {"Arial", "Liberation Serif", "DejaVu Sans", "Police Absente"};
    platform::Font f;
    f.name = names[rng() % 4];
    f.height = -static_cast<int>(8 + rng() % 60);
    f.style = static_cast<std::uint8_t>(rng() % 16);
    f.color = static_cast<platform::Color>(rng() % 0x1000000);
    f.charset = platform::ANSI_CHARSET;
    return f;
}

// What a user does with a modal dialog: changes a few of its values, then OK or cancel.
void Fiddle(QDialog& d, std::mt19937& rng)
{
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    for (QSpinBox* s : d.findChildren<QSpinBox*>()) {
        if (s->isVisible() && s->isEnabled() && chance(30)) s->setValue(s->minimum() + static_cast<int>(rng() % (s->maximum() - s->minimum() + 1)));
    }
    for (QSlider* s : d.findChildren<QSlider*>()) {
        if (s->isVisible() && s->isEnabled() && chance(30)) s->setValue(s->minimum() + static_cast<int>(rng() % (s->maximum() - s->minimum() + 1)));
    }
    for (QComboBox* c : d.findChildren<QComboBox*>()) {
        if (c->isVisible() && c->isEnabled() && c->count() > 0 && chance(30)) c->setCurrentIndex(static_cast<int>(rng() % c->count()));
    }
    for (QLineEdit* e : d.findChildren<QLineEdit*>()) {
        if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && chance(20))
            e->setText(chance(50) ? QStringLiteral("lapin") : QString());
    }
    for (QPlainTextEdit* e : d.findChildren<QPlainTextEdit*>()) {
        if (e->isVisible() && !e->isReadOnly() && chance(40))
            e->setPlainText(chance(70) ? QStringLiteral("Lis le texte à voix haute.") : QString());
    }
    for (QTextEdit* e : d.findChildren<QTextEdit*>()) {
        if (e->isVisible() && !e->isReadOnly() && chance(40))
            e->setPlainText(chance(70) ? QStringLiteral("Lis le texte à voix haute.") : QString());
    }
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        if (!d.isVisible()) return;
        if (!b->isVisible() || !b->isEnabled()) continue;
        if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && chance(20)) b->click();
        else if (qobject_cast<QPushButton*>(b) && chance(6)) b->click();
    }
}

}  // namespace

class Session {
public:
    Session()
    {
        dir_ = folder_.path().toStdString();
        WriteFixtures(folder_.path());
        // Nothing of an earlier start may reach this one, or a list would not fail again on
        // its own: the clipboard, the user's settings, saved defaults and the pupil history.
        QGuiApplication::clipboard()->clear();
        setenv("QOR_DOCUMENTS_DIR", (dir_ + "/documents").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
        settings_ = std::make_unique<platform::SettingsStore>(dir_ + "/settings/qor.ini");
        platform::SetUserSettings(settings_.get());
        auto v = std::make_unique<platform::RecordingVoice>(std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)"});
        voice_ = v.get();
        voice_->current = voice_->voices.front();
        voice_->waitsPerSpeech = 2;
        voice_->onWait = [this] { Nest(); };
        program_.speech.voiceObject = std::move(v);
        pump_.onMessages = [this] { Nest(); };
        window_ = std::make_unique<TFqor>(program_);
        // Run from its build folder the program saves its defaults beside itself: here they go
        // to the start's own folder.
        program_.optionsFilePath = dir_ + "/optionsqor.opt";
        program_.pausesFilePath = dir_ + "/tempoponct.par";
        program_.CreateInstructionWindow();
        window_->show();
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get())) std::fprintf(stderr, "the main window did not become active\n");
        answerer_.setInterval(0);
        QObject::connect(&answerer_, &QTimer::timeout, [this] { AnswerModal(); });
        answerer_.start();
        rngs_.emplace_back(0);
    }
    ~Session()
    {
        answerer_.stop();
        voice_->onWait = nullptr;
        pump_.onMessages = nullptr;
        window_.reset();
        platform::SetUserSettings(nullptr);
    }

    // Runs the list (replay) or the generator (making the list as it goes) until count actions
    // ran or a check failed.
    Outcome Run(const std::vector<Action>* list, Generator* gen, int count)
    {
        list_ = list;
        gen_ = gen;
        next_ = 0;
        while (!outcome_.failed) {
            if (list_) {
                if (next_ >= list_->size()) break;
                Action a = (*list_)[next_++];
                Perform(a);
            } else {
                if (static_cast<int>(outcome_.ran.size()) >= count) break;
                Perform(gen_->Next(false));
            }
        }
        if (!outcome_.failed && gen_) {
            Action last;
            last.verb = "verify";
            Perform(last);
        }
        return outcome_;
    }

private:
    TEditeur& View() { return window_->Editor(); }

    // The program waits (a speech's poll, a pause, a hover): an action may come in between.
    void Nest()
    {
        if (outcome_.failed || depth_ == 0 || depth_ > 2) return;
        // The same wait as when the list was made: as many passed without an action first.
        if (list_) {
            if (next_ < list_->size() && (*list_)[next_].nested) {
                if (waits_ < (*list_)[next_].skipped) {
                    ++waits_;
                    return;
                }
                Action a = (*list_)[next_++];
                Perform(a);
            }
        } else if (gen_ && static_cast<int>(outcome_.ran.size()) < limit_) {
            if (!gen_->NestHere(depth_ - 1)) {
                ++waits_;
                return;
            }
            Action a = gen_->Next(true);
            a.skipped = waits_;
            Perform(a);
        }
    }

    void Perform(const Action& a)
    {
        waits_ = 0;
        outcome_.ran.push_back(a);
        ++depth_;
        rngs_.emplace_back(a.answers);
        FillDialogs();
        std::string problem;
        try {
            problem = Do(a);
        } catch (const std::exception& e) {
            problem = std::string("exception: ") + e.what();
        }
        // Between two actions of the user the event loop runs: the window gets the activation
        // back after a dialog, the focus moves, posted events arrive.
        if (depth_ == 1) QApplication::processEvents();
        rngs_.pop_back();
        if (problem.empty()) problem = Check();
        if (trace_) {
            TEditeur& v = View();
            std::fprintf(stderr, "%*s%s -> %d chars, mode %d, caret %d, sel %d+%d, %zu cuts, %zu styles, journal %lld\n",
                         2 * (depth_ - 1), "", a.Line().c_str(), v.Length(), v.workMode(), v.caret(), v.selStart(),
                         v.selLength(), v.cuts().size(), v.styles().size(), static_cast<long long>(program_.journal.Size()));
        }
        --depth_;
        if (!problem.empty() && !outcome_.failed) {
            outcome_.failed = true;
            outcome_.problem = problem;
        }
        // A nested action's scripted answers are gone once it has run.
        ClearDialogs();
        waits_ = 0;
    }

    std::mt19937& Rng() { return rngs_.back(); }

    void FillDialogs()
    {
        std::mt19937& rng = Rng();
        ClearDialogs();
        static const platform::ModalResult results[] = {platform::ModalResult::Yes, platform::ModalResult::No,
                                                        platform::ModalResult::Cancel, platform::ModalResult::Ok};
        for (int i = 0; i < 3; ++i) dialogs_.answers.push_back(results[rng() % 4]);
        const std::vector<std::string> opens = OpenCandidates(dir_);
        const std::vector<std::string> saves = SaveCandidates(dir_);
        for (int i = 0; i < 2; ++i) {
            if (rng() % 5 != 0) dialogs_.openPaths.push_back(opens[rng() % opens.size()]);
            if (rng() % 5 != 0) dialogs_.savePaths.push_back(saves[rng() % saves.size()]);
            if (rng() % 5 != 0) dialogs_.fonts.push_back(FontOf(rng));
            if (rng() % 5 != 0) dialogs_.colors.push_back(static_cast<platform::Color>(rng() % 0x1000000));
        }
    }
    void ClearDialogs()
    {
        dialogs_.answers.clear();
        dialogs_.openPaths.clear();
        dialogs_.savePaths.clear();
        dialogs_.fonts.clear();
        dialogs_.colors.clear();
        dialogs_.confirmations.clear();
        dialogs_.yesNoConfirmations.clear();
        dialogs_.openDialogs.clear();
        dialogs_.saveDialogs.clear();
        dialogs_.fontPresets.clear();
        dialogs_.colorPresets.clear();
        dialogs_.messages.clear();
    }

    void AnswerModal()
    {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || answering_.count(d)) return;
        answering_.insert(d);
        std::mt19937& rng = Rng();
        // A button of this dialog may open another one: the timer that runs this call fires no
        // more until it returns, so one of its own will answer that one.
        QTimer::singleShot(0, &answerer_, [this] { AnswerModal(); });
        // Printing goes no further than its dialog and preview.
        const bool printing = d->inherits("QAbstractPrintDialog") || d->inherits("TPrintPreview");
        if (!printing) Fiddle(*d, rng);
        if (d->isVisible()) {
            if (!printing && rng() % 2) d->accept();
            else d->reject();
        }
        answering_.erase(d);
    }

    // Where the window system sends a key: to the focused control of the active window. A
    // window that closed gives the activation back to the main window, as the window manager
    // does (the offscreen platform has none), so no key reaches a control that is not shown.
    QWidget* KeyTarget()
    {
        QWidget* active = QApplication::activeWindow();
        if (!active || !active->isVisible()) {
            window_->activateWindow();
            QApplication::processEvents();
            active = QApplication::activeWindow();
        }
        if (!active || !active->isVisible()) active = window_.get();
        QWidget* w = QApplication::focusWidget();
        return w && w->isVisible() && w->window() == active ? w : active;
    }

    static bool ParseKey(const std::string& written, Qt::Key& key, Qt::KeyboardModifiers& mods)
    {
        std::vector<std::string> parts;
        std::stringstream in(written);
        for (std::string p; std::getline(in, p, '+');) parts.push_back(p);
        if (parts.empty()) return false;
        static const std::pair<const char*, Qt::Key> names[] = {
            {"Return", Qt::Key_Return}, {"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete},
            {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},         {"Up", Qt::Key_Up},
            {"Down", Qt::Key_Down},     {"Home", Qt::Key_Home},           {"End", Qt::Key_End},
            {"Space", Qt::Key_Space},   {"Escape", Qt::Key_Escape},       {"Tab", Qt::Key_Tab},
            {"F6", Qt::Key_F6},         {"Z", Qt::Key_Z},                 {"V", Qt::Key_V},
            {"S", Qt::Key_S},           {"O", Qt::Key_O},
        };
        bool found = false;
        for (const auto& [name, k] : names) {
            if (parts[0] == name) {
                key = k;
                found = true;
            }
        }
        mods = Qt::NoModifier;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "ctrl") mods |= Qt::ControlModifier;
            if (parts[i] == "alt") mods |= Qt::AltModifier;
            if (parts[i] == "shift") mods |= Qt::ShiftModifier;
        }
        return found;
    }

    int Arg(const Action& a, std::size_t i) const { return i < a.args.size() ? std::atoi(a.args[i].c_str()) : 0; }
    QPoint Point(const Action& a, std::size_t i) const
    {
        const QSize size = window_->EditorHost()->size();
        return {std::clamp(Arg(a, i), 0, std::max(0, size.width() - 1)), std::clamp(Arg(a, i + 1), 0, std::max(0, size.height() - 1))};
    }

    // Runs one action; a problem found on the way (a verify that does not give the text back).
    std::string Do(const Action& a)
    {
        QWidget* host = window_->EditorHost();
        const std::string arg = a.args.empty() ? std::string() : a.args[0];
        if (a.verb == "type") {
            const std::string c = Unescape(arg);
            if (c.size() == 1) QTest::keyClick(KeyTarget(), c[0]);
        } else if (a.verb == "commit") {
            QInputMethodEvent event(QStringLiteral("^"), {});
            event.setCommitString(QString::fromStdString(Unescape(arg)));
            QApplication::sendEvent(KeyTarget(), &event);
        } else if (a.verb == "key") {
            Qt::Key key{};
            Qt::KeyboardModifiers mods;
            if (ParseKey(arg, key, mods)) QTest::keyClick(KeyTarget(), key, mods);
        } else if (a.verb == "press" || a.verb == "rpress") {
            QTest::mouseClick(host, a.verb == "press" ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier, Point(a, 0));
        } else if (a.verb == "dclick") {
            // As the window system gives it: a click, then the second press as Qt's double
            // click event, then its release.
            QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier, Point(a, 0));
            QTest::mouseDClick(host, Qt::LeftButton, Qt::NoModifier, Point(a, 0));
            QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, Point(a, 0));
        } else if (a.verb == "drag") {
            const QPoint from = Point(a, 0), to = Point(a, 2);
            QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, from);
            for (int i = 1; i <= 3; ++i) QTest::mouseMove(host, from + (to - from) * i / 3);
            QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, to);
        } else if (a.verb == "move") {
            QTest::mouseMove(host, Point(a, 0));
        } else if (a.verb == "menu") {
            QAction* action = window_->findChild<QAction*>(QString::fromStdString(arg));
            if (action && action->isEnabled() && action->isVisible()) action->trigger();
        } else if (a.verb == "button") {
            QWidget* w = window_->findChild<QWidget*>(QString::fromStdString(arg));
            if (w && w->isVisible() && w->isEnabled()) QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        } else if (a.verb == "clip") {
            QGuiApplication::clipboard()->setText(QString::fromStdString(Unescape(arg)));
        } else if (a.verb == "scroll") {
            if (window_->ScrollBar1->isEnabled()) window_->ScrollBar1->setValue(Arg(a, 0));
        } else if (a.verb == "combo") {
            QComboBox* c = window_->combohst;
            if (c->count() > 0) c->setCurrentIndex(Arg(a, 0) % c->count());
        } else if (a.verb == "verify") {
            return Verify();
        }
        return {};
    }

    std::string Check()
    {
        window_->EditorHost()->repaint();
        std::string problem = View().CheckInvariants();
        if (problem.empty()) {
            for (const std::string& e : dialogs_.errors) {
                // The default error report shows a fault of the program itself in the words of
                // the library that raised it.
                for (const char* internal : {"std::", "_M_", "basic_string", "vector", "out of range", "bad_alloc"}) {
                    if (e.find(internal) != std::string::npos) problem = "an internal error reached the user: " + e + "\n";
                }
            }
        }
        dialogs_.errors.clear();
        return problem;
    }

    struct State {
        std::string text;
        std::vector<StyleEntry> styles;  // the entry of every character
        std::vector<std::pair<int, int>> cuts;
    };
    State Take()
    {
        State s;
        TEditeur& v = View();
        s.text = v.text();
        for (int k = 1; k <= v.Length() && !v.styles().empty(); ++k)
            s.styles.push_back(v.styles()[static_cast<std::size_t>(v.StyleIndexOf(k))]);
        s.cuts = journal_model::CutsOf(v);
        std::sort(s.cuts.begin(), s.cuts.end());
        return s;
    }

    // Undoes every record before the journal's position, then redoes as many: the journal
    // must end where it stood, no longer or shorter, with the invariants holding at each step.
    std::string UndoAllRedoAll()
    {
        TEditeur& v = View();
        Journal& journal = program_.journal;
        const std::int64_t size = journal.Size();
        const std::int64_t position = journal.Position();
        int undos = 0;
        while (journal.CanUndo() && undos <= size) {
            const std::int64_t at = journal.Position();
            window_->Dfaire1->isEnabled() ? window_->Dfaire1->trigger() : v.Undo();
            ++undos;
            if (journal.Position() >= at) return "undo did not move back from " + std::to_string(at) + "\n";
            const std::string p = v.CheckInvariants();
            if (!p.empty()) return "after undo " + std::to_string(undos) + ": " + p;
        }
        // Back to where the journal stood: what had been undone before stays to be redone.
        int redos = 0;
        while (journal.CanRedo() && redos < undos) {
            window_->Refaire1->isEnabled() ? window_->Refaire1->trigger() : v.Redo();
            ++redos;
            const std::string p = v.CheckInvariants();
            if (!p.empty()) return "after redo " + std::to_string(redos) + ": " + p;
        }
        std::ostringstream out;
        if (journal.Size() != size) out << "the journal went from " << size << " to " << journal.Size() << " bytes\n";
        if (redos != undos || journal.Position() != position)
            out << undos << " undos but " << redos << " redos, the journal at " << journal.Position() << " for " << position << "\n";
        return out.str();
    }

    static std::string CutList(const std::vector<std::pair<int, int>>& cuts)
    {
        std::string out;
        for (const auto& c : cuts) out += " " + std::to_string(c.first) + ":" + std::to_string(c.second);
        return out;
    }

    // Undo all, redo all gives back the text. It need not give back every style, cut and
    // pause: a replayed typing over a selection takes the style of the character before it, a
    // deletion undone by the user earlier did not bring back the cuts it removed (and the
    // record that would remove them again may be gone), a replayed cut takes a pause from the
    // settings in force. A second round starts from what the first one made, so it gives back
    // everything: the styles and the cuts that undo restores, pauses included.
    std::string Verify()
    {
        TEditeur& v = View();
        if (depth_ > 1 || v.workMode() != 0 || v.ReadingInProgress()) return {};
        const State before = Take();
        std::string problem = UndoAllRedoAll();
        if (!problem.empty()) return problem;
        const State once = Take();
        std::ostringstream out;
        if (once.text != before.text)
            out << "undo all, redo all gave the text \"" << journal_model::Shown(once.text) << "\" for \""
                << journal_model::Shown(before.text) << "\"\n";
        if (!out.str().empty()) return out.str();
        problem = UndoAllRedoAll();
        if (!problem.empty()) return "second round: " + problem;
        const State twice = Take();
        if (twice.text != once.text)
            out << "a second undo all, redo all gave the text \"" << journal_model::Shown(twice.text) << "\" for \""
                << journal_model::Shown(once.text) << "\"\n";
        else if (twice.styles.size() != once.styles.size())
            out << "a second undo all, redo all gave " << twice.styles.size() << " styled characters for " << once.styles.size() << "\n";
        else {
            for (std::size_t k = 0; k < twice.styles.size(); ++k) {
                if (!journal_model::SameEntry(twice.styles[k], once.styles[k])) {
                    out << "a second undo all, redo all changed the style of character " << k + 1 << "\n";
                    break;
                }
            }
        }
        if (twice.cuts != once.cuts)
            out << "a second undo all, redo all gave the cuts" << CutList(twice.cuts) << " for" << CutList(once.cuts) << "\n";
        return out.str();
    }

    QTemporaryDir folder_;
    std::string dir_;
    std::unique_ptr<platform::SettingsStore> settings_;
    FakePump pump_;
    ScriptedDialogs dialogs_;
    Program program_;
    platform::RecordingVoice* voice_ = nullptr;
    std::unique_ptr<TFqor> window_;
    QTimer answerer_;
    std::set<QDialog*> answering_;
    std::vector<std::mt19937> rngs_;

    const std::vector<Action>* list_ = nullptr;
    Generator* gen_ = nullptr;
    std::size_t next_ = 0;
    int depth_ = 0;
    // The program's waits since an action last began or ended.
    int waits_ = 0;
    int limit_ = 1 << 30;
    // SOAK_TRACE set: every action is printed with the state it left.
    bool trace_ = std::getenv("SOAK_TRACE") != nullptr;
    Outcome outcome_;

    friend Outcome RunGenerated(std::uint64_t, int);
};

Outcome RunGenerated(std::uint64_t seed, int count)
{
    Generator gen(seed);
    Session s;
    s.limit_ = count;
    return s.Run(nullptr, &gen, count);
}

Outcome RunList(const std::vector<Action>& actions)
{
    Session s;
    return s.Run(&actions, nullptr, 0);
}

// --- Shrinking -------------------------------------------------------------------------------

namespace {

// What kind of problem a run found: its first line without the numbers, so that a shorter list
// that fails otherwise does not count.
std::string Kind(const std::string& problem)
{
    std::string first = problem.substr(0, problem.find('\n'));
    std::string out;
    for (const char c : first) {
        if (c >= '0' && c <= '9') {
            if (out.empty() || out.back() != '#') out += '#';
        } else {
            out += c;
        }
    }
    return out.substr(0, 40);
}

}  // namespace

std::vector<Action> Shrink(const std::vector<Action>& failing, int& tries)
{
    const Outcome first = RunList(failing);
    tries = 1;
    if (!first.failed) return failing;
    const std::string kind = Kind(first.problem);
    const auto start = std::chrono::steady_clock::now();
    auto fails = [&](const std::vector<Action>& list) {
        ++tries;
        const Outcome o = RunList(list);
        return o.failed && Kind(o.problem) == kind;
    };
    auto timeLeft = [&] { return std::chrono::steady_clock::now() - start < std::chrono::minutes(10); };
    std::vector<Action> current = first.ran;  // what ran up to the failure
    std::size_t n = 2;
    while (current.size() >= 2 && timeLeft()) {
        const std::size_t chunk = (current.size() + n - 1) / n;
        bool reduced = false;
        for (std::size_t i = 0; i < n && !reduced && timeLeft(); ++i) {
            const std::size_t from = i * chunk, to = std::min(current.size(), from + chunk);
            if (from >= to) continue;
            // The complement of the chunk first: removing the chunk.
            std::vector<Action> without(current.begin(), current.begin() + static_cast<long>(from));
            without.insert(without.end(), current.begin() + static_cast<long>(to), current.end());
            if (!without.empty() && fails(without)) {
                current = without;
                n = std::max<std::size_t>(n - 1, 2);
                reduced = true;
            }
        }
        if (!reduced) {
            if (n >= current.size()) break;
            n = std::min(current.size(), n * 2);
        }
    }
    return current;
}

}  // namespace soak
