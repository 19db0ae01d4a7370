#pragma once

#include <exception>
#include <optional>
#include <string>

#include "ZelkPlatform/Net/HttpError.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// The one error type of the chat client, described for the user in English and Turkish (other
// languages through the catalogs). A request that brought no answer is `transferFailed`, with the
// platform's failure kept as its cause.
class ZelkAIClientError : public std::exception {
  public:
    enum class Kind {
        appBudgetExceeded,   // 402 marked "app_budget_exceeded": the app's spending cap
        insufficientCredits, // any other 402
        httpError,           // any other status outside 200 to 299
        invalidEndpoint,     // the endpoint is not an http or https URL
        missingAPIKey,       // no usable key or account token for this endpoint
        emptyResponse,       // not an HTTP answer, or a one-shot answer without content
        streamInterrupted,   // a streamed answer stopped before its end marker
        transferFailed,      // no answer: no connection, a time limit, cancelled (see cause())
    };

    static ZelkAIClientError appBudgetExceeded(std::optional<std::string> app,
                                               std::optional<std::string> detail);
    static ZelkAIClientError insufficientCredits(std::optional<std::string> detail);
    // `message` as carried; the mapping of answers cuts it to 300 characters beforehand.
    static ZelkAIClientError httpError(int statusCode, std::string message);
    static ZelkAIClientError invalidEndpoint();
    static ZelkAIClientError missingAPIKey();
    static ZelkAIClientError emptyResponse();
    static ZelkAIClientError streamInterrupted();
    // Described by the cause's own text, which names the host and what went wrong.
    static ZelkAIClientError transferFailed(platform::HttpError cause);

    Kind kind() const noexcept { return kind_; }
    const std::optional<std::string>& app() const noexcept { return app_; }
    const std::optional<std::string>& detail() const noexcept { return detail_; }
    int statusCode() const noexcept { return statusCode_; }
    const std::string& message() const noexcept { return message_; }
    // Why no answer came; only for `transferFailed`.
    const std::optional<platform::HttpError>& cause() const noexcept { return cause_; }
    // A `transferFailed` whose cause is a cancellation.
    bool isCancellation() const noexcept;

    std::string localizedDescription(ZelkLanguage language) const;
    std::string description(ZelkLanguage language) const { return localizedDescription(language); }
    // In the current interface language, read at each call.
    std::string errorDescription() const;
    // The English description.
    const char* what() const noexcept override;

    friend bool operator==(const ZelkAIClientError& a, const ZelkAIClientError& b) {
        return a.kind_ == b.kind_ && a.app_ == b.app_ && a.detail_ == b.detail_ &&
               a.statusCode_ == b.statusCode_ && a.message_ == b.message_;
    }

  private:
    explicit ZelkAIClientError(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::optional<std::string> app_;
    std::optional<std::string> detail_;
    int statusCode_ = 0;
    std::string message_;
    std::optional<platform::HttpError> cause_;
    mutable std::string whatText_;
};

} // namespace zelk
