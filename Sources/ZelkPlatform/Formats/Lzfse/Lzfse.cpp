#include "ZelkPlatform/Formats/Lzfse/Lzfse.hpp"

#include "ZelkPlatform/Formats/Lzfse/LzfseBlocks.hpp"

#include <cstdint>
#include <cstring>

namespace zelk::platform {

namespace {

using lzfse_detail::Bytes;
using lzfse_detail::load32;

constexpr std::uint32_t magic(const char (&text)[5]) {
    return std::uint32_t{static_cast<unsigned char>(text[0])} |
           std::uint32_t{static_cast<unsigned char>(text[1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(text[2])} << 16 |
           std::uint32_t{static_cast<unsigned char>(text[3])} << 24;
}

constexpr std::uint32_t kEndMagic = magic("bvx$");
constexpr std::uint32_t kRawMagic = magic("bvx-");
constexpr std::uint32_t kLzvnMagic = magic("bvxn");
constexpr std::uint32_t kLzfseV1Magic = magic("bvx1");
constexpr std::uint32_t kLzfseV2Magic = magic("bvx2");

// The long-match LZVN opcode (two bytes, previous distance) yields at most 271 bytes, the best
// ratio of any opcode; a header that claims more per payload byte is damaged, and refusing it
// early keeps a forged size from reserving memory.
constexpr std::uint64_t kLzvnMaxExpansion = 136;

std::optional<std::size_t> decodeRawBlock(Bytes input, std::string& out, std::size_t maxOutput) {
    constexpr std::size_t kHeaderBytes = 8;
    if (input.size() < kHeaderBytes) {
        return std::nullopt;
    }
    const std::uint32_t rawBytes = load32(input.data() + 4);
    if (rawBytes > input.size() - kHeaderBytes) {
        return std::nullopt;
    }
    auto slot = lzfse_detail::reserveBlock(out, rawBytes, maxOutput);
    if (!slot) {
        return std::nullopt;
    }
    std::memcpy(slot->data + slot->pos, input.data() + kHeaderBytes, rawBytes);
    return kHeaderBytes + rawBytes;
}

std::optional<std::size_t> decodeLzvnBlock(Bytes input, std::string& out, std::size_t maxOutput) {
    constexpr std::size_t kHeaderBytes = 12;
    if (input.size() < kHeaderBytes) {
        return std::nullopt;
    }
    const std::uint32_t rawBytes = load32(input.data() + 4);
    const std::uint32_t payloadBytes = load32(input.data() + 8);
    if (payloadBytes > input.size() - kHeaderBytes ||
        rawBytes > std::uint64_t{payloadBytes} * kLzvnMaxExpansion) {
        return std::nullopt;
    }
    auto slot = lzfse_detail::reserveBlock(out, rawBytes, maxOutput);
    if (!slot || !lzfse_detail::decodeLzvnPayload(input.subspan(kHeaderBytes, payloadBytes), *slot)) {
        return std::nullopt;
    }
    return kHeaderBytes + payloadBytes;
}

std::optional<std::size_t> decodeBlock(std::uint32_t blockMagic, Bytes input, std::string& out,
                                       std::size_t maxOutput) {
    switch (blockMagic) {
    case kRawMagic:
        return decodeRawBlock(input, out, maxOutput);
    case kLzvnMagic:
        return decodeLzvnBlock(input, out, maxOutput);
    case kLzfseV1Magic:
        return lzfse_detail::decodeLzfseBlock(input, false, out, maxOutput);
    case kLzfseV2Magic:
        return lzfse_detail::decodeLzfseBlock(input, true, out, maxOutput);
    default:
        return std::nullopt;
    }
}

} // namespace

// Bytes after the end-of-stream block make the whole stream invalid: a well-formed file ends
// exactly there, and accepting a tail would let a damaged or spliced file pass as whole.
std::optional<std::string> lzfseDecode(std::string_view compressed, std::size_t maxOutputBytes) {
    const Bytes input{reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size()};
    std::string out;
    std::size_t offset = 0;
    while (input.size() - offset >= 4) {
        const std::uint32_t blockMagic = load32(input.data() + offset);
        if (blockMagic == kEndMagic) {
            if (offset + 4 != input.size()) {
                return std::nullopt;
            }
            return out;
        }
        const auto used = decodeBlock(blockMagic, input.subspan(offset), out, maxOutputBytes);
        if (!used) {
            return std::nullopt;
        }
        offset += *used;
    }
    return std::nullopt;
}

} // namespace zelk::platform
