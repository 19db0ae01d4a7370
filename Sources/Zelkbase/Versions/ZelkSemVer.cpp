#include "Zelkbase/Versions/ZelkSemVer.hpp"

#include <charconv>
#include <limits>
#include <vector>

#include "Zelkbase/Versions/ZelkSemVerError.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

std::optional<std::int64_t> parseComponent(std::string_view part) {
    bool negative = false;
    if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
        negative = part.front() == '-';
        part.remove_prefix(1);
    }
    if (part.empty()) {
        return std::nullopt;
    }
    for (char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
    if (error != std::errc() || end != part.data() + part.size()) {
        return std::nullopt;
    }
    if (negative && number != 0) {
        return std::nullopt;
    }
    return number;
}

std::vector<std::string_view> splitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

std::int64_t incremented(std::int64_t value) { return value == kMax ? kMax : value + 1; }

// b - a >= 2, without overflowing for components anywhere in the 64-bit range.
bool atLeastTwoAbove(std::int64_t b, std::int64_t a) { return a <= kMax - 2 && b >= a + 2; }

// Whether `to` is `from` bumped by `kind`; false when the bump would leave the 64-bit range.
bool isSingleStep(const ZelkSemVer& from, const ZelkSemVer& to, ZelkVersionBumpKind kind) {
    const std::int64_t component = kind == ZelkVersionBumpKind::major   ? from.major
                                   : kind == ZelkVersionBumpKind::minor ? from.minor
                                   : kind == ZelkVersionBumpKind::patch ? from.patch
                                                                        : 0;
    if (kind != ZelkVersionBumpKind::build && component == kMax) {
        return false;
    }
    return from.bumped(kind) == to;
}

} // namespace

ZelkSemVer::ZelkSemVer(std::int64_t major, std::int64_t minor, std::int64_t patch)
    : major{major < 0 ? 0 : major}, minor{minor < 0 ? 0 : minor}, patch{patch < 0 ? 0 : patch} {}

std::optional<ZelkSemVer> ZelkSemVer::parsing(std::string_view text) {
    std::string trimmed = unicode::trimWhitespaceAndNewlines(text);
    std::string_view body = trimmed;
    if (!body.empty() && (body.front() == 'v' || body.front() == 'V')) {
        body.remove_prefix(1);
    }
    const auto parts = splitAtDots(body);
    if (parts.size() != 3) {
        return std::nullopt;
    }
    const auto major = parseComponent(parts[0]);
    const auto minor = parseComponent(parts[1]);
    const auto patch = parseComponent(parts[2]);
    if (!major || !minor || !patch) {
        return std::nullopt;
    }
    return ZelkSemVer(*major, *minor, *patch);
}

ZelkSemVer ZelkSemVer::parse(std::string_view text) {
    if (auto version = parsing(text)) {
        return *version;
    }
    throw ZelkSemVerError::makeInvalidFormat(std::string(text));
}

ZelkSemVer ZelkSemVer::bumped(ZelkVersionBumpKind kind) const {
    switch (kind.value) {
    case ZelkVersionBumpKind::build:
        return *this;
    case ZelkVersionBumpKind::patch:
        return ZelkSemVer(major, minor, incremented(patch));
    case ZelkVersionBumpKind::minor:
        return ZelkSemVer(major, incremented(minor), 0);
    case ZelkVersionBumpKind::major:
        return ZelkSemVer(incremented(major), 0, 0);
    }
    return *this;
}

void ZelkSemVer::validateTransition(const ZelkSemVer& from, const ZelkSemVer& to, ZelkVersionBumpKind kind) {
    if (to < from) {
        throw ZelkSemVerError::makeDowngradeNotAllowed(from.description(), to.description());
    }
    if (isSingleStep(from, to, kind)) {
        return;
    }
    const bool multiStep = atLeastTwoAbove(to.major, from.major) ||
                           (to.major == from.major && atLeastTwoAbove(to.minor, from.minor)) ||
                           (to.major == from.major && to.minor == from.minor && atLeastTwoAbove(to.patch, from.patch));
    if (multiStep) {
        throw ZelkSemVerError::makeMultiStepJumpBlocked(from.description(), to.description());
    }
    throw ZelkSemVerError::makeUnexpectedBumpKind(kind, from.description(), to.description());
}

std::string ZelkSemVer::description() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

json::Value ZelkSemVer::toJson() const {
    json::Value object = json::Value::object();
    object["major"] = major;
    object["minor"] = minor;
    object["patch"] = patch;
    return object;
}

ZelkSemVer ZelkSemVer::fromJson(const json::Value& value) {
    if (!value.is_object()) {
        throw json::DecodeError("a version must be an object");
    }
    ZelkSemVer version;
    version.major = json::requireInt64(value, "major");
    version.minor = json::requireInt64(value, "minor");
    version.patch = json::requireInt64(value, "patch");
    return version;
}

} // namespace zelk
