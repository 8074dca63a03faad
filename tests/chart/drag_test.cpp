// Dragging crosshairs and text labels with the mouse, and the freehand trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MouseFixture.h"

namespace kvb::test {
namespace {

// ---- crosshairs -----------------------------------------------------------------------------

class CrossHairDrag : public MouseChart {
protected:
    CrossHairDrag() {
        // Crosshair dragging needs this mouse action. Layer 1 keeps the fixture's scale of ten
        // pixels per unit, so its 0..10 ranges cover pixels 50 to 150 across and 120 up to 20.
        chart->SetMouseAction(maDragCrossH);
        // Every crosshair in layer 1, out of the way at world (0, 0), pixel (50, 120).
        for (Integer i = 1; i <= 4; ++i) chart->CrossHair(i)->SetLayer(1);
    }
    // A crosshair at a pixel of layer 1 (ten pixels a unit from (50, 120)).
    void Place(Integer i, TCrossHMode mode, Integer px, Integer py) {
        TCrossHair* c = chart->CrossHair(i);
        c->SetMode(mode);
        // Pixel y grows downward, so world y is flipped: pixel (100, 70) gives world ((100 - 50) /
        // 10, (120 - 70) / 10) = (5, 5).
        c->SetPosX((px - 50) / 10.0);
        c->SetPosY((120 - py) / 10.0);
    }
    // The crosshair a drag starting at (x, y) takes.
    Integer Chosen(Integer x, Integer y) {
        // The move before the press puts the pointer in place. The zero-length move after it is
        // the one that starts the drag. The selection is read after the release, so it outlasts
        // Up.
        Move(x, y);
        Down(x, y);
        Move(x, y);
        Up(x, y);
        return chart->MouseState().SelectedCrossHair;
    }
};

TEST_F(CrossHairDrag, WithAllCrossHairsOffTheFirstIsDragged) {
    std::vector<TCrossHair*> moved;
    chart->SetOnCrossHairMove([&](TObject* s, TCrossHair* c) {
        EXPECT_EQ(s, chart);
        moved.push_back(c);
    });
    // With false the button stays down, so the later moves still drag and the Up below ends it.
    Drag(100, 70, 120, 50, false);
    EXPECT_EQ(chart->MouseState().SelectedCrossHair, 1);
    // The crosshair jumps to the pointer, not by the offset: pixel (120, 50) is world ((120 - 50)
    // / 10, (120 - 50) / 10) = (7, 7).
    EXPECT_DOUBLE_EQ(chart->CrossHair1()->PosX(), 7);
    EXPECT_DOUBLE_EQ(chart->CrossHair1()->PosY(), 7);
    // Only one event, because the move that starts the drag moves nothing.
    EXPECT_EQ(moved, std::vector<TCrossHair*>{chart->CrossHair1()});
    // One repaint per move; a move outside the area moves nothing.
    const Integer paints = chart->PaintCount();
    Move(90, 60);
    EXPECT_EQ(chart->PaintCount(), paints + 1);
    Move(30, 60);
    // Pixel 30 is left of the area's edge at 50, so the crosshair keeps x = (90 - 50) / 10 = 4 and
    // no event fires.
    EXPECT_DOUBLE_EQ(chart->CrossHair1()->PosX(), 4);
    EXPECT_EQ(moved.size(), 2u);
    Up(30, 60);
    EXPECT_EQ(Ranges(1), (TLayerRanges{0, 10, 0, 10}));
    EXPECT_EQ(chart->ZoomHistoryIndex(), 2) << "no history for a crosshair";
}

TEST_F(CrossHairDrag, TheNearestLineWinsAndTiesGoToTheLowerNumber) {
    // A horizontal line five pixels above the pointer and a vertical one five pixels left of it.
    Place(2, chHoriz, 0, 65);
    // Both lines are five pixels from the pointer at (100, 70), so the tie goes to number 2
    // whichever mode each has.
    Place(3, chVert, 95, 0);
    EXPECT_EQ(Chosen(100, 70), 2);
    Place(2, chVert, 95, 0);
    Place(3, chHoriz, 0, 65);
    EXPECT_EQ(Chosen(100, 70), 2);
    // Strictly nearer wins whatever the number; an off crosshair never counts.
    Place(4, chCrossBox, 98, 10);
    EXPECT_EQ(Chosen(100, 70), 4);
    Place(1, chOff, 100, 70);
    EXPECT_EQ(Chosen(100, 70), 4);
    // The pixel (99, 71) is one pixel off on each axis, nearer still, so crosshair 1 wins.
    Place(1, chBoth, 99, 71);
    EXPECT_EQ(Chosen(100, 70), 1);
    // Outside the area nothing is chosen.
    chart->SetOnBeforeCrossHairMove([](TObject*, TCrossHair*, Integer, Integer, bool&) { FAIL(); });
    // Pixel x 30 lies outside the area, so no crosshair is picked and the handler must never run.
    Drag(30, 70, 20, 70);
}

TEST_F(CrossHairDrag, TheHandlerMayRefuseAndIsAskedAgain) {
    Place(1, chBoth, 90, 60);
    struct Ask {
        TCrossHair* c;
        Integer dx, dy;
    };
    std::vector<Ask> asked;
    chart->SetOnBeforeCrossHairMove([&](TObject*, TCrossHair* c, Integer dx, Integer dy, bool& allow) {
        asked.push_back({c, dx, dy});
        allow = asked.size() > 1;
    });
    Move(100, 70);
    Down(100, 70);
    Move(100, 70);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].c, chart->CrossHair1());
    // The offsets are the pointer's pixels minus the crosshair's: (100 - 90, 70 - 60).
    EXPECT_EQ(asked[0].dx, 10);
    EXPECT_EQ(asked[0].dy, 10);
    EXPECT_FALSE(chart->MouseState().DragActive);
    Move(102, 70);
    ASSERT_EQ(asked.size(), 2u);
    // The refused start is asked again on the next move, with the new offset 102 - 90.
    EXPECT_EQ(asked[1].dx, 12);
    EXPECT_TRUE(chart->MouseState().DragActive);
    EXPECT_DOUBLE_EQ(chart->CrossHair1()->PosX(), 4) << "the move that starts a drag moves nothing";
    Move(110, 80);
    EXPECT_DOUBLE_EQ(chart->CrossHair1()->PosX(), 6);
    EXPECT_DOUBLE_EQ(chart->CrossHair1()->PosY(), 4);
    // Once the drag is active, moves no longer consult the handler.
    EXPECT_EQ(asked.size(), 2u);
    Up(110, 80);
}

TEST_F(CrossHairDrag, ACrossHairMovesInItsOwnLayer) {
    SetRanges(2, 0, 100, 0, 1000);
    chart->CrossHair(2)->SetLayer(2);
    Place(2, chVert, 0, 0);
    // This overrides Place's layer-1 value for x. Layer 2 spreads 0..100 over the 100 pixels from
    // 50, so 40 sits at pixel 90.
    chart->CrossHair(2)->SetPosX(40);  // pixel 90 in layer 2
    Drag(91, 70, 120, 50, false);
    EXPECT_EQ(chart->MouseState().SelectedCrossHair, 2);
    // x is 120 - 50 = 70. In y, 1000 units span 100 pixels, so (120 - 50) * 10 = 700.
    EXPECT_DOUBLE_EQ(chart->CrossHair(2)->PosX(), 70);
    EXPECT_DOUBLE_EQ(chart->CrossHair(2)->PosY(), 700);
    Up(120, 50);
}

// ---- text labels ----------------------------------------------------------------------------

class LabelDrag : public MouseChart {
protected:
    LabelDrag() { chart->SetMouseAction(maDragLabel); }
    // Each label is made visible in box mode at the given position, and returned so a test can
    // hide it or turn it off.
    TTextLabel* Show(Integer i, TTxtLblAttachMode attach, double x, double y) {
        TTextLabel* l = chart->TextLabel(i);
        l->SetAttachToData(attach);
        l->SetPosX(x);
        l->SetPosY(y);
        l->SetMode(tlBox);
        l->SetVisible(true);
        return l;
    }
};

TEST_F(LabelDrag, EachAttachModeTakesWorldOrPixelCoordinates) {
    struct Case {
        TTxtLblAttachMode attach;
        double x0, y0;  // at pixel (100, 70)
        double x, y;    // after the drag to pixel (120, 40)
    };
    // Unattached axes take pixels and attached axes take layer-1 world values. Pixel y 40 is world
    // (120 - 40) / 10 = 8.
    const Case cases[] = {{tlamNone, 100, 70, 120, 40},
                          {tlamXOnly, 5, 70, 7, 40},
                          {tlamYOnly, 100, 5, 120, 8},
                          {tlamBoth, 5, 5, 7, 8}};
    int events = 0;
    chart->SetOnTextLabelMove([&](TObject*, TTextLabel* l) {
        EXPECT_EQ(l, chart->TextLabel(3));
        ++events;
    });
    for (const Case& c : cases) {
        TTextLabel* l = Show(3, c.attach, c.x0, c.y0);
        // The drag starts one pixel off the label, yet the label ends exactly at the pointer (120,
        // 40).
        Drag(101, 71, 120, 40);
        EXPECT_EQ(chart->MouseState().SelectedTextLabel, 3);
        EXPECT_DOUBLE_EQ(l->PosX(), c.x) << int(c.attach);
        EXPECT_DOUBLE_EQ(l->PosY(), c.y) << int(c.attach);
    }
    // Each of the four drags raises one move event.
    EXPECT_EQ(events, 4);
    // No chart area test: a label goes over the margins too.
    Show(3, tlamNone, 100, 70);
    // Pixel (20, 10) lies left of and above the area, and the label still follows.
    Drag(100, 70, 20, 10);
    EXPECT_DOUBLE_EQ(chart->TextLabel(3)->PosX(), 20);
    EXPECT_DOUBLE_EQ(chart->TextLabel(3)->PosY(), 10);
}

TEST_F(LabelDrag, HiddenAndOffLabelsAreNeverChosenUnlessNoneQualifies) {
    Show(2, tlamNone, 100, 70)->SetVisible(false);
    Show(3, tlamNone, 101, 70)->SetMode(tlOff);
    Show(4, tlamNone, 140, 110);
    // Labels 4 and 5 are both (40, 40) pixels from the pointer. Labels 2 and 3 are nearer but
    // hidden or off.
    Show(5, tlamNone, 60, 30);  // as far as 4: the lower number wins
    Drag(100, 70, 100, 70);
    EXPECT_EQ(chart->MouseState().SelectedTextLabel, 4);
    chart->TextLabel(4)->SetVisible(false);
    chart->TextLabel(5)->SetMode(tlOff);
    Drag(100, 70, 110, 80);
    // With labels 2 to 5 ruled out, the drag falls back to label 1.
    EXPECT_EQ(chart->MouseState().SelectedTextLabel, 1);
    EXPECT_DOUBLE_EQ(chart->TextLabel(1)->PosX(), 6) << "label 1 is attached to both axes by default";
    EXPECT_DOUBLE_EQ(chart->TextLabel(1)->PosY(), 4);
}

TEST_F(LabelDrag, ALabelMovesInItsOwnLayer) {
    SetRanges(2, 0, 100, 0, 1000);
    // World 500 of 0..1000 is 50 pixels up from 120, which gives pixel y 70.
    TTextLabel* l = Show(2, tlamBoth, 40, 500);  // pixel (90, 70) in layer 2
    l->SetLayer(2);
    Drag(90, 70, 120, 50);
    EXPECT_EQ(chart->MouseState().SelectedTextLabel, 2);
    EXPECT_DOUBLE_EQ(l->PosX(), 70);
    EXPECT_DOUBLE_EQ(l->PosY(), 700);
}

// ---- the mouse trace ------------------------------------------------------------------------

class Trace : public MouseChart {
protected:
    Trace() { chart->SetMouseAction(maDrawMTrace); }
    std::vector<TMouseTracePoint> Points() const {
        std::vector<TMouseTracePoint> out;
        // The points are copied by value in the order they were recorded.
        for (Integer i = 0; i < chart->MouseTraceCount(); ++i) out.push_back(*chart->MouseTracePoint(i));
        return out;
    }
};

TEST_F(Trace, StrokesAreRecordedInWorldCoordinatesAndDrawnInvertedOnTheWindow) {
    const std::vector<std::uint32_t> clean = Window();
    Move(60, 30);
    Down(60, 30);
    EXPECT_EQ(chart->MouseTraceCount(), 0) << "the press records nothing";
    // This move records the first point at world ((60 - 50) / 10, (120 - 30) / 10) = (1, 9).
    Move(60, 30);
    EXPECT_EQ(Window(), clean) << "one point is no line";
    Move(70, 30);
    // Pixel 300 lies beyond the area and is recorded at its edge, pixel 150, which is world 10.
    Move(300, 30);  // held at the area's right edge
    Up(300, 30);
    const std::vector<TMouseTracePoint> p = Points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(p[0].X, 1);
    EXPECT_DOUBLE_EQ(p[0].Y, 9);
    EXPECT_DOUBLE_EQ(p[1].X, 2);
    EXPECT_DOUBLE_EQ(p[2].X, 10);
    // In these inverted strokes every point carries the 2 bit. The 1 bit marks a stroke's last
    // point.
    EXPECT_EQ(p[0].Flags, 2);
    EXPECT_EQ(p[1].Flags, 2);
    EXPECT_EQ(p[2].Flags, 3) << "the release ends the stroke";
    EXPECT_EQ(p[1].Color, clWhite);
    // The window shows the row y = 30 from x = 60 to 149 inverted, the end pixel left out.
    const std::vector<std::uint32_t> now = Window();
    for (Integer x = 40; x < 170; ++x) {
        const std::size_t i = static_cast<std::size_t>(30 * 170 + x);
        // XOR with 0x00FFFFFF inverts the colour channels and leaves the top byte alone.
        if (x >= 60 && x < 150)
            EXPECT_EQ(now[i], clean[i] ^ 0x00FFFFFFu) << x;
        else
            EXPECT_EQ(now[i], clean[i]) << x;
    }
    // Without inversion the line is copied in the trace colour.
    chart->SetMouseTraceInvert(false);
    chart->SetMouseTraceColor(clRed);
    Drag(60, 100, 80, 100);
    EXPECT_EQ(Points().back().Flags, 1);
    EXPECT_EQ(Points().back().Color, clRed);
    // The red line is written opaque, top byte FF.
    EXPECT_EQ(WindowPixel(70, 100), 0xFFFF0000u);
}

TEST_F(Trace, ANewPressStartsANewStrokeWithoutAJoiningLine) {
    Drag(60, 30, 80, 30);
    const std::vector<std::uint32_t> afterFirst = Window();
    Move(100, 90);
    Down(100, 90);
    Move(100, 90);
    // The new stroke's first point is drawn with no line back to (80, 30).
    EXPECT_EQ(Window(), afterFirst) << "no line from the old stroke's end";
    Move(110, 90);
    Up(110, 90);
    const std::vector<TMouseTracePoint> p = Points();
    // Each drag recorded two points, so indices 1 and 3 end the two strokes.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1].Flags & 1, 1);
    EXPECT_EQ(p[3].Flags & 1, 1);
    // The trace lives on through a change of mode and ends with ClearItems.
    chart->SetMouseAction(maPan);
    EXPECT_EQ(chart->MouseTraceCount(), 4);
    chart->ClearItems();
    EXPECT_EQ(chart->MouseTraceCount(), 0);
}

TEST_F(Trace, FiveThousandPointsAndNoMore) {
    Move(60, 30);
    Down(60, 30);
    // The x values alternate between 60 and 100 and the y values cycle through 30 to 32. Each of
    // the 5000 moves records one point, the first one included.
    for (int i = 0; i < TMouseTrace::Capacity; ++i) Move(60 + i % 2 * 40, 30 + i % 3);
    EXPECT_EQ(chart->MouseTraceCount(), 5000);
    const std::vector<std::uint32_t> full = Window();
    for (int i = 0; i < 10; ++i) Move(100 + i, 100);
    EXPECT_EQ(chart->MouseTraceCount(), 5000);
    EXPECT_EQ(Window(), full) << "a dropped point draws nothing";
    Up(110, 100);
    // The release still marks the last kept point as the stroke's end.
    EXPECT_EQ(chart->MouseTracePoint(4999)->Flags & 1, 1);
    chart->ClearItems();
    Drag(60, 30, 70, 30);
    // A fresh drag after ClearItems records its usual two points.
    EXPECT_EQ(chart->MouseTraceCount(), 2) << "recording starts again from zero";
}

}  // namespace
}  // namespace kvb::test
