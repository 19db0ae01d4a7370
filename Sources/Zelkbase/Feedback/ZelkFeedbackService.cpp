#include "Zelkbase/Feedback/ZelkFeedbackService.hpp"

#include <cstdlib>
#include <limits>
#include <fstream>
#include <sstream>

#include <sys/utsname.h>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkPlatform/Base/SystemLog.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk::ZelkFeedbackService {
namespace {

bool isBlank(const std::optional<std::string>& text) {
    return !text || unicode::trimWhitespaceAndNewlines(*text).empty();
}

std::string stripSlashes(std::string text) {
    const auto first = text.find_first_not_of('/');
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of('/');
    return text.substr(first, last - first + 1);
}

bool isAcceptableRoot(const std::string& root) {
    const auto url = platform::HttpUrl::parse(root);
    if (!url) {
        return false;
    }
    return url->scheme == "https" || (url->scheme == "http" && platform::isLoopbackHost(url->host));
}

// C0 controls and DEL: none of them may reach a header line, where CR or LF would start another.
std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out.push_back(c);
        }
    }
    return out;
}

std::string percentEncodeQuery(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 0x0f]);
        }
    }
    return out;
}

std::optional<std::string> environmentRoot() {
    const std::string name{baseURLEnvironmentVariable};
    if (const char* value = std::getenv(name.c_str())) {
        return std::string(value);
    }
    return std::nullopt;
}

std::string processName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string osReleaseValue(std::string_view text, std::string_view key) {
    std::istringstream lines{std::string(text)};
    std::string line;
    const std::string prefix = std::string(key) + "=";
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return unicode::trimWhitespaceAndNewlines(value);
    }
    return {};
}

} // namespace

std::string resolvedBaseURL(const std::optional<std::string>& override, const std::optional<std::string>& environment,
                            const std::optional<std::string>& defaultsValue) {
    for (const auto* candidate : {&override, &environment, &defaultsValue}) {
        if (isBlank(*candidate)) {
            continue;
        }
        std::string root = stripSlashes(unicode::trimWhitespaceAndNewlines(**candidate));
        if (isAcceptableRoot(root)) {
            return root;
        }
        // Never another server than the one configured: the report carries the user's e-mail.
        // No root means no web address and an invalid endpoint on submit.
        platform::sendToSystemLog("feedback", "feedback", platform::SystemLogLevel::warning,
                                  "refused feedback site root (malformed, or neither https nor http on loopback)");
        return {};
    }
    return std::string(defaultBaseURL);
}

std::string resolvedBaseURL(const std::optional<std::string>& override) {
    return resolvedBaseURL(override, environmentRoot(),
                           platform::UserDefaults::standard().string(baseURLDefaultsKey));
}

std::string normalizedAppSlug(std::string_view name) {
    std::u32string kept;
    for (const char32_t c : unicode::codePoints(unicode::lowercased(name))) {
        if (unicode::isAlphanumeric(c)) {
            kept.push_back(c);
        }
    }
    return unicode::fromCodePoints(kept);
}

std::string osDescription(std::string_view osReleaseText, std::string_view machine) {
    std::string name = osReleaseValue(osReleaseText, "PRETTY_NAME");
    if (name.empty()) {
        name = osReleaseValue(osReleaseText, "NAME");
        const std::string version = osReleaseValue(osReleaseText, "VERSION_ID");
        if (!name.empty() && !version.empty()) {
            name += " " + version;
        }
    }
    if (name.empty()) {
        name = "Linux";
    }
    return machine.empty() ? name : name + " (" + std::string(machine) + ")";
}

std::string currentOSDescription() {
    std::string text;
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        if (in) {
            std::ostringstream all;
            all << in.rdbuf();
            text = all.str();
            break;
        }
    }
    utsname info{};
    const std::string machine = uname(&info) == 0 ? std::string(info.machine) : std::string();
    return osDescription(text, machine);
}

std::string resolvedCurrentAppName(const ZelkBundle& bundle, const std::string& fallback) {
    std::vector<std::string> candidates;
    if (const auto info = bundle.infoDictionary(); info && info->is_object()) {
        for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
            const auto it = info->find(key);
            if (it != info->end() && it->is_string()) {
                candidates.push_back(it->get<std::string>());
            }
        }
    }
    candidates.push_back(processName());
    for (const auto& candidate : candidates) {
        auto trimmed = unicode::trimWhitespaceAndNewlines(candidate);
        if (!trimmed.empty()) {
            return trimmed;
        }
    }
    return fallback;
}

std::optional<std::string> webFeedbackURL(std::string_view appName, const ZelkAppVersion& version,
                                          ZelkFeedbackKind kind, ZelkLanguage language,
                                          const std::optional<std::string>& baseURL) {
    std::string path = language == ZelkLanguage::tr ? std::string("/tr/geri-bildirim")
                                                    : "/" + std::string(language.rawValue()) + "/feedback";
    const std::string root = resolvedBaseURL(baseURL);
    if (root.empty() || !platform::HttpUrl::parse(root + path)) {
        return std::nullopt;
    }
    std::string text = root + path;
    text += "?type=" + std::string(kind.rawValue());
    text += "&source=desktop_app";
    text += "&os=" + percentEncodeQuery(currentOSDescription());
    if (const auto slug = normalizedAppSlug(appName); !slug.empty()) {
        text += "&app=" + percentEncodeQuery(slug);
    }
    if (!version.shortVersion.empty()) {
        text += "&version=" + percentEncodeQuery(version.shortVersion);
    }
    return text;
}

void openInBrowser(std::string_view appName, const ZelkAppVersion& version, ZelkFeedbackKind kind,
                   ZelkLanguage language, const std::optional<std::string>& baseURL,
                   const std::function<void(const std::string& url)>& opener) {
    if (const auto url = webFeedbackURL(appName, version, kind, language, baseURL); url && opener) {
        opener(*url);
    }
}

std::string buildMultipartBody(std::string_view boundary,
                               const std::vector<std::pair<std::string, std::string>>& fields,
                               const std::vector<ZelkFeedbackScreenshot>& screenshots) {
    std::string body;
    const std::string delimiter = "--" + std::string(boundary) + "\r\n";
    for (const auto& [name, value] : fields) {
        if (value.empty()) {
            continue;
        }
        body += delimiter;
        body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
        body += value;
        body += "\r\n";
    }
    for (const auto& shot : screenshots) {
        std::string filename;
        for (const char c : withoutControls(shot.filename)) {
            if (c != '"') {
                filename.push_back(c);
            }
        }
        body += delimiter;
        body += "Content-Disposition: form-data; name=\"screenshots[]\"; filename=\"" + filename + "\"\r\n";
        body += "Content-Type: " + withoutControls(shot.mimeType) + "\r\n\r\n";
        body += shot.data;
        body += "\r\n";
    }
    body += "--" + std::string(boundary) + "--\r\n";
    return body;
}

std::string makeBoundary() {
    const auto uuid = crypto::Uuid::random();
    // The secure source failing is near impossible; a fixed boundary still parses as long as no
    // image holds it, which the random part only makes unlikely anyway.
    return "ZelkFeedback-" + (uuid ? uuid->string() : std::string("00000000-0000-4000-8000-000000000000"));
}

std::expected<ZelkFeedbackReceipt, ZelkFeedbackError>
submitWithBoundary(std::string_view boundary, std::string_view appName, const ZelkAppVersion& version,
                   ZelkFeedbackKind kind, std::string_view email, std::string_view senderName,
                   std::string_view subject, std::string_view message,
                   const std::vector<ZelkFeedbackScreenshot>& screenshots, ZelkLanguage language,
                   const std::optional<std::string>& baseURL, const platform::HttpClient& session,
                   const ZelkFeedbackSubmitOptions& options) {
    const std::string trimmedEmail = unicode::trimWhitespaceAndNewlines(email);
    if (trimmedEmail.find('@') == std::string::npos || trimmedEmail.find('.') == std::string::npos ||
        unicode::graphemeCount(trimmedEmail) < 5) {
        return std::unexpected(ZelkFeedbackError::invalidEmail());
    }
    const std::string trimmedMessage = unicode::trimWhitespaceAndNewlines(message);
    if (unicode::graphemeCount(trimmedMessage) < 10) {
        return std::unexpected(ZelkFeedbackError::messageTooShort());
    }
    if (screenshots.size() > maxScreenshots) {
        return std::unexpected(ZelkFeedbackError::tooManyScreenshots(static_cast<int>(maxScreenshots)));
    }
    for (const auto& shot : screenshots) {
        if (shot.data.size() > maxScreenshotBytes) {
            return std::unexpected(ZelkFeedbackError::screenshotTooLarge(5));
        }
    }
    const std::string root = resolvedBaseURL(baseURL);
    const std::string endpoint = root + "/api/v1/feedback";
    if (root.empty() || !platform::HttpUrl::parse(endpoint)) {
        return std::unexpected(ZelkFeedbackError::invalidEndpoint());
    }

    const std::string trimmedSubject = unicode::trimWhitespaceAndNewlines(subject);
    const std::string subjectValue = unicode::graphemeCount(trimmedSubject) >= 3
                                         ? trimmedSubject
                                         : std::string(appName) + " \u2014 " + kind.title(language);
    const std::vector<std::pair<std::string, std::string>> fields{
        {"type", std::string(kind.rawValue())},
        {"program_slug", kind == ZelkFeedbackKind::newApp ? std::string("new_app") : normalizedAppSlug(appName)},
        {"program_name", std::string(appName)},
        {"email", trimmedEmail},
        {"sender_name", unicode::trimWhitespaceAndNewlines(senderName)},
        {"subject", subjectValue},
        {"message", trimmedMessage},
        {"app_version", version.shortVersion},
        {"os_info", currentOSDescription()},
        {"locale", std::string(language.rawValue())},
        {"source", "desktop_app"},
    };

    platform::HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.headers = {
        {"Content-Type", "multipart/form-data; boundary=" + std::string(boundary)},
        {"Accept", "application/json"},
        {"User-Agent", withoutControls("Halvero/" + std::string(appName) + " Zelkbase")},
    };
    request.body = buildMultipartBody(boundary, fields, screenshots);

    platform::HttpOptions http;
    // The limit is on silence, not on the whole upload: up to 26 MB of screenshots take their
    // time on a slow line while bytes keep moving.
    http.totalTimeout = std::chrono::milliseconds(0);
    http.connectTimeout = options.timeout;
    http.idleTimeout = options.timeout;
    // The answer is kept up to the cap below (the rest is not read); the status decides,
    // whatever the size.
    http.maxResponseBytes = std::numeric_limits<std::size_t>::max();
    // The root was already held to https or loopback http.
    http.allowLoopbackHttp = true;
    http.maxRedirects = 0;
    http.cancellation = options.cancellation;

    std::optional<long> headStatus;
    std::string body;
    bool oversized = false;
    platform::HttpStreamHandlers handlers;
    handlers.onHead = [&](const platform::HttpResponse& head) {
        headStatus = head.status;
        return true;
    };
    handlers.onChunk = [&](std::string_view chunk) {
        if (body.size() + chunk.size() > maxAnswerBytes) {
            oversized = true;
            return false; // the rest is not read: the status is known
        }
        body.append(chunk);
        return true;
    };
    auto answer = session.stream(request, http, handlers);
    if (!answer && !(oversized && headStatus)) {
        return std::unexpected(ZelkFeedbackError::networkFailure(answer.error().description()));
    }
    const long status = answer ? answer->status : *headStatus;
    if (status < 100 || status > 999) {
        return std::unexpected(ZelkFeedbackError::networkFailure("Invalid HTTP response"));
    }
    // An answer too large to read is no document: a success then gives the default receipt.
    const auto document = oversized ? std::nullopt : json::parse(body);
    const bool isObject = document && document->is_object();
    if (status >= 200 && status <= 299) {
        ZelkFeedbackReceipt receipt{"ZELK-FB-OK", static_cast<std::int64_t>(screenshots.size()),
                                    zelkText("Thank you! Your feedback has been received.",
                                             "Teşekkürler! Geri bildiriminiz bize ulaştı.", language)};
        if (isObject) {
            if (const auto it = document->find("reference_code"); it != document->end() && it->is_string()) {
                receipt.referenceCode = it->get<std::string>();
            }
            if (const auto it = document->find("attachments_count");
                it != document->end() && (it->is_number_integer())) {
                receipt.attachmentsCount = it->get<std::int64_t>();
            }
            if (const auto it = document->find("message"); it != document->end() && it->is_string()) {
                receipt.message = it->get<std::string>();
            }
        }
        return receipt;
    }
    if (isObject) {
        if (const auto it = document->find("message"); it != document->end() && it->is_string()) {
            if (auto text = it->get<std::string>(); !text.empty()) {
                return std::unexpected(ZelkFeedbackError::serverRejected(std::move(text)));
            }
        }
    }
    return std::unexpected(ZelkFeedbackError::serverRejected("HTTP " + std::to_string(status)));
}

std::expected<ZelkFeedbackReceipt, ZelkFeedbackError>
submit(std::string_view appName, const ZelkAppVersion& version, ZelkFeedbackKind kind, std::string_view email,
       std::string_view senderName, std::string_view subject, std::string_view message,
       const std::vector<ZelkFeedbackScreenshot>& screenshots, ZelkLanguage language,
       const std::optional<std::string>& baseURL, const platform::HttpClient& session,
       const ZelkFeedbackSubmitOptions& options) {
    return submitWithBoundary(makeBoundary(), appName, version, kind, email, senderName, subject, message,
                              screenshots, language, baseURL, session, options);
}

} // namespace zelk::ZelkFeedbackService
