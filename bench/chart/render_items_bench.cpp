// Rendering 100,000 line-to items through the item renderer against drawing the same mapped
// points straight onto the canvas as 200-point polylines, in turns in the same run (counter
// "ratio", target at most 1.5). Two curves on a 400 x 300 chart area: a dense one (many
// points per pixel column, like a long signal) and a random walk of segments of 1 to 10
// pixels.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "chart/Render.h"

namespace {

using namespace kvb;

constexpr int kItems = 100000;
constexpr Integer kAreaW = 400, kAreaH = 300;

struct Scene {
    TBitmap Bitmap;
    TItemRenderInput In;
    std::shared_ptr<TQxItemContainer> Items = std::make_shared<TQxItemContainer>();
    std::vector<TPoint> Mapped;  // the move-to's point, then every line-to's

    explicit Scene(bool walk) {
        TChartGeometry& g = In.Geometry;
        g.Width = kAreaW + 70;
        g.Height = kAreaH + 60;
        g.MarginLeft = 50;
        g.MarginRight = 20;
        g.MarginTop = 20;
        g.MarginBottom = 40;
        Bitmap.SetSize(static_cast<Integer>(g.A() + 1), static_cast<Integer>(g.B() + 1));
        const double xHigh = walk ? kAreaW : kItems, yLow = walk ? 0 : -1.2, yHigh = walk ? kAreaH : 1.2;
        for (TLayerMapping& m : In.Layers) {
            ComputeXMapping(g, 0, xHigh, false, m.X);
            ComputeYMapping(g, yLow, yHigh, false, m.Y);
        }
        In.Canvas = Bitmap.Canvas();
        In.DataItems = Items;
        In.Annotations = std::make_shared<TQxItemContainer>();

        std::mt19937 rng(7);
        double x = kAreaW / 2.0, y = kAreaH / 2.0;
        auto add = [&](Byte kind, double wx, double wy) {
            TqxChartItem& it = Items->Prepare(1000);
            it.ItemKind = kind;
            it.X = wx;
            it.Y = wy;
            it.Layer = 1;
            it.LineWidth = 1;
            it.FillColor = clSilver;
            Items->Commit();
            const TPoint p = In.Layers[0].WorldToPixel(wx, wy);
            Mapped.push_back({p.X - g.MarginLeft, p.Y - g.MarginTop});
        };
        add(ikMoveTo, walk ? x : 0, walk ? y : 0);
        for (int i = 1; i <= kItems; ++i) {
            if (walk) {
                const double len = 1 + rng() % 10;
                const double other = static_cast<double>(rng() % (2 * int(len) + 1)) - len;
                double dx = len, dy = other;
                if (rng() & 1) std::swap(dx, dy);
                if (rng() & 2) dx = -dx;
                if (rng() & 4) dy = -dy;
                if (x + dx < 0 || x + dx > kAreaW) dx = -dx;
                if (y + dy < 0 || y + dy > kAreaH) dy = -dy;
                x += dx;
                y += dy;
                add(ikLineTo, x, y);
            } else {
                add(ikLineTo, i, std::sin(i * 0.001) + 0.1 * std::sin(i * 0.37));
            }
        }
    }

    void Render(TItemRenderer& r) {
        r.StartItems(In);
        r.RenderItemPasses(In);
    }

    // The plain path: the mapped points as polylines of 200, each starting at the last end.
    void Reference() {
        TCanvas* c = Bitmap.Canvas();
        for (std::size_t from = 0; from + 1 < Mapped.size(); from += 199) {
            const std::size_t n = std::min<std::size_t>(200, Mapped.size() - from);
            c->Polyline(std::span<const TPoint>(Mapped.data() + from, n));
        }
    }
};

// The thread's processor time: the machine that runs the benchmarks is shared, and time
// spent waiting for a core would otherwise fall on whichever side it happened to hit.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void RunRatio(benchmark::State& state, bool walk) {
    Scene s(walk);
    TItemRenderer r;
    double renderer = 0, reference = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        s.Render(r);
        benchmark::DoNotOptimize(s.Bitmap.Bits());
        const double t1 = ThreadSeconds();
        s.Reference();
        benchmark::DoNotOptimize(s.Bitmap.Bits());
        const double t2 = ThreadSeconds();
        renderer += t1 - t0;
        reference += t2 - t1;
    }
    state.counters["ratio"] = renderer / reference;
    state.counters["renderer_ms"] = 1e3 * renderer / double(state.iterations());
    state.counters["polylines_ms"] = 1e3 * reference / double(state.iterations());
}

void BM_LineTo100k_vs_Polylines_Dense(benchmark::State& state) { RunRatio(state, false); }
void BM_LineTo100k_vs_Polylines_Walk(benchmark::State& state) { RunRatio(state, true); }
BENCHMARK(BM_LineTo100k_vs_Polylines_Dense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineTo100k_vs_Polylines_Walk)->Unit(benchmark::kMillisecond);

}  // namespace
