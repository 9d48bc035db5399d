// A peer's sensor name in the fleet's JSON: kept as JSON text (quotes, controls and a closing
// script tag escaped or harmless), its invalid UTF-8 replaced, the event one line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fleet/serve/FleetHub.hpp"

using namespace vz::heatmap;

TEST(FleetHub, AHostileNameStaysOneJsonString) {
    std::string payload = "{\"frame\":1,\"rows\":24,\"cols\":32,\"readings\":[";
    for (size_t i = 0; i < 768; ++i)
        payload += i > 0 ? ",21" : "21";
    payload += "]}";
    const std::string name = "a\"</script>\n\xc2\x9b\xff";
    const SteadyTime now = std::chrono::steady_clock::now();
    Fleet fleet(8);
    const FleetSensor* sensor = fleet.TakeFrame(name, payload, now, {});
    ASSERT_NE(sensor, nullptr);
    FleetHub hub;
    const FramePtr published = hub.Publish(*sensor);
    hub.Follow(fleet, now);

    const std::string shown = "a\"</script>\n\xc2\x9b\uFFFD";
    const auto list = nlohmann::json::parse(hub.SensorsJson());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["name"], shown);
    const std::string& event = published->event;
    ASSERT_EQ(event.rfind("data: ", 0), 0u);
    EXPECT_EQ(event.find('\n'), event.size() - 2) << "one line, then the blank one";
    EXPECT_EQ(nlohmann::json::parse(event.substr(6))["sensor"], shown);
}
