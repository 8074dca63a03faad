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

bool TPairMapper::MapPairs(const double* xy, std::size_t count, Integer dx, Integer dy, TPoint* out) const noexcept {
    if (!usable_) return false;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two points an iteration; the test's verdicts are gathered and looked at once at the end,
    // so that the loop has no branch but its own.
    const __m128d k = _mm_loadu_pd(k_), d = _mm_loadu_pd(d_), half = _mm_loadu_pd(half_);
    const __m128d rounder = _mm_set1_pd(TAxisMapping::Rounder);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d hi = _mm_set1_pd(limit_), lo = _mm_set1_pd(-limit_);
    const __m128i shift = _mm_set_epi32(dy, dx, dy, dx);
    __m128d ok = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    for (; i + 2 <= count; i += 2) {
        const __m128d pa = _mm_add_pd(_mm_mul_pd(k, _mm_loadu_pd(xy + 2 * i)), d);
        const __m128d pb = _mm_add_pd(_mm_mul_pd(k, _mm_loadu_pd(xy + 2 * i + 2)), d);
        const __m128d ra = _mm_sub_pd(_mm_add_pd(pa, rounder), rounder);
        const __m128d rb = _mm_sub_pd(_mm_add_pd(pb, rounder), rounder);
        ok = _mm_and_pd(ok, _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(pa, ra), magnitude), half));
        ok = _mm_and_pd(ok, _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(pb, rb), magnitude), half));
        const __m128i qa = _mm_cvttpd_epi32(_mm_max_pd(_mm_min_pd(ra, hi), lo));
        const __m128i qb = _mm_cvttpd_epi32(_mm_max_pd(_mm_min_pd(rb, hi), lo));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(_mm_unpacklo_epi64(qa, qb), shift));
    }
    if (_mm_movemask_pd(ok) != 3) return false;
#endif
    for (; i < count; ++i)
        if (!MapTo(xy + 2 * i, dx, dy, out + i)) return false;
    return true;
}

bool TPairMapper::MapEven(double x0, double step, std::size_t first, const double* y, std::size_t count, Integer dx,
                          Integer dy, TPoint* out) const noexcept {
    if (!usable_) return false;
    if (first == 0 && count > 0) {
        // Sample 0 is X0 itself, not X0 + 0 · step.
        if (!MapTo(x0, y[0], dx, dy, out)) return false;
        ++first;
        ++y;
        ++out;
        --count;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two samples an iteration: their X in one register, their Y in another. The sample
    // numbers stay exact doubles far beyond any count a series can have.
    const __m128d kx = _mm_set1_pd(k_[0]), ky = _mm_set1_pd(k_[1]), dxw = _mm_set1_pd(d_[0]), dyw = _mm_set1_pd(d_[1]);
    const __m128d hx = _mm_set1_pd(half_[0]), hy = _mm_set1_pd(half_[1]);
    const __m128d origin = _mm_set1_pd(x0), stride = _mm_set1_pd(step), two = _mm_set1_pd(2.0);
    const __m128d rounder = _mm_set1_pd(TAxisMapping::Rounder);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d hi = _mm_set1_pd(limit_), lo = _mm_set1_pd(-limit_);
    const __m128i shift = _mm_set_epi32(dy, dx, dy, dx);
    __m128d ok = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    __m128d number = _mm_set_pd(double(first + 1), double(first));
    for (; i + 2 <= count; i += 2) {
        const __m128d x = _mm_add_pd(origin, _mm_mul_pd(number, stride));
        number = _mm_add_pd(number, two);
        const __m128d px = _mm_add_pd(_mm_mul_pd(kx, x), dxw);
        const __m128d py = _mm_add_pd(_mm_mul_pd(ky, _mm_loadu_pd(y + i)), dyw);
        const __m128d rx = _mm_sub_pd(_mm_add_pd(px, rounder), rounder);
        const __m128d ry = _mm_sub_pd(_mm_add_pd(py, rounder), rounder);
        ok = _mm_and_pd(ok, _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(px, rx), magnitude), hx));
        ok = _mm_and_pd(ok, _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(py, ry), magnitude), hy));
        const __m128i qx = _mm_cvttpd_epi32(_mm_max_pd(_mm_min_pd(rx, hi), lo));
        const __m128i qy = _mm_cvttpd_epi32(_mm_max_pd(_mm_min_pd(ry, hi), lo));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(_mm_unpacklo_epi32(qx, qy), shift));
    }
    if (_mm_movemask_pd(ok) != 3) return false;
#endif
    for (; i < count; ++i)
        if (!MapTo(TqxSeriesPoints::EvenX(x0, step, first + i), y[i], dx, dy, out + i)) return false;
    return true;
}

}  // namespace kvb
