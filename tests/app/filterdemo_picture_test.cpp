// What the demonstration window shows on the headless host: the whole window against golden
// images at the stored start (cut-off 256) and at cut-off 40, and each chart's frame, axis base
// lines and chart area worked out from the layout's numbers and the drawing rules (not from the
// renderer): where each curve starts, every pixel of it, and where it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <string>

#include "app/ufilter.h"
#include "platform/hosts/headless/Headless.h"
#include "support/Golden.h"

namespace kvb {
namespace {

class DemoPicture : public ::testing::Test {
protected:
    DemoPicture() {
        InitializeSharedUnits();
        Application()->Initialize();
        form = Application()->CreateForm<TFrmFilter>();
    }
    // As filterdemo does: the cut-off first (when asked), then the window is shown.
    void Show(Integer cutoff = -1) {
        if (cutoff >= 0) form->SBFreqLimit->SetPosition(cutoff);
        form->Show();
        Application()->ProcessMessages();
    }

public:
    // A pixel of a chart's window as the host shows it.
    static TColor Pixel(const TSurface& s, Integer x, Integer y) {
        if (x < 0 || y < 0 || x >= s.Width || y >= s.Height) return clNone;
        const std::uint32_t p = s.Bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.Stride) + x];
        return static_cast<TColor>(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
    }

protected:
    THeadlessHost host;
    TFrmFilter* form = nullptr;
};

TEST_F(DemoPicture, WindowAtTheStoredStart) {
    Show();
    EXPECT_GOLDEN(*host.ComposeForm(form), "filterdemo_cutoff256");
}

TEST_F(DemoPicture, WindowAtCutoff40) {
    Show(40);
    EXPECT_GOLDEN(*host.ComposeForm(form), "filterdemo_cutoff40");
}

// Each chart is 417 × 169 with margins 50, 20, 20, 40 and no shadow: the chart area runs from
// column 50 to column 50 + 347 = 397 and from row 20 to row 169 − 40 = 129 (A = 347, B = 109);
// a world point lands at Low on the left (bottom) edge and High on the right (top) edge,
// rounded with halves to even. The frame is black through all four corners and covers the
// area's border; the X axis' base line lies along row 129 and the Y axis' along column 50, both
// black, and the first tick of the X axis (its range starts at 0) stands at 0, below the
// corner. Inside the frame the area is white but for the curve: a line from the pen position to
// each point, the pen starting at the area's top-left corner (50, 20) unless a move-to puts it
// elsewhere (the magnitude curve's to the origin, the bottom-left corner (50, 129)). Each line
// covers, column by column (row by row for a steep one), the pixel nearest to it, the upper
// (left) one of two at equal distance, and leaves out its end point; the curve's last point is
// therefore not drawn by it.
class DemoCurve {
public:
    static constexpr Integer Left = 50, Top = 20, Right = 397, Bottom = 129;

    DemoCurve(const TSurface& s, const TPlotix* chart, double xLow, double xHigh, double yLow, double yHigh)
        : s_(s), items_(chart->DataItems()), xLow_(xLow), xHigh_(xHigh), yLow_(yLow), yHigh_(yHigh) {}

    Integer PX(double x) const {
        return Integer(std::nearbyint(Left + (x - xLow_) * (Right - Left) / (xHigh_ - xLow_)));
    }
    Integer PY(double y) const {
        return Integer(std::nearbyint(Bottom - (y - yLow_) * (Bottom - Top) / (yHigh_ - yLow_)));
    }
    TPoint P(Integer item) const { return {PX(items_.Item(item)->X), PY(items_.Item(item)->Y)}; }
    TColor At(Integer x, Integer y) const { return DemoPicture::Pixel(s_, x, y); }

    void FrameAndAxes() const {
        EXPECT_EQ(At(Left, Top), clBlack);
        EXPECT_EQ(At(Right, Top), clBlack);
        EXPECT_EQ(At(Right, Bottom), clBlack);
        EXPECT_EQ(At(Left, Bottom), clBlack);
        for (Integer x = Left; x <= Right; ++x) {
            ASSERT_EQ(At(x, Bottom), clBlack) << x;
            ASSERT_EQ(At(x, Top), clBlack) << x;
        }
        for (Integer y = Top; y <= Bottom; ++y) {
            ASSERT_EQ(At(Left, y), clBlack) << y;
            ASSERT_EQ(At(Right, y), clBlack) << y;
        }
        for (Integer y = Bottom + 1; y <= Bottom + 4; ++y) EXPECT_EQ(At(Left, y), clBlack) << "tick at 0, row " << y;
        EXPECT_EQ(ColorToRGB(At(Right + 5, Top + 5)), ColorToRGB(clBtnFace)) << "outside the area";
    }

    // The pixels of the line from a to b without b.
    static void Line(TPoint a, TPoint b, std::set<std::pair<Integer, Integer>>& out) {
        const Int64 dx = Int64{b.X} - a.X, dy = Int64{b.Y} - a.Y;
        // The nearest whole number to a + t·n/d (d > 0), the smaller one at a tie.
        auto nearest = [](Int64 a, Int64 n, Int64 d) {
            const Int64 twice = 2 * n - d;  // ceil((2n − d) / 2d)
            const Int64 q = twice >= 0 ? (twice + 2 * d - 1) / (2 * d) : -((-twice) / (2 * d));
            return a + q;
        };
        if (dx == 0 && dy == 0) return;
        if (std::abs(dx) >= std::abs(dy)) {
            const Int64 step = dx > 0 ? 1 : -1;
            for (Int64 i = 0; i != dx; i += step) {
                const Int64 n = dx > 0 ? i * dy : -i * dy, d = std::abs(dx);
                out.insert({Integer(a.X + i), Integer(nearest(a.Y, n, d))});
            }
        } else {
            const Int64 step = dy > 0 ? 1 : -1;
            for (Int64 i = 0; i != dy; i += step) {
                const Int64 n = dy > 0 ? i * dx : -i * dx, d = std::abs(dy);
                out.insert({Integer(nearest(a.X, n, d)), Integer(a.Y + i)});
            }
        }
    }

    // Every pixel inside the frame: the curve's from the pen's first position on, white elsewhere.
    void CurveFrom(TPoint pen, Integer firstLineTo, TColor ink) const {
        std::set<std::pair<Integer, Integer>> curve;
        for (Integer k = firstLineTo; k < items_.Count(); ++k) {
            const TPoint q = P(k);
            Line(pen, q, curve);
            pen = q;
        }
        Integer inked = 0;
        for (Integer y = Top + 1; y < Bottom; ++y)
            for (Integer x = Left + 1; x < Right; ++x) {
                const bool on = curve.count({x, y}) != 0;
                inked += on;
                ASSERT_EQ(At(x, y), on ? ink : clWhite) << x << "," << y;
            }
        EXPECT_GT(inked, 100);
    }

private:
    TSurface s_;
    const TQxItemContainer& items_;
    double xLow_, xHigh_, yLow_, yHigh_;
};

TEST_F(DemoPicture, PixelsFromTheLayout) {
    Show();
    const TSurface signal = host.SurfaceOf(form->QXSignal), magnitude = host.SurfaceOf(form->QXFFT),
                   filtered = host.SurfaceOf(form->QXFilt);
    for (const TSurface* s : {&signal, &magnitude, &filtered}) {
        ASSERT_EQ(s->Width, 417);
        ASSERT_EQ(s->Height, 169);
    }
    const TPoint topLeft{DemoCurve::Left, DemoCurve::Top};
    {
        SCOPED_TRACE("Signal");
        const DemoCurve c(signal, form->QXSignal, 0, 512, -7, 7);
        c.FrameAndAxes();
        c.CurveFrom(topLeft, 0, clBlue);
        // The signal stops at x = 499, short of the right edge.
        EXPECT_EQ(c.PX(499), 388);
    }
    {
        SCOPED_TRACE("Magnitude");
        const DemoCurve c(magnitude, form->QXFFT, 0, 256, 0, 2);
        c.FrameAndAxes();
        ASSERT_EQ(form->QXFFT->DataItems().Item(0)->ItemKind, ikMoveTo);
        EXPECT_EQ(c.P(0), (TPoint{DemoCurve::Left, DemoCurve::Bottom})) << "the origin";
        c.CurveFrom(c.P(0), 1, clRed);
    }
    {
        SCOPED_TRACE("Filtered Signal");
        const DemoCurve c(filtered, form->QXFilt, 0, 512, -7, 7);
        c.FrameAndAxes();
        c.CurveFrom(topLeft, 0, clBlue);
        EXPECT_EQ(c.PX(512), DemoCurve::Right);
    }
}

// At cut-off 40 the magnitude curve ends at line 40, column 104.
TEST_F(DemoPicture, MagnitudeEndsAtTheCutoff) {
    Show(40);
    ASSERT_EQ(form->QXFFT->ItemCount(), 41);
    const DemoCurve c(host.SurfaceOf(form->QXFFT), form->QXFFT, 0, 256, 0, 2);
    EXPECT_EQ(c.PX(40), 104);
    c.CurveFrom(c.P(0), 1, clRed);
}

}  // namespace
}  // namespace kvb
