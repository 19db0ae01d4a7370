#include "ChatPeerFakes.hpp"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk::testing {
namespace {

int boundLoopbackPort(int fd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Waits until `fd` is readable or `wake` is raised; false for the wake.
bool waitReadable(int fd, int wake) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return (fds[1].revents & POLLIN) == 0;
}

} // namespace

void Gate::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    changed_.notify_all();
}

bool Gate::wait(std::chrono::milliseconds deadline) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, [this] { return open_; });
}

ChatStreamServer::ChatStreamServer() {
    server_.set_tcp_nodelay(true);
    server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Script script;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            script = script_;
        }
        response.status = script.status;
        for (const auto& [name, value] : script.headers) {
            response.set_header(name, value);
        }
        response.set_chunked_content_provider(
            script.contentType,
            [this, script, index = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                if (index == script.chunks.size()) {
                    sink.done();
                    return true;
                }
                for (const auto& [at, gate] : script.gates) {
                    if (at == index) {
                        gate->wait();
                    }
                }
                if (index > 0 && script.pause.count() > 0) {
                    std::this_thread::sleep_for(script.pause);
                }
                const std::string& chunk = script.chunks[index++];
                if (!sink.write(chunk.data(), chunk.size())) {
                    std::lock_guard lock(mutex_);
                    peerGone_ = true;
                    return false;
                }
                std::lock_guard lock(mutex_);
                ++sent_;
                return true;
            });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("the chat stream server could not bind");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost and leave the thread waiting forever.
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ChatStreamServer::~ChatStreamServer() {
    server_.stop();
    thread_.join();
}

void ChatStreamServer::play(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
    sent_ = 0;
}

std::string ChatStreamServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::size_t ChatStreamServer::chunksSent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

bool ChatStreamServer::peerWentAway() const {
    std::lock_guard lock(mutex_);
    return peerGone_;
}

std::vector<httplib::Request> ChatStreamServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

RawChatPeer::RawChatPeer(std::string reply, Ending ending)
    : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), wake_(::eventfd(0, EFD_CLOEXEC)),
      reply_(std::move(reply)), ending_(ending) {
    port_ = boundLoopbackPort(listener_.get());
    if (::listen(listener_.get(), 4) != 0) {
        throw std::runtime_error("cannot listen on a loopback port");
    }
    thread_ = std::thread([this] { serve(); });
}

RawChatPeer::~RawChatPeer() {
    const std::uint64_t one = 1;
    (void)!::write(wake_.get(), &one, sizeof one);
    thread_.join();
}

std::string RawChatPeer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/v1/chat/completions";
}

void RawChatPeer::serve() {
    if (!waitReadable(listener_.get(), wake_.get())) {
        return;
    }
    platform::UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (peer.get() < 0) {
        return;
    }
    // The request: its head, then as many body bytes as it announced.
    std::string request;
    char buffer[4096];
    std::size_t needed = std::string::npos;
    while (needed == std::string::npos || request.size() < needed) {
        if (!waitReadable(peer.get(), wake_.get())) {
            return;
        }
        const ssize_t got = ::read(peer.get(), buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(got));
        if (const auto headEnd = request.find("\r\n\r\n");
            needed == std::string::npos && headEnd != std::string::npos) {
            std::size_t length = 0;
            if (const auto at = request.find("Content-Length: "); at != std::string::npos) {
                length = std::stoul(request.substr(at + 16));
            }
            needed = headEnd + 4 + length;
        }
    }
    std::size_t written = 0;
    while (written < reply_.size()) {
        const ssize_t put =
            ::send(peer.get(), reply_.data() + written, reply_.size() - written, MSG_NOSIGNAL);
        if (put <= 0) {
            return;
        }
        written += static_cast<std::size_t>(put);
    }
    if (ending_ == Ending::reset) {
        // A zero linger turns the close into a reset.
        const linger hard{1, 0};
        ::setsockopt(peer.get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    } else if (ending_ == Ending::hold) {
        pollfd wake{wake_.get(), POLLIN, 0};
        while (::poll(&wake, 1, -1) < 0) {
        }
    }
}

RefusingPort::RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    port_ = boundLoopbackPort(socket_.get());
}

std::string RefusingPort::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/v1/chat/completions";
}

std::string sseDelta(const std::string& content) {
    json::Value event = json::Value::object();
    event["choices"] = json::Value::array({json::Value{{"delta", json::Value{{"content", content}}}}});
    return "data: " + json::write(event, json::Style::compactOrdered) + "\n\n";
}

} // namespace zelk::testing
