// The pipeline's rules without a canvas: caption trimming and placing, grid values, the
// crosshairs' inner band.
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/Pipeline.h"

namespace kvb {

namespace {
// Clamps a 64-bit coordinate into the Integer range, so a sum such as Width plus a large PosX ends
// at the nearest representable pixel instead of wrapping.
Integer Saturate(Int64 v) noexcept {
    return static_cast<Integer>(
        std::clamp<Int64>(v, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}
}  // namespace

// =======================================================================================
// [SECTION] Caption

Integer CaptionKeep(Integer Length, Integer Width, Integer Trim, Int64 Room) noexcept {
    // A Trim of 0 turns trimming off; -1 tells the caller to keep the caption whole.
    if (Trim == 0) return -1;
    // t is Trim percent of Room, rounded; for example Trim 50 and Room 300 give t = 150.
    const Int64 t = Round(0.01L * Trim * static_cast<Extended>(Room));
    if (Width <= t) return -1;
    // Width > t ≥ … so Width is positive unless t is negative; a caption without width (all
    // zero-advance characters) keeps nothing but the dots.
    if (Width <= 0) return 0;
    // Keeps characters in proportion to the allowed share of the width, less two for the dots;
    // Length 40, Width 400 and t 150 give 15 − 2 = 13.
    const Int64 keep = Round(static_cast<Extended>(Length) * t / Width) - 2;
    return static_cast<Integer>(std::clamp<Int64>(keep, 0, Length));
}

std::string TrimmedCaption(const std::string& Caption, Integer Width, Integer Trim, Int64 Room) {
    // The length counts the string's bytes, capped at the Integer maximum so the cast cannot wrap.
    const Integer length = static_cast<Integer>(std::min<std::size_t>(Caption.size(), std::numeric_limits<Integer>::max()));
    const Integer keep = CaptionKeep(length, Width, Trim, Room);
    // A negative keep means the caption fits or trimming is off, so it comes back unchanged.
    if (keep < 0) return Caption;
    return Caption.substr(0, static_cast<std::size_t>(keep)) + "...";
}

TPoint CaptionTopLeft(TCaptionAnchorHoriz Horiz, TCaptionAnchorVert Vert, Integer PosX, Integer PosY,
                      TAlignment Alignment, Integer TextWidth, const TChartGeometry& g) noexcept {
    // Widened to 64 bits so the anchor sums cannot overflow before Saturate limits them.
    const Int64 W = g.Width, H = g.Height, S = g.ShadowWidth;
    Int64 x = PosX, y = PosY;
    switch (Horiz) {
        case cahControlLeft: break;
        case cahChartLeft: x += g.MarginLeft; break;
        // The centre of the chart area without the shadow; Width 400, margins 50 and 30, and
        // shadow 4 give 50 + 316 / 2 = 208, added to PosX.
        case cahChartCenter: x += g.MarginLeft + (W - g.MarginLeft - g.MarginRight - S) / 2; break;
        case cahChartRight: x += W - g.MarginRight - S; break;
        case cahControlRight: x += W; break;
    }
    switch (Vert) {
        case cavControlTop: break;
        case cavChartTop: y += g.MarginTop; break;
        case cavChartCenter: y += g.MarginTop + (H - g.MarginTop - g.MarginBottom - S) / 2; break;
        case cavChartBottom: y += H - g.MarginBottom; break;
        case cavControlBottom: y += H; break;
    }
    // For right-justified text the anchor is the text's right end; for centred text it is the
    // middle, with the half-width rounding toward zero.
    if (Alignment == taRightJustify) x -= TextWidth;
    else if (Alignment == taCenter) x -= TextWidth / 2;
    return {Saturate(x), Saturate(y)};
}

// =======================================================================================
// [SECTION] Grid

namespace {

// log10 of v, taken as the whole number it lies within 1e-14 of.
double SnappedLog10(double v) noexcept {
    const double l = std::log10(v);
    const double whole = std::nearbyint(l);
    return std::fabs(l - whole) < 1e-14 ? whole : l;
}

// The first grid value for a logarithmic rule: -1 takes the next power of ten at or above low, -2
// moves the rounded mantissa up to 2, 5 or 10, and any other rule keeps the rounded mantissa; low
// 0.03 gives 0.05 under -2 and 0.03 under -3.
double FirstLogValue(double low, int rule) noexcept {
    const double l = std::log10(low);
    if (rule == -1) return std::pow(10.0, std::ceil(l));
    const double p = std::floor(l);
    const double decade = std::pow(10.0, p);
    const double m = static_cast<double>(Round(std::pow(10.0L, static_cast<Extended>(l - p))));
    if (rule == -2) return decade * (m <= 2 ? 2 : m <= 5 ? 5 : 10);
    return decade * m;
}

}  // namespace

double NextLogGridValue(double g, int Rule) noexcept {
    if (Rule == -1) return g * 10;
    // The snap keeps an exact power such as 100 in its own decade, so the mantissa is 1 and not a
    // rounded 10.
    const double l = SnappedLog10(g);
    const double p = std::floor(l);
    const double decade = std::pow(10.0, p);
    const double m = static_cast<double>(Round(std::pow(10.0L, static_cast<Extended>(l - p))));
    // Rule -2 walks 1, 2, 5, 10 in each decade, and the other rule adds one mantissa step; 0.05
    // goes to 0.1 under -2, and 0.09 goes to 0.1 under -3.
    if (Rule == -2) return decade * (m < 2 ? 2 : m < 5 ? 5 : 10);
    return decade * (m + 1);
}

void GridValues(const TGridAxis& Axis, std::size_t Cap, std::vector<double>& Out) {
    Out.clear();
    auto take = [&](double v) {
        // Returning false ends the loops: the value is not below High, it is not finite, or Cap
        // values are already stored.
        if (!(v < Axis.High) || !std::isfinite(v) || Out.size() >= Cap) return false;
        Out.push_back(v);
        return true;
    };
    // With a spacing of 0 the given ticks are used; the low end is added only when there are none,
    // and the high end is always offered to take.
    if (Axis.Spacing == 0) {
        for (const double t : Axis.Ticks)
            if (!take(t)) return;
        if (Axis.Ticks.empty()) take(std::min(Axis.ScaleLow, Axis.ScaleHigh));
        take(std::max(Axis.ScaleLow, Axis.ScaleHigh));
        return;
    }
    // Only spacings -1, -2 and -3 on a logarithmic axis pick a log rule; any other nonzero spacing
    // is a linear step of its absolute value.
    const bool logRule = Axis.Logarithmic && (Axis.Spacing == -1 || Axis.Spacing == -2 || Axis.Spacing == -3);
    if (logRule) {
        if (!(Axis.Low > 0)) return;
        const int rule = static_cast<int>(Axis.Spacing);
        double g = FirstLogValue(Axis.Low, rule);
        while (take(g)) {
            const double next = NextLogGridValue(g, rule);
            // Stops once the next value no longer grows, which keeps the loop from running
            // forever.
            if (!(next > g)) return;
            g = next;
        }
        return;
    }
    const double step = std::fabs(Axis.Spacing);
    // The first multiple of step at or above Low; Low 0.3 and step 0.25 give ceil(1.2) · 0.25 =
    // 0.5.
    double g = std::ceil(Axis.Low / step) * step;
    while (take(g)) {
        const double next = g + step;
        // Stops when adding step no longer changes g at its size, for example g 1e20 with step 1.
        if (!(next > g)) return;
        g = next;
    }
}

// =======================================================================================
// [SECTION] Crosshairs

bool CrossHairInBandX(Int64 P, Integer Width, const TChartGeometry& g) noexcept {
    // P must lie strictly inside the area shrunk by half the line width on each side; MarginLeft
    // 50, AreaRight 450 and Width 5 give 52 < P < 448.
    const Int64 h = Width / 2;
    return Int64{g.MarginLeft} + h < P && P < g.AreaRight() - h;
}

bool CrossHairInBandY(Int64 P, Integer Width, const TChartGeometry& g) noexcept {
    const Int64 h = Width / 2;
    return Int64{g.MarginTop} + h < P && P < g.AreaBottom() - h;
}

}  // namespace kvb
