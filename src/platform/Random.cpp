/*
 * Implements the game's draws on a 64-bit Mersenne Twister. Each draw first takes a queued value
 * if there is one, clamped into its range. While recording is on, each draw logs its kind, range
 * and result.
 */
#include "platform/Random.h"

#include <algorithm>

namespace vt {

Random::Random() {
    std::random_device device;
    // The first device value fills the upper 32 bits, and the second is xored into the lower ones.
    engine_.seed((static_cast<uint64_t>(device()) << 32) ^ device());
}

Random::Random(uint64_t seed) : engine_(seed) {}

void Random::Seed(uint64_t seed) { engine_.seed(seed); }

// Appends after any values still queued, so these come out after those.
void Random::Queue(const std::vector<double>& values) { queued_.insert(queued_.end(), values.begin(), values.end()); }

bool Random::takeQueued(double& value) {
    if (queued_.empty()) return false;
    value = queued_.front();
    queued_.pop_front();
    return true;
}

void Random::record(Draw::Kind kind, int64_t low, int64_t high, double result) {
    if (recording_) draws_.push_back({kind, low, high, result});
}

int64_t Random::InRange(int64_t a, int64_t b) {
    int64_t low = std::min(a, b), high = std::max(a, b);
    int64_t result;
    double queued;
    if (takeQueued(queued)) {
        // A queued value is truncated toward zero, then clamped: 7.9 in a draw from 1 to 6 gives
        // 6, and -3 gives 1.
        result = std::clamp(static_cast<int64_t>(queued), low, high);
    } else {
        result = std::uniform_int_distribution<int64_t>(low, high)(engine_);
    }
    // Records the arguments as given, so InRange(6, 1) logs low 6 and high 1.
    record(Draw::InRange, a, b, static_cast<double>(result));
    return result;
}

int64_t Random::LessThan(int64_t n) {
    // An n of 0 or less draws from 0 to 0 and so returns 0, though the record's high is n - 1.
    int64_t high = std::max<int64_t>(n - 1, 0);
    int64_t result;
    double queued;
    if (takeQueued(queued)) {
        result = std::clamp(static_cast<int64_t>(queued), int64_t{0}, high);
    } else {
        result = std::uniform_int_distribution<int64_t>(0, high)(engine_);
    }
    record(Draw::LessThan, 0, n - 1, static_cast<double>(result));
    return result;
}

double Random::Number() {
    double result;
    if (takeQueued(result)) {
        // Kept below 1 so that a queued 1.0 still honours the half-open range.
        result = std::clamp(result, 0.0, 0.9999999999);
    } else {
        result = std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
    }
    record(Draw::Number, 0, 1, result);
    return result;
}

}  // namespace vt
