// The per-axis mapping coefficients of the chart area.
#include <cmath>

#include "chart/Mapping.h"

namespace kvb {

namespace {

// Low lands on pixel P0 and High on P1 (P0 and P1 the area's two edges along the axis). A range
// of no width, or one whose coefficients do not come out finite (ends near the double's limits
// in opposite directions), maps everything to Middle like an axis without extent: the chart
// stays drawable and no pixel is made up from an infinity.
bool Compute(Int64 extent, Int64 p0, Int64 p1, Extended middle, double low, double high,
             bool logarithmic, Integer lowEnd, TAxisMapping& out) noexcept {
    TAxisMapping m;
    m.Logarithmic = logarithmic;
    m.LowEnd = lowEnd;
    if (logarithmic && !(low > LogEpsilon && high > LogEpsilon)) return false;
    if (extent > 0) {
        const Extended l = logarithmic ? std::log(static_cast<Extended>(low)) : low;
        const Extended h = logarithmic ? std::log(static_cast<Extended>(high)) : high;
        const Extended span = h - l;
        m.K = static_cast<Extended>(p1 - p0) / span;
        m.D = (static_cast<Extended>(p0) * h - static_cast<Extended>(p1) * l) / span;
        if (!std::isfinite(m.K) || !std::isfinite(m.D)) {
            m.K = 0;
            m.D = middle;
        }
    } else {
        m.K = 0;
        m.D = middle;
    }
    m.PrepareFast();
    out = m;
    return true;
}

}  // namespace

bool ComputeXMapping(const TChartGeometry& g, double Low, double High, bool Logarithmic,
                     TAxisMapping& Out) noexcept {
    // KX = A / (H − L) and DX = (MarginLeft · H − AreaRight · L) / (H − L).
    return Compute(g.A(), g.MarginLeft, g.AreaRight(), static_cast<Extended>(g.Width) / 2, Low,
                   High, Logarithmic, High >= Low ? 0 : g.Width, Out);
}

bool ComputeYMapping(const TChartGeometry& g, double Low, double High, bool Logarithmic,
                     TAxisMapping& Out) noexcept {
    // KY = −B / (H − L) and DY = (AreaBottom · H − MarginTop · L) / (H − L).
    return Compute(g.B(), g.AreaBottom(), g.MarginTop, static_cast<Extended>(g.Height) / 2, Low,
                   High, Logarithmic, High >= Low ? g.Height : 0, Out);
}

}  // namespace kvb
