#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace zelk::platform::testing {

// A self-signed certificate for 127.0.0.1, made fresh for each test run.
struct TestCertificate {
    TestCertificate();
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    std::string pem; // the certificate alone, for the client's trusted set
};

// An HTTP (or, given a certificate, HTTPS) server on 127.0.0.1 at a port the system picks.
class LoopbackHttpServer {
  public:
    using Routes = std::function<void(httplib::Server&)>;

    explicit LoopbackHttpServer(const Routes& routes, const TestCertificate* tls = nullptr);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:port/path" or its https form.
    std::string url(const std::string& path) const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;
};

// A one-way latch with a deadline, so a broken test fails instead of hanging.
class Latch {
  public:
    void open();
    // True once opened; false after the deadline.
    bool wait(std::chrono::milliseconds deadline = std::chrono::seconds(20));

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

} // namespace zelk::platform::testing
