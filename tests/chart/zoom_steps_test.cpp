// Zoom undo and redo through the history ring, and the wheel zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "MouseFixture.h"

namespace kvb::test {
namespace {

// A MouseChart whose mouse action is a positional zoom window, so each Drag zooms layer 1 and adds
// a history slot.
class ZoomSteps : public MouseChart {
protected:
    ZoomSteps() { chart->SetMouseAction(maZoomWindPos); }
    // A zoom window over the inner part of the area; each one narrows the ranges.
    TLayerRanges ZoomIn(Integer inset = 10) {
        // With the default inset of 10 the window runs from pixel (60, 30) to (140, 115); inset /
        // 2 is integer division, so an inset of 4 puts the bottom edge at 118 and an inset of 30
        // puts it at 105.
        Drag(50 + inset, 20 + inset, 150 - inset, 120 - inset / 2);
        return Ranges(1);
    }
};

// Undo and redo each move one slot through the history and return true only when they moved; a
// step repaints once, while a refused step changes neither the ranges nor the paint count.
TEST_F(ZoomSteps, UndoGoesBackAndRedoForwardOneZoomAtATime) {
    const TLayerRanges r0 = Ranges(1);
    EXPECT_FALSE(chart->CanZoomUndo());
    EXPECT_FALSE(chart->ZoomUndo());
    const TLayerRanges r1 = ZoomIn(), r2 = ZoomIn(), r3 = ZoomIn();
    ASSERT_NE(r1, r0);
    ASSERT_NE(r2, r1);
    ASSERT_NE(r3, r2);
    EXPECT_TRUE(chart->CanZoomUndo());
    EXPECT_FALSE(chart->CanZoomRedo());
    const Integer paints = chart->PaintCount();
    EXPECT_TRUE(chart->ZoomUndo());
    EXPECT_EQ(chart->PaintCount(), paints + 1) << "one repaint per step";
    EXPECT_EQ(Ranges(1), r2);
    EXPECT_TRUE(chart->ZoomUndo());
    EXPECT_EQ(Ranges(1), r1);
    EXPECT_TRUE(chart->ZoomUndo());
    EXPECT_EQ(Ranges(1), r0);
    // At the oldest slot: nothing more, and no repaint.
    EXPECT_FALSE(chart->CanZoomUndo());
    const Integer atOldest = chart->PaintCount();
    EXPECT_FALSE(chart->ZoomUndo());
    EXPECT_EQ(Ranges(1), r0);
    EXPECT_EQ(chart->PaintCount(), atOldest);
    EXPECT_TRUE(chart->ZoomRedo());
    EXPECT_EQ(Ranges(1), r1);
    EXPECT_TRUE(chart->ZoomRedo());
    EXPECT_EQ(Ranges(1), r2);
    EXPECT_TRUE(chart->CanZoomRedo());
    EXPECT_TRUE(chart->ZoomRedo());
    EXPECT_EQ(Ranges(1), r3);
    EXPECT_FALSE(chart->CanZoomRedo());
    EXPECT_FALSE(chart->ZoomRedo());
    EXPECT_EQ(Ranges(1), r3);
}

// Zooming after an undo replaces every slot ahead of the current one, so r2's slot is gone: redo
// is refused and a single undo goes straight from r4 back to r1.
TEST_F(ZoomSteps, ANewZoomAfterAnUndoDropsTheStepsForward) {
    const TLayerRanges r1 = ZoomIn();
    ZoomIn();
    ASSERT_TRUE(chart->ZoomUndo());
    EXPECT_EQ(Ranges(1), r1);
    const TLayerRanges r4 = ZoomIn(30);
    EXPECT_FALSE(chart->CanZoomRedo());
    EXPECT_FALSE(chart->ZoomRedo());
    EXPECT_EQ(Ranges(1), r4);
    EXPECT_TRUE(chart->ZoomUndo());
    EXPECT_EQ(Ranges(1), r1);
}

// The start state plus twenty zooms make 21 states, but the ring holds sixteen, so states 0 to 4
// are overwritten; undo step k lands on state 20 − k, and k = 15 reaches state 5, the oldest kept.
TEST_F(ZoomSteps, TheRingKeepsTheSixteenLatestStates) {
    std::vector<TLayerRanges> states{Ranges(1)};
    for (int i = 0; i < 20; ++i) states.push_back(ZoomIn(4));
    // Slots hold states 5 … 20; fifteen steps back reach state 5, then the ring is at its end.
    for (int k = 1; k <= 15; ++k) {
        ASSERT_TRUE(chart->ZoomUndo()) << k;
        EXPECT_EQ(Ranges(1), states[static_cast<std::size_t>(20 - k)]) << k;
    }
    EXPECT_FALSE(chart->CanZoomUndo());
    EXPECT_FALSE(chart->ZoomUndo());
    EXPECT_EQ(Ranges(1), states[5]);
    for (int k = 1; k <= 15; ++k) ASSERT_TRUE(chart->ZoomRedo()) << k;
    EXPECT_EQ(Ranges(1), states[20]);
    EXPECT_FALSE(chart->ZoomRedo());
}

TEST_F(ZoomSteps, PansAndJoinedLayersStepBackTogether) {
    // Layer 2's X axis follows layer 1's.
    SetRanges(2, 0, 100, 0, 100);
    chart->JointLayers()->SetXControlledBy(2, 1);
    chart->SetRangeWithJoints(1, false, false, 0, 0, 10, 10);
    chart->ClearZoomHistory();
    const TLayerRanges a1 = Ranges(1), a2 = Ranges(2);
    ASSERT_EQ(a2, (TLayerRanges{0, 10, 0, 100}));
    chart->SetMouseAction(maPan);
    // A pan drag of 10 pixels right and 10 down moves layer 1 by −1 in X and +1 in Y, the joined X
    // of layer 2 moves with it, and the pan is recorded like a zoom, as the first undo below
    // shows.
    Drag(100, 70, 110, 80);
    const TLayerRanges b1 = Ranges(1), b2 = Ranges(2);
    ASSERT_EQ(b1, (TLayerRanges{-1, 9, 1, 11}));
    EXPECT_EQ(b2.XLow, -1);
    chart->SetMouseAction(maZoomWindPos);
    const TLayerRanges c1 = ZoomIn(), c2 = Ranges(2);
    EXPECT_EQ(c2.XLow, c1.XLow);
    // Each undo restores both layers, so a history slot holds the joined layer's ranges along with
    // layer 1's.
    ASSERT_TRUE(chart->ZoomUndo());
    EXPECT_EQ(Ranges(1), b1);
    EXPECT_EQ(Ranges(2), b2);
    ASSERT_TRUE(chart->ZoomUndo());
    EXPECT_EQ(Ranges(1), a1);
    EXPECT_EQ(Ranges(2), a2);
    // Stepping did not record itself: both steps forward are still there.
    ASSERT_TRUE(chart->ZoomRedo());
    ASSERT_TRUE(chart->ZoomRedo());
    EXPECT_EQ(Ranges(1), c1);
    EXPECT_EQ(Ranges(2), c2);
}

// ---- the wheel ------------------------------------------------------------------------------

TEST_F(MouseChart, WithoutWheelZoomTheWheelChangesNoRange) {
    // With WheelZoom off, which is the default, the OnMouseWheel handler still runs for each wheel
    // message, but no range changes and nothing repaints.
    EXPECT_FALSE(chart->WheelZoom());
    int wheels = 0;
    chart->SetOnMouseWheel([&](TObject*, TShiftState, Integer, TPoint, bool&) { ++wheels; });
    const Integer paints = chart->PaintCount();
    host.Wheel(form, WHEEL_DELTA, 100, 70);
    host.Wheel(form, -3 * WHEEL_DELTA, 100, 70);
    EXPECT_EQ(wheels, 2);
    EXPECT_EQ(Ranges(1), (TLayerRanges{0, 10, 0, 10}));
    EXPECT_EQ(chart->PaintCount(), paints);
}

TEST_F(MouseChart, AWheelNotchZoomsAboutThePointer) {
    // One notch forward at pixel (70, 50), which is world (2, 7), shrinks each span from 10 to 8
    // and adds one history slot. The pointer keeps its fraction of the span: X is 0.2 of the way
    // along, so XLow = 2 − 0.2 · 8 = 0.4; Y is 0.7 of the way, so YLow = 7 − 0.7 · 8 = 1.4.
    chart->SetWheelZoom(true);
    int wheels = 0, ups = 0, zoomPans = 0;
    chart->SetOnMouseWheel([&](TObject*, TShiftState, Integer d, TPoint p, bool&) {
        ++wheels;
        EXPECT_EQ(p, (TPoint{70, 50}));
        EXPECT_EQ(d, WHEEL_DELTA);
    });
    chart->SetOnMouseWheelUp([&](TObject*, TShiftState, TPoint, bool&) { ++ups; });
    chart->SetOnZoomPan([&](TObject*) { ++zoomPans; });
    const TWorldPoint w = chart->PixelToWorld(1, 70, 50);
    const Integer index = chart->ZoomHistoryIndex();
    EXPECT_TRUE(host.Wheel(form, WHEEL_DELTA, 70, 50));
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(ups, 1) << "the wheel events fire as before";
    EXPECT_EQ(zoomPans, 1);
    EXPECT_EQ(chart->ZoomHistoryIndex(), index + 1);
    const TLayerRanges r = Ranges(1);
    EXPECT_NEAR(r.XHigh - r.XLow, 8, 1e-12);
    EXPECT_NEAR(r.YHigh - r.YLow, 8, 1e-12);
    // World (2, 7) keeps its share of the span on each side: 0.4 … 8.4 and 1.4 … 9.4.
    EXPECT_NEAR(r.XLow, 0.4, 1e-12);
    EXPECT_NEAR(r.YLow, 1.4, 1e-12);
    const TPoint p = chart->WorldToPixel(1, w.X, w.Y);
    EXPECT_LE(std::abs(p.X - 70), 1);
    EXPECT_LE(std::abs(p.Y - 50), 1);
    // The handler expects a positive delta of one notch, so it is removed before the backward
    // turn.
    chart->SetOnMouseWheel(nullptr);
    // Out again: back to the old ranges.
    host.Wheel(form, -WHEEL_DELTA, 70, 50);
    // A notch back divides the span by the same factor, 8 back to 10, with (2, 7) still fixed,
    // which returns exactly to 0 … 10.
    const TLayerRanges back = Ranges(1);
    EXPECT_NEAR(back.XLow, 0, 1e-12);
    EXPECT_NEAR(back.XHigh, 10, 1e-12);
    EXPECT_NEAR(back.YHigh, 10, 1e-12);
    // Turns smaller than a notch add up to one.
    const TLayerRanges before = Ranges(1);
    host.Wheel(form, WHEEL_DELTA / 4, 70, 50);
    host.Wheel(form, WHEEL_DELTA / 4, 70, 50);
    host.Wheel(form, WHEEL_DELTA / 4, 70, 50);
    EXPECT_EQ(Ranges(1), before);
    // The fourth quarter completes a notch, which zooms just as a single full notch would: the
    // span drops from 10 to 8.
    host.Wheel(form, WHEEL_DELTA / 4, 70, 50);
    EXPECT_NEAR(Ranges(1).XHigh - Ranges(1).XLow, 8, 1e-12);
    // Over the margins, and during a drag, the wheel zooms nothing.
    const TLayerRanges now = Ranges(1);
    host.Wheel(form, WHEEL_DELTA, 20, 50);
    EXPECT_EQ(Ranges(1), now);
    chart->SetMouseAction(maZoomWind);
    // The drag is left open, so the wheel arrives mid-drag; Up then ends the drag that was left
    // open.
    Drag(60, 30, 100, 90, false);
    host.Wheel(form, WHEEL_DELTA, 80, 50);
    EXPECT_EQ(Ranges(1), now);
    Up(100, 90, mbRight);
}

// For each set of axes (logarithmic X, reversed X and Y, both logarithmic with Y reversed), the
// world point under the pointer is taken afresh before every turn and must come back within one
// pixel afterwards; the turns build on each other, so each zoom starts from the ranges the
// previous one left.
TEST_F(MouseChart, WheelZoomKeepsThePointersPixelOnLogarithmicAndReversedAxes) {
    chart->SetWheelZoom(true);
    struct Case {
        double xl, xh, yl, yh;
        bool xlog, ylog;
    };
    const Case cases[] = {{1, 1000, 0, 10, true, false}, {10, 0, 5, -5, false, false}, {1e-3, 1e3, 1e3, 1, true, true}};
    for (const Case& c : cases) {
        SetRanges(1, c.xl, c.xh, c.yl, c.yh, c.xlog, c.ylog);
        for (const TPoint at : {TPoint{60, 30}, TPoint{133, 97}, TPoint{150, 120}}) {
            for (const Integer notches : {1, 3, -2}) {
                const TWorldPoint w = chart->PixelToWorld(1, at.X, at.Y);
                host.Wheel(form, notches * WHEEL_DELTA, at.X, at.Y);
                const TPoint p = chart->WorldToPixel(1, w.X, w.Y);
                EXPECT_LE(std::abs(p.X - at.X), 1) << c.xl << " " << notches;
                EXPECT_LE(std::abs(p.Y - at.Y), 1) << c.yl << " " << notches;
            }
        }
    }
}

// The range limits equal the current ranges, so zooming out cannot widen anything and layer 1
// stays at 0 … 10 on both axes.
TEST_F(MouseChart, WheelZoomKeepsInsideTheRangeLimits) {
    chart->SetWheelZoom(true);
    chart->SetRangeLimits(0, 0, 10, 10);
    host.Wheel(form, -WHEEL_DELTA, 70, 50);
    EXPECT_EQ(Ranges(1), (TLayerRanges{0, 10, 0, 10}));
}

}  // namespace
}  // namespace kvb::test
