#include "ZelkPlatform/Formats/Lzfse/LzfseBlocks.hpp"

#include <array>
#include <bit>
#include <memory>
#include <vector>

namespace zelk::platform::lzfse_detail {

namespace {

constexpr std::size_t kLiteralStates = 1024;
constexpr std::size_t kLStates = 64;
constexpr std::size_t kMStates = 64;
constexpr std::size_t kDStates = 256;
constexpr std::size_t kLSymbols = 20;
constexpr std::size_t kMSymbols = 20;
constexpr std::size_t kDSymbols = 64;
constexpr std::size_t kLiteralSymbols = 256;
constexpr std::size_t kFreqCount = kLSymbols + kMSymbols + kDSymbols + kLiteralSymbols;

// Encoders never put more than this in one block; a header beyond them is damaged, and the
// limits also bound what a forged header can make the decoder allocate.
constexpr std::uint32_t kMaxLiteralsPerBlock = 40000;
constexpr std::uint32_t kMaxMatchesPerBlock = 10000;

constexpr std::array<std::uint8_t, kLSymbols> kLExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
constexpr std::array<std::uint8_t, kMSymbols> kMExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
// Distances come in groups of four symbols that share a count of extra bits: 0, 0, 0, 0, 1, ...
constexpr std::array<std::uint8_t, kDSymbols> kDExtraBits = [] {
    std::array<std::uint8_t, kDSymbols> bits{};
    for (std::size_t i = 0; i < kDSymbols; ++i) {
        bits[i] = static_cast<std::uint8_t>(i / 4);
    }
    return bits;
}();

// Each symbol covers the values from its base up to the next symbol's base, so the bases
// follow from the extra-bit counts.
template <std::size_t N>
constexpr std::array<std::uint32_t, N> baseValues(const std::array<std::uint8_t, N>& extraBits) {
    std::array<std::uint32_t, N> bases{};
    for (std::size_t i = 1; i < N; ++i) {
        bases[i] = bases[i - 1] + (std::uint32_t{1} << extraBits[i - 1]);
    }
    return bases;
}

constexpr auto kLBases = baseValues(kLExtraBits);
constexpr auto kMBases = baseValues(kMExtraBits);
constexpr auto kDBases = baseValues(kDExtraBits);
constexpr std::uint32_t kMaxMatchLength = kMBases.back() + (1u << kMExtraBits.back()) - 1;

struct BlockHeader {
    std::uint32_t rawBytes = 0;
    std::uint32_t literalCount = 0;
    std::uint32_t matchCount = 0;
    std::uint32_t literalPayloadBytes = 0;
    std::uint32_t lmdPayloadBytes = 0;
    int literalBits = 0; // bits of the literal stream's last byte that are not used, negated
    int lmdBits = 0;
    std::array<std::uint32_t, 4> literalStates{};
    std::uint32_t lState = 0;
    std::uint32_t mState = 0;
    std::uint32_t dState = 0;
    std::array<std::uint16_t, kFreqCount> freqs{}; // L, M, D, then literal symbols
    std::size_t headerBytes = 0;

    std::span<const std::uint16_t> lFreqs() const { return std::span(freqs).subspan(0, kLSymbols); }
    std::span<const std::uint16_t> mFreqs() const { return std::span(freqs).subspan(kLSymbols, kMSymbols); }
    std::span<const std::uint16_t> dFreqs() const {
        return std::span(freqs).subspan(kLSymbols + kMSymbols, kDSymbols);
    }
    std::span<const std::uint16_t> literalFreqs() const {
        return std::span(freqs).subspan(kLSymbols + kMSymbols + kDSymbols, kLiteralSymbols);
    }
};

std::uint16_t load16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t bitField(std::uint64_t word, unsigned offset, unsigned width) {
    return static_cast<std::uint32_t>((word >> offset) & ((std::uint64_t{1} << width) - 1));
}

// The header with plain 16-bit tables is laid out as the encoder's in-memory record: 770 bytes
// of fields padded to a multiple of four, so its payload starts at byte 772.
constexpr std::size_t kV1HeaderBytes = 772;

std::optional<BlockHeader> readV1Header(Bytes input) {
    if (input.size() < kV1HeaderBytes) {
        return std::nullopt;
    }
    const unsigned char* p = input.data();
    BlockHeader h;
    h.rawBytes = load32(p + 4);
    const std::uint32_t payloadBytes = load32(p + 8);
    h.literalCount = load32(p + 12);
    h.matchCount = load32(p + 16);
    h.literalPayloadBytes = load32(p + 20);
    h.lmdPayloadBytes = load32(p + 24);
    const auto literalBits = static_cast<std::int32_t>(load32(p + 28));
    for (std::size_t i = 0; i < 4; ++i) {
        h.literalStates[i] = load16(p + 32 + 2 * i);
    }
    const auto lmdBits = static_cast<std::int32_t>(load32(p + 40));
    h.lState = load16(p + 44);
    h.mState = load16(p + 46);
    h.dState = load16(p + 48);
    for (std::size_t i = 0; i < kFreqCount; ++i) {
        h.freqs[i] = load16(p + 50 + 2 * i);
    }
    if (literalBits < -7 || literalBits > 0 || lmdBits < -7 || lmdBits > 0 ||
        std::uint64_t{payloadBytes} != std::uint64_t{h.literalPayloadBytes} + h.lmdPayloadBytes) {
        return std::nullopt;
    }
    h.literalBits = literalBits;
    h.lmdBits = lmdBits;
    h.headerBytes = kV1HeaderBytes;
    return h;
}

struct FreqCode {
    std::uint16_t value;
    unsigned bits;
};

// The packed tables use a prefix code read from the low end of a little-endian bit string:
// small counts, by far the most common, take two or three bits.
FreqCode readFreqCode(std::uint32_t window) {
    if ((window & 1) == 0) {
        return {static_cast<std::uint16_t>((window >> 1) & 1), 2};
    }
    if ((window & 2) == 0) {
        return {static_cast<std::uint16_t>(2 + ((window >> 2) & 1)), 3};
    }
    if ((window & 4) == 0) {
        return {static_cast<std::uint16_t>(4 + ((window >> 3) & 3)), 5};
    }
    if ((window & 8) == 0) {
        return {static_cast<std::uint16_t>(8 + ((window >> 4) & 15)), 8};
    }
    return {static_cast<std::uint16_t>(24 + ((window >> 4) & 1023)), 14};
}

// The tables must end in the header's last byte with zero padding: a header that is longer
// than its tables, or cuts them short, is damaged.
bool readPackedFreqs(Bytes packed, std::array<std::uint16_t, kFreqCount>& freqs) {
    std::uint64_t window = 0;
    unsigned count = 0;
    std::size_t next = 0;
    for (auto& freq : freqs) {
        while (count <= 56 && next < packed.size()) {
            window |= std::uint64_t{packed[next++]} << count;
            count += 8;
        }
        const FreqCode code = readFreqCode(static_cast<std::uint32_t>(window));
        if (code.bits > count) {
            return false;
        }
        freq = code.value;
        window >>= code.bits;
        count -= code.bits;
    }
    return next == packed.size() && count < 8 && window == 0;
}

constexpr std::size_t kV2FixedBytes = 32;

std::optional<BlockHeader> readV2Header(Bytes input) {
    if (input.size() < kV2FixedBytes) {
        return std::nullopt;
    }
    const unsigned char* p = input.data();
    const std::uint64_t f0 = load64(p + 8);
    const std::uint64_t f1 = load64(p + 16);
    const std::uint64_t f2 = load64(p + 24);
    // Encoders leave the unused top bits clear; set ones point at a damaged header.
    if ((f0 >> 63) != 0 || (f1 >> 63) != 0 || (f2 >> 62) != 0) {
        return std::nullopt;
    }
    BlockHeader h;
    h.rawBytes = load32(p + 4);
    h.literalCount = bitField(f0, 0, 20);
    h.literalPayloadBytes = bitField(f0, 20, 20);
    h.matchCount = bitField(f0, 40, 20);
    h.literalBits = static_cast<int>(bitField(f0, 60, 3)) - 7;
    for (unsigned i = 0; i < 4; ++i) {
        h.literalStates[i] = bitField(f1, 10 * i, 10);
    }
    h.lmdPayloadBytes = bitField(f1, 40, 20);
    h.lmdBits = static_cast<int>(bitField(f1, 60, 3)) - 7;
    h.headerBytes = bitField(f2, 0, 32);
    h.lState = bitField(f2, 32, 10);
    h.mState = bitField(f2, 42, 10);
    h.dState = bitField(f2, 52, 10);
    if (h.headerBytes < kV2FixedBytes || h.headerBytes > input.size() ||
        !readPackedFreqs(input.subspan(kV2FixedBytes, h.headerBytes - kV2FixedBytes), h.freqs)) {
        return std::nullopt;
    }
    return h;
}

bool headerIsConsistent(const BlockHeader& h, std::size_t inputBytes) {
    const std::uint64_t blockBytes = std::uint64_t{h.headerBytes} + h.literalPayloadBytes + h.lmdPayloadBytes;
    // Every output byte is a literal or part of a match, which bounds the declared size.
    const std::uint64_t maxRawBytes =
        std::uint64_t{h.literalCount} + std::uint64_t{h.matchCount} * kMaxMatchLength;
    return blockBytes <= inputBytes && h.literalCount <= kMaxLiteralsPerBlock &&
           h.matchCount <= kMaxMatchesPerBlock && h.rawBytes <= maxRawBytes &&
           std::all_of(h.literalStates.begin(), h.literalStates.end(),
                       [](std::uint32_t s) { return s < kLiteralStates; }) &&
           h.lState < kLStates && h.mState < kMStates && h.dState < kDStates;
}

// Each symbol owns a run of `freq` consecutive states. Leaving one of them reads k or k - 1 bits,
// chosen so that the states reachable from the run cover the whole range exactly once: the
// first `wideStates` of the run read k bits, the rest k - 1. Fails unless the counts fill the
// states exactly: a gap would leave states without an entry, an excess would overflow the table.
template <class Visit>
bool forEachState(std::span<const std::uint16_t> freqs, std::size_t states, Visit&& visit) {
    const auto stateCount = static_cast<unsigned>(states);
    unsigned total = 0;
    for (const std::uint16_t freq : freqs) {
        total += freq;
    }
    if (total != stateCount) {
        return false;
    }
    unsigned state = 0;
    for (unsigned symbol = 0; symbol < freqs.size(); ++symbol) {
        const unsigned freq = freqs[symbol];
        if (freq == 0) {
            continue;
        }
        const int k = std::countl_zero(freq) - std::countl_zero(stateCount);
        const unsigned wideStates = ((2 * stateCount) >> k) - freq;
        for (unsigned j = 0; j < freq; ++j) {
            if (j < wideStates) {
                visit(state++, symbol, k, ((freq + j) << k) - stateCount);
            } else {
                visit(state++, symbol, k - 1, (j - wideStates) << (k - 1));
            }
        }
    }
    return true;
}

struct LiteralEntry {
    std::uint8_t bits;
    std::uint8_t symbol;
    std::uint16_t next; // next state = next + the read bits
};

struct ValueEntry {
    std::uint8_t totalBits; // state bits, then the value's extra bits
    std::uint8_t valueBits;
    std::uint16_t next;
    std::uint32_t base;
};

using LiteralTable = std::array<LiteralEntry, kLiteralStates>;
template <std::size_t States> using ValueTable = std::array<ValueEntry, States>;

bool buildLiteralTable(std::span<const std::uint16_t> freqs, LiteralTable& table) {
    return forEachState(freqs, kLiteralStates, [&](unsigned state, unsigned symbol, int bits, unsigned next) {
        table[state] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(symbol),
                        static_cast<std::uint16_t>(next)};
    });
}

template <std::size_t States, std::size_t Symbols>
bool buildValueTable(std::span<const std::uint16_t> freqs, const std::array<std::uint8_t, Symbols>& extraBits,
                     const std::array<std::uint32_t, Symbols>& bases, ValueTable<States>& table) {
    return forEachState(freqs, States, [&](unsigned state, unsigned symbol, int bits, unsigned next) {
        table[state] = {static_cast<std::uint8_t>(bits + extraBits[symbol]), extraBits[symbol],
                        static_cast<std::uint16_t>(next), bases[symbol]};
    });
}

// FSE streams are written forwards and read backwards: the stream is one little-endian number
// whose top bits come first. The last byte holds -lastBits unused high bits, which must be 0.
class BackwardBits {
  public:
    bool start(Bytes stream, int lastBits) {
        begin_ = stream.data();
        // The encoder's final flush always leaves at least a whole word to load.
        const std::size_t initialBytes = lastBits == 0 ? 7 : 8;
        if (stream.size() < initialBytes) {
            return false;
        }
        pos_ = begin_ + stream.size() - initialBytes;
        accum_ = 0;
        for (std::size_t i = initialBytes; i-- > 0;) {
            accum_ = accum_ << 8 | pos_[i];
        }
        count_ = static_cast<unsigned>(8 * static_cast<int>(initialBytes) + lastBits);
        return (accum_ >> count_) == 0;
    }

    // Tops the accumulator up to at least 56 bits while bytes remain.
    void refill() {
        const unsigned wantedBytes = (63 - count_) >> 3;
        if (wantedBytes == 0) {
            return;
        }
        if (static_cast<std::size_t>(pos_ - begin_) >= 8) {
            const std::uint64_t word = load64(pos_ - 8);
            const unsigned bits = 8 * wantedBytes;
            accum_ = accum_ << bits | word >> (64 - bits);
            count_ += bits;
            pos_ -= wantedBytes;
            return;
        }
        for (unsigned i = 0; i < wantedBytes && pos_ > begin_; ++i) {
            accum_ = accum_ << 8 | *--pos_;
            count_ += 8;
        }
    }

    // Reading past the stream's start marks the stream as damaged and yields zeros.
    std::uint32_t take(unsigned bits) {
        if (bits > count_) {
            overrun_ = true;
            return 0;
        }
        count_ -= bits;
        return static_cast<std::uint32_t>((accum_ >> count_) & ((std::uint64_t{1} << bits) - 1));
    }

    bool overrun() const { return overrun_; }

    // True when the stream was read to its start, give or take the zero bytes an encoder may
    // put before its first bits (the reference encoder pads match streams with eight).
    bool finished() const {
        constexpr std::size_t kMaxLeadingPadBits = 64;
        const auto loadedRest = accum_ & ((std::uint64_t{1} << count_) - 1);
        return !overrun_ && loadedRest == 0 &&
               count_ + 8 * static_cast<std::size_t>(pos_ - begin_) <= kMaxLeadingPadBits &&
               std::all_of(begin_, pos_, [](unsigned char b) { return b == 0; });
    }

  private:
    const unsigned char* begin_ = nullptr;
    const unsigned char* pos_ = nullptr;
    std::uint64_t accum_ = 0;
    unsigned count_ = 0;
    bool overrun_ = false;
};

template <std::size_t States>
std::uint32_t readValue(const ValueTable<States>& table, std::uint32_t& state, BackwardBits& bits) {
    const ValueEntry& e = table[state];
    const std::uint32_t raw = bits.take(e.totalBits);
    state = e.next + (raw >> e.valueBits);
    return e.base + (raw & ((std::uint32_t{1} << e.valueBits) - 1));
}

struct Tables {
    LiteralTable literals;
    ValueTable<kLStates> l;
    ValueTable<kMStates> m;
    ValueTable<kDStates> d;
};

// Tables a block never reads may be left empty by the encoder, so only the used ones count.
bool buildTables(const BlockHeader& h, Tables& t) {
    const bool literalsOk = h.literalCount == 0 || buildLiteralTable(h.literalFreqs(), t.literals);
    const bool matchesOk = h.matchCount == 0 || (buildValueTable(h.lFreqs(), kLExtraBits, kLBases, t.l) &&
                                                 buildValueTable(h.mFreqs(), kMExtraBits, kMBases, t.m) &&
                                                 buildValueTable(h.dFreqs(), kDExtraBits, kDBases, t.d));
    return literalsOk && matchesOk;
}

// Literals are interleaved over four states so that their decoding steps are independent;
// they are decoded in whole groups of four.
bool decodeLiterals(const BlockHeader& h, Bytes stream, const LiteralTable& table,
                    std::vector<unsigned char>& literals) {
    // The spare step at the end lets literal runs be copied in whole steps.
    literals.assign(((std::size_t{h.literalCount} + 3) & ~std::size_t{3}) + kCopyStep, 0);
    BackwardBits bits;
    if (!bits.start(stream, h.literalBits)) {
        return false;
    }
    std::array<std::uint32_t, 4> states = h.literalStates;
    for (std::size_t i = 0; i + kCopyStep < literals.size(); i += 4) {
        bits.refill();
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const LiteralEntry& e = table[states[lane]];
            literals[i + lane] = e.symbol;
            states[lane] = e.next + bits.take(e.bits);
        }
    }
    // The encoder starts every state at zero, so decoding must end there.
    return bits.finished() &&
           std::all_of(states.begin(), states.end(), [](std::uint32_t s) { return s == 0; });
}

struct Match {
    std::uint32_t literals;
    std::uint32_t length;
    std::uint32_t distance; // 0: the previous match's distance
};

bool emitMatch(const Match& match, std::size_t distance, const std::vector<unsigned char>& literals,
               std::size_t& literalPos, std::uint32_t literalCount, BlockOutput& out) {
    if (match.literals > literalCount - literalPos || match.literals > out.room()) {
        return false;
    }
    if (out.room() - match.literals >= kCopyStep) {
        copyInSteps(out.data + out.pos, literals.data() + literalPos, match.literals);
    } else {
        std::memcpy(out.data + out.pos, literals.data() + literalPos, match.literals);
    }
    out.pos += match.literals;
    literalPos += match.literals;
    if (!matchFits(out, distance, match.length)) {
        return false;
    }
    if (match.length > 0) {
        copyMatch(out, distance, match.length);
    }
    return true;
}

bool decodeMatches(const BlockHeader& h, Bytes stream, const Tables& t,
                   const std::vector<unsigned char>& literals, BlockOutput& out) {
    BackwardBits bits;
    if (!bits.start(stream, h.lmdBits)) {
        return false;
    }
    std::uint32_t lState = h.lState;
    std::uint32_t mState = h.mState;
    std::uint32_t dState = h.dState;
    std::size_t literalPos = 0;
    std::size_t distance = 0;
    for (std::uint32_t i = 0; i < h.matchCount; ++i) {
        // One refill suffices: the three values take at most 14 + 17 + 23 = 54 bits.
        bits.refill();
        Match match;
        match.literals = readValue(t.l, lState, bits);
        match.length = readValue(t.m, mState, bits);
        match.distance = readValue(t.d, dState, bits);
        if (match.distance != 0) {
            distance = match.distance;
        }
        if (bits.overrun() || !emitMatch(match, distance, literals, literalPos, h.literalCount, out)) {
            return false;
        }
    }
    // The literal count is rounded up to whole groups of four, so up to three stay unused.
    return out.room() == 0 && h.literalCount - literalPos < 4 && bits.finished() && lState == 0 &&
           mState == 0 && dState == 0;
}

} // namespace

std::optional<std::size_t> decodeLzfseBlock(Bytes input, bool packedHeader, std::string& out,
                                            std::size_t maxOutput) {
    const auto header = packedHeader ? readV2Header(input) : readV1Header(input);
    if (!header || !headerIsConsistent(*header, input.size())) {
        return std::nullopt;
    }
    const BlockHeader& h = *header;
    auto tables = std::make_unique<Tables>();
    if (!buildTables(h, *tables)) {
        return std::nullopt;
    }
    const Bytes literalStream = input.subspan(h.headerBytes, h.literalPayloadBytes);
    const Bytes lmdStream = input.subspan(h.headerBytes + h.literalPayloadBytes, h.lmdPayloadBytes);
    std::vector<unsigned char> literals;
    if (!decodeLiterals(h, literalStream, tables->literals, literals)) {
        return std::nullopt;
    }
    auto slot = reserveBlock(out, h.rawBytes, maxOutput);
    if (!slot || !decodeMatches(h, lmdStream, *tables, literals, *slot)) {
        return std::nullopt;
    }
    return h.headerBytes + h.literalPayloadBytes + h.lmdPayloadBytes;
}

} // namespace zelk::platform::lzfse_detail
