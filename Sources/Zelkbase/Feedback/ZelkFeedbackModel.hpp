#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// What a report is about. The raw value travels on the wire and is the kind's identity.
struct ZelkFeedbackKind {
    enum Value { bug, feature, newApp, general };
    constexpr ZelkFeedbackKind(Value v) : value(v) {}
    Value value;

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Exact, case-sensitive: "newApp" is no kind, "new_app" is.
    static std::optional<ZelkFeedbackKind> fromRawValue(std::string_view raw);
    static std::span<const ZelkFeedbackKind> allCases();
    std::string title(ZelkLanguage language) const;
    std::string_view symbolName() const;

    friend bool operator==(ZelkFeedbackKind, ZelkFeedbackKind) = default;
};

// One image attached to a report. Identity is `id`; there is deliberately no equality.
struct ZelkFeedbackScreenshot {
    std::string id; // canonical UUID text
    std::string filename;
    std::string mimeType;
    std::string data;

    // Decimal units, as a file browser shows sizes ("1.2 MB").
    std::string formattedSize() const;
};

struct ZelkFeedbackReceipt {
    std::string referenceCode;
    std::int64_t attachmentsCount = 0;
    std::string message;

    friend bool operator==(const ZelkFeedbackReceipt&, const ZelkFeedbackReceipt&) = default;
};

// The failures of the feedback service. The description is resolved in the current interface
// language every time it is read, never frozen at the moment of failure.
class ZelkFeedbackError {
  public:
    enum class Kind {
        tooManyScreenshots,
        screenshotTooLarge,
        serverRejected,
        networkFailure,
        invalidEndpoint,
        invalidEmail,
        messageTooShort,
    };

    static ZelkFeedbackError tooManyScreenshots(int max) { return {Kind::tooManyScreenshots, max, {}}; }
    static ZelkFeedbackError screenshotTooLarge(int maxMB) { return {Kind::screenshotTooLarge, maxMB, {}}; }
    static ZelkFeedbackError serverRejected(std::string text) { return {Kind::serverRejected, 0, std::move(text)}; }
    static ZelkFeedbackError networkFailure(std::string detail) { return {Kind::networkFailure, 0, std::move(detail)}; }
    static ZelkFeedbackError invalidEndpoint() { return {Kind::invalidEndpoint, 0, {}}; }
    static ZelkFeedbackError invalidEmail() { return {Kind::invalidEmail, 0, {}}; }
    static ZelkFeedbackError messageTooShort() { return {Kind::messageTooShort, 0, {}}; }

    Kind kind() const { return kind_; }
    // The limit of the two screenshot cases; 0 for the others.
    int number() const { return number_; }
    // The rejection text or the network detail; empty for the others.
    const std::string& text() const { return text_; }
    std::string errorDescription() const;

    friend bool operator==(const ZelkFeedbackError&, const ZelkFeedbackError&) = default;

  private:
    ZelkFeedbackError(Kind kind, int number, std::string text)
        : kind_(kind), number_(number), text_(std::move(text)) {}
    Kind kind_;
    int number_;
    std::string text_;
};

// The family's web site: the built-in feedback site root, and its host, which the
// network-failure text names even when the root is overridden.
inline constexpr std::string_view zelkFeedbackSiteRoot = "https://halvero.com";
inline constexpr std::string_view zelkFeedbackWebHost = zelkFeedbackSiteRoot.substr(8);

} // namespace zelk
