// Where --serve listens, and the Host headers it answers.
#include <gtest/gtest.h>

#include "server/http/HostCheck.hpp"
#include "server/http/ServeAddress.hpp"

using namespace vz::heatmap;

// Checks two decisions on text against tables of examples: which option texts ParseServeAddress
// turns into a host and a port, and which Host headers IsServedHost accepts. A port alone gets the
// loopback address, and what was parsed goes on through UrlOf, which puts the brackets back round
// an IPv6 host.
TEST(ServeAddress, TakesAPortOrAnAddressWithAPort) {
    struct Case {
        std::string text, host;
        uint16_t port;
        std::string url;
    };
    const Case cases[] = {
        {"8080", "127.0.0.1", 8080, "http://127.0.0.1:8080/"},
        {"1", "127.0.0.1", 1, "http://127.0.0.1:1/"},
        {"0.0.0.0:65535", "0.0.0.0", 65535, "http://0.0.0.0:65535/"},
        {"192.168.1.20:80", "192.168.1.20", 80, "http://192.168.1.20:80/"},
        {"[::1]:8080", "::1", 8080, "http://[::1]:8080/"},
        {"[::]:8080", "::", 8080, "http://[::]:8080/"},
    };
    for (const Case& c : cases) {
        const std::optional<ServeAddress> address = ParseServeAddress(c.text);
        // Stops the test here, because the lines below read through the optional.
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(UrlOf(*address), c.url) << c.text;
    }
}

// Ports run from 1 to 65535, the whole text must be used up, and names are not looked up, so even
// localhost is refused. IPv6 needs brackets: "::1:80" is itself a valid address, so its port could
// not be told apart.
TEST(ServeAddress, RefusesEverythingElse) {
    for (const char* text : {"",
                             "0",
                             "65536",
                             "99999999999",
                             "-1",
                             "+80",
                             " 80",
                             "80 ",
                             "8o",
                             "127.0.0.1:0",
                             "127.0.0.1",
                             "127.0.0.1:",
                             ":80",
                             "1.2.3:80",
                             "256.1.1.1:80",
                             "localhost:80",
                             "example.org:80",
                             "::1:80",
                             "[::1]",
                             "[::1]80",
                             "[1.2.3.4]:80",
                             "[::1:80",
                             "0x7f.1:80"}) {
        EXPECT_FALSE(ParseServeAddress(text)) << "'" << text << "'";
    }
}

TEST(HostCheck, ServesIpLiteralsAndLocalhostOnly) {
    // The port may be left out, and the case of localhost does not matter.
    for (const char* host : {"127.0.0.1", "127.0.0.1:8080", "192.168.1.20:80", "localhost",
                             "localhost:8080", "LocalHost:1", "[::1]", "[::1]:8080", "[fe80::1]"}) {
        EXPECT_TRUE(IsServedHost(host)) << host;
    }
    // The whole host must match: "localhost.evil.example" only begins like a served one. A bare
    // "::1" fails because a Host header carries IPv6 in brackets.
    for (const char* host :
         {"", "evil.example", "evil.example:8080", "localhost.evil.example", "127.0.0.1.nip.io",
          "localhost.", "127.0.0.1:", "127.0.0.1:80:80", "127.0.0.1:8o", "127.0.0.1:123456", "::1",
          "[::1", "[::1]:", "[::1]x", "[127.0.0.1]", "0x7f.1", " 127.0.0.1"}) {
        EXPECT_FALSE(IsServedHost(host)) << "'" << host << "'";
    }
}
