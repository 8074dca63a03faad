// The chart's own published settings: margins and shadow, looks, caption, grid, texts, and the
// owned objects given by value.
#include <algorithm>
#include <cmath>

#include "chart/ChartInternal.h"

namespace kvb {

// Assigns and asks for a repaint without comparing, so an unchanged value still requests a paint.
template <class T>
void TCustomPlotix::StoreAndRepaint(T& field, T value) {
    field = value;
    RequestRepaint(this);
}

// =======================================================================================
// [SECTION] Margins and shadow

void TCustomPlotix::SetMargin(TMarginSide side, Integer value) {
    // Out-of-range margins are clamped to 0 through MaxMargin rather than rejected.
    value = std::clamp<Integer>(value, 0, MaxMargin);
    switch (side) {
    case TMarginSide::Left: geometry_.MarginLeft = value; break;
    case TMarginSide::Right: geometry_.MarginRight = value; break;
    case TMarginSide::Top: geometry_.MarginTop = value; break;
    case TMarginSide::Bottom: geometry_.MarginBottom = value; break;
    }
    // The isometric adjustment and the axis placement run inside a batch that commits before the
    // hold restores its field. Only after that is the repaint requested.
    TPaintHold hold(this);
    {
        TAxisBatch batch(this);
        if (isometric_) AdjustIsometric();
        PlaceAxes();
        batch.Commit();
    }
    hold.RestoreField();
    RequestRepaint(this);
}

void TCustomPlotix::SetMarginLeft(Integer value) { SetMargin(TMarginSide::Left, value); }
void TCustomPlotix::SetMarginRight(Integer value) { SetMargin(TMarginSide::Right, value); }
void TCustomPlotix::SetMarginTop(Integer value) { SetMargin(TMarginSide::Top, value); }
void TCustomPlotix::SetMarginBottom(Integer value) { SetMargin(TMarginSide::Bottom, value); }

void TCustomPlotix::SetShadowWidth(Integer value) {
    // The shadow width is clamped to 0 through 32, then the same re-layout sequence as a margin
    // change runs.
    geometry_.ShadowWidth = std::clamp<Integer>(value, 0, 32);
    TPaintHold hold(this);
    {
        TAxisBatch batch(this);
        if (isometric_) AdjustIsometric();
        PlaceAxes();
        batch.Commit();
    }
    hold.RestoreField();
    RequestRepaint(this);
}

void TCustomPlotix::SetShadowStyle(TShadowStyle value) { StoreAndRepaint(shadowStyle_, value); }
void TCustomPlotix::SetShadowColor(TColor value) { StoreAndRepaint(shadowColor_, value); }
void TCustomPlotix::SetShadowBakColor(TColor value) { StoreAndRepaint(shadowBakColor_, value); }

// =======================================================================================
// [SECTION] Looks

// These two change what a paint draws even without AutoRedraw, so they paint themselves.
void TCustomPlotix::SetAvoidDuplicateMarks(bool value) {
    // An unchanged value returns early, so no paint happens.
    if (value == avoidDuplicateMarks_) return;
    avoidDuplicateMarks_ = value;
    Paint();
}

void TCustomPlotix::SetMinDupMarkDist(Integer value) {
    if (value == minDupMarkDist_) return;
    // The comparison above uses the value as given, while the stored value is limited to 1 through
    // 3.
    minDupMarkDist_ = std::clamp<Integer>(value, 1, 3);
    Paint();
}

void TCustomPlotix::SetGridStyle(GridStyleType value) { StoreAndRepaint(gridStyle_, value); }

void TCustomPlotix::SetGridDx(double value) {
    // Rejects values that are not finite and anything below -3, so the smallest accepted spacing
    // is -3; -2.5 would be kept.
    if (!std::isfinite(value) || value < -3) return;
    StoreAndRepaint(gridDx_, value);
}

void TCustomPlotix::SetGridDy(double value) {
    if (!std::isfinite(value) || value < -3) return;
    StoreAndRepaint(gridDy_, value);
}

void TCustomPlotix::SetGridColor(TColor value) { StoreAndRepaint(gridColor_, value); }
void TCustomPlotix::SetChartFrameColor(TColor value) { StoreAndRepaint(chartFrameColor_, value); }
void TCustomPlotix::SetChartColor(TColor value) { StoreAndRepaint(chartColor_, value); }
void TCustomPlotix::SetWindColor(TColor value) { StoreAndRepaint(windColor_, value); }

// =======================================================================================
// [SECTION] Caption

void TCustomPlotix::SetCaption(const std::string& value) {
    // The base class stores the caption; the chart then asks for its own repaint.
    TControl::SetCaption(value);
    RequestRepaint(this);
}

void TCustomPlotix::TextChanged() { PeerPropertiesChanged(); }

void TCustomPlotix::SetCaptionPosX(Integer value) { StoreAndRepaint(captionPosX_, value); }
void TCustomPlotix::SetCaptionPosY(Integer value) { StoreAndRepaint(captionPosY_, value); }
void TCustomPlotix::SetCaptionAlignment(TAlignment value) { StoreAndRepaint(captionAlignment_, value); }
void TCustomPlotix::SetCaptionAnchorHoriz(TCaptionAnchorHoriz value) { StoreAndRepaint(captionAnchorHoriz_, value); }
void TCustomPlotix::SetCaptionAnchorVert(TCaptionAnchorVert value) { StoreAndRepaint(captionAnchorVert_, value); }

void TCustomPlotix::SetCaptionTrim(Integer value) {
    // A value of 0 stays 0; any other value is limited to 5 through 100, so 3 becomes 5 and 150
    // becomes 100.
    StoreAndRepaint(captionTrim_, value == 0 ? 0 : std::clamp<Integer>(value, 5, 100));
}

// =======================================================================================
// [SECTION] Mouse settings

namespace {
// Values that are not finite are dropped silently, and this path requests no repaint.
void StoreFinite(double& field, double value) noexcept {
    if (std::isfinite(value)) field = value;
}
}  // namespace

void TCustomPlotix::SetPanGridDx(double value) noexcept { StoreFinite(panGridDx_, value); }
void TCustomPlotix::SetPanGridDy(double value) noexcept { StoreFinite(panGridDy_, value); }
void TCustomPlotix::SetPanGridOffsX(double value) noexcept { StoreFinite(panGridOffsX_, value); }
void TCustomPlotix::SetPanGridOffsY(double value) noexcept { StoreFinite(panGridOffsY_, value); }

// =======================================================================================
// [SECTION] Texts

void TCustomPlotix::SetTextFont(TFont* value) {
    // A null font and the chart's own font are ignored. Otherwise the settings are copied into the
    // owned font, which stays the chart's.
    if (value != nullptr && value != textFont_.get()) textFont_->Assign(value);
}

void TCustomPlotix::SetTextFontStyle(TFontStyles value) { textFont_->SetStyle(value); }

void TCustomPlotix::SetTextAlignment(TAlignment value) { StoreAndRepaint(textAlignment_, value); }

// =======================================================================================
// [SECTION] Owned objects given by value

TCrossHair* TCustomPlotix::CrossHair(Integer index) const noexcept {
    // The index is 1-based; anything outside 1 to CrossHairCount gives nullptr.
    return index >= 1 && index <= CrossHairCount ? crossHairs_[static_cast<std::size_t>(index - 1)].get() : nullptr;
}

void TCustomPlotix::SetCrossHair(Integer index, TCrossHair* value) {
    TCrossHair* own = CrossHair(index);
    // An index out of range or a null value changes nothing.
    if (own == nullptr || value == nullptr) return;
    // Copies the settings into the chart's own crosshair; the caller keeps its object.
    own->Assign(value);
    RequestRepaint(this);
}

TTextLabel* TCustomPlotix::TextLabel(Integer index) const noexcept {
    return index >= 1 && index <= TextLabelCount ? textLabels_[static_cast<std::size_t>(index - 1)].get() : nullptr;
}

void TCustomPlotix::SetBackGroundImg(TBakGndImg* value) {
    // A null value is ignored; otherwise the settings are copied into the owned image.
    if (value == nullptr) return;
    backGroundImg_->Assign(value);
    RequestRepaint(this);
}

void TCustomPlotix::SetJointLayers(TJointLayers* value) {
    if (value == nullptr) return;
    jointLayers_->Assign(value);
    RequestRepaint(this);
}

// The copy notifies nobody; the axes and the mapping follow it at once all the same, so that a
// world position never maps through the ranges the settings had before. Only a chart being
// designed repaints.
void TCustomPlotix::SetLayerScaleX(Integer layer, TScaleProps* value) {
    // The layer is 1-based; an invalid layer or a null value returns before anything is copied.
    if (layer < 1 || layer > LayerCount || value == nullptr) return;
    propsX_[static_cast<std::size_t>(layer - 1)]->Assign(value);
    {
        // Scoped so that the hold restores its field before any design-time Paint runs.
        TPaintHold hold(this);
        ScaleSettingsChanged(this);
        hold.RestoreField();
    }
    if (ComponentState().Contains(csDesigning)) Paint();
}

void TCustomPlotix::SetLayerScaleY(Integer layer, TScaleProps* value) {
    if (layer < 1 || layer > LayerCount || value == nullptr) return;
    propsY_[static_cast<std::size_t>(layer - 1)]->Assign(value);
    {
        TPaintHold hold(this);
        ScaleSettingsChanged(this);
        hold.RestoreField();
    }
    if (ComponentState().Contains(csDesigning)) Paint();
}

}  // namespace kvb
