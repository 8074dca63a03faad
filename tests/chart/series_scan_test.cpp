// The scans behind the column pass of series: how far a run of values goes before a value
// that stops it, and the extremes of what it passed, wherever in the blocks the stop falls.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "chart/SeriesScan.h"

namespace kvb {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The model: walk the values one by one.
TValueExtent Walk(const std::vector<double>& y, std::size_t n) {
    TValueExtent e;
    for (; e.Count < n && std::isfinite(y[e.Count]); ++e.Count) {
        const double v = y[e.Count];
        e.Low = e.Count == 0 ? v : std::min(e.Low, v);
        e.High = e.Count == 0 ? v : std::max(e.High, v);
    }
    return e;
}

TEST(SeriesScan, FiniteExtentStopsAtTheFirstValueThatIsNotFinite) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (double stop : {kNaN, -kNaN, kInf, -kInf}) {
        for (std::size_t at = 0; at <= 100; ++at) {
            std::vector<double> y(100);
            for (double& v : y) v = any(rng);
            // Extremes next to the stop and at the ends, so that a block read past it shows.
            if (at > 0) y[at - 1] = 2e6;
            if (at + 1 < y.size()) y[at + 1] = -5e6;
            y[0] = -DBL_MAX;
            if (at < y.size()) y[at] = stop;
            const TValueExtent want = Walk(y, y.size()), got = FiniteExtent(y.data(), y.size());
            ASSERT_EQ(got.Count, want.Count) << stop << " at " << at;
            if (want.Count == 0) continue;
            ASSERT_EQ(got.Low, want.Low) << stop << " at " << at;
            ASSERT_EQ(got.High, want.High) << stop << " at " << at;
        }
    }
    // A count inside the array reads nothing beyond it.
    std::vector<double> y(64, 1.0);
    y[40] = 9;
    EXPECT_EQ(FiniteExtent(y.data(), 40).High, 1.0);
    EXPECT_EQ(FiniteExtent(y.data(), 0).Count, 0u);
}

TEST(SeriesScan, BandExtentStopsAtTheFirstPointOutsideTheBandOrWithoutAFiniteY) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> x(10, 20), y(-100, 100);
    struct Stop {
        double X, Y;
    };
    const Stop stops[] = {{9.999, 0}, {20.001, 0}, {kNaN, 0}, {15, kNaN}, {15, kInf}, {15, -kInf}};
    for (const Stop& stop : stops) {
        for (std::size_t at = 0; at <= 80; ++at) {
            std::vector<double> xy(160), ys(80);
            for (std::size_t i = 0; i < 80; ++i) {
                xy[2 * i] = i % 9 == 0 ? (i % 2 ? 10.0 : 20.0) : x(rng);  // the band's ends pass
                xy[2 * i + 1] = ys[i] = y(rng);
            }
            if (at < 80) {
                xy[2 * at] = stop.X;
                xy[2 * at + 1] = ys[at] = stop.Y;
                // A point that fails only on X still has a finite Y the model must not take.
                if (std::isfinite(stop.Y) && !(stop.X >= 10 && stop.X <= 20)) ys[at] = kNaN;
            }
            const TValueExtent want = Walk(ys, 80), got = BandExtent(xy.data(), 80, 10, 20);
            ASSERT_EQ(got.Count, want.Count) << stop.X << "," << stop.Y << " at " << at;
            if (want.Count == 0) continue;
            ASSERT_EQ(got.Low, want.Low) << at;
            ASSERT_EQ(got.High, want.High) << at;
        }
    }
    const double one[] = {15, 1};
    EXPECT_EQ(BandExtent(one, 1, 20, 10).Count, 0u);  // an empty band passes nothing
    EXPECT_EQ(BandExtent(one, 1, 15, 15).Count, 1u);
}

}  // namespace
}  // namespace kvb
