// The chart's model: mapping world points to pixels on a linear and on a logarithmic layer (the
// logarithmic figure is to stay within 3 × the linear one), re-applying all 32 axes and 16
// ranges after a settings change, and making a chart with everything it owns.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "chart/KVB_plotix.h"

namespace {

// The demo's chart: 417 × 169, margins 50, 20, 20, 40; layer 1 linear 0 … 512 × −7 … 7, layer 2
// logarithmic 1 … 1000 on both axes.
std::unique_ptr<kvb::TPlotix> DemoChart() {
    auto chart = std::make_unique<kvb::TPlotix>(nullptr);
    chart->SetBounds(0, 0, 417, 169);
    chart->Scale1X()->SetRangeHigh(512);
    chart->Scale1Y()->SetRangeLow(-7);
    chart->Scale1Y()->SetRangeHigh(7);
    for (kvb::TScaleProps* s : {static_cast<kvb::TScaleProps*>(chart->LayerScaleX(2)),
                                static_cast<kvb::TScaleProps*>(chart->LayerScaleY(2))}) {
        s->SetRangeLow(1);
        s->SetRangeHigh(1000);
        s->SetLogarithmic(true);
    }
    return chart;
}

struct Points {
    std::vector<double> x, y;
    Points(double lo, double hi, double ylo, double yhi) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> dx(lo, hi), dy(ylo, yhi);
        for (int i = 0; i < 4096; ++i) {
            x.push_back(dx(rng));
            y.push_back(dy(rng));
        }
    }
};

void MapPoints(benchmark::State& state, kvb::Integer layer, const Points& p) {
    const auto chart = DemoChart();
    const std::size_t n = p.x.size();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const kvb::TPoint q = chart->WorldToPixel(layer, p.x[i], p.y[i]);
            sum += q.X + q.Y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

// One point on both axes; the time per item is the time per point.
void BM_WorldToPixelLinear(benchmark::State& state) { MapPoints(state, 1, Points(0, 512, -7, 7)); }
void BM_WorldToPixelLog(benchmark::State& state) { MapPoints(state, 2, Points(1, 1000, 1, 1000)); }

void BM_ScaleSettingsChanged(benchmark::State& state) {
    const auto chart = DemoChart();
    for (auto _ : state) chart->ScaleSettingsChanged(nullptr);
}

// A new chart with its 32 axis scales and settings, 4 crosshairs, 50 text labels, bitmaps and
// trace, reset to its defaults; and freed again.
void BM_CreateAndReset(benchmark::State& state) {
    for (auto _ : state) {
        kvb::TPlotix chart(nullptr);
        benchmark::DoNotOptimize(chart.PaintCount());
    }
}

void BM_ResetChart(benchmark::State& state) {
    const auto chart = DemoChart();
    for (auto _ : state) chart->ResetChart();
}

}  // namespace

BENCHMARK(BM_WorldToPixelLinear);
BENCHMARK(BM_WorldToPixelLog);
BENCHMARK(BM_ScaleSettingsChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateAndReset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResetChart)->Unit(benchmark::kMicrosecond);
