// The view's stored document: the view block, its lists, the work state, the situation form
// of the view and the import of a plain text file, all read into and written from values.
//
// What is read is taken as stored wherever the view can live with it; what would make the
// view index outside its text (positions past the end, an absurd zoom, a charStyles array of
// the wrong length) is dropped or brought back into range once the block has been read.
#include "store/ViewBlock.h"

#include "view/StoredRecords.h"
#include "store/ReadingSettingsBlocks.h"

#include <algorithm>
#include <cmath>

namespace {

// Mark sizes and marker coordinates beyond this are damage; they are kept within it so that
// zooming and drawing them cannot overflow.
constexpr std::int32_t kMaxCoordinate = 1 << 20;

std::int32_t ClampCoordinate(std::int32_t v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }

}  // namespace

void WriteVocalisations(platform::Stream& s, std::span<const ModifSon> changes)
{
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(changes.size()));
    for (const ModifSon& m : changes) {
        s.WriteValue<std::int32_t>(m.start);
        s.WriteValue<std::int32_t>(m.length);
        WriteString(s, m.spoken);
    }
}

void ReadVocalisations(platform::Stream& s, std::vector<ModifSon>& changes)
{
    ReadList(s, 4 + 4 + 4, changes, [](platform::Stream& in, ModifSon& m) {
        in.ReadValue(m.start);
        in.ReadValue(m.length);
        ReadString(in, m.spoken);
    });
}

void WriteStopPoints(platform::Stream& s, std::span<const StopPoint> points)
{
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(points.size()));
    for (const StopPoint& p : points) {
        s.WriteValue<std::int32_t>(p.first);
        s.WriteValue<std::int32_t>(p.last);
    }
}

void ReadStopPoints(platform::Stream& s, std::vector<StopPoint>& points)
{
    ReadList(s, 8, points, [](platform::Stream& in, StopPoint& p) {
        in.ReadValue(p.first);
        in.ReadValue(p.last);
    });
}

void WriteWorkState(platform::Stream& s, const WorkState& w)
{
    for (std::int32_t v : {w.segFirst, w.segLast, w.readingStart, w.markerRect.left, w.markerRect.top,
                           w.markerRect.right, w.markerRect.bottom, w.hoverFirst, w.hoverLast, w.hoverLineTop}) {
        s.WriteValue<std::int32_t>(v);
    }
    s.WriteValue<std::uint8_t>(w.scanPaused ? 1 : 0);
    s.WriteValue<std::uint8_t>(w.hoverSuspended ? 1 : 0);
    s.WriteValue<std::uint8_t>(w.scanning ? 1 : 0);
}

void ReadWorkState(platform::Stream& s, WorkState& w)
{
    for (std::int32_t* v : {&w.segFirst, &w.segLast, &w.readingStart, &w.markerRect.left, &w.markerRect.top,
                            &w.markerRect.right, &w.markerRect.bottom, &w.hoverFirst, &w.hoverLast, &w.hoverLineTop}) {
        s.ReadValue(*v);
    }
    ReadBool(s, w.scanPaused);
    ReadBool(s, w.hoverSuspended);
    ReadBool(s, w.scanning);
}

void WriteContent(platform::Stream& s, const SavedView& view, const PunctuationPauses& pauses)
{
    // The text, its styles and its cuts make nearly all of the bytes: room for them at once.
    s.Reserve(view.text.size() + view.charStyles.size() + 16 * view.cuts.size() + 4096);
    s.WriteValue<std::uint16_t>(kContentVersion);
    WriteString(s, view.text);
    s.WriteValue<double>(view.zoom);
    WriteStyles(s, view.charStyles, view.styles);
    WriteCuts(s, view.cuts);
    WriteVocalisations(s, view.vocalChanges);
    WritePausesBlock(s, pauses);
    WriteStopPoints(s, view.stopPoints);
}

void ReadContent(platform::Stream& s, StoredView& view, PunctuationPauses& pauses)
{
    std::uint16_t version = 0;
    s.ReadValue(version);
    std::string stored;
    ReadString(s, stored);
    // A text that this program wrote is already in the view's form, and the styles and cuts
    // stored with it count its characters. Putting it in that form again can still shorten
    // it (a CR LF left by a CR LF LF of an imported text becomes a CR), which would shift
    // every style and cut after it: such a text is kept as stored.
    view.text = (!stored.empty() && stored.back() == '\r') ? std::move(stored) : TextInViewForm(stored);
    // A new text: every character in the base style, no cuts, no current segment.
    view.charStyles.assign(view.text.size() + 1, 0);
    view.styles = {view.base};
    view.cuts.clear();
    view.work.segFirst = view.work.segLast = 0;
    view.work.scanPaused = true;
    s.ReadValue(view.zoom);
    ReadStyles(s, view.charStyles, view.styles);
    if (version >= 1) ReadCuts(s, view.cuts, version);
    if (version >= 3) ReadVocalisations(s, view.vocalChanges);
    if (version >= 4) ReadPausesBlock(s, pauses);
    if (version >= 5) ReadStopPoints(s, view.stopPoints);
    MakeContentConsistent(view);
    view.modified = false;
}

void MakeContentConsistent(StoredView& view)
{
    Document::FitStyles(view.text.size(), view.charStyles, view.styles, view.base);
    const int n = static_cast<int>(view.text.size());

    double& zoom = view.zoom;
    if (!std::isfinite(zoom)) zoom = 1.0;
    // Within the range that SetZoom accepts, which is open at both ends.
    constexpr double low = ViewSettings::kMinZoom, high = ViewSettings::kMaxZoom;
    zoom = std::clamp(zoom, std::nextafter(low, high), std::nextafter(high, low));

    std::erase_if(view.cuts, [n](const Cut& c) { return c.position < 1 || c.position > n; });
    for (Cut& c : view.cuts) {
        c.markWidth = std::clamp(c.markWidth, 0, kMaxCoordinate);
        c.markHeight = std::clamp(c.markHeight, 0, kMaxCoordinate);
        c.pause = std::clamp(c.pause, 0, kMaxCutPause);
    }
    // A change covers characters of the text: start..start + length - 1.
    std::erase_if(view.vocalChanges, [n](const ModifSon& m) {
        return m.start < 1 || m.length < 1 || m.start > n || m.length > n - m.start + 1;
    });
    std::erase_if(view.stopPoints, [n](const StopPoint& p) { return p.first < 1 || p.first > p.last || p.last > n; });

    // The work state: a range that does not lie in the text is no range at all.
    WorkState& w = view.work;
    const auto inText = [n](std::int32_t first, std::int32_t last) {
        return first >= 0 && last >= first && last <= n;
    };
    if (!inText(w.segFirst, w.segLast)) w.segFirst = w.segLast = 0;
    if (!inText(w.hoverFirst, w.hoverLast)) w.hoverFirst = w.hoverLast = 0;
    w.readingStart = std::clamp(w.readingStart, 0, std::max(0, n - 1));
    platform::Rect& marker = w.markerRect;
    marker.left = ClampCoordinate(marker.left);
    marker.top = ClampCoordinate(marker.top);
    marker.right = ClampCoordinate(marker.right);
    marker.bottom = ClampCoordinate(marker.bottom);
    w.hoverLineTop = std::clamp(w.hoverLineTop, -1, kMaxCoordinate);
}

void WriteSituationView(platform::Stream& s, const SavedView& view, const PunctuationPauses& pauses,
                        bool keepStopPoints)
{
    s.WriteValue<std::uint16_t>(0);
    WriteContent(s, view, pauses);
    s.WriteValue<std::uint8_t>(view.workMode);
    s.WriteValue<std::uint8_t>(keepStopPoints ? 1 : 0);
    if (view.workMode == 1) WriteWorkState(s, view.work);
}

void ReadSituationView(platform::Stream& s, StoredView& view, PunctuationPauses& pauses, bool& keepStopPoints)
{
    std::uint16_t lead = 0;
    s.ReadValue(lead);
    ReadContent(s, view, pauses);
    std::uint8_t mode = 0;
    s.ReadValue(mode);
    ReadBool(s, keepStopPoints);
    if (mode == 1) {
        ReadWorkState(s, view.work);
        MakeContentConsistent(view);
    }
    // Only 0 and 1 are modes; any other byte means preparation, with no work state stored.
    view.workMode = (mode == 1 && !view.text.empty()) ? 1 : 0;
}

std::string LoadPlainText(platform::Stream& s)
{
    s.Seek(0);
    std::string all(static_cast<std::size_t>(std::max<std::int64_t>(0, s.Size())), '\0');
    all.resize(s.Read(all.data(), all.size()));
    return all;
}
