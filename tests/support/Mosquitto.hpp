#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/TempDir.hpp"

namespace testing_support {

// Runs a program to its end (at most limit) and gives its exit code; -1 when it did not end
// by itself in time.
int RunToEnd(const std::vector<std::string>& argv,
             std::chrono::milliseconds limit = std::chrono::seconds(30));

// Certificates made with openssl in a folder of their own: a certificate authority and a
// broker's certificate for host (a DNS name) signed by it, and another authority that signed
// nothing here.
struct TestCertificates {
    explicit TestCertificates(const std::string& host);
    bool ok = false;
    TempDir dir;
    std::string caFile, certFile, keyFile, otherCaFile;
};

// Debian's mosquitto, started by the test on a free loopback port with a configuration of its
// own in a temporary folder; ended by its PID when it goes.
class Mosquitto {
public:
    enum class Access { ANONYMOUS, PASSWORD, TLS, TLS_CLIENT_CERTIFICATE };

    // With PASSWORD, user may log in with password (a file made by mosquitto_passwd); with TLS,
    // the listener speaks TLS with certificates (anonymous clients); with
    // TLS_CLIENT_CERTIFICATE, it also wants a client certificate signed by their authority.
    explicit Mosquitto(Access access = Access::ANONYMOUS, const std::string& user = "",
                       const std::string& password = "",
                       const TestCertificates* certificates = nullptr);
    ~Mosquitto();
    Mosquitto(const Mosquitto&) = delete;
    Mosquitto& operator=(const Mosquitto&) = delete;

    bool running() const { return process_ != nullptr; }
    uint16_t port() const { return port_; }
    std::string Url(const std::string& host = "127.0.0.1") const;
    pid_t pid() const { return process_ ? process_->pid() : -1; }
    // What the broker logged so far: a line for each client that connects and disconnects.
    std::string Log() const { return process_ ? process_->Err() : ""; }

    // Ends the broker (SIGTERM, then waits for it), and starts it again on the same port.
    void Stop();
    bool Start();
    // The next Start is with access instead (the same port and certificates).
    void Reconfigure(Access access);

private:
    bool StartOn(uint16_t port);

    TempDir dir_;
    std::string config_;
    Access access_;
    const TestCertificates* certificates_;
    uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

// mosquitto_sub on the broker, printing each message as "RETAINED TOPIC PAYLOAD" (retained 0
// or 1) on a line. Once Ready() said so, every message published afterwards is seen.
class Subscriber {
public:
    Subscriber(const Mosquitto& broker, const std::string& topic,
               const std::vector<std::string>& extra = {});
    // Waits until the subscription is in place (a probe published under probeTopic is seen).
    bool Ready(const std::string& probeTopic);
    ChildProcess& process() { return *process_; }
    // The messages seen so far, each "RETAINED TOPIC PAYLOAD" without its line feed.
    std::vector<std::string> Lines();
    // Waits until at least count messages on topic were seen.
    bool WaitForMessages(const std::string& topic, size_t count, std::chrono::milliseconds limit);
    std::vector<std::string> PayloadsOn(const std::string& topic);

private:
    const Mosquitto& broker_;
    std::unique_ptr<ChildProcess> process_;
};

// The payload of the retained message on topic, read with mosquitto_sub by a client that
// comes after it was published; nothing when none comes within limit. retained tells whether
// the broker sent it as retained.
std::optional<std::string> RetainedPayload(const Mosquitto& broker, const std::string& topic,
                                           bool* retained = nullptr,
                                           std::chrono::seconds limit = std::chrono::seconds(10));

// Publishes payload (from a file, so that it may be any bytes) with mosquitto_pub.
bool PublishWithClient(const Mosquitto& broker, const std::string& topic,
                       const std::string& payload, bool retain = false);

}  // namespace testing_support
