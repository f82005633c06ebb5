// A sequence of trivially copyable values kept with a gap at the place of the last change, so
// that a run of insertions and deletions at one place costs only what it inserts or deletes,
// however long the sequence: moving the gap costs the distance it moves, and a full gap
// grows by a share of the length (amortized constant per inserted value).
//
// Invariants: the values are buf_[0, gapStart_) followed by buf_[gapStart_ + gapLen_, end);
// what lies in the gap means nothing. Flat() gives the whole sequence as one container of
// exactly its values: it moves the gap to the end and drops it (the capacity stays), which
// changes nothing that the other accessors answer, so it is const.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

template <typename Container>
class GapBuffer {
public:
    using T = typename Container::value_type;
    static_assert(std::is_trivially_copyable_v<T>);

    GapBuffer() = default;
    explicit GapBuffer(Container values) { Assign(std::move(values)); }

    std::size_t size() const { return buf_.size() - gapLen_; }
    bool empty() const { return size() == 0; }
    T operator[](std::size_t i) const { return buf_[Raw(i)]; }
    // The value at i, to be changed in place (the gap does not move).
    T& Ref(std::size_t i) { return buf_[Raw(i)]; }

    void Assign(Container values)
    {
        buf_ = std::move(values);
        gapStart_ = buf_.size();
        gapLen_ = 0;
    }

    // Puts n copies of value before index pos (0 .. size()).
    void Insert(std::size_t pos, std::size_t n, T value)
    {
        if (n == 0) return;
        OpenGap(pos, n);
        std::fill_n(buf_.begin() + static_cast<std::ptrdiff_t>(gapStart_), n, value);
        gapStart_ += n;
        gapLen_ -= n;
    }
    // Puts the values before index pos (0 .. size()).
    void Insert(std::size_t pos, std::span<const T> values)
    {
        if (values.empty()) return;
        OpenGap(pos, values.size());
        std::memcpy(&buf_[gapStart_], values.data(), values.size() * sizeof(T));
        gapStart_ += values.size();
        gapLen_ -= values.size();
    }
    // Takes out the values pos .. pos + n - 1 (all inside the sequence).
    void Erase(std::size_t pos, std::size_t n)
    {
        if (n == 0) return;
        MoveGap(pos);
        gapLen_ += n;
    }

    // The values from..from + n - 1 (all inside the sequence) copied to out.
    void Copy(std::size_t from, std::size_t n, T* out) const
    {
        const std::size_t before = from < gapStart_ ? std::min(n, gapStart_ - from) : 0;
        if (before > 0) std::memcpy(out, &buf_[from], before * sizeof(T));
        if (n > before) std::memcpy(out + before, &buf_[Raw(from + before)], (n - before) * sizeof(T));
    }

    // The whole sequence in one container.
    const Container& Flat() const
    {
        if (gapLen_ > 0) {
            MoveGap(size());
            buf_.resize(gapStart_);
            gapLen_ = 0;
        }
        return buf_;
    }

private:
    std::size_t Raw(std::size_t i) const { return i < gapStart_ ? i : i + gapLen_; }

    void MoveGap(std::size_t pos) const
    {
        if (pos == gapStart_) return;
        if (gapLen_ > 0) {
            if (pos < gapStart_) {
                std::memmove(&buf_[pos + gapLen_], &buf_[pos], (gapStart_ - pos) * sizeof(T));
            } else {
                std::memmove(&buf_[gapStart_], &buf_[gapStart_ + gapLen_], (pos - gapStart_) * sizeof(T));
            }
        }
        gapStart_ = pos;
    }

    // The gap at pos, with room for at least n values.
    void OpenGap(std::size_t pos, std::size_t n)
    {
        MoveGap(pos);
        if (gapLen_ >= n) return;
        const std::size_t extra = n + std::max<std::size_t>(kMinGap, size() / 16);
        const std::size_t tailFrom = gapStart_ + gapLen_;
        const std::size_t tail = buf_.size() - tailFrom;
        buf_.resize(buf_.size() + extra);
        if (tail > 0) std::memmove(&buf_[tailFrom + extra], &buf_[tailFrom], tail * sizeof(T));
        gapLen_ += extra;
    }

    static constexpr std::size_t kMinGap = 256;
    mutable Container buf_;
    mutable std::size_t gapStart_ = 0;
    mutable std::size_t gapLen_ = 0;
};
