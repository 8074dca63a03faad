// The batched mapping paths of FastMapping.h.
#include "chart/FastMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvb {

TFastAxisMapping::TFastAxisMapping(const TAxisMapping& m) noexcept : exact_(m) {
    // Map compares a double with LogEpsilon in extended precision; the least double above it
    // gives the same answer as a comparison of doubles.
    logFloor_ = static_cast<double>(LogEpsilon);
    if (!(static_cast<Extended>(logFloor_) > LogEpsilon)) logFloor_ = std::nextafter(logFloor_, 1.0);

    const Extended K = m.K, D = m.D;
    if (!std::isfinite(K) || !std::isfinite(D) || std::fabs(D) > 0x1p1020L) return;  // exact
    if (K == 0) {
        // 0 · v + D is D for every finite v (on a logarithmic axis every v it can place).
        kind_ = kConstant;
        constant_ = m.Map(1.0);
        return;
    }
    // Outside the double's normal range K would lose more than its relative rounding.
    if (std::fabs(K) < 0x1p-1020L || std::fabs(K) > 0x1p1020L) return;
    k_ = static_cast<double>(K);
    d_ = static_cast<double>(D);
    kind_ = m.Logarithmic ? kLogarithmic : kLinear;

    // The quick test's bound holds for |K·v| up to this limit. Beyond it p lies beyond ±2^33,
    // and both results clamp alike. On a logarithmic axis |ln v| stays below 710 for every
    // finite double, which may give a smaller limit.
    double limit = 0x1p33 + 2 * std::fabs(d_);
    if (m.Logarithmic) limit = std::min(limit, std::fabs(k_) * 710.5);
    const double slack = m.Logarithmic ? kLogSlack : kLinearSlack;
    const double bound = (limit + std::fabs(d_)) * slack + kFloor;
    // A bound this large would send most values the careful way anyway.
    quickHalf_ = bound < 0.125 ? 0.5 - bound : -1;
}

Integer TFastAxisMapping::Careful(double value, double a, double p) const noexcept {
    if (value != value) return exact_.LowEnd;  // a linear axis; a logarithmic one returned
    const double slack = kind_ == kLogarithmic ? kLogSlack : kLinearSlack;
    const double bound = (std::fabs(a) + std::fabs(d_)) * slack + kFloor;
    if (p - bound > kMax) return 2147483647;
    if (p + bound < -kMax) return -2147483647;
    // An infinite p has an infinite bound; a small bound means |p| < 2^47.
    if (bound < 0.25) {
        const double r = (p + kRounder) - kRounder;
        if (std::fabs(p - r) < 0.5 - bound) return Clamp(r);
    }
    return exact_.Map(value);
}

namespace {
constexpr std::size_t kBlock = 256;
}

void TFastAxisMapping::MapMany(std::span<const double> in, std::span<Integer> out) const noexcept {
    const std::size_t n = std::min(in.size(), out.size());
    const double* v = in.data();
    Integer* o = out.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // The quick test of Map, two values at a time; a pair where either fails it (rare: NaN,
    // far outside, next to a half) goes through Map value by value.
    if (kind_ == kLinear) {
        const __m128d k = _mm_set1_pd(k_), d = _mm_set1_pd(d_), rounder = _mm_set1_pd(kRounder);
        const __m128d half = _mm_set1_pd(quickHalf_);
        const __m128d hi = _mm_set1_pd(kMax), lo = _mm_set1_pd(-kMax);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        for (; i + 2 <= n; i += 2) {
            const __m128d x = _mm_loadu_pd(v + i);
            const __m128d p = _mm_add_pd(_mm_mul_pd(k, x), d);
            const __m128d r = _mm_sub_pd(_mm_add_pd(p, rounder), rounder);
            const __m128d ok = _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(p, r), magnitude), half);
            // MINPD and MAXPD give their second operand for NaN, so the conversion always
            // sees a whole number within the Integer range.
            const __m128d c = _mm_max_pd(_mm_min_pd(r, hi), lo);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), _mm_cvttpd_epi32(c));
            const int good = _mm_movemask_pd(ok);
            if (good != 3) [[unlikely]] {
                if (!(good & 1)) o[i] = Map(v[i]);
                if (!(good & 2)) o[i + 1] = Map(v[i + 1]);
            }
        }
    }
#endif
    for (; i < n; ++i) o[i] = Map(v[i]);
}

void MapMany(const TAxisMapping& m, std::span<const double> in, std::span<Integer> out) noexcept {
    TFastAxisMapping(m).MapMany(in, out);
}

namespace {

// Values spread over records are first gathered a block at a time by a loop that does nothing
// else, so that many records are being fetched at once, and then mapped from the block.
template <class Read>
void MapGathered(const TFastAxisMapping& fast, std::span<Integer> out, Read read) noexcept {
    double block[kBlock];
    for (std::size_t start = 0; start < out.size(); start += kBlock) {
        const std::size_t count = std::min(kBlock, out.size() - start);
        for (std::size_t i = 0; i < count; ++i) block[i] = read(start + i);
        fast.MapMany(std::span<const double>(block, count), out.subspan(start, count));
    }
}

}  // namespace

void MapStrided(const TAxisMapping& m, const double* first, std::size_t strideBytes,
                std::span<Integer> out) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    MapGathered(TFastAxisMapping(m), out, [bytes, strideBytes](std::size_t i) {
        double v;
        std::memcpy(&v, bytes + i * strideBytes, sizeof v);
        return v;
    });
}

void MapItems(const TAxisMapping& m, std::span<const TqxChartItem> items,
              double TqxChartItem::*field, std::span<Integer> out) noexcept {
    MapGathered(TFastAxisMapping(m), out.first(std::min(items.size(), out.size())),
                [items, field](std::size_t i) { return items[i].*field; });
}

void WorldToPixelMany(const TLayerMapping& m, std::span<const double> X, std::span<const double> Y,
                      std::span<TPoint> out) noexcept {
    const TFastAxisMapping fx(m.X), fy(m.Y);
    const std::size_t n = std::min({X.size(), Y.size(), out.size()});
    Integer x[kBlock], y[kBlock];
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = std::min(kBlock, n - start);
        fx.MapMany(X.subspan(start, count), std::span<Integer>(x, count));
        fy.MapMany(Y.subspan(start, count), std::span<Integer>(y, count));
        for (std::size_t i = 0; i < count; ++i) out[start + i] = {x[i], y[i]};
    }
}

void WorldToPixelMany(const TLayerMapping& m, std::span<const TqxChartItem> items,
                      std::span<TPoint> out) noexcept {
    const TFastAxisMapping fx(m.X), fy(m.Y);
    const std::size_t n = std::min(items.size(), out.size());
    double wx[kBlock], wy[kBlock];
    Integer x[kBlock], y[kBlock];
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = std::min(kBlock, n - start);
        for (std::size_t i = 0; i < count; ++i) {
            wx[i] = items[start + i].X;
            wy[i] = items[start + i].Y;
        }
        fx.MapMany(std::span<const double>(wx, count), std::span<Integer>(x, count));
        fy.MapMany(std::span<const double>(wy, count), std::span<Integer>(y, count));
        for (std::size_t i = 0; i < count; ++i) out[start + i] = {x[i], y[i]};
    }
}

}  // namespace kvb
