// Mapping many world values to pixels at once, with exactly the results of TAxisMapping::Map:
// the batched forms of TAxisMapping::MapFast (Mapping.h), which holds the rule and its proof.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
//
// Inline, and MapTo writes the point with one store: a point written as two halves and read
// back whole at once waits for the halves to reach memory, which costs more than the mapping.
class TPairMapper {
public:
    TPairMapper(const TLayerMapping& m, Integer Limit) noexcept;
    bool Usable() const noexcept { return usable_; }
    // xy: X and Y next to each other in memory.
    bool Map(const double* xy, TPoint& out) const noexcept { return MapTo(xy, 0, 0, &out); }
    // The pixels of (xy[0], xy[1]), or of (x, y), moved by (dx, dy) into *out; false (and *out
    // unchanged) as for Map. The sum must fit an Integer: |dx|, |dy| ≤ 2^31 − 1 − Limit.
    bool MapTo(const double* xy, Integer dx, Integer dy, TPoint* out) const noexcept {
#if defined(__SSE2__)
        return MapVector(_mm_loadu_pd(xy), dx, dy, out);
#else
        return MapScalar(xy[0], xy[1], dx, dy, out);
#endif
    }
    bool MapTo(double x, double y, Integer dx, Integer dy, TPoint* out) const noexcept {
#if defined(__SSE2__)
        return MapVector(_mm_set_pd(y, x), dx, dy, out);
#else
        return MapScalar(x, y, dx, dy, out);
#endif
    }
    // Many points at once, each moved by (dx, dy) into out[0 … count): the points
    // (xy[2i], xy[2i + 1]), or evenly spaced samples (TqxSeriesPoints::EvenX(x0, step,
    // first + i), y[i]). True when every point passed the quick test
    // and out holds them all; false when any did not, and then out holds nothing to use.
    bool MapPairs(const double* xy, std::size_t count, Integer dx, Integer dy, TPoint* out) const noexcept;
    bool MapEven(double x0, double step, std::size_t first, const double* y, std::size_t count, Integer dx,
                 Integer dy, TPoint* out) const noexcept;

private:
#if defined(__SSE2__)
    bool MapVector(__m128d v, Integer dx, Integer dy, TPoint* out) const noexcept {
        if (!usable_) return false;
        const __m128d rounder = _mm_set1_pd(TAxisMapping::Rounder);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        const __m128d p = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(k_), v), _mm_loadu_pd(d_));
        const __m128d r = _mm_sub_pd(_mm_add_pd(p, rounder), rounder);
        const __m128d ok = _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(p, r), magnitude), _mm_loadu_pd(half_));
        if (_mm_movemask_pd(ok) != 3) return false;
        const __m128d c = _mm_max_pd(_mm_min_pd(r, _mm_set1_pd(limit_)), _mm_set1_pd(-limit_));
        const __m128i q = _mm_add_epi32(_mm_cvttpd_epi32(c), _mm_set_epi32(0, 0, dy, dx));
        static_assert(sizeof(TPoint) == 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), q);
        return true;
    }
#endif
    bool MapScalar(double x, double y, Integer dx, Integer dy, TPoint* out) const noexcept {
        if (!usable_) return false;
        const double v[2] = {x, y};
        double r[2];
        for (int i = 0; i < 2; ++i) {
            const double p = k_[i] * v[i] + d_[i];
            r[i] = (p + TAxisMapping::Rounder) - TAxisMapping::Rounder;
            if (!(std::fabs(p - r[i]) < half_[i])) return false;
            r[i] = r[i] < limit_ ? r[i] : limit_;
            r[i] = r[i] > -limit_ ? r[i] : -limit_;
        }
        *out = {static_cast<Integer>(r[0]) + dx, static_cast<Integer>(r[1]) + dy};
        return true;
    }

    double k_[2], d_[2], half_[2];
    double limit_;
    bool usable_;
};

}  // namespace kvb
