// The chart under the mouse: the mouse-move message and its guard, press, move and release on
// the axes and in the chart area (axis drags, pan, zoom-drag, bands), the double click on an
// axis, the cursor, the wheel, the rectangle capture and the steps through the zoom history.
// The arithmetic is in mouse_math.cpp; crosshair and label drags and the trace in drag.cpp.
#include <algorithm>
#include <limits>

#include "chart/ChartInternal.h"

namespace kvb {

namespace {

// Sets a flag for as long as it lives, also when an exception passes.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) noexcept : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

// =======================================================================================
// [SECTION] Layers and the drag snapshot

TLayerRanges TCustomPlotix::LayerRanges(Integer layer) const noexcept {
    const std::size_t i = static_cast<std::size_t>(ValidLayer(layer) - 1);
    return {propsX_[i]->RangeLow(), propsX_[i]->RangeHigh(), propsY_[i]->RangeLow(), propsY_[i]->RangeHigh()};
}

bool TCustomPlotix::LayerMouseEnabled(Integer layer) const noexcept {
    return layer >= 1 && layer <= LayerCount && mouse_.LayerMouseEnabled[static_cast<std::size_t>(layer - 1)];
}

void TCustomPlotix::SetLayerMouseEnabled(Integer layer, bool value) noexcept {
    if (layer >= 1 && layer <= LayerCount) mouse_.LayerMouseEnabled[static_cast<std::size_t>(layer - 1)] = value;
}

void TCustomPlotix::TakeDragSnapshot(Integer X, Integer Y) noexcept {
    for (Integer n = 1; n <= LayerCount; ++n) {
        const TLayerRanges r = LayerRanges(n);
        mouse_.DragStart[static_cast<std::size_t>(n - 1)] = {X, Y, r.XLow, r.XHigh, r.YLow, r.YHigh};
    }
}

TLayerDrag TCustomPlotix::LayerDragAt(Integer layer, Integer X, Integer Y) const noexcept {
    const std::size_t i = static_cast<std::size_t>(ValidLayer(layer) - 1);
    const TDragStart& s = mouse_.DragStart[i];
    TLayerDrag d;
    d.X = X;
    d.Y = Y;
    d.StartX = s.StartX;
    d.StartY = s.StartY;
    d.Start = {s.XLow0, s.XHigh0, s.YLow0, s.YHigh0};
    d.Current = LayerRanges(layer);
    d.XLogarithmic = propsX_[i]->Logarithmic();
    d.YLogarithmic = propsY_[i]->Logarithmic();
    return d;
}

Integer TCustomPlotix::ScaleAtPos(Integer X, Integer Y) const noexcept {
    TAxisPlaces places;
    for (std::size_t i = 0; i < LayerCount; ++i) {
        const TScaleProps& x = *propsX_[i];
        const TScaleProps& y = *propsY_[i];
        places[i].X = {x.ScaleType(), x.ScalePos(), x.Visible()};
        places[i].Y = {y.ScaleType(), y.ScalePos(), y.Visible()};
    }
    return kvb::ScaleAtPos(geometry_, places, X, Y);
}

void TCustomPlotix::FireZoomPan() {
    if (onZoomPan_) {
        const TZoomPanEvent handler = onZoomPan_;
        handler(this);
    }
}

// =======================================================================================
// [SECTION] Entry points

// The guard covers the framework's whole handling of the message as well as the chart's own
// event: a handler that lets the platform deliver further messages (a message box, a loop that
// processes messages) would otherwise run a second move inside the first.
void TCustomPlotix::WMMouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (mouse_.InMouseMove) return;
    TFlagScope busy(mouse_.InMouseMove);
    TCustomControl::WMMouseMove(Shift, X, Y);
    const TWorldPoint w = PixelToWorld(activeLayer_, X, Y);
    const bool inChart = geometry_.InChartArea(X, Y);
    if (onMouseMoveInChart_) {
        const TMouseMoveInChartEvent handler = onMouseMoveInChart_;
        handler(this, inChart, Shift, w.X, w.Y);
    }
}

void TCustomPlotix::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // The press that completes a double click arrives after DblClick: it does nothing at all.
    if (mouse_.DblClickPending) {
        mouse_.DblClickPending = false;
        return;
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (MouseBoxDown(Button, X, Y)) return;
    if (IsBandMode(mouseAction_) && !mouse_.BandActive && Button == mbLeft && geometry_.InChartArea(X, Y)) {
        mouse_.BandActive = true;
        mouse_.BandStartX = mouse_.BandEndX = X;
        mouse_.BandStartY = mouse_.BandEndY = Y;
        bandAsLine_ = mouseAction_ == maRubberBand;
    }
}

void TCustomPlotix::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    mouse_.LastMouseX = X;
    mouse_.LastMouseY = Y;
    TCustomControl::MouseMove(Shift, X, Y);
    if (!MouseBoxMove(X, Y)) {
        DragAxes(Shift, X, Y);
        switch (mouseAction_) {
        case maPan:
        case maPanHoriz:
        case maPanVert:
        case maPanGrid:
        case maZoomDrag: PanOrZoomDrag(Shift, X, Y); break;
        case maRubberBand:
        case maZoomWind:
        case maZoomWindPos:
        case maSelectRect:
            if (mouse_.BandActive) MoveBand(X, Y);
            break;
        case maDragCrossH: DragCrossHair(Shift, X, Y); break;
        case maDragLabel: DragTextLabel(Shift, X, Y); break;
        case maDrawMTrace: RecordTrace(Shift, X, Y); break;
        default: break;
        }
    }
    if (geometry_.InChartArea(X, Y)) {
        const TWorldPoint w = PixelToWorld(activeLayer_, X, Y);
        mouse_.MouseWorldX = w.X;
        mouse_.MouseWorldY = w.Y;
    }
    SetCursorAt(X, Y);
}

void TCustomPlotix::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (mouse_.DblClickPending) {
        mouse_.DblClickPending = false;
        return;
    }
    mouse_.DragActive = false;
    if (!MouseBoxUp(Button, X, Y)) {
        if (mouseAction_ == maDrawMTrace) EndTraceStroke();
        if (IsBandMode(mouseAction_) && mouse_.BandActive) EndBand(Button);
        if (IsPanMode(mouseAction_) || mouseAction_ == maZoomDrag) PushZoomHistory();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomPlotix::DblClick() {
    mouse_.DblClickPending = true;
    // The axis under the pointer swaps panning and zooming, quietly: the settings' MouseAction
    // is a plain field.
    const Integer axis = ScaleAtPos(mouse_.LastMouseX, mouse_.LastMouseY);
    if (axis != 0) {
        TScaleProps& s = axis < 0 ? static_cast<TScaleProps&>(*propsX_[static_cast<std::size_t>(-axis - 1)])
                                  : static_cast<TScaleProps&>(*propsY_[static_cast<std::size_t>(axis - 1)]);
        s.SetMouseAction(DblClickAxisAction(s.MouseAction()));
    }
    // When the handler fails, the framework does not deliver the press that would clear the
    // flag; left set, it would swallow the next release instead.
    try {
        TCustomControl::DblClick();
    } catch (...) {
        mouse_.DblClickPending = false;
        throw;
    }
}

void TCustomPlotix::SetCursorAt(Integer X, Integer Y) {
    if (const auto cursor = ChartCursor(mouseAction_, mouseCursorFixed_, geometry_.InChartArea(X, Y)))
        Screen()->SetCursor(*cursor);
}

// =======================================================================================
// [SECTION] Axis drags

void TCustomPlotix::DragAxes(TShiftState Shift, Integer X, Integer Y) {
    if (!Shift.Contains(ssLeft)) {
        mouse_.DragActive = false;
        return;
    }
    if (!mouse_.DragActive) {
        if (ScaleAtPos(X, Y) != 0) {
            TakeDragSnapshot(X, Y);
            mouse_.DragActive = true;
        }
        return;
    }
    if (mouse_.BandActive) return;
    // Several axes may lie under the pointer; the chart still paints once for the move.
    bool changed = false;
    {
        TPaintHold hold(this);
        for (Integer n = 1; n <= LayerCount; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            const TDragStart& s = mouse_.DragStart[i];
            const TScaleProps& px = *propsX_[i];
            const TAxisDrag x{{px.ScaleType(), px.ScalePos(), px.Visible()}, px.MouseAction(), px.Logarithmic(),
                              s.XLow0, s.XHigh0, px.RangeLow(), px.RangeHigh()};
            if (const auto r = AxisDragX(geometry_, x, X, Y, s.StartX, s.StartY)) {
                const TLayerRanges c = LayerRanges(n);
                SetRangeWithJoints(n, false, true, r->Low, c.YLow, r->High, c.YHigh);
                changed = true;
            }
            const TScaleProps& py = *propsY_[i];
            const TAxisDrag y{{py.ScaleType(), py.ScalePos(), py.Visible()}, py.MouseAction(), py.Logarithmic(),
                              s.YLow0, s.YHigh0, py.RangeLow(), py.RangeHigh()};
            if (const auto r = AxisDragY(geometry_, y, X, Y, s.StartX, s.StartY)) {
                const TLayerRanges c = LayerRanges(n);
                SetRangeWithJoints(n, false, true, c.XLow, r->Low, c.XHigh, r->High);
                changed = true;
            }
        }
        if (changed)
            hold.Restore();
        else
            hold.RestoreField();
    }
    if (changed) FireZoomPan();
}

// =======================================================================================
// [SECTION] Pan and zoom-drag

void TCustomPlotix::PanOrZoomDrag(TShiftState Shift, Integer X, Integer Y) {
    if (!Shift.Contains(ssLeft)) {
        mouse_.DragActive = false;
        return;
    }
    if (!mouse_.DragActive) {
        TakeDragSnapshot(X, Y);
        mouse_.DragActive = true;
        return;
    }
    if (!geometry_.InChartArea(X, Y)) return;
    {
        TPaintHold hold(this);
        const TPanGrid grid{panGridDx_, panGridDy_, panGridOffsX_, panGridOffsY_};
        for (Integer n = 1; n <= LayerCount; ++n) {
            if (!LayerMouseEnabled(n)) continue;
            const TLayerDrag d = LayerDragAt(n, X, Y);
            const auto r = mouseAction_ == maZoomDrag ? ZoomDragLayer(geometry_, d, isometric_)
                                                      : PanLayer(mouseAction_, geometry_, d, grid);
            if (r) SetRangeWithJoints(n, false, true, r->XLow, r->YLow, r->XHigh, r->YHigh);
        }
        hold.Restore();
    }
    FireZoomPan();
}

// =======================================================================================
// [SECTION] Bands

void TCustomPlotix::DrawBandFigure(TPoint End) {
    TCanvas* c = Canvas();
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(clWhite);
    c->Brush()->SetStyle(bsClear);
    if (bandAsLine_) {
        c->MoveTo(mouse_.BandStartX, mouse_.BandStartY);
        c->LineTo(End.X, End.Y);
    } else {
        c->Rectangle(mouse_.BandStartX, mouse_.BandStartY, End.X, End.Y);
    }
    c->Pen()->SetMode(pmCopy);
    c->Brush()->SetStyle(bsSolid);
}

void TCustomPlotix::MoveBand(Integer X, Integer Y) {
    const TPoint end = BandMovingCorner(geometry_, mouseAction_, isometric_,
                                        {mouse_.BandStartX, mouse_.BandStartY}, X, Y);
    DrawBandFigure({mouse_.BandEndX, mouse_.BandEndY});
    DrawBandFigure(end);
    mouse_.BandEndX = end.X;
    mouse_.BandEndY = end.Y;
}

// The band leaves the window at once, whatever follows: a band that ends without a result (a
// release of the middle button, a line or rectangle of no height or width) is not followed by
// a repaint, nor is one on a chart that does not repaint by itself (AutoRedraw off), and would
// otherwise stay on the window.
void TCustomPlotix::EndBand(TMouseButton Button) {
    mouse_.BandActive = false;
    const TPoint start{mouse_.BandStartX, mouse_.BandStartY}, end{mouse_.BandEndX, mouse_.BandEndY};
    DrawBandFigure(end);
    if (Button != mbLeft || start.X == end.X || start.Y == end.Y) return;
    TPaintHold hold(this);
    try {
        for (Integer n = 1; n <= LayerCount; ++n) {
            if (!LayerMouseEnabled(n)) continue;
            const std::size_t i = static_cast<std::size_t>(n - 1);
            const TWorldRect r = BandWorldCorners(mouseAction_, mapping_[i], LayerRanges(n), start, end);
            if (mouseAction_ == maRubberBand) {
                if (onRubberBand_) {
                    const TSelectRectEvent handler = onRubberBand_;
                    handler(this, n, r.X1, r.Y1, r.X2, r.Y2);
                }
            } else if (mouseAction_ == maSelectRect) {
                if (onSelectRect_) {
                    const TSelectRectEvent handler = onSelectRect_;
                    handler(this, n, r.X1, r.Y1, r.X2, r.Y2);
                }
            } else if (const auto z = ZoomWindowRanges(r, propsX_[i]->Logarithmic(), propsY_[i]->Logarithmic())) {
                SetRangeWithJoints(n, true, false, z->XLow, z->YLow, z->XHigh, z->YHigh);
            }
        }
        FireZoomPan();
    } catch (...) {
        // A handler failed: the chart still shows what the ranges now are.
        hold.RestoreField();
        try {
            RequestRepaint(this);
        } catch (...) {
        }
        throw;
    }
    hold.Restore();
}

// =======================================================================================
// [SECTION] The rectangle capture

void TCustomPlotix::StartMouseBox() {
    if (mouse_.MouseBoxState == 2) DrawBoxFigure();
    // The capture's moving corner is the band's: a band under way ends here, unreported.
    if (mouse_.BandActive) {
        mouse_.BandActive = false;
        DrawBandFigure({mouse_.BandEndX, mouse_.BandEndY});
    }
    mouse_.MouseBoxState = 1;
}

bool TCustomPlotix::MouseBoxResult(TPoint& First, TPoint& Final) const noexcept {
    if (mouse_.MouseBoxState != 3) return false;
    First = {mouse_.BoxFirstX, mouse_.BoxFirstY};
    Final = {mouse_.BoxFinalX, mouse_.BoxFinalY};
    return true;
}

void TCustomPlotix::DrawBoxFigure() {
    TCanvas* c = Canvas();
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(clWhite);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(mouse_.BoxFirstX, mouse_.BoxFirstY, mouse_.BandEndX, mouse_.BandEndY);
    c->Pen()->SetMode(pmCopy);
    c->Brush()->SetStyle(bsSolid);
}

bool TCustomPlotix::MouseBoxDown(TMouseButton Button, Integer X, Integer Y) {
    if (mouse_.MouseBoxState == 2) return true;
    if (mouse_.MouseBoxState != 1) return false;
    if (Button == mbRight) {
        mouse_.MouseBoxState = 0;
        return true;
    }
    mouse_.BoxFirstX = mouse_.BoxFinalX = mouse_.BandEndX = X;
    mouse_.BoxFirstY = mouse_.BoxFinalY = mouse_.BandEndY = Y;
    mouse_.MouseBoxState = 2;
    return true;
}

bool TCustomPlotix::MouseBoxMove(Integer X, Integer Y) {
    if (mouse_.MouseBoxState == 1) return true;
    if (mouse_.MouseBoxState != 2) return false;
    const TPoint end = BandMovingCorner(geometry_, maSelectRect, false, {mouse_.BoxFirstX, mouse_.BoxFirstY}, X, Y);
    DrawBoxFigure();
    mouse_.BandEndX = end.X;
    mouse_.BandEndY = end.Y;
    DrawBoxFigure();
    return true;
}

bool TCustomPlotix::MouseBoxUp(TMouseButton Button, Integer X, Integer Y) {
    if (mouse_.MouseBoxState != 2) return false;
    DrawBoxFigure();
    if (Button == mbRight) {
        mouse_.MouseBoxState = 0;
        return true;
    }
    const TPoint end = BandMovingCorner(geometry_, maSelectRect, false, {mouse_.BoxFirstX, mouse_.BoxFirstY}, X, Y);
    mouse_.BoxFinalX = end.X;
    mouse_.BoxFinalY = end.Y;
    mouse_.MouseBoxState = 3;
    return true;
}

// =======================================================================================
// [SECTION] The wheel

bool TCustomPlotix::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
    const bool handled = TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
    if (!wheelZoom_) return handled;
    const Int64 total = Int64{wheelRest_} + WheelDelta;
    const Int64 notches = total / WHEEL_DELTA;
    wheelRest_ = static_cast<Integer>(total - notches * WHEEL_DELTA);
    if (notches == 0) return handled;
    const bool zoomed = ZoomWithWheel(static_cast<Integer>(notches), MousePos.X, MousePos.Y);
    return handled || zoomed;
}

bool TCustomPlotix::ZoomWithWheel(Integer Notches, Integer X, Integer Y) {
    // During a band the figure on the window would outlive the repaint; during a drag the next
    // move sets the ranges from the drag's start anyway.
    if (mouse_.BandActive || mouse_.DragActive || mouse_.MouseBoxState == 2 || !geometry_.InChartArea(X, Y))
        return false;
    {
        TPaintHold hold(this);
        for (Integer n = 1; n <= LayerCount; ++n) {
            if (!LayerMouseEnabled(n)) continue;
            const std::size_t i = static_cast<std::size_t>(n - 1);
            const auto r = WheelZoomLayer(mapping_[i], LayerRanges(n), propsX_[i]->Logarithmic(),
                                          propsY_[i]->Logarithmic(), X, Y, Notches);
            if (r) SetRangeWithJoints(n, true, true, r->XLow, r->YLow, r->XHigh, r->YHigh);
        }
        hold.Restore();
    }
    FireZoomPan();
    return true;
}

// =======================================================================================
// [SECTION] Zoom undo and redo

bool TCustomPlotix::CanZoomUndo() const noexcept { return zoomHistory_.CanUndo(CurrentRanges()); }
bool TCustomPlotix::CanZoomRedo() const noexcept { return zoomHistory_.CanRedo(CurrentRanges()); }
bool TCustomPlotix::ZoomUndo() { return StepZoomHistory(false); }
bool TCustomPlotix::ZoomRedo() { return StepZoomHistory(true); }

bool TCustomPlotix::StepZoomHistory(bool Forward) {
    TPaintHold hold(this);
    const TZoomHistory::TApply apply = [this](const TAllLayerRanges& ranges) {
        TFlagScope stepping(steppingHistory_);
        for (Integer n = 1; n <= LayerCount; ++n) {
            const TLayerRanges& r = ranges[static_cast<std::size_t>(n - 1)];
            SetRangeWithJoints(n, false, false, r.XLow, r.YLow, r.XHigh, r.YHigh);
        }
        return CurrentRanges();
    };
    bool changed = false;
    try {
        changed = Forward ? zoomHistory_.Redo(CurrentRanges(), apply) : zoomHistory_.Undo(CurrentRanges(), apply);
    } catch (...) {
        hold.RestoreField();
        try {
            RequestRepaint(this);
        } catch (...) {
        }
        throw;
    }
    if (changed)
        hold.Restore();
    else
        hold.RestoreField();
    return changed;
}

}  // namespace kvb
