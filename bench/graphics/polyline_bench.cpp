// Polyline reduction: a 1,000,000-point noisy signal over 800 columns of an 800 x 600 bitmap
// (about 1,250 points per column), drawn through TCanvas::Polyline with and without the run
// reduction. Both draw the same pixels; the counter "speedup" of BM_Polyline_Plain_vs_Reduced
// is plain time / reduced time, measured in turns in the same run. The counter "ratio" of
// BM_PolylineReduced_vs_ReadPoints compares the reduced drawing with a loop that only reads
// the points (the memory floor).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace {

using namespace kvb;

constexpr Integer W = 800, H = 600;
constexpr int kPoints = 1000000;

// A sine of three periods with Gaussian noise, mapped onto whole pixels as a chart would.
const std::vector<TPoint>& Signal() {
    static const std::vector<TPoint> pts = [] {
        std::mt19937 rng(15);
        std::normal_distribution<double> noise(0, 40);
        std::vector<TPoint> p;
        p.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const double t = double(i) / kPoints;
            const double y = H / 2 - 180 * std::sin(2 * M_PI * 3 * t) + noise(rng);
            p.push_back({static_cast<Integer>(std::floor(t * W)), static_cast<Integer>(std::lround(y))});
        }
        return p;
    }();
    return pts;
}

void Draw(TBitmap& bmp, bool reduce, Integer width) {
    TCanvas* c = bmp.Canvas();
    c->SetReducePolylines(reduce);
    c->Pen()->SetWidth(width);
    c->Polyline(Signal());
    benchmark::DoNotOptimize(bmp.Bits());
}

void BM_PolylineReduced(benchmark::State& state) {
    TBitmap bmp;
    bmp.SetSize(W, H);
    for (auto _ : state) Draw(bmp, true, static_cast<Integer>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PolylineReduced)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_PolylinePlain(benchmark::State& state) {
    TBitmap bmp;
    bmp.SetSize(W, H);
    for (auto _ : state) Draw(bmp, false, static_cast<Integer>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PolylinePlain)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

// Both in turns, so that the ratio compares like with like on a shared machine.
void BM_Polyline_Plain_vs_Reduced(benchmark::State& state) {
    const Integer width = static_cast<Integer>(state.range(0));
    TBitmap a, b;
    a.SetSize(W, H);
    b.SetSize(W, H);
    double plain = 0, reduced = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Draw(a, false, width);
        const auto t1 = Clock::now();
        Draw(b, true, width);
        const auto t2 = Clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        reduced += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["speedup"] = plain / reduced;
    state.counters["plain_ms"] = 1000 * plain / double(state.iterations());
    state.counters["reduced_ms"] = 1000 * reduced / double(state.iterations());
}
BENCHMARK(BM_Polyline_Plain_vs_Reduced)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// The floor: every point read once, nothing drawn.
Int64 ReadPoints(const std::vector<TPoint>& p) {
    Int64 sum = 0;
    for (const TPoint& q : p) sum += q.X ^ q.Y;
    return sum;
}

void BM_PolylineReduced_vs_ReadPoints(benchmark::State& state) {
    TBitmap bmp;
    bmp.SetSize(W, H);
    double reduced = 0, read = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Draw(bmp, true, 1);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ReadPoints(Signal()));
        const auto t2 = Clock::now();
        reduced += std::chrono::duration<double>(t1 - t0).count();
        read += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = reduced / read;
}
BENCHMARK(BM_PolylineReduced_vs_ReadPoints)->Unit(benchmark::kMillisecond);

}  // namespace
