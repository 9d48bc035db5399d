#include "sim/PeopleScene.hpp"

#include <algorithm>
#include <cmath>

#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

namespace {

constexpr int kColumns = static_cast<int>(kSensor.grid.columns);
constexpr int kRows = static_cast<int>(kSensor.grid.rows);

constexpr float kNoise = 0.25f;        // standard deviation of a reading
constexpr float kPattern = 0.3f;       // the fixed offsets lie within this of 0
constexpr double kDrift = 0.8;         // degrees the whole room swings, up and down...
constexpr double kDriftSeconds = 600;  // ...over this long
constexpr float kFlashWarmth = 5;
constexpr float kSeatWarmth = 3;            // a seat just left is this much warmer...
constexpr double kSeatCoolingSeconds = 60;  // ...cooling with this time constant
constexpr double kFlashEvery[] = {15, 25};  // seconds between flashes, at random within

// A person from above: a disc of about 1.3 cells' radius with a soft edge, the head warmer.
float Body(double distance, float warmth) {
    const double disc = 1.0 / (1.0 + std::exp((distance - 1.3) / 0.35));
    const double head = 2.0 * std::exp(-distance * distance / (2 * 0.6 * 0.6));
    return static_cast<float>(warmth * disc + head);
}

bool InBlock(size_t row, size_t col, size_t top, size_t left, size_t rows, size_t cols) {
    return row >= top && row < top + rows && col >= left && col < left + cols;
}

}  // namespace

PeopleScene::PeopleScene(PeoplePlan plan, double framePeriod, uint32_t seed)
    : plan_(std::move(plan)), framePeriod_(framePeriod), random_(seed) {
    std::uniform_real_distribution<float> offset(-kPattern, kPattern);
    for (int i = 0; i < kRows * kColumns; ++i)
        pattern_.push_back(offset(random_));
    nextFlash_ = kFlashEvery[0];
    if (plan_.doorAtTop) {
        for (const Walker& walker : plan_.walkers)
            crossings_.push_back(CrossingsAtTop(walker));
    }
}

std::vector<float> PeopleScene::NextFrame() {
    const double t = static_cast<double>(frame_++) * framePeriod_;
    PlanFlash(t);
    std::normal_distribution<float> noise(0.0f, kNoise);
    std::vector<float> readings;
    readings.reserve(kRows * kColumns);
    for (size_t row = 0; row < kRows; ++row) {
        for (size_t col = 0; col < kColumns; ++col) {
            const float value = Room(row, col, t) + People(row, col, t) + noise(random_);
            readings.push_back(std::clamp(value, 0.0f, 99.0f));
        }
    }
    const double cycleT = plan_.cycleSeconds > 0 ? std::fmod(t, plan_.cycleSeconds) : t;
    trueCount_ = 0;
    for (const Walker& walker : plan_.walkers) {
        double r = 0, c = 0;
        if (Position(walker, cycleT, r, c) && r >= -0.5 && r < kRows - 0.5 && c >= -0.5 &&
            c < kColumns - 0.5)
            ++trueCount_;
    }
    entered_ = left_ = 0;
    for (const DoorCrossings& c : crossings_) {
        entered_ += c.entered >= 0 && c.entered <= cycleT;
        left_ += c.left >= 0 && c.left <= cycleT;
    }
    return readings;
}

// The room without people: 19.5 to 22 degrees from top left to bottom right, the sensor's own
// pattern, the drift, its warm things and this frame's flash.
float PeopleScene::Room(size_t row, size_t col, double t) const {
    float value = 19.5f + 2.5f * static_cast<float>(row + col) / (kRows + kColumns - 2) +
                  pattern_[row * kColumns + col] +
                  static_cast<float>(kDrift * std::sin(2 * M_PI * t / kDriftSeconds));
    for (const Machine& m : plan_.machines) {
        if (t < m.on || !InBlock(row, col, m.top, m.left, m.rows, m.cols)) continue;
        value += static_cast<float>(m.warmth *
                                    (m.warming > 0 ? std::min(1.0, (t - m.on) / m.warming) : 1.0));
    }
    if (flashRow_ >= 0 && InBlock(row, col, size_t(flashRow_), size_t(flashCol_), 2, 2))
        value += kFlashWarmth;
    return value;
}

// The warmest person or seat over this cell: the nearer one hides what is behind.
float PeopleScene::People(size_t row, size_t col, double t) const {
    const double cycleT = plan_.cycleSeconds > 0 ? std::fmod(t, plan_.cycleSeconds) : t;
    float warmth = 0;
    for (const Walker& walker : plan_.walkers) {
        for (const Seat& seat : walker.seats) {
            if (cycleT < seat.to) continue;
            const double d = std::hypot(double(row) - seat.row, double(col) - seat.col);
            const double left = std::exp(-(cycleT - seat.to) / kSeatCoolingSeconds);
            warmth = std::max(warmth, static_cast<float>(kSeatWarmth * left * (d < 1.2)));
        }
    }
    for (const Walker& walker : plan_.walkers) {
        double r = 0, c = 0;
        if (!Position(walker, cycleT, r, c)) continue;
        warmth =
            std::max(warmth, Body(std::hypot(double(row) - r, double(col) - c), walker.warmth));
    }
    return warmth;
}

// A flash lasts one frame, anywhere, now and then: sunlight off a passing car, say.
void PeopleScene::PlanFlash(double t) {
    flashRow_ = flashCol_ = -1;
    if (t < nextFlash_) return;
    flashRow_ = std::uniform_int_distribution<int>(0, kRows - 2)(random_);
    flashCol_ = std::uniform_int_distribution<int>(0, kColumns - 2)(random_);
    nextFlash_ =
        t + std::uniform_real_distribution<double>(kFlashEvery[0], kFlashEvery[1])(random_);
}

}  // namespace vz::heatmap
