// Mapping many world values to pixels at once, with exactly the results of TAxisMapping::Map:
// the batched forms of TAxisMapping::MapFast (Mapping.h), which holds the rule and its proof.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "chart/Items.h"
#include "chart/Mapping.h"

namespace kvb {

// Maps in[i] to out[i] for i below the shorter of the two.
void MapMany(const TAxisMapping& m, std::span<const double> in, std::span<Integer> out) noexcept;

// Maps the values strideBytes apart from first on (first[0], then the double strideBytes
// further, …) into out, as many as out holds: the X or the Y of consecutive records.
void MapStrided(const TAxisMapping& m, const double* first, std::size_t strideBytes,
                std::span<Integer> out) noexcept;

// One coordinate of chart items: MapItems(m, items, &TqxChartItem::X, out).
void MapItems(const TAxisMapping& m, std::span<const TqxChartItem> items,
              double TqxChartItem::*field, std::span<Integer> out) noexcept;

// WorldToPixel of a layer for many points: out[i] = m.WorldToPixel(X[i], Y[i]) for i below
// the shortest of the three.
void WorldToPixelMany(const TLayerMapping& m, std::span<const double> X, std::span<const double> Y,
                      std::span<TPoint> out) noexcept;
// The same for the X and Y of chart items.
void WorldToPixelMany(const TLayerMapping& m, std::span<const TqxChartItem> items,
                      std::span<TPoint> out) noexcept;

// Both coordinates of a world point at once through the quick test of MapFast, for a long run
// of points of one layer: Map gives true and the point's pixels limited to ±Limit when both
// coordinates pass the quick test, false (and out unchanged) when either needs MapFast's
// careful path or the layer is not linear on both axes. The pixels are exactly those of
// TLayerMapping::WorldToPixel, limited afterwards.
class TPairMapper {
public:
    TPairMapper(const TLayerMapping& m, Integer Limit) noexcept;
    bool Usable() const noexcept { return usable_; }
    // xy: X and Y next to each other in memory.
    bool Map(const double* xy, TPoint& out) const noexcept;

private:
    double k_[2], d_[2], half_[2];
    double limit_;
    bool usable_;
};

}  // namespace kvb
