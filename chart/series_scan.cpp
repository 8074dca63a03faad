#include "chart/SeriesScan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KVB_SCAN_AVX 1
#endif

namespace kvb {

namespace {

// Blocks are scanned without a branch per value; a block with a value that stops the scan is
// taken again one value at a time.
constexpr std::size_t kBlock = 32;

void Take(TValueExtent& e, double low, double high, std::size_t count) noexcept {
    if (count == 0) return;
    if (e.Count == 0) {
        e.Low = low;
        e.High = high;
    } else {
        e.Low = std::min(e.Low, low);
        e.High = std::max(e.High, high);
    }
    e.Count += count;
}

bool FiniteValue(double v) noexcept { return v >= -DBL_MAX && v <= DBL_MAX; }

#if defined(KVB_SCAN_AVX)
// The whole blocks from Y on that hold only finite values, into e; returns how many values
// they hold. Min and max take their second operand when the first is NaN, so a NaN never
// enters the extremes: the unordered compare of two vectors catches a NaN in either, the
// extremes catch the infinities.
__attribute__((target("avx"))) std::size_t FiniteBlocksAvx(const double* Y, std::size_t N, TValueExtent& e) noexcept {
    const __m256d top = _mm256_set1_pd(DBL_MAX), bottom = _mm256_set1_pd(-DBL_MAX);
    std::size_t i = 0;
    for (; i + kBlock <= N; i += kBlock) {
        __m256d lo0 = _mm256_loadu_pd(Y + i), hi0 = lo0, lo1 = _mm256_loadu_pd(Y + i + 4), hi1 = lo1;
        __m256d nan = _mm256_cmp_pd(lo0, lo1, _CMP_UNORD_Q);
        for (std::size_t k = i + 8; k < i + kBlock; k += 8) {
            const __m256d a = _mm256_loadu_pd(Y + k), b = _mm256_loadu_pd(Y + k + 4);
            lo0 = _mm256_min_pd(a, lo0);
            hi0 = _mm256_max_pd(a, hi0);
            lo1 = _mm256_min_pd(b, lo1);
            hi1 = _mm256_max_pd(b, hi1);
            nan = _mm256_or_pd(nan, _mm256_cmp_pd(a, b, _CMP_UNORD_Q));
        }
        const __m256d lo = _mm256_min_pd(lo0, lo1), hi = _mm256_max_pd(hi0, hi1);
        const __m256d bad = _mm256_or_pd(
            nan, _mm256_or_pd(_mm256_cmp_pd(lo, bottom, _CMP_LT_OQ), _mm256_cmp_pd(hi, top, _CMP_GT_OQ)));
        if (_mm256_movemask_pd(bad) != 0) break;
        alignas(32) double l[4], h[4];
        _mm256_store_pd(l, lo);
        _mm256_store_pd(h, hi);
        Take(e, std::min(std::min(l[0], l[1]), std::min(l[2], l[3])),
             std::max(std::max(h[0], h[1]), std::max(h[2], h[3])), kBlock);
    }
    return i;
}

const bool kHasAvx = __builtin_cpu_supports("avx");
#endif

}  // namespace

TValueExtent FiniteExtent(const double* Y, std::size_t N) noexcept {
    TValueExtent e;
    std::size_t i = 0;
#if defined(KVB_SCAN_AVX)
    // Processors without AVX (none made in the last decade) take the plain loop.
    if (kHasAvx) i = FiniteBlocksAvx(Y, N, e);
#endif
    for (; i < N && FiniteValue(Y[i]); ++i) Take(e, Y[i], Y[i], 1);
    return e;
}

TValueExtent BandExtent(const double* XY, std::size_t N, double XLow, double XHigh) noexcept {
    TValueExtent e;
    std::size_t i = 0;
    if (!(XLow <= XHigh)) return e;
#if defined(__SSE2__)
    // X in the low half, Y in the high half: one pair of compares tests both; a NaN fails
    // either.
    const __m128d low = _mm_set_pd(-DBL_MAX, XLow), high = _mm_set_pd(DBL_MAX, XHigh);
    for (; i + kBlock <= N; i += kBlock) {
        const double* p = XY + 2 * i;
        __m128d lo0 = _mm_loadu_pd(p), hi0 = lo0, lo1 = _mm_loadu_pd(p + 2), hi1 = lo1;
        __m128d ok = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(lo0, low), _mm_cmple_pd(lo0, high)),
                                _mm_and_pd(_mm_cmpge_pd(lo1, low), _mm_cmple_pd(lo1, high)));
        for (std::size_t k = 4; k < 2 * kBlock; k += 4) {
            const __m128d a = _mm_loadu_pd(p + k), b = _mm_loadu_pd(p + k + 2);
            ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmpge_pd(a, low), _mm_cmple_pd(a, high)));
            ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmpge_pd(b, low), _mm_cmple_pd(b, high)));
            lo0 = _mm_min_pd(a, lo0);
            hi0 = _mm_max_pd(a, hi0);
            lo1 = _mm_min_pd(b, lo1);
            hi1 = _mm_max_pd(b, hi1);
        }
        if (_mm_movemask_pd(ok) != 3) break;
        const __m128d lo = _mm_min_pd(lo0, lo1), hi = _mm_max_pd(hi0, hi1);
        Take(e, _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo)), _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi)), kBlock);
    }
#endif
    for (; i < N; ++i) {
        const double x = XY[2 * i], y = XY[2 * i + 1];
        if (!(x >= XLow && x <= XHigh && FiniteValue(y))) break;
        Take(e, y, y, 1);
    }
    return e;
}

}  // namespace kvb
