#include "GatewayFake.hpp"

#include <chrono>
#include <stdexcept>
#include <strings.h>

namespace zelk::testing {

std::string GatewayFake::Recorded::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return {};
}

bool GatewayFake::Recorded::hasHeader(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

GatewayFake::GatewayFake() {
    server_.set_tcp_nodelay(true);
    const auto route = [this](const httplib::Request& request, httplib::Response& response) {
        Recorded recorded;
        recorded.method = request.method;
        recorded.path = request.target;
        for (const auto& [key, value] : request.headers) {
            recorded.headers[key] = value;
        }
        recorded.body = request.body;
        // The path without the query, as written on the wire.
        const std::string path = recorded.path.substr(0, recorded.path.find('?'));
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(recorded);
            auto found = handlers_.find({request.method, path});
            if (found != handlers_.end()) {
                handler = found->second;
            }
        }
        if (!handler) {
            response.status = 404;
            response.set_content("no route", "text/plain");
            return;
        }
        const Reply reply = handler(recorded);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            response.set_header(name, value);
        }
        response.set_content(reply.body, reply.contentType);
    };
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        const std::string m = method;
        if (m == "GET") server_.Get(".*", route);
        if (m == "POST") server_.Post(".*", route);
        if (m == "PUT") server_.Put(".*", route);
        if (m == "DELETE") server_.Delete(".*", route);
    }
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("the gateway fake could not bind");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost and leave the thread waiting forever.
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

GatewayFake::~GatewayFake() {
    server_.stop();
    thread_.join();
}

std::string GatewayFake::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void GatewayFake::reply(const std::string& method, const std::string& path, Reply reply) {
    handle(method, path, [reply](const Recorded&) { return reply; });
}

void GatewayFake::handle(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{method, path}] = std::move(handler);
}

std::vector<GatewayFake::Recorded> GatewayFake::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace zelk::testing
