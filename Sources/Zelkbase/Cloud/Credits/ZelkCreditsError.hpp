#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "ZelkPlatform/Net/HttpError.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// The error of the credits account: what went wrong, described for the user in English and
// Turkish (other languages through the catalogs). A request that brought no answer is
// `transferFailed`, with the platform's failure kept as its cause.
class ZelkCreditsError : public std::exception {
  public:
    enum class Kind {
        insufficientCredits,
        serverError,
        signInFailed,
        invalidGatewayURL,
        notSignedIn,
        unauthorized,
        signInTimedOut,
        signInCancelled,
        transferFailed,
    };

    static ZelkCreditsError insufficientCredits(std::optional<std::int64_t> availableMicros);
    static ZelkCreditsError serverError(int status, std::string message);
    static ZelkCreditsError signInFailed(std::string text);
    static ZelkCreditsError of(Kind kind);
    // Described by the cause's own text, which names the host and what went wrong.
    static ZelkCreditsError transferFailed(platform::HttpError cause);

    Kind kind() const noexcept { return kind_; }
    int status() const noexcept { return status_; }
    const std::string& message() const noexcept { return message_; }
    std::optional<std::int64_t> availableMicros() const noexcept { return availableMicros_; }
    // Why no answer came; only for `transferFailed`.
    const std::optional<platform::HttpError>& cause() const noexcept { return cause_; }

    std::string description(ZelkLanguage language) const;
    // In the current interface language, read at each call.
    std::string errorDescription() const;
    const char* what() const noexcept override;

    friend bool operator==(const ZelkCreditsError& a, const ZelkCreditsError& b) {
        return a.kind_ == b.kind_ && a.status_ == b.status_ && a.message_ == b.message_ &&
               a.availableMicros_ == b.availableMicros_;
    }

  private:
    explicit ZelkCreditsError(Kind kind) : kind_(kind) {}

    Kind kind_;
    int status_ = 0;
    std::string message_;
    std::optional<std::int64_t> availableMicros_;
    std::optional<platform::HttpError> cause_;
    mutable std::string whatText_;
};

// The localized description of any error the credits code may meet.
std::string zelkCreditsErrorText(const std::exception& error);

} // namespace zelk
