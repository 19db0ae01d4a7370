#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {
struct ZelkLanguage;
}

namespace zelkora {

// The twelve desktop commands the palette offers beside applications and snippets.
struct SystemCommandKind {
    enum Value {
        lockScreen,
        sleepDisplay,
        toggleDarkMode,
        emptyTrash,
        copyLocalIP,
        openDownloads,
        openDesktop,
        openScreenshots,
        revealQuorraWorkspace,
        openAccessibilitySettings,
        openPrivacySettings,
        toggleHiddenFiles,
    };

    constexpr SystemCommandKind(Value v) : value(v) {}

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    static std::optional<SystemCommandKind> fromRawValue(std::string_view raw);
    static std::span<const SystemCommandKind> allCases();

    std::string_view titleEN() const;
    std::string_view titleTR() const;
    std::string_view subtitleEN() const;
    std::string_view subtitleTR() const;
    std::string_view symbolName() const;
    std::span<const std::string_view> keywords() const;
    bool requiresConfirmation() const;

    std::string title(zelk::ZelkLanguage language) const;
    std::string subtitle(zelk::ZelkLanguage language) const;

    // "cmd:" + the raw value.
    std::string frecencyKey() const;

    friend bool operator==(SystemCommandKind, SystemCommandKind) = default;

    Value value;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::SystemCommandKind> {
    std::size_t operator()(zelkora::SystemCommandKind kind) const noexcept;
};
