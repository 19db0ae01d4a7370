#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace zelk::testing {

// A scripted account gateway on 127.0.0.1 at a port the system picks. Each test sets the answer
// per method and path; every request is recorded as it arrived.
class GatewayFake {
  public:
    struct Recorded {
        std::string method;
        std::string path; // as sent, before any decoding
        std::map<std::string, std::string> headers;
        std::string body;

        std::string header(const std::string& name) const;
        bool hasHeader(const std::string& name) const;
    };
    struct Reply {
        Reply(int status, std::string body, std::string contentType = "application/json",
              std::vector<std::pair<std::string, std::string>> headers = {})
            : status(status), body(std::move(body)), contentType(std::move(contentType)), headers(std::move(headers)) {}
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::vector<std::pair<std::string, std::string>> headers;
    };
    using Handler = std::function<Reply(const Recorded&)>;

    GatewayFake();
    ~GatewayFake();
    GatewayFake(const GatewayFake&) = delete;
    GatewayFake& operator=(const GatewayFake&) = delete;

    // "http://127.0.0.1:<port>"
    std::string base() const;
    int port() const { return port_; }

    void reply(const std::string& method, const std::string& path, Reply reply);
    void handle(const std::string& method, const std::string& path, Handler handler);
    std::vector<Recorded> requests() const;

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::vector<Recorded> requests_;
};

} // namespace zelk::testing
