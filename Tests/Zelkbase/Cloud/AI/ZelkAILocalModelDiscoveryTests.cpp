#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/AI/ZelkAILocalModelDiscovery.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelRegistry.hpp"
#include "Zelkbase/Cloud/Credits/GatewayFake.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using testing::GatewayFake;

// A loopback port that either takes connections and never answers (the kernel completes the
// handshake into the backlog) or, without listening, refuses them.
class RawPort {
  public:
    explicit RawPort(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        if (listening) {
            EXPECT_EQ(::listen(fd_, 8), 0);
        }
    }
    ~RawPort() { ::close(fd_); }
    RawPort(const RawPort&) = delete;
    RawPort& operator=(const RawPort&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_;
    int port_ = 0;
};

std::vector<std::string> ids(const std::vector<ZelkAIDiscoveredLocalModel>& models) {
    std::vector<std::string> out;
    for (const auto& model : models) {
        out.push_back(model.id);
    }
    return out;
}

class ZelkAILocalModelDiscoveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The catalog to match against is the fixture, cached as if downloaded earlier.
        testing::writeTextFile(
            cache / "models.json",
            testing::readTextFile(testing::testsDir() / "Zelkbase/Fixtures/AI/catalog-two-models.json"));
        ollama.reply("GET", "/api/tags", GatewayFake::Reply(200, R"({"models":[
                         {"name":"llama3.2:latest","size":2019393189},
                         {"name":"","size":1},{"name":42},{"size":7},
                         {"name":"halvero-auto","size":"big"},
                         {"name":"mystery:7b","size":1e30},
                         {"name":"negative","size":-5},
                         {"name":"fractional","size":1234.75}]})"));
        lmStudio.reply("GET", "/v1/models", GatewayFake::Reply(200, R"({"object":"list","data":[
                         {"id":"llama-3.2"},{"id":""},{"object":"model"},{"id":"qwen-local"}]})"));
    }
    std::vector<ZelkAIDiscoveredLocalModel> discover(const std::string& ollamaBase,
                                                     const std::string& lmStudioBase) {
        return registry.discoverLocalModels(ollamaBase, lmStudioBase).get();
    }

    testing::TempHome home;
    fs::path cache = home.path() / "ai";
    ZelkAIModelRegistry registry{cache, "http://127.0.0.1:9/unused"};
    GatewayFake ollama;
    GatewayFake lmStudio;
};

TEST_F(ZelkAILocalModelDiscoveryTest, BothServersInOrderWithCatalogMatchesAndCheckedSizes) {
    const auto models = discover(ollama.base() + "/", lmStudio.base() + "/v1//");
    ASSERT_EQ(ids(models),
              (std::vector<std::string>{"ollama/llama3.2:latest", "ollama/halvero-auto", "ollama/mystery:7b",
                                        "ollama/negative", "ollama/fractional", "lmstudio/llama-3.2",
                                        "lmstudio/qwen-local"}));
    // Found through an alias of the catalog model, with the catalog's name.
    EXPECT_EQ(models[0].providerId, "ollama");
    EXPECT_EQ(models[0].apiModelId, "llama3.2:latest");
    ASSERT_TRUE(models[0].catalogMatch);
    EXPECT_EQ(models[0].catalogMatch->id, "ollama/llama3.2");
    EXPECT_EQ(models[0].displayName, "Llama 3.2 3B");
    EXPECT_EQ(models[0].sizeBytes, 2019393189);
    // The bare name matches when the prefixed one does not; a text size is no size.
    EXPECT_EQ(models[1].catalogMatch->id, "halvero-auto");
    EXPECT_FALSE(models[1].sizeBytes);
    // Sizes out of the 64-bit range, or below zero, are dropped before any conversion.
    EXPECT_FALSE(models[2].catalogMatch);
    EXPECT_EQ(models[2].displayName, "mystery:7b (Ollama)");
    EXPECT_FALSE(models[2].sizeBytes);
    EXPECT_FALSE(models[3].sizeBytes);
    EXPECT_EQ(models[4].sizeBytes, 1234);

    EXPECT_EQ(models[5].providerId, "lmstudio");
    EXPECT_EQ(models[5].catalogMatch->id, "ollama/llama3.2");
    EXPECT_EQ(models[5].displayName, "Llama 3.2 3B");
    EXPECT_FALSE(models[5].sizeBytes);
    EXPECT_EQ(models[6].displayName, "qwen-local (LM Studio)");

    // Trailing slashes are removed, so the listing paths are asked exactly.
    ASSERT_EQ(lmStudio.requests().size(), 1u);
    EXPECT_EQ(lmStudio.requests()[0].path, "/v1/models");
    EXPECT_EQ(ollama.requests()[0].path, "/api/tags");
}

TEST_F(ZelkAILocalModelDiscoveryTest, OneServerFailingLeavesTheOthersModels) {
    struct Row {
        const char* name;
        int status;
        const char* body;
    };
    for (const Row& row :
         {Row{"error status", 500, R"({"models":[{"name":"x"}]})"}, Row{"not json", 200, "<html>"},
          Row{"array", 200, "[]"}, Row{"no list", 200, R"({"tags":[]})"},
          Row{"list of texts", 200, R"({"models":["x"]})"}}) {
        SCOPED_TRACE(row.name);
        ollama.reply("GET", "/api/tags", GatewayFake::Reply(row.status, row.body));
        EXPECT_EQ(ids(discover(ollama.base(), lmStudio.base() + "/v1")),
                  (std::vector<std::string>{"lmstudio/llama-3.2", "lmstudio/qwen-local"}));
    }
    EXPECT_EQ(ids(discover("not a url", lmStudio.base() + "/v1")).size(), 2u);
    lmStudio.reply("GET", "/v1/models", GatewayFake::Reply(200, R"({"data":{"id":"x"}})"));
    EXPECT_EQ(ids(discover(ollama.base(), lmStudio.base() + "/v1")), std::vector<std::string>{});
    ollama.reply("GET", "/api/tags", GatewayFake::Reply(200, R"({"models":[{"name":"only"}]})"));
    EXPECT_EQ(ids(discover(ollama.base(), "::")), std::vector<std::string>{"ollama/only"});
}

TEST_F(ZelkAILocalModelDiscoveryTest, SilentAndRefusedPortsGiveNothingWithinTheLimits) {
    const RawPort silentOllama(true);
    const RawPort silentLMStudio(true);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(discover(silentOllama.base(), silentLMStudio.base() + "/v1").empty());
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Asked at once, two silent servers cost one 1.4 s limit; sequentially they would cost two.
    EXPECT_LT(elapsed, std::chrono::milliseconds(3500));
    EXPECT_GE(elapsed, std::chrono::milliseconds(1300));

    const RawPort refusedOllama(false);
    const RawPort refusedLMStudio(false);
    EXPECT_TRUE(discover(refusedOllama.base(), refusedLMStudio.base()).empty());
    // A refused Ollama still leaves LM Studio's answer.
    EXPECT_EQ(discover(refusedOllama.base(), lmStudio.base() + "/v1").size(), 2u);
}

TEST(ZelkAILocalModelDiscovery, EndpointTrimsOnlySlashes) {
    namespace discovery = ZelkAILocalModelDiscovery;
    EXPECT_EQ(discovery::endpointURL("http://127.0.0.1:1234/v1/", "/models"),
              "http://127.0.0.1:1234/v1/models");
    EXPECT_EQ(discovery::endpointURL("http://127.0.0.1:1234/v1", "/models"),
              "http://127.0.0.1:1234/v1/models");
    EXPECT_FALSE(discovery::endpointURL(" http://127.0.0.1:11434 ", "/api/tags"));
    EXPECT_FALSE(discovery::endpointURL("", "/api/tags"));
}

} // namespace
} // namespace zelk
