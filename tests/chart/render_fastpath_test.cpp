// The renderer's fast path against its plain one: the joined runs of line-tos against drawing
// every item through the full item path (which an item event handler forces), canvas call by
// canvas call and pixel by pixel. (The mapping they share is checked in fast_mapping_test.)
#include <cmath>
#include <limits>
#include <random>

#include "chart/RenderFixture.h"

namespace kvb {
namespace {

using test::CallRecorder;
using test::RenderStage;

// Random curves: long runs of line-tos with changes of every attribute the joined path looks
// at, gaps, other kinds between them, hidden classes and layers, offsets and monochrome.
void RandomCurve(std::mt19937& rng, RenderStage& s) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto value = [&](double lo, double hi) {
        if (pick(50) == 0) return std::numeric_limits<double>::quiet_NaN();
        if (pick(80) == 0) return pick(2) ? 1e300 : -1e300;
        const double v = std::uniform_real_distribution<double>(lo, hi)(rng);
        // Now and then exactly on a half pixel of layer 1.
        return pick(6) == 0 ? std::floor(v) + 0.5 : v;
    };
    const int items = 200 + pick(700);
    TColor color = clBlack, fill = clSilver;
    TPenStyle style = psSolid;
    Integer width = 1, layer = 1, itemClass = 0;
    for (int i = 0; i < items; ++i) {
        if (pick(40) == 0) color = pick(2) ? clRed : clBlue;
        if (pick(60) == 0) fill = pick(2) ? clYellow : clSilver;
        // Now and then a style outside the enumeration, which draws solid.
        if (pick(70) == 0) style = static_cast<TPenStyle>(pick(9));
        if (pick(90) == 0) width = 1 + pick(3);
        if (pick(80) == 0) layer = 1 + pick(3);
        if (pick(60) == 0) itemClass = pick(3);
        Byte kind = ikLineTo;
        switch (pick(60)) {
            case 0: kind = ikMoveTo; break;
            case 1: kind = ikMark; break;
            case 2: kind = ikLineRelative; break;
            case 3: kind = ikUnused10; break;
            case 4: kind = ikText; break;
            case 5: kind = ikPixelVector; break;
            default: break;
        }
        TqxChartItem& it = s.Add(kind, value(-20, 120), value(-20, 100), pick(21) - 10, pick(21) - 10);
        it.Color = color;
        it.FillColor = fill;
        it.PenStyle = style;
        if (kind != ikText) it.LineWidth = width;
        it.Layer = layer;
        it.ItemClass = static_cast<Byte>(itemClass);
        it.CoordMode = pick(25) == 0 ? static_cast<Byte>(1 + pick(5)) : Byte{qcmWorld};
        it.IntParam3 = 3;
        if (kind == ikText) it.ShortText.Assign("t");
    }
    s.In.ClassVisible[2] = false;
    s.In.LayerVisible[2] = pick(2) == 0;
    s.In.Monochrome = pick(8) == 0;
    if (pick(4) == 0) {
        s.In.Left = pick(3) == 0 ? (1 << 29) + 100 : pick(11) - 5;
        s.In.Top = pick(11) - 5;
    }
    if (pick(4) == 0) s.SetRange(3, 1, 1000, 0, 80);  // layer 3: logarithmic X, below
    if (pick(4) == 0) {
        TLayerMapping& m = s.In.Layers[2];
        ComputeXMapping(s.In.Geometry, 1, 1000, true, m.X);
    }
}

TEST(RenderFastPath, JoinedLineTosDrawWhatTheFullItemPathDraws) {
    std::mt19937 rng(4242);
    int runsWithJoins = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        RenderStage fast, plain;
        std::mt19937 copy = rng;
        RandomCurve(rng, fast);
        RandomCurve(copy, plain);
        // Any item handler sends every item through the full path.
        int handled = 0;
        plain.In.OnBeforeRenderChartItem = [&](TqxChartItem&, Integer, bool) { ++handled; };
        fast.Render();
        plain.Render();
        ASSERT_EQ(fast.Recorder.Calls.size(), plain.Recorder.Calls.size());
        for (std::size_t i = 0; i < fast.Recorder.Calls.size(); ++i) {
            const CallRecorder::Call& a = fast.Recorder.Calls[i];
            const CallRecorder::Call& b = plain.Recorder.Calls[i];
            ASSERT_EQ(a.What, b.What) << "call " << i;
            ASSERT_EQ(a.Points, b.Points) << "call " << i;
            ASSERT_EQ(a.Pen, b.Pen) << "call " << i;
            ASSERT_EQ(a.Style, b.Style) << "call " << i;
            ASSERT_EQ(a.Width, b.Width) << "call " << i;
            ASSERT_EQ(a.Brush, b.Brush) << "call " << i;
            ASSERT_EQ(a.BrushStyle, b.BrushStyle) << "call " << i;
        }
        for (Integer y = 0; y < fast.Bitmap.Height(); ++y)
            for (Integer x = 0; x < fast.Bitmap.Width(); ++x)
                ASSERT_EQ(fast.Bitmap.Canvas()->Pixels(x, y), plain.Bitmap.Canvas()->Pixels(x, y)) << x << "," << y;
        EXPECT_EQ(fast.Renderer.PenPosition(), plain.Renderer.PenPosition());
        EXPECT_EQ(fast.Renderer.PenPositionKnown(), plain.Renderer.PenPositionKnown());
        if (fast.Recorder.Of(TCanvasProbe::cPolyline).size() > 2) ++runsWithJoins;
        EXPECT_GT(handled, 0);

        // More items on both: the fast path finds the runs among the new ones too.
        std::mt19937 more = rng, moreCopy = rng;
        RandomCurve(more, fast);
        RandomCurve(moreCopy, plain);
        rng = more;
        fast.Clear();
        plain.Clear();
        fast.Render();
        plain.Render();
        for (Integer y = 0; y < fast.Bitmap.Height(); ++y)
            for (Integer x = 0; x < fast.Bitmap.Width(); ++x)
                ASSERT_EQ(fast.Bitmap.Canvas()->Pixels(x, y), plain.Bitmap.Canvas()->Pixels(x, y)) << x << "," << y;
    }
    EXPECT_GT(runsWithJoins, 40);
}

}  // namespace
}  // namespace kvb
