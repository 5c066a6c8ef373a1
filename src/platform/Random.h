#pragma once
// The game's source of chance. Tests can seed it, queue the values it hands out next, and read
// back every draw that was made (its kind, its range and its result) to check order and ranges.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace vt {

class Random {
public:
    struct Draw {
        enum Kind { InRange, LessThan, Number } kind;
        int64_t low;   // InRange: a; LessThan: 0
        int64_t high;  // InRange: b; LessThan: n - 1
        double result;
    };

    Random();
    explicit Random(uint64_t seed);

    // A whole number from a to b, both ends included.
    int64_t InRange(int64_t a, int64_t b);
    // A whole number from 0 to n - 1.
    int64_t LessThan(int64_t n);
    // A number from 0 up to, not including, 1.
    double Number();

    void Seed(uint64_t seed);
    // The next draws return these values in order (clamped into each draw's range).
    void Queue(const std::vector<double>& values);
    size_t Queued() const { return queued_.size(); }
    void StartRecording() { recording_ = true; draws_.clear(); }
    const std::vector<Draw>& Draws() const { return draws_; }

private:
    bool takeQueued(double& value);
    void record(Draw::Kind kind, int64_t low, int64_t high, double result);

    std::mt19937_64 engine_;
    std::deque<double> queued_;
    bool recording_ = false;
    std::vector<Draw> draws_;
};

}  // namespace vt
