#include "Zelkbase/Cloud/AI/ZelkAIClientError.hpp"

#include <utility>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIProvider.hpp"
#include "Zelkbase/Cloud/Credits/ZelkDistributionChannel.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
namespace {

std::string withDetail(std::string text, const std::optional<std::string>& detail) {
    if (const auto shown = unicode::trimmedNonBlank(detail)) {
        text += " (" + *shown + ")";
    }
    return text;
}

// A failed transfer in Turkish, from its kind and host; the English text is the cause's own.
std::string turkishTransportText(const platform::HttpError& cause) {
    using K = platform::HttpErrorKind;
    const std::string host = cause.host().empty() ? std::string("sunucu") : cause.host();
    switch (cause.kind()) {
    case K::invalidRequest: return "İstek gönderilmedi: adres ya da istek geçerli değil.";
    case K::protocolRefused:
        return host + " isteği reddedildi: şifresiz http yalnızca bu bilgisayara ya da yerel ağa gidebilir.";
    case K::couldNotResolve: return host + " adı çözümlenemedi.";
    case K::couldNotConnect: return host + " sunucusuna bağlanılamadı.";
    case K::connectTimedOut: return host + " sunucusuna zamanında bağlanılamadı.";
    case K::timedOut: return host + " isteği zaman aşımına uğradı.";
    case K::stalled: return host + " yanıtı durdu: bir süredir hiç veri gelmedi.";
    case K::tooLarge: return host + " yanıtı izin verilenden büyük.";
    case K::redirectRefused: return host + " başka bir adrese yönlendirdi; bu istek yönlendirme izlemiyor.";
    case K::tooManyRedirects: return host + " çok fazla yönlendirme yaptı.";
    case K::insecure: return host + " ile güvenli bağlantı kurulamadı.";
    case K::cancelled: return host + " isteği iptal edildi.";
    case K::notHttp: return host + " HTTP ile yanıt vermedi.";
    case K::transport: break;
    }
    return host + " isteği başarısız oldu.";
}

std::string budgetText(const std::optional<std::string>& app, ZelkLanguage language) {
    const auto name = unicode::trimmedNonBlank(app);
    const bool store = ZelkDistributionChannel::current() == ZelkDistributionChannel::appStore;
    const std::string host = zelkAIPortalHost();
    const std::string en = name ? *name + " reached" : std::string("This app reached");
    const std::string tr =
        name ? *name + " için belirlediğiniz" : std::string("Bu uygulama için belirlediğiniz");
    if (store) {
        return zelkText(
            en + " its Halvero credit spending limit. Increase or remove the limit from the Credits "
                 "menu, or switch to your own API key / local Ollama.",
            tr + " Halvero kredi harcama limitine ulaşıldı. Üst çubuktaki Kredi menüsünden limiti "
                 "artırabilir veya kendi API anahtarınıza / yerel Ollama'ya geçebilirsiniz.",
            language);
    }
    return zelkText(
        en + " its Halvero credit spending limit. Increase or remove the limit from the Credits menu or " +
            host + "/en/usage, or switch to your own API key / local Ollama.",
        tr + " Halvero kredi harcama limitine ulaşıldı. Üst çubuktaki Kredi menüsünden veya " + host +
            "/kullanim sayfasından limiti artırabilir ya da kendi API anahtarınıza / yerel Ollama'ya "
            "geçebilirsiniz.",
        language);
}

} // namespace

ZelkAIClientError ZelkAIClientError::appBudgetExceeded(std::optional<std::string> app,
                                                       std::optional<std::string> detail) {
    ZelkAIClientError error(Kind::appBudgetExceeded);
    error.app_ = std::move(app);
    error.detail_ = std::move(detail);
    return error;
}

ZelkAIClientError ZelkAIClientError::insufficientCredits(std::optional<std::string> detail) {
    ZelkAIClientError error(Kind::insufficientCredits);
    error.detail_ = std::move(detail);
    return error;
}

ZelkAIClientError ZelkAIClientError::httpError(int statusCode, std::string message) {
    ZelkAIClientError error(Kind::httpError);
    error.statusCode_ = statusCode;
    error.message_ = std::move(message);
    return error;
}

ZelkAIClientError ZelkAIClientError::invalidEndpoint() {
    return ZelkAIClientError(Kind::invalidEndpoint);
}
ZelkAIClientError ZelkAIClientError::missingAPIKey() {
    return ZelkAIClientError(Kind::missingAPIKey);
}
ZelkAIClientError ZelkAIClientError::emptyResponse() {
    return ZelkAIClientError(Kind::emptyResponse);
}
ZelkAIClientError ZelkAIClientError::streamInterrupted() {
    return ZelkAIClientError(Kind::streamInterrupted);
}
ZelkAIClientError ZelkAIClientError::transferFailed(platform::HttpError cause) {
    ZelkAIClientError error(Kind::transferFailed);
    error.message_ = cause.description();
    error.cause_ = std::move(cause);
    return error;
}

bool ZelkAIClientError::isCancellation() const noexcept {
    return cause_ && cause_->kind() == platform::HttpErrorKind::cancelled;
}

std::string ZelkAIClientError::localizedDescription(ZelkLanguage language) const {
    switch (kind_) {
    case Kind::invalidEndpoint:
        return zelkText("Invalid AI endpoint URL.", "Geçersiz AI uç noktası adresi.", language);
    case Kind::missingAPIKey:
        return zelkText("API key or Halvero credit token is required for this provider.",
                        "Bu sağlayıcı için API anahtarı veya Halvero kredi jetonu gereklidir.", language);
    case Kind::emptyResponse:
        return zelkText("Provider returned an empty response.", "Sağlayıcı boş yanıt döndürdü.", language);
    case Kind::streamInterrupted:
        return zelkText("The provider's answer broke off before it was complete.",
                        "Sağlayıcının yanıtı tamamlanmadan kesildi.", language);
    case Kind::insufficientCredits: {
        const std::string host = zelkAIPortalHost();
        return withDetail(
            zelkText("Insufficient Halvero Credits. Top up at " + host +
                         "/en/credits or switch to your own API key / local Ollama.",
                     "Halvero Krediniz yetersiz. " + host +
                         "/kredi üzerinden kredi yükleyebilir veya kendi API anahtarınıza / yerel "
                         "Ollama'ya geçebilirsiniz.",
                     language),
            detail_);
    }
    case Kind::appBudgetExceeded:
        return withDetail(budgetText(app_, language), detail_);
    case Kind::httpError:
        return "HTTP " + std::to_string(statusCode_) + ": " + message_;
    case Kind::transferFailed:
        if (cause_ && language == ZelkLanguage::tr) {
            return turkishTransportText(*cause_);
        }
        return message_;
    }
    return {};
}

std::string ZelkAIClientError::errorDescription() const {
    return localizedDescription(ZelkLanguage::current());
}

const char* ZelkAIClientError::what() const noexcept {
    try {
        whatText_ = localizedDescription(ZelkLanguage(ZelkLanguage::en));
    } catch (...) {
        return "AI client error";
    }
    return whatText_.c_str();
}

} // namespace zelk
