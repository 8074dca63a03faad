// The chart under the mouse: one pan move over a demo-sized chart with 1,000 items, its repaint
// included (target: 300 µs), and one move of a zoom-window band, which draws two inverted
// rectangles on the window and never repaints (target: 20 µs). The input goes through the
// headless host as a window system would deliver it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "chart/KVB_plotix.h"
#include "platform/hosts/headless/Headless.h"

namespace {

using namespace kvb;

// The demo's chart on a shown form: 417 × 169, margins 50, 20, 20, 40, X 0 … 512 and Y −7 … 7,
// a curve of 1,000 points.
struct Stage {
    THeadlessHost host;
    TForm* form = nullptr;
    TPlotix* chart = nullptr;

    explicit Stage(TMouseActMode mode) {
        form = new TForm(Application());
        form->SetBounds(0, 0, 440, 200);
        chart = new TPlotix(form);
        chart->SetParent(form);
        chart->SetBounds(0, 0, 417, 169);
        form->Show();
        chart->SetRangeWithJoints(1, false, false, 0, -7, 512, 7);
        chart->MovePenTo(0.0, 0.0);
        for (int i = 1; i < 1000; ++i) chart->DrawPenTo(i * 0.512, 6 * std::sin(i * 0.05));
        chart->ShowItems();
        chart->SetMouseAction(mode);
        host.MouseMove(form, 200, 80);
        host.MouseDown(form, mbLeft, 200, 80);
        host.MouseMove(form, 201, 80);
    }
    ~Stage() { host.MouseUp(form, mbLeft, 201, 80); }
};

// Each move goes back and forth by 20 pixels, so each one changes the ranges and repaints.
void BM_PanMove(benchmark::State& state) {
    Stage s(maPan);
    const Integer before = s.chart->PaintCount();
    int i = 0;
    for (auto _ : state) {
        s.host.MouseMove(s.form, (i++ & 1) ? 221 : 181, 80);
    }
    state.counters["paints per move"] =
        static_cast<double>(s.chart->PaintCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PanMove)->Unit(benchmark::kMicrosecond);

void BM_BandMove(benchmark::State& state) {
    Stage s(maZoomWind);
    const Integer before = s.chart->PaintCount();
    int i = 0;
    for (auto _ : state) {
        ++i;
        s.host.MouseMove(s.form, 240 + i % 100, 100 + i % 40);
    }
    state.counters["paints per move"] =
        static_cast<double>(s.chart->PaintCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BandMove)->Unit(benchmark::kMicrosecond);

}  // namespace
