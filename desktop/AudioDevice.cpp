// The module qor-audio: the sound output's device side (desktop/AudioEngine.h), samples
// handed to a QAudioSink on the desktop's default output from a thread of its own, or to a
// silent output at real-time pace. It links Qt Multimedia, which the program itself does not,
// so that Qt Multimedia (and Qt Network, Kerberos and the rest it loads) is loaded with the
// first sound rather than at start. Its invariants are the sound output's
// (desktop/AudioOutput.h).
#include "desktop/AudioEngine.h"
#include "desktop/AudioOutput.h"

#include <QAbstractEventDispatcher>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QString>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {


std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the device output asks of the sound server, requested again at every start: the
// server answers with a smaller buffer than asked (about three quarters), and an output that
// kept the answer for its next start would shrink at each one.
constexpr int kOutputBufferMs = 120;
constexpr int kAheadMs = AudioOutput::kAheadMs;
// The output is paused after this much time without speech, so that the device can rest.
constexpr int kIdleMs = 2000;
// The audio thread's pace.
constexpr int kTickMs = 10;
// How much silence may wait in the device's buffer after the end of a sound while the server
// plays it, and no more, since the next sound is heard only after it. The server tells what it
// holds only when it asks for more (every 20 to 30 ms on the null sink), so a stream kept one
// tick ahead may run dry just before its end: a server that runs dry with a few samples left
// plays them only once more comes, after a few milliseconds of silence. Within a sound's own
// quiet end (espeak-ng ends every text with tens of milliseconds of silence) that is not heard,
// and one tick ahead keeps the next segment close behind; a sound whose last samples are loud
// (a tone, a sound file) is kept far enough ahead that the server never runs dry before them.
constexpr int kPadLeadMs = kTickMs;
constexpr int kLoudEndLeadMs = 60;
// A sound ends quietly when none of its last kQuietEndMs stands above kQuietLevel.
constexpr int kQuietEndMs = 10;
constexpr int kQuietLevel = 64;
// The margin of the bound on a sound's end: past (what was handed to the device + the
// device's latency + this), a sound counts as heard whatever the device says. A sound server
// that has been idle may keep the first block of a new sound for most of a second before it
// asks for more (measured on the null sink: up to 0.9 s), so the margin is well above that.
constexpr int kEndMarginMs = 1500;
// The bound on starting a device output (connecting to the sound server), and on a device
// output that takes nothing from a waiting queue: an idle null sink was measured keeping the
// first block of a new output for 1.6 s before it asked for more.
constexpr int kStartBoundMs = 4000;
constexpr int kStallBoundMs = 4000;
// A device whose processed time has not moved for this long is not playing any more.
constexpr int kAdvanceQuietMs = 200;


// Hands samples to the sound output on its own thread.
//
// Synthesis waits in Push while the queue holds kAheadMs of sound, so memory stays bounded
// however long the text.
//
// The end of a sound is a mark: the producer calls EndOfSound after its last sample (also for
// a sound of no sample at all). The mark stands at the place, in what the device output was
// given, right after that sample, and the sound counts as heard once the output's processed
// time has reached it. The processed time is QAudioSink's, which on PulseAudio is the stream's
// playback time (pa_stream_get_time: what the server has read, less the sink's own latency):
// it is what the server reports as played, with its real latency, and no estimate of ours is
// added to it. Until a mark, nothing but the producer's samples is written, however long the
// queue stays empty (no silence inside a sound); after a mark, silence follows it so that the
// server plays the last samples out: kPadLeadMs ahead (kLoudEndLeadMs after a loud end) while
// the server plays, the whole free buffer while it has not started (a server that waits for
// its prebuffer would otherwise hold a short sound for ever). A mark due before the next tick
// is looked at when it is due. A sound that has no sample ends at once.
//
// Every end is bounded: a mark not reached by (what was still to play when it was set + the
// device's buffer + kEndMarginMs) counts as reached once the device's processed time has
// stopped moving (kAdvanceQuietMs), or kStallBoundMs later at the most; so does a queue that
// the device has not taken from for its buffer + kStallBoundMs. Overdue tells; an expired
// mark counts as heard until the next sound or stop.
//
// The output stays connected to the sound server between speeches: a pause corks it, a stop
// corks it and replaces it by a fresh one (started before the old one goes, so that the
// server keeps the latency it had and the next speech starts at once).
class DeviceOutput final : public AudioEngine {
public:
    DeviceOutput(int rate, bool silent)
        : rate_(rate),
          capacity_(static_cast<std::size_t>(rate) * kAheadMs / 1000),
          silent_(silent)
    {
        ring_.resize(capacity_);
        thread_.setObjectName(QStringLiteral("qor-audio"));
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(&context_, [this] { Setup(); }, Qt::BlockingQueuedConnection);
    }

    ~DeviceOutput() override { Shutdown(); }

    void Shutdown() override
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        room_.notify_all();
        if (!thread_.isRunning()) return;
        QMetaObject::invokeMethod(&context_, [this] { Teardown(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    // From the synthesis thread: queues the samples, waiting while the queue is full. False
    // when gen is no longer current (the speech was skipped) or the output is gone.
    bool Push(const std::int16_t* samples, std::size_t n, std::uint64_t gen, int volume) override
    {
        std::size_t done = 0;
        while (done < n) {
            bool wake = false;
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock, [&] { return gen != gen_ || closed_ || size_ < capacity_; });
                if (gen != gen_ || closed_) return false;
                wake = size_ == 0;
                const std::size_t k = std::min(n - done, capacity_ - size_);
                for (std::size_t i = 0; i < k; ++i) {
                    ring_[(head_ + size_ + i) % capacity_] = static_cast<std::int16_t>(samples[done + i] * volume / 100);
                }
                for (std::size_t i = k; i-- > 0;) {
                    if (std::abs(samples[done + i] * volume / 100) > kQuietLevel) {
                        afterLastLoud_ = pushed_ + i + 1;
                        break;
                    }
                }
                size_ += k;
                done += k;
                pushed_ += k;
                highWater_ = std::max(highWater_, size_);
                waiterWoken_ = false;
                // The next sound has begun: the last mark is behind it.
                markPending_ = false;
                expired_ = false;
                if (wake) lastProgressMs_ = NowMs();
            }
            if (wake) QMetaObject::invokeMethod(&context_, [this] { Feed(); }, Qt::QueuedConnection);
        }
        return true;
    }

    // Drops what is queued and silences what the device holds; later pushes must carry gen.
    void Clear(std::uint64_t gen) override
    {
        {
            std::lock_guard lock(mutex_);
            gen_ = gen;
            head_ = size_ = 0;
            // Only speech in the device's buffer needs silencing; after the speech it holds
            // nothing but silence.
            resetWanted_ = resetWanted_ || !heardLocked();
            markPending_ = false;
            expired_ = false;
            lastSpeechPos_ = 0;
            markSinkForSpeech_ = nullptr;
            heardAt_ = NowMs();
        }
        room_.notify_all();
        QMetaObject::invokeMethod(&context_, [this] { Feed(); }, Qt::QueuedConnection);
    }

    void SetGeneration(std::uint64_t gen) override
    {
        std::lock_guard lock(mutex_);
        gen_ = gen;
    }

    // Everything pushed has been heard.
    bool Drained() override
    {
        std::lock_guard lock(mutex_);
        return DrainedLocked();
    }

    // The thread whose message wait is woken when everything has been heard.
    void SetWaiter(QThread* thread) override { waiter_.store(thread); }
    void WakeWaiter() override
    {
        if (QThread* t = waiter_.load()) {
            if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(t)) d->wakeUp();
        }
    }

    void SetIdleMs(int ms) override { idleMs_.store(std::max(ms, kTickMs)); }

    int Rate() const override { return rate_; }
    std::uint64_t Handed() const override { return handed_.load(); }
    bool Silent() const override { return silent_.load(); }
    int Starts() const override { return starts_.load(); }
    int Pauses() const override { return pauses_.load(); }
    int BufferBytes() const override { return bufferBytes_.load(); }
    std::int64_t LastHeardMs() const override { return lastHeardMs_.load(); }
    std::size_t HighWaterBytes() override
    {
        std::lock_guard lock(mutex_);
        return highWater_ * 2;
    }
    std::size_t CapacityBytes() const override { return capacity_ * 2; }

    std::uint64_t Pushed() const override
    {
        std::lock_guard lock(mutex_);
        return pushed_;
    }

    void AtPlayed(std::uint64_t index, std::uint64_t gen, std::function<void()> action) override
    {
        std::lock_guard lock(mutex_);
        if (gen != gen_) return;
        inRing_.emplace(index, Marker{gen, 0, std::move(action)});
    }

private:
    // An action waiting for its sample to be played: first in the queue, then written to the
    // device output at a place of that output's own count.
    struct Marker {
        std::uint64_t gen = 0;
        std::uint64_t devicePos = 0;
        std::function<void()> action;
    };

    // The queue's first sample, by the count of Pushed.
    std::uint64_t FrontLocked() const { return pushed_ - size_; }

    // Before samples leave the queue for the device output: where they will stand in what the
    // current output was given.
    void NoteWriting(std::uint64_t front, std::size_t n)
    {
        std::lock_guard lock(mutex_);
        if (markSink_ != sink_) {
            // A new output counts from nothing; what the old one held was never played out.
            markSink_ = sink_;
            writtenToSink_ = 0;
            for (auto& m : onDevice_) due_.push_back(std::move(m.action));
            onDevice_.clear();
        }
        while (!inRing_.empty() && inRing_.begin()->first < front + n) {
            auto node = inRing_.extract(inRing_.begin());
            if (node.mapped().gen != gen_) continue;
            if (node.key() < front) {
                due_.push_back(std::move(node.mapped().action));
                continue;
            }
            node.mapped().devicePos = writtenToSink_ + (node.key() - front);
            onDevice_.push_back(std::move(node.mapped()));
        }
    }

    // After a write to the device output, speech or silence.
    void NoteWritten(std::size_t samples)
    {
        std::lock_guard lock(mutex_);
        writtenToSink_ += samples;
    }

    // The actions whose samples the device output has played, and those of the silent output
    // (what it took from the queue is being played), run outside the lock.
    void ReleasePlayed()
    {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(mutex_);
            if (silent_) {
                const std::uint64_t front = FrontLocked();
                while (!inRing_.empty() && inRing_.begin()->first < front) {
                    auto node = inRing_.extract(inRing_.begin());
                    if (node.mapped().gen == gen_) run.push_back(std::move(node.mapped().action));
                }
            }
            if (!onDevice_.empty() && sink_ && sink_ == markSink_) {
                // The sound server's processed time of the output is what it has played: it
                // already leaves out what waits in the buffer (measured on the null sink: less
                // the buffer's content, every word came one buffer, 90 ms, late). A sample is
                // being played once the processed time has passed its start: a new output's
                // first sample stands at 0, which a processed time of 0 has not reached (an
                // idle server may keep it for most of a second before it plays it).
                const qint64 played = sink_->processedUSecs() * rate_ / 1000000;
                std::size_t kept = 0;
                for (Marker& m : onDevice_) {
                    if (m.gen != gen_) continue;
                    if (static_cast<qint64>(m.devicePos) < played) run.push_back(std::move(m.action));
                    else onDevice_[kept++] = std::move(m);
                }
                onDevice_.resize(kept);
            } else if (!sink_) {
                // The output went silent or away: what it held counts as played.
                for (Marker& m : onDevice_) {
                    if (m.gen == gen_) run.push_back(std::move(m.action));
                }
                onDevice_.clear();
            }
            for (auto& a : due_) run.push_back(std::move(a));
            due_.clear();
        }
        for (auto& a : run) a();
    }

    // Every speech sample written to the device has been played.
    bool heardLocked() const
    {
        if (silent_) return NowMs() >= heardAt_;
        return !sink_ || markSinkForSpeech_ != sink_ || lastPlayed_ >= lastSpeechPos_;
    }

    bool OverdueLocked() const
    {
        const std::int64_t now = NowMs();
        if (expired_) return true;
        // Past the mark's bound, once the device has stopped advancing too (a slow server
        // that still plays is let finish, for kStallBoundMs at most).
        if (markPending_ && now > deadlineMs_ && (now - lastAdvanceMs_ > kAdvanceQuietMs || now > deadlineMs_ + kStallBoundMs))
            return true;
        if (silent_) return false;
        if (size_ == 0) {
            // Speech written to the device and not yet played, with no mark ahead of it (a
            // mark dropped by a new sound or a stop, a device that stopped playing): bounded as
            // a mark is, from the moment the device or the queue last moved on, so that nothing
            // waits on it for good.
            if (markPending_ || heardLocked()) return false;
            const std::int64_t since = std::max({lastProgressMs_, lastAdvanceMs_, startedAtMs_});
            return since > 0 && now - since > std::max(LatencyMs(), kOutputBufferMs) + kEndMarginMs + kStallBoundMs;
        }
        // A device output being started (connecting to the sound server) has its own bound.
        if (startingSinceMs_ > 0) return now - startingSinceMs_ > kStartBoundMs;
        const std::int64_t since = std::max(lastProgressMs_, startedAtMs_);
        return since > 0 && now - since > std::max(LatencyMs(), kOutputBufferMs) + kStallBoundMs;
    }

    int LatencyMs() const { return static_cast<int>(std::int64_t{bufferBytes_.load()} / 2 * 1000 / rate_); }

    bool DrainedLocked() const
    {
        if (closed_) return true;
        if (OverdueLocked()) return true;
        if (size_ > 0) return false;
        return heardLocked();
    }

    // Takes up to max samples from the queue into buffer_; the caller writes them.
    std::size_t Take(std::size_t max)
    {
        std::size_t n = 0;
        {
            std::lock_guard lock(mutex_);
            n = std::min(max, size_);
            buffer_.resize(n);
            for (std::size_t i = 0; i < n; ++i) buffer_[i] = ring_[(head_ + i) % capacity_];
            head_ = size_ == n ? 0 : (head_ + n) % capacity_;
            size_ -= n;
            if (n > 0) lastProgressMs_ = NowMs();
        }
        if (n > 0) room_.notify_all();
        return n;
    }

    void Setup()
    {
        timer_ = new QTimer(&context_);
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(kTickMs);
        QObject::connect(timer_, &QTimer::timeout, &context_, [this] { Feed(); });
        if (!silent_) {
            format_.setSampleRate(rate_);
            format_.setChannelCount(1);
            format_.setSampleFormat(QAudioFormat::Int16);
            device_ = QMediaDevices::defaultAudioOutput();
            if (device_.isNull() || !device_.isFormatSupported(format_)) silent_ = true;
        }
    }

    void Teardown()
    {
        // Closing a sink runs this thread's events: a Feed that closes one may find the
        // teardown called inside it, and then does it when it is over.
        if (feeding_) {
            teardownWanted_ = true;
            return;
        }
        delete timer_;
        timer_ = nullptr;
        feeding_ = true;  // the sink's destructor runs events of this thread
        CloseSink(sink_);
        sink_ = nullptr;
        io_ = nullptr;
    }

    static void CloseSink(QAudioSink* sink)
    {
        if (!sink) return;
        sink->stop();
        delete sink;
    }

    // Starts a new device output; its buffer is asked for at every start.
    bool StartOutput()
    {
        {
            std::lock_guard lock(mutex_);
            startingSinceMs_ = NowMs();
        }
        const bool started = StartSink();
        std::lock_guard lock(mutex_);
        startingSinceMs_ = 0;
        startedAtMs_ = NowMs();
        return started;
    }

    bool StartSink()
    {
        sink_ = new QAudioSink(device_, format_);
        sink_->setBufferSize(rate_ * 2 * kOutputBufferMs / 1000);
        io_ = sink_->start();
        corked_ = false;
        if (!io_ || sink_->error() != QAudio::NoError) {
            CloseSink(sink_);
            sink_ = nullptr;
            io_ = nullptr;
            return false;
        }
        ++starts_;
        bufferBytes_ = static_cast<int>(sink_->bufferSize());
        return true;
    }

    // Silences what the device output holds: the output is corked at once and replaced.
    void DropOutput()
    {
        if (!sink_) return;
        QAudioSink* old = sink_;
        if (io_) old->suspend();
        sink_ = nullptr;
        io_ = nullptr;
        if (!StartOutput()) GoSilent();
        CloseSink(old);
    }

    // Without a device output, what is queued goes on at real-time pace.
    void GoSilent()
    {
        std::lock_guard lock(mutex_);
        silent_ = true;
        markPending_ = false;
        heardAt_ = NowMs();
    }

    // The output runs (opened or uncorked) when there is something to play.
    void EnsureRunning()
    {
        if (io_ && sink_->state() == QAudio::StoppedState) {
            // The sound server dropped the output (it was restarted, say): start again.
            CloseSink(sink_);
            sink_ = nullptr;
            io_ = nullptr;
        }
        if (!io_) {
            if (!StartOutput()) GoSilent();
        } else if (corked_) {
            sink_->resume();
            corked_ = false;
        }
    }

    // Runs on the audio thread: at each tick and when samples arrive after a pause.
    void Feed()
    {
        if (!timer_ || feeding_) return;
        feeding_ = true;
        const std::int64_t now = NowMs();
        bool reset = false, busy = false;
        {
            std::lock_guard lock(mutex_);
            reset = resetWanted_;
            resetWanted_ = false;
            busy = size_ > 0 || markPending_;
        }
        if (reset && io_ && !corked_ && !silent_) DropOutput();
        if (busy) lastActive_ = now;
        if (silent_) FeedSilent(now);
        else if (busy) FeedDevice();
        ReleasePlayed();
        NoteHeard(now);
        FeedAtTheMark();
        bool wake = false, idle = false;
        {
            std::lock_guard lock(mutex_);
            busy = size_ > 0 || markPending_ || resetWanted_;
            if (!waiterWoken_ && DrainedLocked()) wake = waiterWoken_ = true;
            idle = !busy && now - lastActive_ > idleMs_.load();
        }
        if (wake) WakeWaiter();
        if (idle) {
            timer_->stop();
            if (io_ && !corked_) {
                sink_->suspend();
                corked_ = true;
                ++pauses_;
            }
        } else if (!timer_->isActive()) {
            timer_->start();
        }
        feeding_ = false;
        if (teardownWanted_) Teardown();
    }

    void FeedSilent(std::int64_t now)
    {
        // Real-time pace without a device. The pace is kept in microseconds: whole
        // milliseconds per tick would round each tick's share down and play about a tenth fast.
        std::lock_guard lock(mutex_);
        if (size_ == 0) {
            lastSilentFeed_ = now;
            lastSilentFeedUs_ = now * 1000;
            return;
        }
        if (lastSilentFeed_ == 0 || now - lastSilentFeed_ > 100) lastSilentFeedUs_ = (now - kTickMs) * 1000;
        const std::size_t n = std::min(static_cast<std::size_t>(std::max<std::int64_t>(0, now * 1000 - lastSilentFeedUs_) * rate_ / 1000000), size_);
        if (n == 0) return;
        head_ = size_ == n ? 0 : (head_ + n) % capacity_;
        size_ -= n;
        handed_ += n;
        lastSilentFeedUs_ += static_cast<std::int64_t>(n) * 1000000 / rate_;
        lastSilentFeed_ = lastSilentFeedUs_ / 1000;
        heardAt_ = lastSilentFeed_;
        room_.notify_all();
    }

    void FeedDevice()
    {
        EnsureRunning();
        if (!io_ || corked_) return;
        std::size_t free = static_cast<std::size_t>(std::max<qsizetype>(0, sink_->bytesFree())) / 2;
        std::uint64_t front = 0;
        {
            std::lock_guard lock(mutex_);
            front = FrontLocked();
        }
        const qsizetype heldBefore = sink_->bufferSize() - sink_->bytesFree();
        const std::size_t n = Take(free);
        if (n > 0) {
            // Written to an output that had run dry: the server waits for its prebuffer again.
            if (heldBefore <= 0) playing_ = false;
            NoteWriting(front, n);
            NoteWritten(static_cast<std::size_t>(std::max<qint64>(0, io_->write(reinterpret_cast<const char*>(buffer_.data()), static_cast<qint64>(n * 2)))) / 2);
            handed_ += n;
            free -= n;
            std::lock_guard lock(mutex_);
            if (markSinkForSpeech_ != sink_) {
                // A new output counts its processed time from nothing.
                lastPlayed_ = 0;
                stalledTicks_ = 0;
                playing_ = false;
            }
            lastSpeechPos_ = writtenToSink_;
            markSinkForSpeech_ = sink_;
        }
        const qint64 played = sink_->processedUSecs() * rate_ / 1000000;
        const std::size_t held = static_cast<std::size_t>(std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree()) / 2);
        std::size_t silence = 0;
        {
            std::lock_guard lock(mutex_);
            stalledTicks_ = played == lastPlayed_ && held > 0 ? stalledTicks_ + 1 : 0;
            if (static_cast<std::uint64_t>(std::max<qint64>(0, played)) > lastPlayed_) {
                lastAdvanceMs_ = NowMs();
                playing_ = true;
            }
            lastPlayed_ = static_cast<std::uint64_t>(std::max<qint64>(0, played));
            // Silence only after the end of a sound, never inside one: the mark is the last
            // thing pushed and every sample before it has been written.
            if (markPending_ && size_ == 0 && markIndex_ == pushed_ && !heardLocked() && free > 0) {
                const std::size_t lead = static_cast<std::size_t>(rate_) * (loudEnd_ ? kLoudEndLeadMs : kPadLeadMs) / 1000;
                // A server that waits for its prebuffer (the output had run dry, or it has not
                // played for two ticks) would hold a short sound: fill it.
                if (!playing_ || stalledTicks_ >= 2) silence = free;
                else if (held < lead) silence = std::min(free, lead - held);
            }
        }
        if (silence > 0) {
            silence_.assign(silence, 0);
            NoteWritten(static_cast<std::size_t>(std::max<qint64>(0, io_->write(reinterpret_cast<const char*>(silence_.data()), static_cast<qint64>(silence * 2)))) / 2);
        }
    }

    // A mark that the device will reach before the next tick is looked at again right when
    // it should be played: the waiting thread hears of the end at once, and no more silence
    // is written behind the sound, since the next one can only follow that silence.
    // One such look at a time, and another only once the device has played on since the last
    // (a device that has stopped is left to the ticks and the mark's bound).
    void FeedAtTheMark()
    {
        if (atMarkDue_) return;
        std::int64_t dueMs = -1;
        std::uint64_t played = 0;
        {
            std::lock_guard lock(mutex_);
            played = lastPlayed_;
            if (markPending_ && size_ == 0 && !silent_ && sink_ && markSinkForSpeech_ == sink_ && lastSpeechPos_ > lastPlayed_)
                dueMs = static_cast<std::int64_t>((lastSpeechPos_ - lastPlayed_) * 1000 / static_cast<std::uint64_t>(rate_));
        }
        if (dueMs < 0 || dueMs >= kTickMs || played == atMarkPlayed_) return;
        atMarkDue_ = true;
        atMarkPlayed_ = played;
        QTimer::singleShot(static_cast<int>(dueMs) + 1, Qt::PreciseTimer, &context_, [this] {
            atMarkDue_ = false;
            Feed();
        });
    }

    // Once the sound up to the last mark has been heard: when, and the waiting thread woken
    // by Feed.
    void NoteHeard(std::int64_t now)
    {
        std::lock_guard lock(mutex_);
        if (!markPending_) return;
        if (size_ == 0 && heardLocked()) {
            markPending_ = false;
            lastHeardMs_ = now;
        } else if (OverdueLocked()) {
            // Counted as heard until the next sound or stop.
            markPending_ = false;
            expired_ = true;
        }
    }

public:
    // From the producer, after the last sample of a sound.
    void EndOfSound(std::uint64_t gen) override
    {
        {
            std::lock_guard lock(mutex_);
            if (gen != gen_ || closed_) return;
            markIndex_ = pushed_;
            loudEnd_ = pushed_ - std::min(pushed_, afterLastLoud_) < static_cast<std::uint64_t>(rate_) * kQuietEndMs / 1000;
            expired_ = false;
            if (size_ == 0 && heardLocked()) return;  // nothing left to play: heard at once
            // What is still to be played: the queue, and what the device holds of the sound.
            std::uint64_t remaining = size_;
            if (!silent_ && sink_ && markSinkForSpeech_ == sink_ && lastSpeechPos_ > lastPlayed_) remaining += lastSpeechPos_ - lastPlayed_;
            const std::int64_t now = NowMs();
            deadlineMs_ = now + static_cast<std::int64_t>(remaining * 1000 / static_cast<std::uint64_t>(rate_)) +
                          std::max(LatencyMs(), kOutputBufferMs) + kEndMarginMs;
            if (size_ > 0 && lastProgressMs_ < now) lastProgressMs_ = now;
            markPending_ = true;
        }
        QMetaObject::invokeMethod(&context_, [this] { Feed(); }, Qt::QueuedConnection);
    }

    bool Overdue() override
    {
        std::lock_guard lock(mutex_);
        return OverdueLocked();
    }

private:

    const int rate_;
    const std::size_t capacity_;  // samples
    std::atomic<bool> silent_;
    QThread thread_;
    QObject context_;
    // Audio thread only.
    QTimer* timer_ = nullptr;
    QAudioDevice device_;
    QAudioFormat format_;
    QAudioSink* sink_ = nullptr;
    QIODevice* io_ = nullptr;
    bool corked_ = false;
    bool feeding_ = false;
    bool atMarkDue_ = false;           // a look at the mark is due (FeedAtTheMark)
    std::uint64_t atMarkPlayed_ = ~std::uint64_t{0};  // the processed time when it was set
    bool teardownWanted_ = false;
    std::vector<std::int16_t> buffer_;
    std::vector<std::int16_t> silence_;
    std::int64_t lastActive_ = 0;
    std::int64_t lastSilentFeed_ = 0;
    std::int64_t lastSilentFeedUs_ = 0;
    // Shared.
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::vector<std::int16_t> ring_;
    std::size_t head_ = 0, size_ = 0, highWater_ = 0;
    std::uint64_t gen_ = 0;
    bool closed_ = false;
    bool resetWanted_ = false;
    // The end mark: set after a sound's last sample, at the queue's index markIndex_; pending
    // until the sound up to it has been heard (or its bound deadlineMs_ has passed).
    bool markPending_ = false;
    bool expired_ = false;             // the last mark's bound passed: counted as heard
    std::int64_t lastAdvanceMs_ = 0;   // when the device's processed time last moved on
    std::uint64_t markIndex_ = 0;
    bool loudEnd_ = false;              // the last samples before the mark are loud
    std::uint64_t afterLastLoud_ = 0;   // the queue's index right after the last loud sample
    std::int64_t deadlineMs_ = 0;
    std::int64_t lastProgressMs_ = 0;  // when the device last took samples from the queue
    std::int64_t startingSinceMs_ = 0;  // a device output is being started since then
    std::int64_t startedAtMs_ = 0;      // when the last one was started
    // Where the last speech sample written stands in what the device output was given, on
    // which output; and how far that output has played (its processed time).
    std::uint64_t lastSpeechPos_ = 0;
    const QAudioSink* markSinkForSpeech_ = nullptr;
    std::uint64_t lastPlayed_ = 0;
    int stalledTicks_ = 0;
    bool playing_ = false;  // the server plays the output (its processed time moves)
    bool waiterWoken_ = true;
    std::int64_t heardAt_ = 0;  // silent output: when the last sample counts as heard
    std::atomic<QThread*> waiter_{nullptr};
    std::atomic<int> idleMs_{kIdleMs};
    std::atomic<std::uint64_t> handed_{0};
    std::atomic<int> starts_{0};
    std::atomic<int> pauses_{0};
    std::atomic<int> bufferBytes_{0};
    std::atomic<std::int64_t> lastHeardMs_{0};
    // The actions waiting for their samples (AtPlayed), under mutex_.
    std::uint64_t pushed_ = 0;
    std::multimap<std::uint64_t, Marker> inRing_;
    std::vector<Marker> onDevice_;
    std::vector<std::function<void()>> due_;
    const QAudioSink* markSink_ = nullptr;  // the output whose count writtenToSink_ is
    std::uint64_t writtenToSink_ = 0;
};

AudioEngine* CreateOutput(int rate, bool silent) { return new DeviceOutput(rate, silent); }

bool NoDevice() { return QMediaDevices::defaultAudioOutput().isNull(); }

}  // namespace

}  // namespace platform

extern "C" __attribute__((visibility("default"))) const void* qor_audio_functions(std::size_t size)
{
    static const platform::AudioFunctions functions{&platform::CreateOutput, &platform::NoDevice};
    return size == sizeof functions ? &functions : nullptr;
}
