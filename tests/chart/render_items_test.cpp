// The item renderer's pen and passes: polylines of 200 points and when they end, the logical
// pen across items and passes, the order of the passes and their filters, the item event,
// the canvas caches, the duplicate-mark grid, the position limit and values that are not
// finite. Positions come from the stage's mapping by hand: layer 1 puts world (x, y) at
// canvas (x, 80 − y).
#include <cmath>
#include <limits>

#include "chart/RenderFixture.h"

namespace kvb {
namespace {

using test::CallRecorder;
using test::Pts;
using test::RenderStage;
using test::Span;
using test::Union;
using C = TCanvasProbe;

// The break test runs once with each of NaN, plus infinity and minus infinity, and expects the
// same polylines and pixels from all three.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Gathers the point lists of the recorded polyline calls in call order, so one comparison checks
// both where the renderer split a curve and what each piece holds.
std::vector<std::vector<TPoint>> Polylines(const CallRecorder& r) {
    std::vector<std::vector<TPoint>> out;
    for (const auto& c : r.Of(C::cPolyline)) out.push_back(c.Points);
    return out;
}

// ---- polylines ------------------------------------------------------------------------------

TEST(RenderPolylines, FourHundredFiftyLineTosAreThreePolylinesOf200_200_53) {
    RenderStage s;
    s.Add(ikMoveTo, 0, 0);
    // The MoveTo at world (0, 0) lands on canvas (0, 80). This list keeps every point the curve
    // must pass through, 451 in all.
    std::vector<TPoint> all{{0, 80}};
    for (int i = 1; i <= 450; ++i) {
        // The remainders keep every point inside x 0 … 100 and y 0 … 80, the world range that
        // layer 1 maps onto the canvas.
        const int x = (i * 37) % 101, y = (i * 13) % 81;
        s.Add(ikLineTo, x, y);
        all.push_back({x, 80 - y});
    }
    s.Render();
    const auto lines = Polylines(s.Recorder);
    // There are 451 points, at most 200 to a polyline, and each later polyline repeats the
    // previous end. That gives 200, then 199 new points, then the last 52: three polylines, the
    // last holding 53 points.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 200u);
    EXPECT_EQ(lines[1].size(), 200u);
    EXPECT_EQ(lines[2].size(), 53u);
    // Each starts where the one before ended, and together they are the whole curve.
    EXPECT_EQ(lines[1].front(), lines[0].back());
    EXPECT_EQ(lines[2].front(), lines[1].back());
    // Dropping the repeated first point of each later piece must give back the whole list, so no
    // point is lost or doubled at a split.
    std::vector<TPoint> joined = lines[0];
    joined.insert(joined.end(), lines[1].begin() + 1, lines[1].end());
    joined.insert(joined.end(), lines[2].begin() + 1, lines[2].end());
    EXPECT_EQ(joined, all);
    // The same pixels as the curve drawn in one go.
    TBitmap ref;
    // Each polyline leaves out its last pixel and the next one starts on it, so the pieces
    // together must cover exactly the pixels of the curve drawn in one call.
    ref.SetSize(s.Bitmap.Width(), s.Bitmap.Height());
    ref.Canvas()->Polyline(all);
    for (Integer y = 0; y < ref.Height(); ++y)
        for (Integer x = 0; x < ref.Width(); ++x)
            ASSERT_EQ(ref.Canvas()->Pixels(x, y), s.Bitmap.Canvas()->Pixels(x, y)) << x << "," << y;
    // After the last flush the renderer's pen is the curve's final point, where a following
    // relative item would continue.
    EXPECT_EQ(s.Renderer.PenPosition(), all.back());
}

TEST(RenderPolylines, ExactlyFullBufferDrawsNoEmptyPolylineAfterwards) {
    // A MoveTo and 199 LineTos make exactly 200 points, one full buffer. Flushing it must not
    // leave the repeated end point behind to be drawn as a second polyline of one point.
    RenderStage s;
    s.Add(ikMoveTo, 0, 0);
    for (int i = 1; i <= 199; ++i) s.Add(ikLineTo, i % 100, 40);
    s.Render();
    const auto lines = Polylines(s.Recorder);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 200u);
}

TEST(RenderPolylines, FirstLineToWithoutMoveToStartsAtLeftTop) {
    RenderStage s;
    // With no MoveTo, the polyline starts at the pen position StartItems set, which is (Left, Top)
    // = (3, 4) here.
    s.Bitmap.SetSize(120, 100);
    s.In.Left = 3;
    s.In.Top = 4;
    s.Add(ikLineTo, 50, 40);  // control (60, 50): canvas (60 − 10 + 3, 50 − 10 + 4)
    s.Render();
    EXPECT_EQ(Polylines(s.Recorder), std::vector<std::vector<TPoint>>{Pts({{3, 4}, {53, 44}})});
}

TEST(RenderPolylines, AnnotationPassContinuesFromTheDataPassPen) {
    RenderStage s;
    s.Add(ikMoveTo, 10, 10);
    s.Add(ikLineTo, 20, 10);
    // The first LineTo of the annotation pass starts a new polyline from the pen the data pass
    // left at (20, 70).
    s.AddAnnotation(ikLineTo, 20, 30);  // pixel (20, 30)
    s.Render();
    EXPECT_EQ(Polylines(s.Recorder),
              (std::vector<std::vector<TPoint>>{Pts({{10, 70}, {20, 70}}), Pts({{20, 70}, {20, 30}})}));
}

TEST(RenderPolylines, AChangeOfColourStyleFillOrWidthEndsThePolylineAtThePreviousEnd) {
    // Each case changes one setting on the third and fourth LineTo. The first polyline ends at
    // (20, 40), the last point drawn with the old settings, and the second starts there with the
    // new ones.
    struct Case {
        const char* Name;
        void (*Change)(TqxChartItem&);
    };
    const Case cases[] = {
        {"colour", [](TqxChartItem& it) { it.Color = clBlue; }},
        {"pen style", [](TqxChartItem& it) { it.PenStyle = psDot; }},
        {"fill", [](TqxChartItem& it) { it.FillColor = clYellow; }},
        {"width", [](TqxChartItem& it) { it.LineWidth = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        s.Add(ikMoveTo, 0, 40);
        // The MoveTo needs no colour: it draws nothing and only places the pen at canvas (0, 40).
        s.Add(ikLineTo, 10, 40).Color = clRed;
        s.Add(ikLineTo, 20, 40).Color = clRed;
        for (double x : {30.0, 40.0}) {
            TqxChartItem& it = s.Add(ikLineTo, x, 40);
            it.Color = clRed;
            c.Change(it);
        }
        s.Render();
        const auto calls = s.Recorder.Of(C::cPolyline);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].Points, Pts({{0, 40}, {10, 40}, {20, 40}}));
        EXPECT_EQ(calls[1].Points, Pts({{20, 40}, {30, 40}, {40, 40}}));
        // The first polyline is drawn with the settings of the items it holds: red, width 1,
        // solid, and the silver fill the items keep when none is set.
        EXPECT_EQ(calls[0].Pen, clRed);
        EXPECT_EQ(calls[0].Width, 1);
        EXPECT_EQ(calls[0].Style, psSolid);
        EXPECT_EQ(calls[0].Brush, clSilver);
    }
}

TEST(RenderPolylines, LineRelativeAfterTwoLineTosContinuesFromTheSecondEnd) {
    RenderStage s;
    s.Add(ikMoveTo, 10, 10);
    s.Add(ikLineTo, 20, 10);
    s.Add(ikLineTo, 20, 20);
    // Relative offsets are added to the canvas pen in pixels, without the world mapping: (20, 60)
    // + (5, −10) gives (25, 50).
    s.Add(ikLineRelative, 5, -10);
    // The relative move ends the first polyline. The next one starts at (25, 50) + (0, 7) = (25,
    // 57).
    s.Add(ikMoveRelative, 0, 7);
    s.Add(ikLineRelative, 2.5, 0);  // 2.5 rounds to the even 2
    s.Render();
    EXPECT_EQ(Polylines(s.Recorder), (std::vector<std::vector<TPoint>>{
                                         Pts({{10, 70}, {20, 70}, {20, 60}, {25, 50}}), Pts({{25, 57}, {27, 57}})}));
}

TEST(RenderPolylines, PixelVectorStartsItsOwnSegmentAndLineTosJoinIt) {
    RenderStage s;
    s.Add(ikMoveTo, 0, 0);
    s.Add(ikLineTo, 5, 0);
    s.Add(ikPixelVector, 10, 10, 5, -5);  // from (10, 70) to (15, 65)
    // This LineTo joins the vector's polyline at its end (15, 65) and runs to world (30, 15),
    // which is canvas (30, 65).
    s.Add(ikLineTo, 30, 15);
    s.Add(ikPixelVector, 40, 40, 0.4, 0);  // no length: a single pixel, the pen stays
    // The zero-length vector at canvas (40, 40) still ended the polyline, so this LineTo starts a
    // new one from the unchanged pen (30, 65).
    s.Add(ikLineTo, 50, 15);
    s.Render();
    EXPECT_EQ(Polylines(s.Recorder), (std::vector<std::vector<TPoint>>{Pts({{0, 80}, {5, 80}}),
                                                                       Pts({{10, 70}, {15, 65}, {30, 65}}),
                                                                       Pts({{30, 65}, {50, 65}})}));
    EXPECT_EQ(s.Recorder.Of(C::cSetPixel).at(0).Points, Pts({{40, 40}}));
}

TEST(RenderPolylines, KindsWithoutADrawingNeitherDrawNorEndThePolyline) {
    RenderStage s;
    s.Add(ikMoveTo, 0, 40);
    s.Add(ikLineTo, 10, 40);
    // These kind values have no drawing. Their width and colour must not reach the canvas or split
    // the polyline, which runs on from (10, 40) to (20, 40).
    for (Byte kind : {Byte(0), Byte(10), Byte(11), Byte(25), Byte(200), Byte(255)}) {
        TqxChartItem& it = s.Add(kind, 50, 40, 60, 30);
        it.LineWidth = 5;
        it.Color = clRed;
    }
    s.Add(ikLineTo, 20, 40);
    s.Render();
    EXPECT_EQ(Polylines(s.Recorder), std::vector<std::vector<TPoint>>{Pts({{0, 40}, {10, 40}, {20, 40}})});
    // Only the polyline's own pixels show: x 0 … 19 on row 40, with its end pixel (20, 40) left
    // out.
    EXPECT_EQ(s.Drawn(), Span(0, 40, 19, 40));
}

// ---- passes, filters and the item event ------------------------------------------------------

TEST(RenderPasses, OrderFollowsDataOnTopShowAnnotationsAndAnnotTextOnTop) {
    struct Case {
        bool DataOnTop, ShowAnnotations, AnnotTextOnTop;
        std::vector<C::TCall> Expected;
    };
    // The data item is a rectangle, the annotations a text and a line, in that order.
    const Case cases[] = {
        {false, true, true, {C::cRectangle, C::cLineTo, C::cTextOut}},
        {false, true, false, {C::cRectangle, C::cTextOut, C::cLineTo}},
        {true, true, true, {C::cLineTo, C::cTextOut, C::cRectangle}},
        {true, true, false, {C::cTextOut, C::cLineTo, C::cRectangle}},
        {false, false, true, {C::cRectangle}},
        {true, false, false, {C::cRectangle}},
    };
    // With DataOnTop off, the data pass runs first. AnnotTextOnTop moves annotation texts to a
    // pass after the other annotations; otherwise annotations keep their item order, text then
    // line. With ShowAnnotations off, only the rectangle is drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.DataOnTop << c.ShowAnnotations << c.AnnotTextOnTop);
        RenderStage s;
        s.Add(ikRectangle, 10, 10, 20, 20);
        s.AddAnnotation(ikText, 30, 30).ShortText.Assign("T");
        s.AddAnnotation(ikLine, 40, 40, 60, 40);
        s.In.DataOnTop = c.DataOnTop;
        s.In.ShowAnnotations = c.ShowAnnotations;
        s.In.AnnotTextOnTop = c.AnnotTextOnTop;
        s.Render();
        std::vector<C::TCall> seen;
        // Only the three drawing calls are kept, because the recorder also holds MoveTo and other
        // calls.
        for (const auto& call : s.Recorder.Calls)
            if (call.What == C::cRectangle || call.What == C::cLineTo || call.What == C::cTextOut) seen.push_back(call.What);
        EXPECT_EQ(seen, c.Expected);
    }
}

TEST(RenderPasses, HiddenClassHidesDataItemsOnlyAndHiddenLayerHidesBoth) {
    RenderStage s;
    // Data items and annotations are filtered by separate class tables. ClassVisible[7] hides this
    // data item, while the class-7 annotation below stays visible.
    s.Add(ikLine, 10, 70, 30, 70).ItemClass = 7;   // hidden
    s.Add(ikLine, 10, 60, 30, 60).ItemClass = 0;   // drawn
    s.AddAnnotation(ikLine, 10, 30, 30, 30).ItemClass = 7;  // annotations keep class 7
    s.Add(ikLine, 10, 50, 30, 50).Layer = 3;       // layer 3 hidden
    TqxChartItem& hiddenAnnotation = s.AddAnnotation(ikLine, 10, 40, 30, 40);
    hiddenAnnotation.Layer = 3;
    // A layer above 16 counts as layer 16, whose entry stays visible.
    s.Add(ikLine, 10, 20, 30, 20).Layer = 99;      // beyond 16: layer 16, visible
    s.In.ClassVisible[7] = false;
    // LayerVisible is indexed from zero, so entry 2 hides layer 3 in both passes: the data line at
    // world y 50 and the annotation at pixel row 40.
    s.In.LayerVisible[2] = false;
    s.Render();
    // What remains: the class-0 data line at world y 60 (row 20), the class-7 annotation at row
    // 30, and the layer-16 data line at world y 20 (row 60). Each leaves out x 30.
    EXPECT_EQ(s.Drawn(), Union({Span(10, 20, 29, 20), Span(10, 30, 29, 30), Span(10, 60, 29, 60)}));

    RenderStage t;
    // AnnotClassVisible filters annotations by class, the way ClassVisible filters data items.
    t.AddAnnotation(ikLine, 10, 30, 30, 30).ItemClass = 7;
    t.In.AnnotClassVisible[7] = false;
    t.Render();
    EXPECT_TRUE(t.Drawn().empty());
}

TEST(RenderPasses, ItemEventChangesTheDrawnCopyOnly) {
    RenderStage s;
    s.Add(ikLine, 10, 10, 30, 10);
    s.AddAnnotation(ikLine, 10, 20, 30, 20);
    std::vector<std::pair<Integer, bool>> seen;
    // The event receives the copy about to be drawn, its index within the pass, and whether the
    // pass is the annotation pass. Only the data item is changed here.
    s.In.OnBeforeRenderChartItem = [&](TqxChartItem& it, Integer index, bool annotation) {
        seen.push_back({index, annotation});
        if (!annotation) {
            it.Color = clRed;
            it.Y = it.Y2 = 20;  // canvas row 60
        }
    };
    s.Render();
    EXPECT_EQ(seen, (std::vector<std::pair<Integer, bool>>{{0, false}, {0, true}}));
    // The changed data line is drawn red at world y 20, canvas row 60. The annotation stays black
    // at pixel row 20.
    EXPECT_EQ(s.DrawnIn(clRed), Span(10, 60, 29, 60));
    EXPECT_EQ(s.DrawnIn(clBlack), Span(10, 20, 29, 20));
    // The container's item keeps black and y 10, because the event changed only the drawn copy.
    EXPECT_EQ(s.Data->Item(0)->Color, clBlack);
    EXPECT_EQ(s.Data->Item(0)->Y, 10);
}

TEST(RenderPasses, ItemEventThatAddsAndClearsItemsMidPassIsSafe) {
    RenderStage s;
    for (int i = 0; i < 10; ++i) s.Add(ikLineTo, i * 10, 40);
    // This shared pointer keeps the old container alive after the chart drops it below.
    std::shared_ptr<TQxItemContainer> data = s.Data;
    int calls = 0;
    s.In.OnBeforeRenderChartItem = [&](TqxChartItem&, Integer index, bool) {
        ++calls;
        if (index == 2) {
            // The chart gives up its container and the old one grows: the pass goes on with
            // what it holds and reads every item afresh.
            for (int i = 0; i < 5000; ++i) {
                // The added ikNone items draw nothing. They only make the old container reach past
                // index 4000.
                TqxChartItem& it = data->Prepare(1000);
                it.ItemKind = ikNone;
                data->Commit();
            }
            s.In.DataItems = std::make_shared<TQxItemContainer>();
            s.Data.reset();
        }
        // Clearing at index 4000 ends the pass: indices 0 … 4000 make 4001 calls, and none come
        // after the clear.
        if (index == 4000) data->Clear();
    };
    s.Render();
    EXPECT_EQ(calls, 4001);
}

// ---- canvas caches --------------------------------------------------------------------------

TEST(RenderCaches, SettingsReachTheCanvasOnlyWhenTheyChange) {
    RenderStage s;
    s.Add(ikMoveTo, 0, 40);
    for (int i = 1; i <= 10; ++i) s.Add(ikLineTo, i, 40).Color = clRed;
    for (int i = 11; i <= 15; ++i) s.Add(ikLineTo, i, 40).Color = clBlue;
    s.Add(ikRectangle, 20, 20, 30, 30).Color = clBlue;  // nothing new
    TqxChartItem& hollow = s.Add(ikRectangle, 40, 20, 50, 30);
    hollow.Color = clBlue;
    hollow.Hollow = true;                                 // brush style
    s.Add(ikLineTo, 60, 40).Color = clBlue;               // brush style back
    TqxChartItem& wide = s.Add(ikLine, 60, 10, 70, 10);   // pen width
    wide.Color = clBlue;
    wide.LineWidth = 3;

    // Render's steps run by hand so the change counters are attached after StartItems. That way
    // they count only what the items cause, not StartItems putting white in the pen, brush and
    // font.
    s.In.LineWidth = 1;
    s.In.ChartColor = clWhite;
    s.Renderer.ResetDuplicateGrid(s.In);
    s.Renderer.StartItems(s.In);
    TCanvas* c = s.Bitmap.Canvas();
    int penChanges = 0, brushChanges = 0, fontChanges = 0;
    c->Pen()->SetOnChange([&](TObject*) { ++penChanges; });
    c->Brush()->SetOnChange([&](TObject*) { ++brushChanges; });
    c->Font()->SetOnChange([&](TObject*) { ++fontChanges; });
    // ResetStats zeroes the renderer's own counts after StartItems, so they also hold only changes
    // caused by items.
    s.Renderer.ResetStats();
    s.Renderer.RenderItemPasses(s.In);

    const TItemRenderStats& st = s.Renderer.Stats();
    EXPECT_EQ(st.PenColor, 2);    // red, blue
    EXPECT_EQ(st.BrushColor, 1);  // silver
    EXPECT_EQ(st.BrushStyle, 3);  // solid (not known before), clear, solid
    // The one width change is the last line's width 3. PenStyle stays 0 because every item keeps
    // the solid pen.
    EXPECT_EQ(st.PenWidth, 1);
    EXPECT_EQ(st.PenStyle, 0);
    EXPECT_EQ(st.FontColor, 0);
    EXPECT_EQ(st.FontFace, 0);
    // What the canvas saw: red, blue, width 3; silver, clear, solid (solid was its style).
    EXPECT_EQ(penChanges, 3);
    EXPECT_EQ(brushChanges, 3);
    EXPECT_EQ(fontChanges, 0);
}

TEST(RenderCaches, StartSetsChartColourSolidPenWidthAndPen) {
    RenderStage s;
    s.In.ChartColor = clYellow;
    s.In.LineWidth = 4;
    s.In.Left = 2;
    s.In.Top = 3;
    TCanvas* c = s.Bitmap.Canvas();
    // Dot style and red are put on the canvas first, so the checks show that StartItems overwrites
    // them rather than finding its values already there.
    c->Pen()->SetStyle(psDot);
    c->Pen()->SetColor(clRed);
    s.Renderer.StartItems(s.In);
    EXPECT_EQ(c->Pen()->Color(), clYellow);
    EXPECT_EQ(c->Brush()->Color(), clYellow);
    EXPECT_EQ(c->Font()->Color(), clYellow);
    EXPECT_EQ(c->Pen()->Style(), psSolid);
    EXPECT_EQ(c->Pen()->Width(), 4);
    // The canvas pen and the renderer's own pen position both start at (Left, Top).
    EXPECT_EQ(c->PenPos(), (TPoint{2, 3}));
    EXPECT_EQ(s.Renderer.PenPosition(), (TPoint{2, 3}));
}

TEST(RenderCaches, CharacterMarkLeavesAFontColourThatTheCachesFollow) {
    // DrawMark turns the font colour to the pen colour for character symbols. A text in the
    // colour the caches gave before the mark must still come out in its own colour: white on
    // black, so every pixel of it is a grey, none a red.
    RenderStage s;
    s.In.ChartColor = clWhite;
    TqxChartItem& mark = s.AddAnnotation(ikMark, 20, 20);
    // A character code in IntParam3 selects a character symbol, which is drawn through the font.
    // The mark sits at pixel (20, 20).
    mark.IntParam3 = 'A';
    mark.Color = clRed;
    TqxChartItem& text = s.AddAnnotation(ikText, 60, 50);
    text.ShortText.Assign("WWW");
    text.Color = clWhite;
    text.FillColor = clBlack;
    text.IntParam2 = 1;
    text.IntParam1 = 12;
    s.Render();
    int checked = 0;
    for (const auto& [x, y] : s.Drawn()) {
        // Rows above 35 hold the mark, so only the text placed at (60, 50) is checked.
        if (y < 35) continue;
        const TColor p = s.Bitmap.Canvas()->Pixels(x, y);
        // In a TColor the low byte is red and the next byte green. White on black gives greys with
        // both bytes equal; a red tint would make them differ.
        EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF) << "red in the text at " << x << "," << y;
        ++checked;
    }
    // More than 50 checked pixels show that the text was drawn at all, so the loop above did not
    // pass by checking nothing.
    EXPECT_GT(checked, 50);
    // The mark itself came out red, so the font colour did change before the text was drawn.
    EXPECT_FALSE(s.DrawnIn(clRed).empty());
}

// ---- duplicate marks ------------------------------------------------------------------------

// Symbol 3, the large plus, and symbol 4, the small X, as their patterns set them.
test::PixelSet Plus3(Integer x, Integer y) { return Union({Span(x - 3, y, x + 3, y), Span(x, y - 3, x, y + 3)}); }
// Symbol 4's five pixels: the centre and its four diagonal neighbours.
test::PixelSet X4(Integer x, Integer y) {
    return {{x - 1, y - 1}, {x + 1, y - 1}, {x, y}, {x - 1, y + 1}, {x + 1, y + 1}};
}

TEST(RenderDuplicateMarks, SameSymbolWithinTheDistanceIsDrawnOnce) {
    struct Case {
        const char* Name;
        bool Avoid;
        std::vector<std::tuple<int, int, int>> Marks;  // x, y, symbol
        test::PixelSet Expected;
    };
    // A mark is skipped when it lies within MinDupMarkDist (2 here) on both axes of a drawn mark
    // of the same symbol. (12, 11) is 2 and 1 away from (10, 10); (13, 10) is 3 away. A skipped
    // mark reserves nothing, so (13, 13) is tested only against (10, 10) and is drawn, though it
    // is 1 away from (12, 12).
    const Case cases[] = {
        {"(10,10) and (12,11)", true, {{10, 10, 3}, {12, 11, 3}}, Plus3(10, 10)},
        {"(10,10) and (13,10)", true, {{10, 10, 3}, {13, 10, 3}}, Union({Plus3(10, 10), Plus3(13, 10)})},
        {"another symbol beside", true, {{10, 10, 3}, {10, 10, 4}}, Union({Plus3(10, 10), X4(10, 10)})},
        {"same place, switched off", false, {{10, 10, 3}, {12, 11, 3}}, Union({Plus3(10, 10), Plus3(12, 11)})},
        {"the reserved square, not the symbol's extent", true, {{10, 10, 3}, {12, 12, 3}, {13, 13, 3}},
         Union({Plus3(10, 10), Plus3(13, 13)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        s.In.AvoidDuplicateMarks = c.Avoid;
        s.In.MinDupMarkDist = 2;
        // Annotation marks take pixel positions, so each (x, y) is the canvas centre.
        for (const auto& [x, y, symbol] : c.Marks) s.AddAnnotation(ikMark, x, y).IntParam3 = symbol;
        s.Render();
        EXPECT_EQ(s.Drawn(), c.Expected);
    }
}

TEST(RenderDuplicateMarks, MarkOutsideTheRangeReservesNoCells) {
    RenderStage s;
    s.In.AvoidDuplicateMarks = true;
    s.In.MinDupMarkDist = 2;
    s.Add(ikMark, 101, 40).IntParam3 = 3;  // beyond the X range 0 … 100: skipped
    s.Add(ikMark, 100, 40).IntParam3 = 3;  // one pixel beside it: drawn
    s.Add(ikMark, 50, 40).IntParam3 = 3;
    s.Add(ikMark, 51, 41).IntParam3 = 3;   // within 2 of the one before: not drawn
    s.Render();
    // The plus at (100, 40) shows no pixel right of column 100. The one at (51, 41) is 1 away from
    // (50, 40) on both axes and is skipped.
    EXPECT_EQ(s.Drawn(), Union({Span(97, 40, 100, 40), Span(100, 37, 100, 43), Plus3(50, 40)}));
}

TEST(RenderDuplicateMarks, GridIsEmptiedForEveryPaint) {
    RenderStage s;
    s.In.AvoidDuplicateMarks = true;
    s.AddAnnotation(ikMark, 10, 10).IntParam3 = 3;
    // A second Render of the same mark must draw it again. A grid kept from the first paint would
    // find its place reserved and skip it.
    s.Render();
    s.Clear();
    s.Render();
    EXPECT_EQ(s.Drawn(), Plus3(10, 10));
}

// ---- positions ------------------------------------------------------------------------------

TEST(RenderPositions, FarValuesAreLimitedTo30000AndPixelModesMoveWithLeftTop) {
    RenderStage s;
    s.In.Left = 2;
    s.In.Top = 1;
    s.Add(ikMoveTo, 0, 40);
    s.Add(ikLineTo, 1e300, 40);   // control x 2147483647, limited to 30000
    // A y of −1e300 maps far below the canvas and is limited to 30000 as well, so the third point
    // is control (30000, 30000).
    s.Add(ikLineTo, 1e300, -1e300);
    s.AddAnnotation(ikLine, -1e12, 5, 7.5, 2.5);  // pixel: −30000 and 7.5 → 8, 2.5 → 2
    s.Render();
    // Control positions become canvas ones less 10 plus Left and Top. Control (10, 50) for world
    // (0, 40) lands on (10 − 8, 50 − 9) = (2, 41).
    const int ox = 2 - 10, oy = 1 - 10;
    EXPECT_EQ(Polylines(s.Recorder), std::vector<std::vector<TPoint>>{Pts(
                                         {{10 + ox, 50 + oy}, {30000 + ox, 50 + oy}, {30000 + ox, 30000 + oy}})});
    const auto lines = s.Recorder.Of(C::cLineTo);
    ASSERT_EQ(lines.size(), 1u);
    // Pixel positions add only Left and Top: (8, 2) + (2, 1) = (10, 3). The values 7.5 and 2.5
    // round to their even neighbours, 8 and 2.
    EXPECT_EQ(lines[0].Points, Pts({{8 + 2, 2 + 1}}));
    const auto moves = s.Recorder.Of(C::cMoveTo);
    // The line's start, −1e12 limited to −30000, is moved the same way, to (−29998, 6).
    EXPECT_EQ(moves.back().Points, Pts({{-30000 + 2, 5 + 1}}));
}

// ---- values that are not finite -------------------------------------------------------------

TEST(RenderNonFinite, MissingValueBreaksTheCurveWithoutASegmentToIt) {
    for (double bad : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(bad);
        RenderStage s;
        s.Add(ikMoveTo, 0, 40);
        s.Add(ikLineTo, 10, 40);
        // A LineTo to a value that is not finite draws no segment to it and leaves the pen
        // unknown.
        s.Add(ikLineTo, bad, 40);
        s.Add(ikLineRelative, 5, 0);   // from an unknown pen: nothing
        s.Add(ikMoveRelative, 0, 5);   // still unknown
        // From an unknown pen, a LineTo draws nothing but places the pen, so the next polyline
        // starts at (20, 40).
        s.Add(ikLineTo, 20, 40);       // resumes here
        s.Add(ikLineTo, 30, 40);
        s.Add(ikLineTo, 40, bad);
        // Only an absolute position makes the pen known again; a relative move from an unknown pen
        // stays unknown.
        s.Add(ikMoveTo, 50, 40);       // known again
        s.Add(ikLineRelative, 5, 0);
        s.Add(ikLineTo, 60, 40);
        s.Add(ikLineRelative, bad, 0); // unknown again
        // The bad relative offset leaves the pen unknown again, so (70, 40) starts the last
        // polyline.
        s.Add(ikLineTo, 70, 40);
        s.Add(ikLineTo, 80, 40);
        s.Render();
        EXPECT_EQ(Polylines(s.Recorder), (std::vector<std::vector<TPoint>>{Pts({{0, 40}, {10, 40}}),
                                                                           Pts({{20, 40}, {30, 40}}),
                                                                           Pts({{50, 40}, {55, 40}, {60, 40}}),
                                                                           Pts({{70, 40}, {80, 40}})}));
        // Each polyline leaves out its last pixel: x 10, 30, 60 and 80.
        EXPECT_EQ(s.Drawn(), Union({Span(0, 40, 9, 40), Span(20, 40, 29, 40), Span(50, 40, 59, 40), Span(70, 40, 79, 40)}));
    }
}

TEST(RenderNonFinite, ItemsWithAValueThatIsNotFiniteDrawNothingAndSetNothing) {
    struct Case {
        Byte Kind;
        double X, Y, X2, Y2;
        Byte Mode;
    };
    // Each case puts a value that is not finite into one coordinate, across several coordinate
    // modes. In the 1e308 ellipse every value is finite, but X + X2 = 2e308 exceeds the double
    // range and becomes infinity.
    const Case cases[] = {
        {ikLine, kNaN, 1, 5, 5, 0},        {ikLine, 1, 1, 5, kInf, 1},       {ikRectangle, 1, 1, kNaN, 5, 2},
        {ikFramedBox, kInf, 1, 5, 5, 3},   {ikBar3D, 1, 1, 5, -kInf, 0},     {ikText, kNaN, 5, 0, 0, 1},
        {ikEllipse, 5, 5, kInf, 1, 0},     {ikEllipse, 1e308, 5, 1e308, 1, 0}, {ikArrow, 1, kNaN, 5, 5, 4},
        {ikDoubleArrow, 1, 1, kNaN, 5, 5}, {ikOffsetText, 5, 5, kNaN, 0, 0}, {ikPixelBox, kInf, 5, 0, 0, 0},
        {ikErrorBarMark, 50, 40, kInf, 1, 0}, {ikShiftedLine, 1, 1, kNaN, 5, 0}, {ikArc, 5, 5, 1, kInf, 0},
        {ikVertLine, kNaN, 0, 0, 0, 1},    {ikHorizLine, 0, -kInf, 0, 0, 0}, {ikPlusMark, 5, 5, kNaN, 1, 2},
        {ikPlusMark, kInf, 5, 1, 1, 1},    {ikMark, kNaN, 5, 0, 0, 1},       {ikPixelVector, 5, 5, kInf, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind));
        RenderStage s;
        TqxChartItem& it = s.Add(c.Kind, c.X, c.Y, c.X2, c.Y2);
        it.CoordMode = c.Mode;
        it.Color = clRed;
        it.FillColor = clBlue;
        it.IntParam1 = 5;
        it.IntParam2 = 5;
        it.ShortText.Assign("text");
        if (c.Kind != ikText && c.Kind != ikOffsetText) it.LineWidth = 4;
        // Render's steps run by hand: the probe is attached and the stats are zeroed after
        // StartItems, so only what the item causes is seen.
        s.Renderer.ResetDuplicateGrid(s.In);
        s.Renderer.StartItems(s.In);
        s.Renderer.ResetStats();
        s.Bitmap.Canvas()->SetProbe(&s.Recorder);
        s.Renderer.RenderItemPasses(s.In);
        // There is neither a drawing call nor a changed canvas setting, so a skipped item leaves
        // pen, brush and font as the next item expects them.
        EXPECT_TRUE(s.Recorder.Drawing().empty());
        EXPECT_TRUE(s.Drawn().empty());
        const TItemRenderStats& st = s.Renderer.Stats();
        EXPECT_EQ(st.PenColor + st.BrushColor + st.BrushStyle + st.FontColor + st.FontFace + st.PenStyle + st.PenWidth, 0);
    }
}

TEST(RenderNonFinite, PenMovingKindsLeaveThePenUnknownUntilAnAbsolutePosition) {
    RenderStage s;
    s.Add(ikMoveTo, 10, 40);
    // A plus mark leaves the pen at its centre. With a NaN centre the pen becomes unknown, so the
    // following LineTo only places it.
    s.Add(ikPlusMark, kNaN, 5, 1, 1);
    s.Add(ikLineTo, 20, 40);  // no segment from (10, 40)
    s.Add(ikLineTo, 30, 40);
    // A MoveTo to infinity also leaves the pen unknown, and the next LineTo starts again at (40,
    // 40).
    s.Add(ikMoveTo, kInf, 0);
    s.Add(ikLineTo, 40, 40);
    s.Add(ikLineTo, 50, 40);
    s.Render();
    EXPECT_EQ(Polylines(s.Recorder),
              (std::vector<std::vector<TPoint>>{Pts({{20, 40}, {30, 40}}), Pts({{40, 40}, {50, 40}})}));
}

}  // namespace
}  // namespace kvb
