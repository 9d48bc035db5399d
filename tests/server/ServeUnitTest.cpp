// The parts of --serve that need no network: the hub that hands frames to streams, the streams,
// the page's text and where to open it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <regex>
#include <thread>

#include "server/EventStreams.hpp"
#include "server/FrameHub.hpp"
#include "server/Page.hpp"
#include "server/WhereToOpen.hpp"
#include "tests/support/FrameJsonFields.hpp"
#include "tests/support/FrameOf.hpp"
#include "tests/support/Wait.hpp"
#include "viewer/frame/FrameStats.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/keep/FrameJson.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::ReadingsOf;

namespace {

// Exercises the frame hub, the event streams, the page's text and the address listing inside one
// process. In the stream tests a frame goes through hub.Publish, which returns it with its JSON
// and event text, then into EventStreams::Publish, and a thread serves it over a socket pair to
// the end the test reads. Those bytes are compared with the hub's own event text. Frames built
// here share one fixed time, so the same readings and number give the same JSON whenever they are
// built.
Frame FrameOf(std::vector<float> readings, uint64_t number = 1) {
    Frame frame = testing_support::FrameOf(std::move(readings), number);
    frame.time = testing_support::kTimeWithMilliseconds;
    return frame;
}

}  // namespace

TEST(FrameHub, KeepsTheLatestFrameWithItsTexts) {
    FrameHub hub;
    EXPECT_EQ(hub.Latest(), nullptr);
    hub.Publish(FrameOf({1.5f}, 1));
    const FramePtr second = hub.Publish(FrameOf({2.5f}, 2));
    // Both are pointers, so this asks for the very frame Publish returned, not one with equal
    // contents.
    EXPECT_EQ(hub.Latest(), second);
    EXPECT_EQ(second->number, 2u);
    EXPECT_EQ(second->json, FrameJson(FrameOf({2.5f}, 2)));
    // The empty line ends an event in the server-sent events format; without it a browser would go
    // on waiting for more of the same event.
    EXPECT_EQ(second->event, "data: " + second->json + "\n\n");
}

namespace {

// One stream served on one end of a socket pair, the test reading the other as the browser;
// on the ticket given, or on one reserved now.
class StreamOnPair {
public:
    // The ticket is reserved on the test's thread, before the serving thread exists, so the place
    // is taken by the time the constructor returns. A small sendBuffer makes the serving end fill
    // up soon when the test does not read.
    explicit StreamOnPair(EventStreams& streams, int sendBuffer = 0,
                          std::shared_ptr<StreamTicket> ticket = nullptr)
        : ticket_(ticket ? std::move(ticket) : streams.Reserve()) {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_), 0);
        if (sendBuffer > 0) {
            setsockopt(ends_[0], SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        }
        EXPECT_NE(ticket_, nullptr);
        // Started last, because the thread uses the ticket, the socket and lost_ at once.
        server_ = std::thread([this, &streams] {
            streams.Serve(*ticket_, ends_[0], &lost_);
            served_ = true;
        });
    }
    // The browser's end is closed before the join, so that a stream still being served can end.
    // The serving end stays open until the thread is done with it.
    ~StreamOnPair() {
        if (ends_[1] >= 0) close(ends_[1]);
        server_.join();
        close(ends_[0]);
    }

    // What the browser gets within limit, until it holds enough bytes.
    std::string Read(std::chrono::milliseconds limit, size_t enough = SIZE_MAX) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (got_.size() < enough && std::chrono::steady_clock::now() < deadline) {
            pollfd one{ends_[1], POLLIN, 0};
            // Waits in slices of 10 ms, so that the deadline and the byte count are looked at
            // again even when nothing comes.
            if (poll(&one, 1, 10) != 1) continue;
            char buffer[65536];
            const ssize_t n = read(ends_[1], buffer, sizeof buffer);
            if (n <= 0) break;
            got_.append(buffer, static_cast<size_t>(n));
        }
        // got_ keeps everything since the stream began, so enough counts from the first byte and
        // not from this call: after the 13 bytes of the hint, a caller asks for 13 plus what it
        // wants next.
        return got_;
    }
    void HangUp() {
        close(ends_[1]);
        // Keeps the destructor from closing the same number again, which might by then belong to
        // another descriptor.
        ends_[1] = -1;
    }
    bool Served(std::chrono::milliseconds limit) {
        return testing_support::WaitFor([this] { return served_.load(); }, limit);
    }
    // lost_ is a plain integer written by the serving thread. Read it only after Served has
    // returned true: served_ is set after Serve returns, and that orders the two threads.
    uint64_t lost() const { return lost_; }

private:
    std::shared_ptr<StreamTicket> ticket_;
    int ends_[2] = {-1, -1};
    std::string got_;
    uint64_t lost_ = 0;
    std::atomic<bool> served_{false};
    std::thread server_;
};

// A full 768 readings make the events long against the 4096-byte send buffer the stalled and slow
// tests ask for. The number shifts each value by 0.001, so successive frames differ: the first
// reading is about 20.124 in frame 1 and 20.125 in frame 2.
std::vector<float> BigReadings(uint64_t number) {
    std::vector<float> readings(768);
    for (size_t i = 0; i < readings.size(); ++i)
        readings[i] = 20.123456f + static_cast<float>(i + number) * 0.001f;
    return readings;
}

}  // namespace

TEST(EventStreams, HintThenTheLatestThenEveryFrame) {
    FrameHub hub;
    EventStreams streams;
    streams.Publish(hub.Publish(FrameOf({1.5f}, 1)));
    streams.Publish(hub.Publish(FrameOf({2.5f}, 2)));
    StreamOnPair browser(streams);
    const std::string expected =
        "retry: 1000\n\n" + hub.Latest()->event;  // frame 2, which was the latest
    EXPECT_EQ(browser.Read(5s, expected.size()), expected);
    std::string more = expected;
    for (uint64_t number = 3; number <= 5; ++number) {
        streams.Publish(hub.Publish(FrameOf({0.5f}, number)));
        more += hub.Latest()->event;
        // Reading each frame before the next is published keeps the queue from filling, so here no
        // frame may be missing.
        EXPECT_EQ(browser.Read(5s, more.size()), more) << "frame " << number;
    }
    browser.HangUp();
    streams.Publish(hub.Publish(FrameOf({}, 6)));
    EXPECT_TRUE(browser.Served(5s)) << "a browser gone is noticed at the next frame";
}

TEST(EventStreams, FramesWhileTheHeaderGoesOutStillCome) {
    // The response header goes out between the ticket and the stream; frames published
    // meanwhile, even the run's end, must not make the stream miss them.
    for (const bool closedFirst : {false, true}) {
        FrameHub hub;
        EventStreams streams;
        streams.Publish(hub.Publish(FrameOf({1.5f}, 1)));
        // The ticket starts with frame 1, the latest at that moment, and then gets 2 to 5. Of
        // these five the queue keeps three, so 3, 4 and 5 are expected and two are counted as
        // lost.
        std::shared_ptr<StreamTicket> ticket = streams.Reserve();
        std::string expected = "retry: 1000\n\n";
        for (uint64_t number = 2; number <= 5; ++number) {
            streams.Publish(hub.Publish(FrameOf({0.5f}, number)));
            if (number >= 3) expected += hub.Latest()->event;  // the newest that fit its queue
        }
        // Closing before the stream is served must still let the queued frames out before the
        // stream ends.
        if (closedFirst) streams.Close();
        StreamOnPair browser(streams, 0, std::move(ticket));
        EXPECT_EQ(browser.Read(5s, expected.size()), expected) << "closed first: " << closedFirst;
        // Ends the live stream in the first round; in the second it is a repeated Close, which
        // must change nothing.
        streams.Close();
        EXPECT_TRUE(browser.Served(5s));
        EXPECT_EQ(browser.lost(), 2u) << "frames 1 and 2; closed first: " << closedFirst;
    }
}

TEST(EventStreams, StalledBrowserLosesOldFramesThenIsDropped) {
    FrameHub hub;
    EventStreams streams(300ms);
    StreamOnPair browser(streams, 4096);
    browser.Read(5s, 13);  // the hint: the stream is on
    // Taken before the first frame is published, so the time measured covers the whole stall and
    // cannot come out shorter than it.
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t number = 1; number <= 40; ++number)
        streams.Publish(hub.Publish(FrameOf(BigReadings(number), number)));
    EXPECT_TRUE(browser.Served(5s)) << "not dropped";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms) << "dropped before its time";
    EXPECT_GT(browser.lost(), 0u);
    // The browser reads only now, after the drop, and gets what the socket had already taken.
    const std::string got = browser.Read(1s);
    EXPECT_LT(got.size(), 40 * hub.Latest()->event.size());
}

TEST(EventStreams, SlowBrowserLosesFramesButNotItsStream) {
    FrameHub hub;
    EventStreams streams;
    StreamOnPair browser(streams, 4096);
    // Waits for the 13 bytes of "retry: 1000" and its two newlines, so that the stream is being
    // served before the burst of frames.
    browser.Read(5s, 13);
    for (uint64_t number = 1; number <= 40; ++number)
        streams.Publish(hub.Publish(FrameOf(BigReadings(number), number)));
    const std::string last = hub.Latest()->event;
    const std::string got = browser.Read(10s);  // reading again, it catches up to the latest
    ASSERT_GE(got.size(), last.size());
    // The newest frame must be the very end of what came, and whole: old frames may be dropped,
    // but not the last one, and no event may be cut short.
    EXPECT_EQ(got.substr(got.size() - last.size()), last);
    // A limit of 0 ms asks about this moment only: the stream must still be on after the browser
    // was slow.
    EXPECT_FALSE(browser.Served(0ms));
    size_t events = 0;
    for (size_t at = got.find("data: "); at != std::string::npos; at = got.find("data: ", at + 1))
        ++events;
    EXPECT_LT(events, 40u) << "every frame kept, the queue is not bounded";
}

TEST(EventStreams, AtMostTheStreamLimitAndCloseEndsThemAll) {
    EventStreams streams;
    std::vector<std::shared_ptr<StreamTicket>> tickets;
    for (size_t i = 0; i < kMaxStreams; ++i) {
        tickets.push_back(streams.Reserve());
        ASSERT_NE(tickets.back(), nullptr) << i;
    }
    EXPECT_EQ(streams.Reserve(), nullptr);
    // Letting go of the last pointer to a ticket gives its place back; the browser made next takes
    // it.
    tickets.pop_back();
    StreamOnPair browser(streams);
    EXPECT_EQ(streams.Reserve(), nullptr) << "the freed place is taken again";
    browser.Read(5s, 13);
    streams.Close();
    EXPECT_TRUE(browser.Served(5s));
    // Frees the other places, so that the refusal below can only come from Close and not from the
    // limit.
    tickets.clear();
    EXPECT_EQ(streams.Reserve(), nullptr) << "closed";
}

TEST(Page, PaletteIsTheProgramsOwn) {
    const std::string page = kPageTemplate;
    // Takes the text between the brackets of the script's STOPS array; the array must stay free of
    // semicolons for this to match.
    const std::regex stops(R"(const STOPS = \[([^;]*)\];)");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(page, found, stops));
    const std::string list = found[1];
    const std::regex stop(R"(\[(\d+), (\d+), (\d+)\])");
    std::vector<Rgb> colours;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), stop);
         it != std::sregex_iterator(); ++it) {
        colours.push_back(Rgb{static_cast<uint8_t>(std::stoi((*it)[1])),
                              static_cast<uint8_t>(std::stoi((*it)[2])),
                              static_cast<uint8_t>(std::stoi((*it)[3]))});
    }
    ASSERT_EQ(colours.size(), 9u);
    // Nine stops lie evenly from 0 to 1, so stop i stands at i / 8: stop 4 is the colour at 0.5.
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], PaletteColour(static_cast<float>(i) / 8.0f)) << "stop " << i;
}

TEST(Page, FetchesNothingFromElsewhere) {
    const std::string page = kPageTemplate;
    for (const char* outside : {"http:", "https:", "//", "src=", "@import", "url(", "<link"}) {
        // "//" starts comments in the script; only a quoted or attribute "//" would fetch.
        const std::string quoted = std::string("\"") + outside;
        EXPECT_EQ(page.find(quoted), std::string::npos) << outside;
        EXPECT_EQ(page.find(std::string("'") + outside), std::string::npos) << outside;
    }
    // The loop finds "src=" only right behind a quote, so a script tag with a source is looked for
    // by itself.
    EXPECT_EQ(page.find("<script src"), std::string::npos);
    // The address is relative, so the browser asks the server the page came from.
    EXPECT_NE(page.find("new EventSource(\"frames\")"), std::string::npos);
}

TEST(Page, StartsWithTheProgramsRangeAndSmoothing) {
    PictureSettings start;
    const std::string standard = PageFor(start);
    EXPECT_NE(standard.find("data-range=\"20:37\" data-smooth=\"off\""), std::string::npos);
    start.range = Range{-5.5f, 40.25f};
    start.smooth = true;
    EXPECT_NE(PageFor(start).find("data-range=\"-5.5:40.25\" data-smooth=\"on\""),
              std::string::npos);
    // The range set above is still there; automatic must win over it.
    start.rangeAuto = true;
    EXPECT_NE(PageFor(start).find("data-range=\"auto\""), std::string::npos);
    // A "{{" left over would be a placeholder that PageFor did not fill in.
    EXPECT_EQ(PageFor(start).find("{{"), std::string::npos);
}

TEST(WhereToOpen, AWildcardIsEachAddressOfThisMachine) {
    struct Case {
        std::string host;
        std::vector<std::string> machine;
        std::string where;
    };
    // An IPv6 address goes in brackets, since its colons would otherwise run into the port. A
    // plain host ignores the machine's list, and a wildcard with an empty list leaves only the
    // note in brackets.
    const Case cases[] = {
        {"127.0.0.1", {"127.0.0.1", "192.168.1.20"}, "http://127.0.0.1:8080/"},
        {"::1", {}, "http://[::1]:8080/"},
        {"0.0.0.0",
         {"127.0.0.1", "192.168.1.20"},
         "http://127.0.0.1:8080/ http://192.168.1.20:8080/ (every IPv4 address of this machine)"},
        {"::",
         {"127.0.0.1", "::1", "2001:db8::5"},
         "http://127.0.0.1:8080/ http://[::1]:8080/ http://[2001:db8::5]:8080/ (every address of "
         "this machine)"},
        {"0.0.0.0", {}, "(every IPv4 address of this machine)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhereToOpen(ServeAddress{c.host, 8080}, c.machine), c.where) << c.host;
}

TEST(WhereToOpen, FindsTheAddressesAWildcardServes) {
    // Asks the machine the test runs on, so only the loopback address is expected by name; the
    // rest is checked by form.
    const std::vector<std::string> ipv4 = AddressesServedAt(ServeAddress{"0.0.0.0", 80});
    EXPECT_NE(std::find(ipv4.begin(), ipv4.end(), "127.0.0.1"), ipv4.end());
    for (const std::string& address : ipv4)
        EXPECT_EQ(address.find(':'), std::string::npos) << address;
    const std::vector<std::string> every = AddressesServedAt(ServeAddress{"::", 80});
    EXPECT_EQ(every.front(), ipv4.front()) << "IPv4 first";
    for (const std::string& address : every)
        EXPECT_NE(address.rfind("fe80:", 0), 0u) << "a link-local address needs its interface";
    // An address that is no wildcard has nothing to be expanded into, so the list is empty.
    EXPECT_TRUE(AddressesServedAt(ServeAddress{"127.0.0.1", 80}).empty());
}
