#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

struct SensorPace {
    double framesPerSecond = 8;   // at most this many replies a second; 0 answers at once
    uint64_t bytesPerSecond = 0;  // like a real line of this byte rate; 0 for no limit
};

enum class SensorEnd { SERVED, STOPPED, HUNG_UP };

// Answers every "@" that arrives on the master of a pseudo-terminal with one frame of the
// moving scene, until frameLimit replies are served (and the last one has been read), stop is
// set, or the other side hangs up. Throws std::system_error when the master fails otherwise.
SensorEnd ServeSensor(int master, const SensorPace& pace, std::optional<uint64_t> frameLimit,
                      const std::atomic<bool>& stop);

// A pseudo-terminal pair: the master stays here, the slave is opened by path.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    // Keeps a slave descriptor of our own, so that the master never sees a hang-up while
    // clients come and go.
    void HoldSlave();

private:
    int master_ = -1;
    int heldSlave_ = -1;
    std::string slavePath_;
};
