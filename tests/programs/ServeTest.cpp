// heatmap --serve, the real binary on a test pty, asked over loopback HTTP: its routes, its
// refusals, its event stream against known frames, and clients that stall or crowd it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/DecodedPng.hpp"
#include "tests/support/FrameJsonFields.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/ProcessUsage.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/Wait.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::FieldOf;
using testing_support::KnownReply;
using testing_support::ProcessUsage;
using testing_support::Pty;
using testing_support::ReadingsOf;
using testing_support::UsageOf;
using testing_support::WaitFor;
using Clock = std::chrono::steady_clock;

using testing_support::DigitsReply;
using testing_support::LastLines;
using testing_support::PrintedExactly;

namespace {

// A port nobody listens on just now (the kernel's pick for port 0).
uint16_t FreePort() {
    return testing_support::FreeLoopbackPort();
}

// heatmap -d PTY --serve 127.0.0.1:PORT on a free port, the test playing the device.
class ServingHeatmap {
public:
    explicit ServingHeatmap(const std::vector<std::string>& extra = {},
                            const std::function<void()>& inChild = {}) {
        pty_.Preset(termios2{});
        // Another program may take the free port first; then another port is tried.
        for (int attempt = 0; attempt < 5 && !serving_; ++attempt) {
            port_ = FreePort();
            std::vector<std::string> argv = {HEATMAP_PATH, "-d", pty_.slavePath(), "--serve",
                                             "127.0.0.1:" + std::to_string(port_)};
            argv.insert(argv.end(), extra.begin(), extra.end());
            process_.emplace(argv, inChild);
            WaitFor([this] { return process_->Err().find('\n') != std::string::npos; }, 10s);
            serving_ = process_->Err() == "serving " + Url() + "\n";
        }
    }

    bool serving() const { return serving_; }
    uint16_t port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    ChildProcess& process() { return *process_; }
    Pty& pty() { return pty_; }
    // A large picture made by a sanitized build on a loaded machine takes longer than httplib's
    // 5 s; the answer must come, and how fast is not what these tests check.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(60, 0);
        return client;
    }

    // Answers heatmap's next request with reply.
    void Answer(const std::string& reply) {
        ASSERT_EQ(pty_.Receive(5000, 0), "@");
        pty_.Send(reply);
    }

    // Waits until the latest frame served is the given one.
    bool ServesFrame(uint64_t number) {
        return WaitFor(
            [&] {
                auto client = Client();
                const auto got = client.Get("/frame.json");
                return got && got->status == 200 &&
                       FieldOf(got->body, "frame") == std::to_string(number);
            },
            10s);
    }

private:
    Pty pty_;
    uint16_t port_ = 0;
    std::optional<ChildProcess> process_;
    bool serving_ = false;
};

// The body of a GET's answer; a failure naming httplib's error when none came.
std::string BodyOf(const httplib::Result& got) {
    if (!got) {
        ADD_FAILURE() << "no answer: " << httplib::to_string(got.error());
        return "";
    }
    return got->body;
}

// A connection to the server; receiveBuffer, when given, makes its receive window tiny, so
// that the server's answer backs up soon.
int Connect(uint16_t port, int receiveBuffer = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

constexpr int kSmallWindow = 4096;

// Everything that comes back within limit or until the server closes.
std::string ReadAll(int fd, std::chrono::milliseconds limit, size_t enough = SIZE_MAX) {
    std::string got;
    const auto deadline = Clock::now() + limit;
    char buffer[65536];
    while (got.size() < enough) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd one{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&one, 1, static_cast<int>(left.count())) != 1) break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// The whole response to one request sent as raw bytes.
std::string Exchange(uint16_t port, const std::string& request) {
    const int fd = Connect(port);
    if (fd < 0) return "";
    const ssize_t sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string response = sent < 0 ? "" : ReadAll(fd, 10s);
    close(fd);
    return response;
}

int StatusOf(const std::string& response) {
    if (response.compare(0, 9, "HTTP/1.1 ") != 0) return -1;
    return std::atoi(response.c_str() + 9);
}

std::string Get(const std::string& target, const std::string& host,
                const std::string& headers = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + headers + "\r\n";
}

// The JSON of each complete event in an event stream's text.
std::vector<std::string> EventsIn(const std::string& stream) {
    std::vector<std::string> events;
    for (size_t at = stream.find("data: "); at != std::string::npos;
         at = stream.find("data: ", at)) {
        const size_t end = stream.find("\n\n", at);
        if (end == std::string::npos) break;
        events.push_back(stream.substr(at + 6, end - at - 6));
        at = end;
    }
    return events;
}

// The state of the server's end of a loopback connection, as the kernel lists it
// (/proc/net/tcp: "01" established, "04" closing after the server let go).
std::string ServerSideState(uint16_t serverPort, int clientFd) {
    sockaddr_in client{};
    socklen_t length = sizeof client;
    getsockname(clientFd, reinterpret_cast<sockaddr*>(&client), &length);
    char local[16], remote[16];
    std::snprintf(local, sizeof local, ":%04X", serverPort);
    std::snprintf(remote, sizeof remote, ":%04X", ntohs(client.sin_port));
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, ours, theirs, state;
        fields >> slot >> ours >> theirs >> state;
        if (ours.size() > 5 && ours.substr(ours.size() - 5) == local &&
            theirs.substr(theirs.size() - 5) == remote) {
            return state;
        }
    }
    return "gone";
}

}  // namespace

TEST(Serve, SaysWhereAndRefusesBadAddresses) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    for (const char* value :
         {"0", "65536", "x", "127.0.0.1:0", "localhost:8080", "1.2.3:80", "[::1]", "::1:8080"}) {
        ChildProcess bad({HEATMAP_PATH, "--serve", value});
        EXPECT_EQ(bad.ExitCode(5s), 2) << value;
        EXPECT_TRUE(
            PrintedExactly(bad.Err(), std::string("heatmap: --serve wants PORT or ADDR:PORT (an IP "
                                                  "address, a port from 1 to 65535), not '") +
                                          value + "' (try --help)\n"));
    }
    ChildProcess demo({HEATMAP_DEMO_PATH, "--help"});
    ASSERT_EQ(demo.ExitCode(5s), 0);
    EXPECT_NE(demo.Out().find("--serve"), std::string::npos);
    EXPECT_NE(demo.Out().find("--quiet"), std::string::npos);
}

TEST(Serve, PortInUseIsAFailureBeforeTheDeviceIsTouched) {
    const int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string where = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    Pty pty;
    ChildProcess heatmap({HEATMAP_PATH, "-d", pty.slavePath(), "--serve", where});
    EXPECT_EQ(heatmap.ExitCode(5s), 1);
    EXPECT_TRUE(PrintedExactly(heatmap.Err(),
                               "heatmap: cannot serve on " + where + ": Address already in use\n"));
    EXPECT_EQ(pty.Receive(300), "") << "a request went out";
    close(taken);
}

TEST(Serve, RoutesAnswerWithTheirTypes) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    auto client = heatmap.Client();
    for (const char* path : {"/frame.json", "/frame.png"}) {
        const auto early = client.Get(path);
        ASSERT_TRUE(early) << path;
        EXPECT_EQ(early->status, 503) << path << " before the first frame";
    }
    heatmap.Answer(KnownReply());
    ASSERT_TRUE(heatmap.ServesFrame(1));
    struct Case {
        std::string path, type;
    };
    const Case cases[] = {{"/", "text/html; charset=utf-8"},
                          {"/frame.json", "application/json"},
                          {"/frame.png", "image/png"},
                          {"/frame.png?scale=1", "image/png"}};
    for (const Case& c : cases) {
        const auto got = client.Get(c.path.c_str());
        ASSERT_TRUE(got) << c.path;
        EXPECT_EQ(got->status, 200) << c.path;
        EXPECT_EQ(got->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_FALSE(got->has_header("Access-Control-Allow-Origin")) << c.path;
        const auto head = client.Head(c.path.c_str());
        ASSERT_TRUE(head) << c.path;
        EXPECT_EQ(head->status, 200) << c.path;
        EXPECT_EQ(head->body, "") << c.path;
    }
    EXPECT_NE(client.Get("/")->body.find("<canvas id=\"picture\""), std::string::npos);
}

TEST(Serve, PictureIsTheFrameInThePalette) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    heatmap.Answer(KnownReply(2));
    ASSERT_TRUE(heatmap.ServesFrame(1));
    auto client = heatmap.Client();
    const std::vector<float> readings = ParseReply(KnownReply(2));
    for (uint32_t scale : {1u, 3u, 20u}) {
        const auto got = client.Get(("/frame.png?scale=" + std::to_string(scale)).c_str());
        ASSERT_TRUE(got && got->status == 200) << scale;
        const auto png = testing_support::DecodePng(got->body);
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_GE(png.width, 32 * scale);
        EXPECT_EQ(png.height, 24 * scale);
        for (uint32_t row = 0; row < 24; ++row) {
            for (uint32_t col = 0; col < 32; ++col) {
                ASSERT_EQ(png.At(col * scale + scale / 2, row * scale + scale / 2),
                          *ColourOf(readings[row * 32 + col], Range{}))
                    << "scale " << scale << ", cell " << row << "," << col;
            }
        }
    }
    for (const char* bad : {"0", "101", "abc", "", "1.5", "-1", "2&scale=3", "%2B2"}) {
        const auto got = client.Get((std::string("/frame.png?scale=") + bad).c_str());
        ASSERT_TRUE(got) << bad;
        EXPECT_EQ(got->status, 400) << bad;
    }
}

TEST(Serve, StreamCarriesEachFrameAsSent) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    const int stream = Connect(heatmap.port());
    const std::string request = Get("/frames", "127.0.0.1");
    ASSERT_EQ(send(stream, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    std::string got = ReadAll(stream, 5s, 1);
    got += ReadAll(stream, 200ms);
    EXPECT_EQ(StatusOf(got), 200) << got;
    EXPECT_NE(got.find("Content-Type: text/event-stream\r\n"), std::string::npos) << got;
    EXPECT_NE(got.find("retry: 1000\n\n"), std::string::npos) << "the reconnection hint";
    for (int frame = 0; frame < 3; ++frame)
        heatmap.Answer(DigitsReply(frame));
    ASSERT_TRUE(WaitFor(
        [&] {
            got += ReadAll(stream, 100ms);
            return EventsIn(got).size() >= 3;
        },
        10s));
    close(stream);
    const std::vector<std::string> events = EventsIn(got);
    ASSERT_EQ(events.size(), 3u) << "only the frames sent";
    for (int frame = 0; frame < 3; ++frame) {
        const std::string& json = events[static_cast<size_t>(frame)];
        EXPECT_EQ(FieldOf(json, "frame"), std::to_string(frame + 1));
        EXPECT_EQ(FieldOf(json, "rows"), "24");
        EXPECT_EQ(FieldOf(json, "cols"), "32");
        EXPECT_EQ(ReadingsOf(json), ParseReply(DigitsReply(frame))) << "frame " << frame + 1;
    }
    auto client = heatmap.Client();
    EXPECT_EQ(client.Get("/frame.json")->body, events.back()) << "the latest frame, the same";
}

TEST(Serve, BadRequestsAreRefusedAndChangeNothing) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    heatmap.Answer(KnownReply());
    ASSERT_TRUE(heatmap.ServesFrame(1));
    const std::string here = "127.0.0.1:" + std::to_string(heatmap.port());
    struct Case {
        std::string request;
        int status;
    };
    const Case cases[] = {
        {Get("/", here), 200},
        {Get("/", "localhost:" + std::to_string(heatmap.port())), 200},
        {Get("/", "[::1]"), 200},
        {Get("/nope", here), 404},
        {Get("/frames/", here), 404},
        {Get("/index.html", here), 404},
        {Get("/a/../frame.json", here), 400},
        {Get("/%2e%2e/frame.json", here), 400},
        {Get("/" + std::string(8000, 'a'), here), 404},
        {Get("/" + std::string(9000, 'a'), here), 414},
        {Get("/", here, "X-Long: " + std::string(8000, 'a') + "\r\n"), 200},
        {Get("/", here, "X-Long: " + std::string(9000, 'a') + "\r\n"), 431},
        {Get("/", "evil.example"), 403},
        {Get("/", "evil.example:" + std::to_string(heatmap.port())), 403},
        {Get("/", here, "Host: evil.example\r\n"), 403},
        {"GET / HTTP/1.0\r\n\r\n", 403},
        {"POST / HTTP/1.1\r\nHost: " + here + "\r\n\r\n", 405},
        {"DELETE /frame.json HTTP/1.1\r\nHost: " + here + "\r\n\r\n", 405},
        {"OPTIONS / HTTP/1.1\r\nHost: " + here + "\r\n\r\n", 405},
        {"BREW / HTTP/1.1\r\nHost: " + here + "\r\n\r\n", 405},
        {Get("/", here, "Content-Length: 5\r\n") + "hello", 413},
        {Get("/", here, "Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n0\r\n\r\n", 413},
        {"PUT /frame.json HTTP/1.1\r\nHost: " + here + "\r\nContent-Length: 2\r\n\r\n{}", 405},
        // Two lengths that differ leave the body's end in doubt: which one a proxy took.
        {Get("/", here, "Content-Length: 0\r\nContent-Length: 40\r\n") + std::string(40, 'x'), 400},
        {Get("/", here, "Content-Length: 40\r\nContent-Length: 0\r\n") + std::string(40, 'x'), 400},
        {Get("/", here, "Content-Length: 0\r\ncontent-length: 0\r\n"), 200},
        // A NUL would cut what is asked for where a C string ends.
        {Get("/frame.json?scale=5%00", here), 400},
        {Get("/frame.json%00.png", here), 400},
        {Get("/frame.png?scale=5%00x", here), 400},
        {std::string("GET /frame.json\0.png HTTP/1.1\r\nHost: ", 37) + here + "\r\n\r\n", 400},
        {std::string("GET /frame.png?scale=2\0 HTTP/1.1\r\nHost: ", 40) + here + "\r\n\r\n", 400},
    };
    const std::string before = heatmap.Client().Get("/frame.json")->body;
    for (const Case& c : cases) {
        const std::string response = Exchange(heatmap.port(), c.request);
        EXPECT_EQ(StatusOf(response), c.status) << c.request.substr(0, 60);
        EXPECT_EQ(response.find("Access-Control-Allow-Origin"), std::string::npos);
        if (c.status == 405) {
            EXPECT_NE(response.find("Allow: GET, HEAD\r\n"), std::string::npos);
        }
    }
    EXPECT_EQ(heatmap.Client().Get("/frame.json")->body, before);
    heatmap.process().WaitForLines(24, 5s);
    EXPECT_EQ(heatmap.process().Out(), testing_support::KnownDrawing());
    heatmap.Answer(KnownReply(1));
    EXPECT_TRUE(heatmap.ServesFrame(2)) << "still serving";
}

TEST(Serve, QuietDrawsNothingInTheTerminal) {
    for (bool quiet : {false, true}) {
        ServingHeatmap heatmap(quiet ? std::vector<std::string>{"--quiet"}
                                     : std::vector<std::string>{});
        ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
        heatmap.Answer(KnownReply(0));
        heatmap.Answer(KnownReply(1));
        ASSERT_TRUE(heatmap.ServesFrame(2));
        // The next request goes out once every drawer has had frame 2; the pipe may lag behind.
        ASSERT_EQ(heatmap.pty().Receive(5000, 0), "@");
        heatmap.process().WaitForLines(quiet ? 1 : 48, quiet ? 300ms : 5s);
        EXPECT_EQ(heatmap.process().Out(),
                  quiet ? "" : testing_support::KnownDrawing(0) + testing_support::KnownDrawing(1))
            << (quiet ? "--quiet" : "without --quiet");
    }
}

TEST(Serve, EndsCleanlyAfterItsFramesAndEndsTheStreams) {
    ServingHeatmap heatmap({"--frames", "2"});
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    const int stream = Connect(heatmap.port());
    const std::string request = Get("/frames", "127.0.0.1");
    send(stream, request.data(), request.size(), MSG_NOSIGNAL);
    std::string got = ReadAll(stream, 5s, 1);
    heatmap.Answer(KnownReply(0));
    heatmap.Answer(KnownReply(1));
    EXPECT_EQ(heatmap.process().ExitCode(10s), 0);
    EXPECT_EQ(heatmap.process().Err(), "serving " + heatmap.Url() + "\n") << "nothing else";
    got += ReadAll(stream, 5s);
    // The stream's body is all that comes until the connection closes, and it closes.
    EXPECT_NE(got.find("Connection: close\r\n"), std::string::npos);
    EXPECT_EQ(got.find("Transfer-Encoding"), std::string::npos);
    char more = 0;
    EXPECT_EQ(read(stream, &more, 1), 0) << "the connection is still open";
    close(stream);
    EXPECT_EQ(EventsIn(got).size(), 2u) << "both frames, though the run ended at once";
    EXPECT_EQ(got.substr(got.size() - 2), "\n\n") << "the last event whole";
}

TEST(Serve, EndsPromptlyWhileAClientSendsOrTakesALittleAtATime) {
    // Each client keeps its connection busy, never idle for the read or write timeout: at each
    // step it sends the next bytes of its request and reads what has come.
    struct Case {
        std::string what, request;
        size_t bytesPerStep;
        std::chrono::milliseconds step;
    };
    const std::string longHeader = "X-Long: " + std::string(4000, 'a') + "\r\n";
    const Case cases[] = {
        {"a request sent a byte at a time", Get("/", "127.0.0.1", longHeader), 1, 500ms},
        {"a large picture taken slowly", Get("/frame.png?scale=100", "127.0.0.1"), SIZE_MAX, 200ms},
    };
    for (const Case& c : cases) {
        ServingHeatmap heatmap({"--frames", "2", "--smooth", "--quiet"});
        ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
        heatmap.Answer(KnownReply(0));
        ASSERT_TRUE(heatmap.ServesFrame(1));
        const int client = Connect(heatmap.port(), kSmallWindow);
        ASSERT_GE(client, 0);
        std::atomic<bool> stop{false};
        std::atomic<size_t> received{0};
        std::thread pace([&] {
            for (size_t sent = 0; !stop; std::this_thread::sleep_for(c.step)) {
                const size_t n = std::min(c.bytesPerStep, c.request.size() - sent);
                if (n > 0 && send(client, c.request.data() + sent, n, MSG_NOSIGNAL) > 0) sent += n;
                char buffer[1000];
                const ssize_t got = recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got > 0) received += static_cast<size_t>(got);
            }
        });
        // Under way: the request partly sent, or the picture's first bytes in (a smoothed
        // 3200 x 2400 picture takes over ten seconds to make in a ThreadSanitizer build).
        EXPECT_TRUE(WaitFor([&] { return received > 0 || c.bytesPerStep == 1; }, 60s));
        std::this_thread::sleep_for(1s);
        heatmap.Answer(KnownReply(1));
        // An answer on its way has the write timeout (5 s) to finish.
        EXPECT_EQ(heatmap.process().ExitCode(8s), 0) << c.what;
        stop = true;
        pace.join();
        close(client);
    }
}

TEST(Serve, StreamsThatEndFreeTheirPlacesThoughNoFrameComes) {
    struct Case {
        std::string what;
        bool reset;  // or closed in order, after reading everything
    };
    const Case cases[] = {{"closed", false}, {"reset", true}};
    for (const Case& c : cases) {
        ServingHeatmap heatmap;  // its sensor never answers
        ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
        const std::string request = Get("/frames", "127.0.0.1");
        auto open = [&] {  // reading all that comes before the first frame
            const int fd = Connect(heatmap.port());
            send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            std::string got;
            WaitFor(
                [&] {
                    got += ReadAll(fd, 20ms);
                    return got.find("retry: 1000\n\n") != std::string::npos || StatusOf(got) == 503;
                },
                5s);
            return std::make_pair(fd, StatusOf(got));
        };
        for (int i = 0; i < 32; ++i) {
            const auto [fd, status] = open();
            EXPECT_EQ(status, 200) << c.what << ", stream " << i + 1;
            const linger reset{1, 0};
            if (c.reset) setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            close(fd);
        }
        EXPECT_TRUE(WaitFor(
            [&] {
                const auto [fd, status] = open();
                close(fd);
                return status == 200;
            },
            3s))
            << c.what << ": the streams gone still hold their places";
    }
}

TEST(Serve, ClosedOutputStillEndsTheProgramAsBefore) {
    // Without --serve a closed pipe on standard output kills heatmap with SIGPIPE; serving must
    // not change that, although the HTTP library ignores the signal when it starts.
    const auto closedOutput = [] {
        int ends[2];
        if (pipe(ends) != 0) testing_support::ChildFailed("make a pipe");
        close(ends[0]);
        dup2(ends[1], 1);
    };
    const auto endsBySigpipe = [](ChildProcess& heatmap) {
        const std::optional<int> status = heatmap.WaitForExit(10s);
        return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGPIPE;
    };
    Pty pty;
    pty.Preset(termios2{});
    ChildProcess plain({HEATMAP_PATH, "-d", pty.slavePath()}, closedOutput);
    ASSERT_EQ(pty.Receive(), "@");
    pty.Send(KnownReply());
    EXPECT_TRUE(endsBySigpipe(plain)) << "without --serve: " << LastLines(plain.Err());
    ServingHeatmap serving({}, closedOutput);
    ASSERT_TRUE(serving.serving()) << serving.process().Err();
    serving.Answer(KnownReply());
    EXPECT_TRUE(endsBySigpipe(serving.process())) << "with --serve: " << serving.process().Err();
}

TEST(Serve, StalledClientLosesFramesAndNeverSlowsTheDrawing) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    // A browser that asks for the stream and then reads nothing, with a tiny window.
    const int stalled = Connect(heatmap.port(), kSmallWindow);
    ASSERT_GE(stalled, 0);
    const std::string request = Get("/frames", "127.0.0.1");
    send(stalled, request.data(), request.size(), MSG_NOSIGNAL);
    // Far more than the socket buffers hold: the server must give up frames for this client.
    constexpr int kFrames = 150;
    for (int frame = 0; frame < kFrames; ++frame)
        heatmap.Answer(KnownReply(frame));
    ASSERT_TRUE(heatmap.process().WaitForLines(kFrames * 24, 20s)) << "frames not all drawn";
    EXPECT_EQ(ServerSideState(heatmap.port(), stalled), "01")
        << "every frame was drawn while the stalled client was still connected";
    // Taking nothing for 5 s, it is dropped; what it got are some of the frames, in order.
    EXPECT_TRUE(WaitFor([&] { return ServerSideState(heatmap.port(), stalled) != "01"; }, 30s));
    const std::vector<std::string> events = EventsIn(ReadAll(stalled, 10s));
    close(stalled);
    ASSERT_FALSE(events.empty());
    EXPECT_LT(events.size(), static_cast<size_t>(kFrames));
    for (size_t i = 1; i < events.size(); ++i) {
        EXPECT_LT(std::stoull(FieldOf(events[i - 1], "frame")),
                  std::stoull(FieldOf(events[i], "frame")));
    }
    EXPECT_TRUE(heatmap.ServesFrame(kFrames)) << "the server lives on";
}

TEST(Serve, AtMostThirtyTwoStreamsAtOnce) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    const std::string request = Get("/frames", "127.0.0.1");
    auto open = [&] {
        const int fd = Connect(heatmap.port());
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        return std::make_pair(fd, StatusOf(ReadAll(fd, 5s, 12)));
    };
    std::vector<int> streams;
    for (int i = 0; i < 32; ++i) {
        const auto [fd, status] = open();
        streams.push_back(fd);
        ASSERT_EQ(status, 200) << "stream " << i + 1;
    }
    const auto [refused, status] = open();
    EXPECT_EQ(status, 503) << "the 33rd stream";
    close(refused);
    // A browser that goes away abruptly frees its place once the server next writes to it.
    const linger reset{1, 0};
    setsockopt(streams.back(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(streams.back());
    streams.pop_back();
    heatmap.Answer(KnownReply());
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto [fd, again] = open();
            close(fd);
            return again == 200;
        },
        10s));
    for (int fd : streams)
        close(fd);
    heatmap.Answer(KnownReply(1));
    EXPECT_TRUE(heatmap.ServesFrame(2)) << "closed streams are no harm";
}

namespace {

// A connection to the server from source, another loopback address (127.0.0.0/8 is all this
// machine's), so that one test can be several clients; -1 when it fails.
int ConnectFrom(const char* source, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the server has ended the connection (closed or cut it); reads nothing that waits.
bool EndedByServer(int fd) {
    pollfd one{fd, POLLIN | POLLRDHUP, 0};
    if (poll(&one, 1, 0) != 1) return false;
    char byte = 0;
    return recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0;
}

// Sends one request head made of many short lines, up to bytes, reading what comes back as it
// goes; the bytes the server took before it answered or cut the connection, and its answer.
std::pair<size_t, std::string> FloodWithHeaderLines(uint16_t port, size_t bytes) {
    const int fd = Connect(port);
    std::string chunk = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    while (chunk.size() < 65536)
        chunk += "X: a\r\n";
    size_t sent = 0;
    std::string answer;
    while (sent < bytes) {
        const ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
        chunk.erase(0, chunk.find("X: a"));  // the request line once only
        answer += ReadAll(fd, 0ms);
        if (!answer.empty()) break;
    }
    answer += ReadAll(fd, 2s);
    close(fd);
    return {sent, answer};
}

// Whether memory figures of the program mean what they say: not under a sanitizer, whose
// allocator keeps freed blocks and shadows the rest.
constexpr bool kMemoryFiguresHold = SERVE_MEMORY_FIGURES;

}  // namespace

TEST(Serve, RequestHeadIsBoundedAsAWhole) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    heatmap.Answer(KnownReply());
    ASSERT_TRUE(heatmap.ServesFrame(1));
    const auto lines = [](int count, size_t length) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "X-" + std::to_string(i) + ": " + std::string(length, 'a') + "\r\n";
        return text;
    };
    struct Case {
        std::string what, headers;
        int status;
    };
    const Case cases[] = {
        {"100 lines in all", lines(99, 1), 200},
        {"101 lines", lines(100, 1), 431},
        {"two lines of 6000 bytes", lines(2, 6000), 200},
        {"three lines of 6000 bytes: 18 KB", lines(3, 6000), 431},
    };
    for (const Case& c : cases) {
        const std::string response = Exchange(heatmap.port(), Get("/", "127.0.0.1", c.headers));
        EXPECT_EQ(StatusOf(response), c.status) << c.what;
    }
    // A head without end is neither read whole nor kept: answered or cut off early, and the
    // memory it took comes back.
    const long before = UsageOf(heatmap.process().pid()).residentKiB;
    for (int i = 0; i < 4; ++i) {
        const auto [sent, answer] = FloodWithHeaderLines(heatmap.port(), 32 << 20);
        EXPECT_LT(sent, 8u << 20) << "read on and on";
        EXPECT_TRUE(answer.empty() || StatusOf(answer) == 431) << answer.substr(0, 100);
    }
    const long after = UsageOf(heatmap.process().pid()).residentKiB;
    if (kMemoryFiguresHold) {
        EXPECT_LT(after - before, 16 * 1024) << "KiB kept";
    }
    EXPECT_TRUE(heatmap.ServesFrame(1)) << "the server lives on";
}

TEST(Serve, ShortRequestsAreServedWhileSlowClientsTrickle) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    heatmap.Answer(KnownReply());
    ASSERT_TRUE(heatmap.ServesFrame(1));
    std::vector<int> streams;  // every place taken
    const std::string stream = Get("/frames", "127.0.0.1");
    for (int i = 0; i < 32; ++i) {
        streams.push_back(Connect(heatmap.port()));
        send(streams.back(), stream.data(), stream.size(), MSG_NOSIGNAL);
        ASSERT_EQ(StatusOf(ReadAll(streams.back(), 5s, 12)), 200) << "stream " << i + 1;
    }
    // 200 clients from four addresses, each sending a head that never ends, a byte a second.
    const char* sources[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    std::vector<int> slow;
    const std::string start = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    for (int i = 0; i < 200; ++i) {
        slow.push_back(ConnectFrom(sources[i % 4], heatmap.port()));
        ASSERT_GE(slow.back(), 0) << "slow client " << i;
        send(slow.back(), start.data(), start.size(), MSG_NOSIGNAL);
    }
    const auto trickleStart = Clock::now();
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        for (; !stop; std::this_thread::sleep_for(1s)) {
            for (int fd : slow)
                send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    });
    for (int i = 0; i < 10; ++i) {
        const std::string got = Exchange(heatmap.port(), Get("/frame.json", "127.0.0.1"));
        EXPECT_EQ(StatusOf(got), 200) << "request " << i + 1;
    }
    EXPECT_LT(Clock::now() - trickleStart, 4s) << "served only once the slow ones had gone";
    // However steadily they trickle, each is cut off once its head is overdue (5 s).
    EXPECT_TRUE(WaitFor([&] { return std::all_of(slow.begin(), slow.end(), EndedByServer); }, 12s));
    stop = true;
    trickle.join();
    for (int fd : slow)
        close(fd);
    for (int fd : streams)
        close(fd);
}

TEST(Serve, ConnectionsFromOneAddressAreCapped) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    heatmap.Answer(KnownReply());
    ASSERT_TRUE(heatmap.ServesFrame(1));
    std::vector<int> crowd;
    for (int i = 0; i < 64 + 8; ++i) {
        crowd.push_back(ConnectFrom("127.0.0.6", heatmap.port()));
        ASSERT_GE(crowd.back(), 0);
    }
    const auto ended = [&] { return std::count_if(crowd.begin(), crowd.end(), EndedByServer); };
    EXPECT_TRUE(WaitFor([&] { return ended() >= 8; }, 3s));
    EXPECT_EQ(ended(), 8) << "64 connections of one address are held";
    EXPECT_EQ(StatusOf(Exchange(heatmap.port(), Get("/frame.json", "127.0.0.1"))), 200)
        << "another address is served";
    for (int fd : crowd)
        close(fd);
}

TEST(Serve, RangesGetTheWholeBodyOnce) {
    ServingHeatmap heatmap;
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    heatmap.Answer(KnownReply());
    ASSERT_TRUE(heatmap.ServesFrame(1));
    const std::string whole = BodyOf(heatmap.Client().Get("/frame.png?scale=10"));
    std::string many = "bytes=0-";
    for (int i = 1; i < 2600; ++i)
        many += ",0-";
    for (const std::string& range : {std::string("bytes=0-9"), std::string("bytes=-1"), many}) {
        const std::string response = Exchange(
            heatmap.port(), Get("/frame.png?scale=10", "127.0.0.1", "Range: " + range + "\r\n"));
        EXPECT_EQ(StatusOf(response), 200) << range.substr(0, 20);
        const size_t body = response.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos);
        EXPECT_TRUE(response.substr(body + 4) == whole)
            << range.substr(0, 20) << ": " << response.size() - body - 4 << " bytes of "
            << whole.size();
    }
}

TEST(Serve, EachPictureIsMadeOncePerFrameAndScale) {
    ServingHeatmap heatmap({"--smooth"});
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    heatmap.Answer(KnownReply());
    ASSERT_TRUE(heatmap.ServesFrame(1));
    const pid_t pid = heatmap.process().pid();
    const long start = UsageOf(pid).ticks;
    const std::string first = BodyOf(heatmap.Client().Get("/frame.png?scale=50"));
    const long once = UsageOf(pid).ticks - start;
    std::vector<std::string> again(8);
    std::vector<std::thread> browsers;
    for (std::string& body : again)
        browsers.emplace_back([&] { body = BodyOf(heatmap.Client().Get("/frame.png?scale=50")); });
    for (std::thread& browser : browsers)
        browser.join();
    for (const std::string& body : again)
        EXPECT_TRUE(body == first) << "another picture";
    EXPECT_LT(UsageOf(pid).ticks - start - once, once / 2) << "made again; once took " << once;
    heatmap.Answer(KnownReply(1));
    ASSERT_TRUE(heatmap.ServesFrame(2));
    EXPECT_FALSE(BodyOf(heatmap.Client().Get("/frame.png?scale=50")) == first) << "an old frame's";
}

TEST(Serve, PicturesAreMadeAFewAtATimeAndTheirMemoryComesBack) {
    ServingHeatmap heatmap({"--smooth"});
    ASSERT_TRUE(heatmap.serving()) << heatmap.process().Err();
    heatmap.Answer(KnownReply());
    ASSERT_TRUE(heatmap.ServesFrame(1));
    const pid_t pid = heatmap.process().pid();
    const ProcessUsage before = UsageOf(pid);
    // Twenty browsers, each asking for another large picture, all at once.
    std::vector<int> browsers;
    for (int i = 0; i < 20; ++i)
        browsers.push_back(Connect(heatmap.port()));
    for (size_t i = 0; i < browsers.size(); ++i) {
        const std::string request = Get("/frame.png?scale=" + std::to_string(40 + i), "127.0.0.1");
        send(browsers[i], request.data(), request.size(), MSG_NOSIGNAL);
    }
    int made = 0, refused = 0;
    for (int fd : browsers) {
        const std::string response = ReadAll(fd, 60s);
        made += StatusOf(response) == 200 ? 1 : 0;
        if (StatusOf(response) == 503) {
            ++refused;
            EXPECT_NE(response.find("Retry-After: "), std::string::npos);
        }
        close(fd);
    }
    EXPECT_GT(made, 0);
    EXPECT_GT(refused, 0) << "all made at once";
    EXPECT_EQ(made + refused, 20);
    const ProcessUsage after = UsageOf(pid);
    if (kMemoryFiguresHold) {
        EXPECT_LT(after.peakResidentKiB - before.residentKiB, 48 * 1024) << "KiB at the peak";
        EXPECT_LT(after.residentKiB - before.residentKiB, 8 * 1024) << "KiB kept";
    }
}

TEST(Serve, EveryAddressIsNamedAsTheURLsToOpen) {
    // In a network namespace of its own, where the loopback interface is the only one, so that
    // listening on every address exposes nothing.
    if (geteuid() != 0) GTEST_SKIP() << "a network namespace needs root";
    const auto aloneWithLoopback = [] {
        if (unshare(CLONE_NEWNET) != 0) testing_support::ChildFailed("make a network namespace");
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        ifreq loopback{};
        std::strcpy(loopback.ifr_name, "lo");
        loopback.ifr_flags = IFF_UP;
        if (ioctl(fd, SIOCSIFFLAGS, &loopback) != 0) testing_support::ChildFailed("start lo");
    };
    Pty pty;
    pty.Preset(termios2{});
    const std::string port = std::to_string(FreePort());
    ChildProcess heatmap({HEATMAP_PATH, "-d", pty.slavePath(), "--serve", "0.0.0.0:" + port},
                         aloneWithLoopback);
    WaitFor([&] { return heatmap.Err().find('\n') != std::string::npos; }, 10s);
    if (heatmap.Err().rfind("child: failed to", 0) == 0) GTEST_SKIP() << LastLines(heatmap.Err());
    EXPECT_TRUE(PrintedExactly(heatmap.Err(), "serving http://127.0.0.1:" + port +
                                                  "/ (every IPv4 address of this machine)\n"));
}
