// Each item kind against the pixels or canvas calls its rule gives, worked out by hand on the
// stage's mapping (layer 1: world (x, y) at canvas (x, 80 − y); layer 2: at (2x, 80 − 2y)).
#include <cmath>
#include <map>
#include <numbers>

#include "chart/RenderFixture.h"

namespace kvb {
namespace {

using test::CallRecorder;
using test::Outline;
using test::PixelSet;
using test::Pts;
using test::RenderStage;
using test::Span;
using test::Union;
using C = TCanvasProbe;

// The picture a rule gives, painted in order; every other pixel keeps the background.
struct Picture {
    // A later paint overwrites an earlier one, so a frame painted after its fill takes the pixels
    // they share.
    std::map<std::pair<Integer, Integer>, TColor> Pixels;
    Picture& Paint(const PixelSet& set, TColor color) {
        for (const auto& p : set) Pixels[p] = color;
        return *this;
    }
};

// Every bitmap pixel is compared, and a pixel missing from the map must still hold the background.
// Only the first five mismatches are reported, but all are counted.
void ExpectPicture(const RenderStage& s, const Picture& expected) {
    int wrong = 0;
    for (Integer y = 0; y < s.Bitmap.Height(); ++y)
        for (Integer x = 0; x < s.Bitmap.Width(); ++x) {
            const auto it = expected.Pixels.find({x, y});
            const TColor want = it == expected.Pixels.end() ? RenderStage::Background : it->second;
            const TColor got = s.Bitmap.Canvas()->Pixels(x, y);
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << want;
        }
    EXPECT_EQ(wrong, 0);
}

// ---- lines ----------------------------------------------------------------------------------

TEST(RenderKinds, LinesRunFromTheirFirstPointAndLeaveOutTheLast) {
    struct Case {
        const char* Name;
        Byte Kind, Mode;
        double X, Y, X2, Y2;
        Integer P1, P2;
        PixelSet Expected;
    };
    const Case cases[] = {
        {"line, world", ikLine, qcmWorld, 10, 10, 30, 10, 0, 0, Span(10, 70, 29, 70)},
        {"line, pixel", ikLine, qcmPixel, 30, 5, 30, 25, 0, 0, Span(30, 5, 30, 24)},
        {"line, world to pixel", ikLine, qcmWorldPixel, 10, 70, 40, 10, 0, 0, Span(10, 10, 39, 10)},
        {"line, pixel to world", ikLine, qcmPixelWorld, 40, 10, 10, 70, 0, 0, Span(11, 10, 40, 10)},
        {"line, x pixel y world", ikLine, qcmPixelXWorldY, 5, 70, 25, 70, 0, 0, Span(5, 10, 24, 10)},
        {"line, x world y pixel", ikLine, qcmWorldXPixelY, 5, 12, 5, 2, 0, 0, Span(5, 3, 5, 12)},
        {"line, one pixel", ikLine, qcmWorld, 10, 10, 10.2, 10.4, 0, 0, {{10, 70}}},
        {"shifted line", ikShiftedLine, qcmPixel, 10, 10, 30, 10, 2, -3, Span(12, 67, 31, 67)},
        {"shifted line, one pixel", ikShiftedLine, qcmWorld, 10, 10, 10, 10, 2, -3, {{12, 67}}},
        {"vertical line, world", ikVertLine, qcmWorld, 30, 0, 0, 0, 0, 0, Span(30, 0, 30, 79)},
        {"vertical line, pixel", ikVertLine, qcmPixelWorld, 7, 0, 0, 0, 0, 0, Span(7, 0, 7, 79)},
        {"horizontal line, world", ikHorizLine, qcmWorldPixel, 0, 20, 0, 0, 0, 0, Span(0, 60, 99, 60)},
        {"horizontal line, pixel", ikHorizLine, qcmPixel, 0, 5, 0, 0, 0, 0, Span(0, 5, 99, 5)},
    };
    // A line includes its first pixel and leaves out its last, whichever way it runs. For example,
    // pixel (40, 10) to world (10, 70), which is canvas (10, 10), covers x 11 … 40. qcmWorldPixel
    // and qcmPixelWorld switch mode between the two points, while the XY modes switch it per axis.
    // Ends that round to one pixel draw that pixel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        TqxChartItem& it = s.Add(c.Kind, c.X, c.Y, c.X2, c.Y2);
        it.CoordMode = c.Mode;
        // A shifted line moves by (IntParam1, IntParam2) pixels: (10, 70) + (2, −3) gives (12,
        // 67). Vertical and horizontal lines cross the whole area, rows 0 … 79 or columns 0 … 99,
        // and leave out their last pixel.
        it.IntParam1 = c.P1;
        it.IntParam2 = c.P2;
        it.Color = clRed;
        s.Render();
        EXPECT_EQ(s.Drawn(), c.Expected);
        // All drawn pixels are red, so no other colour reached the canvas.
        EXPECT_EQ(s.DrawnIn(clRed), c.Expected);
    }
}

TEST(RenderKinds, StyledLinesFillTheirGapsWithTheFillColourWhateverCameBefore) {
    RenderStage s;
    // The hollow rectangle first leaves the brush clear. The dotted line's gaps must still come
    // out in its blue fill.
    s.Add(ikRectangle, 60, 70, 70, 60).Hollow = true;  // leaves a clear brush behind
    TqxChartItem& it = s.Add(ikLine, 0, 40, 30, 40);
    it.PenStyle = psDot;  // 3 on, 3 off
    it.Color = clRed;
    it.FillColor = clBlue;
    s.Render();
    PixelSet red, blue;
    // x 0 … 2 are red, 3 … 5 blue and so on up to x 29; the end pixel at 30 is left out.
    for (Integer x = 0; x < 30; ++x) ((x / 3) % 2 == 0 ? red : blue).insert({x, 40});
    EXPECT_EQ(s.DrawnIn(clRed), red);
    EXPECT_EQ(s.DrawnIn(clBlue), blue);
}

// ---- boxes ----------------------------------------------------------------------------------

TEST(RenderKinds, RectanglesAndPixelBoxesCoverBothCornerPixels) {
    struct Case {
        const char* Name;
        Byte Kind, Mode;
        double X, Y, X2, Y2;
        Integer P1, P2;
        bool Hollow;
        Integer L, T, R, B;  // the box, ends included; R < L: a single pixel at (L, T)
    };
    const Case cases[] = {
        {"world", ikRectangle, qcmWorld, 10, 10, 20, 20, 0, 0, false, 10, 60, 20, 70},
        {"world, corners the other way", ikRectangle, qcmWorld, 20, 10, 10, 20, 0, 0, false, 10, 60, 20, 70},
        {"hollow", ikRectangle, qcmWorld, 10, 10, 20, 20, 0, 0, true, 10, 60, 20, 70},
        {"pixel", ikRectangle, qcmPixel, 10, 10, 20, 20, 0, 0, false, 10, 10, 20, 20},
        {"world, then pixel", ikRectangle, qcmWorldPixel, 10, 10, 20, 75, 0, 0, false, 10, 70, 20, 75},
        {"pixel, then world", ikRectangle, qcmPixelWorld, 40, 5, 30, 60, 0, 0, false, 30, 5, 40, 20},
        {"one pixel", ikRectangle, qcmWorld, 10, 10, 10.3, 9.8, 0, 0, false, 10, 70, 9, 70},
        {"pixel box", ikPixelBox, qcmPixel, 50, 40, 0, 0, 3, 2, false, 47, 38, 53, 42},
        {"pixel box, hollow", ikPixelBox, qcmWorld, 50, 40, 0, 0, 3, 2, true, 47, 38, 53, 42},
        {"pixel box, one pixel", ikPixelBox, qcmWorld, 50, 40, 0, 0, 0, 0, false, 50, 40, 49, 40},
    };
    // A box covers both corner pixels, whichever order the corners come in. Its outline is in
    // Color and, unless hollow, its inside in FillColor. A pixel box spans its centre ±
    // (IntParam1, IntParam2): (50, 40) ± (3, 2) gives 47 … 53 by 38 … 42. In mixed modes, world
    // (10, 10) is canvas (10, 70).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        TqxChartItem& it = s.Add(c.Kind, c.X, c.Y, c.X2, c.Y2);
        it.CoordMode = c.Mode;
        it.IntParam1 = c.P1;
        it.IntParam2 = c.P2;
        it.Hollow = c.Hollow;
        it.Color = clRed;
        it.FillColor = clBlue;
        s.Render();
        Picture p;
        // The one-pixel cases draw that pixel in the outline colour only.
        if (c.R < c.L) {
            p.Paint({{c.L, c.T}}, clRed);
        } else {
            if (!c.Hollow) p.Paint(Span(c.L, c.T, c.R, c.B), clBlue);
            p.Paint(Outline(c.L, c.T, c.R, c.B), clRed);
        }
        ExpectPicture(s, p);
    }
}

TEST(RenderKinds, FramedBoxesInEveryFrameStyle) {
    // Pixel corners (10, 10) and (20, 20): x1 = 10, x2 = 20, y1 = 20 (bottom), y2 = 10 (top).
    // The box fills 10 … 19 both ways; lowered and raised frames run along x2 and y1 too.
    const PixelSet fill = Span(10, 10, 19, 19);
    const PixelSet lowerLeftTop = Union({Span(10, 11, 10, 20), Span(10, 10, 19, 10)});
    const PixelSet lowerRightBottom = Union({Span(20, 10, 20, 19), Span(11, 20, 20, 20)});
    struct Case {
        TFrameStyle Style;
        Picture Expected;
    };
    std::vector<Case> cases;
    // Without a raised or lowered frame only the fill shows, in the silver fill the item keeps.
    cases.push_back({fsNone, Picture().Paint(fill, clSilver)});
    cases.push_back({fsSimple, Picture().Paint(fill, clSilver)});
    // Lowered puts FrameColor1 on the left and top and FrameColor2 on the right and bottom; raised
    // swaps them.
    cases.push_back({fsLowered, Picture().Paint(fill, clSilver).Paint(lowerLeftTop, clRed).Paint(lowerRightBottom, clBlue)});
    cases.push_back({fsRaised, Picture().Paint(fill, clSilver).Paint(lowerLeftTop, clBlue).Paint(lowerRightBottom, clRed)});
    // Embossed and engraved draw two outlines one pixel apart, 11 … 19 in one colour and 10 … 18
    // in the other. The second keeps the pixels they share.
    cases.push_back({fsEmbossed, Picture().Paint(fill, clSilver).Paint(Outline(11, 11, 19, 19), clRed).Paint(Outline(10, 10, 18, 18), clBlue)});
    cases.push_back({fsEngraved, Picture().Paint(fill, clSilver).Paint(Outline(11, 11, 19, 19), clBlue).Paint(Outline(10, 10, 18, 18), clRed)});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Style));
        RenderStage s;
        TqxChartItem& it = s.AddAnnotation(ikFramedBox, 20, 10, 10, 20);
        it.FrameStyle = c.Style;
        it.FrameColor1 = clRed;
        it.FrameColor2 = clBlue;
        it.Color = clGreen;  // not used: pen and brush take the fill colour
        s.Render();
        ExpectPicture(s, c.Expected);
    }
    // A framed box whose corners fall on one pixel shows only that fill pixel, with no frame.
    RenderStage one;
    TqxChartItem& it = one.AddAnnotation(ikFramedBox, 5, 5, 5, 5);
    it.FrameStyle = fsLowered;
    it.FrameColor1 = clRed;
    one.Render();
    ExpectPicture(one, Picture().Paint({{5, 5}}, clSilver));
}

TEST(RenderKinds, EllipseArcAndBarGiveTheCanvasTheirBoxes) {
    RenderStage s;
    s.Add(ikEllipse, 50, 40, 10, 5);          // corners (40, 35) and (60, 45)
    // Radii that round to zero draw a single pixel at the centre through SetPixel, not an ellipse.
    s.Add(ikEllipse, 50, 40, -0.2, 0.1);      // one pixel
    TqxChartItem& arc = s.Add(ikArc, 50, 40, 10, 5);
    arc.IntParam1 = 0;
    arc.IntParam2 = 157079633;  // π/2 in 1e-8 radian
    arc.PenStyle = psDash;
    TqxChartItem& bar = s.Add(ikBar3D, 20, 10, 40, 50);  // canvas x 20 … 40, y 30 … 70
    bar.IntParam1 = 45;
    bar.IntParam2 = 10;  // dx 7, dy −7
    TqxChartItem& back = s.Add(ikBar3D, 40, 50, 20, 10);
    back.IntParam1 = 135;  // dx −7, dy −7, x1 and x2 exchanged
    back.IntParam2 = 10;
    s.Render();
    const auto ellipses = s.Recorder.Of(C::cEllipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // The canvas receives the far corner one past the box: (60, 45) + (1, 1).
    EXPECT_EQ(ellipses[0].Points, Pts({{40, 35}, {61, 46}}));
    EXPECT_EQ(ellipses[0].Brush, clSilver);
    EXPECT_EQ(s.Recorder.Of(C::cSetPixel).at(0).Points, Pts({{50, 40}}));
    const auto arcs = s.Recorder.Of(C::cArc);
    ASSERT_EQ(arcs.size(), 1u);
    // The arc's start and end are points 2^20 pixels from the centre at the two angles. Angle 0
    // lies to the right and π/2 above, since canvas y grows downwards.
    const Integer r = 1 << 20;
    EXPECT_EQ(arcs[0].Points, Pts({{40, 35}, {61, 46}, {50 + r, 40}, {50, 40 - r}}));
    EXPECT_EQ(arcs[0].Style, psDash);
    const auto polygons = s.Recorder.Of(C::cPolygon);
    ASSERT_EQ(polygons.size(), 4u);
    // Each bar draws a top face and a side face. At 45° the side lies along x2 (x 40); at 135° the
    // top shifts left and the side lies along x 20. The front rectangle is the same for both bars.
    EXPECT_EQ(polygons[0].Points, Pts({{20, 30}, {27, 23}, {47, 23}, {40, 30}}));
    EXPECT_EQ(polygons[1].Points, Pts({{47, 23}, {40, 30}, {40, 70}, {47, 63}}));
    EXPECT_EQ(polygons[2].Points, Pts({{40, 30}, {33, 23}, {13, 23}, {20, 30}}));
    EXPECT_EQ(polygons[3].Points, Pts({{13, 23}, {20, 30}, {20, 70}, {13, 63}}));
    const auto rects = s.Recorder.Of(C::cRectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].Points, Pts({{20, 30}, {41, 71}}));
    EXPECT_EQ(rects[1].Points, Pts({{20, 30}, {41, 71}}));
}

// ---- marks ----------------------------------------------------------------------------------

TEST(RenderKinds, MarksInsideTheirRangeOrTheChartAreaOnly) {
    RenderStage s;
    s.Add(ikMark, 50, 40).IntParam3 = 0;     // (50, 40)
    s.Add(ikMark, 100, 0).IntParam3 = 0;     // range ends included: (100, 80)
    s.Add(ikMark, -0.01, 40).IntParam3 = 0;  // outside
    s.Add(ikMark, 50, 80.5).IntParam3 = 0;   // outside
    TqxChartItem& layer2 = s.Add(ikMark, 10, 10);  // layer 2: (20, 60)
    layer2.Layer = 2;
    TqxChartItem& reversed = s.Add(ikMark, 30, 30);
    reversed.Layer = 3;
    s.SetRange(3, 100, 0, 80, 0);  // reversed ranges: (70, 30)
    s.AddAnnotation(ikMark, 100, 80).IntParam3 = 0;   // pixel: Width − MarginLeft, Height − MarginTop
    s.AddAnnotation(ikMark, 100.5, 3).IntParam3 = 0;  // beyond: skipped
    s.AddAnnotation(ikMark, 3, -0.5).IntParam3 = 0;   // skipped
    TqxChartItem& xPixel = s.AddAnnotation(ikMark, 7, 9);
    xPixel.CoordMode = qcmPixelXWorldY;  // any mode but 0 is pixels
    s.Render();
    // Only the five marks inside their range are drawn, each as a single pixel.
    EXPECT_EQ(s.Drawn(), (PixelSet{{50, 40}, {100, 80}, {20, 60}, {70, 30}, {7, 9}}));
}

TEST(RenderKinds, FilledMarkSymbolsAreFilledAfterAHollowItem) {
    RenderStage s;
    // The hollow rectangle first leaves a clear brush, and the filled symbol must still be filled.
    s.Add(ikRectangle, 60, 70, 70, 60).Hollow = true;
    TqxChartItem& m = s.Add(ikMark, 20, 40);
    m.IntParam3 = 9;  // filled square, half size 3
    m.Color = clRed;
    s.Render();
    // The filled square spans (20, 40) ± 3, so every pixel of 17 … 23 by 37 … 43 is red.
    EXPECT_EQ(s.DrawnIn(clRed), Span(17, 37, 23, 43));
}

TEST(RenderKinds, ErrorBarMarksDrawBothBarsWithCapsAndTheirMark) {
    struct Case {
        const char* Name;
        double X, Y, Lower, Upper;
        Integer Horizontal;
        PixelSet Expected;
    };
    const Case cases[] = {
        // P (50, 40); ends at y 50 and 20 (or x 40 and 70); caps from −3 to +3.
        {"vertical", 50, 40, -10, 20, 0,
         Union({Span(50, 21, 50, 49), Span(47, 50, 53, 50), Span(47, 20, 53, 20)})},
        {"horizontal", 50, 40, 10, 20, 1,
         Union({Span(41, 40, 69, 40), Span(40, 37, 40, 43), Span(70, 37, 70, 43)})},
        // P (101, 40) just right of the area, ends at y 45 and 40: only the caps' left ends show.
        {"bars reaching into the range", 101, 40, 5, 0, 0, Union({Span(98, 45, 100, 45), Span(98, 40, 100, 40)})},
        {"bars and mark outside the range", 115, 40, 10, 0, 0, {}},
    };
    // Each bar runs from P to its end and leaves the end out; a cap from −3 to +3 crosses each
    // end. Nothing beyond the range is drawn, and the mark at P only appears inside it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        TqxChartItem& it = s.Add(ikErrorBarMark, c.X, c.Y, c.Lower, c.Upper);
        it.IntParam1 = c.Horizontal;
        it.IntParam3 = 0;  // the single pixel at P
        s.Render();
        EXPECT_EQ(s.Drawn(), c.Expected);
    }
}

TEST(RenderKinds, PlusMarksInTheirThreeModesAndThePenAtTheirCentre) {
    struct Case {
        const char* Name;
        Byte Mode;
        double X, Y, X2, Y2;
        PixelSet Expected;
        TPoint Centre;
    };
    const Case cases[] = {
        {"world centre and sizes", qcmWorld, 50, 40, 5, 4, Union({Span(50, 36, 50, 44), Span(45, 40, 55, 40)}), {50, 40}},
        {"pixel corners", qcmPixel, 16, 20, 10, 10, Union({Span(13, 10, 13, 20), Span(10, 15, 16, 15)}), {13, 15}},
        {"world centre, pixel sizes", qcmWorldPixel, 50, 40, 3, 2.5, Union({Span(50, 38, 50, 42), Span(47, 40, 53, 40)}), {50, 40}},
        {"one pixel", qcmPixel, 8, 9, 8, 9, {{8, 9}}, {8, 9}},
    };
    // World sizes are half lengths: 5 and 4 around (50, 40) give x 45 … 55 and y 36 … 44. Pixel
    // corners (16, 20) and (10, 10) give the centre (13, 15). With pixel sizes, 2.5 rounds to 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        s.AddAnnotation(ikPlusMark, c.X, c.Y, c.X2, c.Y2).CoordMode = c.Mode;
        s.AddAnnotation(ikLineRelative, 30, 30).Color = clRed;
        s.Render();
        // The red line from the pen leaves the plus at its centre pixel only.
        PixelSet black = c.Expected;
        black.erase({c.Centre.X, c.Centre.Y});
        EXPECT_EQ(s.DrawnIn(clBlack), black);
        // The red polyline starts from the pen the plus left at its centre and runs 30 pixels
        // right and down, covering that centre pixel.
        EXPECT_EQ(s.Recorder.Of(C::cPolyline).at(0).Points, Pts({c.Centre, {c.Centre.X + 30, c.Centre.Y + 30}}));
    }
}

// ---- arrows ---------------------------------------------------------------------------------

TEST(RenderKinds, ArrowWhoseEndsCoincideIsOnePixelWithoutHead) {
    // 20.3 and 19.8 round to the same pixel as (20, 20), which is canvas (20, 60). The arrow draws
    // that single pixel in its colour, with no head.
    RenderStage s;
    TqxChartItem& it = s.Add(ikDoubleArrow, 20, 20, 20.3, 19.8);
    it.IntParam1 = 10;
    it.Color = clRed;
    s.Render();
    EXPECT_EQ(s.Drawn(), (PixelSet{{20, 60}}));
    EXPECT_EQ(s.DrawnIn(clRed), (PixelSet{{20, 60}}));
}

TEST(RenderKinds, HollowDoubleArrowDrawsTwoWingLinesFromEachEnd) {
    // A shaft from (20, 40) to (60, 40): φ = π/2, u(110°) = (9, 3), u(70°) = (9, −3) for a head
    // length of 10.
    RenderStage s;
    TqxChartItem& it = s.Add(ikDoubleArrow, 20, 40, 60, 40);
    it.IntParam1 = 10;
    it.Hollow = true;
    it.PenStyle = psDash;
    s.Render();
    std::vector<std::pair<C::TCall, TPoint>> seen;
    for (const auto& c : s.Recorder.Calls)
        if (c.What == C::cMoveTo || c.What == C::cLineTo) seen.push_back({c.What, c.Points[0]});
    // The data pass's flush and the labels draw nothing; the arrow is all there is.
    const std::vector<std::pair<C::TCall, TPoint>> expected = {
        {C::cMoveTo, {20, 40}}, {C::cLineTo, {60, 40}},                          // shaft
        {C::cMoveTo, {60, 40}}, {C::cLineTo, {51, 37}},                          // head at the end
        {C::cMoveTo, {60, 40}}, {C::cLineTo, {51, 43}},
        {C::cMoveTo, {20, 40}}, {C::cLineTo, {29, 43}},                          // head at the start
        {C::cMoveTo, {20, 40}}, {C::cLineTo, {29, 37}},
    };
    ASSERT_GE(seen.size(), expected.size());
    // The arrow's calls come last, so only the tail of the list is compared.
    EXPECT_EQ(std::vector(seen.end() - expected.size(), seen.end()), expected);
    // The shaft in the item's style, the heads solid.
    const auto lineTos = s.Recorder.Of(C::cLineTo);
    // Of the last five LineTos, the first is the dashed shaft and the four wing lines after it are
    // solid.
    EXPECT_EQ(lineTos.at(lineTos.size() - 5).Style, psDash);
    EXPECT_EQ(lineTos.back().Style, psSolid);
}

TEST(RenderKinds, FilledArrowHeadsAreTrianglesAndAStyledShaftContrastsWithItsFill) {
    struct Case {
        const char* Name;
        double X, Y, X2, Y2;
        std::vector<TPoint> Head;
    };
    // Heads by the rule, length 10: to the right φ = π/2; upwards (canvas y falling) 2π;
    // downwards π; to the lower left arctan(1) + 3π/2.
    const Case cases[] = {
        {"right", 20, 40, 60, 40, Pts({{60, 40}, {51, 37}, {51, 43}})},
        {"up", 30, 10, 30, 50, Pts({{30, 30}, {27, 39}, {33, 39}})},
        {"down", 30, 50, 30, 10, Pts({{30, 70}, {33, 61}, {27, 61}})},
        {"lower left", 50, 50, 30, 30, Pts({{30, 50}, {39, 46}, {34, 41}})},
    };
    // Upwards: world (30, 10) to (30, 50) runs from canvas (30, 70) to (30, 30). The tip is
    // therefore (30, 30), and the base lies 9 rows below it at x ± 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        TqxChartItem& it = s.Add(ikArrow, c.X, c.Y, c.X2, c.Y2);
        it.IntParam1 = 10;
        it.PenStyle = psDot;
        it.Color = clBlue;
        it.FillColor = clBlue;
        s.Render();
        const auto polygons = s.Recorder.Of(C::cPolygon);
        ASSERT_EQ(polygons.size(), 1u);
        // The head is one triangle, with its tip on the end point followed by the two wing points.
        EXPECT_EQ(polygons[0].Points, c.Head);
        EXPECT_EQ(polygons[0].Style, psSolid);
        EXPECT_EQ(polygons[0].Brush, clBlue);
        const auto shaft = s.Recorder.Of(C::cLineTo);
        ASSERT_EQ(shaft.size(), 1u);
        // The dotted shaft gets ContrastColor of the fill as its brush, so its gaps differ from
        // the blue head.
        EXPECT_EQ(shaft[0].Brush, ContrastColor(clBlue));
        EXPECT_EQ(shaft[0].Style, psDot);
    }
}

// ---- monochrome -----------------------------------------------------------------------------

TEST(RenderKinds, MonochromeDrawsBlackOnSilverOrWhite) {
    RenderStage s;
    s.In.Monochrome = true;
    TqxChartItem& rect = s.Add(ikRectangle, 10, 10, 20, 20);
    rect.Color = clRed;
    rect.FillColor = clYellow;
    TqxChartItem& line = s.Add(ikLine, 30, 10, 50, 10);
    line.Color = clBlue;
    line.PenStyle = psDot;
    line.FillColor = clYellow;
    TqxChartItem& box = s.AddAnnotation(ikFramedBox, 60, 10, 70, 20);
    box.FrameStyle = fsLowered;
    box.FrameColor1 = clRed;
    box.FrameColor2 = clBlue;
    box.FillColor = clYellow;
    s.Render();
    // In monochrome, fills become silver and lines black whatever their colours. The dotted line's
    // gaps are white, and both frame colours of the lowered box are black.
    Picture p;
    p.Paint(Span(10, 60, 20, 70), clSilver).Paint(Outline(10, 60, 20, 70), clBlack);
    // The line at world y 10 is row 70: dots run 3 on and 3 off from x 30, and the end at x 50 is
    // left out.
    for (Integer x = 30; x < 50; ++x) p.Paint({{x, 70}}, ((x - 30) / 3) % 2 == 0 ? clBlack : clWhite);
    p.Paint(Span(60, 10, 69, 19), clSilver)
        .Paint(Union({Span(60, 11, 60, 20), Span(60, 10, 69, 10), Span(70, 10, 70, 19), Span(61, 20, 70, 20)}), clBlack);
    ExpectPicture(s, p);
}

}  // namespace
}  // namespace kvb
