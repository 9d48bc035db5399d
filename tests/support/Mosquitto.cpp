/*
 * Runs the real mosquitto broker and its command-line clients as child processes for tests. A
 * broker is configured as text, written to a temporary folder and started, and counts as running
 * only once its port accepts a connection. Subscriber and the free functions then talk to it
 * through mosquitto_sub and mosquitto_pub and read what they print. process_ is the state that
 * matters: null means no broker, and Start, Stop and the constructor all go by it.
 */
#include "tests/support/Mosquitto.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <thread>

namespace testing_support {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// More than one, because FreeLoopbackPort lets go of the port before the broker binds it.
constexpr int kStartAttempts = 5;

bool Accepts(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// mosquitto started as root gives up root for this user, who must be able to read the files.
std::string UserName() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_name : "root";
}

// Gives the whole configuration as text. The password file is named by path only and must already
// exist when the broker starts; certificate lines are left out when certificates is null.
std::string Config(uint16_t port, Mosquitto::Access access, const TempDir& dir,
                   const TestCertificates* certificates) {
    std::ostringstream config;
    config << "listener " << port << " 127.0.0.1\n"
           << "persistence false\n"
           // A slow client under a sanitizer is sent every message, never dropped for a
           // queue's length: the tests count what the client did with them.
           << "max_queued_messages 100000\n"
           << "user " << UserName() << "\n"
           << "log_dest stderr\n";
    if (access == Mosquitto::Access::PASSWORD) {
        config << "allow_anonymous false\npassword_file " << dir / "passwords"
               << "\n";
    } else {
        config << "allow_anonymous true\n";
    }
    const bool tls =
        access == Mosquitto::Access::TLS || access == Mosquitto::Access::TLS_CLIENT_CERTIFICATE;
    if (tls && certificates != nullptr) {
        config << "cafile " << certificates->caFile << "\ncertfile " << certificates->certFile
               << "\nkeyfile " << certificates->keyFile << "\n";
    }
    if (access == Mosquitto::Access::TLS_CLIENT_CERTIFICATE) config << "require_certificate true\n";
    return config.str();
}

}  // namespace

int RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    // If the limit passes, the destructor of process ends the program on return.
    ChildProcess process(argv);
    return process.ExitCode(limit);
}

TestCertificates::TestCertificates(const std::string& host) {
    caFile = dir / "ca.crt";
    certFile = dir / "server.crt";
    keyFile = dir / "server.key";
    otherCaFile = dir / "other.crt";
    // The host goes into a subjectAltName, where TLS clients look for it. It is handed over at the
    // signing step with -extfile, since openssl x509 does not by default copy extensions from a
    // request.
    WriteFile(dir / "server.ext", "subjectAltName=DNS:" + host + "\n");
    const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt",
                                         "ec_paramgen_curve:prime256v1", "-nodes"};
    // Each call makes a new key along with its certificate or request; -nodes leaves the key
    // unencrypted, so nothing asks for a passphrase.
    auto request = [&](std::vector<std::string> args) {
        std::vector<std::string> argv = {"/usr/bin/openssl", "req"};
        argv.insert(argv.end(), ec.begin(), ec.end());
        argv.insert(argv.end(), args.begin(), args.end());
        return RunToEnd(argv) == 0;
    };
    // The order matters: signing needs the authority's key and the server's request from earlier
    // steps. The first failure skips the rest and leaves ok false. With -x509 a request becomes a
    // self-signed certificate, without it a request to be signed.
    ok = request({"-x509", "-days", "2", "-subj", "/CN=Test CA", "-keyout", dir / "ca.key", "-out",
                  caFile}) &&
         request({"-x509", "-days", "2", "-subj", "/CN=Other CA", "-keyout", dir / "other.key",
                  "-out", otherCaFile}) &&
         request({"-subj", "/CN=" + host, "-keyout", keyFile, "-out", dir / "server.csr"}) &&
         RunToEnd({"/usr/bin/openssl", "x509", "-req", "-days", "2", "-in", dir / "server.csr",
                   "-CA", caFile, "-CAkey", dir / "ca.key", "-CAcreateserial", "-extfile",
                   dir / "server.ext", "-out", certFile}) == 0;
}

Mosquitto::Mosquitto(Access access, const std::string& user, const std::string& password,
                     const TestCertificates* certificates)
    : access_(access), certificates_(certificates) {
    if (access == Access::PASSWORD && RunToEnd({"/usr/bin/mosquitto_passwd", "-b", "-c",
                                                dir_ / "passwords", user, password}) != 0) {
        // No broker is started, so running() is false and port() is 0.
        return;
    }
    // Each attempt takes a new port, so the configuration is built anew as well.
    for (int attempt = 0; attempt < kStartAttempts && !process_; ++attempt) {
        const uint16_t port = FreeLoopbackPort();
        config_ = Config(port, access, dir_, certificates);
        StartOn(port);
    }
}

Mosquitto::~Mosquitto() {
    Stop();
}

std::string Mosquitto::Url(const std::string& host) const {
    const bool tls = access_ == Access::TLS || access_ == Access::TLS_CLIENT_CERTIFICATE;
    return std::string(tls ? "mqtts://" : "mqtt://") + host + ":" + std::to_string(port_);
}

// Writes config_ out and starts a broker on it. The new process stays local until the port
// accepts, so on either false return it is ended and port_ and process_ are unchanged. The port
// must be the one that config_ names.
bool Mosquitto::StartOn(uint16_t port) {
    WriteFile(dir_ / "mosquitto.conf", config_);
    auto process = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/sbin/mosquitto", "-c", dir_ / "mosquitto.conf"});
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
        // Asked before Accepts, because another program holding the port would accept the
        // connection too.
        if (process->WaitForExit(0ms)) return false;  // the port was taken after all
        if (Accepts(port)) {
            port_ = port;
            process_ = std::move(process);
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

void Mosquitto::Stop() {
    if (!process_) return;
    process_->Signal(SIGTERM);
    // WaitForExit gives nothing when the broker outlasts the ten seconds after SIGTERM; only then
    // is it killed.
    if (!process_->WaitForExit(10s)) process_->Kill();
    // Start does nothing while process_ is set. Log() is empty from here on, so a test must read
    // it before stopping.
    process_.reset();
}

// A running broker is not touched, as the file is written only in StartOn, but Url() changes its
// scheme at once. Only the constructor makes the password file, so a switch to PASSWORD needs a
// broker that was built with it.
void Mosquitto::Reconfigure(Access access) {
    access_ = access;
    config_ = Config(port_, access, dir_, certificates_);
}

bool Mosquitto::Start() {
    // The port was this broker's; another try covers its socket's last moments.
    for (int attempt = 0; attempt < kStartAttempts && !process_; ++attempt) {
        if (!StartOn(port_)) std::this_thread::sleep_for(200ms);
    }
    return process_ != nullptr;
}

// Subscribes to probe/# besides topic, for Ready to use, so Lines() holds the probes too. The
// broker is kept by reference and must outlive this object.
Subscriber::Subscriber(const Mosquitto& broker, const std::string& topic,
                       const std::vector<std::string>& extra)
    : broker_(broker) {
    std::vector<std::string> argv = {"/usr/bin/mosquitto_sub",
                                     "-h",
                                     "127.0.0.1",
                                     "-p",
                                     std::to_string(broker.port()),
                                     "-t",
                                     topic,
                                     "-t",
                                     "probe/#",
                                     "-F",
                                     "%r %t %p"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    process_ = std::make_unique<ChildProcess>(argv);
}

bool Subscriber::Ready(const std::string& probeTopic) {
    const auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline) {
        // Published anew each round: the probe is not retained, so one sent before the
        // subscription is in place never arrives. Several may therefore be seen in the end.
        PublishWithClient(broker_, "probe/" + probeTopic, "probe");
        if (WaitForMessages("probe/" + probeTopic, 1, 500ms)) return true;
    }
    return false;
}

std::vector<std::string> Subscriber::Lines() {
    std::vector<std::string> lines;
    std::istringstream out(process_->Out());
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    if (!process_->Out().empty() && process_->Out().back() != '\n') lines.pop_back();  // partial
    return lines;
}

std::vector<std::string> Subscriber::PayloadsOn(const std::string& topic) {
    std::vector<std::string> payloads;
    for (const std::string& line : Lines()) {
        const size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        // The space after the topic is compared as well, so "a/b" does not match "a/bc". For "0
        // a/b 21.5" the first space is at 1, the topic starts at 2 and the payload at 1 + 1 + 3 +
        // 1 = 6.
        if (line.compare(space + 1, topic.size() + 1, topic + " ") != 0) continue;
        payloads.push_back(line.substr(space + 1 + topic.size() + 1));
    }
    return payloads;
}

bool Subscriber::WaitForMessages(const std::string& topic, size_t count,
                                 std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // Looks at least once, even with a limit of zero.
    do {
        if (PayloadsOn(topic).size() >= count) return true;
        std::this_thread::sleep_for(5ms);
    } while (Clock::now() < deadline);
    return false;
}

std::optional<std::string> RetainedPayload(const Mosquitto& broker, const std::string& topic,
                                           bool* retained, std::chrono::seconds limit) {
    // -C 1 ends the client after one message, -W after limit seconds without one, and -N leaves
    // out the line feed, so the output ends exactly where the payload does.
    ChildProcess reader({"/usr/bin/mosquitto_sub", "-h", "127.0.0.1", "-p",
                         std::to_string(broker.port()), "-t", topic, "-C", "1", "-N", "-W",
                         std::to_string(limit.count()), "-F", "%r %p"});
    // Waits longer than -W, so that the client's own timeout comes first.
    reader.WaitForExit(limit + 5s);
    const std::string out = reader.Out();
    // The output is the flag, a space and the payload: "1 21.5" gives retained true and "21.5". An
    // empty payload leaves "1 " and gives an empty string, while no message at all gives nothing.
    if (out.size() < 2 || out[1] != ' ') return std::nullopt;
    if (retained != nullptr) *retained = out[0] == '1';
    return out.substr(2);
}

bool PublishWithClient(const Mosquitto& broker, const std::string& topic,
                       const std::string& payload, bool retain) {
    // Must live until RunToEnd returns, as the client reads the payload from this folder.
    TempDir dir;
    WriteFile(dir / "payload", payload);
    std::vector<std::string> argv = {"/usr/bin/mosquitto_pub",
                                     "-h",
                                     "127.0.0.1",
                                     "-p",
                                     std::to_string(broker.port()),
                                     "-t",
                                     topic,
                                     "-f",
                                     dir / "payload"};
    if (retain) argv.push_back("-r");
    // True means that the client exited with 0, not that a subscriber has the message.
    return RunToEnd(argv) == 0;
}

}  // namespace testing_support
