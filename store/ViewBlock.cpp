// The view's stored document: the view block, its lists, the work state, the situation form
// of the view and the import of a plain text file.
//
// What is read is taken as stored wherever the view can live with it; what would make the
// view index outside its text (positions past the end, an absurd zoom, a charStyles array of
// the wrong length) is dropped or brought back into range once the block has been read.
#include "store/ViewBlock.h"

#include "store/Blocks.h"
#include "store/ReadingSettingsBlocks.h"
#include "view/uEditeur.h"

#include <algorithm>
#include <cmath>

namespace {

// Mark sizes and marker coordinates beyond this are damage; they are kept within it so that
// zooming and drawing them cannot overflow.
constexpr std::int32_t kMaxCoordinate = 1 << 20;

std::int32_t ClampCoordinate(std::int32_t v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }

}  // namespace

void WriteVocalisations(platform::Stream& s, const TEditeur& view)
{
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(view.vocalChanges().size()));
    for (const ModifSon& m : view.vocalChanges()) {
        s.WriteValue<std::int32_t>(m.start);
        s.WriteValue<std::int32_t>(m.length);
        WriteString(s, m.spoken);
    }
}

void ReadVocalisations(platform::Stream& s, TEditeur& view)
{
    std::vector<ModifSon> changes = view.vocalChanges();
    ReadList(s, 4 + 4 + 4, changes, [](platform::Stream& in, ModifSon& m) {
        in.ReadValue(m.start);
        in.ReadValue(m.length);
        ReadString(in, m.spoken);
    });
    view.document().ReplaceVocalChanges(std::move(changes));
}

void WriteStopPoints(platform::Stream& s, const TEditeur& view)
{
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(view.stopPoints.size()));
    for (const StopPoint& p : view.stopPoints) {
        s.WriteValue<std::int32_t>(p.first);
        s.WriteValue<std::int32_t>(p.last);
    }
}

void ReadStopPoints(platform::Stream& s, TEditeur& view)
{
    ReadList(s, 8, view.stopPoints, [](platform::Stream& in, StopPoint& p) {
        in.ReadValue(p.first);
        in.ReadValue(p.last);
    });
}

void WriteWorkState(platform::Stream& s, const TEditeur& view)
{
    for (std::int32_t v : {view.segFirst, view.segLast, view.readingStart, view.markerRect.left, view.markerRect.top,
                           view.markerRect.right, view.markerRect.bottom, view.hoverFirst, view.hoverLast,
                           view.hoverLineTop}) {
        s.WriteValue<std::int32_t>(v);
    }
    s.WriteValue<std::uint8_t>(view.scanPaused ? 1 : 0);
    s.WriteValue<std::uint8_t>(view.hoverSuspended ? 1 : 0);
    s.WriteValue<std::uint8_t>(view.scanning ? 1 : 0);
}

void ReadWorkState(platform::Stream& s, TEditeur& view)
{
    for (std::int32_t* v : {&view.segFirst, &view.segLast, &view.readingStart, &view.markerRect.left,
                            &view.markerRect.top, &view.markerRect.right, &view.markerRect.bottom, &view.hoverFirst,
                            &view.hoverLast, &view.hoverLineTop}) {
        s.ReadValue(*v);
    }
    ReadBool(s, view.scanPaused);
    ReadBool(s, view.hoverSuspended);
    ReadBool(s, view.scanning);
}

void WriteContent(platform::Stream& s, TEditeur& view, const PunctuationPauses& pauses)
{
    // The text, its styles and its cuts make nearly all of the bytes: room for them at once.
    s.Reserve(view.text().size() + view.charStyles().size() + 16 * view.cuts().size() + 4096);
    s.WriteValue<std::uint16_t>(kContentVersion);
    WriteString(s, view.text());
    s.WriteValue<double>(view.zoom);
    WriteStyles(s, view);
    WriteCuts(s, view);
    WriteVocalisations(s, view);
    WritePausesBlock(s, pauses);
    WriteStopPoints(s, view);
    view.document().SetModified(false);
}

void ReadContent(platform::Stream& s, TEditeur& view, PunctuationPauses& pauses)
{
    std::uint16_t version = 0;
    s.ReadValue(version);
    std::string stored;
    ReadString(s, stored);
    view.SetText(stored);
    // A text that this program wrote is already in the view's form, and the styles and cuts
    // stored with it count its characters. Setting it again can still shorten it (a CR LF
    // left by a CR LF LF of an imported text becomes a CR), which would shift every style
    // and cut after it: such a text is kept as stored.
    if (view.text() != stored && !stored.empty() && stored.back() == '\r') view.document().Reset(stored, view.styles());
    s.ReadValue(view.zoom);
    ReadStyles(s, view);
    if (version >= 1) ReadCuts(s, view, version);
    if (version >= 3) ReadVocalisations(s, view);
    if (version >= 4) ReadPausesBlock(s, pauses);
    if (version >= 5) ReadStopPoints(s, view);
    MakeContentConsistent(view);
    view.document().SetModified(false);
    view.Host().Invalidate();
}

void MakeContentConsistent(TEditeur& view)
{
    MakeStylesConsistent(view);
    const int n = view.Length();

    double& zoom = view.zoom;
    if (!std::isfinite(zoom)) zoom = 1.0;
    // Within the range that SetZoom accepts, which is open at both ends.
    constexpr double low = TEditeur::kMinZoom, high = TEditeur::kMaxZoom;
    zoom = std::clamp(zoom, std::nextafter(low, high), std::nextafter(high, low));

    std::vector<Cut> cuts = view.cuts();
    std::erase_if(cuts, [n](const Cut& c) { return c.position < 1 || c.position > n; });
    for (Cut& c : cuts) {
        c.markWidth = std::clamp(c.markWidth, 0, kMaxCoordinate);
        c.markHeight = std::clamp(c.markHeight, 0, kMaxCoordinate);
        c.pause = std::clamp(c.pause, 0, kMaxCutPause);
    }
    view.document().ReplaceCuts(std::move(cuts));
    // A change covers characters of the text: start..start + length - 1.
    std::vector<ModifSon> changes = view.vocalChanges();
    std::erase_if(changes, [n](const ModifSon& m) {
        return m.start < 1 || m.length < 1 || m.start > n || m.length > n - m.start + 1;
    });
    view.document().ReplaceVocalChanges(std::move(changes));
    std::erase_if(view.stopPoints, [n](const StopPoint& p) { return p.first < 1 || p.first > p.last || p.last > n; });

    // The work state: a range that does not lie in the text is no range at all.
    const auto inText = [n](std::int32_t first, std::int32_t last) {
        return first >= 0 && last >= first && last <= n;
    };
    if (!inText(view.segFirst, view.segLast)) view.segFirst = view.segLast = 0;
    if (!inText(view.hoverFirst, view.hoverLast)) view.hoverFirst = view.hoverLast = 0;
    view.readingStart = std::clamp(view.readingStart, 0, std::max(0, n - 1));
    platform::Rect& marker = view.markerRect;
    marker.left = ClampCoordinate(marker.left);
    marker.top = ClampCoordinate(marker.top);
    marker.right = ClampCoordinate(marker.right);
    marker.bottom = ClampCoordinate(marker.bottom);
    view.hoverLineTop = std::clamp(view.hoverLineTop, -1, kMaxCoordinate);
}

void WriteSituationView(platform::Stream& s, TEditeur& view, const PunctuationPauses& pauses, bool keepStopPoints)
{
    const bool wasModified = view.modified();
    s.WriteValue<std::uint16_t>(0);
    WriteContent(s, view, pauses);
    s.WriteValue<std::uint8_t>(view.workMode);
    s.WriteValue<std::uint8_t>(keepStopPoints ? 1 : 0);
    if (view.workMode == 1) WriteWorkState(s, view);
    view.document().SetModified(wasModified);
}

void ReadSituationView(platform::Stream& s, TEditeur& view, PunctuationPauses& pauses, bool& keepStopPoints)
{
    std::uint16_t lead = 0;
    s.ReadValue(lead);
    ReadContent(s, view, pauses);
    std::uint8_t mode = 0;
    s.ReadValue(mode);
    ReadBool(s, keepStopPoints);

    // Only 0 and 1 are modes; any other byte means preparation, with no work state stored.
    const std::uint8_t m = (mode == 1 && !view.text().empty()) ? 1 : 0;
    struct LoadingScope {
        bool& flag;
        explicit LoadingScope(bool& f) : flag(f) { flag = true; }
        ~LoadingScope() { flag = false; }
    } loading(view.loadingSituation);
    if (mode == 1) {
        ReadWorkState(s, view);
        MakeContentConsistent(view);
    }
    view.SetWorkMode(m);
}

void LoadPlainText(platform::Stream& s, TEditeur& view)
{
    view.SetText(std::string());
    s.Seek(0);
    std::string all(static_cast<std::size_t>(std::max<std::int64_t>(0, s.Size())), '\0');
    all.resize(s.Read(all.data(), all.size()));
    view.SetText(all);
}
