// Streaming chat: how soon a fragment that leaves a loopback server reaches the stream's reader,
// and how fast a 10,000-fragment answer is read, by the parser alone and end to end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamParser.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using zelk::ZelkAIProvider;

std::string event(std::size_t i) {
    // The size and shape of a chat-completions delta line.
    return "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,"
           "\"delta\":{\"content\":\" token" +
           std::to_string(i) + "\"},\"finish_reason\":null}]}\n\n";
}

std::string answer(std::size_t fragments) {
    std::string body;
    for (std::size_t i = 0; i < fragments; ++i) {
        body += event(i);
    }
    return body + "data: [DONE]\n\n";
}

// A chat service on 127.0.0.1 that sends one event each time the benchmark asks for it, or a
// whole prepared answer at once.
class Server {
  public:
    Server() {
        server_.set_tcp_nodelay(true);
        server_.Post("/paced", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "text/event-stream", [this](std::size_t, httplib::DataSink& sink) {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [this] { return wanted_ > 0 || closing_; });
                    if (closing_) {
                        sink.done();
                        return true;
                    }
                    --wanted_;
                    lock.unlock();
                    const std::string line = event(0);
                    sentAt_.store(Clock::now().time_since_epoch().count());
                    return sink.write(line.data(), line.size());
                });
        });
        server_.Post("/whole", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(whole_, "text/event-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~Server() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void sendOne() {
        {
            std::lock_guard lock(mutex_);
            ++wanted_;
        }
        changed_.notify_all();
    }
    Clock::time_point lastSentAt() const { return Clock::time_point(Clock::duration(sentAt_.load())); }
    void prepare(std::string body) { whole_ = std::move(body); }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    int wanted_ = 0;
    bool closing_ = false;
    std::atomic<Clock::rep> sentAt_{0};
    std::string whole_;
};

zelk::ZelkAIClient makeClient() {
    auto manager = std::make_shared<zelk::ZelkCreditsAccountManager>(std::filesystem::temp_directory_path() /
                                                                     "zelk-bench-ai-stream");
    return zelk::ZelkAIClient(nullptr, manager, [](std::optional<double>, std::optional<double>) {});
}

// Median and 99th percentile, in microseconds, from a fragment's write on the server to its
// return from next(); one iteration is one fragment of one long answer.
void BM_FragmentDeliveryLatency(benchmark::State& state) {
    Server server;
    const auto client = makeClient();
    auto stream = client.completeStreaming(
        "s", "u", zelk::ZelkAIConfig(ZelkAIProvider::openAI, server.url("/paced"), std::nullopt),
        std::string("k"));
    std::vector<double> micros;
    for (auto _ : state) {
        server.sendOne();
        const auto fragment = stream.next(std::chrono::seconds(5));
        const auto delivered = Clock::now();
        if (!fragment) {
            state.SkipWithError("a fragment did not arrive");
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(delivered - server.lastSentAt()).count());
    }
    stream.cancel();
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_FragmentDeliveryLatency)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The parser alone over a whole 10,000-fragment answer in 16 KiB chunks.
void parseInChunks(benchmark::State& state, ZelkAIProvider provider, const std::string& body) {
    std::size_t fragments = 0;
    for (auto _ : state) {
        zelk::ZelkAIStreamParser parser(provider);
        const zelk::ZelkAIStreamParser::Sink sink = [&fragments](std::string fragment) {
            benchmark::DoNotOptimize(fragment.data());
            ++fragments;
        };
        for (std::size_t at = 0; at < body.size(); at += 16 * 1024) {
            parser.feed(std::string_view(body).substr(at, 16 * 1024), sink);
        }
        if (!parser.ended() || fragments % 10'000 != 0) {
            state.SkipWithError("the answer did not end, or fragments were lost");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}

void BM_Parse10000Fragments(benchmark::State& state) {
    parseInChunks(state, ZelkAIProvider::openAI, answer(10'000));
}
BENCHMARK(BM_Parse10000Fragments)->Unit(benchmark::kMillisecond);

// Text that is not plain ASCII: raw UTF-8, short escapes and \u escapes with surrogate pairs,
// as services that escape everything beyond ASCII send it.
void BM_Parse10000EscapedFragments(benchmark::State& state) {
    std::string body;
    for (std::size_t i = 0; i < 10'000; ++i) {
        body += "data: {\"id\":\"chatcmpl-1\",\"choices\":[{\"index\":0,\"delta\":{\"content\":\" \xC3\xA7"
                "a\xC4\x9F\\n\\\"" +
                std::to_string(i) + "\\u00e9\\ud83d\\ude00\"},\"finish_reason\":null}]}\n\n";
    }
    parseInChunks(state, ZelkAIProvider::openAI, body + "data: [DONE]\n\n");
}
BENCHMARK(BM_Parse10000EscapedFragments)->Unit(benchmark::kMillisecond);

void BM_ParseOllama10000Fragments(benchmark::State& state) {
    std::string body;
    for (std::size_t i = 0; i < 10'000; ++i) {
        body +=
            "{\"model\":\"llama3.2\",\"created_at\":\"2026-01-02T03:04:05.678901Z\",\"message\":{\"role\":"
            "\"assistant\",\"content\":\" token" +
            std::to_string(i) + "\"},\"done\":false}\n";
    }
    parseInChunks(state, ZelkAIProvider::ollamaLocal,
                  body + "{\"message\":{\"content\":\"\"},\"done\":true}\n");
}
BENCHMARK(BM_ParseOllama10000Fragments)->Unit(benchmark::kMillisecond);

// Content sent as an array of parts.
void BM_Parse10000FragmentsInParts(benchmark::State& state) {
    std::string body;
    for (std::size_t i = 0; i < 10'000; ++i) {
        body += "data: {\"id\":\"chatcmpl-1\",\"choices\":[{\"index\":0,\"delta\":{\"content\":[{\"type\":"
                "\"text\",\"text\":\" token" +
                std::to_string(i) + "\"}]},\"finish_reason\":null}]}\n\n";
    }
    parseInChunks(state, ZelkAIProvider::openAI, body + "data: [DONE]\n\n");
}
BENCHMARK(BM_Parse10000FragmentsInParts)->Unit(benchmark::kMillisecond);

// The same answer sent whole by a loopback server and read through the stream.
void BM_Stream10000FragmentsEndToEnd(benchmark::State& state) {
    Server server;
    const std::string body = answer(10'000);
    server.prepare(body);
    const auto client = makeClient();
    for (auto _ : state) {
        auto stream = client.completeStreaming(
            "s", "u", zelk::ZelkAIConfig(ZelkAIProvider::openAI, server.url("/whole"), std::nullopt),
            std::string("k"));
        std::size_t count = 0;
        while (stream.next()) {
            ++count;
        }
        if (count != 10'000) {
            state.SkipWithError("fragments were lost");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_Stream10000FragmentsEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
