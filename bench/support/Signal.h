// The noisy signal the large-curve benchmarks draw, so that every program that compares
// drawing speeds (our chart, our canvas, the peer chart) draws exactly the same points:
// N samples at X = 0 … N−1, Y = a sine of three periods over the whole range plus seeded
// Gaussian noise. Shown with the X axis over SignalXLow(N) … SignalXHigh(N) and the Y axis
// over SignalYLow … SignalYHigh the curve spans the whole width, and each pixel column of an
// 800-pixel chart gets about N / 800 samples spread over a band some 10 % of the height tall:
// the case where a chart either reduces many points per column or slows to a crawl.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace kvb::bench {

struct TSignal {
    std::vector<double> X, Y;
    std::size_t Size() const noexcept { return Y.size(); }
};

// Amplitude 1, noise with standard deviation 0.2: the axis range leaves 7.5 standard
// deviations of room, so no sample of even 10,000,000 falls outside it in practice.
inline constexpr double SignalYLow = -2.5, SignalYHigh = 2.5;
inline constexpr double SignalXLow(std::size_t) noexcept { return 0; }
inline constexpr double SignalXHigh(std::size_t n) noexcept { return n > 1 ? double(n - 1) : 1.0; }

// The same N and seed give the same points on every run (the generator and the distribution
// are the standard library's, so the points repeat with the same library).
inline TSignal NoisySignal(std::size_t n, std::uint32_t seed = 15) {
    TSignal s;
    s.X.resize(n);
    s.Y.resize(n);
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 0.2);
    const double w = 2 * std::numbers::pi * 3 / double(n > 0 ? n : 1);
    for (std::size_t i = 0; i < n; ++i) {
        s.X[i] = double(i);
        s.Y[i] = std::sin(w * double(i)) + noise(rng);
    }
    return s;
}

}  // namespace kvb::bench
