// The chart under the mouse, through injected input: the mouse-move message and its event,
// enter and leave, the cursor, axis drags and the double click on an axis, the pan modes,
// zoom-drag, the bands with their results and their inverted figures, handlers that fail, and
// the rectangle capture.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MouseFixture.h"

namespace kvb::test {
namespace {

// ---- the message, its event, enter and leave ------------------------------------------------

TEST_F(MouseChart, EveryMoveReportsItsWorldPositionInsideAndOverTheMargins) {
    struct Seen {
        bool in;
        TShiftState shift;
        double x, y;
    };
    std::vector<Seen> seen;
    chart->SetOnMouseMoveInChart([&](TObject* sender, bool in, TShiftState s, double x, double y) {
        EXPECT_EQ(sender, chart);
        seen.push_back({in, s, x, y});
    });
    Move(100, 70);
    Move(30, 50, {ssCtrl});  // the left margin: extrapolated
    Move(150, 120);          // the area's far corner belongs to it
    Move(151, 121);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].in);
    EXPECT_DOUBLE_EQ(seen[0].x, 5);
    EXPECT_DOUBLE_EQ(seen[0].y, 5);
    EXPECT_FALSE(seen[1].in);
    EXPECT_EQ(seen[1].shift, TShiftState{ssCtrl});
    EXPECT_DOUBLE_EQ(seen[1].x, -2);
    EXPECT_DOUBLE_EQ(seen[1].y, 7);
    EXPECT_TRUE(seen[2].in);
    EXPECT_FALSE(seen[3].in);
    EXPECT_DOUBLE_EQ(seen[3].x, 10.1);
    // MouseWorldX/Y keep the last position inside the area.
    EXPECT_DOUBLE_EQ(chart->MouseState().MouseWorldX, 10);
    EXPECT_DOUBLE_EQ(chart->MouseState().MouseWorldY, 0);
    EXPECT_EQ(chart->MouseState().LastMouseX, 151);
    // In the ActiveLayer.
    SetRanges(2, 0, 100, 0, 100);
    chart->SetActiveLayer(2);
    Move(100, 70);
    EXPECT_DOUBLE_EQ(seen.back().x, 50);
    EXPECT_DOUBLE_EQ(chart->MouseState().MouseWorldY, 50);
}

TEST_F(MouseChart, AMoveArrivingWhileOneIsHandledIsDropped) {
    int moves = 0, inChart = 0;
    chart->SetOnMouseMove([&](TObject*, TShiftState, Integer, Integer) {
        ++moves;
        // A handler that lets the window system deliver the next message.
        host.MouseMove(form, 120, 90);
    });
    chart->SetOnMouseMoveInChart([&](TObject*, bool, TShiftState, double, double) {
        ++inChart;
        host.MouseMove(form, 130, 90);
    });
    Move(100, 70);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(inChart, 1);
    EXPECT_EQ(chart->MouseState().LastMouseX, 100);
    EXPECT_FALSE(chart->MouseState().InMouseMove);
    chart->SetOnMouseMove(nullptr);
    Move(110, 70);
    EXPECT_EQ(inChart, 2) << "the guard is down again";
}

TEST_F(MouseChart, EnterAndLeaveFireOnceEach) {
    std::vector<std::string> seen;
    chart->SetOnMouseEnter([&](TObject* s) { seen.push_back(s == chart ? "enter" : "enter?"); });
    chart->SetOnMouseLeave([&](TObject* s) { seen.push_back(s == chart ? "leave" : "leave?"); });
    Move(100, 70);
    Move(110, 70);
    Move(300, 200);  // onto the form
    Move(100, 70);
    host.MouseExit(form);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave", "enter", "leave"}));
}

// ---- the cursor -----------------------------------------------------------------------------

TEST_F(MouseChart, CursorByModeInsideTheAreaAndDefaultInTheMargins) {
    chart->SetMouseCursorFixed(false);
    struct Case {
        TMouseActMode mode;
        TCursor inside;
    };
    const Case cases[] = {{maNone, crCross},           {maPan, crChartHand},         {maPanGrid, crChartHand},
                          {maZoomWind, crChartZoomWind}, {maZoomDrag, crChartZoomDrag}, {maZoomWindPos, crChartZoomWindPos},
                          {maRubberBand, crDefault},    {maDragLabel, crDefault}};
    for (const Case& c : cases) {
        chart->SetMouseAction(c.mode);
        Move(100, 70);
        EXPECT_EQ(Screen()->Cursor(), c.inside) << int(c.mode);
        EXPECT_EQ(host.EffectiveCursor(), c.inside);
        Move(20, 70);
        EXPECT_EQ(Screen()->Cursor(), crDefault) << int(c.mode);
    }
    // Modes that leave the cursor as it is, and a move off the control that does not reset it.
    chart->SetMouseAction(maNone);
    Move(100, 70);
    for (const TMouseActMode m : {maZoom, maRotate, maDrawMTrace, maZoomPanColors}) {
        chart->SetMouseAction(m);
        Move(101, 70);
        EXPECT_EQ(Screen()->Cursor(), crCross) << int(m);
    }
    Move(300, 200);
    EXPECT_EQ(Screen()->Cursor(), crCross);
}

TEST_F(MouseChart, AFixedCursorIsTheDefaultWhateverTheMode) {
    EXPECT_TRUE(chart->MouseCursorFixed());
    Screen()->SetCursor(crCross);
    for (const TMouseActMode m : {maNone, maPan, maZoomWind, maZoomDrag, maDrawMTrace}) {
        chart->SetMouseAction(m);
        Screen()->SetCursor(crHourGlass);
        Move(100, 70);
        EXPECT_EQ(Screen()->Cursor(), crDefault) << int(m);
    }
}

// ---- axes -----------------------------------------------------------------------------------

TEST_F(MouseChart, DraggingAnAxisPansOrZoomsItsLayer) {
    chart->Scale1X()->SetMouseAction(maPan);
    chart->Scale1Y()->SetMouseAction(maZoom);
    int zoomPans = 0;
    chart->SetOnZoomPan([&](TObject*) { ++zoomPans; });
    // X axis band below the area (y 120 … 170), along x 50 … 150. The first move with the button
    // held over the axis takes the start; 20 pixels to the right pan by two units.
    Move(80, 130);
    Down(80, 130);
    Move(80, 130);
    EXPECT_TRUE(chart->MouseState().DragActive);
    const Integer paints = chart->PaintCount();
    Move(100, 130);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-2, 8, 0, 10}));
    EXPECT_EQ(zoomPans, 1);
    EXPECT_EQ(chart->PaintCount(), paints + 1);
    // Outside the band (the area) the axis does not act, nothing fires and nothing repaints;
    // back in, the drag still measures from its start.
    Move(110, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-2, 8, 0, 10}));
    EXPECT_EQ(zoomPans, 1);
    EXPECT_EQ(chart->PaintCount(), paints + 1);
    Move(90, 140);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-1, 9, 0, 10}));
    Up(90, 140);
    EXPECT_FALSE(chart->MouseState().DragActive);
    // The Y axis left of the area (x 0 … 50), zooming: grabbed in its lower half at y = 100
    // (value 2), drawn down to y = 110, the high end stays and 2 follows the pointer:
    // r = (110 − 20) / (100 − 20) = 9/8, low = 10 − 10 / r = 10/9.
    Drag(30, 100, 30, 110);
    const TLayerRanges r = Ranges(1);
    EXPECT_DOUBLE_EQ(r.YLow, 10.0 / 9);
    EXPECT_DOUBLE_EQ(r.YHigh, 10);
    EXPECT_EQ(chart->WorldToPixel(1, 0, 2).Y, 110);
    EXPECT_EQ(zoomPans, 3);
    // An axis whose MouseAction is maNone does nothing.
    chart->Scale1X()->SetMouseAction(maNone);
    Drag(80, 130, 120, 130);
    EXPECT_EQ(Ranges(1).XLow, -1);
    EXPECT_EQ(zoomPans, 3);
}

TEST_F(MouseChart, DoubleClickOnAnAxisSwapsPanAndZoomAndSwallowsItsPress) {
    int downs = 0, ups = 0, dbl = 0;
    chart->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++downs; });
    chart->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++ups; });
    chart->SetOnDblClick([&](TObject*) { ++dbl; });
    chart->Scale1X()->SetMouseAction(maPan);
    Move(100, 130);
    host.DoubleClick(form, mbLeft, 100, 130);
    EXPECT_EQ(chart->Scale1X()->MouseAction(), maZoom);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(downs, 1) << "the press of the double click fires nothing";
    EXPECT_EQ(ups, 2);
    EXPECT_FALSE(chart->MouseState().DblClickPending);
    host.DoubleClick(form, mbLeft, 100, 130);
    EXPECT_EQ(chart->Scale1X()->MouseAction(), maPan);
    // The Y axis; other values stay; off any axis nothing changes.
    chart->Scale1Y()->SetMouseAction(maNone);
    Move(30, 70);
    host.DoubleClick(form, mbLeft, 30, 70);
    EXPECT_EQ(chart->Scale1Y()->MouseAction(), maNone);
    chart->Scale1Y()->SetMouseAction(maZoomDrag);
    host.DoubleClick(form, mbLeft, 30, 70);
    EXPECT_EQ(chart->Scale1Y()->MouseAction(), maZoomDrag);
    chart->Scale1Y()->SetMouseAction(maZoom);
    host.DoubleClick(form, mbLeft, 30, 70);
    EXPECT_EQ(chart->Scale1Y()->MouseAction(), maPan);
    Move(100, 70);
    host.DoubleClick(form, mbLeft, 100, 70);
    EXPECT_EQ(chart->Scale1X()->MouseAction(), maPan);
    EXPECT_EQ(chart->Scale1Y()->MouseAction(), maPan);
    // A hidden axis is not hit.
    chart->Scale1X()->SetVisible(false);
    Move(100, 130);
    host.DoubleClick(form, mbLeft, 100, 130);
    EXPECT_EQ(chart->Scale1X()->MouseAction(), maPan);
}

// ---- pan ------------------------------------------------------------------------------------

TEST_F(MouseChart, PanMovesTheRangeWithThePointer) {
    chart->SetMouseAction(maPan);
    int zoomPans = 0;
    chart->SetOnZoomPan([&](TObject*) { ++zoomPans; });
    Move(100, 70);
    Down(100, 70);
    Move(100, 70);  // takes the start
    EXPECT_EQ(zoomPans, 0);
    const Integer paints = chart->PaintCount();
    Move(110, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-1, 9, 0, 10}));
    EXPECT_EQ(chart->PaintCount(), paints + 1) << "one repaint per move";
    EXPECT_EQ(zoomPans, 1);
    // Down by 20 pixels: Y moves up by two units, measured from the start.
    Move(110, 90);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-1, 9, 2, 12}));
    // Outside the area nothing happens, and the drag goes on from its start afterwards.
    Move(160, 90);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-1, 9, 2, 12}));
    EXPECT_EQ(zoomPans, 2);
    const Integer index = chart->ZoomHistoryIndex();
    Up(120, 70);
    EXPECT_EQ(chart->ZoomHistoryIndex(), index % 16 + 1) << "the release pushes the history";
    EXPECT_EQ(chart->ZoomHistory().Slot(index)[0], (TLayerRanges{-1, 9, 2, 12}));
}

TEST_F(MouseChart, PanOnALogarithmicAxisShiftsByAFactor) {
    SetRanges(1, 1, 100, 0, 10, true);
    chart->SetMouseAction(maPan);
    Drag(100, 70, 110, 70);
    const TLayerRanges r = Ranges(1);
    EXPECT_NEAR(r.XLow, std::pow(10.0, -0.2), 1e-14);
    EXPECT_NEAR(r.XHigh, std::pow(10.0, 1.8), 1e-12);
    EXPECT_NEAR(r.XLow, 0.631, 0.001);
    EXPECT_EQ(r.YLow, 0);
}

TEST_F(MouseChart, HorizontalAndVerticalPanKeepTheOtherAxis) {
    chart->SetMouseAction(maPanHoriz);
    Drag(100, 70, 110, 90);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-1, 9, 0, 10}));
    chart->SetMouseAction(maPanVert);
    Drag(100, 70, 110, 90);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-1, 9, 2, 12}));
}

TEST_F(MouseChart, PanGridSnapsTowardsZeroAndLeavesLogarithmicLayers) {
    chart->SetMouseAction(maPanGrid);
    chart->SetPanGridDx(0.5);
    // Seven pixels left would give 0.7 … 10.7: snapped to 0.5, the width kept.
    Drag(100, 70, 93, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{0.5, 10.5, 0, 10}));
    SetRanges(1, 0, 10, 0, 10);
    Drag(100, 70, 107, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-0.5, 9.5, 0, 10}));
    // An offset is added after snapping.
    SetRanges(1, 0, 10, 0, 10);
    chart->SetPanGridOffsX(0.25);
    Drag(100, 70, 93, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{0.75, 10.75, 0, 10}));
    SetRanges(1, 1, 100, 0, 10, true);
    Drag(100, 70, 130, 90);
    EXPECT_EQ(Ranges(1), (TLayerRanges{1, 100, 0, 10}));
}

TEST_F(MouseChart, OnlyMouseEnabledLayersFollowAndJoinedLayersComeAlong) {
    SetRanges(2, 0, 100, 0, 100);
    SetRanges(3, 0, 100, 0, 100);
    chart->SetMouseAction(maPan);
    Drag(100, 70, 110, 70);
    EXPECT_EQ(Ranges(2), (TLayerRanges{0, 100, 0, 100}));
    chart->SetLayerMouseEnabled(2, true);
    EXPECT_TRUE(chart->LayerMouseEnabled(2));
    EXPECT_FALSE(chart->LayerMouseEnabled(17));
    chart->SetLayerMouseEnabled(0, true);  // ignored
    Drag(100, 70, 110, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-2, 8, 0, 10}));
    EXPECT_EQ(Ranges(2), (TLayerRanges{-10, 90, 0, 100}));
    EXPECT_EQ(Ranges(3), (TLayerRanges{0, 100, 0, 100}));
    // Layer 3's X joined to layer 1: it follows layer 1's X range.
    chart->JointLayers()->SetXControlledBy(3, 1);
    Drag(100, 70, 120, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-4, 6, 0, 10}));
    EXPECT_EQ(Ranges(3).XLow, -4);
    EXPECT_EQ(Ranges(3).XHigh, 6);
}

TEST_F(MouseChart, RangeLimitsHoldThePanAtTheirEdge) {
    chart->SetMouseAction(maPan);
    chart->SetRangeLimits(-5, -100, 10, 100);
    // Twenty pixels left would give 2 … 12: held at 10 with the width kept.
    Drag(100, 70, 80, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{0, 10, 0, 10}));
    Drag(100, 70, 160, 70);  // the release outside the area: the last move in it counts
    EXPECT_EQ(Ranges(1), (TLayerRanges{0, 10, 0, 10}));
    Drag(100, 70, 150, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{-5, 5, 0, 10}));
}

// ---- zoom-drag ------------------------------------------------------------------------------

TEST_F(MouseChart, ZoomDragHalvesTheSpanForHalfTheWidth) {
    chart->SetMouseAction(maZoomDrag);
    int zoomPans = 0;
    chart->SetOnZoomPan([&](TObject*) { ++zoomPans; });
    // W = 170: 85 pixels right halve X about the start's centre; Y unchanged.
    Drag(55, 70, 140, 70);
    EXPECT_EQ(Ranges(1), (TLayerRanges{2.5, 7.5, 0, 10}));
    EXPECT_EQ(zoomPans, 1);
    // Down by H / 2 = 80 pixels widens Y by half (measured from this drag's start).
    Drag(100, 30, 100, 110);
    EXPECT_EQ(Ranges(1), (TLayerRanges{2.5, 7.5, -2.5, 12.5}));
}

TEST_F(MouseChart, IsometricZoomDragMakesYFollowX) {
    chart->SetIsometric(true);
    const TLayerRanges before = Ranges(1);
    chart->SetMouseAction(maZoomDrag);
    Drag(55, 40, 140, 110);
    const TLayerRanges r = Ranges(1);
    EXPECT_DOUBLE_EQ(r.XLow, 2.5);
    EXPECT_DOUBLE_EQ(r.XHigh, 7.5);
    const double cy = (before.YLow + before.YHigh) / 2, hy = (before.YHigh - before.YLow) / 4;
    EXPECT_DOUBLE_EQ(r.YLow, cy - hy);
    EXPECT_DOUBLE_EQ(r.YHigh, cy + hy);
}

// ---- bands ----------------------------------------------------------------------------------

// The pixels where two pictures of the window differ, and whether each is the other inverted.
std::set<std::pair<Integer, Integer>> Inverted(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                                               Integer width, bool& allInverted) {
    std::set<std::pair<Integer, Integer>> out;
    allInverted = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        out.insert({static_cast<Integer>(i) % width, static_cast<Integer>(i) / width});
        if ((a[i] ^ b[i]) != 0x00FFFFFFu) allInverted = false;
    }
    return out;
}

std::set<std::pair<Integer, Integer>> RectOutline(Integer x1, Integer y1, Integer x2, Integer y2) {
    std::set<std::pair<Integer, Integer>> s;
    for (Integer x = x1; x <= x2; ++x) s.insert({x, y1}), s.insert({x, y2});
    for (Integer y = y1; y <= y2; ++y) s.insert({x1, y}), s.insert({x2, y});
    return s;
}

TEST_F(MouseChart, ABandIsAnInvertedFigureOnTheWindowAndLeavesNoTrace) {
    chart->SetMouseAction(maSelectRect);
    int reports = 0, zoomPans = 0;
    chart->SetOnSelectRect([&](TObject*, Integer, double, double, double, double) { ++reports; });
    chart->SetOnZoomPan([&](TObject*) { ++zoomPans; });
    const std::vector<std::uint32_t> clean = Window();
    const Integer paints = chart->PaintCount();
    Move(60, 30);
    Down(60, 30);
    EXPECT_TRUE(chart->MouseState().BandActive);
    EXPECT_EQ(Window(), clean) << "a band of no size shows nothing";
    Move(120, 90);
    bool inverted = false;
    // The rectangle from (60, 30) to (120, 90) leaves out its right and bottom ends.
    EXPECT_EQ(Inverted(clean, Window(), 170, inverted), RectOutline(60, 30, 119, 89));
    EXPECT_TRUE(inverted);
    // Beyond the area the corner stays on its edge.
    Move(300, 250);
    EXPECT_EQ(Inverted(clean, Window(), 170, inverted), RectOutline(60, 30, 149, 119));
    EXPECT_EQ(chart->MouseState().BandEndX, 150);
    EXPECT_EQ(chart->MouseState().BandEndY, 120);
    EXPECT_EQ(chart->PaintCount(), paints) << "a band never repaints while it moves";
    // Ended by the right button: erased, nothing reported; the left release does nothing.
    Down(300, 250, mbRight);
    Up(300, 250, mbRight);
    EXPECT_FALSE(chart->MouseState().BandActive);
    EXPECT_EQ(Window(), clean);
    Up(300, 250);
    EXPECT_EQ(Window(), clean);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(zoomPans, 0);
    EXPECT_EQ(chart->PaintCount(), paints);
}

TEST_F(MouseChart, ARubberBandIsALineAndReportsItsEndsAsDragged) {
    chart->SetMouseAction(maRubberBand);
    std::vector<std::vector<double>> seen;
    chart->SetOnRubberBand([&](TObject*, Integer layer, double x1, double y1, double x2, double y2) {
        seen.push_back({double(layer), x1, y1, x2, y2});
    });
    const std::vector<std::uint32_t> clean = Window();
    Drag(120, 30, 70, 80, false);
    bool inverted = false;
    const auto line = Inverted(clean, Window(), 170, inverted);
    EXPECT_TRUE(inverted);
    EXPECT_TRUE(line.count({120, 30}));
    EXPECT_FALSE(line.count({70, 80})) << "a line leaves out its end";
    EXPECT_EQ(line.size(), 50u);
    Up(70, 80);
    EXPECT_EQ(seen, (std::vector<std::vector<double>>{{1, 7, 9, 2, 4}}));
    // A horizontal line released with the left button: nothing reported, and the line is gone.
    const std::vector<std::uint32_t> now = Window();
    Drag(60, 50, 120, 50, false);
    EXPECT_NE(Window(), now);
    Up(120, 50);
    EXPECT_EQ(Window(), now);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(MouseChart, ZeroHeightZoomWindowChangesNothingAndFiresNothing) {
    chart->SetMouseAction(maZoomWind);
    int zoomPans = 0;
    chart->SetOnZoomPan([&](TObject*) { ++zoomPans; });
    const std::vector<std::uint32_t> clean = Window();
    const Integer paints = chart->PaintCount(), index = chart->ZoomHistoryIndex();
    Drag(60, 50, 120, 50);
    EXPECT_EQ(Ranges(1), (TLayerRanges{0, 10, 0, 10}));
    EXPECT_EQ(zoomPans, 0);
    EXPECT_EQ(chart->PaintCount(), paints);
    EXPECT_EQ(chart->ZoomHistoryIndex(), index);
    EXPECT_EQ(Window(), clean);
    // The middle button ends a band without a result and without leaving it on the window.
    Drag(60, 50, 120, 90, false);
    Up(120, 90, mbMiddle);
    EXPECT_FALSE(chart->MouseState().BandActive);
    EXPECT_EQ(Window(), clean);
    EXPECT_EQ(zoomPans, 0);
    Up(120, 90);
}

TEST_F(MouseChart, AZoomWindowTakesTheDragLiterallyAndPushesTheHistory) {
    chart->SetMouseAction(maZoomWind);
    int zoomPans = 0;
    chart->SetOnZoomPan([&](TObject*) { ++zoomPans; });
    const Integer index = chart->ZoomHistoryIndex();
    // Top left to bottom right: the corner where the drag started gives the low ends, so Y
    // turns over.
    Drag(60, 30, 110, 80);
    EXPECT_EQ(Ranges(1), (TLayerRanges{1, 6, 9, 4}));
    EXPECT_EQ(zoomPans, 1);
    EXPECT_EQ(chart->ZoomHistoryIndex(), index + 1);
    // maZoomWindPos keeps each axis' direction: Y still descends, X still ascends.
    chart->SetMouseAction(maZoomWindPos);
    // X 1 … 6 and Y 9 … 4 now: from (110, 80), world (4, 7), to (60, 30), world (1.5, 4.5).
    Drag(110, 80, 60, 30);
    const TLayerRanges r = Ranges(1);
    EXPECT_DOUBLE_EQ(r.XLow, 1.5);
    EXPECT_DOUBLE_EQ(r.XHigh, 4);
    EXPECT_DOUBLE_EQ(r.YLow, 7);
    EXPECT_DOUBLE_EQ(r.YHigh, 4.5);
}

TEST_F(MouseChart, SelectRectIsOrderedLikeEachAxisEvenWhenOneDescends) {
    SetRanges(1, 10, 0, 0, 10);
    chart->SetMouseAction(maSelectRect);
    std::vector<std::vector<double>> seen;
    chart->SetOnSelectRect([&](TObject*, Integer layer, double x1, double y1, double x2, double y2) {
        seen.push_back({double(layer), x1, y1, x2, y2});
    });
    Drag(60, 30, 110, 80);
    Drag(110, 80, 60, 30);
    // X descends 10 … 0: pixel 60 is 9, pixel 110 is 4, reported as LoX 9 ≥ HiX 4; Y ascends.
    const std::vector<std::vector<double>> want = {{1, 9, 4, 4, 9}, {1, 9, 4, 4, 9}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(Ranges(1), (TLayerRanges{10, 0, 0, 10})) << "a selection changes no range";
}

TEST_F(MouseChart, IsometricZoomWindowIsSquare) {
    chart->SetIsometric(true);
    chart->SetMouseAction(maZoomWind);
    Drag(60, 30, 100, 110, false);
    EXPECT_EQ(chart->MouseState().BandEndX, 100);
    EXPECT_EQ(chart->MouseState().BandEndY, 70);
    Move(100, 20);
    EXPECT_EQ(chart->MouseState().BandEndY, 20) << "square upwards, held at the area's top";
    Up(100, 20, mbRight);
}

TEST_F(MouseChart, ABandStartsOnlyWithTheLeftButtonInsideTheArea) {
    chart->SetMouseAction(maRubberBand);
    Down(30, 50);
    EXPECT_FALSE(chart->MouseState().BandActive);
    Up(30, 50);
    Down(100, 50, mbRight);
    EXPECT_FALSE(chart->MouseState().BandActive);
    Up(100, 50, mbRight);
    Down(150, 120);
    EXPECT_TRUE(chart->MouseState().BandActive);
    Up(150, 120);
}

// ---- handlers that fail -------------------------------------------------------------------

TEST_F(MouseChart, AFailingHandlerIsShownAndLeavesNothingHalfDone) {
    chart->SetMouseAction(maZoomWind);
    chart->SetOnZoomPan([](TObject*) { throw Exception("zoom handler failed"); });
    const Integer paints = chart->PaintCount();
    Drag(60, 30, 110, 80);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].Text, "zoom handler failed.");
    EXPECT_FALSE(chart->MouseState().BandActive);
    EXPECT_FALSE(chart->MouseState().DragActive);
    EXPECT_FALSE(chart->SuppressPaint());
    EXPECT_EQ(Ranges(1), (TLayerRanges{1, 6, 9, 4}));
    EXPECT_GT(chart->PaintCount(), paints) << "the window shows the new ranges";
    // The chart goes on working.
    chart->SetOnZoomPan(nullptr);
    chart->SetMouseAction(maPan);
    Drag(100, 70, 110, 70);
    EXPECT_EQ(Ranges(1).XLow, 0.5);

    // A failing move handler: the next move is handled.
    chart->SetOnMouseMoveInChart([](TObject*, bool, TShiftState, double, double) { throw Exception("no"); });
    Move(90, 70);
    Move(91, 70);
    EXPECT_EQ(host.Messages().size(), 3u);
    EXPECT_FALSE(chart->MouseState().InMouseMove);
    chart->SetOnMouseMoveInChart(nullptr);

    // A failing double-click handler: no press follows it, so the next release is not eaten.
    chart->SetMouseAction(maNone);
    chart->SetOnDblClick([](TObject*) { throw Exception("dbl"); });
    int ups = 0;
    chart->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++ups; });
    host.DoubleClick(form, mbLeft, 100, 70);
    EXPECT_FALSE(chart->MouseState().DblClickPending);
    EXPECT_EQ(ups, 2);

    // A failing rubber-band handler: the band is off the window and the chart repaints.
    chart->SetOnDblClick(nullptr);
    chart->SetMouseAction(maRubberBand);
    chart->SetOnRubberBand([](TObject*, Integer, double, double, double, double) { throw Exception("band"); });
    const std::vector<std::uint32_t> clean = Window();
    Drag(60, 30, 110, 80);
    EXPECT_EQ(Window(), clean);
    EXPECT_FALSE(chart->MouseState().BandActive);
    EXPECT_FALSE(chart->SuppressPaint());
}

// ---- the rectangle capture ---------------------------------------------------------------

TEST_F(MouseChart, TheRectangleCaptureTakesTwoCornersInsideTheArea) {
    chart->SetMouseAction(maPan);
    TPoint first, final;
    EXPECT_FALSE(chart->MouseBoxResult(first, final));
    const std::vector<std::uint32_t> clean = Window();
    chart->StartMouseBox();
    EXPECT_EQ(chart->MouseState().MouseBoxState, 1);
    Move(70, 40);
    Down(70, 40);
    EXPECT_EQ(chart->MouseState().MouseBoxState, 2);
    Move(70, 40);
    Move(400, 90);  // held at the area's right edge
    bool inverted = false;
    EXPECT_EQ(Inverted(clean, Window(), 170, inverted), RectOutline(70, 40, 149, 89));
    EXPECT_TRUE(inverted);
    Up(400, 90);
    EXPECT_EQ(Window(), clean);
    EXPECT_EQ(Ranges(1), (TLayerRanges{0, 10, 0, 10})) << "the pan rests meanwhile";
    ASSERT_TRUE(chart->MouseBoxResult(first, final));
    EXPECT_EQ(first, (TPoint{70, 40}));
    EXPECT_EQ(final, (TPoint{150, 90}));
    // The right button cancels, at the press or at the release.
    chart->StartMouseBox();
    Down(70, 40, mbRight);
    EXPECT_EQ(chart->MouseState().MouseBoxState, 0);
    Up(70, 40, mbRight);
    chart->StartMouseBox();
    Drag(70, 40, 100, 100, false);
    Up(100, 100, mbRight);
    EXPECT_EQ(chart->MouseState().MouseBoxState, 0);
    EXPECT_EQ(Window(), clean);
    Up(100, 100);
    // Afterwards the chart's own action works again.
    Drag(100, 70, 110, 70);
    EXPECT_EQ(Ranges(1).XLow, -1);
}

}  // namespace
}  // namespace kvb::test
