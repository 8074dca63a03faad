// Mapping many world values to pixels at once, with exactly the results of TAxisMapping::Map.
//
// Map computes K · v + D (K · ln v + D) in extended precision, clamps and rounds halves to
// even. Here the same is computed in doubles, with a bound on how far that result p can lie
// from the extended one. When the whole number r nearest to p is closer to p than 1/2 minus
// the bound, r is also the whole number nearest to the extended result, with no tie, and the
// answer is r clamped (Map clamps first, but the limits are whole numbers, so the order does
// not matter). Otherwise the value takes a careful path: a bound for this value alone, and
// Map itself next to a half or where the double result is not finite.
//
// The bound: K and D rounded to doubles are off by at most 2^-53 of themselves while they lie
// in the double's normal range (mappings outside it take Map for every value); the product
// and the sum add a rounding each, the extended computation two far smaller ones. Together
// that is below 4 · 2^-53 · (|K·v| + |D|) plus what an underflowing product can lose; the
// code allows 2^-48 of it plus 2^-1000. On a logarithmic axis the natural logarithm in double
// and in extended precision each add an error of the order of a unit in their last place
// (the C library's documented accuracy); the allowance there is 2^-44, hundreds of times that.
// The quick test uses one bound per mapping, the one for |K·v| up to 2^33 + 2|D|. A value
// with a larger |K·v| lands beyond ±2^33, where r and the extended result clamp alike
// whatever the error; an infinite or NaN result fails the test (p − r is NaN).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "chart/Items.h"
#include "chart/Mapping.h"

namespace kvb {

// One axis mapping prepared for mapping in doubles. A value: copy it freely; it does not refer
// to the TAxisMapping it was made from.
class TFastAxisMapping {
public:
    explicit TFastAxisMapping(const TAxisMapping& m) noexcept;

    // Exactly TAxisMapping::Map(value) of the mapping this was made from.
    Integer Map(double value) const noexcept {
        double a;
        switch (kind_) {
            case kLinear:
                a = k_ * value;  // NaN fails the test below
                break;
            case kLogarithmic:
                if (!(value >= logFloor_)) return exact_.LowEnd;  // ≤ 1e-100, or NaN
                a = k_ * std::log(value);
                break;
            case kConstant:
                if (exact_.Logarithmic && !(value >= logFloor_)) return exact_.LowEnd;
                return std::isfinite(value) ? constant_ : exact_.Map(value);
            default:
                return exact_.Map(value);
        }
        const double p = a + d_;
        const double r = (p + kRounder) - kRounder;
        if (std::fabs(p - r) < quickHalf_) return Clamp(r);
        return Careful(value, a, p);
    }

    // Map for each value: out[i] = Map(in[i]) for i below the shorter span's size.
    void MapMany(std::span<const double> in, std::span<Integer> out) const noexcept;

    const TAxisMapping& Exact() const noexcept { return exact_; }

private:
    enum Kind : std::uint8_t { kExact, kConstant, kLinear, kLogarithmic };
    static constexpr double kLinearSlack = 0x1p-48, kLogSlack = 0x1p-44, kFloor = 0x1p-1000;
    static constexpr double kMax = 2147483647.0;
    // Adding and taking away 1.5 · 2^52 rounds a double below 2^51 to a whole number.
    static constexpr double kRounder = 0x1.8p52;

    // Limits a whole number below 2^51 (or NaN, which gives kMax) to ±(2^31 − 1).
    static Integer Clamp(double r) noexcept {
        r = r < kMax ? r : kMax;
        r = r > -kMax ? r : -kMax;
        return static_cast<Integer>(r);
    }
    Integer Careful(double value, double a, double p) const noexcept;

    TAxisMapping exact_;
    Kind kind_ = kExact;
    double k_ = 0, d_ = 0;
    double quickHalf_ = -1;  // 1/2 less the quick test's bound; below 0: no quick test
    double logFloor_ = 0;    // the least double above LogEpsilon
    Integer constant_ = 0;
};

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

}  // namespace kvb
