#pragma once

// Shared pieces of the LZFSE decoder (Lzfse.cpp walks the blocks, LzfseLzvn.cpp and
// LzfseFse.cpp decode the compressed block kinds). Not part of the public interface.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace zelk::platform::lzfse_detail {

using Bytes = std::span<const unsigned char>;

inline std::uint32_t load32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

inline std::uint64_t load64(const unsigned char* p) {
    return std::uint64_t{load32(p)} | std::uint64_t{load32(p + 4)} << 32;
}

// The whole output so far plus the slot reserved for the block being decoded. Matches may
// reach back into earlier blocks (the format keeps one window over the whole stream), so the
// history is everything before `pos`; nothing may be written at or past `end`.
struct BlockOutput {
    unsigned char* data = nullptr;
    std::size_t pos = 0;
    std::size_t end = 0;

    std::size_t room() const { return end - pos; }
};

// Grows the output by a block's declared size, or fails when that passes the caller's cap.
inline std::optional<BlockOutput> reserveBlock(std::string& out, std::uint64_t blockBytes,
                                               std::size_t maxOutput) {
    if (blockBytes > maxOutput - out.size()) {
        return std::nullopt;
    }
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(blockBytes));
    return BlockOutput{reinterpret_cast<unsigned char*>(out.data()), start, out.size()};
}

// Short copies go in fixed 16-byte steps, which may write up to 15 bytes past their end; that
// is only done where those bytes lie inside the block's slot, which later output overwrites.
constexpr std::size_t kCopyStep = 16;

inline void copyInSteps(unsigned char* dst, const unsigned char* src, std::size_t length) {
    for (std::size_t i = 0; i < length; i += kCopyStep) {
        std::memcpy(dst + i, src + i, kCopyStep);
    }
}

// Copies `length` bytes from `distance` back. The caller has checked 0 < distance <= pos and
// length <= room(). A distance shorter than the length repeats the last `distance` bytes, so
// the copy goes forward in chunks no longer than the distance.
inline void copyMatch(BlockOutput& out, std::size_t distance, std::size_t length) {
    unsigned char* dst = out.data + out.pos;
    const bool slack = out.room() - length >= kCopyStep;
    out.pos += length;
    const unsigned char* src = dst - distance;
    if (distance >= kCopyStep && slack) {
        copyInSteps(dst, src, length);
        return;
    }
    if (distance >= length) {
        std::memcpy(dst, src, length);
        return;
    }
    if (distance == 1) {
        std::memset(dst, *src, length);
        return;
    }
    while (length > 0) {
        const std::size_t chunk = std::min(length, distance);
        std::memcpy(dst, src, chunk);
        dst += chunk;
        src += chunk;
        length -= chunk;
    }
}

// True when a match of `length` bytes at `distance` stays inside the history and the slot.
inline bool matchFits(const BlockOutput& out, std::size_t distance, std::size_t length) {
    return length <= out.room() && (length == 0 || (distance > 0 && distance <= out.pos));
}

// Decodes an LZVN payload into exactly out.room() bytes; false when the payload is damaged.
bool decodeLzvnPayload(Bytes payload, BlockOutput& out);

// An LZFSE block ("bvx1" or "bvx2") whose header starts at input[0] (at its magic). `out`
// holds the output so far; the block's bytes are appended unless they would pass `maxOutput`.
// Returns the number of input bytes the block takes, or nullopt when it is damaged.
std::optional<std::size_t> decodeLzfseBlock(Bytes input, bool packedHeader, std::string& out,
                                            std::size_t maxOutput);

} // namespace zelk::platform::lzfse_detail
