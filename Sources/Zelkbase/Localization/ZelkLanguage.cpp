#include "Zelkbase/Localization/ZelkLanguage.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "ZelkPlatform/Base/EnumTable.hpp"
#include "ZelkPlatform/Base/NotificationCenter.hpp"
#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "ZelkPlatform/Text/AsciiText.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkLocalizationStore.hpp"

namespace zelk {
namespace {

struct LanguageInfo {
    std::string_view code;
    std::string_view nativeName;
    std::string_view englishName;
    bool rtl;
};

using L = ZelkLanguage;

constexpr std::array<LanguageInfo, ZelkLanguage::caseCount> kInfo = {{
    {"ar", "العربية", "Arabic", true},
    {"az", "Azərbaycanca", "Azerbaijani", false},
    {"bg", "Български", "Bulgarian", false},
    {"ca", "Català", "Catalan", false},
    {"cs", "Čeština", "Czech", false},
    {"da", "Dansk", "Danish", false},
    {"de", "Deutsch", "German", false},
    {"el", "Ελληνικά", "Greek", false},
    {"en", "English", "English", false},
    {"es", "Español", "Spanish", false},
    {"fa", "فارسی", "Persian", true},
    {"fi", "Suomi", "Finnish", false},
    {"fr", "Français", "French", false},
    {"he", "עברית", "Hebrew", true},
    {"hi", "हिन्दी", "Hindi", false},
    {"hr", "Hrvatski", "Croatian", false},
    {"hu", "Magyar", "Hungarian", false},
    {"id", "Bahasa Indonesia", "Indonesian", false},
    {"it", "Italiano", "Italian", false},
    {"ja", "日本語", "Japanese", false},
    {"ko", "한국어", "Korean", false},
    {"ms", "Bahasa Melayu", "Malay", false},
    {"nb", "Norsk Bokmål", "Norwegian Bokmål", false},
    {"nl", "Nederlands", "Dutch", false},
    {"pl", "Polski", "Polish", false},
    {"pt-BR", "Português (Brasil)", "Portuguese (Brazil)", false},
    {"pt-PT", "Português (Portugal)", "Portuguese (Portugal)", false},
    {"ro", "Română", "Romanian", false},
    {"ru", "Русский", "Russian", false},
    {"sk", "Slovenčina", "Slovak", false},
    {"sv", "Svenska", "Swedish", false},
    {"th", "ไทย", "Thai", false},
    {"tr", "Türkçe", "Turkish", false},
    {"uk", "Українська", "Ukrainian", false},
    {"vi", "Tiếng Việt", "Vietnamese", false},
    {"zh-Hans", "简体中文", "Chinese (Simplified)", false},
    {"zh-Hant", "繁體中文", "Chinese (Traditional)", false},
}};

static_assert(static_cast<std::size_t>(ZelkLanguage::zhHant) + 1 == ZelkLanguage::caseCount);

constexpr auto kTable =
    platform::EnumTable<ZelkLanguage, ZelkLanguage::caseCount>::fromRows(kInfo, &LanguageInfo::code);
constexpr auto kAllCases = kTable.allCases();

const LanguageInfo& info(ZelkLanguage language) { return kInfo[static_cast<std::size_t>(language.value)]; }

using ascii::equalsIgnoringCase;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool isOrStartsWith(std::string_view t, std::string_view base) {
    return t == base || startsWith(t, std::string(base) + "-");
}

std::optional<ZelkLanguage> matchRules(const std::string& t) {
    if (isOrStartsWith(t, "zh")) {
        const bool traditional = t.find("hant") != std::string::npos || t.find("-tw") != std::string::npos ||
                                 t.find("-hk") != std::string::npos || t.find("-mo") != std::string::npos;
        return traditional ? L::zhHant : L::zhHans;
    }
    if (isOrStartsWith(t, "pt")) {
        return startsWith(t, "pt-pt") ? L::ptPT : L::ptBR;
    }
    if (isOrStartsWith(t, "no") || isOrStartsWith(t, "nb") || isOrStartsWith(t, "nn")) {
        return L::nb;
    }
    std::string_view base = t;
    std::size_t start = 0;
    while (start < t.size() && t[start] == '-') {
        ++start;
    }
    if (start < t.size()) {
        const std::size_t end = t.find('-', start);
        base = std::string_view(t).substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    if (base == "iw") {
        return L::he;
    }
    if (base == "in") {
        return L::id;
    }
    for (ZelkLanguage language : kAllCases) {
        if (ascii::lowercased(language.rawValue()) == base) {
            return language;
        }
    }
    return std::nullopt;
}

void announce(ZelkLanguage language) {
    ZelkLocalizationStore::shared().preloadIfNeeded(language);
    platform::NotificationCenter::shared().post(std::string(zelkLanguageDidChange),
                                                std::string(language.rawValue()));
}

} // namespace

std::string_view ZelkLanguage::rawValue() const {
    return kTable.rawValue(*this);
}

std::optional<ZelkLanguage> ZelkLanguage::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const ZelkLanguage> ZelkLanguage::allCases() { return kAllCases; }

std::vector<ZelkLanguage> ZelkLanguage::sortedCases(std::string_view locale) {
    std::vector<ZelkLanguage> sorted(kAllCases.begin(), kAllCases.end());
    std::stable_sort(sorted.begin(), sorted.end(), [locale](ZelkLanguage a, ZelkLanguage b) {
        return unicode::localizedCaseInsensitiveCompare(a.englishName(), b.englishName(), locale) < 0;
    });
    return sorted;
}

std::string_view ZelkLanguage::nativeName() const { return info(*this).nativeName; }
std::string_view ZelkLanguage::englishName() const { return info(*this).englishName; }

std::string ZelkLanguage::displayName() const {
    if (unicode::lowercased(nativeName()) == unicode::lowercased(englishName())) {
        return std::string(nativeName());
    }
    return std::string(nativeName()) + " (" + std::string(englishName()) + ")";
}

std::string ZelkLanguage::shortCode() const {
    switch (value) {
    case ptBR:
        return "PT";
    case ptPT:
        return "PT-PT";
    case zhHans:
        return "ZH";
    case zhHant:
        return "ZH-TW";
    default:
        break;
    }
    std::string code(rawValue());
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return code;
}

bool ZelkLanguage::isRTL() const { return info(*this).rtl; }

std::string ZelkLanguage::locale() const { return std::string(rawValue()); }

std::optional<ZelkLanguage> ZelkLanguage::fallbackParent() const {
    switch (value) {
    case ptPT:
        return ZelkLanguage(ptBR);
    case zhHant:
        return ZelkLanguage(zhHans);
    default:
        return std::nullopt;
    }
}

std::string ZelkLanguage::storedPreferenceCode() {
    const auto stored = platform::UserDefaults::standard().string(defaultsKey);
    std::string code = stored ? unicode::trimWhitespaceAndNewlines(*stored) : std::string();
    return code.empty() ? std::string(systemPreferenceCode) : code;
}

bool ZelkLanguage::isFollowingSystem() { return equalsIgnoringCase(storedPreferenceCode(), systemPreferenceCode); }

std::optional<ZelkLanguage> ZelkLanguage::match(std::string_view tag) {
    std::string normalized = unicode::trimWhitespaceAndNewlines(tag);
    std::replace(normalized.begin(), normalized.end(), '_', '-');
    if (normalized.empty()) {
        return std::nullopt;
    }
    for (ZelkLanguage language : kAllCases) {
        if (equalsIgnoringCase(language.rawValue(), normalized)) {
            return language;
        }
    }
    return matchRules(ascii::lowercased(normalized));
}

ZelkLanguage ZelkLanguage::resolve(const std::vector<std::string>& tags) {
    for (const std::string& tag : tags) {
        if (auto language = match(tag)) {
            return *language;
        }
    }
    return en;
}

ZelkLanguage ZelkLanguage::systemResolved() { return resolve(platform::preferredLanguages()); }

ZelkLanguage ZelkLanguage::current() {
    const std::string stored = storedPreferenceCode();
    if (!equalsIgnoringCase(stored, systemPreferenceCode)) {
        if (auto language = match(stored)) {
            return *language;
        }
    }
    return systemResolved();
}

void ZelkLanguage::setCurrent(ZelkLanguage language) {
    if (ZelkLanguagePersistenceGuard::shared().suppressDepth() < 1) {
        platform::UserDefaults::standard().set(defaultsKey, json::Value(std::string(language.rawValue())));
    }
    announce(language);
}

void ZelkLanguage::setFollowSystem() {
    platform::UserDefaults::standard().set(defaultsKey, json::Value(std::string(systemPreferenceCode)));
    announce(systemResolved());
}

void ZelkLanguage::applyFollowSystem(const std::function<void()>& action) {
    setFollowSystem();
    auto& guard = ZelkLanguagePersistenceGuard::shared();
    guard.enter();
    struct Leave {
        ZelkLanguagePersistenceGuard& guard;
        ~Leave() { guard.leave(); }
    } leave{guard};
    if (action) {
        action();
    }
}

json::Value ZelkLanguage::toJson() const { return json::Value(std::string(rawValue())); }

ZelkLanguage ZelkLanguage::fromJson(const json::Value& value) {
    const std::string text = value.is_string() ? unicode::trimWhitespaceAndNewlines(value.get<std::string>()) : "";
    if (text.empty() || equalsIgnoringCase(text, systemPreferenceCode)) {
        return systemResolved();
    }
    if (auto language = fromRawValue(text)) {
        return *language;
    }
    if (auto language = match(text)) {
        return *language;
    }
    return systemResolved();
}

ZelkLanguageSelection ZelkLanguageSelection::makeExplicit(ZelkLanguage language) {
    return ZelkLanguageSelection(explicit_, language);
}

ZelkLanguageSelection ZelkLanguageSelection::makeSystem() { return ZelkLanguageSelection(system, ZelkLanguage::en); }

ZelkLanguageSelection ZelkLanguageSelection::current() {
    if (ZelkLanguage::isFollowingSystem()) {
        return makeSystem();
    }
    return makeExplicit(ZelkLanguage::current());
}

std::optional<ZelkLanguage> ZelkLanguageSelection::explicitLanguage() const {
    return kind_ == explicit_ ? std::optional<ZelkLanguage>(language_) : std::nullopt;
}

ZelkLanguage ZelkLanguageSelection::resolvedLanguage() const {
    return kind_ == explicit_ ? language_ : ZelkLanguage::systemResolved();
}

ZelkLanguagePersistenceGuard& ZelkLanguagePersistenceGuard::shared() {
    static ZelkLanguagePersistenceGuard guard;
    return guard;
}

std::int64_t ZelkLanguagePersistenceGuard::suppressDepth() const {
    std::lock_guard lock(lock_);
    return suppressDepth_;
}

void ZelkLanguagePersistenceGuard::enter() {
    std::lock_guard lock(lock_);
    ++suppressDepth_;
}

void ZelkLanguagePersistenceGuard::leave() {
    std::lock_guard lock(lock_);
    if (suppressDepth_ > 0) {
        --suppressDepth_;
    }
}

} // namespace zelk
