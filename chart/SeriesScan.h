// Scanning the values of a series a stretch at a time, for the renderer's pass that reduces a
// curve one pixel column at a time: the extremes of a long run of values tell which pixels
// its points reach, without mapping every point. Pure functions over plain arrays.
#pragma once

#include <cstddef>

namespace kvb {

// How many values passed a scan, and the lowest and highest of them (meaningless when Count
// is 0).
struct TValueExtent {
    std::size_t Count = 0;
    double Low = 0, High = 0;
};

// Y[0], Y[1], … up to the first value that is not finite (or all N).
TValueExtent FiniteExtent(const double* Y, std::size_t N) noexcept;

// The points (XY[2i], XY[2i + 1]) from i = 0 on, up to the first whose X lies outside
// XLow … XHigh (ends included) or whose Y is not finite (or all N): their number and the
// extremes of their Y. An empty band (XLow > XHigh) passes no point.
TValueExtent BandExtent(const double* XY, std::size_t N, double XLow, double XHigh) noexcept;

}  // namespace kvb
