// World-to-pixel mapping of 1,000,000 values: TAxisMapping::Map called per value against the
// batched MapMany (the same results, computed in doubles), for a linear and a logarithmic
// axis, from a plain array and from the X of 112-byte chart items. Counter "speedup" of the
// _vs_ benchmarks: per-value time / batched time, measured in turns in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "chart/FastMapping.h"

namespace {

using namespace kvb;

constexpr int kValues = 1000000;

TAxisMapping AxisFor(bool logarithmic) {
    TChartGeometry g;
    g.Width = 800;
    g.Height = 600;
    g.MarginLeft = 40;
    g.MarginRight = 10;
    TAxisMapping m;
    if (logarithmic)
        ComputeXMapping(g, 1e-3, 1e4, true, m);
    else
        ComputeXMapping(g, -1.5, 2.5, false, m);
    return m;
}

// Values across the axis and a little beyond it.
const std::vector<double>& Values(bool logarithmic) {
    static const std::vector<double> linear = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> u(-1.7, 2.7);
        std::vector<double> v(kValues);
        for (double& x : v) x = u(rng);
        return v;
    }();
    static const std::vector<double> log = [] {
        std::mt19937 rng(2);
        std::uniform_real_distribution<double> u(-3.2, 4.2);
        std::vector<double> v(kValues);
        for (double& x : v) x = std::pow(10.0, u(rng));
        return v;
    }();
    return logarithmic ? log : linear;
}

const std::vector<TqxChartItem>& Items() {
    static const std::vector<TqxChartItem> items = [] {
        std::vector<TqxChartItem> it(kValues);
        const auto& v = Values(false);
        for (int i = 0; i < kValues; ++i) {
            it[i].X = v[i];
            it[i].Y = -v[i];
            it[i].ItemKind = ikLineTo;
        }
        return it;
    }();
    return items;
}

void PerValue(const TAxisMapping& m, const std::vector<double>& in, std::vector<Integer>& out) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = m.Map(in[i]);
    benchmark::DoNotOptimize(out.data());
}

void PerItem(const TAxisMapping& m, const std::vector<TqxChartItem>& in, std::vector<Integer>& out) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = m.Map(in[i].X);
    benchmark::DoNotOptimize(out.data());
}

void BM_MapPerValue(benchmark::State& state) {
    const bool log = state.range(0) != 0;
    const TAxisMapping m = AxisFor(log);
    std::vector<Integer> out(kValues);
    for (auto _ : state) PerValue(m, Values(log), out);
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_MapPerValue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MapMany(benchmark::State& state) {
    const bool log = state.range(0) != 0;
    const TAxisMapping m = AxisFor(log);
    std::vector<Integer> out(kValues);
    for (auto _ : state) {
        MapMany(m, Values(log), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_MapMany)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

// Both in turns on the same values; Arg 1 is the logarithmic axis.
void BM_MapPerValue_vs_MapMany(benchmark::State& state) {
    const bool log = state.range(0) != 0;
    const TAxisMapping m = AxisFor(log);
    std::vector<Integer> a(kValues), b(kValues);
    double single = 0, batched = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PerValue(m, Values(log), a);
        const auto t1 = Clock::now();
        MapMany(m, Values(log), b);
        benchmark::DoNotOptimize(b.data());
        const auto t2 = Clock::now();
        single += std::chrono::duration<double>(t1 - t0).count();
        batched += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["speedup"] = single / batched;
}
BENCHMARK(BM_MapPerValue_vs_MapMany)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The X of 112-byte items (112 MB for a million): per item against MapItems, and the floor
// of reading the X alone.
void BM_MapPerItem_vs_MapItems(benchmark::State& state) {
    const TAxisMapping m = AxisFor(false);
    const auto& items = Items();
    std::vector<Integer> a(kValues), b(kValues);
    double single = 0, batched = 0, read = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PerItem(m, items, a);
        const auto t1 = Clock::now();
        MapItems(m, items, &TqxChartItem::X, b);
        benchmark::DoNotOptimize(b.data());
        const auto t2 = Clock::now();
        double sum = 0;
        for (const TqxChartItem& it : items) sum += it.X;
        benchmark::DoNotOptimize(sum);
        const auto t3 = Clock::now();
        single += std::chrono::duration<double>(t1 - t0).count();
        batched += std::chrono::duration<double>(t2 - t1).count();
        read += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["speedup"] = single / batched;
    state.counters["vs_read"] = batched / read;
}
BENCHMARK(BM_MapPerItem_vs_MapItems)->Unit(benchmark::kMillisecond);

}  // namespace
