#include "Zelkbase/Identity/ZelkAppIdentity.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

struct Row {
    ZelkAppIdentity::Value identity;
    std::string_view rawId;
};

// Declaration order, one row per case; the tests check count, first and last rows.
constexpr std::array<Row, ZelkAppIdentity::caseCount> kRows = {{
    {ZelkAppIdentity::zelkIfo, "zelkifo"},
    {ZelkAppIdentity::zelkSimo, "zelksimo"},
    {ZelkAppIdentity::zelkPruna, "zelkpruna"},
    {ZelkAppIdentity::zelkCavo, "zelkcavo"},
    {ZelkAppIdentity::zelkDeta, "zelkdeta"},
    {ZelkAppIdentity::zelkMulo, "zelkmulo"},
    {ZelkAppIdentity::zelkora, "zelkora"},
    {ZelkAppIdentity::zelkOdu, "zelkodu"},
    {ZelkAppIdentity::zelkVuri, "zelkvuri"},
    {ZelkAppIdentity::zelkKiro, "zelkkiro"},
    {ZelkAppIdentity::zelkGalu, "zelkgalu"},
    {ZelkAppIdentity::zelkPiru, "zelkpiru"},
    {ZelkAppIdentity::zelkHuta, "zelkhuta"},
    {ZelkAppIdentity::zelkBusa, "zelkbusa"},
    {ZelkAppIdentity::zelkZeri, "zelkzeri"},
    {ZelkAppIdentity::zelkPasu, "zelkpasu"},
    {ZelkAppIdentity::zelkAbo, "zelkabo"},
    {ZelkAppIdentity::zelkNora, "zelknora"},
    {ZelkAppIdentity::zelkJubi, "zelkjubi"},
    {ZelkAppIdentity::zelkWimu, "zelkwimu"},
    {ZelkAppIdentity::zelkPado, "zelkpado"},
    {ZelkAppIdentity::zelkMopi, "zelkmopi"},
    {ZelkAppIdentity::zelkDara, "zelkdara"},
    {ZelkAppIdentity::zelkFero, "zelkfero"},
    {ZelkAppIdentity::zelkTuri, "zelkturi"},
    {ZelkAppIdentity::zelkBiro, "zelkbiro"},
    {ZelkAppIdentity::zelkTeva, "zelkteva"},
    {ZelkAppIdentity::zelkSelu, "zelkselu"},
    {ZelkAppIdentity::zelkKesu, "zelkkesu"},
    {ZelkAppIdentity::zelkVeso, "zelkveso"},
    {ZelkAppIdentity::zelkYvo, "zelkyvo"},
    {ZelkAppIdentity::zelkDavu, "zelkdavu"},
    {ZelkAppIdentity::zelkYuna, "zelkyuna"},
    {ZelkAppIdentity::zelkSova, "zelksova"},
    {ZelkAppIdentity::zelkEmu, "zelkemu"},
    {ZelkAppIdentity::zelkRuso, "zelkruso"},
    {ZelkAppIdentity::zelkMeda, "zelkmeda"},
    {ZelkAppIdentity::zelkIbri, "zelkibri"},
    {ZelkAppIdentity::zelkLimo, "zelklimo"},
    {ZelkAppIdentity::zelkNesi, "zelknesi"},
    {ZelkAppIdentity::zelkMaso, "zelkmaso"},
    {ZelkAppIdentity::zelkHapi, "zelkhapi"},
    {ZelkAppIdentity::zelkLabi, "zelklabi"},
    {ZelkAppIdentity::zelkSuma, "zelksuma"},
    {ZelkAppIdentity::zelkJalo, "zelkjalo"},
    {ZelkAppIdentity::zelkNeva, "zelkneva"},
    {ZelkAppIdentity::zelkGonu, "zelkgonu"},
    {ZelkAppIdentity::zelkNuva, "zelknuva"},
    {ZelkAppIdentity::zelkUro, "zelkuro"},
    {ZelkAppIdentity::zelkRuna, "zelkruna"},
    {ZelkAppIdentity::zelkVenu, "zelkvenu"},
    {ZelkAppIdentity::zelkAlo, "zelkalo"},
    {ZelkAppIdentity::zelkAfi, "zelkafi"},
    {ZelkAppIdentity::zelkVito, "zelkvito"},
    {ZelkAppIdentity::zelkDani, "zelkdani"},
    {ZelkAppIdentity::zelkMoro, "zelkmoro"},
    {ZelkAppIdentity::zelkTeri, "zelkteri"},
    {ZelkAppIdentity::zelkUtin, "zelkutin"},
    {ZelkAppIdentity::zelkRefa, "zelkrefa"},
    {ZelkAppIdentity::zelkVelmora, "velmora"},
    {ZelkAppIdentity::zelkPeli, "zelkpeli"},
    {ZelkAppIdentity::zelkOsa, "zelkosa"},
    {ZelkAppIdentity::zelkOth, "zelkoth"},
    {ZelkAppIdentity::zelkWiro, "zelkwiro"},
    {ZelkAppIdentity::zelkEpo, "zelkepo"},
    {ZelkAppIdentity::zelkTobu, "zelktobu"},
    {ZelkAppIdentity::zelkFiva, "zelkfiva"},
    {ZelkAppIdentity::zelkMiru, "zelkmiru"},
    {ZelkAppIdentity::zelkDusa, "zelkdusa"},
    {ZelkAppIdentity::zelkBeku, "zelkbeku"},
    {ZelkAppIdentity::zelkGami, "zelkgami"},
    {ZelkAppIdentity::zelkWab, "zelkwab"},
    {ZelkAppIdentity::zelkNatu, "zelknatu"},
    {ZelkAppIdentity::zelkHomi, "zelkhomi"},
    {ZelkAppIdentity::zelkMeru, "zelkmeru"},
    {ZelkAppIdentity::zelkRavo, "zelkravo"},
    {ZelkAppIdentity::zelkDoma, "zelkdoma"},
    {ZelkAppIdentity::zelkSiro, "zelksiro"},
    {ZelkAppIdentity::zelkBadu, "zelkbadu"},
    {ZelkAppIdentity::zelkGeto, "zelkgeto"},
    {ZelkAppIdentity::zelkOguri, "zelkoguri"},
    {ZelkAppIdentity::zelkRova, "zelkrova"},
    {ZelkAppIdentity::zelkFomu, "zelkfomu"},
    {ZelkAppIdentity::zelkDrin, "zelkdrin"},
    {ZelkAppIdentity::zelkFanu, "zelkfanu"},
    {ZelkAppIdentity::zelkHari, "zelkhari"},
    {ZelkAppIdentity::zelkWimuAndroid, "zelkwimuandroid"},
    {ZelkAppIdentity::zelkWimuTV, "zelkwimutv"},
    {ZelkAppIdentity::zelkWimuWin, "zelkwimuwin"},
    {ZelkAppIdentity::zelkPolu, "zelkpolu"},
    {ZelkAppIdentity::zelkBanu, "zelkbanu"},
}};

constexpr bool rowsFollowDeclarationOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<std::size_t>(kRows[i].identity) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsFollowDeclarationOrder(), "the raw-id table must list the cases in declaration order");

constexpr std::array<std::pair<std::string_view, ZelkAppIdentity::Value>, 5> kAliases = {{
    {"zelkravin", ZelkAppIdentity::zelkVelmora},
    {"zelkprunawide", ZelkAppIdentity::zelkPruna},
    {"zelkprunalite", ZelkAppIdentity::zelkPruna},
    {"zelksimolite", ZelkAppIdentity::zelkSimo},
    {"zelkkirolite", ZelkAppIdentity::zelkKiro},
}};

const std::vector<ZelkAppIdentity>& casesInOrder() {
    static const auto cases = [] {
        std::vector<ZelkAppIdentity> all;
        all.reserve(kRows.size());
        for (const Row& row : kRows) {
            all.emplace_back(row.identity);
        }
        return all;
    }();
    return cases;
}

const std::unordered_map<std::string_view, ZelkAppIdentity::Value>& byRawId() {
    static const auto map = [] {
        std::unordered_map<std::string_view, ZelkAppIdentity::Value> m;
        for (const Row& row : kRows) {
            m.emplace(row.rawId, row.identity);
        }
        return m;
    }();
    return map;
}

// The last non-empty piece between full stops, or the whole name when there is none.
std::string_view lastPiece(std::string_view name) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t stop = std::min(name.find('.', start), name.size());
        if (stop > start) {
            last = name.substr(start, stop - start);
        }
        start = stop + 1;
    }
    return last.empty() ? name : last;
}

std::string resolutionKey(std::string_view name) {
    std::u32string kept;
    for (const char32_t scalar : unicode::codePoints(unicode::lowercased(lastPiece(name)))) {
        if (unicode::isAlphanumeric(scalar)) {
            kept.push_back(scalar);
        }
    }
    return unicode::fromCodePoints(kept);
}

std::optional<ZelkAppIdentity> resolveInfoText(const json::Value& info, const char* key) {
    const auto found = info.find(key);
    if (found == info.end() || !found->is_string()) {
        return std::nullopt;
    }
    return ZelkAppIdentity::resolve(found->get_ref<const std::string&>());
}

} // namespace

std::string_view ZelkAppIdentity::rawValue() const {
    return kRows[ordinal()].rawId;
}

std::optional<ZelkAppIdentity> ZelkAppIdentity::fromRawValue(std::string_view raw) {
    const auto& map = byRawId();
    const auto found = map.find(raw);
    if (found == map.end()) {
        return std::nullopt;
    }
    return ZelkAppIdentity(found->second);
}

std::span<const ZelkAppIdentity> ZelkAppIdentity::allCases() {
    return casesInOrder();
}

std::optional<ZelkAppIdentity> ZelkAppIdentity::resolve(std::string_view name) {
    const std::string key = resolutionKey(name);
    for (const auto& [alias, identity] : kAliases) {
        if (key == alias) {
            return ZelkAppIdentity(identity);
        }
    }
    return fromRawValue(key);
}

std::optional<ZelkAppIdentity> ZelkAppIdentity::current() {
    return current(ZelkBundle::main(), platform::executablePath().filename().string());
}

std::optional<ZelkAppIdentity> ZelkAppIdentity::current(const ZelkBundle& bundle,
                                                        std::string_view processName) {
    if (const auto info = bundle.infoDictionary()) {
        for (const char* key : {"CFBundleIdentifier", "CFBundleDisplayName", "CFBundleName"}) {
            if (auto identity = resolveInfoText(*info, key)) {
                return identity;
            }
        }
    }
    return resolve(processName);
}

json::Value ZelkAppIdentity::toJson() const {
    return json::Value(std::string(rawValue()));
}

ZelkAppIdentity ZelkAppIdentity::fromJson(const json::Value& value) {
    if (!value.is_string()) {
        throw json::DecodeError("an app identity must be a string");
    }
    const auto& raw = value.get_ref<const std::string&>();
    if (auto identity = fromRawValue(raw)) {
        return *identity;
    }
    throw json::DecodeError("unknown app identity \"" + raw + "\"");
}

} // namespace zelk
