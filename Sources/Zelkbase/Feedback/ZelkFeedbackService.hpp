#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Zelkbase/Feedback/ZelkFeedbackModel.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "ZelkPlatform/Base/CancellationToken.hpp"
#include "ZelkPlatform/Net/HttpClient.hpp"

namespace zelk {

struct ZelkFeedbackSubmitOptions {
    // The longest silence: to connect, or with no byte moving either way; tests shorten it.
    std::chrono::milliseconds timeout{25'000};
    // Cancelling ends the request at once with a network failure.
    platform::CancellationToken cancellation;
};

// The feedback client of every app of the family: stateless functions, safe on any thread.
namespace ZelkFeedbackService {

inline constexpr std::size_t maxScreenshots = 5;
inline constexpr std::size_t maxScreenshotBytes = 5'242'880;
// The site's answer is small JSON; anything beyond this is not an answer we read.
inline constexpr std::size_t maxAnswerBytes = 1u << 20;
inline constexpr std::string_view baseURLDefaultsKey = "com.halvero.feedbackBaseURL";
inline constexpr std::string_view baseURLEnvironmentVariable = "HALVERO_FEEDBACK_BASE_URL";
inline constexpr std::string_view defaultBaseURL = zelkFeedbackSiteRoot;

// The site root: the override, the environment variable, the defaults value, else the built-in
// root. A winner that is malformed, or neither https nor http to a loopback host, is refused (and
// logged): the result is then empty, so no report goes to a server that was not configured.
std::string resolvedBaseURL(const std::optional<std::string>& override);
// The same over given candidates, for callers and tests that supply their own sources.
std::string resolvedBaseURL(const std::optional<std::string>& override, const std::optional<std::string>& environment,
                            const std::optional<std::string>& defaultsValue);

std::string normalizedAppSlug(std::string_view name);
// "<PRETTY_NAME of os-release> (<machine architecture>)", e.g. "Debian GNU/Linux 12 (bookworm) (x86_64)".
std::string currentOSDescription();
// From the os-release text and the architecture, for tests.
std::string osDescription(std::string_view osReleaseText, std::string_view machine);
std::string resolvedCurrentAppName(const ZelkBundle& bundle, const std::string& fallback);

std::optional<std::string> webFeedbackURL(std::string_view appName, const ZelkAppVersion& version,
                                          ZelkFeedbackKind kind, ZelkLanguage language,
                                          const std::optional<std::string>& baseURL);
// Builds the web form address and hands it to `opener` (the desktop's URL opener); nothing happens
// when no address can be formed.
void openInBrowser(std::string_view appName, const ZelkAppVersion& version, ZelkFeedbackKind kind,
                   ZelkLanguage language, const std::optional<std::string>& baseURL,
                   const std::function<void(const std::string& url)>& opener);

// Text fields left out when empty; screenshots after them; closing delimiter always written.
std::string buildMultipartBody(std::string_view boundary,
                               const std::vector<std::pair<std::string, std::string>>& fields,
                               const std::vector<ZelkFeedbackScreenshot>& screenshots);

// Checks the input, posts one report and reads the receipt. Runs on the calling thread for as
// long as the request travels (until it ends, fails or is silent for the options' timeout).
std::expected<ZelkFeedbackReceipt, ZelkFeedbackError>
submit(std::string_view appName, const ZelkAppVersion& version, ZelkFeedbackKind kind, std::string_view email,
       std::string_view senderName, std::string_view subject, std::string_view message,
       const std::vector<ZelkFeedbackScreenshot>& screenshots, ZelkLanguage language,
       const std::optional<std::string>& baseURL, const platform::HttpClient& session,
       const ZelkFeedbackSubmitOptions& options = {});

// The same with a given boundary, so a test can compare the body byte for byte.
std::expected<ZelkFeedbackReceipt, ZelkFeedbackError>
submitWithBoundary(std::string_view boundary, std::string_view appName, const ZelkAppVersion& version,
                   ZelkFeedbackKind kind, std::string_view email, std::string_view senderName,
                   std::string_view subject, std::string_view message,
                   const std::vector<ZelkFeedbackScreenshot>& screenshots, ZelkLanguage language,
                   const std::optional<std::string>& baseURL, const platform::HttpClient& session,
                   const ZelkFeedbackSubmitOptions& options);

// A fresh "ZelkFeedback-<UUID>" boundary.
std::string makeBoundary();

} // namespace ZelkFeedbackService
} // namespace zelk
