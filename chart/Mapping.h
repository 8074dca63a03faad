// The chart's geometry and the world-to-pixel mapping of its layers, as values without a
// canvas or a control: the chart holds one TLayerMapping per layer and recomputes them when a
// size, a margin or a range changes; the renderer and the mouse handling map through them.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <span>

#include "chart/FastLog.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/System.h"
#include "scale/ScaleMath.h"

namespace kvb {

// A value below this counts as not positive on a logarithmic axis.
constexpr Extended LogEpsilon = 1e-100L;

// The control's size, margins and shadow. The chart area runs from MarginLeft to AreaRight()
// and from MarginTop to AreaBottom(), both ends included; A and B are its mapping width and
// height. Sums are taken in 64 bits, so no margin or size can make them wrap.
struct TChartGeometry {
    Integer Width = 0, Height = 0;
    Integer MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    Integer ShadowWidth = 0;

    Int64 AreaRight() const noexcept { return Int64{Width} - MarginRight - ShadowWidth; }
    Int64 AreaBottom() const noexcept { return Int64{Height} - MarginBottom - ShadowWidth; }
    // A and B.
    Int64 A() const noexcept { return AreaRight() - MarginLeft; }
    Int64 B() const noexcept { return AreaBottom() - MarginTop; }
    // Ends included.
    bool InChartArea(Integer X, Integer Y) const noexcept {
        return X >= MarginLeft && X <= AreaRight() && Y >= MarginTop && Y <= AreaBottom();
    }
    bool operator==(const TChartGeometry&) const noexcept = default;
};

// The mapping of one axis: pixel = K · v + D (K · ln v + D on a logarithmic axis), in extended
// precision, limited to ±2147483647 and rounded with halves to even.
//
// MapFast gives exactly Map's pixel several times faster: it computes in doubles, with a bound
// on how far that result p can lie from the extended one. When the whole number r nearest to p
// is closer to p than 1/2 minus the bound, r is also the whole number nearest to the extended
// result, with no tie, and the answer is r clamped (Map clamps first, but the limits are whole
// numbers, so the order does not matter). Otherwise the value takes a careful path: a bound for
// this value alone, and Map itself next to a half or where the double result is not finite.
//
// The bound: K and D rounded to doubles are off by at most 2^-53 of themselves while they lie
// in the double's normal range (mappings outside it take Map for every value); the product and
// the sum add a rounding each, the extended computation two far smaller ones. Together that is
// below 4 · 2^-53 · (|K·v| + |D|) plus what an underflowing product can lose; the code allows
// 2^-48 of it plus 2^-1000. On a logarithmic axis the natural logarithm adds its error: below
// 2^-49 of it for FastLog (FastLog.h), of the order of a unit in the last place for the C
// library's extended one; the allowance there is 2^-44, dozens of times that. The
// quick test uses one bound per mapping, the one for |K·v| up to 2^33 + 2|D|. A value with a
// larger |K·v| lands beyond ±2^33, where r and the extended result clamp alike whatever the
// error; an infinite or NaN result fails the test (p − r is NaN).
//
// ComputeXMapping and ComputeYMapping prepare the fast terms. A mapping whose K, D, Logarithmic
// or LowEnd is set by hand maps through Map alone until PrepareFast is called.
struct TAxisMapping {
    Extended K = 0;
    Extended D = 0;
    bool Logarithmic = false;
    // Where values the axis cannot place go: values ≤ 1e-100 on a logarithmic axis, and NaN on
    // any axis. That is the control edge at the axis' low end (X: 0, or Width when the axis
    // runs right to left; Y: Height, or 0 when it runs downwards), just outside the chart area.
    Integer LowEnd = 0;

    // What MapFast works with; filled by PrepareFast.
    struct TFastTerms {
        enum TKind : std::uint8_t { fkExact, fkConstant, fkLinear, fkLogarithmic };
        TKind Kind = fkExact;   // fkExact: Map for every value
        double K = 0, D = 0;
        double QuickHalf = -1;  // 1/2 less the quick test's bound; below 0: no quick test
        Integer Constant = 0;   // the pixel of every value the axis can place (fkConstant)
    };
    TFastTerms Fast;

    // The least double above LogEpsilon: a double compares with it as Map compares with
    // LogEpsilon in extended precision.
    static constexpr double LogFloor = 1e-100;
    // Adding and taking away 1.5 · 2^52 rounds a double below 2^51 to a whole number, halves to
    // even.
    static constexpr double Rounder = 0x1.8p52;
    static constexpr double PixelMax = 2147483647.0;

    Integer Map(double value) const noexcept {
        Extended p;
        if (!Logarithmic) {
            if (value != value) return LowEnd;
            p = K * value + D;
        } else if (value > LogEpsilon) {
            p = K * std::log(static_cast<Extended>(value)) + D;
        } else {
            return LowEnd;  // also NaN
        }
        if (!(p > -2147483647.0L)) return p != p ? LowEnd : -2147483647;
        if (p > 2147483647.0L) return 2147483647;
        return TScaleMapping::RoundHalfEven(p);
    }

    // Exactly Map(value), computed in doubles where that is provably the same.
    Integer MapFast(double value) const noexcept {
        double a;
        switch (Fast.Kind) {
            case TFastTerms::fkLinear:
                a = Fast.K * value;  // NaN fails the test below
                break;
            case TFastTerms::fkLogarithmic:
                if (!(value >= LogFloor)) return LowEnd;  // ≤ 1e-100, or NaN
                if (!(value <= DBL_MAX)) return Map(value);
                a = Fast.K * FastLog(value);
                break;
            case TFastTerms::fkConstant:
                if (Logarithmic && !(value >= LogFloor)) return LowEnd;
                return std::isfinite(value) ? Fast.Constant : Map(value);
            default:
                return Map(value);
        }
        return MapTerm(value, a);
    }
    // MapFast on a logarithmic axis (Fast.Kind fkLogarithmic) for a value in LogFloor …
    // DBL_MAX whose FastLog is known.
    Integer MapLogarithm(double value, double log) const noexcept { return MapTerm(value, Fast.K * log); }
    // MapFast for each value: out[i] = MapFast(in[i]) for i below the shorter span's size;
    // two values at a time where the processor allows.
    void MapMany(std::span<const double> in, std::span<Integer> out) const noexcept;

    // Sets the fast terms from K, D, Logarithmic and LowEnd.
    void PrepareFast() noexcept;

    // The inverse (a logarithmic axis gives e raised to it); undefined (±Inf or NaN) on an axis
    // without extent, where K is 0.
    double Unmap(Extended pixel) const noexcept {
        const Extended v = (pixel - D) / K;
        return static_cast<double>(Logarithmic ? std::exp(v) : v);
    }

    // Limits a whole number below 2^51 (or NaN, which gives the upper limit) to ±(2^31 − 1).
    static Integer ClampWhole(double r) noexcept {
        r = r < PixelMax ? r : PixelMax;
        r = r > -PixelMax ? r : -PixelMax;
        return static_cast<Integer>(r);
    }

private:
    // The rest of MapFast once a = K · v (or K · ln v) is known.
    Integer MapTerm(double value, double a) const noexcept {
        const double p = a + Fast.D;
        const double r = (p + Rounder) - Rounder;
        if (std::fabs(p - r) < Fast.QuickHalf) return ClampWhole(r);
        return MapCareful(value, a, p);
    }
    // The value failed the quick test: its own bound, or Map.
    Integer MapCareful(double value, double a, double p) const noexcept;
};

static_assert(static_cast<Extended>(TAxisMapping::LogFloor) > LogEpsilon &&
                  static_cast<Extended>(std::bit_cast<double>(std::bit_cast<std::uint64_t>(TAxisMapping::LogFloor) - 1)) <=
                      LogEpsilon,
              "LogFloor must be the least double above LogEpsilon");

// One layer: its X and Y axis.
struct TLayerMapping {
    TAxisMapping X, Y;

    TPoint WorldToPixel(double WX, double WY) const noexcept { return {X.Map(WX), Y.Map(WY)}; }
    // The same through MapFast; on a layer logarithmic on both axes both at once, the same
    // steps two lanes wide.
    TPoint WorldToPixelFast(double WX, double WY) const noexcept {
#if defined(__SSE2__)
        // Linear first: the test below costs the common case nothing, since MapFast then
        // knows its kind.
        if (X.Fast.Kind == TAxisMapping::TFastTerms::fkLinear) return {X.MapFast(WX), Y.MapFast(WY)};
        if (X.Fast.Kind == TAxisMapping::TFastTerms::fkLogarithmic &&
            Y.Fast.Kind == TAxisMapping::TFastTerms::fkLogarithmic) {
            const __m128d v = _mm_set_pd(WY, WX);
            const __m128d inRange = _mm_and_pd(_mm_cmpge_pd(v, _mm_set1_pd(TAxisMapping::LogFloor)),
                                               _mm_cmple_pd(v, _mm_set1_pd(DBL_MAX)));
            if (_mm_movemask_pd(inRange) == 3) return LogPair(v, WX, WY);
        }
#endif
        return {X.MapFast(WX), Y.MapFast(WY)};
    }
    void PixelToWorld(Extended PX, Extended PY, double& WX, double& WY) const noexcept {
        WX = X.Unmap(PX);
        WY = Y.Unmap(PY);
    }

private:
#if defined(__SSE2__)
    // WorldToPixelFast of a point v = (WX, WY) both of whose values MapLogarithm may be asked
    // about.
    TPoint LogPair(__m128d v, double WX, double WY) const noexcept {
        const __m128d logs = FastLogPair(v, WX, WY);
        const __m128d p = _mm_add_pd(_mm_mul_pd(_mm_set_pd(Y.Fast.K, X.Fast.K), logs), _mm_set_pd(Y.Fast.D, X.Fast.D));
        const __m128d rounder = _mm_set1_pd(TAxisMapping::Rounder);
        const __m128d r = _mm_sub_pd(_mm_add_pd(p, rounder), rounder);
        const __m128d off = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_sub_pd(p, r));
        if (_mm_movemask_pd(_mm_cmplt_pd(off, _mm_set_pd(Y.Fast.QuickHalf, X.Fast.QuickHalf))) == 3) {
            // ClampWhole on both.
            const __m128d limit = _mm_set1_pd(TAxisMapping::PixelMax);
            const __m128i q = _mm_cvttpd_epi32(_mm_max_pd(_mm_min_pd(r, limit), _mm_sub_pd(_mm_setzero_pd(), limit)));
            return {_mm_cvtsi128_si32(q), _mm_cvtsi128_si32(_mm_srli_si128(q, 4))};
        }
        return {X.MapLogarithm(WX, _mm_cvtsd_f64(logs)), Y.MapLogarithm(WY, _mm_cvtsd_f64(_mm_unpackhi_pd(logs, logs)))};
    }
#endif
};

// The X axis mapping of a chart area for the range Low … High (High < Low reverses it): Low
// lands on the area's left edge, High on its right edge. Without extent (A ≤ 0) every value
// maps to Width / 2. False, with Out unchanged, for a logarithmic axis with an end ≤ 0.
bool ComputeXMapping(const TChartGeometry& g, double Low, double High, bool Logarithmic,
                     TAxisMapping& Out) noexcept;
// The Y axis alike: Low on the bottom edge, High on the top edge; without extent Height / 2.
bool ComputeYMapping(const TChartGeometry& g, double Low, double High, bool Logarithmic,
                     TAxisMapping& Out) noexcept;

}  // namespace kvb
