// The chart's rendering pipeline on the headless host:
//   BM_DemoChartPaint: a full Paint of one chart of the demo (417 × 169, caption, two labelled
//     axes, 500 line-to items), target at most 300 µs.
//   BM_ShowItems100k_vs_Polylines: ShowItems of a chart with 100,000 line-to items against
//     drawing the same mapped points straight onto a bitmap of the chart area as polylines of
//     200 points, in turns in the same run (counter "ratio", target at most 1.5). The reference
//     canvas draws once with the pixel-identical polyline reduction (as every canvas does by
//     default) and once without it ("ratio_unreduced"): with the reduction, 100,000 points on a
//     chart 350 pixels wide cost the canvas less than reading the 112-byte items does.
// Times are the thread's processor time: the machine is shared, and time spent waiting for a
// core would otherwise fall on whichever side it happened to hit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <span>
#include <vector>

#include "chart/KVB_plotix.h"
#include "platform/hosts/headless/Headless.h"

namespace {

using namespace kvb;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

class TBenchChart : public TPlotix {
public:
    explicit TBenchChart(TComponent* AOwner) : TPlotix(AOwner) {}
    using TCustomPlotix::Paint;
};

// A shown form with one chart set up as the demo's: 417 × 169, margins 50, 20, 20, 40, X 0 … 512
// and Y −7 … 7 with labelled axes, a caption.
struct Stage {
    THeadlessHost host;
    TForm* form = nullptr;
    TBenchChart* chart = nullptr;

    Stage() {
        form = Application()->CreateForm<TForm>();
        form->SetBounds(0, 0, 450, 200);
        chart = new TBenchChart(form);
        chart->SetParent(form);
        chart->BeginUpdate();
        chart->SetBounds(16, 8, 417, 169);
        chart->SetCaption("Signal");
        chart->Scale1X()->SetRangeLow(0);
        chart->Scale1X()->SetRangeHigh(512);
        chart->Scale1X()->SetShortTicks(true);
        chart->Scale1X()->SetDecPlaces(-2);
        chart->Scale1Y()->SetRangeLow(-7);
        chart->Scale1Y()->SetRangeHigh(7);
        chart->Scale1Y()->SetDecPlaces(-2);
        chart->EndUpdate();
        form->Show();
        Application()->ProcessMessages();
    }
};

void BM_DemoChartPaint(benchmark::State& state) {
    Stage s;
    s.chart->SetDataColor(clBlue);
    for (int i = 1; i <= 500; ++i) s.chart->DrawPenTo(i, 3 * std::sin(0.12 * i) + 1.6 * std::cos(0.071 * i));
    double seconds = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        s.chart->Paint();
        seconds += ThreadSeconds() - t0;
    }
    state.counters["paint_us"] = 1e6 * seconds / double(state.iterations());
}
BENCHMARK(BM_DemoChartPaint)->Unit(benchmark::kMicrosecond);

// 100,000 points of a dense curve over the demo chart's X range, and the same points mapped
// to the chart area's bitmap.
void BM_ShowItems100k_vs_Polylines(benchmark::State& state) {
    Stage s;
    constexpr int kItems = 100000;
    s.chart->SetDataColor(clBlue);
    std::vector<TPoint> mapped;
    const TChartGeometry& g = s.chart->Geometry();
    mapped.push_back({0, 0});  // the first line-to starts at the area's top-left corner
    for (int i = 1; i <= kItems; ++i) {
        const double x = 512.0 * i / kItems, y = 3 * std::sin(0.12 * x) + 1.6 * std::cos(0.071 * x) + 0.5 * std::sin(7.0 * i);
        s.chart->DrawPenTo(x, y);
        const TPoint p = s.chart->WorldToPixel(1, x, y);
        mapped.push_back({p.X - g.MarginLeft, p.Y - g.MarginTop});
    }
    TBitmap reference;
    reference.SetSize(static_cast<Integer>(g.A() + 1), static_cast<Integer>(g.B() + 1));
    reference.Canvas()->Pen()->SetColor(clBlue);
    TBitmap unreduced;
    unreduced.SetSize(reference.Width(), reference.Height());
    unreduced.Canvas()->Pen()->SetColor(clBlue);
    unreduced.Canvas()->SetReducePolylines(false);
    double show = 0, polylines = 0, plain = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        s.chart->ShowItems();
        const double t1 = ThreadSeconds();
        TCanvas* c = reference.Canvas();
        for (std::size_t from = 0; from + 1 < mapped.size(); from += 199)
            c->Polyline(std::span<const TPoint>(mapped.data() + from, std::min<std::size_t>(200, mapped.size() - from)));
        benchmark::DoNotOptimize(reference.Bits());
        const double t2 = ThreadSeconds();
        TCanvas* u = unreduced.Canvas();
        for (std::size_t from = 0; from + 1 < mapped.size(); from += 199)
            u->Polyline(std::span<const TPoint>(mapped.data() + from, std::min<std::size_t>(200, mapped.size() - from)));
        benchmark::DoNotOptimize(unreduced.Bits());
        const double t3 = ThreadSeconds();
        show += t1 - t0;
        polylines += t2 - t1;
        plain += t3 - t2;
    }
    state.counters["ratio"] = show / polylines;
    state.counters["ratio_unreduced"] = show / plain;
    state.counters["unreduced_ms"] = 1e3 * plain / double(state.iterations());
    state.counters["showitems_ms"] = 1e3 * show / double(state.iterations());
    state.counters["polylines_ms"] = 1e3 * polylines / double(state.iterations());
}
BENCHMARK(BM_ShowItems100k_vs_Polylines)->Unit(benchmark::kMillisecond);

}  // namespace
