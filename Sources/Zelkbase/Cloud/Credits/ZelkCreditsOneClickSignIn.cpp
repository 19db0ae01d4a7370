#include <unistd.h>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/Credits/ZelkLoopbackHTTP.hpp"

// Browser sign-in: a PKCE challenge, a one-shot listener on the loopback interface and the
// redemption of the code that the portal sends back to it.
namespace zelk {
namespace {

std::string encodedQueryValue(std::string_view text) {
    return crypto::percentEncoded(text, [](unsigned char c) {
        return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ||
               std::string_view("-._~:/").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

std::string trimmedSlashes(std::string_view text) {
    const auto first = text.find_first_not_of('/');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of('/') - first + 1));
}

std::string secureRandomText(std::size_t bytes) {
    auto text = ZelkPKCECrypto::randomBase64URL(bytes);
    if (!text) {
        // No weaker source instead: a guessable verifier or state would defeat the whole check.
        throw ZelkCreditsError::signInFailed("No secure random source for the sign-in.");
    }
    return *text;
}

} // namespace

std::string ZelkCreditsAccountManager::connectURL(std::string_view portalBase, std::uint16_t port,
                                                  std::string_view challenge, std::string_view state,
                                                  std::string_view client) {
    return trimmedSlashes(portalBase) + "/baglan?redirect_uri=" +
           encodedQueryValue("http://127.0.0.1:" + std::to_string(port)) + "&code_challenge=" +
           encodedQueryValue(challenge) + "&code_challenge_method=S256" + "&state=" + encodedQueryValue(state) +
           "&client=" + encodedQueryValue(client);
}

std::string ZelkCreditsAccountManager::startOneClickSignIn(
    const std::string& portalBase, double timeoutSeconds, bool openBrowser,
    const std::function<void(const std::string&)>& onConnectURLReady,
    const std::shared_ptr<ZelkLoopbackCancelSignal>& cancelSignal) {
    const std::string verifier = secureRandomText(32);
    const std::string challenge = ZelkPKCECrypto::sha256Base64URL(verifier);
    const std::string state = secureRandomText(16);

    const ZelkLoopbackHTTP::Listener bound = ZelkLoopbackHTTP::bindEphemeralLoopback();
    platform::UniqueFd listener(bound.fd);
    const auto signal = cancelSignal ? cancelSignal : std::make_shared<ZelkLoopbackCancelSignal>();
    struct CloseSignal {
        const std::shared_ptr<ZelkLoopbackCancelSignal>& signal;
        ~CloseSignal() { signal->closeDescriptors(); }
    } closeSignal{signal};

    const std::string url = connectURL(portalBase, bound.port, challenge, state, currentAppHeader());
    // The portal address may come from the gateway's answer: only an encrypted page (or one on
    // this machine) is handed to the browser.
    if (!isOpenableURL(url)) {
        throw ZelkCreditsError::of(ZelkCreditsError::Kind::invalidGatewayURL);
    }
    if (onConnectURLReady) {
        onConnectURLReady(url);
    }
    if (openBrowser) {
        (void)openInBrowser(url);
    }
    auto result = ZelkLoopbackHTTP::blockingAcceptLoop(listener.get(), state, timeoutSeconds, *signal);
    if (auto* error = std::get_if<ZelkCreditsError>(&result)) {
        throw *error;
    }
    const auto hit = std::get<ZelkLoopbackCallbackHit>(result);
    platform::UniqueFd browser(hit.clientFD);
    std::string token;
    try {
        token = redeemConnectCode(hit.code, verifier);
    } catch (const ZelkCreditsError& error) {
        // A token that was issued but could not be kept must not read as a code that failed:
        // the user would try again into the same unwritable file.
        const ZelkLanguage language = ZelkLanguage::current();
        const bool notSaved = error.kind() == ZelkCreditsError::Kind::signInFailed &&
                              (error.message() == tokenNotSavedText() || error.message() == accountFileBusyText());
        ZelkLoopbackHTTP::writeRawResponse(
            browser.get(), error.kind() == ZelkCreditsError::Kind::signInCancelled || signal->isCancelled()
                               ? ZelkLoopbackHTTP::signInCancelledResponse(language)
                               : (notSaved ? ZelkLoopbackHTTP::tokenNotSavedResponse(language)
                                           : ZelkLoopbackHTTP::codeNotRedeemedResponse(language)));
        throw;
    } catch (...) {
        // A sign-out or cancel in the app ends the redemption request too: the tab says so.
        ZelkLoopbackHTTP::writeRawResponse(browser.get(),
                                           signal->isCancelled()
                                               ? ZelkLoopbackHTTP::signInCancelledResponse(ZelkLanguage::current())
                                               : ZelkLoopbackHTTP::codeNotRedeemedResponse(ZelkLanguage::current()));
        throw;
    }
    ZelkLoopbackHTTP::writeRawResponse(browser.get(), ZelkLoopbackHTTP::connectedResponse(ZelkLanguage::current()));
    return token;
}

} // namespace zelk
