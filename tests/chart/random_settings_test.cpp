// Seeded random values on every published chart property and on all 32 axis settings (NaN,
// infinities, ±1e300, denormals, equal and reversed ranges, logarithmic axes with non-positive
// ends, margins and sizes far out, joints, limits), each run followed by the mapping, mapped
// points, range changes with joints and a standard layout. Every run must end without a crash
// or a sanitizer report; the only exceptions allowed are the chart's own messages.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <utility>
#include <vector>
#include <random>
#include <string>

#include "chart/KVB_plotix.h"
#include "chart/RandomChart.h"
#include "platform/classes/Layout.h"

namespace kvb {
namespace {

class RandomChart : public test::RandomSettler {
public:
    explicit RandomChart(std::uint32_t seed) : RandomSettler(seed) { other_ = otherChart_.get(); }

    void AfterSize() override { CheckSize(); }

    void CheckSize() {
        const TChartGeometry& g = chart_->Geometry();
        EXPECT_EQ(g.Width, chart_->Width());
        EXPECT_EQ(g.Height, chart_->Height());
        EXPECT_GE(Int64{chart_->Width()}, Int64{g.MarginLeft} + 80 + g.MarginRight + g.ShadowWidth);
        EXPECT_GE(Int64{chart_->Height()}, Int64{g.MarginTop} + 20 + g.MarginBottom + g.ShadowWidth);
    }

    // One run. Stepwise, every setting starts its own work at once (placing the axes,
    // re-applying every range, mapping); otherwise the settings go in between BeginUpdate and
    // EndUpdate, which does that work once with the same result.
    void Run(bool stepwise) {
        TPlotix& c = *chart_;
        if (r_.Chance(2)) c.ResetChart();
        if (!stepwise) c.BeginUpdate();
        // Every published property, the axes of layers 1 … 4 among them; and four of the other
        // 24 axis settings objects, different ones each run.
        Settle(&c, "");
        for (int i = 0; i < 4; ++i) {
            const Integer layer = r_.Int(5, 16);
            if (r_.Chance(50))
                Settle(c.LayerScaleX(layer), "L" + std::to_string(layer) + "X.");
            else
                Settle(c.LayerScaleY(layer), "L" + std::to_string(layer) + "Y.");
        }
        if (!stepwise) Try("EndUpdate", [&] { c.EndUpdate(); });
        Try("SetBounds", [&] {
            c.SetBounds(static_cast<Integer>(r_.Pixels()), static_cast<Integer>(r_.Pixels()),
                        static_cast<Integer>(r_.Pixels()), static_cast<Integer>(r_.Pixels()));
        });
        CheckSize();
        Try("SetRangeLimits", [&] { c.SetRangeLimits(r_.Number(), r_.Number(), r_.Number(), r_.Number()); });
        Try("UpdateMapping", [&] { c.UpdateMapping(); });
        for (int i = 0; i < 20; ++i) {
            const TPoint p = c.WorldToPixel(r_.Int(-3, 20), r_.Number(), r_.Number());
            ASSERT_NE(p.X, std::numeric_limits<Integer>::min());
            ASSERT_NE(p.Y, std::numeric_limits<Integer>::min());
        }
        for (int i = 0; i < 4; ++i)
            Try("SetRangeWithJoints", [&] {
                c.SetRangeWithJoints(r_.Int(-1, 17), r_.Chance(50), r_.Chance(50), r_.Number(), r_.Number(),
                                     r_.Number(), r_.Number());
            });
        Try("StandardLayout", [&] { c.SetStandardLayout(static_cast<TqxLayout>(r_.Int(0, 7))); });
        for (int i = 0; i < 5; ++i) {
            const TPoint p = c.WorldToPixel(r_.Int(1, 16), r_.Number(), r_.Number());
            ASSERT_NE(p.X, std::numeric_limits<Integer>::min());
            ASSERT_NE(p.Y, std::numeric_limits<Integer>::min());
        }
        // Now and then the whole of it copied onto the other chart, which maps it at its own size.
        if (r_.Chance(10)) {
            Try("Assign", [&] { other_->Assign(&c); });
            const TPoint p = other_->WorldToPixel(r_.Int(1, 16), r_.Number(), r_.Number());
            ASSERT_NE(p.X, std::numeric_limits<Integer>::min());
        }
    }

    std::unique_ptr<TPlotix> chart_ = std::make_unique<TPlotix>(nullptr);
    std::unique_ptr<TPlotix> otherChart_ = std::make_unique<TPlotix>(nullptr);
};

// 10,000 runs; one in 200 sets its values step by step, which costs a few hundred times as much
// (each axis setting re-applies all 32 axes and 16 ranges).
TEST(RandomChartSettings, EveryRunEndsWithoutACrash) {
    constexpr int kRuns = 10000;
    RandomChart random(20240611);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        random.Run(run % 200 == 7);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace kvb
