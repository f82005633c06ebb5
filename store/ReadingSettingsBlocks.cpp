/*
 * Turns the work options and the punctuation pauses into versioned byte blocks and back, inside
 * larger streams or as whole default files. Fields carry no tags, so a reader must take them in
 * exactly the order the writer puts them; for the options, the version tells which are present.
 * Limited numbers are clamped on reading, while colours are taken as stored. Loading and saving a
 * default file pass through a memory stream.
 */
#include "store/ReadingSettingsBlocks.h"

#include "platform/SafeFile.h"
#include "view/StoredRecords.h"
#include "platform/Shell.h"

#include <algorithm>

namespace {

// A value that the data reaches is taken within [low, high], the range its dialog allows;
// one that it does not reach keeps what it had.
template <typename T>
void ReadInRange(platform::Stream& s, T& value, T low, T high)
{
    // The test is for more than zero bytes, not a full field, so even a field cut short ends up
    // within [low, high]; at the end of the data, value is not assigned.
    T read = value;
    if (s.ReadValue(read) > 0) value = std::clamp(read, low, high);
}

}  // namespace

void WriteOptionsBlock(platform::Stream& s, const WorkOptions& o)
{
    // A new field needs a higher version, a matching condition in ReadOptionsBlock and its size in
    // OptionsBody of store/StoredFileCheck.cpp. Version 4 takes 2 + 24 bytes.
    s.WriteValue<std::uint16_t>(optionsBlockVersion);
    s.WriteValue<std::uint8_t>(o.readingMode);
    s.WriteValue<std::uint8_t>(o.vocalisation ? 1 : 0);
    s.WriteValue<std::int32_t>(o.scanTempo);
    s.WriteValue<std::int32_t>(o.pauseUnit);
    s.WriteValue<std::uint32_t>(o.scanColor);
    s.WriteValue<std::uint32_t>(o.suspendColor);
    s.WriteValue<std::uint8_t>(o.rewriteText ? 1 : 0);
    s.WriteValue<std::uint8_t>(o.highlightLastWord ? 1 : 0);
    s.WriteValue<std::int32_t>(o.occultation);
}

void ReadOptionsBlock(platform::Stream& s, WorkOptions& o)
{
    std::uint16_t version = 0;
    if (s.ReadValue(version) < sizeof version) return;
    // The explicit type is needed: the literals are ints, so T would be deduced two ways. A stored
    // 7 becomes 1; a version 0 block goes straight on to vocalisation.
    if (version >= 1) ReadInRange<std::uint8_t>(s, o.readingMode, 0, 1);
    ReadBool(s, o.vocalisation);
    ReadInRange(s, o.scanTempo, 0, kMaxScanTempo);
    if (version >= 4) ReadInRange(s, o.pauseUnit, kMinPauseUnit, kMaxPauseUnit);
    s.ReadValue(o.scanColor);
    s.ReadValue(o.suspendColor);
    if (version >= 2) {
        ReadBool(s, o.rewriteText);
        ReadBool(s, o.highlightLastWord);
    }
    if (version >= 3) ReadInRange(s, o.occultation, 0, kMaxOccultation);
}

void WritePausesBlock(platform::Stream& s, const PunctuationPauses& p)
{
    s.WriteValue<std::uint16_t>(pausesBlockVersion);
    for (std::int32_t v : {p.pauseComma, p.pauseSemicolon, p.pauseColon, p.pauseParenthesis, p.pauseDash,
                           p.pauseFullStop, p.pauseQuestion, p.pauseExclamation, p.pauseEllipsis, p.pauseParagraph}) {
        s.WriteValue<std::int32_t>(v);
    }
}

void ReadPausesBlock(platform::Stream& s, PunctuationPauses& p)
{
    std::uint16_t version = 0;
    s.ReadValue(version);
    for (std::int32_t* v : {&p.pauseComma, &p.pauseSemicolon, &p.pauseColon, &p.pauseParenthesis, &p.pauseDash,
                            &p.pauseFullStop, &p.pauseQuestion, &p.pauseExclamation, &p.pauseEllipsis}) {
        ReadInRange(s, *v, 0, kMaxPunctuationPause);
    }
    // This pause has a limit of its own, hence its place outside the loop; it must still be read
    // last, as it is written.
    ReadInRange(s, p.pauseParagraph, 0, kMaxParagraphPause);
}

std::string DefaultPausesFilePath(const std::string& programFolder) { return programFolder + "tempoponct.par"; }

void LoadDefaultOptions(const std::string& optionsFilePath, WorkOptions& options)
{
    if (optionsFilePath.empty() || !platform::EntryExists(optionsFilePath)) return;
    platform::MemoryStream s(platform::LoadFile(optionsFilePath, platform::kSettingsFileLimit));
    ReadOptionsBlock(s, options);
}

void SaveDefaultOptions(const std::string& optionsFilePath, const WorkOptions& options)
{
    platform::MemoryStream s;
    WriteOptionsBlock(s, options);
    platform::SaveFileReplacing(optionsFilePath, s.Data());
}

void LoadDefaultPauses(const std::string& programFolder, PunctuationPauses& pauses)
{
    const std::string path = DefaultPausesFilePath(programFolder);
    // Without the test for an empty folder, the path would be the bare file name and be looked up
    // in the current directory.
    if (programFolder.empty() || !platform::EntryExists(path)) return;
    platform::MemoryStream s(platform::LoadFile(path, platform::kSettingsFileLimit));
    ReadPausesBlock(s, pauses);
}

void SaveDefaultPauses(const std::string& programFolder, const PunctuationPauses& pauses)
{
    platform::MemoryStream s;
    WritePausesBlock(s, pauses);
    platform::SaveFileReplacing(DefaultPausesFilePath(programFolder), s.Data());
}
