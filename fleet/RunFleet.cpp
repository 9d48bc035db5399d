/*
 * Moves sensor messages from the intake into the fleet and on to the output, in rounds. Each round
 * asks keepGoing and check, waits briefly for messages, sorts them by part in TakeMessage and ends
 * with a Tick. Only frames the fleet takes reach Show and count towards the limit.
 */
#include "fleet/RunFleet.hpp"

#include "util/FinishedAfter.hpp"

namespace vz::heatmap {

namespace {

// How long a round waits for messages: the keys and the silence are looked at this often.
constexpr std::chrono::milliseconds kRoundWait{50};

// Takes one message into fleet; true when it was a frame taken.
bool TakeMessage(Fleet& fleet, FleetIntake& intake, const SensorMessage& message,
                 FleetOutput& output) {
    const std::string& name = message.topic.name;
    switch (message.topic.part) {
        case SensorPart::FRAME: {
            const FleetSensor* sensor =
                fleet.TakeFrame(name, message.payload, message.arrived, message.received);
            // Counted even when the frame was not taken, and before Show, so that the output sees
            // the current number.
            fleet.CountDropped(name, intake.DroppedOf(name));
            if (sensor == nullptr) return false;
            output.Show(fleet, *sensor);
            return true;
        }
        case SensorPart::STATE:
            fleet.TakeState(name, message.payload, message.arrived);
            return false;
        case SensorPart::AVAILABILITY:
            fleet.TakeAvailability(name, message.payload);
            return false;
    }
    return false;
}

void TakeRounds(FleetIntake& intake, Fleet& fleet, FleetOutput& output,
                const FleetRunSettings& settings) {
    uint64_t frames = 0;
    while (!settings.frameLimit || frames < *settings.frameLimit) {
        if (settings.keepGoing && !settings.keepGoing()) return;
        if (settings.check) settings.check();
        for (const SensorMessage& message : intake.Take(kRoundWait)) {
            if (!TakeMessage(fleet, intake, message, output)) continue;
            // Reaching the limit leaves the rest of the batch: with a limit of 3 and four good
            // frames in the first round, the fourth is not taken, but the Tick below still runs.
            if (settings.frameLimit && ++frames >= *settings.frameLimit) break;
        }
        // Runs after an empty round too, so that silence is noticed when nothing arrives.
        output.Tick(fleet, std::chrono::steady_clock::now());
    }
}

}  // namespace

void RunFleet(FleetIntake& intake, Fleet& fleet, FleetOutput& output,
              const FleetRunSettings& settings) {
    FinishedAfter(output, [&] { TakeRounds(intake, fleet, output, settings); });
}

}  // namespace vz::heatmap
