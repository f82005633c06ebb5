// The sound as a listener hears it, for the speech tests: a private PulseAudio server with a
// null sink (unless the test command already runs one, $QOR_PULSE_SINK), a recorder of the
// sink's monitor (parec), and measures of what was recorded. A test program that uses the
// server registers PulseServer as a global test environment once.
#pragma once

#include "platform/Wav.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace sound {

constexpr int kRate = 22050;

inline bool PulseAnswers()
{
    QProcess pactl;
    pactl.setStandardOutputFile(QProcess::nullDevice());
    pactl.setStandardErrorFile(QProcess::nullDevice());
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

// A private PulseAudio server for a test program, unless one is provided; a program registers
// it as a global test environment. A program whose sound must not mix with another's on the
// sink that the test command provides asks for a server of its own.
class PulseServer : public ::testing::Environment {
public:
    explicit PulseServer(bool ownServer = false) : ownServer_(ownServer) {}

    void SetUp() override
    {
        if (std::getenv("QOR_TEST_NO_SOUND_DEVICE")) {
            // A sound server that is not there: the desktop has no sound output.
            setenv("PULSE_SERVER", "unix:/nonexistent/qor-no-sound", 1);
            return;
        }
        if (const char* sink = std::getenv("QOR_PULSE_SINK"); !ownServer_ && sink && *sink && PulseAnswers()) {
            sink_ = sink;
            return;
        }
        if (!runtime_.isValid()) return;
        const QByteArray dir = runtime_.path().toLocal8Bit();
        QDir().mkpath(runtime_.path() + "/pulse");
        QDir().mkpath(runtime_.path() + "/state");
        setenv("XDG_RUNTIME_DIR", dir.constData(), 1);
        setenv("PULSE_RUNTIME_PATH", (dir + "/pulse").constData(), 1);
        setenv("PULSE_STATE_PATH", (dir + "/state").constData(), 1);
        const int rc = QProcess::execute(QStringLiteral("pulseaudio"),
            {"--daemonize=yes", "--exit-idle-time=-1", "--disallow-exit=no", "--system=false", "--disable-shm=yes", "-n",
             "--load=module-null-sink sink_name=qor_null sink_properties=device.description=qor_null",
             "--load=module-native-protocol-unix", "--log-target=file:" + runtime_.path() + "/pulse.log"});
        for (int i = 0; rc == 0 && i < 50 && !PulseAnswers(); ++i) QThread::msleep(100);
        if (rc == 0 && PulseAnswers()) {
            started_ = true;
            QProcess::execute(QStringLiteral("pactl"), {"set-default-sink", "qor_null"});
            sink_ = "qor_null";
        }
    }
    void TearDown() override
    {
        if (started_) QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
    }
    static const std::string& Sink() { return sink_; }

private:
    const bool ownServer_;
    QTemporaryDir runtime_;
    bool started_ = false;
    static inline std::string sink_;
};

// Records the null sink's monitor while it lives.
class Recorder {
public:
    Recorder()
    {
        path_ = dir_.path() + "/rec.raw";
        process_.setStandardOutputFile(path_);
        process_.start(QStringLiteral("parec"),
            {"-d", QString::fromStdString(PulseServer::Sink()) + ".monitor", "--raw", "--format=s16le", "--rate=22050",
             "--channels=1", "--latency-msec=5", "--process-time-msec=2"});
        started_ = process_.waitForStarted(3000);
        // The monitor streams silence while nothing plays: wait for its first bytes.
        for (int i = 0; started_ && i < 300 && QFile(path_).size() < 2000; ++i) QThread::msleep(10);
    }
    ~Recorder() { Stop(); }
    bool Started() const { return started_ && QFile(path_).size() >= 2000; }
    // Samples recorded so far: the recording's index of "now", late by at most the
    // recorder's own latency (5 ms), never early.
    long SamplesSoFar() const { return static_cast<long>(QFile(path_).size() / 2); }

    std::vector<std::int16_t> Stop()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(3000);
        }
        QFile f(path_);
        std::vector<std::int16_t> samples;
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray data = f.readAll();
            samples.resize(static_cast<std::size_t>(data.size() / 2));
            std::memcpy(samples.data(), data.constData(), samples.size() * 2);
        }
        return samples;
    }

private:
    QTemporaryDir dir_;
    QString path_;
    QProcess process_;
    bool started_ = false;
};

// The recording's index of a moment of the process's clock. The recorder writes the monitor
// in chunks and may be kept waiting, so one reading of its length can be late; many readings,
// taken every few milliseconds while the messages run, give the latest mapping from the
// clock to the recording: the most samples any reading found ahead of the clock.
class RecordingClock {
public:
    explicit RecordingClock(const Recorder& recorder) : recorder_(recorder)
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Read(); });
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(3);
        Read();
    }
    // Milliseconds on the clock, for the moments a test notes.
    qint64 Now() const { return clock_.elapsed(); }
    long IndexAt(qint64 ms) const { return static_cast<long>(ms * kRate / 1000) + ahead_; }
    void Stop() { timer_.stop(); }

private:
    void Read()
    {
        const long n = recorder_.SamplesSoFar();
        const long ahead = n - static_cast<long>(clock_.elapsed() * kRate / 1000);
        if (!read_ || ahead > ahead_) ahead_ = ahead;
        read_ = true;
    }

    const Recorder& recorder_;
    QElapsedTimer clock_;
    QTimer timer_;
    long ahead_ = 0;
    bool read_ = false;
};

struct Span {
    long first = -1, last = -1;
    double Seconds() const { return first < 0 ? 0.0 : static_cast<double>(last - first) / kRate; }
};

// The loud part of samples from..to - 1 (to < 0: up to the end).
inline Span LoudSpan(const std::vector<std::int16_t>& s, int threshold = 300, long from = 0, long to = -1)
{
    Span span;
    const std::size_t end = to < 0 ? s.size() : std::min(s.size(), static_cast<std::size_t>(to));
    for (std::size_t i = static_cast<std::size_t>(std::max(0L, from)); i < end; ++i) {
        if (std::abs(s[i]) > threshold) {
            if (span.first < 0) span.first = static_cast<long>(i);
            span.last = static_cast<long>(i);
        }
    }
    return span;
}

inline int Peak(const std::vector<std::int16_t>& s)
{
    int peak = 0;
    for (const std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// Share of a frame's energy at frequency f (Goertzel), 0..1.
inline double ToneShare(const std::int16_t* x, int n, double f)
{
    const double w = 2.0 * std::acos(-1.0) * f / kRate;
    double s1 = 0, s2 = 0, energy = 0;
    for (int i = 0; i < n; ++i) {
        const double s0 = x[i] + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += static_cast<double>(x[i]) * x[i];
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return energy > 0 ? 2.0 * power / (n * energy) : 0.0;
}

// espeak-ng's own program writing the text to a file, with the same voice and defaults.
// With ssml, text is UTF-8 taken as the program gives it to espeak-ng: inside <speak>, with
// the document's own "<", ">" and "&" escaped (the silence after a sentence differs a little
// from plain text's).
inline std::vector<std::int16_t> ReferenceSynthesis(const std::string& text, bool ssml = false)
{
    QTemporaryDir dir;
    const QString wav = dir.path() + "/ref.wav";
    QString input = QString::fromStdString(text);
    if (ssml) input = QStringLiteral("<speak>") + input.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\"")) + QStringLiteral("</speak>");
    QStringList args{"-v", "fr", "-w", wav};
    if (ssml) args << "-m";
    args << input;
    EXPECT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), args), 0);
    platform::PcmSound sound;
    EXPECT_TRUE(platform::ReadWav(wav.toStdString(), sound));
    return platform::Resampled(sound, kRate).samples;
}

// The 20 ms frames of a recording where the beep (880 Hz) is heard, and how many loud frames
// of something else come before and after it (a frame of margin on each side).
struct BeepFrames {
    long first = -1, last = -1;
    long speechBefore = 0, speechAfter = 0;
};

inline BeepFrames FindBeep(const std::vector<std::int16_t>& rec)
{
    constexpr int frame = kRate / 50;
    BeepFrames found;
    std::vector<bool> beep, loud;
    for (std::size_t i = 0; i + frame <= rec.size(); i += frame) {
        const std::vector<std::int16_t> f(rec.begin() + static_cast<long>(i), rec.begin() + static_cast<long>(i) + frame);
        beep.push_back(ToneShare(f.data(), frame, 880.0) > 0.6 && Peak(f) > 3000);
        loud.push_back(Peak(f) > 1000);
    }
    for (std::size_t k = 0; k < beep.size(); ++k) {
        if (beep[k]) {
            if (found.first < 0) found.first = static_cast<long>(k);
            found.last = static_cast<long>(k);
        }
    }
    if (found.first < 0) return found;
    for (long k = 0; k < found.first - 1; ++k) found.speechBefore += loud[static_cast<std::size_t>(k)] && !beep[static_cast<std::size_t>(k)];
    for (std::size_t k = static_cast<std::size_t>(found.last) + 2; k < beep.size(); ++k) found.speechAfter += loud[k] && !beep[k];
    return found;
}

}  // namespace sound
