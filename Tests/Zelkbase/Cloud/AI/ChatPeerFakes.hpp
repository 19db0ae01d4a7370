#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk::testing {

// A gate that one thread opens and another waits on, with a deadline so a broken test fails
// instead of hanging.
class Gate {
  public:
    void open();
    bool wait(std::chrono::milliseconds deadline = std::chrono::seconds(20));

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// A chat service on 127.0.0.1 that answers every POST with a scripted, chunked body. Before
// each chunk whose index is in `gates` it waits for that gate, so a test can prove a fragment
// arrived before the rest was even sent.
class ChatStreamServer {
  public:
    struct Script {
        int status = 200;
        std::string contentType = "text/event-stream";
        std::vector<std::pair<std::string, std::string>> headers;
        std::vector<std::string> chunks;
        std::vector<std::pair<std::size_t, Gate*>> gates;
        // Silence before every chunk after the first, as a slow model pauses between tokens.
        std::chrono::milliseconds pause{0};
    };

    ChatStreamServer();
    ~ChatStreamServer();
    ChatStreamServer(const ChatStreamServer&) = delete;
    ChatStreamServer& operator=(const ChatStreamServer&) = delete;

    void play(Script script);
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path = "/v1/chat/completions") const;
    // How many chunks the server has handed to its socket so far.
    std::size_t chunksSent() const;
    // Whether the server saw its peer go away while it was still writing.
    bool peerWentAway() const;
    std::vector<httplib::Request> requests() const;

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    Script script_;
    std::size_t sent_ = 0;
    bool peerGone_ = false;
    std::vector<httplib::Request> requests_;
};

// A TCP peer on 127.0.0.1 that reads one request, writes `reply` and then ends as told: closes,
// resets the connection, or holds it open and silent until the peer is destroyed.
class RawChatPeer {
  public:
    enum class Ending { close, reset, hold };

    RawChatPeer(std::string reply, Ending ending);
    ~RawChatPeer();
    RawChatPeer(const RawChatPeer&) = delete;
    RawChatPeer& operator=(const RawChatPeer&) = delete;

    std::string url() const;

  private:
    void serve();

    platform::UniqueFd listener_;
    platform::UniqueFd wake_; // an eventfd the destructor raises
    std::string reply_;
    Ending ending_;
    int port_ = 0;
    std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections (bound, never listening) while it lives.
class RefusingPort {
  public:
    RefusingPort();
    std::string url() const;

  private:
    platform::UniqueFd socket_;
    int port_ = 0;
};

// An SSE event line carrying one content fragment, as OpenAI-compatible services send them.
std::string sseDelta(const std::string& content);

} // namespace zelk::testing
