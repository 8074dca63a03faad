// The compact series: a whole curve added as one item. It must draw exactly what the same
// points added as a move-to and line-to items draw (the differential test below compares the
// canvas calls and every pixel of two charts with the same settings), and it must live in the
// item container like any item: shared by a group, copied by Assign, released by ClearItems,
// filtered, and announced once to the item event. Bad input is refused or drawn as documented.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "chart/KVB_plotix.h"
#include "chart/RenderFixture.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

using test::CallRecorder;
using test::PixelSet;
using test::RenderStage;
using test::Span;

// A chart whose chart-area bitmap and renderer a test can look at.
class TTestChart : public TPlotix {
public:
    explicit TTestChart(TComponent* AOwner) : TPlotix(AOwner) {}
    using TCustomPlotix::ChartBitmap;
    using TCustomPlotix::Renderer;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// X of evenly spaced sample i as the header documents it, written out here on its own.
double SampleX(double x0, double dx, std::size_t i) {
    if (i == 0) return x0;
    const double offset = static_cast<double>(i) * dx;
    return x0 + offset;
}

// =======================================================================================
// Random curves

struct Curve {
    std::vector<double> X, Y;
    bool Even = false;
    double X0 = 0, DX = 0;
};

class CurveMaker {
public:
    explicit CurveMaker(std::uint32_t seed) : rng_(seed) {}

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    // A curve over the world box x0 … x1, y0 … y1 (either order): one of the shapes a chart
    // meets, with values far outside and values that are not finite sprinkled in.
    Curve Make(double x0, double x1, double y0, double y1) {
        Curve c;
        const std::size_t sizes[] = {1, 2, 3, 199, 200, 201, 399, 450, 1000, 2500};
        const std::size_t n = Pick(5) == 0 ? sizes[Pick(10)] : 1 + static_cast<std::size_t>(Pick(1500));
        const double xl = std::min(x0, x1), xh = std::max(x0, x1), yl = std::min(y0, y1), yh = std::max(y0, y1);
        const double ym = (yl + yh) / 2, ya = (yh - yl) / 2;
        const int shape = Pick(7);
        double walk = ym, x = xl;
        const double stepX = (xh - xl) / double(n) * Real(0.2, 2.0);
        for (std::size_t i = 0; i < n; ++i) {
            double y = ym;
            switch (shape) {
                case 0:  // random walk
                    walk += Real(-0.08, 0.08) * ya;
                    y = walk;
                    break;
                case 1:  // sine plus noise
                    y = ym + 0.7 * ya * std::sin(double(i) * 0.05) + Real(-0.2, 0.2) * ya;
                    break;
                case 2:  // steps
                    if (Pick(40) == 0) walk = Real(yl, yh);
                    y = walk;
                    break;
                case 3:  // spikes on a flat line
                    y = Pick(25) == 0 ? (Pick(2) ? yh * 3 : yl - 2 * ya) : ym;
                    break;
                case 4:  // constant runs
                    if (Pick(100) == 0) walk = Real(yl, yh);
                    y = walk;
                    break;
                case 5:  // anywhere
                    y = Real(yl - ya, yh + ya);
                    break;
                default:  // half-pixel-ish values and exact repeats
                    y = std::round(Real(yl, yh)) + (Pick(2) ? 0.5 : 0);
                    break;
            }
            // Vertical runs (the same X for many points) and backward steps now and then.
            if (Pick(20) != 0) x += Pick(30) == 0 ? -stepX * 5 : stepX;
            double px = x;
            const int odd = Pick(60);
            if (odd == 0) y = kNaN;
            if (odd == 1) px = kNaN;
            if (odd == 2) y = Pick(2) ? kInf : -kInf;
            if (odd == 3) px = Pick(2) ? kInf : -kInf;
            if (odd == 4) y = Pick(2) ? 1e300 : -1e300;
            if (odd == 5) px = Pick(2) ? 1e15 : -1e15;
            c.X.push_back(px);
            c.Y.push_back(y);
        }
        if (Pick(3) == 0) {
            // Evenly spaced: a step of 0, one that is not finite, or a plain one.
            c.Even = true;
            c.X0 = Pick(30) == 0 ? kNaN : xl + Real(0, 0.1) * (xh - xl);
            const int kind = Pick(20);
            c.DX = kind == 0 ? 0 : kind == 1 ? kNaN : kind == 2 ? kInf : (xh - xl) / double(n) * Real(0.3, 1.5);
            if (Pick(4) == 0) c.DX = -c.DX;
            for (std::size_t i = 0; i < n; ++i) c.X[i] = SampleX(c.X0, c.DX, i);
        }
        return c;
    }

private:
    std::mt19937 rng_;
};

// =======================================================================================
// Two charts, one with the series, one with its move-to and line-tos

struct Settings {
    Integer Layer = 1;
    double XLow = 0, XHigh = 100, YLow = 0, YHigh = 100;
    bool LogX = false, LogY = false;
    TColor Color = clBlue, Fill = clSilver;
    TPenStyle Style = psSolid;
    Byte Width = 1;
    Byte Class = 0;
    bool HideClass = false, HideLayer = false;
    bool Monochrome = false;
    bool Annotation = false;
    Byte Mode = qcmWorld;  // set by the item event on every item of both charts
    bool Before = false, After = false;
};

class SeriesCharts : public ::testing::Test {
protected:
    SeriesCharts() {
        form = new TForm(Application());
        form->SetBounds(0, 0, 500, 220);
        series = MakeChart(0);
        lineTos = MakeChart(240);
        form->Show();
        Application()->ProcessMessages();
    }

    TTestChart* MakeChart(Integer left) {
        auto* c = new TTestChart(form);
        c->SetParent(form);
        c->BeginUpdate();
        c->SetBounds(left, 0, 230, 180);
        c->SetMarginLeft(30);
        c->SetMarginRight(10);
        c->SetMarginTop(20);
        c->SetMarginBottom(30);
        c->EndUpdate();
        return c;
    }

    static void Configure(TTestChart& c, const Settings& s) {
        c.BeginUpdate();
        for (Integer layer = 1; layer <= 2; ++layer) {
            c.LayerScaleX(layer)->SetLogarithmic(false);
            c.LayerScaleY(layer)->SetLogarithmic(false);
        }
        c.SetRangeWithJoints(s.Layer, false, false, s.XLow, s.YLow, s.XHigh, s.YHigh);
        c.LayerScaleX(s.Layer)->SetLogarithmic(s.LogX);
        c.LayerScaleY(s.Layer)->SetLogarithmic(s.LogY);
        c.EndUpdate();
        c.ClearItems();
        c.ClearAnnotations();
        for (Integer k = 0; k < 4; ++k) c.SetClassVisible(k, true);
        for (Integer k = 0; k < 4; ++k) c.SetAnnotClassVisible(k, true);
        c.SetLayerVisible(1, true);
        c.SetLayerVisible(2, true);
        c.SetAnnotationMode(s.Annotation);
        c.SetActiveLayer(s.Layer);
        c.SetFillColor(s.Fill);
        c.SetClassDefault(0);
        c.SetDataColor(clGreen);
        c.SetPenStyle(psSolid);
        c.SetLineWidth(1);
        const Byte mode = s.Mode;
        if (mode != qcmWorld)
            c.SetOnBeforeRenderChartItem([mode](TObject*, TqxChartItem& item, Integer, bool) { item.CoordMode = mode; });
        else
            c.SetOnBeforeRenderChartItem(nullptr);
    }

    // What the items before and after the curve add, the same on both charts: a line-to that
    // leaves an open polyline the series' move-to must end, and line-tos and a relative line
    // that continue from wherever the curve left the pen.
    static void Before(TTestChart& c, const Settings& s) {
        if (!s.Before) return;
        c.DrawPenTo(s.XLow, s.YLow);
        c.DrawPenTo((s.XLow + s.XHigh) / 2, s.YHigh);
    }
    static void After(TTestChart& c, const Settings& s) {
        if (!s.After) return;
        c.SetClassDefault(0);
        c.DrawPenTo(s.XHigh, (s.YLow + s.YHigh) / 2);
        c.DrawPenRel(-7, 9);
        c.SetDataColor(clRed);
        c.DrawPenTo(s.XLow, s.YHigh);
    }
    static void Attributes(TTestChart& c, const Settings& s) {
        c.SetDataColor(s.Color);
        c.SetPenStyle(s.Style);
        c.SetLineWidth(s.Width);
        c.SetClassDefault(s.Class);
    }

    void Fill(const Settings& s, const Curve& curve) {
        Configure(*series, s);
        Configure(*lineTos, s);
        Before(*series, s);
        Before(*lineTos, s);
        Attributes(*series, s);
        Attributes(*lineTos, s);
        if (curve.Even)
            series->DrawSeries(curve.X0, curve.DX, curve.Y);
        else
            series->DrawSeries(curve.X, curve.Y);
        lineTos->MovePenTo(curve.X[0], curve.Y[0]);
        for (std::size_t i = 1; i < curve.Y.size(); ++i) lineTos->DrawPenTo(curve.X[i], curve.Y[i]);
        After(*series, s);
        After(*lineTos, s);
        for (TTestChart* c : {series, lineTos}) {
            if (s.HideClass) {
                c->SetClassVisible(s.Class, false);
                c->SetAnnotClassVisible(s.Class, false);
            }
            if (s.HideLayer) c->SetLayerVisible(s.Layer, false);
        }
    }

    // Draws the chart area as ShowItems does (or, for Monochrome, through RenderItemsToBitmap
    // into a bitmap of the same size) and records the canvas calls.
    static TBitmap* Draw(TTestChart& c, const Settings& s, TBitmap& mono, CallRecorder& calls) {
        TBitmap* target = c.ChartBitmap();
        if (s.Monochrome) {
            mono.SetSize(target->Width(), target->Height());
            target = &mono;
        }
        calls.Canvas = target->Canvas();
        calls.Calls.clear();
        target->Canvas()->SetProbe(&calls);
        if (s.Monochrome) {
            c.RenderBackground(target->Canvas(), 0, 0, target->Width(), target->Height());
            c.RenderItemsToBitmap(target, 0, 0, true, false);
        } else {
            c.ShowItems();
        }
        target->Canvas()->SetProbe(nullptr);
        return target;
    }

    // Every pixel of the two pictures, and where the two renderers left the pen.
    void ExpectSamePictures(const TBitmap& pa, const TBitmap& pb) const {
        const TSurface sa = pa.Canvas()->Surface(), sb = pb.Canvas()->Surface();
        ASSERT_EQ(sa.Width, sb.Width);
        ASSERT_EQ(sa.Height, sb.Height);
        for (Integer y = 0; y < sa.Height; ++y)
            for (Integer x = 0; x < sa.Width; ++x)
                ASSERT_EQ(sa.Bits[std::size_t(y) * sa.Stride + x], sb.Bits[std::size_t(y) * sb.Stride + x])
                    << "pixel " << x << "," << y;
        EXPECT_EQ(series->Renderer().PenPosition(), lineTos->Renderer().PenPosition());
        EXPECT_EQ(series->Renderer().PenPositionKnown(), lineTos->Renderer().PenPositionKnown());
    }

    // How many points the polylines handed to the canvas held.
    static std::size_t PointsSent(const CallRecorder& calls) {
        std::size_t points = 0;
        for (const auto& call : calls.Of(TCanvasProbe::cPolyline)) points += call.Points.size();
        return points;
    }

    THeadlessHost host;
    TForm* form = nullptr;
    TTestChart* series = nullptr;
    TTestChart* lineTos = nullptr;
};

Settings RandomSettings(CurveMaker& r) {
    Settings s;
    s.Layer = 1 + r.Pick(2);
    s.LogX = r.Pick(4) == 0;
    s.LogY = r.Pick(4) == 0;
    s.XLow = s.LogX ? r.Real(0.5, 5) : r.Real(-50, 50);
    s.XHigh = s.LogX ? s.XLow * r.Real(10, 1e4) : s.XLow + r.Real(1, 1e3);
    s.YLow = s.LogY ? r.Real(0.01, 1) : r.Real(-50, 50);
    s.YHigh = s.LogY ? s.YLow * r.Real(10, 1e5) : s.YLow + r.Real(0.5, 500);
    // Reversed ranges.
    if (r.Pick(4) == 0) std::swap(s.XLow, s.XHigh);
    if (r.Pick(4) == 0) std::swap(s.YLow, s.YHigh);
    const TColor colors[] = {clBlue, clBlack, clRed, clWhite, clSilver};
    s.Color = colors[r.Pick(5)];
    s.Fill = r.Pick(3) == 0 ? clYellow : clSilver;
    s.Style = static_cast<TPenStyle>(r.Pick(7));  // psSolid … psInsideFrame
    s.Width = static_cast<Byte>(r.Pick(4) == 0 ? 1 + r.Pick(6) : 1);
    s.Class = static_cast<Byte>(r.Pick(3));
    s.HideClass = r.Pick(12) == 0;
    s.HideLayer = r.Pick(15) == 0;
    s.Monochrome = r.Pick(6) == 0;
    s.Annotation = r.Pick(6) == 0;
    s.Mode = r.Pick(3) == 0 ? static_cast<Byte>(1 + r.Pick(5)) : Byte{qcmWorld};
    s.Before = r.Pick(2) == 0;
    s.After = r.Pick(2) == 0;
    return s;
}

TEST_F(SeriesCharts, DrawsWhatItsMoveToAndLineTosDraw) {
    CurveMaker r(15015);
    int polylines = 0, pixelModes = 0, logs = 0, evens = 0, reduced = 0;
    for (int round = 0; round < 160; ++round) {
        SCOPED_TRACE(round);
        const Settings s = RandomSettings(r);
        // Pixel positions count from the chart area's corner: a curve in the area's pixels.
        const bool pixels = s.Mode != qcmWorld;
        const Curve curve = pixels ? r.Make(-10, 200, -10, 140) : r.Make(s.XLow, s.XHigh, s.YLow, s.YHigh);
        Fill(s, curve);
        ASSERT_EQ(s.Annotation ? series->AnnotationCount() : series->ItemCount(), s.Before * 2 + 1 + s.After * 3);

        TBitmap monoA, monoB;
        CallRecorder a, b;
        const TBitmap* pa = Draw(*series, s, monoA, a);
        const TBitmap* pb = Draw(*lineTos, s, monoB, b);
        // The same canvas calls with the same pens, polylines of up to 200 points, unless the
        // series may hand the canvas its columns reduced: world points with a pen that paints
        // the union of its segments (the pictures below must be the same all the same).
        const bool reducible = !pixels && s.Style != psClear &&
                               (s.Width > 1 || s.Style == psSolid || s.Style == psInsideFrame);
        if (reducible && PointsSent(a) < PointsSent(b)) ++reduced;
        if (!reducible) {
            ASSERT_EQ(a.Calls.size(), b.Calls.size());
        }
        for (std::size_t i = 0; !reducible && i < a.Calls.size(); ++i) {
            ASSERT_EQ(a.Calls[i].What, b.Calls[i].What) << "call " << i;
            ASSERT_EQ(a.Calls[i].Points, b.Calls[i].Points) << "call " << i;
            ASSERT_EQ(a.Calls[i].Pen, b.Calls[i].Pen) << "call " << i;
            ASSERT_EQ(a.Calls[i].Style, b.Calls[i].Style) << "call " << i;
            ASSERT_EQ(a.Calls[i].Width, b.Calls[i].Width) << "call " << i;
            ASSERT_EQ(a.Calls[i].Brush, b.Calls[i].Brush) << "call " << i;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSamePictures(*pa, *pb));
        polylines += static_cast<int>(a.Of(TCanvasProbe::cPolyline).size());
        pixelModes += pixels;
        logs += s.LogX || s.LogY;
        evens += curve.Even;
    }
    // The rounds covered what they are meant to.
    EXPECT_GT(polylines, 1000);
    EXPECT_GT(pixelModes, 30);
    EXPECT_GT(logs, 40);
    EXPECT_GT(evens, 30);
    EXPECT_GT(reduced, 10);
}

// Curves of many points to a pixel column, where the series hands the canvas each column's
// few deciding points: noise, a sine, steps and sawtooth runs (whose last point in a column is
// often its extreme), X values right on the columns' edges, far outside the area, and now and
// then a gap; both layouts, reversed ranges, pens one to four pixels wide.
TEST_F(SeriesCharts, DenseCurvesDrawWhatTheirLineTosDraw) {
    CurveMaker r(4242);
    int reduced = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        Settings s;
        s.Layer = 1 + r.Pick(2);
        s.XLow = r.Real(-50, 50);
        s.XHigh = s.XLow + r.Real(1, 1e3);
        s.YLow = r.Real(-50, 50);
        s.YHigh = s.YLow + r.Real(0.5, 500);
        if (r.Pick(3) == 0) std::swap(s.XLow, s.XHigh);
        if (r.Pick(3) == 0) std::swap(s.YLow, s.YHigh);
        s.Width = static_cast<Byte>(r.Pick(3) == 0 ? 2 + r.Pick(3) : 1);
        s.Style = r.Pick(4) == 0 ? psInsideFrame : psSolid;
        s.Monochrome = r.Pick(8) == 0;
        s.Before = r.Pick(2) == 0;
        s.After = r.Pick(2) == 0;

        // The area is 190 pixels wide: 2 to 100 points a column.
        const std::size_t n = 400 + static_cast<std::size_t>(r.Pick(19000));
        const double xl = std::min(s.XLow, s.XHigh), xh = std::max(s.XLow, s.XHigh);
        const double yl = std::min(s.YLow, s.YHigh), yh = std::max(s.YLow, s.YHigh);
        const double column = (xh - xl) / 190;
        const double gaps = r.Pick(3) == 0 ? 0.002 : 0;
        const int shape = r.Pick(5);
        Curve c;
        c.Even = r.Pick(2) == 0;
        c.X0 = xl - r.Real(0, 0.1) * (xh - xl);
        c.DX = (xh - xl) * r.Real(1.0, 1.3) / double(n);
        double walk = (yl + yh) / 2;
        for (std::size_t i = 0; i < n; ++i) {
            double x = SampleX(c.X0, c.DX, i);
            if (!c.Even) {
                // Pairs: now and then right on a column's edge (as the doubles give it), a step
                // back, or a point far off to the side.
                const int odd = r.Pick(50);
                if (odd == 0) x = xl + (std::floor((x - xl) / column) + 0.5) * column;
                if (odd == 1) x = std::nextafter(x, r.Pick(2) ? kInf : -kInf);
                if (odd == 2) x -= 3 * column;
                if (odd == 3) x = r.Pick(2) ? 1e12 : -1e12;
            }
            double y = walk;
            switch (shape) {
                case 0: y = yl + r.Real(0, 1) * (yh - yl); break;
                case 1: y = (yl + yh) / 2 + 0.4 * (yh - yl) * std::sin(double(i) * 6e-3) + r.Real(-0.1, 0.1) * (yh - yl); break;
                case 2:
                    if (r.Pick(200) == 0) walk = r.Real(yl, yh);
                    y = walk;
                    break;
                case 3: y = yl + (yh - yl) * double(i % 37) / 36; break;
                default: y = r.Pick(40) == 0 ? (r.Pick(2) ? yh + 1e9 : yl - 1e9) : r.Real(yl, yh); break;
            }
            if (gaps > 0 && r.Real(0, 1) < gaps) {
                if (r.Pick(2)) y = r.Pick(2) ? kNaN : kInf;
                else if (!c.Even) x = kNaN;
            }
            c.X.push_back(x);
            c.Y.push_back(y);
        }
        Fill(s, c);

        TBitmap monoA, monoB;
        CallRecorder a, b;
        const TBitmap* pa = Draw(*series, s, monoA, a);
        const TBitmap* pb = Draw(*lineTos, s, monoB, b);
        ASSERT_NO_FATAL_FAILURE(ExpectSamePictures(*pa, *pb));
        if (PointsSent(a) * 2 < PointsSent(b)) ++reduced;
    }
    // The columns were reduced in most rounds: the comparison above is about them.
    EXPECT_GT(reduced, 40);
}

// =======================================================================================
// The record and the store

TEST_F(SeriesCharts, IsOneItemWithItsPointsBesideIt) {
    series->SetDataColor(clRed);
    series->SetDataTag(77);
    series->SetClassDefault(3);
    series->SetActiveLayer(2);
    const std::vector<double> x{1, 2, 4}, y{10, 20, 15};
    series->DrawSeries(x, y);
    series->DrawSeries(5.0, 0.5, std::vector<double>{1, 2, 3, 4});
    ASSERT_EQ(series->ItemCount(), 2);

    const TqxChartItem& first = *series->DataItems().Item(0);
    EXPECT_EQ(first.ItemKind, 25);
    EXPECT_EQ(first.Color, clRed);
    EXPECT_EQ(first.DataTag, 77);
    EXPECT_EQ(first.ItemClass, 3);
    EXPECT_EQ(first.Layer, 2);
    EXPECT_EQ(first.CoordMode, qcmWorld);
    EXPECT_EQ(first.X, 1);
    EXPECT_EQ(first.Y, 10);
    EXPECT_EQ(first.X2, 4);
    EXPECT_EQ(first.Y2, 15);
    EXPECT_EQ(first.IntParam1, 3);
    EXPECT_EQ(first.IntParam2, 0);
    const auto pairs = series->DataItems().SeriesPoints(0);
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->Count(), 3u);
    EXPECT_EQ(pairs->Bytes(), 3 * 16u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pairs->X(i), x[i]);
        EXPECT_EQ(pairs->Y(i), y[i]);
    }

    const TqxChartItem& second = *series->DataItems().Item(1);
    EXPECT_EQ(second.X2, 6.5);
    EXPECT_EQ(second.IntParam1, 4);
    EXPECT_EQ(second.IntParam2, 1);
    const auto even = series->DataItems().SeriesPoints(1);
    ASSERT_NE(even, nullptr);
    EXPECT_TRUE(even->EvenlySpaced());
    EXPECT_EQ(even->Bytes(), 4 * 8u);
    EXPECT_EQ(even->X(3), 6.5);
    EXPECT_EQ(even->Y(3), 4);

    // Other items have no points, and neither have indices outside the store.
    series->DrawPenTo(1.0, 1.0);
    EXPECT_EQ(series->DataItems().SeriesPoints(2), nullptr);
    EXPECT_EQ(series->DataItems().SeriesPoints(3), nullptr);
    EXPECT_EQ(series->DataItems().SeriesPoints(-1), nullptr);
}

TEST_F(SeriesCharts, CopiesOfTheValuesAreKept) {
    std::vector<double> x{1, 2, 3}, y{5, 6, 7};
    series->DrawSeries(x, y);
    x.assign(3, 0);
    y.assign(3, 0);
    const auto points = series->DataItems().SeriesPoints(0);
    EXPECT_EQ(points->X(2), 3);
    EXPECT_EQ(points->Y(2), 7);
}

TEST_F(SeriesCharts, GrowsTheStoreByItsStepLikeAnyItem) {
    series->SetAllocSize(2);
    const std::vector<double> y{1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        series->DrawPenTo(1.0, 1.0);
        series->DrawSeries(0.0, 1.0, y);
    }
    EXPECT_EQ(series->ItemCount(), 10);
    EXPECT_EQ(series->ItemCapacity(), 10);
    for (Integer i = 0; i < 10; ++i) EXPECT_EQ(series->DataItems().SeriesPoints(i) != nullptr, i % 2 == 1) << i;
}

TEST_F(SeriesCharts, ClearItemsReleasesThePoints) {
    series->DrawSeries(0.0, 1.0, std::vector<double>(1000, 3.0));
    std::weak_ptr<const TqxSeriesPoints> points = series->DataItems().SeriesPoints(0);
    ASSERT_FALSE(points.expired());
    series->ClearItems();
    EXPECT_EQ(series->ItemCount(), 0);
    EXPECT_TRUE(points.expired());
    // The chart goes on as before.
    series->DrawSeries(0.0, 1.0, std::vector<double>{1, 2});
    EXPECT_EQ(series->ItemCount(), 1);
    EXPECT_NE(series->DataItems().SeriesPoints(0), nullptr);
}

// =======================================================================================
// Bad input

TEST_F(SeriesCharts, EmptyAddsNothingAndDifferentLengthsAreRefused) {
    series->DrawSeries(std::span<const double>(), std::span<const double>());
    series->DrawSeries(0.0, 1.0, std::span<const double>());
    EXPECT_EQ(series->ItemCount(), 0);
    const std::vector<double> three{1, 2, 3}, two{1, 2};
    try {
        series->DrawSeries(three, two);
        FAIL() << "no error";
    } catch (const EKVBPlotixError& e) {
        EXPECT_EQ(e.Message(), "Series X and Y differ in length");
    }
    EXPECT_THROW(series->DrawSeries(std::span<const double>(), two), EKVBPlotixError);
    EXPECT_EQ(series->ItemCount(), 0);
}

TEST_F(SeriesCharts, MemoryThatCannotBeHadAddsNothing) {
    const std::vector<double> y{1, 2, 3, 4};
    series->SetAllocSize(1);
    series->DrawSeries(0.0, 1.0, y);
    // The points' block, then the record's growth: a failure of either leaves no trace.
    for (int successes = 0; successes < 2; ++successes) {
        SCOPED_TRACE(successes);
        plotix_testing::FailAllocationAfter(successes);
        EXPECT_THROW(series->DrawSeries(y, y), EOutOfMemory);
        plotix_testing::FailAllocationAfter(-1);
        EXPECT_EQ(series->ItemCount(), 1);
        EXPECT_EQ(series->ItemCapacity(), 1);
    }
    // Usable afterwards: the next series is item 1 with its own points.
    series->DrawSeries(y, std::vector<double>{5, 6, 7, 8});
    ASSERT_EQ(series->ItemCount(), 2);
    EXPECT_EQ(series->DataItems().SeriesPoints(1)->Y(3), 8);
    EXPECT_EQ(series->DataItems().SeriesPoints(0)->Y(3), 4);
}

// A span longer than a series may be, over address space without memory behind it: the length
// is refused before a single value is read or any memory is asked for.
TEST_F(SeriesCharts, ALengthBeyondTheLimitIsRefusedBeforeAnythingIsRead) {
    const std::size_t n = TqxSeriesPoints::MaxCount + 1;
    const std::size_t bytes = n * sizeof(double);
    void* reserved = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    const std::span<const double> huge(static_cast<const double*>(reserved), n);
    EXPECT_THROW(series->DrawSeries(huge, huge), EOutOfMemory);
    EXPECT_THROW(series->DrawSeries(0.0, 1.0, huge), EOutOfMemory);
    munmap(reserved, bytes);
    EXPECT_EQ(series->ItemCount(), 0);
    series->DrawSeries(0.0, 1.0, std::vector<double>{1, 2});
    EXPECT_EQ(series->ItemCount(), 1);
}

// =======================================================================================
// Pictures by hand, on the renderer's stage: layer 1 maps (x, y) to canvas (x, 80 − y).

void AddSeries(RenderStage& s, std::shared_ptr<const TqxSeriesPoints> points, TColor color = clBlack,
               TPenStyle style = psSolid) {
    s.Data->AppendSeries(16, std::move(points), [&](TqxChartItem& it) {
        it.ItemKind = ikSeries;
        it.Layer = 1;
        it.Color = color;
        it.PenStyle = style;
        it.FillColor = clSilver;
        it.LineWidth = 1;
    });
}

TEST(SeriesPictures, PolylinesOf200PointsEachStartingWhereTheLastEnded) {
    // A dashed pen: its pattern runs on along each polyline, so the points go as they are.
    RenderStage s;
    std::vector<double> y(451);
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = double(i % 7);
    AddSeries(s, TqxSeriesPoints::Even(0, 0.2, y), clBlack, psDash);
    s.Render();
    const auto polylines = s.Recorder.Of(TCanvasProbe::cPolyline);
    ASSERT_EQ(polylines.size(), 3u);
    EXPECT_EQ(polylines[0].Points.size(), 200u);
    EXPECT_EQ(polylines[1].Points.size(), 200u);
    EXPECT_EQ(polylines[2].Points.size(), 53u);
    EXPECT_EQ(polylines[1].Points.front(), polylines[0].Points.back());
    EXPECT_EQ(polylines[2].Points.front(), polylines[1].Points.back());
    // Point 398 (x 79.6, y 6) ends the second one; point 450 (x 90, y 2) the third.
    EXPECT_EQ(polylines[1].Points.back(), (TPoint{80, 74}));
    EXPECT_EQ(polylines[2].Points.back(), (TPoint{90, 78}));
}

TEST(SeriesPictures, AColumnsLastPointIsPaintedWhenTheCurveLeftItBefore) {
    // One column, y 10 → 30 → 20 → 30 (canvas 70 → 50 → 60 → 50): the curve ends on 30, but
    // it was at 30 before and left it, so canvas row 50 is painted. Without the second visit
    // (10 → 20 → 30) the end point alone is not.
    const std::vector<double> revisits{10, 30, 20, 30}, climbs{10, 20, 30};
    for (bool even : {true, false}) {
        SCOPED_TRACE(even);
        const auto series = [&](const std::vector<double>& y) {
            return even ? TqxSeriesPoints::Even(10, 0, y) : TqxSeriesPoints::Pairs(std::vector<double>(y.size(), 10), y);
        };
        RenderStage a;
        AddSeries(a, series(revisits));
        a.Render();
        EXPECT_EQ(a.Drawn(), Span(10, 50, 10, 70));
        RenderStage b;
        AddSeries(b, series(climbs));
        b.Render();
        EXPECT_EQ(b.Drawn(), Span(10, 51, 10, 70));
    }
}

TEST(SeriesPictures, GapsAndAZeroStep) {
    // (10, 10) → (20, 10), a gap, then (30, 20) → (30, 30): two separate pieces.
    RenderStage a;
    AddSeries(a, TqxSeriesPoints::Pairs(std::vector<double>{10, 20, kNaN, 30, 30},
                                        std::vector<double>{10, 10, 5, 20, 30}));
    a.Render();
    EXPECT_EQ(a.Drawn(), test::Union({Span(10, 70, 19, 70), Span(30, 51, 30, 60)}));

    // A step of 0 puts every sample on X0: a vertical line from y 10 to 40 (canvas 70 … 40,
    // the last point left out).
    RenderStage b;
    AddSeries(b, TqxSeriesPoints::Even(25, 0, std::vector<double>{10, 20, 40}));
    b.Render();
    EXPECT_EQ(b.Drawn(), Span(25, 41, 25, 70));

    // A step that is not finite leaves only the first sample, which draws nothing; so does a
    // series of one point.
    for (double dx : {kNaN, kInf, -kInf}) {
        RenderStage c;
        AddSeries(c, TqxSeriesPoints::Even(25, dx, std::vector<double>{10, 20, 40}));
        c.Render();
        EXPECT_TRUE(c.Drawn().empty()) << dx;
        EXPECT_FALSE(c.Renderer.PenPositionKnown()) << dx;
    }
    RenderStage d;
    AddSeries(d, TqxSeriesPoints::Even(25, 1, std::vector<double>{10}));
    d.Render();
    EXPECT_TRUE(d.Drawn().empty());
    EXPECT_EQ(d.Renderer.PenPosition(), (TPoint{25, 70}));
}

// =======================================================================================
// Sharing, copy, filters, the item event

TEST_F(SeriesCharts, AUserSeesAndDrawsTheOwnersSeries) {
    Settings s;
    s.Color = clNavy;
    Configure(*series, s);
    Configure(*lineTos, s);
    CurveMaker r(7);
    const Curve curve = r.Make(0, 100, 0, 100);
    lineTos->SetUseDataOf(series);
    Attributes(*series, s);
    series->DrawSeries(curve.X, curve.Y);
    ASSERT_EQ(lineTos->ItemCount(), 1);
    EXPECT_EQ(lineTos->DataItems().SeriesPoints(0), series->DataItems().SeriesPoints(0));
    lineTos->ShowItems();
    series->ShowItems();
    const TSurface a = series->ChartBitmap()->Canvas()->Surface(), b = lineTos->ChartBitmap()->Canvas()->Surface();
    std::size_t navy = 0;
    for (Integer y = 0; y < a.Height; ++y)
        for (Integer x = 0; x < a.Width; ++x) {
            ASSERT_EQ(a.Bits[std::size_t(y) * a.Stride + x], b.Bits[std::size_t(y) * b.Stride + x]);
            navy += series->ChartBitmap()->Canvas()->Pixels(x, y) == clNavy;
        }
    EXPECT_GT(navy, 100u);
    // ClearItems through the user empties the owner's view as well.
    lineTos->ClearItems();
    EXPECT_EQ(series->ItemCount(), 0);
    EXPECT_EQ(series->DataItems().SeriesPoints(0), nullptr);
}

TEST_F(SeriesCharts, ACopyHasPointsOfItsOwnAndDrawsWhatItsSourceDrew) {
    Settings s;
    Configure(*lineTos, s);
    CurveMaker r(9);
    const Curve curve = r.Make(0, 100, 0, 100);
    auto* source = MakeChart(0);
    Configure(*source, s);
    Attributes(*source, s);
    source->DrawSeries(curve.X, curve.Y);
    source->DrawSeries(0.0, 1.0, curve.Y);
    lineTos->Assign(source);
    ASSERT_EQ(lineTos->ItemCount(), 2);
    for (Integer i = 0; i < 2; ++i) {
        const auto mine = lineTos->DataItems().SeriesPoints(i);
        const auto theirs = source->DataItems().SeriesPoints(i);
        ASSERT_NE(mine, nullptr);
        EXPECT_NE(mine, theirs) << "the copy holds points of its own";
        EXPECT_NE(mine->Data(), theirs->Data());
        ASSERT_EQ(mine->Count(), theirs->Count());
        for (std::size_t k = 0; k < mine->Count(); ++k) {
            EXPECT_EQ(std::isnan(mine->X(k)), std::isnan(theirs->X(k)));
            if (!std::isnan(mine->X(k))) {
                EXPECT_EQ(mine->X(k), theirs->X(k));
            }
        }
    }
    source->ShowItems();
    const TSurface before = source->ChartBitmap()->Canvas()->Surface();
    const std::vector<std::uint32_t> sourcePicture(before.Bits, before.Bits + std::size_t(before.Height) * before.Stride);
    delete source;
    lineTos->ShowItems();
    const TSurface after = lineTos->ChartBitmap()->Canvas()->Surface();
    ASSERT_EQ(std::size_t(after.Height) * after.Stride, sourcePicture.size());
    EXPECT_TRUE(std::equal(sourcePicture.begin(), sourcePicture.end(), after.Bits));
}

TEST_F(SeriesCharts, TheItemEventFiresOnceAndItsChangesApplyToTheWholeSeries) {
    Settings s;
    Configure(*series, s);
    series->SetDataColor(clBlue);
    std::vector<double> y(5000);
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = 50 + 30 * std::sin(double(i) * 0.01);
    series->DrawSeries(0.0, 0.02, y);
    std::vector<Integer> indices;
    TColor color = clRed;
    Byte kind = ikSeries;
    series->SetOnBeforeRenderChartItem([&](TObject*, TqxChartItem& item, Integer index, bool annotation) {
        indices.push_back(index);
        EXPECT_FALSE(annotation);
        EXPECT_EQ(item.IntParam1, 5000);
        item.Color = color;
        item.ItemKind = kind;
    });
    const auto count = [&](TColor c) {
        std::size_t n = 0;
        for (Integer py = 0; py < series->ChartBitmap()->Height(); ++py)
            for (Integer px = 0; px < series->ChartBitmap()->Width(); ++px) n += series->ChartBitmap()->Canvas()->Pixels(px, py) == c;
        return n;
    };
    series->ShowItems();
    EXPECT_EQ(indices, std::vector<Integer>{0});
    EXPECT_GT(count(clRed), 200u);
    EXPECT_EQ(count(clBlue), 0u);
    // Another kind draws the record as that kind: 0 draws nothing.
    kind = ikNone;
    series->ShowItems();
    EXPECT_EQ(count(clRed), 0u);
    EXPECT_EQ(indices.size(), 2u);
}

TEST_F(SeriesCharts, HiddenClassOrLayerHidesTheWholeSeries) {
    Settings s;
    Configure(*series, s);
    series->SetDataColor(clBlue);
    series->SetClassDefault(5);
    series->SetActiveLayer(1);
    series->DrawSeries(std::vector<double>{10, 90}, std::vector<double>{10, 90});
    const auto blue = [&] {
        series->ShowItems();
        std::size_t n = 0;
        for (Integer py = 0; py < series->ChartBitmap()->Height(); ++py)
            for (Integer px = 0; px < series->ChartBitmap()->Width(); ++px)
                n += series->ChartBitmap()->Canvas()->Pixels(px, py) == clBlue;
        return n;
    };
    EXPECT_GT(blue(), 100u);
    series->SetClassVisible(5, false);
    EXPECT_EQ(blue(), 0u);
    series->SetClassVisible(5, true);
    series->SetLayerVisible(1, false);
    EXPECT_EQ(blue(), 0u);
}

}  // namespace
}  // namespace kvb
