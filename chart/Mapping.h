// The chart's geometry and the world-to-pixel mapping of its layers, as values without a
// canvas or a control: the chart holds one TLayerMapping per layer and recomputes them when a
// size, a margin or a range changes; the renderer and the mouse handling map through them.
#pragma once

#include <cmath>
#include <cstdint>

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
struct TAxisMapping {
    Extended K = 0;
    Extended D = 0;
    bool Logarithmic = false;
    // Where values the axis cannot place go: values ≤ 1e-100 on a logarithmic axis, and NaN on
    // any axis. That is the control edge at the axis' low end (X: 0, or Width when the axis
    // runs right to left; Y: Height, or 0 when it runs downwards), just outside the chart area.
    Integer LowEnd = 0;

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
    // K and D as doubles, and how near a half a pixel may lie before MapFast hands it to Map:
    // ComputeXMapping and ComputeYMapping set them with K and D.
    double KFast = 0;
    double DFast = 0;
    double FastSlack = 0.5;

    // Map's result for a mapping made by ComputeXMapping or ComputeYMapping, several times
    // faster: the pixel is worked out in doubles, which is exact unless it lies so near a half
    // that the double and the extended computation could round apart (then, and for values
    // beyond ±2^30, NaN and logarithms of values ≤ 1e-100, Map decides).
    Integer MapFast(double value) const noexcept {
        // The double 1e-100 is the smallest one above the extended LogEpsilon.
        if (!Logarithmic) return MapFastAt(value, value);
        return value >= 1e-100 ? MapFastAt(std::log(value), value) : Map(value);
    }
    // MapFast once the logarithm (on a logarithmic axis) is taken: x is the value or its log.
    Integer MapFastAt(double x, double value) const noexcept {
        const double p = KFast * x + DFast;
        if (!(std::fabs(p) < 1073741824.0)) return Map(value);  // also NaN
        // Adding and taking away 1.5 · 2^52 rounds to an integer with halves to even.
        const double r = (p + 0x1.8p52) - 0x1.8p52;
        if (0.5 - std::fabs(p - r) > FastSlack) return static_cast<Integer>(r);
        return Map(value);
    }
    // FastSlack for a mapping with these coefficients: how far the double pixel can be from the
    // extended one while |p| < 2^30. It bounds the rounding of K, D, the product and the sum and
    // one unit of the double logarithm, (|K·x| + |D| + |p|) · 2^-51 with |K·x| ≤ |p| + |D|, and
    // takes 64 times that.
    static double SlackFor(double dFast) noexcept { return (0x1p31 + 2 * std::fabs(dFast)) * 0x1p-45; }
    // The inverse (a logarithmic axis gives e raised to it); undefined (±Inf or NaN) on an axis
    // without extent, where K is 0.
    double Unmap(Extended pixel) const noexcept {
        const Extended v = (pixel - D) / K;
        return static_cast<double>(Logarithmic ? std::exp(v) : v);
    }
};

// One layer: its X and Y axis.
struct TLayerMapping {
    TAxisMapping X, Y;

    TPoint WorldToPixel(double WX, double WY) const noexcept { return {X.Map(WX), Y.Map(WY)}; }
    // The same through MapFast; on a logarithmic layer both logarithms are taken first, next to
    // each other.
    TPoint WorldToPixelFast(double WX, double WY) const noexcept { return {X.MapFast(WX), Y.MapFast(WY)}; }
    void PixelToWorld(Extended PX, Extended PY, double& WX, double& WY) const noexcept {
        WX = X.Unmap(PX);
        WY = Y.Unmap(PY);
    }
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
