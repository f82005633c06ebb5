// The layout walk of a whole document or situation: field sizes only, every length checked
// against the bytes that are left before it is skipped.
#include "store/StoredFileCheck.h"

#include "store/InstructionSettings.h"
#include "store/ReadingSettingsBlocks.h"
#include "store/ViewBlock.h"

namespace {

class Walk {
public:
    explicit Walk(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool damaged() const { return damaged_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    // Skips n bytes; false (and damaged) when fewer are left.
    bool Skip(std::uint64_t n)
    {
        if (damaged_) return false;
        if (n > bytes_.size() - pos_) {
            damaged_ = true;
            pos_ = bytes_.size();
            return false;
        }
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    bool U16(std::uint16_t& v)
    {
        if (!Need(2)) return false;
        v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool U8(std::uint8_t& v)
    {
        if (!Need(1)) return false;
        v = bytes_[pos_++];
        return true;
    }
    // An i32 count, which a writer never makes negative.
    bool Count(std::int64_t& n)
    {
        if (!Need(4)) return false;
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(bytes_[pos_ + k]) << (8 * k);
        pos_ += 4;
        n = static_cast<std::int32_t>(u);
        if (n < 0) damaged_ = true;
        return !damaged_;
    }
    bool String()
    {
        std::int64_t n = 0;
        return Count(n) && Skip(static_cast<std::uint64_t>(n));
    }
    // A list of count items, each walked by item(); the count alone is compared with what is
    // left first, so an absurd count costs nothing.
    template <typename Item>
    bool List(std::uint64_t minItemSize, Item&& item)
    {
        std::int64_t n = 0;
        if (!Count(n)) return false;
        if (static_cast<std::uint64_t>(n) * minItemSize > bytes_.size() - pos_) return Fail();
        for (std::int64_t k = 0; k < n; ++k) {
            if (!item()) return false;
        }
        return true;
    }
    bool Fail()
    {
        damaged_ = true;
        return false;
    }

private:
    bool Need(std::size_t n)
    {
        if (damaged_) return false;
        if (n > bytes_.size() - pos_) return Fail();
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool damaged_ = false;
};

// The options block after its version word.
bool OptionsBody(Walk& w, std::uint16_t version)
{
    std::uint64_t n = 1 + 4 + 4 + 4;  // vocalisation, scanTempo, the two colours
    if (version >= 1) n += 1;          // readingMode
    if (version >= 4) n += 4;          // pauseUnit
    if (version >= 2) n += 2;          // rewriteText, highlightLastWord
    if (version >= 3) n += 4;          // occultation
    return w.Skip(n);
}

bool FontRecord(Walk& w) { return w.String() && w.Skip(4 + 4 + 1 + 1 + 4); }

bool ViewBlock(Walk& w)
{
    std::uint16_t version = 0;
    if (!w.U16(version)) return false;
    if (version > kContentVersion) return w.Fail();
    if (!w.String() || !w.Skip(8)) return false;  // text, zoom
    std::int64_t charStyles = 0;
    if (!w.Count(charStyles) || !w.Skip(static_cast<std::uint64_t>(charStyles))) return false;
    if (!w.List(18 + 4 + 3, [&] { return FontRecord(w) && w.Skip(4 + 3); })) return false;
    if (version >= 1) {
        const std::uint64_t cutSize = version >= 2 ? 16 : 12;
        if (!w.List(cutSize, [&] { return w.Skip(cutSize); })) return false;
    }
    if (version >= 3 && !w.List(12, [&] { return w.Skip(8) && w.String(); })) return false;
    if (version >= 4 && !w.Skip(2 + 10 * 4)) return false;
    if (version >= 5 && !w.List(8, [&] { return w.Skip(8); })) return false;
    return true;
}

bool InstructionBlock(Walk& w)
{
    std::uint16_t version = 0;
    if (!w.U16(version)) return false;
    if (version > instructionBlockVersion) return w.Fail();
    if (!w.String() || !w.String() || !w.Skip(1 + 4 + 1 + 4)) return false;  // text, font
    std::uint64_t n = 0;
    if (version >= 1) n += 1;
    if (version >= 3) n += 1;
    if (version >= 2) n += 4;
    if (version >= 4) n += 16;
    return w.Skip(n);
}

constexpr std::uint64_t kWorkStateSize = 43;

}  // namespace

StoredFileVerdict CheckStoredFile(std::span<const std::uint8_t> bytes, StoredFileKind kind)
{
    Walk w(bytes);
    std::uint16_t header = 0;
    std::uint16_t optionsVersion = 0;
    // Too short to hold the two words that tell our files apart: nothing to recognise.
    if (!w.U16(header) || !w.U16(optionsVersion)) return StoredFileVerdict::Foreign;
    if (header > 1 || optionsVersion > optionsBlockVersion) return StoredFileVerdict::Foreign;
    if (OptionsBody(w, optionsVersion)) {
        if (kind == StoredFileKind::Document) {
            if (ViewBlock(w) && header != 0) InstructionBlock(w);
        } else {
            std::uint16_t lead = 0;
            std::uint8_t mode = 0;
            if (InstructionBlock(w) && w.U16(lead) && ViewBlock(w) && w.U8(mode) && w.Skip(1)) {
                if (mode > 1) {
                    w.Fail();
                } else if (mode == 1) {
                    w.Skip(kWorkStateSize);
                }
            }
        }
    }
    return w.damaged() || !w.atEnd() ? StoredFileVerdict::Damaged : StoredFileVerdict::Whole;
}
