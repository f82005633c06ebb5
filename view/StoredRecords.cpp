// The shared records: strings, font records, the style snapshot and the cut list, read
// within the data whatever its counts say (view/StoredRecords.h).
#include "view/StoredRecords.h"

#include "platform/Win1252.h"

#include <algorithm>

void WriteString(platform::Stream& s, std::string_view text)
{
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(text.size()));
    s.Write(text.data(), text.size());
}

void ReadBool(platform::Stream& s, bool& value)
{
    // Starts from the current value, and the flag is assigned only when the byte was really read,
    // so at the end of the data it stays as it was.
    std::uint8_t b = value ? 1 : 0;
    if (s.ReadValue(b) == 1) value = b != 0;
}

void ReadString(platform::Stream& s, std::string& text)
{
    std::int32_t n = 0;
    if (s.ReadValue(n) < sizeof n) return;
    // The inner max keeps the upper bound from falling below 0, which clamp requires. A count of
    // 10 with 4 bytes left becomes 4; a count of -3 becomes 0.
    const std::int64_t count = std::clamp<std::int64_t>(n, 0, std::max<std::int64_t>(0, s.Remaining()));
    text.assign(static_cast<std::size_t>(count), '\0');
    const std::size_t got = count > 0 ? s.Read(text.data(), text.size()) : 0;
    text.resize(got);
    // True only when the count was cut down: 4 < 10 ends the reading, while 0 < -3 does not, so
    // after a negative count the next field is still read.
    if (count < n) s.EndReading();
}

void WriteFontName(platform::Stream& s, const std::string& utf8Name)
{
    WriteString(s, platform::Utf8ToWin1252(utf8Name));
}

void ReadFontName(platform::Stream& s, std::string& utf8Name)
{
    // The present name is put in its stored form first, because ReadString leaves its argument
    // alone when the count is missing and the result is converted back in either case.
    std::string stored = platform::Utf8ToWin1252(utf8Name);
    ReadString(s, stored);
    utf8Name = platform::Win1252ToUtf8(stored);
}

void WriteFontRecord(platform::Stream& s, const platform::Font& f)
{
    WriteFontName(s, f.name);
    s.WriteValue<std::uint32_t>(f.color);
    s.WriteValue<std::int32_t>(f.Size());
    // Only the low four bits are kept, as in ReadFontRecord and in the style comparison of
    // view/Styles.cpp.
    s.WriteValue<std::uint8_t>(f.style & 0x0F);
    s.WriteValue<std::uint8_t>(f.charset);
    s.WriteValue<std::int32_t>(f.height);
}

void ReadFontRecord(platform::Stream& s, platform::Font& f)
{
    ReadFontName(s, f.name);
    s.ReadValue(f.color);
    std::int32_t size = f.Size();
    // Only a size read whole is applied. The limit holds for both signs: 5000 becomes 1000, -5000
    // becomes -1000.
    if (s.ReadValue(size) == sizeof size) f.SetSize(ClampFontHeight(size));
    std::uint8_t style = f.style;
    s.ReadValue(style);
    f.style = style & 0x0F;
    s.ReadValue(f.charset);
    std::int32_t height = f.height;
    if (s.ReadValue(height) == sizeof height) f.height = ClampFontHeight(height);
}

std::int32_t ClampFontHeight(std::int32_t height)
{
    return std::clamp(height, -kMaxFontPixels, kMaxFontPixels);
}

// --- The records of the document's data that the journal shares -------------------

void WriteStyles(platform::Stream& s, std::span<const std::uint8_t> charStyles, std::span<const StyleEntry> styles)
{
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(charStyles.size()));
    s.Write(charStyles.data(), charStyles.size());
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(styles.size()));
    for (const StyleEntry& e : styles) {
        WriteFontRecord(s, e.font);
        s.WriteValue<std::uint32_t>(e.color);
        s.WriteValue<std::uint8_t>(e.highlight ? 1 : 0);
        s.WriteValue<std::uint8_t>(e.underline ? 1 : 0);
        s.WriteValue<std::uint8_t>(e.frame ? 1 : 0);
    }
}

void ReadStyles(platform::Stream& s, std::vector<std::uint8_t>& charStyles, std::vector<StyleEntry>& styles)
{
    // charStyles is a list of bytes: the entries that the data holds are read in one go.
    // What the data does not reach keeps what it had.
    std::int32_t n = 0;
    if (s.ReadValue(n) == sizeof n) {
        const std::int64_t count = std::clamp<std::int64_t>(n, 0, s.Remaining());
        charStyles.assign(static_cast<std::size_t>(count), 0);
        charStyles.resize(s.Read(charStyles.data(), charStyles.size()));
        // Once the reading has ended, the ReadList below gets no count and so leaves styles
        // untouched.
        if (count < n) s.EndReading();
    }
    // The smallest entry takes 18 + 4 + 3 = 25 bytes, so 100 remaining bytes allow at most 4
    // tries, whatever the count says. Longer font names make entries larger; ReadList drops the
    // one that runs past the end.
    ReadList(s, kMinFontRecordSize + 4 + 3, styles, [](platform::Stream& in, StyleEntry& e) {
        ReadFontRecord(in, e.font);
        in.ReadValue(e.color);
        for (bool* flag : {&e.highlight, &e.underline, &e.frame}) ReadBool(in, *flag);
    });
}

void WriteCuts(platform::Stream& s, std::span<const Cut> cuts)
{
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(cuts.size()));
    // In runs of records rather than value by value: the cut list of a long text holds
    // hundreds of thousands of them.
    constexpr std::size_t kRecord = 16, kRun = 1024;
    unsigned char run[kRun * kRecord];
    std::size_t at = 0;
    for (const Cut& c : cuts) {
        // The four offsets give the field order that ReadCuts expects; they must change together
        // with it and with kRecord.
        platform::Stream::ToLittleEndian(c.position, run + at);
        platform::Stream::ToLittleEndian(c.markWidth, run + at + 4);
        platform::Stream::ToLittleEndian(c.markHeight, run + at + 8);
        platform::Stream::ToLittleEndian(c.pause, run + at + 12);
        at += kRecord;
        // The buffer's size is a multiple of kRecord, so the position meets its end exactly and no
        // record is split.
        if (at == sizeof run) {
            s.Write(run, at);
            at = 0;
        }
    }
    // The last, partly filled run: 2500 cuts go out as two runs of 1024 and one of 452. After an
    // exact multiple of 1024 nothing is left to write.
    if (at > 0) s.Write(run, at);
}

void ReadCuts(platform::Stream& s, std::vector<Cut>& cuts, int version)
{
    const bool withPause = version >= 2;
    // The item size must match the version, since ReadList divides the remaining bytes by it: 48
    // bytes hold four records of 12, but with 16 only three would be tried.
    ReadList(s, withPause ? 16 : 12, cuts, [withPause](platform::Stream& in, Cut& c) {
        in.ReadValue(c.position);
        in.ReadValue(c.markWidth);
        in.ReadValue(c.markHeight);
        c.pause = 2;
        if (withPause) in.ReadValue(c.pause);
    });
}
