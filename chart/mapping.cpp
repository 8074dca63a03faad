// Layers: the mapping, the axis scales along the chart area, ranges with limits and joints, the
// zoom history, the isometric adjustment and the standard layouts.
#include <cmath>

#include "chart/ChartInternal.h"

namespace kvb {

// =======================================================================================
// [SECTION] Mapping

void TCustomPlotix::UpdateMapping() {
    if (ComponentState().Contains(csLoading)) return;
    // Layer by layer, X before Y: a logarithmic axis with an end ≤ 0 stops here, and what was
    // computed before it stays.
    for (std::size_t i = 0; i < LayerCount; ++i) {
        const TScaleProps& x = *propsX_[i];
        const TScaleProps& y = *propsY_[i];
        if (!ComputeXMapping(geometry_, x.RangeLow(), x.RangeHigh(), x.Logarithmic(), mapping_[i].X) ||
            !ComputeYMapping(geometry_, y.RangeLow(), y.RangeHigh(), y.Logarithmic(), mapping_[i].Y))
            throw EKVBPlotixError("Logarithmic axis must not be negative.");
    }
}

bool TCustomPlotix::LayerVisible(Integer layer) const noexcept {
    return layer >= 1 && layer <= LayerCount && layerVisible_[static_cast<std::size_t>(layer - 1)];
}

void TCustomPlotix::SetLayerVisible(Integer layer, bool value) noexcept {
    if (layer >= 1 && layer <= LayerCount) layerVisible_[static_cast<std::size_t>(layer - 1)] = value;
}

// =======================================================================================
// [SECTION] Axis scales

void TCustomPlotix::ApplyAxisSettings(TScale* Scale, TScaleProps* Settings) {
    if (Scale == nullptr || Settings == nullptr) return;
    Scale->SetScaleType(Settings->ScaleType());
    const TPlacingMargin place = PlacingMargin(Settings->ScaleType(), Settings->ScalePos(), geometry_);
    switch (place.Side) {
    case TScaleSide::Top: Scale->SetMarginTop(place.Value); break;
    case TScaleSide::Bottom: Scale->SetMarginBottom(place.Value); break;
    case TScaleSide::Left: Scale->SetMarginLeft(place.Value); break;
    case TScaleSide::Right: Scale->SetMarginRight(place.Value); break;
    }
    // The range before Logarithmic, so that the scale sees the range it is to take logarithms of.
    Scale->SetRangeLow(Settings->RangeLow());
    Scale->SetRangeHigh(Settings->RangeHigh());
    Scale->SetVisible(Settings->Visible());
    Scale->SetCaption(Settings->Caption());
    Scale->SetCaptionPosX(Settings->CaptionPosX());
    Scale->SetCaptionPosY(Settings->CaptionPosY());
    Scale->SetCaptionAlignment(Settings->CaptionAlignment());
    Scale->SetCaptionAnchor(Settings->CaptionAnchor());
    Scale->SetColorScale(Settings->ColorScale());
    Scale->SetDecPlaces(Settings->DecPlaces());
    Scale->SetLogarithmic(Settings->Logarithmic());
    Scale->SetLabelType(Settings->LabelType());
    Scale->SetShortTicks(Settings->ShortTicks());
    Scale->SetMinTicks(Settings->MinTicks());
    Scale->SetScaleInscript(Settings->ScaleInscript());
    Scale->SetUserTickText(Settings->UserTickText());
    Scale->SetFont(Settings->Font());
    Scale->Font()->SetColor(Settings->Font()->Color());
    const TDTLabel& from = *Settings->DateFormat();
    TDTLabel& to = *Scale->DateFormat();
    to.SetTimeFormat(from.TimeFormat());
    to.SetDateSeparator(from.DateSeparator());
    to.SetTimeSeparator(from.TimeSeparator());
    to.SetYearLength(from.YearLength());
    to.SetMonthName(from.MonthName());
    to.SetDateForTime(from.DateForTime());
    to.SetDateOrder(from.DateOrder());
}

void TCustomPlotix::ResizeAxisScale(TScale* scale) {
    scale->SetBounds(scale->Left(), scale->Top(), Width(), Height());
}

void TCustomPlotix::SetAxisExtent(TScale* scale, bool horizontal) {
    if (horizontal) {
        const TExtentMargins m = XExtentMargins(geometry_);
        scale->SetMarginLeft(m.Low);
        scale->SetMarginRight(m.High);
    } else {
        const TExtentMargins m = YExtentMargins(geometry_);
        scale->SetMarginTop(m.Low);
        scale->SetMarginBottom(m.High);
    }
}

void TCustomPlotix::PlaceAxes() {
    if (Deferring()) {
        deferred_.Place = true;
        return;
    }
    for (std::size_t i = 0; i < LayerCount; ++i) {
        ApplyAxisSettings(scalesX_[i], propsX_[i].get());
        ResizeAxisScale(scalesX_[i]);
        SetAxisExtent(scalesX_[i], true);
        ApplyAxisSettings(scalesY_[i], propsY_[i].get());
        ResizeAxisScale(scalesY_[i]);
        SetAxisExtent(scalesY_[i], false);
    }
    UpdateMapping();
}

void TCustomPlotix::ReapplyAxes() {
    if (Deferring()) {
        deferred_.Place = true;
        return;
    }
    for (std::size_t i = 0; i < LayerCount; ++i) {
        ApplyAxisSettings(scalesX_[i], propsX_[i].get());
        ApplyAxisSettings(scalesY_[i], propsY_[i].get());
    }
}

bool TCustomPlotix::Deferring() const noexcept {
    return deferred_.Depth > 0 || ComponentState().Contains(csLoading);
}

void TCustomPlotix::FlushDeferred() {
    const bool place = deferred_.Place, settings = deferred_.Settings;
    deferred_.Place = deferred_.Settings = false;
    if (place)
        for (std::size_t i = 0; i < LayerCount; ++i) {
            ResizeAxisScale(scalesX_[i]);
            SetAxisExtent(scalesX_[i], true);
            ResizeAxisScale(scalesY_[i]);
            SetAxisExtent(scalesY_[i], false);
        }
    if (settings) {
        RunScaleSettingsChanged();
    } else if (place) {
        for (std::size_t i = 0; i < LayerCount; ++i) {
            ApplyAxisSettings(scalesX_[i], propsX_[i].get());
            ApplyAxisSettings(scalesY_[i], propsY_[i].get());
        }
        UpdateMapping();
    }
}

void TCustomPlotix::ScaleSettingsChanged(TObject*) {
    if (Deferring()) {
        deferred_.Settings = true;
        return;
    }
    RunScaleSettingsChanged();
}

void TCustomPlotix::RunScaleSettingsChanged() {
    TPaintHold hold(this);
    for (std::size_t i = 0; i < LayerCount; ++i) {
        ApplyAxisSettings(scalesX_[i], propsX_[i].get());
        ApplyAxisSettings(scalesY_[i], propsY_[i].get());
    }
    for (Integer layer = 1; layer <= LayerCount; ++layer) {
        const TScaleProps& x = *propsX_[layer - 1];
        const TScaleProps& y = *propsY_[layer - 1];
        SetRangeWithJoints(layer, false, false, x.RangeLow(), y.RangeLow(), x.RangeHigh(), y.RangeHigh());
    }
    hold.Restore();
}

// =======================================================================================
// [SECTION] Ranges

namespace {

// Stores an axis' new range as SetLayerRange allows it, and tells whether an end was stored.
bool StoreAxisRange(TScaleProps& axis, double low, double high) noexcept {
    if (!std::isfinite(low) || !std::isfinite(high)) return false;
    if (0.99L * axis.MinRange() > std::fabs(static_cast<Extended>(high) - static_cast<Extended>(low)))
        return false;
    if (!axis.Logarithmic()) {
        axis.StoreRange(low, high);
        return true;
    }
    const bool lowOk = low >= LogEpsilon, highOk = high >= LogEpsilon;
    axis.StoreRange(lowOk ? low : axis.RangeLow(), highOk ? high : axis.RangeHigh());
    return lowOk || highOk;
}

}  // namespace

void TCustomPlotix::SetLayerRange(Integer Layer, bool PushHistory, bool ApplyLimits, double XLow, double YLow,
                                  double XHigh, double YHigh) {
    if (Layer < 1 || Layer > LayerCount) return;
    if (ApplyLimits && rangeLimits_.Any()) {
        const bool panX = mouseAction_ == maPan || mouseAction_ == maPanHoriz || mouseAction_ == maPanGrid;
        const bool panY = mouseAction_ == maPan || mouseAction_ == maPanVert || mouseAction_ == maPanGrid;
        LimitRange(XLow, XHigh, rangeLimits_.LimitXLow, rangeLimits_.LimitXHigh, panX);
        LimitRange(YLow, YHigh, rangeLimits_.LimitYLow, rangeLimits_.LimitYHigh, panY);
    }
    const std::size_t i = static_cast<std::size_t>(Layer - 1);
    const bool storedX = StoreAxisRange(*propsX_[i], XLow, XHigh);
    const bool storedY = StoreAxisRange(*propsY_[i], YLow, YHigh);
    ApplyAxisSettings(scalesX_[i], propsX_[i].get());
    ApplyAxisSettings(scalesY_[i], propsY_[i].get());
    if (PushHistory && (storedX || storedY)) PushZoomHistory();
    UpdateMapping();
}

void TCustomPlotix::SetRangeWithJoints(Integer Layer, bool PushHistory, bool ApplyLimits, double XLow,
                                       double YLow, double XHigh, double YHigh) {
    if (Layer < 1 || Layer > LayerCount) return;
    TPaintHold hold(this);
    const TJointLayers& joints = *jointLayers_;
    // A joined axis keeps its controller's range, which it already holds.
    if (joints.XControlledBy(Layer) != Layer) {
        XLow = propsX_[Layer - 1]->RangeLow();
        XHigh = propsX_[Layer - 1]->RangeHigh();
    }
    if (joints.YControlledBy(Layer) != Layer) {
        YLow = propsY_[Layer - 1]->RangeLow();
        YHigh = propsY_[Layer - 1]->RangeHigh();
    }
    SetLayerRange(Layer, PushHistory, ApplyLimits, XLow, YLow, XHigh, YHigh);
    for (Integer j = 1; j <= LayerCount; ++j) {
        const Integer xBy = joints.XControlledBy(j), yBy = joints.YControlledBy(j);
        if (j == Layer || (xBy != Layer && yBy != Layer)) continue;
        const TScaleProps& x = *propsX_[ValidLayer(xBy) - 1];
        const TScaleProps& y = *propsY_[ValidLayer(yBy) - 1];
        SetLayerRange(j, true, false, x.RangeLow(), y.RangeLow(), x.RangeHigh(), y.RangeHigh());
    }
    hold.Restore();
}

void TCustomPlotix::SetRangeLimits(Extended LimitXLow, Extended LimitYLow, Extended LimitXHigh,
                                   Extended LimitYHigh) noexcept {
    if (!std::isfinite(LimitXLow) || !std::isfinite(LimitYLow) || !std::isfinite(LimitXHigh) ||
        !std::isfinite(LimitYHigh))
        return;
    rangeLimits_ = {LimitXLow, LimitYLow, LimitXHigh, LimitYHigh};
}

// =======================================================================================
// [SECTION] Zoom history

TAllLayerRanges TCustomPlotix::CurrentRanges() const noexcept {
    TAllLayerRanges r;
    for (std::size_t i = 0; i < LayerCount; ++i)
        r[i] = {propsX_[i]->RangeLow(), propsX_[i]->RangeHigh(), propsY_[i]->RangeLow(), propsY_[i]->RangeHigh()};
    return r;
}

void TCustomPlotix::PushZoomHistory() {
    if (ComponentState().Contains(csLoading)) return;
    zoomHistory_.Push(CurrentRanges());
}

void TCustomPlotix::ClearZoomHistory() {
    zoomHistory_.Clear();
    PushZoomHistory();
}

// =======================================================================================
// [SECTION] Isometric mode

void TCustomPlotix::AdjustIsometric() {
    const Extended q = IsometricFactor(geometry_, pixelsPerInchX_, pixelsPerInchY_);
    for (std::size_t i = 0; i < LayerCount; ++i) {
        const TScaleProps& x = *propsX_[i];
        TScaleProps& y = *propsY_[i];
        const Extended half = (static_cast<Extended>(x.RangeHigh()) - x.RangeLow()) * q / 2;
        const Extended centre = (static_cast<Extended>(y.RangeHigh()) + y.RangeLow()) / 2;
        // Through the setters, which refuse what does not come out finite.
        y.SetRangeHigh(static_cast<double>(centre + half));
        y.SetRangeLow(static_cast<double>(centre - half));
    }
}

void TCustomPlotix::SetIsometric(bool value) {
    isometric_ = value;
    if (!value) return;
    TPaintHold hold(this);
    TAxisBatch batch(this);
    AdjustIsometric();
    batch.Commit();
    PushZoomHistory();
    hold.RestoreField();
    RequestRepaint(this);
}

// =======================================================================================
// [SECTION] Standard layouts

void TCustomPlotix::SetStandardLayout(TqxLayout value) {
    if (value > qxl_X2Both_Y2Both) return;
    // Reading back gives the layout applied last.
    standardLayout_ = value;
    const TStandardLayoutRow& row = StandardLayoutRow(value);
    TPaintHold hold(this);
    TAxisBatch batch(this);
    SetMarginLeft(row.MarginLeft);
    SetMarginRight(row.MarginRight);
    SetMarginTop(row.MarginTop);
    SetMarginBottom(row.MarginBottom);
    SetCaptionPosX(row.CaptionPosX);
    SetCaptionPosY(row.CaptionPosY);
    SetCaptionAlignment(row.CaptionAlignment);
    SetCaptionAnchorHoriz(row.CaptionAnchorHoriz);
    SetCaptionAnchorVert(row.CaptionAnchorVert);
    for (std::size_t layer = 0; layer < 4; ++layer) {
        for (int axis = 0; axis < 2; ++axis) {
            const TLayoutAxis& a = row.Axes[layer][static_cast<std::size_t>(axis)];
            TScaleProps* settings = nullptr;
            // The location first: ScalePos goes into the slot of the scale type it gives.
            if (axis == 0) {
                propsX_[layer]->SetScaleLocation(static_cast<TScaleLocationHoriz>(a.Location));
                settings = propsX_[layer].get();
            } else {
                propsY_[layer]->SetScaleLocation(static_cast<TScaleLocationVert>(a.Location));
                settings = propsY_[layer].get();
            }
            settings->SetScalePos(a.ScalePos);
            settings->SetCaptionPosX(a.CaptionPosX);
            settings->SetCaptionPosY(a.CaptionPosY);
            settings->SetCaptionAlignment(a.CaptionAlignment);
            settings->SetCaptionAnchor(a.CaptionAnchor);
            settings->SetVisible(a.Visible);
        }
    }
    for (std::size_t layer = 4; layer < LayerCount; ++layer) {
        propsX_[layer]->SetVisible(false);
        propsY_[layer]->SetVisible(false);
    }
    ReapplyAxes();
    batch.Commit();
    hold.Restore();
}

}  // namespace kvb
