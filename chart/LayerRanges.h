// The X and Y ranges of a layer as a plain value, and of all 16 layers at once: what the mouse
// handling computes, what the zoom history records, what a range change is asked to set.
#pragma once

#include <array>

namespace kvb {

struct TLayerRanges {
    double XLow = 0, XHigh = 0, YLow = 0, YHigh = 0;
    bool operator==(const TLayerRanges&) const noexcept = default;
};
using TAllLayerRanges = std::array<TLayerRanges, 16>;

}  // namespace kvb
