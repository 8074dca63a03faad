// Large curves on an 800 × 600 chart (the noisy signal of bench/support/Signal.h over the whole
// width), each against the memory floor measured in the same run:
//   BM_LineTos_ShowItems_vs_Read/n: ShowItems of a move-to and n − 1 line-to items against a
//     loop that only reads the X and Y of the same records (counter "ratio", target at most
//     1.5); ns_per_point shows how the cost grows from 1,000,000 to 10,000,000.
//   BM_Series_ShowItems_vs_Read/n/even: ShowItems of one series item of n points (pairs, or
//     evenly spaced samples: even 1) against a loop that only reads its points (16 or 8 bytes
//     a point), "ratio" target at most 1.5.
//   BM_Series_Add_vs_Memcpy/n/even: DrawSeries against a memcpy of its arrays into memory
//     already there (counter "ratio", target at most 2). ClearItems before each add is not
//     timed.
// Times are the thread's processor time: the machine is shared, and time spent waiting for a
// core would otherwise fall on whichever side it happened to hit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "bench/support/Signal.h"
#include "chart/KVB_plotix.h"
#include "platform/hosts/headless/Headless.h"

namespace {

using namespace kvb;
using bench::TSignal;

constexpr std::int64_t k1M = 1'000'000, k10M = 10'000'000;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

const TSignal& Signal(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<TSignal>> made;
    auto& s = made[n];
    if (!s) s = std::make_unique<TSignal>(bench::NoisySignal(n));
    return *s;
}

// A shown form with one 800 × 600 chart over the signal's ranges.
struct Stage {
    THeadlessHost host;
    TForm* form = nullptr;
    TPlotix* chart = nullptr;

    explicit Stage(std::size_t n) {
        form = Application()->CreateForm<TForm>();
        form->SetBounds(0, 0, 820, 620);
        chart = new TPlotix(form);
        chart->SetParent(form);
        chart->BeginUpdate();
        chart->SetBounds(0, 0, 800, 600);
        chart->Scale1X()->SetRangeLow(bench::SignalXLow(n));
        chart->Scale1X()->SetRangeHigh(bench::SignalXHigh(n));
        chart->Scale1Y()->SetRangeLow(bench::SignalYLow);
        chart->Scale1Y()->SetRangeHigh(bench::SignalYHigh);
        chart->EndUpdate();
        chart->SetDataColor(clBlue);
        form->Show();
        Application()->ProcessMessages();
    }
    ~Stage() { delete form; }
};

std::size_t Size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void Report(benchmark::State& state, double measured, double floor, const char* name) {
    const double it = double(state.iterations());
    state.counters["ratio"] = measured / floor;
    state.counters[name] = 1e3 * measured / it;
    state.counters["floor_ms"] = 1e3 * floor / it;
    state.counters["ns_per_point"] = 1e9 * measured / it / double(state.range(0));
}

void BM_LineTos_ShowItems_vs_Read(benchmark::State& state) {
    const std::size_t n = Size(state);
    const TSignal& s = Signal(n);
    Stage stage(n);
    stage.chart->SetAllocSize(TCustomPlotix::MaxAllocSize);
    stage.chart->MovePenTo(s.X[0], s.Y[0]);
    for (std::size_t i = 1; i < n; ++i) stage.chart->DrawPenTo(s.X[i], s.Y[i]);
    stage.chart->ShowItems();
    double show = 0, read = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        stage.chart->ShowItems();
        const double t1 = ThreadSeconds();
        double sum = 0;
        for (const TqxChartItem& it : stage.chart->DataItems().Items()) sum += it.X + it.Y;
        benchmark::DoNotOptimize(sum);
        const double t2 = ThreadSeconds();
        show += t1 - t0;
        read += t2 - t1;
    }
    Report(state, show, read, "showitems_ms");
}
BENCHMARK(BM_LineTos_ShowItems_vs_Read)->ArgName("n")->Arg(k1M)->Arg(k10M)->Unit(benchmark::kMillisecond);

void AddSeries(TPlotix& chart, const TSignal& s, bool even) {
    if (even)
        chart.DrawSeries(s.X[0], s.X.size() > 1 ? s.X[1] - s.X[0] : 1.0, s.Y);
    else
        chart.DrawSeries(s.X, s.Y);
}

void BM_Series_ShowItems_vs_Read(benchmark::State& state) {
    const std::size_t n = Size(state);
    const bool even = state.range(1) != 0;
    Stage stage(n);
    AddSeries(*stage.chart, Signal(n), even);
    const auto points = stage.chart->DataItems().SeriesPoints(0);
    const double* data = points->Data();
    const std::size_t values = points->Bytes() / sizeof(double);
    stage.chart->ShowItems();
    double show = 0, read = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        stage.chart->ShowItems();
        const double t1 = ThreadSeconds();
        double sum = 0;
        for (std::size_t i = 0; i < values; ++i) sum += data[i];
        benchmark::DoNotOptimize(sum);
        const double t2 = ThreadSeconds();
        show += t1 - t0;
        read += t2 - t1;
    }
    Report(state, show, read, "showitems_ms");
}
BENCHMARK(BM_Series_ShowItems_vs_Read)
    ->ArgNames({"n", "even"})
    ->ArgsProduct({{k1M, k10M}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_Series_Add_vs_Memcpy(benchmark::State& state) {
    const std::size_t n = Size(state);
    const bool even = state.range(1) != 0;
    const TSignal& s = Signal(n);
    Stage stage(n);
    std::vector<double> copyX(n), copyY(n);
    double add = 0, copy = 0;
    for (auto _ : state) {
        stage.chart->ClearItems();
        const double t0 = ThreadSeconds();
        AddSeries(*stage.chart, s, even);
        const double t1 = ThreadSeconds();
        if (!even) std::memcpy(copyX.data(), s.X.data(), n * sizeof(double));
        std::memcpy(copyY.data(), s.Y.data(), n * sizeof(double));
        benchmark::DoNotOptimize(copyX.data());
        benchmark::DoNotOptimize(copyY.data());
        benchmark::ClobberMemory();
        const double t2 = ThreadSeconds();
        add += t1 - t0;
        copy += t2 - t1;
    }
    Report(state, add, copy, "add_ms");
}
BENCHMARK(BM_Series_Add_vs_Memcpy)
    ->ArgNames({"n", "even"})
    ->ArgsProduct({{k1M, k10M}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
