// The canvas probe: told of every drawing call with the points it was given, while the canvas
// draws exactly as without it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Graphics.h"

namespace kvb {
namespace {

// Keeps every report in arrival order, each with its own copy of the points, because a std::span
// does not own what it views. The tests read Calls after drawing has finished.
struct Recorder : TCanvasProbe {
    struct Call {
        TCall What;
        std::vector<TPoint> Points;
    };
    std::vector<Call> Calls;
    // Each report is one push_back. What holds a call's kind and points together is the pairing
    // inside Call, not any bookkeeping in the canvas.
    void Called(TCall call, std::span<const TPoint> points) noexcept override {
        Calls.push_back({call, std::vector<TPoint>(points.begin(), points.end())});
    }
};

// Makes one call of each drawing kind at fixed coordinates inside an 80 x 80 bitmap. Both tests
// use it, so the recorded list and the pixels can be compared against each other.
void DrawEverything(TCanvas* c) {
    c->MoveTo(1, 2);
    c->LineTo(30, 4);
    const TPoint line[3] = {{2, 20}, {20, 25}, {5, 30}};
    c->Polyline(line);
    const TPoint tri[3] = {{40, 5}, {60, 5}, {50, 20}};
    c->Polygon(tri);
    c->Rectangle(3, 40, 20, 55);
    c->FillRect(Rect(25, 40, 35, 50));
    c->FrameRect(Rect(36, 40, 46, 50));
    c->Ellipse(50, 30, 70, 45);
    c->Arc(10, 60, 40, 79, 40, 60, 10, 79);
    c->TextOut(45, 55, "Ab");
    c->SetPixels(70, 70, clRed);
}

TEST(CanvasProbe, ToldOfEveryDrawingCallWithItsPoints) {
    TBitmap bmp;
    bmp.SetSize(80, 80);
    Recorder rec;
    bmp.Canvas()->SetProbe(&rec);
    DrawEverything(bmp.Canvas());

    using C = TCanvasProbe;
    // A rectangle-style call reports its two corners and Arc reports its four points. TextOut
    // reports only its origin. MoveTo is reported as well, although it marks no pixel.
    const std::vector<Recorder::Call> expected = {
        {C::cMoveTo, {{1, 2}}},
        {C::cLineTo, {{30, 4}}},
        {C::cPolyline, {{2, 20}, {20, 25}, {5, 30}}},
        {C::cPolygon, {{40, 5}, {60, 5}, {50, 20}}},
        {C::cRectangle, {{3, 40}, {20, 55}}},
        {C::cFillRect, {{25, 40}, {35, 50}}},
        {C::cFrameRect, {{36, 40}, {46, 50}}},
        {C::cEllipse, {{50, 30}, {70, 45}}},
        {C::cArc, {{10, 60}, {40, 79}, {40, 60}, {10, 79}}},
        {C::cTextOut, {{45, 55}}},
        {C::cSetPixel, {{70, 70}}},
    };
    // Checked as an ASSERT so the loop below never indexes past the end of a shorter recording.
    ASSERT_EQ(rec.Calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rec.Calls[i].What, expected[i].What) << "call " << i;
        EXPECT_EQ(rec.Calls[i].Points, expected[i].Points) << "call " << i;
    }
}

TEST(CanvasProbe, DrawsTheSamePixelsAndCanBeRemoved) {
    TBitmap plain, probed;
    plain.SetSize(80, 80);
    probed.SetSize(80, 80);
    Recorder rec;
    probed.Canvas()->SetProbe(&rec);
    DrawEverything(plain.Canvas());
    DrawEverything(probed.Canvas());
    // ASSERT stops at the first differing pixel instead of reporting all 6400 of them.
    for (Integer y = 0; y < 80; ++y)
        for (Integer x = 0; x < 80; ++x) ASSERT_EQ(plain.ScanLine(y)[x], probed.ScanLine(y)[x]) << x << "," << y;

    // After the probe is removed, a further LineTo must leave this count unchanged.
    const std::size_t seen = rec.Calls.size();
    probed.Canvas()->SetProbe(nullptr);
    EXPECT_EQ(probed.Canvas()->Probe(), nullptr);
    probed.Canvas()->LineTo(5, 5);
    EXPECT_EQ(rec.Calls.size(), seen);
}

}  // namespace
}  // namespace kvb
