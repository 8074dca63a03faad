// Large curves side by side with the chart a user would pick instead: QCustomPlot built for
// Qt 6, drawing the noisy signal of bench/support/Signal.h (1,000,000 and 10,000,000 points
// over the whole width) into an 800 x 600 off-screen QImage, against our own canvas drawing the
// same points. The peer is used here only; nothing else in the tree links it.
//
//   BM_PeerRender/N/adaptive/aa  the peer renders its already filled graph into the image
//                                (toPainter: layout, background, grid, axes with their labels,
//                                the graph). adaptive: its adaptive sampling on (1, its default)
//                                or off (0; every segment drawn). aa: the graph antialiased
//                                (1, its default) or not (0, aliased like our canvas).
//   BM_PeerRenderEmpty           the same plot with an empty graph: what the axes, grid and
//                                labels cost, so the curve's share can be told apart.
//   BM_PeerSetData/N             handing the data to an empty graph (setData of two sorted
//                                arrays); counter memcpy_ms is a copy of the same two arrays
//                                into memory already there, ratio = setData / memcpy.
//   BM_OurCanvas/N/premapped     our canvas, 800 x 600: white fill, then the points through
//                                TCanvas::Polyline in chunks of 200 (each chunk starting where
//                                the last one ended, as the chart gathers line-to items), solid
//                                pen of width 1, copy mode, polylines reduced (exactly).
//                                premapped 1: the points mapped to pixels beforehand (drawing
//                                alone); 0: the doubles mapped to pixels chunk by chunk into
//                                the 200-point buffer the polylines are drawn from, timed too.
//   BM_SideBySide/N/adaptive     ours (premapped 0) and the peer without antialiasing, with its
//                                adaptive sampling on or off, in turns in the same iterations;
//                                counter peer_vs_ours is the peer's time / ours. With adaptive
//                                sampling, lossy_pixels counts the pixels of the peer's picture
//                                that its sampling changes (against its own full drawing).
//   BM_ChartSideBySide/N/adaptive/series
//                                our chart control (TPlotix, 800 x 600 on the headless host,
//                                its default margins and axes) holding the same points as one
//                                series item (series 1, DrawSeries) or as a move-to and line-to
//                                items (series 0), against the peer without antialiasing with
//                                its adaptive sampling on or off, in turns in the same
//                                iterations, thread processor time. Counters: showitems_ms (our
//                                ShowItems: the chart area with its items), paint_ms (our full
//                                Paint: frame, axes with labels, chart area), peer_ms, and the
//                                ratios peer_vs_showitems and peer_vs_paint (above 1: ours is
//                                faster). Our pictures are exact; the peer's adaptive one is not.
//
// The peer's plot area is its axis rectangle (a little smaller than 800 x 600, inside the axes);
// ours spans the whole bitmap. The 10,000,000-point cases without adaptive sampling take
// seconds per iteration and run only a few. KVB_BENCH_IMAGES=<folder> makes BM_SideBySide write
// the pictures it compares into that folder.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/support/Signal.h"
#include "chart/FastMapping.h"
#include "chart/KVB_plotix.h"
#include "chart/Mapping.h"
#include "platform/graphics/Graphics.h"
#include "platform/hosts/headless/Headless.h"

namespace {

using namespace kvb;
using bench::TSignal;
using Clock = std::chrono::steady_clock;

constexpr int kW = 800, kH = 600;
constexpr std::size_t kPolylineChunk = 200;
constexpr std::int64_t k1M = 1'000'000, k10M = 10'000'000;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One signal per size for the whole run: 10,000,000 points take a while to generate.
const TSignal& Signal(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<TSignal>> made;
    auto& s = made[n];
    if (!s) s = std::make_unique<TSignal>(bench::NoisySignal(n));
    return *s;
}

// The peer is a widget: it needs an application object, which needs a platform. The offscreen
// one draws into memory, so no display is needed. The application is never deleted: the plots
// kept in statics for the whole run are destroyed at exit and must find it still there.
void EnsureApplication() {
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_peer";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

QVector<double> ToQVector(const std::vector<double>& v) {
    QVector<double> q(static_cast<qsizetype>(v.size()));
    std::memcpy(q.data(), v.data(), v.size() * sizeof(double));
    return q;
}

// The peer's plot with one graph, shown over the signal's ranges, as a user would set it up:
// default axes, grid and labels, a solid blue pen of width 1.
class TPeerPlot {
public:
    TPeerPlot() {
        EnsureApplication();
        plot_ = std::make_unique<QCustomPlot>();
        plot_->resize(kW, kH);
        graph_ = plot_->addGraph();
        graph_->setPen(QPen(QColor(0, 0, 255), 1, Qt::SolidLine));
        image_ = QImage(kW, kH, QImage::Format_RGB32);
    }

    void SetData(const QVector<double>& keys, const QVector<double>& values) {
        graph_->setData(keys, values, true);
    }
    void Fill(const TSignal& s) {
        SetData(ToQVector(s.X), ToQVector(s.Y));
        plot_->xAxis->setRange(bench::SignalXLow(s.Size()), bench::SignalXHigh(s.Size()));
        plot_->yAxis->setRange(bench::SignalYLow, bench::SignalYHigh);
    }
    void Clear() { graph_->data()->clear(); }
    void Configure(bool adaptive, bool antialiased) {
        graph_->setAdaptiveSampling(adaptive);
        graph_->setAntialiased(antialiased);
    }

    // What a repaint of the plot does, drawn into our image instead of the widget's buffers.
    void Render() {
        QCPPainter painter(&image_);
        plot_->toPainter(&painter, kW, kH);
        painter.end();
        benchmark::DoNotOptimize(image_.constBits());
    }
    const QImage& Image() const noexcept { return image_; }

private:
    std::unique_ptr<QCustomPlot> plot_;
    QCPGraph* graph_ = nullptr;
    QImage image_;
};

// One filled peer plot per size; the render benchmarks switch its settings between runs.
TPeerPlot& FilledPeer(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<TPeerPlot>> made;
    auto& p = made[n];
    if (!p) {
        p = std::make_unique<TPeerPlot>();
        p->Fill(Signal(n));
    }
    return *p;
}

// Our side: the signal mapped into an 800 x 600 bitmap the way a chart whose area is the whole
// bitmap maps it (Low on pixel 0, High on pixel 799 and 599: the chart area's right and bottom
// edge are part of it, hence the margins of 1), drawn as the chart draws line-to items: in
// polylines of up to 200 points, each starting at the point where the previous one ended.
class TOurCanvas {
public:
    explicit TOurCanvas(const TSignal& s) : signal_(s) {
        bitmap_.SetSize(kW, kH);
        TChartGeometry g;
        g.Width = kW;
        g.Height = kH;
        g.MarginRight = 1;
        g.MarginBottom = 1;
        ComputeXMapping(g, bench::SignalXLow(s.Size()), bench::SignalXHigh(s.Size()), false,
                        mapping_.X);
        ComputeYMapping(g, bench::SignalYLow, bench::SignalYHigh, false, mapping_.Y);
    }

    // The points mapped once, for DrawMapped.
    void MapAll() {
        points_.resize(signal_.Size());
        WorldToPixelMany(mapping_, signal_.X, signal_.Y, points_);
    }

    // The mapped points alone.
    void DrawMapped() {
        TCanvas* c = Begin();
        const std::size_t n = points_.size();
        for (std::size_t start = 0; start + 1 < n; start += kPolylineChunk - 1)
            c->Polyline(std::span<const TPoint>(points_.data() + start,
                                                std::min(kPolylineChunk, n - start)));
        benchmark::DoNotOptimize(bitmap_.Bits());
    }

    // Mapping and drawing chunk by chunk through one 200-point buffer, as a renderer streams
    // its items: no array of all the pixels in between.
    void MapAndDraw() {
        TCanvas* c = Begin();
        Integer x[kPolylineChunk], y[kPolylineChunk];
        TPoint chunk[kPolylineChunk];
        const std::size_t n = signal_.Size();
        for (std::size_t start = 0; start + 1 < n; start += kPolylineChunk - 1) {
            const std::size_t count = std::min(kPolylineChunk, n - start);
            mapping_.X.MapMany(std::span<const double>(signal_.X.data() + start, count), std::span<Integer>(x, count));
            mapping_.Y.MapMany(std::span<const double>(signal_.Y.data() + start, count), std::span<Integer>(y, count));
            for (std::size_t i = 0; i < count; ++i) chunk[i] = {x[i], y[i]};
            c->Polyline(std::span<const TPoint>(chunk, count));
        }
        benchmark::DoNotOptimize(bitmap_.Bits());
    }

    const TBitmap& Bitmap() const noexcept { return bitmap_; }

private:
    // A white picture and the pen every chunk is drawn with.
    TCanvas* Begin() {
        TCanvas* c = bitmap_.Canvas();
        c->Brush()->SetColor(clWhite);
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(Rect(0, 0, kW, kH));
        c->Pen()->SetColor(clBlue);
        c->Pen()->SetWidth(1);
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetMode(pmCopy);
        return c;
    }

    const TSignal& signal_;
    TBitmap bitmap_;
    TLayerMapping mapping_;
    std::vector<TPoint> points_;
};

std::size_t Size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void BM_PeerRender(benchmark::State& state) {
    TPeerPlot& peer = FilledPeer(Size(state));
    peer.Configure(state.range(1) != 0, state.range(2) != 0);
    for (auto _ : state) peer.Render();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PeerRenderEmpty(benchmark::State& state) {
    TPeerPlot peer;
    peer.Configure(true, false);
    for (auto _ : state) peer.Render();
}

void BM_PeerSetData(benchmark::State& state) {
    const std::size_t n = Size(state);
    const TSignal& s = Signal(n);
    const QVector<double> keys = ToQVector(s.X), values = ToQVector(s.Y);
    std::vector<double> copyX(n), copyY(n);
    TPeerPlot peer;
    double setting = 0, copying = 0;
    for (auto _ : state) {
        peer.Clear();
        const auto t0 = Clock::now();
        peer.SetData(keys, values);
        const auto t1 = Clock::now();
        std::memcpy(copyX.data(), keys.constData(), n * sizeof(double));
        std::memcpy(copyY.data(), values.constData(), n * sizeof(double));
        benchmark::DoNotOptimize(copyX.data());
        benchmark::DoNotOptimize(copyY.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        setting += Seconds(t0, t1);
        copying += Seconds(t1, t2);
    }
    state.counters["memcpy_ms"] = 1000 * copying / double(state.iterations());
    state.counters["ratio"] = setting / copying;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OurCanvas(benchmark::State& state) {
    TOurCanvas ours(Signal(Size(state)));
    const bool premapped = state.range(1) != 0;
    if (premapped) ours.MapAll();
    for (auto _ : state) {
        if (premapped)
            ours.DrawMapped();
        else
            ours.MapAndDraw();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::int64_t DifferingPixels(const QImage& a, const QImage& b) {
    std::int64_t count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) count += ra[x] != rb[x];
    }
    return count;
}

void BM_SideBySide(benchmark::State& state) {
    const std::size_t n = Size(state);
    const bool adaptive = state.range(1) != 0;
    const TSignal& s = Signal(n);
    TPeerPlot& peer = FilledPeer(n);
    peer.Configure(adaptive, false);
    TOurCanvas ours(s);
    ours.MapAndDraw();  // the peer's plot has drawn before, too
    double tOurs = 0, tPeer = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours.MapAndDraw();
        const auto t1 = Clock::now();
        peer.Render();
        const auto t2 = Clock::now();
        tOurs += Seconds(t0, t1);
        tPeer += Seconds(t1, t2);
    }
    const double it = double(state.iterations());
    state.counters["ours_ms"] = 1000 * tOurs / it;
    state.counters["peer_ms"] = 1000 * tPeer / it;
    state.counters["peer_vs_ours"] = tPeer / tOurs;
    if (!adaptive) return;

    // What the sampling costs the picture: the peer's adaptive picture against its full one.
    peer.Render();
    const QImage adaptiveImage = peer.Image().copy();
    peer.Configure(false, false);
    peer.Render();
    const QImage fullImage = peer.Image().copy();
    state.counters["lossy_pixels"] = double(DifferingPixels(adaptiveImage, fullImage));
    // To look at what is compared: KVB_BENCH_IMAGES=<folder> writes the three pictures there.
    if (const char* folder = std::getenv("KVB_BENCH_IMAGES")) {
        const std::string stem = std::string(folder) + "/n" + std::to_string(n) + "_";
        ours.Bitmap().SaveToPNGFile(stem + "ours.png");
        adaptiveImage.save(QString::fromStdString(stem + "peer_adaptive.png"));
        fullImage.save(QString::fromStdString(stem + "peer_full.png"));
    }
}

// The thread's processor time: the machine is shared.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Our chart control as a program would use it: an 800 x 600 TPlotix on a shown form of the
// headless host, over the signal's ranges, with the points as one series or as line-to items.
class TOurChart {
public:
    class TChart : public TPlotix {
    public:
        explicit TChart(TComponent* AOwner) : TPlotix(AOwner) {}
        using TCustomPlotix::Paint;
    };

    TOurChart(const TSignal& s, bool series) {
        form_ = Application()->CreateForm<TForm>();
        form_->SetBounds(0, 0, kW + 20, kH + 20);
        chart_ = new TChart(form_);
        chart_->SetParent(form_);
        chart_->BeginUpdate();
        chart_->SetBounds(0, 0, kW, kH);
        chart_->Scale1X()->SetRangeLow(bench::SignalXLow(s.Size()));
        chart_->Scale1X()->SetRangeHigh(bench::SignalXHigh(s.Size()));
        chart_->Scale1Y()->SetRangeLow(bench::SignalYLow);
        chart_->Scale1Y()->SetRangeHigh(bench::SignalYHigh);
        chart_->EndUpdate();
        chart_->SetDataColor(clBlue);
        chart_->SetAllocSize(TCustomPlotix::MaxAllocSize);
        if (series) {
            chart_->DrawSeries(s.X, s.Y);
        } else {
            chart_->MovePenTo(s.X[0], s.Y[0]);
            for (std::size_t i = 1; i < s.Size(); ++i) chart_->DrawPenTo(s.X[i], s.Y[i]);
        }
        form_->Show();
        Application()->ProcessMessages();
    }
    ~TOurChart() { delete form_; }

    void ShowItems() { chart_->ShowItems(); }
    void Paint() { chart_->Paint(); }

private:
    THeadlessHost host_;
    TForm* form_ = nullptr;
    TChart* chart_ = nullptr;
};

void BM_ChartSideBySide(benchmark::State& state) {
    const std::size_t n = Size(state);
    const bool adaptive = state.range(1) != 0;
    const TSignal& s = Signal(n);
    TPeerPlot& peer = FilledPeer(n);
    peer.Configure(adaptive, false);
    TOurChart ours(s, state.range(2) != 0);
    ours.ShowItems();
    double show = 0, paint = 0, tPeer = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        ours.ShowItems();
        const double t1 = ThreadSeconds();
        ours.Paint();
        const double t2 = ThreadSeconds();
        peer.Render();
        const double t3 = ThreadSeconds();
        show += t1 - t0;
        paint += t2 - t1;
        tPeer += t3 - t2;
    }
    const double it = double(state.iterations());
    state.counters["showitems_ms"] = 1000 * show / it;
    state.counters["paint_ms"] = 1000 * paint / it;
    state.counters["peer_ms"] = 1000 * tPeer / it;
    state.counters["peer_vs_showitems"] = tPeer / show;
    state.counters["peer_vs_paint"] = tPeer / paint;
}

}  // namespace

BENCHMARK(BM_ChartSideBySide)
    ->ArgNames({"n", "adaptive", "series"})
    ->ArgsProduct({{k1M}, {1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartSideBySide)
    ->ArgNames({"n", "adaptive", "series"})
    ->Args({k10M, 1, 1})
    ->Args({k10M, 1, 0})
    ->Unit(benchmark::kMillisecond);
// The peer without its sampling takes seconds per iteration at this size.
BENCHMARK(BM_ChartSideBySide)
    ->ArgNames({"n", "adaptive", "series"})
    ->Args({k10M, 0, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PeerRender)
    ->ArgNames({"n", "adaptive", "aa"})
    ->Args({k1M, 1, 0})
    ->Args({k1M, 0, 0})
    ->Args({k1M, 1, 1})
    ->Args({k1M, 0, 1})
    ->Args({k10M, 1, 0})
    ->Args({k10M, 1, 1})
    ->Unit(benchmark::kMillisecond);
// Seconds per iteration: a few are enough.
BENCHMARK(BM_PeerRender)
    ->ArgNames({"n", "adaptive", "aa"})
    ->Args({k10M, 0, 0})
    ->Args({k10M, 0, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerRenderEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSetData)->ArgName("n")->Arg(k1M)->Arg(k10M)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurCanvas)
    ->ArgNames({"n", "premapped"})
    ->ArgsProduct({{k1M, k10M}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide)
    ->ArgNames({"n", "adaptive"})
    ->Args({k1M, 1})
    ->Args({k1M, 0})
    ->Args({k10M, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide)
    ->ArgNames({"n", "adaptive"})
    ->Args({k10M, 0})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
