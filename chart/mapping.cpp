// Layers: the mapping, the axis scales along the chart area, ranges with limits and joints, the
// zoom history, the isometric adjustment and the standard layouts.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "chart/ChartInternal.h"

namespace kvb {

// =======================================================================================
// [SECTION] Mapping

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
    const double storeLow = lowOk ? low : axis.RangeLow(), storeHigh = highOk ? high : axis.RangeHigh();
    // The end kept from before may meet the new one (a slot of the zoom history recorded while
    // the axis was linear brings back 0 … 1 to an axis now at 1 … 10): a range that narrow, equal
    // ends at worst, the mapping cannot use, so the axis stays as it is.
    if (0.99L * axis.MinRange() > std::fabs(static_cast<Extended>(storeHigh) - static_cast<Extended>(storeLow)))
        return false;
    axis.StoreRange(storeLow, storeHigh);
    return lowOk || highOk;
}

}  // namespace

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

// A scale setter given the value the scale already holds changes nothing (the internal scales
// never paint on their own), so only values that differ are handed over. The one exception is
// LabelType, which resets the scale's decimals for ftTime and its logarithmic flag for
// ftDateTime every time: it is always handed over, after the decimals and the flag as before.
void TCustomPlotix::ApplyAxisSettings(TScale* Scale, TScaleProps* Settings) {
    if (Scale == nullptr || Settings == nullptr) return;
    TScale& a = *Scale;
    const TScaleProps& s = *Settings;
    if (a.ScaleType() != s.ScaleType()) a.SetScaleType(s.ScaleType());
    const TPlacingMargin place = PlacingMargin(s.ScaleType(), s.ScalePos(), geometry_);
    const Integer margin = std::max<Integer>(place.Value, 0);
    switch (place.Side) {
    case TScaleSide::Top: if (a.MarginTop() != margin) a.SetMarginTop(margin); break;
    case TScaleSide::Bottom: if (a.MarginBottom() != margin) a.SetMarginBottom(margin); break;
    case TScaleSide::Left: if (a.MarginLeft() != margin) a.SetMarginLeft(margin); break;
    case TScaleSide::Right: if (a.MarginRight() != margin) a.SetMarginRight(margin); break;
    }
    // The range before Logarithmic, so that the scale sees the range it is to take logarithms of.
    if (a.RangeLow() != s.RangeLow()) a.SetRangeLow(s.RangeLow());
    if (a.RangeHigh() != s.RangeHigh()) a.SetRangeHigh(s.RangeHigh());
    if (a.Visible() != s.Visible()) a.SetVisible(s.Visible());
    if (a.Caption() != s.Caption()) a.SetCaption(s.Caption());
    if (a.CaptionPosX() != s.CaptionPosX()) a.SetCaptionPosX(s.CaptionPosX());
    if (a.CaptionPosY() != s.CaptionPosY()) a.SetCaptionPosY(s.CaptionPosY());
    if (a.CaptionAlignment() != s.CaptionAlignment()) a.SetCaptionAlignment(s.CaptionAlignment());
    if (a.CaptionAnchor() != s.CaptionAnchor()) a.SetCaptionAnchor(s.CaptionAnchor());
    if (a.ColorScale() != s.ColorScale()) a.SetColorScale(s.ColorScale());
    if (a.DecPlaces() != s.DecPlaces()) a.SetDecPlaces(s.DecPlaces());
    if (a.Logarithmic() != s.Logarithmic()) a.SetLogarithmic(s.Logarithmic());
    a.SetLabelType(s.LabelType());
    if (a.ShortTicks() != s.ShortTicks()) a.SetShortTicks(s.ShortTicks());
    if (a.MinTicks() != s.MinTicks()) a.SetMinTicks(s.MinTicks());
    if (a.ScaleInscript() != s.ScaleInscript()) a.SetScaleInscript(s.ScaleInscript());
    if (a.UserTickText() != s.UserTickText()) a.SetUserTickText(s.UserTickText());
    const TFont& from = *s.Font();
    TFont& to = *a.Font();
    if (to.Name() != from.Name() || to.Height() != from.Height() || to.Color() != from.Color() ||
        to.Style() != from.Style() || to.Pitch() != from.Pitch() || to.PixelsPerInch() != from.PixelsPerInch()) {
        a.SetFont(s.Font());
        to.SetColor(from.Color());
    }
    const TDTLabel& df = *s.DateFormat();
    TDTLabel& dt = *a.DateFormat();
    if (dt.TimeFormat() != df.TimeFormat()) dt.SetTimeFormat(df.TimeFormat());
    if (dt.DateSeparator() != df.DateSeparator()) dt.SetDateSeparator(df.DateSeparator());
    if (dt.TimeSeparator() != df.TimeSeparator()) dt.SetTimeSeparator(df.TimeSeparator());
    if (dt.YearLength() != df.YearLength()) dt.SetYearLength(df.YearLength());
    if (dt.MonthName() != df.MonthName()) dt.SetMonthName(df.MonthName());
    if (dt.DateForTime() != df.DateForTime()) dt.SetDateForTime(df.DateForTime());
    if (dt.DateOrder() != df.DateOrder()) dt.SetDateOrder(df.DateOrder());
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
    if (!place && !settings) return;
    for (std::size_t i = 0; i < LayerCount; ++i) {
        if (place) {
            ResizeAxisScale(scalesX_[i]);
            SetAxisExtent(scalesX_[i], true);
            ResizeAxisScale(scalesY_[i]);
            SetAxisExtent(scalesY_[i], false);
        }
        ApplyAxisSettings(scalesX_[i], propsX_[i].get());
        ApplyAxisSettings(scalesY_[i], propsY_[i].get());
    }
    UpdateMapping();
}

void TCustomPlotix::BeginUpdate() {
    if (updateDepth_++ == 0) {
        updateSuppress_ = suppressPaint_;
        suppressPaint_ = true;
    }
    ++deferred_.Depth;
}

void TCustomPlotix::EndUpdate() {
    if (updateDepth_ == 0) return;
    --deferred_.Depth;
    if (--updateDepth_ > 0) return;
    try {
        if (deferred_.Depth == 0 && !ComponentState().Contains(csLoading)) FlushDeferred();
    } catch (...) {
        suppressPaint_ = updateSuppress_;
        throw;
    }
    SetSuppressPaint(updateSuppress_);
}

// Within a batch the joined layers take their controllers' ranges at once, exactly as the
// re-application of every range would store them (zoom-history pushes included), so that what
// follows in the batch reads the ranges it would read step by step; only placing the axes and
// mapping wait for the batch's end.
void TCustomPlotix::ScaleSettingsChanged(TObject*) {
    if (Deferring()) {
        SyncJoinedLayers();
        deferred_.Settings = true;
        return;
    }
    RunScaleSettingsChanged();
}

void TCustomPlotix::SyncJoinedLayers() {
    // The layers joined to each layer, in increasing order: the order in which re-applying the
    // ranges layer by layer visits them. Entries are always 1 … 16.
    const std::array<Integer, LayerCount>& xBy = jointLayers_->XEntries();
    const std::array<Integer, LayerCount>& yBy = jointLayers_->YEntries();
    std::array<std::array<std::uint8_t, LayerCount>, LayerCount> joinedTo;
    std::array<std::uint8_t, LayerCount> count{};
    bool joined = false;
    for (std::size_t k = 0; k < LayerCount; ++k) {
        const Integer self = static_cast<Integer>(k) + 1;
        if (xBy[k] != self) {
            const std::size_t c = static_cast<std::size_t>(xBy[k] - 1);
            joinedTo[c][count[c]++] = static_cast<std::uint8_t>(k);
            joined = true;
        }
        if (yBy[k] != self && yBy[k] != xBy[k]) {
            const std::size_t c = static_cast<std::size_t>(yBy[k] - 1);
            joinedTo[c][count[c]++] = static_cast<std::uint8_t>(k);
            joined = true;
        }
    }
    if (!joined) return;
    for (std::size_t c = 0; c < LayerCount; ++c)
        for (std::size_t n = 0; n < count[c]; ++n) {
            const std::size_t k = joinedTo[c][n];
            const TScaleProps& x = *propsX_[static_cast<std::size_t>(xBy[k] - 1)];
            const TScaleProps& y = *propsY_[static_cast<std::size_t>(yBy[k] - 1)];
            const bool storedX = StoreAxisRange(*propsX_[k], x.RangeLow(), x.RangeHigh());
            const bool storedY = StoreAxisRange(*propsY_[k], y.RangeLow(), y.RangeHigh());
            if (storedX || storedY) PushZoomHistory();
        }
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
    // A step through the history sets the ranges of a slot; the layers joined to the ones it
    // sets must not record that as a new step.
    if (ComponentState().Contains(csLoading) || steppingHistory_) return;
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
