/*
 * Converts work options and punctuation pauses to and from flat, untagged binary blocks, and keeps
 * one default file for each kind. Fields are known only by their position, so each writer and its
 * reader must go through them in the same order. The load and save functions pass whole files
 * through a memory stream to those same block functions.
 */
#include "store/ReadingSettingsBlocks.h"

#include "platform/SafeFile.h"
#include "platform/Shell.h"

namespace {

// Any nonzero byte counts as true; when no byte can be read, value keeps what it had.
void ReadBool(platform::Stream& s, bool& value)
{
    std::uint8_t b = value ? 1 : 0;
    if (s.ReadValue(b) == 1) value = b != 0;
}

}  // namespace

void WriteOptionsBlock(platform::Stream& s, const WorkOptions& o)
{
    // The explicit types fix the stored widths, so the block takes 26 bytes whatever the member
    // types are.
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
    if (version >= 1) s.ReadValue(o.readingMode);
    ReadBool(s, o.vocalisation);
    s.ReadValue(o.scanTempo);
    // A version 3 block goes straight from scanTempo to scanColor; reading pauseUnit there would
    // swallow the colour's four bytes and shift every later field.
    if (version >= 4) s.ReadValue(o.pauseUnit);
    s.ReadValue(o.scanColor);
    s.ReadValue(o.suspendColor);
    if (version >= 2) {
        ReadBool(s, o.rewriteText);
        ReadBool(s, o.highlightLastWord);
    }
    if (version >= 3) s.ReadValue(o.occultation);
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
    // Must be consumed even though unused, or its two bytes would become part of pauseComma.
    s.ReadValue(version);
    for (std::int32_t* v : {&p.pauseComma, &p.pauseSemicolon, &p.pauseColon, &p.pauseParenthesis, &p.pauseDash,
                            &p.pauseFullStop, &p.pauseQuestion, &p.pauseExclamation, &p.pauseEllipsis,
                            &p.pauseParagraph}) {
        s.ReadValue(*v);
    }
}

std::string DefaultPausesFilePath(const std::string& programFolder) { return programFolder + "tempoponct.par"; }

void LoadDefaultOptions(const std::string& optionsFilePath, WorkOptions& options)
{
    // With no file, options stay as the caller set them, so defaults must be filled in beforehand.
    if (optionsFilePath.empty() || !platform::FileExists(optionsFilePath)) return;
    platform::MemoryStream s(platform::LoadFile(optionsFilePath));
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
    // An empty folder would leave a bare file name, looked up in the current directory.
    if (programFolder.empty() || !platform::FileExists(path)) return;
    platform::MemoryStream s(platform::LoadFile(path));
    ReadPausesBlock(s, pauses);
}

void SaveDefaultPauses(const std::string& programFolder, const PunctuationPauses& pauses)
{
    platform::MemoryStream s;
    WritePausesBlock(s, pauses);
    platform::SaveFileReplacing(DefaultPausesFilePath(programFolder), s.Data());
}
