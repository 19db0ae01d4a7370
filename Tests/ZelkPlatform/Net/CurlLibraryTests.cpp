#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LoopbackHttpServer.hpp"
#include "ZelkPlatform/Net/CurlLibrary.hpp"
#include "ZelkPlatform/Net/HttpClient.hpp"

namespace zelk::platform {
namespace {

using ::testing::HasSubstr;
using testing::LoopbackHttpServer;

bool curlIsMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libcurl.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Fails the child of a death test with the reason on its standard error.
void require(bool condition, const char* reason) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", reason);
        std::exit(1);
    }
}

TEST(CurlLibrary, AMissingOrForeignLibraryFailsWithItsNameAndTheReason) {
    struct Case {
        const char* fileName;
        const char* reason;
    };
    const Case cases[] = {
        {"libzelk-no-such-library.so.4", "could not be loaded"},
        // Present on every system, and no libcurl.
        {"libm.so.6", "has no entry point curl_global_init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const auto loaded = CurlLibrary::load(c.fileName);
        ASSERT_FALSE(loaded);
        EXPECT_THAT(loaded.error(), HasSubstr(c.fileName));
        EXPECT_THAT(loaded.error(), HasSubstr(c.reason));
    }
}

TEST(CurlLibrary, ThreadsAskingAtOnceShareOneLoadedLibrary) {
    constexpr int threadCount = 8;
    std::vector<const CurlLibrary*> seen(threadCount, nullptr);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < threadCount; ++i) {
            threads.emplace_back([&seen, i] {
                const auto& library = CurlLibrary::shared();
                seen[static_cast<std::size_t>(i)] = library ? &*library : nullptr;
            });
        }
    }
    ASSERT_NE(seen.front(), nullptr) << CurlLibrary::shared().error();
    for (const CurlLibrary* library : seen) {
        EXPECT_EQ(library, seen.front());
    }
    EXPECT_TRUE(curlIsMapped());
}

// A process that holds a client from its start, as the app does, maps libcurl (and the TLS
// libraries behind it) only once it sends a request. Checked in a fresh process of its own, as
// another test of this program may have loaded the library already.
TEST(CurlLibrary, LoadedByTheFirstRequestAndNotBefore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            require(!curlIsMapped(), "libcurl was mapped before anything asked for it");
            const HttpClient client;
            require(!curlIsMapped(), "making a client loaded libcurl");
            LoopbackHttpServer server([](httplib::Server& s) {
                s.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
                    response.set_content("hi", "text/plain");
                });
            });
            HttpOptions options;
            options.allowLoopbackHttp = true;
            const auto answer = client.send(HttpRequest{"GET", server.url("/hello"), {}, {}}, options);
            require(answer && answer->status == 200 && answer->body == "hi", "the first request failed");
            require(curlIsMapped(), "the request was answered without libcurl mapped");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace zelk::platform
