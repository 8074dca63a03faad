// MapFast's terms and careful path, and the batched mapping of FastMapping.h.
#include "chart/FastMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvb {

namespace {
constexpr double kLinearSlack = 0x1p-48, kLogSlack = 0x1p-44, kFloor = 0x1p-1000;
constexpr std::size_t kBlock = 256;
}  // namespace

void TAxisMapping::PrepareFast() noexcept {
    Fast = TFastTerms{};
    if (!std::isfinite(K) || !std::isfinite(D) || std::fabs(D) > 0x1p1020L) return;  // exact
    if (K == 0) {
        // 0 · v + D is D for every finite v (on a logarithmic axis every v it can place).
        Fast.Kind = TFastTerms::fkConstant;
        Fast.Constant = Map(1.0);
        return;
    }
    // Outside the double's normal range K would lose more than its relative rounding.
    if (std::fabs(K) < 0x1p-1020L || std::fabs(K) > 0x1p1020L) return;
    const double k = static_cast<double>(K), d = static_cast<double>(D);
    // The quick test's bound holds for |K·v| up to this limit. Beyond it p lies beyond ±2^33,
    // and both results clamp alike. On a logarithmic axis |ln v| stays below 710 for every
    // finite double, which may give a smaller limit.
    double limit = 0x1p33 + 2 * std::fabs(d);
    if (Logarithmic) limit = std::min(limit, std::fabs(k) * 710.5);
    const double slack = Logarithmic ? kLogSlack : kLinearSlack;
    const double bound = (limit + std::fabs(d)) * slack + kFloor;
    Fast.Kind = Logarithmic ? TFastTerms::fkLogarithmic : TFastTerms::fkLinear;
    Fast.K = k;
    Fast.D = d;
    // A bound this large would send most values the careful way anyway.
    Fast.QuickHalf = bound < 0.125 ? 0.5 - bound : -1;
}

Integer TAxisMapping::MapCareful(double value, double a, double p) const noexcept {
    if (value != value) return LowEnd;  // a linear axis; a logarithmic one returned
    const double slack = Fast.Kind == TFastTerms::fkLogarithmic ? kLogSlack : kLinearSlack;
    const double bound = (std::fabs(a) + std::fabs(Fast.D)) * slack + kFloor;
    if (p - bound > PixelMax) return 2147483647;
    if (p + bound < -PixelMax) return -2147483647;
    // An infinite p has an infinite bound; a small bound means |p| < 2^47.
    if (bound < 0.25) {
        const double r = (p + Rounder) - Rounder;
        if (std::fabs(p - r) < 0.5 - bound) return ClampWhole(r);
    }
    return Map(value);
}

void TAxisMapping::MapMany(std::span<const double> in, std::span<Integer> out) const noexcept {
    const std::size_t n = std::min(in.size(), out.size());
    const double* v = in.data();
    Integer* o = out.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // The quick test, two values at a time; a pair where either fails it (rare: NaN, far
    // outside, next to a half) goes through MapFast value by value.
    if (Fast.Kind == TFastTerms::fkLinear) {
        const __m128d k = _mm_set1_pd(Fast.K), d = _mm_set1_pd(Fast.D), rounder = _mm_set1_pd(Rounder);
        const __m128d half = _mm_set1_pd(Fast.QuickHalf);
        const __m128d hi = _mm_set1_pd(PixelMax), lo = _mm_set1_pd(-PixelMax);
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
                if (!(good & 1)) o[i] = MapFast(v[i]);
                if (!(good & 2)) o[i + 1] = MapFast(v[i + 1]);
            }
        }
    }
#endif
    for (; i < n; ++i) o[i] = MapFast(v[i]);
}

void MapMany(const TAxisMapping& m, std::span<const double> in, std::span<Integer> out) noexcept {
    m.MapMany(in, out);
}

namespace {

// Values spread over records are first gathered a block at a time by a loop that does nothing
// else, so that many records are being fetched at once, and then mapped from the block.
template <class Read>
void MapGathered(const TAxisMapping& m, std::span<Integer> out, Read read) noexcept {
    double block[kBlock];
    for (std::size_t start = 0; start < out.size(); start += kBlock) {
        const std::size_t count = std::min(kBlock, out.size() - start);
        for (std::size_t i = 0; i < count; ++i) block[i] = read(start + i);
        m.MapMany(std::span<const double>(block, count), out.subspan(start, count));
    }
}

}  // namespace

void MapStrided(const TAxisMapping& m, const double* first, std::size_t strideBytes,
                std::span<Integer> out) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    MapGathered(m, out, [bytes, strideBytes](std::size_t i) {
        double v;
        std::memcpy(&v, bytes + i * strideBytes, sizeof v);
        return v;
    });
}

void MapItems(const TAxisMapping& m, std::span<const TqxChartItem> items,
              double TqxChartItem::*field, std::span<Integer> out) noexcept {
    MapGathered(m, out.first(std::min(items.size(), out.size())),
                [items, field](std::size_t i) { return items[i].*field; });
}

void WorldToPixelMany(const TLayerMapping& m, std::span<const double> X, std::span<const double> Y,
                      std::span<TPoint> out) noexcept {
    const std::size_t n = std::min({X.size(), Y.size(), out.size()});
    Integer x[kBlock], y[kBlock];
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = std::min(kBlock, n - start);
        m.X.MapMany(X.subspan(start, count), std::span<Integer>(x, count));
        m.Y.MapMany(Y.subspan(start, count), std::span<Integer>(y, count));
        for (std::size_t i = 0; i < count; ++i) out[start + i] = {x[i], y[i]};
    }
}

void WorldToPixelMany(const TLayerMapping& m, std::span<const TqxChartItem> items,
                      std::span<TPoint> out) noexcept {
    const std::size_t n = std::min(items.size(), out.size());
    double wx[kBlock], wy[kBlock];
    Integer x[kBlock], y[kBlock];
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = std::min(kBlock, n - start);
        for (std::size_t i = 0; i < count; ++i) {
            wx[i] = items[start + i].X;
            wy[i] = items[start + i].Y;
        }
        m.X.MapMany(std::span<const double>(wx, count), std::span<Integer>(x, count));
        m.Y.MapMany(std::span<const double>(wy, count), std::span<Integer>(y, count));
        for (std::size_t i = 0; i < count; ++i) out[start + i] = {x[i], y[i]};
    }
}

// =======================================================================================
// [SECTION] Pairs

TPairMapper::TPairMapper(const TLayerMapping& m, Integer Limit) noexcept
    : k_{m.X.Fast.K, m.Y.Fast.K},
      d_{m.X.Fast.D, m.Y.Fast.D},
      half_{m.X.Fast.QuickHalf, m.Y.Fast.QuickHalf},
      limit_(std::clamp<double>(Limit, 0, TAxisMapping::PixelMax)),
      usable_(m.X.Fast.Kind == TAxisMapping::TFastTerms::fkLinear &&
              m.Y.Fast.Kind == TAxisMapping::TFastTerms::fkLinear && half_[0] > 0 && half_[1] > 0) {}

bool TPairMapper::Map(const double* xy, TPoint& out) const noexcept {
    if (!usable_) return false;
#if defined(__SSE2__)
    const __m128d rounder = _mm_set1_pd(TAxisMapping::Rounder);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d p = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(k_), _mm_loadu_pd(xy)), _mm_loadu_pd(d_));
    const __m128d r = _mm_sub_pd(_mm_add_pd(p, rounder), rounder);
    const __m128d ok = _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(p, r), magnitude), _mm_loadu_pd(half_));
    if (_mm_movemask_pd(ok) != 3) return false;
    const __m128d c = _mm_max_pd(_mm_min_pd(r, _mm_set1_pd(limit_)), _mm_set1_pd(-limit_));
    const __m128i q = _mm_cvttpd_epi32(c);
    out = {_mm_cvtsi128_si32(q), _mm_cvtsi128_si32(_mm_srli_si128(q, 4))};
    return true;
#else
    double r[2];
    for (int i = 0; i < 2; ++i) {
        const double p = k_[i] * xy[i] + d_[i];
        r[i] = (p + TAxisMapping::Rounder) - TAxisMapping::Rounder;
        if (!(std::fabs(p - r[i]) < half_[i])) return false;
        r[i] = std::clamp(r[i], -limit_, limit_);
    }
    out = {static_cast<Integer>(r[0]), static_cast<Integer>(r[1])};
    return true;
#endif
}

}  // namespace kvb
