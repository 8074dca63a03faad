// Dragging a crosshair or a text label with the mouse, and the freehand trace: the chart's
// MouseMove hands these modes over here; the choice of the object and where it goes are in
// mouse_math.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "chart/ChartInternal.h"

namespace kvb {

namespace {

Integer SaturatedDifference(Integer a, Integer b) noexcept {
    return static_cast<Integer>(std::clamp<Int64>(Int64{a} - b, std::numeric_limits<Integer>::min(),
                                                  std::numeric_limits<Integer>::max()));
}

}  // namespace

// =======================================================================================
// [SECTION] Crosshairs

void TCustomPlotix::DragCrossHair(TShiftState Shift, Integer X, Integer Y) {
    if (!Shift.Contains(ssLeft)) {
        mouse_.DragActive = false;
        return;
    }
    if (!geometry_.InChartArea(X, Y)) return;
    if (mouse_.DragActive) {
        // A drag that began on an axis has chosen no crosshair (until one was dragged once).
        const Integer selected = mouse_.SelectedCrossHair;
        if (selected < 1 || selected > CrossHairCount) return;
        TCrossHair* hair = crossHairs_[static_cast<std::size_t>(selected - 1)].get();
        const TWorldPos p = CrossHairDragPos(LayerMapping(hair->Layer()), X, Y, {hair->PosX(), hair->PosY()});
        {
            // Each setter would repaint; the move repaints once.
            TPaintHold hold(this);
            hair->SetPosX(p.X);
            hair->SetPosY(p.Y);
            hold.RestoreField();
        }
        RequestRepaint(this);
        if (onCrossHairMove_) {
            const TCrossHairMoveEvent handler = onCrossHairMove_;
            handler(this, hair);
        }
        return;
    }
    std::array<TCrossHairPlace, CrossHairCount> places;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TCrossHair& hair = *crossHairs_[i];
        places[i] = {hair.Mode(), WorldToPixel(hair.Layer(), hair.PosX(), hair.PosY())};
    }
    const Integer chosen = ChooseCrossHair(places, X, Y);
    mouse_.SelectedCrossHair = chosen;
    bool allowMove = true;
    if (onBeforeCrossHairMove_) {
        const TPoint p = places[static_cast<std::size_t>(chosen - 1)].Pixel;
        const TBeforeCrossHMoveEvent handler = onBeforeCrossHairMove_;
        handler(this, crossHairs_[static_cast<std::size_t>(chosen - 1)].get(), SaturatedDifference(X, p.X),
                SaturatedDifference(Y, p.Y), allowMove);
    }
    if (allowMove) {
        TakeDragSnapshot(X, Y);
        mouse_.DragActive = true;
    }
}

// =======================================================================================
// [SECTION] Text labels

// No chart area test: a label may be dragged over the margins.
void TCustomPlotix::DragTextLabel(TShiftState Shift, Integer X, Integer Y) {
    if (!Shift.Contains(ssLeft)) {
        mouse_.DragActive = false;
        return;
    }
    if (mouse_.DragActive) {
        // As with crosshairs, a drag that began on an axis may have chosen no label yet.
        const Integer selected = mouse_.SelectedTextLabel;
        if (selected >= 1 && selected <= TextLabelCount) {
            TTextLabel* label = textLabels_[static_cast<std::size_t>(selected - 1)].get();
            const TWorldPos p = TextLabelDragPos(label->AttachToData(), LayerMapping(label->Layer()), X, Y,
                                                 {label->PosX(), label->PosY()});
            {
                TPaintHold hold(this);
                label->SetPosX(p.X);
                label->SetPosY(p.Y);
                hold.RestoreField();
            }
            RequestRepaint(this);
            if (onTextLabelMove_) {
                const TTextLabelMoveEvent handler = onTextLabelMove_;
                handler(this, label);
            }
        }
    } else {
        TakeDragSnapshot(X, Y);
        std::array<TTextLabelPlace, TextLabelCount> places;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const TTextLabel& l = *textLabels_[i];
            places[i] = {l.Mode(), l.Visible(),
                         TextLabelPixel(l.AttachToData(), LayerMapping(l.Layer()), l.PosX(), l.PosY())};
        }
        mouse_.SelectedTextLabel = ChooseTextLabel(places, X, Y);
    }
    mouse_.DragActive = true;
}

// =======================================================================================
// [SECTION] The mouse trace

void TCustomPlotix::RecordTrace(TShiftState Shift, Integer X, Integer Y) {
    if (mouse_.BandActive || !Shift.Contains(ssLeft)) return;
    // Into the chart area, left and top edges first, so an area of no extent ends on its right
    // and bottom edge.
    const TPoint p = BandMovingCorner(geometry_, maDrawMTrace, false, {X, Y}, X, Y);
    if (trace_.Count >= TMouseTrace::Capacity) return;
    const TWorldPoint w = PixelToWorld(activeLayer_, p.X, p.Y);
    // A chart area without extent has no world position to record.
    if (!std::isfinite(w.X) || !std::isfinite(w.Y)) return;
    TMouseTracePoint& point = trace_.Points[static_cast<std::size_t>(trace_.Count)];
    point = {w.X, w.Y, static_cast<std::uint16_t>(mouseTraceInvert_ ? 2 : 0), mouseTraceColor_};
    ++trace_.Count;
    if (trace_.Count < 2) return;
    const TMouseTracePoint& previous = trace_.Points[static_cast<std::size_t>(trace_.Count - 2)];
    if ((previous.Flags & 1) != 0) return;
    const TPoint from = WorldToPixel(activeLayer_, previous.X, previous.Y);
    TCanvas* c = Canvas();
    c->Pen()->SetColor(mouseTraceColor_);
    c->Pen()->SetMode(mouseTraceInvert_ ? pmXor : pmCopy);
    c->MoveTo(from.X, from.Y);
    c->LineTo(p.X, p.Y);
    c->Pen()->SetMode(pmCopy);
}

void TCustomPlotix::EndTraceStroke() noexcept {
    if (trace_.Count > 0) trace_.Points[static_cast<std::size_t>(trace_.Count - 1)].Flags |= 1;
}

}  // namespace kvb
