#include "Zelkbase/Appearance/ZelkExperienceMode.hpp"

#include <algorithm>
#include <array>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
namespace {

struct ModeRow {
    std::string_view raw;
    std::string_view titleEN;
    std::string_view titleTR;
    std::string_view symbol;
};

constexpr std::array<ModeRow, 3> modeRows{{
    {"easy", "Easy", "Kolay", "leaf.fill"},
    {"pro", "Pro", "Pro", "sparkles"},
    {"ultra", "Ultra", "Ultra", "flame.fill"},
}};

constexpr std::array<ZelkExperienceMode, 3> modeCases{ZelkExperienceMode::easy, ZelkExperienceMode::pro,
                                                      ZelkExperienceMode::ultra};

} // namespace

std::string_view ZelkExperienceMode::rawValue() const { return modeRows[value].raw; }

std::optional<ZelkExperienceMode> ZelkExperienceMode::fromRawValue(std::string_view raw) {
    for (const ZelkExperienceMode mode : modeCases) {
        if (mode.rawValue() == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

std::span<const ZelkExperienceMode> ZelkExperienceMode::allCases() { return modeCases; }

const std::vector<ZelkExperienceMode>& ZelkExperienceMode::twoTier() {
    static const std::vector<ZelkExperienceMode> list{easy, pro};
    return list;
}

const std::vector<ZelkExperienceMode>& ZelkExperienceMode::threeTier() {
    static const std::vector<ZelkExperienceMode> list{easy, pro, ultra};
    return list;
}

std::string_view ZelkExperienceMode::titleEN() const { return modeRows[value].titleEN; }
std::string_view ZelkExperienceMode::titleTR() const { return modeRows[value].titleTR; }
std::string_view ZelkExperienceMode::symbolName() const { return modeRows[value].symbol; }

std::string ZelkExperienceMode::title(ZelkLanguage language) const {
    return zelkText(titleEN(), titleTR(), std::nullopt, language);
}

ZelkExperienceMode ZelkExperienceMode::next(const std::vector<ZelkExperienceMode>& list) const {
    const auto& modes = list.empty() ? twoTier() : list;
    const auto found = std::find(modes.begin(), modes.end(), *this);
    if (found == modes.end()) {
        return modes.front();
    }
    const auto index = static_cast<std::size_t>(found - modes.begin());
    return modes[(index + 1) % modes.size()];
}

ZelkExperienceMode ZelkExperienceMode::clamped(const std::vector<ZelkExperienceMode>& allowed) const {
    const auto holds = [&](ZelkExperienceMode mode) {
        return std::find(allowed.begin(), allowed.end(), mode) != allowed.end();
    };
    if (holds(*this)) {
        return *this;
    }
    if (value == ultra && holds(pro)) {
        return pro;
    }
    return allowed.empty() ? ZelkExperienceMode(easy) : allowed.front();
}

json::Value ZelkExperienceMode::toJson() const { return std::string(rawValue()); }

ZelkExperienceMode ZelkExperienceMode::fromJson(const json::Value& value) {
    const std::string raw = json::asString(value, "experience mode");
    if (auto mode = fromRawValue(raw)) {
        return *mode;
    }
    throw json::DecodeError("unknown experience mode \"" + raw + "\"");
}

} // namespace zelk
