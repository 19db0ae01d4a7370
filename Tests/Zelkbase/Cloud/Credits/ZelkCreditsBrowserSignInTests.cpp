#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "GatewayFake.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/Credits/ZelkLoopbackHTTP.hpp"

namespace zelk {
namespace {
namespace fs = std::filesystem;
using testing::GatewayFake;

std::map<std::string, std::string> queryOf(const std::string& target) {
    std::map<std::string, std::string> out;
    httplib::Params params;
    const auto mark = target.find('?');
    if (mark != std::string::npos) {
        httplib::detail::parse_query_text(target.substr(mark + 1), params);
    }
    for (const auto& [k, v] : params) {
        out[k] = v;
    }
    return out;
}

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Waits for the stub browser to have written the whole page it was shown.
std::string pageShown(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = platform::readFile(file).value_or("");
        if (text.find("</html>") != std::string::npos) {
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

// The whole way through: the app opens the portal with the system's opener, a stand-in browser
// (curl behind a stub xdg-open) follows the portal's redirect to the listener, and the code is
// redeemed at the gateway, which checks the verifier against the challenge.
struct BrowserSignInTest : ::testing::Test {
    testing::TempHome home;
    testing::ScopedEnv noApi{"HALVERO_API_URL", std::nullopt};
    testing::ScopedEnv noDir{"HALVERO_ACCOUNT_DIR", std::nullopt};
    testing::ScopedEnv noMavi{"ZELKMAVI_ACCOUNT_DIR", std::nullopt};
    fs::path bin = home.path() / "bin";
    fs::path shown = home.path() / "shown.html";
    std::unique_ptr<testing::ScopedEnv> path;
    GatewayFake gateway;
    std::string challenge;
    std::string verifierSeen;

    void SetUp() override {
        fs::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexec curl -sS -L --noproxy '*' --max-time 30 -o '"
                                        << shown.string() << "' \"$1\"\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        path = std::make_unique<testing::ScopedEnv>("PATH", bin.string() + ":/usr/bin:/bin");
        gateway.handle("GET", "/baglan", [this](const GatewayFake::Recorded& request) {
            auto query = queryOf(request.path);
            challenge = query["code_challenge"];
            EXPECT_EQ(query["code_challenge_method"], "S256");
            EXPECT_EQ(query["client"], ZelkCreditsAccountManager::currentAppHeader());
            EXPECT_TRUE(query["redirect_uri"].starts_with("http://127.0.0.1:"));
            return GatewayFake::Reply(302, "", "text/plain",
                                      {{"Location", query["redirect_uri"] + "/?code=%20c0de%20&state=" + query["state"]}});
        });
    }
};

TEST_F(BrowserSignInTest, TokenLandsInThePrivateFileThroughTheBrowser) {
    gateway.handle("POST", "/v1/connect/token", [this](const GatewayFake::Recorded& request) {
        const auto body = json::parse(request.body).value_or(json::Value::object());
        verifierSeen = body.value("code_verifier", "");
        const bool matches = ZelkPKCECrypto::sha256Base64URL(verifierSeen) == challenge && body.value("code", "") == "c0de";
        return matches ? GatewayFake::Reply(200, R"({"access_token":"browser-token"})")
                       : GatewayFake::Reply(400, "verifier does not match");
    });
    ZelkCreditsAccountManager manager(std::nullopt, std::nullopt, gateway.base());
    std::string published;
    const std::string token =
        manager.startOneClickSignIn(gateway.base() + "/", 60, true, [&](const std::string& url) { published = url; });
    EXPECT_EQ(token, "browser-token");
    EXPECT_TRUE(published.starts_with(gateway.base() + "/baglan?redirect_uri=http://127.0.0.1:")) << published;
    EXPECT_EQ(verifierSeen.size(), 43u);
    EXPECT_NE(pageShown(shown).find("Halvero Account Connected"), std::string::npos);

    const fs::path folder = home.dataHome() / "Halvero";
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "account.json"), 0600u);
    EXPECT_EQ(modeOf(home.dataHome() / "com.zelkMavi.zelkMavi" / "account.json"), 0600u);
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    }
    EXPECT_EQ(manager.savedToken(), "browser-token");
}

TEST_F(BrowserSignInTest, RefusedRedemptionShowsThePageAndThrowsTheGatewayError) {
    gateway.reply("POST", "/v1/connect/token", {400, "code expired"});
    ZelkCreditsAccountManager manager(std::nullopt, std::nullopt, gateway.base());
    try {
        manager.startOneClickSignIn(gateway.base(), 60, true, nullptr);
        ADD_FAILURE() << "the sign-in succeeded";
    } catch (const ZelkCreditsError& error) {
        EXPECT_EQ(error, ZelkCreditsError::serverError(400, "code expired"));
    }
    EXPECT_NE(pageShown(shown).find("Connection code expired or invalid"), std::string::npos);
    EXPECT_FALSE(manager.savedToken());
}

TEST_F(BrowserSignInTest, TokenThatCannotBeWrittenFailsTheSignInInTheTabToo) {
    gateway.reply("POST", "/v1/connect/token", {200, R"({"access_token":"browser-token"})"});
    // The account file is a link to a file too large to be a token map: it can be neither read
    // nor copied aside, so the token is not written.
    const fs::path folder = home.dataHome() / "Halvero";
    fs::create_directories(folder);
    std::ofstream(home.path() / "big") << std::string(2u << 20, 'x');
    fs::create_symlink(home.path() / "big", folder / "account.json");
    ZelkCreditsAccountManager manager(std::nullopt, std::nullopt, gateway.base());
    try {
        manager.startOneClickSignIn(gateway.base(), 60, true, nullptr);
        ADD_FAILURE() << "the sign-in succeeded";
    } catch (const ZelkCreditsError& error) {
        EXPECT_EQ(error, ZelkCreditsError::signInFailed(ZelkCreditsAccountManager::tokenNotSavedText()));
    }
    const std::string page = pageShown(shown);
    EXPECT_NE(page.find("Connection not saved"), std::string::npos);
    EXPECT_EQ(page.find("Connected"), std::string::npos);
}

TEST(ZelkCreditsConnectURL, EveryValueStaysInItsOwnQueryItem) {
    // An app name holding "&" or "=" must not start another item; a plain one beside it.
    for (const char* client : {"Zelk & Co=1/2.0 macOS", "Zelkora/1.0 macOS"}) {
        SCOPED_TRACE(client);
        const std::string url =
            ZelkCreditsAccountManager::connectURL("https://portal.test/", 4242, "chal+/=", "st&ate", client);
        EXPECT_TRUE(url.starts_with("https://portal.test/baglan?redirect_uri=http://127.0.0.1:4242&")) << url;
        const auto query = queryOf(url);
        EXPECT_EQ(query.size(), 5u);
        EXPECT_EQ(query.at("client"), client);
        EXPECT_EQ(query.at("state"), "st&ate");
        EXPECT_EQ(query.at("code_challenge"), "chal+/=");
        EXPECT_EQ(query.at("code_challenge_method"), "S256");
    }
}

TEST_F(BrowserSignInTest, PortalThatIsNotSecureIsNeverOpened) {
    ZelkCreditsAccountManager manager(std::nullopt, std::nullopt, gateway.base());
    bool opened = false;
    manager.setBrowserOpener([&](const std::string&) { return opened = true; });
    for (const char* portal : {"http://portal.example", "javascript:alert(1)//", "file:///etc"}) {
        EXPECT_THROW(manager.startOneClickSignIn(portal, 1, true, nullptr), ZelkCreditsError) << portal;
    }
    EXPECT_FALSE(opened);
}

TEST_F(BrowserSignInTest, CancelSignalEndsAWaitingSignIn) {
    ZelkCreditsAccountManager manager(std::nullopt, std::nullopt, gateway.base());
    manager.setBrowserOpener([](const std::string&) { return true; }); // a browser that never comes back
    auto signal = std::make_shared<ZelkLoopbackCancelSignal>();
    std::thread canceller;
    try {
        manager.startOneClickSignIn(gateway.base(), 600, true, [&](const std::string&) {
            canceller = std::thread([signal] { signal->cancel(); });
        }, signal);
        ADD_FAILURE() << "the sign-in succeeded";
    } catch (const ZelkCreditsError& error) {
        EXPECT_EQ(error.kind(), ZelkCreditsError::Kind::signInCancelled);
    }
    canceller.join();
    EXPECT_EQ(signal->readFD(), -1); // the pipe is closed with the sign-in
}

} // namespace
} // namespace zelk
