// The view's stored document: the view block, its lists, the work state, the situation form
// of the view and the import of a plain text file.
//
// What is read is taken as stored wherever the view can live with it; what would make the
// view index outside its text (positions past the end, an absurd zoom, a charStyles array of
// the wrong length) is dropped or brought back into range once the block has been read.
#include "app/Program.h"
#include "speech/ReadingSettingsBlocks.h"
#include "view/Blocks.h"
#include "view/uEditeur.h"

#include <algorithm>
#include <cmath>

namespace {

// The zoom range that SetZoom accepts, which is open at both ends.
constexpr double kMinZoom = 0.2;
constexpr double kMaxZoom = 10.0;
// Mark sizes and marker coordinates beyond this are damage; they are kept within it so that
// zooming and drawing them cannot overflow.
constexpr std::int32_t kMaxCoordinate = 1 << 20;

void ReadBool(platform::Stream& s, bool& value)
{
    std::uint8_t b = value ? 1 : 0;
    if (s.ReadValue(b) == 1) value = b != 0;
}

std::int32_t ClampCoordinate(std::int32_t v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }

}  // namespace

void TEditeur::WriteVocalisations(platform::Stream& s) const
{
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(vocalChanges().size()));
    for (const ModifSon& m : vocalChanges()) {
        s.WriteValue<std::int32_t>(m.start);
        s.WriteValue<std::int32_t>(m.length);
        WriteString(s, m.spoken);
    }
}

void TEditeur::ReadVocalisations(platform::Stream& s)
{
    std::vector<ModifSon> changes = vocalChanges();
    ReadList(s, 4 + 4 + 4, changes, [](platform::Stream& in, ModifSon& m) {
        in.ReadValue(m.start);
        in.ReadValue(m.length);
        ReadString(in, m.spoken);
    });
    doc_.ReplaceVocalChanges(std::move(changes));
}

void TEditeur::WriteStopPoints(platform::Stream& s) const
{
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(stopPoints.size()));
    for (const StopPoint& p : stopPoints) {
        s.WriteValue<std::int32_t>(p.first);
        s.WriteValue<std::int32_t>(p.last);
    }
}

void TEditeur::ReadStopPoints(platform::Stream& s)
{
    ReadList(s, 8, stopPoints, [](platform::Stream& in, StopPoint& p) {
        in.ReadValue(p.first);
        in.ReadValue(p.last);
    });
}

void TEditeur::WriteWorkState(platform::Stream& s) const
{
    for (std::int32_t v : {segFirst, segLast, readingStart, markerRect.left, markerRect.top, markerRect.right,
                           markerRect.bottom, hoverFirst, hoverLast, hoverLineTop}) {
        s.WriteValue<std::int32_t>(v);
    }
    s.WriteValue<std::uint8_t>(scanPaused ? 1 : 0);
    s.WriteValue<std::uint8_t>(hoverSuspended ? 1 : 0);
    s.WriteValue<std::uint8_t>(scanning ? 1 : 0);
}

void TEditeur::ReadWorkState(platform::Stream& s)
{
    for (std::int32_t* v : {&segFirst, &segLast, &readingStart, &markerRect.left, &markerRect.top, &markerRect.right,
                            &markerRect.bottom, &hoverFirst, &hoverLast, &hoverLineTop}) {
        s.ReadValue(*v);
    }
    ReadBool(s, scanPaused);
    ReadBool(s, hoverSuspended);
    ReadBool(s, scanning);
}

void TEditeur::WriteContent(platform::Stream& s)
{
    s.WriteValue<std::uint16_t>(kContentVersion);
    WriteString(s, text());
    s.WriteValue<double>(zoom);
    WriteStyles(s);
    WriteCuts(s);
    WriteVocalisations(s);
    WritePausesBlock(s);
    WriteStopPoints(s);
    doc_.SetModified(false);
}

void TEditeur::ReadContent(platform::Stream& s)
{
    std::uint16_t version = 0;
    s.ReadValue(version);
    std::string stored;
    ReadString(s, stored);
    SetText(stored);
    // A text that this program wrote is already in the view's form, and the styles and cuts
    // stored with it count its characters. Setting it again can still shorten it (a CR LF
    // left by a CR LF LF of an imported text becomes a CR), which would shift every style
    // and cut after it: such a text is kept as stored.
    if (text() != stored && !stored.empty() && stored.back() == '\r') doc_.Reset(stored, doc_.styles());
    s.ReadValue(zoom);
    ReadStyles(s);
    if (version >= 1) ReadCuts(s, version);
    if (version >= 3) ReadVocalisations(s);
    if (version >= 4) ReadPausesBlock(s);
    if (version >= 5) ReadStopPoints(s);
    MakeContentConsistent();
    doc_.SetModified(false);
    host_.Invalidate();
}

void TEditeur::MakeContentConsistent()
{
    MakeStylesConsistent();
    const int n = Length();

    if (!std::isfinite(zoom)) zoom = 1.0;
    zoom = std::clamp(zoom, std::nextafter(kMinZoom, kMaxZoom), std::nextafter(kMaxZoom, kMinZoom));

    std::vector<Cut> cuts = doc_.cuts();
    std::erase_if(cuts, [n](const Cut& c) { return c.position < 1 || c.position > n; });
    for (Cut& c : cuts) {
        c.markWidth = std::clamp(c.markWidth, 0, kMaxCoordinate);
        c.markHeight = std::clamp(c.markHeight, 0, kMaxCoordinate);
    }
    doc_.ReplaceCuts(std::move(cuts));
    // A change covers characters of the text: start..start + length - 1.
    std::vector<ModifSon> changes = doc_.vocalChanges();
    std::erase_if(changes, [n](const ModifSon& m) {
        return m.start < 1 || m.length < 1 || m.start > n || m.length > n - m.start + 1;
    });
    doc_.ReplaceVocalChanges(std::move(changes));
    std::erase_if(stopPoints, [n](const StopPoint& p) { return p.first < 1 || p.first > p.last || p.last > n; });

    // The work state: a range that does not lie in the text is no range at all.
    const auto inText = [n](std::int32_t first, std::int32_t last) {
        return first >= 0 && last >= first && last <= n;
    };
    if (!inText(segFirst, segLast)) segFirst = segLast = 0;
    if (!inText(hoverFirst, hoverLast)) hoverFirst = hoverLast = 0;
    readingStart = std::clamp(readingStart, 0, std::max(0, n - 1));
    markerRect.left = ClampCoordinate(markerRect.left);
    markerRect.top = ClampCoordinate(markerRect.top);
    markerRect.right = ClampCoordinate(markerRect.right);
    markerRect.bottom = ClampCoordinate(markerRect.bottom);
    hoverLineTop = std::clamp(hoverLineTop, -1, kMaxCoordinate);
}

void TEditeur::WriteSituationView(platform::Stream& s, bool keepStopPoints)
{
    const bool wasModified = modified();
    s.WriteValue<std::uint16_t>(0);
    WriteContent(s);
    s.WriteValue<std::uint8_t>(workMode);
    s.WriteValue<std::uint8_t>(keepStopPoints ? 1 : 0);
    if (workMode == 1) WriteWorkState(s);
    doc_.SetModified(wasModified);
}

void TEditeur::ReadSituationView(platform::Stream& s, bool& keepStopPoints)
{
    std::uint16_t lead = 0;
    s.ReadValue(lead);
    ReadContent(s);
    std::uint8_t mode = 0;
    s.ReadValue(mode);
    ReadBool(s, keepStopPoints);

    // Only 0 and 1 are modes; any other byte means preparation, with no work state stored.
    const std::uint8_t m = (mode == 1 && !text().empty()) ? 1 : 0;
    struct LoadingScope {
        bool& flag;
        explicit LoadingScope(bool& f) : flag(f) { flag = true; }
        ~LoadingScope() { flag = false; }
    } loading(loadingSituation);
    if (mode == 1) {
        ReadWorkState(s);
        MakeContentConsistent();
    }
    SetWorkMode(m);
}

void TEditeur::LoadPlainText(platform::Stream& s)
{
    SetText(std::string());
    s.Seek(0);
    std::string all(static_cast<std::size_t>(std::max<std::int64_t>(0, s.Size())), '\0');
    all.resize(s.Read(all.data(), all.size()));
    SetText(all);
}
