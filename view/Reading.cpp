// The guided reading engine: the reading button, the space bar and the scan loop that walks
// the text segment by segment, painting each in the scan colour, speaking it and waiting the
// pause of the cut that closes it.
//
// The engine has no thread and no timer. The loop runs inside the command that started it
// and waits through the message pump, so the next press of the button or the space bar, a
// pointer press or a command runs nested inside its speech or its wait; those steer the loop
// through scanning and scanPaused, which it reads again after every wait.
//
// Followed words: while a segment is spoken with followSpokenWord, the speech reports each
// word as the sound reaches it, and the word is repainted in the darker scan colour; the
// mark goes once the speech returns, before the cut's pause.
//
// Invariants:
//  - at most one ReadOn is on the call stack, and no ReadOn runs under a live Speak: a press
//    that would resume the scan while the loop is still finishing the segment it was asked
//    to pause or stop after waits in scanRequests_ until the loop has returned;
//  - waiting requests are applied in the order they were made, each to the state as it is
//    at that moment, all of them before the loop runs again; none is dropped;
//  - a loop whose segment was taken from under it (the text or the mode replaced by a
//    nested command) returns at once and touches no position again;
//  - while a loop runs and is not winding down, scanning is true.
#include "view/Layout.h"
#include "view/Editor.h"

#include <algorithm>
#include <limits>

namespace {

// Milliseconds as the wait takes them: a negative product (settings are taken from files as
// stored) waits nothing, a huge one as long as the counter allows.
std::uint32_t WaitMs(std::int64_t ms)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<std::uint32_t>::max()));
}

class Counting {
public:
    explicit Counting(int& n) : n_(n) { ++n_; }
    ~Counting() { --n_; }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;

private:
    int& n_;
};

class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Raised() { flag_ = was_; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
    bool was_;
};

}  // namespace

ReadingSegment TEditeur::NextSegment(int start) const
{
    const int L = Length();
    ReadingSegment seg;
    if (start > L) return seg;
    if (doc_.CutCount() > 0) {
        int last = L;
        // The first cut after start, the first in list order among cuts at the same position.
        const int r = doc_.FirstCutFrom(static_cast<std::int64_t>(start) + 1);
        if (r < doc_.CutCount()) {
            const Cut closing = doc_.CutByRank(r);
            if (closing.position < L) {
                last = closing.position - 1;
                seg.closed = true;
                seg.pause = closing.pause;
            }
        }
        if (last < L && Ch(last + 1) == CR) ++last;
        seg.first = start;
        seg.last = last;
        seg.found = true;
        return seg;
    }
    int first = std::max(start, 1);
    while (first <= L && IsBreakChar(Ch(first))) ++first;
    if (first > L) return seg;
    int last = first;
    while (last < L && !IsBreakChar(Ch(last + 1))) ++last;
    seg.first = first;
    seg.last = last;
    seg.found = true;
    return seg;
}

std::string TEditeur::SpokenText(const ReadingSegment& seg) const
{
    if (const std::string* change = VocalChangeAt(seg.first)) return *change;
    return doc_.Substr(seg.first, seg.last - seg.first + 1);
}

std::uint32_t TEditeur::PauseAfter(const ReadingSegment& seg) const
{
    // The final segment, which no cut closes, waits nothing.
    if (!seg.closed || seg.pause <= 0) return 0;
    return WaitMs(std::int64_t{services_.workOptions.pauseUnit} * seg.pause * 100);
}

std::vector<ReadingStep> TEditeur::ReadingSteps() const
{
    std::vector<ReadingStep> steps;
    // From the text's start as a scan from reading start 0 goes: the segment after 0.
    int start = 1;
    while (start < Length()) {
        const ReadingSegment seg = NextSegment(start);
        if (!seg.found) break;
        steps.push_back({seg, SpokenText(seg), PauseAfter(seg)});
        start = seg.last + 1;
    }
    return steps;
}

void TEditeur::ReadOn()
{
    Counting depth(scanLoopDepth_);
    const WorkOptions& options = services_.workOptions;
    int start = reading_.segLast + 1;
    // What stood as the current segment before the first step (the character at the reading
    // start, for a fresh scan) may have been painted in the scan colour meanwhile.
    int staleFirst = reading_.segFirst, staleLast = reading_.segLast;
    while (start < Length()) {
        const ReadingSegment seg = NextSegment(start);
        if (!seg.found) break;
        const int first = seg.first;
        const int last = seg.last;
        reading_.segFirst = first;
        reading_.segLast = last;
        // A nested command that replaced the text or the mode cleared the segment: the
        // positions of this step mean nothing any more.
        const auto taken = [&] { return reading_.segFirst != first || reading_.segLast != last; };
        const bool shown = reading_.scanning;
        if (shown) RefreshRange(first, last);
        if (shown && staleFirst > 0 && staleLast < first) RefreshRange(staleFirst, staleLast);
        staleFirst = staleLast = 0;
        if (options.vocalisation) {
            // The sound export speaks and waits the same (ReadingSteps). A word given another
            // spoken form is one segment of its own: there is no word inside it to follow.
            if (followSpokenWord_ && shown && !VocalChangeAt(first)) {
                services_.speech.SpeakFollowed(SpokenText(seg),
                                               [this, first, last](int at, int) { FollowSpokenWord(first, last, first + at); });
                // Once the speech is over no word is being heard, also during the cut's pause.
                if (reading_.spokenFirst > 0) {
                    const int a = reading_.spokenFirst, b = reading_.spokenLast;
                    reading_.spokenFirst = reading_.spokenLast = 0;
                    if (!taken()) RefreshRange(a, b);
                }
            } else {
                services_.speech.Speak(SpokenText(seg));
            }
            // The final segment, which no cut closes, waits nothing; a segment paused during
            // its speech skips its pause.
            if (!taken() && !reading_.scanPaused) {
                if (const std::uint32_t pause = PauseAfter(seg)) WaitOrStop(pause);
            }
        } else {
            WaitOrStop(WaitMs(std::int64_t{last - first + 1} * options.scanTempo));
        }
        if (!taken()) RaiseReadingStateChanged();
        if (taken()) {
            reading_.scanning = false;
            RaiseReadingStateChanged();
            return;
        }
        // Shown in the scan colour, repainted without it, also when the scan was stopped.
        if (shown) RefreshRange(first, last);
        if (reading_.scanPaused) {
            if (reading_.scanning) MarkStopPoints(true, first, last);
            return;
        }
        start = last + 1;
    }
    reading_.segFirst = 0;
    reading_.segLast = 0;
    reading_.scanning = false;
    // Rewriting drew the text only up to the segment; once no scan runs all of it shows.
    if (options.rewriteText) host_.Invalidate();
    RaiseReadingStateChanged();
}

void TEditeur::FollowSpokenWord(int first, int last, int pos)
{
    if (!followSpokenWord_ || !reading_.scanning || reading_.segFirst != first || reading_.segLast != last) return;
    if (pos < first || pos > last) return;
    // The voice may report a place on a space or a line end: the word is the next one.
    while (pos <= last && IsBreakChar(Ch(pos))) ++pos;
    if (pos > last) return;
    int a = pos, b = pos;
    while (a > first && !IsBreakChar(Ch(a - 1))) --a;
    while (b < last && !IsBreakChar(Ch(b + 1))) ++b;
    if (a == reading_.spokenFirst && b == reading_.spokenLast) return;
    const int oldFirst = reading_.spokenFirst, oldLast = reading_.spokenLast;
    reading_.spokenFirst = a;
    reading_.spokenLast = b;
    if (oldFirst > 0) RefreshRange(oldFirst, oldLast);
    RefreshRange(a, b);
}

void TEditeur::StartStopReading() { Request({ScanRequest::Button, {}}); }

void TEditeur::PauseResume() { Request({ScanRequest::Space, {}}); }

void TEditeur::Request(ScanRequest request)
{
    // The live loop is paused or stopped at once; it then finishes its segment.
    if (scanLoopDepth_ > 0 && reading_.scanning && !reading_.scanPaused && request.kind != ScanRequest::Command) {
        ApplyScanRequest(request);
        return;
    }
    scanRequests_.push_back(std::move(request));
    if (scanLoopDepth_ == 0 && !scanQueueBusy_) RunScanRequests();
}

void TEditeur::RunScanRequests()
{
    Raised busy(scanQueueBusy_);
    for (;;) {
        // A request applied here may run messages (the button's caption is shown at once):
        // requests made meanwhile join the queue and are applied before the loop runs.
        while (!scanRequests_.empty()) {
            ScanRequest request = std::move(scanRequests_.front());
            scanRequests_.pop_front();
            ApplyScanRequest(request);
        }
        if (!reading_.scanning || reading_.scanPaused) return;
        ReadOn();
        if (!reading_.scanPaused) reading_.scanning = false;
        RaiseReadingStateChanged();
    }
}

void TEditeur::ApplyScanRequest(ScanRequest& request)
{
    const WorkOptions& options = services_.workOptions;
    // A press of work mode that waited behind a command which left it (the switch to
    // preparation, the text emptied) finds no reading to start, pause or resume.
    if (request.kind != ScanRequest::Command && reading_.workMode != 1) return;
    switch (request.kind) {
    case ScanRequest::Button:
        if (reading_.scanPaused && reading_.segFirst > 0) {
            // Paused or stopped: on with the segment after the current one; the stop points
            // stay. The loop runs once every waiting request has been applied.
            reading_.scanPaused = false;
            reading_.scanning = true;
            // A stopped scan showed the whole text; rewriting hides what follows the segment
            // again at once.
            if (options.rewriteText) host_.Invalidate();
            RaiseReadingStateChanged();
        } else if (reading_.scanning) {
            StopScan();
        } else {
            reading_.segFirst = reading_.readingStart;
            reading_.segLast = reading_.readingStart;
            reading_.scanPaused = false;
            reading_.scanning = true;
            if (!reading_.stopPoints.empty()) {
                reading_.stopPoints.clear();
                host_.Invalidate();
            }
            if (options.rewriteText) ClearView();
            RaiseReadingStateChanged();
        }
        break;
    case ScanRequest::Space:
        if (!reading_.scanning) break;
        if (reading_.scanPaused && reading_.segFirst > 0 && !keepStopPoints_ && !options.highlightLastWord)
            MarkStopPoints(false, reading_.segFirst, reading_.segLast);
        // Pausing: the running loop lets its speech finish, skips its pause and marks the
        // segment. Resuming: the loop runs once every waiting request has been applied.
        reading_.scanPaused = !reading_.scanPaused;
        // A pause that waited behind a resume finds no loop to finish: the segment it
        // pauses on becomes the stop point at once.
        if (reading_.scanPaused && scanLoopDepth_ == 0 && reading_.segFirst > 0) MarkStopPoints(true, reading_.segFirst, reading_.segLast);
        break;
    case ScanRequest::Command:
        // As made at this moment: a scan resumed by a request before it stops first.
        if (reading_.scanning) StopScan();
        if (request.command) {
            // No loop is on the call stack: what the command asks of the engine runs at once.
            Raised running(scanCommandRunning_);
            request.command();
        }
        break;
    }
}

void TEditeur::StopScan()
{
    const bool loop = scanLoopDepth_ > 0;
    if (!reading_.scanning && !loop) return;
    const bool wasScanning = reading_.scanning;
    reading_.scanning = false;
    reading_.scanPaused = true;
    if (loop) services_.speech.StopSpeaking();
    if (wasScanning && services_.workOptions.rewriteText) host_.Invalidate();
    RaiseReadingStateChanged();
}

void TEditeur::RunWhenScanStopped(std::function<void()> command)
{
    if (reading_.scanning || scanLoopDepth_ > 0) StopScan();
    if (!ReadingInProgress()) {
        if (command) command();
        return;
    }
    scanRequests_.push_back({ScanRequest::Command, std::move(command)});
}
