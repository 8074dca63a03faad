// One chart copied onto another through the persistent-object protocol: a single pass that writes
// the fields directly (no setter runs, no change handler fires, nothing paints), the owned
// objects through their own Assign, then the axes applied once and one paint.
//
// Left out on purpose: the control's own properties and events (name, position, size, Visible,
// Font, Color, Align, PopupMenu, the click, mouse, key, drag, resize and wheel events), the pan
// grid, the mouse trace with its colour and mode, OnBeforeRenderText, the transient mouse state
// (double click pending, inside a mouse move, the drag start snapshots), the bitmaps and the
// renderer's transient state, and the data-sharing links (see KVB_plotix.h).
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "chart/ChartInternal.h"

namespace kvb {

Integer TCustomPlotix::CopyCapacity(Integer count, Integer allocSize) noexcept {
    const Int64 step = std::max<Integer>(allocSize, 1);
    const Int64 length = step * (std::max<Integer>(count, 0) / step + 1);
    // Beyond the largest count the capacity is the largest count: still room for every item.
    return static_cast<Integer>(std::min<Int64>(length, std::numeric_limits<Integer>::max()));
}

void TCustomPlotix::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TCustomPlotix*>(Source);
    if (src == nullptr) {
        // Raises the conversion error (unless the source knows how to copy itself onto a chart)
        // before anything is copied.
        TCustomControl::Assign(Source);
        return;
    }
    if (src == this) return;
    CopyFrom(*src);
}

void TCustomPlotix::AssignTo(TPersistent* Dest) {
    // Only a chart of this chart's kind (or an ancestor kind) takes it; any other destination's
    // Assign would hand it straight back here.
    if (dynamic_cast<TCustomPlotix*>(Dest) != nullptr && InheritsFrom(Dest->ClassInfo())) {
        Dest->Assign(this);
        return;
    }
    TCustomControl::AssignTo(Dest);
}

void TCustomPlotix::CopyFrom(const TCustomPlotix& src) {
    // Nothing paints before the end; an exception puts the flag back as it was.
    TPaintHold hold(this);
    TMouseState& m = mouse_;
    const TMouseState& sm = src.mouse_;

    SetTag(src.Tag());
    annotationMode_ = src.annotationMode_;
    annotClassVisible_ = src.annotClassVisible_;
    allocSize_ = src.allocSize_;
    m.DragActive = sm.DragActive;

    gridStyle_ = src.gridStyle_;
    gridColor_ = src.gridColor_;
    gridDx_ = src.gridDx_;
    gridDy_ = src.gridDy_;
    geometry_.MarginLeft = src.geometry_.MarginLeft;
    geometry_.MarginRight = src.geometry_.MarginRight;
    geometry_.MarginTop = src.geometry_.MarginTop;
    geometry_.MarginBottom = src.geometry_.MarginBottom;
    geometry_.ShadowWidth = src.geometry_.ShadowWidth;
    shadowStyle_ = src.shadowStyle_;
    shadowColor_ = src.shadowColor_;
    shadowBakColor_ = src.shadowBakColor_;
    mouseAction_ = src.mouseAction_;

    dataColor_ = src.dataColor_;
    chartFrameColor_ = src.chartFrameColor_;
    fillColor_ = src.fillColor_;
    chartColor_ = src.chartColor_;
    penStyle_ = src.penStyle_;
    windColor_ = src.windColor_;

    // The layout is only remembered, not applied.
    m.BandActive = sm.BandActive;
    standardLayout_ = src.standardLayout_;
    m.MouseBoxState = sm.MouseBoxState;
    m.LastMouseX = sm.LastMouseX;
    m.LastMouseY = sm.LastMouseY;
    m.BoxFirstX = sm.BoxFirstX;
    m.BoxFirstY = sm.BoxFirstY;
    m.BoxFinalX = sm.BoxFinalX;
    m.BoxFinalY = sm.BoxFinalY;
    m.BandStartX = sm.BandStartX;
    m.BandStartY = sm.BandStartY;
    m.BandEndX = sm.BandEndX;
    m.BandEndY = sm.BandEndY;

    lineWidth_ = src.lineWidth_;
    TControl::SetCaption(src.Caption());
    captionTrim_ = src.captionTrim_;
    captionPosX_ = src.captionPosX_;
    captionPosY_ = src.captionPosY_;
    captionAlignment_ = src.captionAlignment_;
    captionAnchorHoriz_ = src.captionAnchorHoriz_;
    captionAnchorVert_ = src.captionAnchorVert_;
    classDefault_ = src.classDefault_;
    activeLayer_ = src.activeLayer_;

    m.MouseWorldX = sm.MouseWorldX;
    m.MouseWorldY = sm.MouseWorldY;
    mouseCursorFixed_ = src.mouseCursorFixed_;
    avoidDuplicateMarks_ = src.avoidDuplicateMarks_;
    minDupMarkDist_ = src.minDupMarkDist_;
    m.SelectedCrossHair = sm.SelectedCrossHair;
    m.SelectedTextLabel = sm.SelectedTextLabel;
    autoRedraw_ = src.autoRedraw_;

    textBkStyle_ = src.textBkStyle_;
    textAlignment_ = src.textAlignment_;
    pixelsPerInchX_ = src.pixelsPerInchX_;
    pixelsPerInchY_ = src.pixelsPerInchY_;
    isometric_ = src.isometric_;

    // The items: both copies are made before either replaces what the receiver holds, so that
    // a lack of memory ends the copy here with the receiver's items (counts and capacities with
    // them) as they were. The capacities follow the AllocSize just taken over and are exactly
    // the lengths the containers get.
    std::shared_ptr<TQxItemContainer> data =
        TQxItemContainer::CopyOf(*src.data_, CopyCapacity(src.data_->Count(), allocSize_));
    std::shared_ptr<TQxItemContainer> annotations =
        TQxItemContainer::CopyOf(*src.annotations_, CopyCapacity(src.annotations_->Count(), allocSize_));
    // The sharing links stay the receiver's own. A user stops using its owner, whose items stay
    // untouched; an owner hands its new items to its users, who show its data.
    LeaveOwner(false);
    data_ = std::move(data);
    annotations_ = std::move(annotations);
    PublishItems();

    dataTextCount_ = src.dataTextCount_;
    annotTextCount_ = src.annotTextCount_;
    for (Integer i = 0; i < LongTextCount; ++i) {
        dataTexts_[i] = src.dataTexts_[i];
        annotTexts_[i] = src.annotTexts_[i];
    }
    // Taken over once the copy is complete: until then nothing paints.
    const bool suppress = src.suppressPaint_;
    classVisible_ = src.classVisible_;
    annotClassVisible_ = src.annotClassVisible_;

    for (std::size_t i = 0; i < LayerCount; ++i) {
        for (const bool horizontal : {true, false}) {
            TScale* scale = horizontal ? scalesX_[i] : scalesY_[i];
            // A scale's copy brings the source's relays along, which would call the source
            // chart: this chart's own go back in, and the scale draws on this chart's bitmap.
            TScaleTickDrawnEvent tickDrawn = scale->OnScaleTickDrawn();
            TBeforeTickLabelEvent beforeLabel = scale->OnBeforeTickLabel();
            TZoomPanEvent zoomPan = scale->OnZoomPan();
            TScaleRenderedEvent beforeRendered = scale->OnBeforeScaleRendered();
            TScaleRenderedEvent afterRendered = scale->OnAfterScaleRendered();
            scale->Assign(horizontal ? src.scalesX_[i] : src.scalesY_[i]);
            scale->SetOnScaleTickDrawn(std::move(tickDrawn));
            scale->SetOnBeforeTickLabel(std::move(beforeLabel));
            scale->SetOnZoomPan(std::move(zoomPan));
            scale->SetOnBeforeScaleRendered(std::move(beforeRendered));
            scale->SetOnAfterScaleRendered(std::move(afterRendered));
            scale->SetTargetCanvas(controlBitmap_->Canvas(), 0, 0);
        }
        // MouseAction and ScaleLocation stay the receiver's.
        propsX_[i]->Assign(src.propsX_[i].get());
        propsY_[i]->Assign(src.propsY_[i].get());
        layerVisible_[i] = src.layerVisible_[i];
        m.LayerMouseEnabled[i] = sm.LayerMouseEnabled[i];
        mapping_[i] = src.mapping_[i];
    }
    // All slots of every layer, the slot written next and the ring's place with them.
    zoomHistory_ = src.zoomHistory_;
    rangeLimits_ = src.rangeLimits_;

    // The owned objects copy their settings and keep the handlers (and the joint-layer object
    // its chart) this chart gave them.
    backGroundImg_->Assign(src.backGroundImg_.get());
    for (std::size_t i = 0; i < CrossHairCount; ++i) crossHairs_[i]->Assign(src.crossHairs_[i].get());
    for (std::size_t i = 0; i < TextLabelCount; ++i) textLabels_[i]->Assign(src.textLabels_[i].get());
    jointLayers_->Assign(src.jointLayers_.get());
    textFont_->Assign(src.textFont_.get());

    onMouseMoveInChart_ = src.onMouseMoveInChart_;
    onZoomPan_ = src.onZoomPan_;
    onSelectRect_ = src.onSelectRect_;
    onRubberBand_ = src.onRubberBand_;
    onScaleTickDrawn_ = src.onScaleTickDrawn_;
    onBeforeTickLabel_ = src.onBeforeTickLabel_;
    onBeforeRenderChartItem_ = src.onBeforeRenderChartItem_;
    onDataRendered_ = src.onDataRendered_;
    onBeforeRenderData_ = src.onBeforeRenderData_;
    onBeforeCrossHairMove_ = src.onBeforeCrossHairMove_;
    onScalesRendered_ = src.onScalesRendered_;
    onCrossHairMove_ = src.onCrossHairMove_;
    onTextLabelMove_ = src.onTextLabelMove_;
    SetOnMouseLeave(src.OnMouseLeave());
    SetOnMouseEnter(src.OnMouseEnter());

    hold.RestoreField();
    suppressPaint_ = suppress;
    ScaleSettingsChanged(this);
    UpdateMapping();
    Paint();
}

}  // namespace kvb
