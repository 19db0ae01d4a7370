#include "Zelkbase/Cloud/Credits/ZelkCreditsError.hpp"

#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
namespace {

std::string portalHost() {
    std::string_view url = ZelkCreditsAccountManager::defaultPortalURL;
    if (auto scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
    }
    return std::string(url.substr(0, url.find_first_of("/:?#")));
}

} // namespace

ZelkCreditsError ZelkCreditsError::insufficientCredits(std::optional<std::int64_t> availableMicros) {
    ZelkCreditsError error(Kind::insufficientCredits);
    error.availableMicros_ = availableMicros;
    return error;
}

ZelkCreditsError ZelkCreditsError::serverError(int status, std::string message) {
    ZelkCreditsError error(Kind::serverError);
    error.status_ = status;
    error.message_ = std::move(message);
    return error;
}

ZelkCreditsError ZelkCreditsError::signInFailed(std::string text) {
    ZelkCreditsError error(Kind::signInFailed);
    error.message_ = std::move(text);
    return error;
}

ZelkCreditsError ZelkCreditsError::of(Kind kind) {
    return ZelkCreditsError(kind);
}

ZelkCreditsError ZelkCreditsError::transferFailed(platform::HttpError cause) {
    ZelkCreditsError error(Kind::transferFailed);
    error.message_ = cause.description();
    error.cause_ = std::move(cause);
    return error;
}

std::string ZelkCreditsError::description(ZelkLanguage language) const {
    const std::string host = portalHost();
    switch (kind_) {
    case Kind::serverError:
        return "HTTP " + std::to_string(status_) + ": " + message_;
    case Kind::signInFailed:
    case Kind::transferFailed:
        return message_;
    case Kind::insufficientCredits:
        return zelkText("Insufficient Halvero Credits. Top up at " + host +
                            " or switch to your own API key / local Ollama.",
                        "Halvero Krediniz yetersiz. " + host +
                            " üzerinden kredi yükleyebilir veya kendi API anahtarınıza / yerel Ollama'ya geçebilirsiniz.",
                        language);
    case Kind::invalidGatewayURL:
        return zelkText("Invalid Halvero API gateway URL.", "Geçersiz Halvero API geçit adresi.", language);
    case Kind::notSignedIn:
        return zelkText("Connect your " + host + " account first to use Halvero Credits.",
                        "Halvero Kredisi kullanmak için önce " + host + " hesabınızı bağlayın.", language);
    case Kind::unauthorized:
        return zelkText("Your Halvero session expired. Please reconnect your " + host + " account.",
                        "Halvero oturumunuzun süresi doldu. Lütfen " + host + " hesabınızı yeniden bağlayın.",
                        language);
    case Kind::signInTimedOut:
        return zelkText("Browser sign-in timed out. Please try connecting again.",
                        "Tarayıcı bağlantısı zaman aşımına uğradı. Lütfen yeniden bağlanmayı deneyin.", language);
    case Kind::signInCancelled:
        return zelkText("Sign-in was cancelled.", "Hesap bağlantısı iptal edildi.", language);
    }
    return {};
}

std::string ZelkCreditsError::errorDescription() const {
    return description(ZelkLanguage::current());
}

const char* ZelkCreditsError::what() const noexcept {
    try {
        whatText_ = description(ZelkLanguage(ZelkLanguage::en));
    } catch (...) {
        return "credits error";
    }
    return whatText_.c_str();
}

std::string zelkCreditsErrorText(const std::exception& error) {
    if (const auto* credits = dynamic_cast<const ZelkCreditsError*>(&error)) {
        return credits->errorDescription();
    }
    return error.what();
}

} // namespace zelk
