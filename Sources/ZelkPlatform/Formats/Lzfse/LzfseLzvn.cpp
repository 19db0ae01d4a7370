#include "ZelkPlatform/Formats/Lzfse/LzfseBlocks.hpp"

#include <array>

namespace zelk::platform::lzfse_detail {

namespace {

enum class Opcode : std::uint8_t {
    SmallDistance,    // LLMMMDDD DDDDDDDD
    MediumDistance,   // 101LLMMM DDDDDDMM DDDDDDDD
    LargeDistance,    // LLMMM111 DDDDDDDD DDDDDDDD
    PreviousDistance, // LLMMM110
    SmallMatch,       // 1111MMMM
    LargeMatch,       // 11110000 MMMMMMMM
    SmallLiteral,     // 1110LLLL
    LargeLiteral,     // 11100000 LLLLLLLL
    EndOfStream,
    Nop,
    Undefined,
};

constexpr Opcode classifyDistanceForm(unsigned op) {
    switch (op & 7) {
    case 7:
        return Opcode::LargeDistance;
    case 6:
        // With no literals a "previous distance" opcode would only repeat what SmallMatch says;
        // those codes are reserved, apart from the end marker and the two no-ops.
        if (op == 0x06) {
            return Opcode::EndOfStream;
        }
        if (op == 0x0e || op == 0x16) {
            return Opcode::Nop;
        }
        return op < 0x40 ? Opcode::Undefined : Opcode::PreviousDistance;
    default:
        return Opcode::SmallDistance;
    }
}

constexpr Opcode classify(unsigned op) {
    if (op >= 0xf0) {
        return op == 0xf0 ? Opcode::LargeMatch : Opcode::SmallMatch;
    }
    if (op >= 0xe0) {
        return op == 0xe0 ? Opcode::LargeLiteral : Opcode::SmallLiteral;
    }
    if ((op >= 0xd0 && op < 0xe0) || (op >= 0x70 && op < 0x80)) {
        return Opcode::Undefined;
    }
    if (op >= 0xa0 && op < 0xc0) {
        return Opcode::MediumDistance;
    }
    return classifyDistanceForm(op);
}

constexpr std::array<Opcode, 256> kOpcodes = [] {
    std::array<Opcode, 256> table{};
    for (unsigned op = 0; op < 256; ++op) {
        table[op] = classify(op);
    }
    return table;
}();

// One decoded instruction: `literals` bytes follow the opcode in the payload, then a match.
struct Instruction {
    std::size_t length = 0; // opcode bytes, without the literals
    std::size_t literals = 0;
    std::size_t match = 0;
    std::optional<std::size_t> distance; // empty: reuse the previous distance
};

constexpr std::size_t opcodeBytes(Opcode kind) {
    switch (kind) {
    case Opcode::MediumDistance:
    case Opcode::LargeDistance:
        return 3;
    case Opcode::SmallDistance:
    case Opcode::LargeMatch:
    case Opcode::LargeLiteral:
        return 2;
    default:
        return 1;
    }
}

std::size_t load16(const unsigned char* p) {
    return std::size_t{p[0]} | std::size_t{p[1]} << 8;
}

// Decodes the opcode at p[0], of which `available` bytes are readable. Nullopt for an
// undefined opcode, the end marker or an opcode cut off by the end of the payload.
std::optional<Instruction> readInstruction(const unsigned char* p, std::size_t available) {
    const unsigned op = p[0];
    const Opcode kind = kOpcodes[op];
    const std::size_t length = opcodeBytes(kind);
    if (kind == Opcode::Undefined || kind == Opcode::EndOfStream || length > available) {
        return std::nullopt;
    }
    const std::size_t shortLiterals = op >> 6;
    const std::size_t shortMatch = ((op >> 3) & 7) + 3;
    switch (kind) {
    case Opcode::SmallDistance:
        return Instruction{length, shortLiterals, shortMatch, std::size_t{op & 7u} << 8 | p[1]};
    case Opcode::MediumDistance:
        return Instruction{length, (op >> 3) & 3u, ((op & 7u) << 2 | (p[1] & 3u)) + 3, load16(p + 1) >> 2};
    case Opcode::LargeDistance:
        return Instruction{length, shortLiterals, shortMatch, load16(p + 1)};
    case Opcode::PreviousDistance:
        return Instruction{length, shortLiterals, shortMatch, std::nullopt};
    case Opcode::SmallMatch:
        return Instruction{length, 0, op & 15u, std::nullopt};
    case Opcode::LargeMatch:
        return Instruction{length, 0, p[1] + 16u, std::nullopt};
    case Opcode::SmallLiteral:
        return Instruction{length, op & 15u, 0, std::nullopt};
    case Opcode::LargeLiteral:
        return Instruction{length, p[1] + 16u, 0, std::nullopt};
    default:
        return Instruction{length, 0, 0, std::nullopt};
    }
}

} // namespace

// The payload must end with the end marker (the opcode and seven zero bytes) exactly at its
// last byte, and must fill the block's slot exactly: any mismatch means damage.
bool decodeLzvnPayload(Bytes payload, BlockOutput& out) {
    constexpr std::size_t kEndMarkerBytes = 8;
    std::size_t ip = 0;
    std::size_t previousDistance = 0;
    while (ip < payload.size()) {
        const unsigned char* p = payload.data() + ip;
        const std::size_t available = payload.size() - ip;
        if (kOpcodes[*p] == Opcode::EndOfStream) {
            return available == kEndMarkerBytes && out.room() == 0 &&
                   std::all_of(p + 1, p + kEndMarkerBytes, [](unsigned char b) { return b == 0; });
        }
        const auto in = readInstruction(p, available);
        if (!in || in->literals > available - in->length || in->literals > out.room()) {
            return false;
        }
        std::memcpy(out.data + out.pos, p + in->length, in->literals);
        out.pos += in->literals;
        ip += in->length + in->literals;
        const std::size_t distance = in->distance.value_or(previousDistance);
        if (in->match > 0) {
            if (!matchFits(out, distance, in->match)) {
                return false;
            }
            copyMatch(out, distance, in->match);
        }
        previousDistance = distance;
    }
    return false;
}

} // namespace zelk::platform::lzfse_detail
