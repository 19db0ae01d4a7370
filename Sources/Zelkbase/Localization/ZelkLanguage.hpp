#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// The interface languages every program of the family can show. The raw value is the language
// code; English is the base language written into every call site, Turkish the second built-in
// one, every other language comes from catalogs.
struct ZelkLanguage {
    enum Value {
        ar, az, bg, ca, cs, da, de, el, en, es, fa, fi, fr, he, hi, hr, hu, id, it,
        ja, ko, ms, nb, nl, pl, ptBR, ptPT, ro, ru, sk, sv, th, tr, uk, vi, zhHans, zhHant,
    };
    static constexpr std::size_t caseCount = 37;

    constexpr ZelkLanguage(Value v) : value(v) {}
    Value value;

    // The code ("en", "pt-BR", "zh-Hant"); also the identity of the language.
    std::string_view rawValue() const;
    // Exact, case-sensitive match against the 37 codes.
    static std::optional<ZelkLanguage> fromRawValue(std::string_view raw);
    // Declaration order: the order tag matching tries the cases.
    static std::span<const ZelkLanguage> allCases();
    // allCases ordered by English name with a localized, case-insensitive comparison in the given
    // locale (the process's locale when empty), stable among equals. Pickers list this order.
    static std::vector<ZelkLanguage> sortedCases(std::string_view locale = {});

    std::string_view nativeName() const;
    std::string_view englishName() const;
    // The native name, followed by " (English name)" unless both are the same ignoring case.
    std::string displayName() const;
    std::string shortCode() const;
    bool isRTL() const;
    // A locale identifier made from the code, for formatting.
    std::string locale() const;
    std::optional<ZelkLanguage> fallbackParent() const;

    static constexpr std::string_view defaultsKey = "com.halvero.preferredLanguage";
    static constexpr std::string_view systemPreferenceCode = "system";

    // The stored preference, trimmed; "system" when absent or blank.
    static std::string storedPreferenceCode();
    static bool isFollowingSystem();

    // Maps any language tag (en-US, de_CH, zh-Hant-HK, iw-IL, ...) to a member.
    static std::optional<ZelkLanguage> match(std::string_view tag);
    // The first tag that matches a member, else English.
    static ZelkLanguage resolve(const std::vector<std::string>& tags);
    static ZelkLanguage systemResolved();

    // The effective interface language; computed afresh on every call, never cached.
    static ZelkLanguage current();
    // Choose a language explicitly: store it (unless persistence is suppressed), preload its
    // catalog and post the language-change notification.
    static void setCurrent(ZelkLanguage language);
    // Follow the system: store "system", preload and notify with the resolved language.
    static void setFollowSystem();
    // Follow the system, then run `action` with persistence suppressed, so a host selection
    // handler that calls setCurrent inside it leaves "system" stored.
    static void applyFollowSystem(const std::function<void()>& action);

    // JSON: a single string, the code. Decoding is lenient: blank, "system", non-string and
    // unknown values give the system-resolved language; tags are matched.
    json::Value toJson() const;
    static ZelkLanguage fromJson(const json::Value& value);

    friend bool operator==(ZelkLanguage, ZelkLanguage) = default;
};

// Posted on the in-process notification center after every language change; the notification's
// object is the new language's code.
inline constexpr std::string_view zelkLanguageDidChange = "com.halvero.languageDidChange";

// What a language picker selects: an explicit language, or following the system.
class ZelkLanguageSelection {
public:
    enum Kind { explicit_, system };

    static ZelkLanguageSelection makeExplicit(ZelkLanguage language);
    static ZelkLanguageSelection makeSystem();

    // `system` when the stored preference is "system", else explicit of the current language.
    static ZelkLanguageSelection current();

    Kind kind() const { return kind_; }
    // The language of an explicit selection; nullopt for `system`.
    std::optional<ZelkLanguage> explicitLanguage() const;
    ZelkLanguage resolvedLanguage() const;

    friend bool operator==(const ZelkLanguageSelection&, const ZelkLanguageSelection&) = default;

private:
    ZelkLanguageSelection(Kind kind, ZelkLanguage language) : kind_(kind), language_(language) {}
    Kind kind_;
    ZelkLanguage language_; // English for `system`, so equality stays field-wise
};

// The process-wide guard that lets applyFollowSystem suppress preference writes.
class ZelkLanguagePersistenceGuard {
public:
    static ZelkLanguagePersistenceGuard& shared();

    std::int64_t suppressDepth() const;
    void enter();
    void leave(); // never below zero

private:
    ZelkLanguagePersistenceGuard() = default;
    mutable std::mutex lock_;
    std::int64_t suppressDepth_ = 0;
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkLanguage> {
    std::size_t operator()(zelk::ZelkLanguage language) const noexcept {
        return std::hash<int>{}(static_cast<int>(language.value));
    }
};

template <> struct std::hash<zelk::ZelkLanguageSelection> {
    std::size_t operator()(const zelk::ZelkLanguageSelection& selection) const noexcept {
        const auto language = selection.explicitLanguage();
        return language ? std::hash<zelk::ZelkLanguage>{}(*language) : std::size_t{0x9e3779b9};
    }
};
