// The chart's life: the published table, creation, reset, loading, the window, the size, and
// destruction.
#include <algorithm>
#include <limits>
#include <string>

#include "chart/ChartInternal.h"

namespace kvb {

// =======================================================================================
// [SECTION] Published properties and events

const TClassInfo& TCustomPlotix::StaticClassInfo() {
    // Built on the first call only, as a function-local static: the table records just the name
    // and TCustomControl as parent and adds no properties of its own. TPlotix's table below chains
    // to it.
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TCustomPlotix>("TCustomPlotix", &TCustomControl::StaticClassInfo()).Build());
    return info;
}

// In the order a stored layout applies them. A declared default is what a layout leaves out.
// The right, top and bottom margins (and their second names) declare none: a new chart's 20,
// 20 and 40 differ from the framework values 10, 16 and 32, and a margin left out for equalling
// one of those would come back from the layout as the new chart's value instead, so these are
// always written.
const TClassInfo& TPlotix::StaticClassInfo() {
    using P = TPlotix;
    // LRim, RRim, TRim and BRim use the same getters and setters as the four Margin names, and
    // they come later in the table. A layout holding both names therefore ends with the Rim value.
    // StandardLayout is never written to a layout; ResetChart sets it instead. The declared
    // defaults for DataColor through GridColor, PenStyle, LineWidth, ShadowWidth and WheelZoom
    // equal what ResetItemsAndLooks and ResetChart set, so a freshly reset chart stores none of
    // them.
    static const TClassInfo& info = DefineClass(
        TClassBuilder<P>("TPlotix", &TCustomPlotix::StaticClassInfo())
            .Creatable()
            .Object("Font", &P::Font)
            .Enum("Align", &P::Align, &P::SetAlign).Default(alNone)
            .Bool("AvoidDuplicateMarks", &P::AvoidDuplicateMarks, &P::SetAvoidDuplicateMarks)
            .Bool("Visible", &P::Visible, &P::SetVisible).Default(true)
            .Bool("ShowHint", &P::ShowHint, &P::SetShowHint)
            .Component("PopupMenu", &P::PopupMenu, &P::SetPopupMenu)
            .Set("Anchors", &P::Anchors, &P::SetAnchors).Default(TAnchors{akLeft, akTop})
            .Object("Constraints", &P::Constraints)
            .Enum("DragKind", &P::DragKind, &P::SetDragKind).Default(dkDrag)
            .Int("DragCursor", &P::DragCursor, &P::SetDragCursor).Default(crDrag)
            .Enum("DragMode", &P::DragMode, &P::SetDragMode).Default(dmManual)
            .Int("AllocSize", &P::AllocSize, &P::SetAllocSize)
            .Bool("AutoRedraw", &P::AutoRedraw, &P::SetAutoRedraw)
            .Int("MarginLeft", &P::MarginLeft, &P::SetMarginLeft).Default(50)
            .Int("MarginRight", &P::MarginRight, &P::SetMarginRight)
            .Int("MarginTop", &P::MarginTop, &P::SetMarginTop)
            .Int("MarginBottom", &P::MarginBottom, &P::SetMarginBottom)
            .Int("MinDupMarkDist", &P::MinDupMarkDist, &P::SetMinDupMarkDist)
            .Int("LRim", &P::MarginLeft, &P::SetMarginLeft).Default(50)
            .Int("RRim", &P::MarginRight, &P::SetMarginRight)
            .Int("TRim", &P::MarginTop, &P::SetMarginTop)
            .Int("BRim", &P::MarginBottom, &P::SetMarginBottom)
            .Object("BackGroundImg", &P::BackGroundImg)
            .Int("ClassDefault", &P::ClassDefault, &P::SetClassDefault)
            .Enum("GridStyle", &P::GridStyle, &P::SetGridStyle)
            .Float("GridDx", &P::GridDx, &P::SetGridDx)
            .Float("GridDy", &P::GridDy, &P::SetGridDy)
            .Bool("Isometric", &P::Isometric, &P::SetIsometric)
            .Color("DataColor", &P::DataColor, &P::SetDataColor).Default(clBlack)
            .Enum("PenStyle", &P::PenStyle, &P::SetPenStyle).Default(psSolid)
            .Color("ChartFrameColor", &P::ChartFrameColor, &P::SetChartFrameColor).Default(clBlack)
            .Color("FillColor", &P::FillColor, &P::SetFillColor).Default(clSilver)
            .Color("ChartColor", &P::ChartColor, &P::SetChartColor).Default(clWhite)
            .Color("WindColor", &P::WindColor, &P::SetWindColor).Default(clBtnFace)
            .Color("GridColor", &P::GridColor, &P::SetGridColor).Default(clBlack)
            .Object("JointLayers", &P::JointLayers)
            .Int("LineWidth", &P::LineWidth, &P::SetLineWidth).Default(1)
            .Str("Caption", &P::Caption, &P::SetCaption)
            .Int("CaptionPosX", &P::CaptionPosX, &P::SetCaptionPosX)
            .Int("CaptionPosY", &P::CaptionPosY, &P::SetCaptionPosY)
            .Enum("CaptionAlignment", &P::CaptionAlignment, &P::SetCaptionAlignment)
            .Enum("CaptionAnchorHoriz", &P::CaptionAnchorHoriz, &P::SetCaptionAnchorHoriz)
            .Enum("CaptionAnchorVert", &P::CaptionAnchorVert, &P::SetCaptionAnchorVert)
            .Int("CaptionTrim", &P::CaptionTrim, &P::SetCaptionTrim)
            .Color("MouseTraceColor", &P::MouseTraceColor, &P::SetMouseTraceColor)
            .Bool("MouseTraceInvert", &P::MouseTraceInvert, &P::SetMouseTraceInvert)
            .Object("CrossHair1", &P::CrossHair1)
            .Object("CrossHair2", &P::CrossHair2)
            .Object("CrossHair3", &P::CrossHair3)
            .Object("CrossHair4", &P::CrossHair4)
            .Enum("MouseAction", &P::MouseAction, &P::SetMouseAction)
            .Bool("MouseCursorFixed", &P::MouseCursorFixed, &P::SetMouseCursorFixed)
            .Float("PanGridDx", &P::PanGridDx, &P::SetPanGridDx)
            .Float("PanGridDy", &P::PanGridDy, &P::SetPanGridDy)
            .Float("PanGridOffsX", &P::PanGridOffsX, &P::SetPanGridOffsX)
            .Float("PanGridOffsY", &P::PanGridOffsY, &P::SetPanGridOffsY)
            .Object("Scale1X", &P::Scale1X)
            .Object("Scale1Y", &P::Scale1Y)
            .Object("Scale2X", &P::Scale2X)
            .Object("Scale2Y", &P::Scale2Y)
            .Object("Scale3X", &P::Scale3X)
            .Object("Scale3Y", &P::Scale3Y)
            .Object("Scale4X", &P::Scale4X)
            .Object("Scale4Y", &P::Scale4Y)
            .Enum("StandardLayout", &P::StandardLayout, &P::SetStandardLayout).NotStored()
            .Int("ShadowWidth", &P::ShadowWidth, &P::SetShadowWidth).Default(0)
            .Enum("ShadowStyle", &P::ShadowStyle, &P::SetShadowStyle)
            .Color("ShadowColor", &P::ShadowColor, &P::SetShadowColor)
            .Color("ShadowBakColor", &P::ShadowBakColor, &P::SetShadowBakColor)
            .Component("UseDataOf", &P::UseDataOf, &P::SetUseDataOf)
            .Object("TextFont", &P::TextFont)
            .Set("TextFontStyle", &P::TextFontStyle, &P::SetTextFontStyle)
            .Enum("TextBkStyle", &P::TextBkStyle, &P::SetTextBkStyle)
            .Color("TextBkColor", &P::TextBkColor, &P::SetTextBkColor).Default(clSilver)
            .Enum("TextAlignment", &P::TextAlignment, &P::SetTextAlignment)
            .Bool("WheelZoom", &P::WheelZoom, &P::SetWheelZoom).Default(false)
            .Event("OnClick", &P::OnClick, &P::SetOnClick)
            .Event("OnDblClick", &P::OnDblClick, &P::SetOnDblClick)
            .Event("OnDragDrop", &P::OnDragDrop, &P::SetOnDragDrop)
            .Event("OnDragOver", &P::OnDragOver, &P::SetOnDragOver)
            .Event("OnEndDrag", &P::OnEndDrag, &P::SetOnEndDrag)
            .Event("OnMouseMove", &P::OnMouseMove, &P::SetOnMouseMove)
            .Event("OnMouseDown", &P::OnMouseDown, &P::SetOnMouseDown)
            .Event("OnMouseUp", &P::OnMouseUp, &P::SetOnMouseUp)
            .Event("OnKeyDown", &P::OnKeyDown, &P::SetOnKeyDown)
            .Event("OnKeyUp", &P::OnKeyUp, &P::SetOnKeyUp)
            .Event("OnKeyPress", &P::OnKeyPress, &P::SetOnKeyPress)
            .Event("OnMouseMoveInChart", &P::OnMouseMoveInChart, &P::SetOnMouseMoveInChart)
            .Event("OnMouseEnter", &P::OnMouseEnter, &P::SetOnMouseEnter)
            .Event("OnMouseLeave", &P::OnMouseLeave, &P::SetOnMouseLeave)
            .Event("OnMouseWheel", &P::OnMouseWheel, &P::SetOnMouseWheel)
            .Event("OnMouseWheelUp", &P::OnMouseWheelUp, &P::SetOnMouseWheelUp)
            .Event("OnMouseWheelDown", &P::OnMouseWheelDown, &P::SetOnMouseWheelDown)
            .Event("OnRubberBand", &P::OnRubberBand, &P::SetOnRubberBand)
            .Event("OnSelectRect", &P::OnSelectRect, &P::SetOnSelectRect)
            .Event("OnZoomPan", &P::OnZoomPan, &P::SetOnZoomPan)
            .Event("OnScaleTickDrawn", &P::OnScaleTickDrawn, &P::SetOnScaleTickDrawn)
            .Event("OnBeforeCrossHairMove", &P::OnBeforeCrossHairMove, &P::SetOnBeforeCrossHairMove)
            .Event("OnBeforeTickLabel", &P::OnBeforeTickLabel, &P::SetOnBeforeTickLabel)
            .Event("OnBeforeRenderData", &P::OnBeforeRenderData, &P::SetOnBeforeRenderData)
            .Event("OnBeforeRenderChartItem", &P::OnBeforeRenderChartItem, &P::SetOnBeforeRenderChartItem)
            .Event("OnBeforeRenderText", &P::OnBeforeRenderText, &P::SetOnBeforeRenderText)
            .Event("OnDataRendered", &P::OnDataRendered, &P::SetOnDataRendered)
            .Event("OnScalesRendered", &P::OnScalesRendered, &P::SetOnScalesRendered)
            .Event("OnStartDrag", &P::OnStartDrag, &P::SetOnStartDrag)
            .Event("OnCrossHairMove", &P::OnCrossHairMove, &P::SetOnCrossHairMove)
            .Event("OnTextLabelMove", &P::OnTextLabelMove, &P::SetOnTextLabelMove)
            .Event("OnCanResize", &P::OnCanResize, &P::SetOnCanResize)
            .Event("OnResize", &P::OnResize, &P::SetOnResize)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TPlotix);

// =======================================================================================
// [SECTION] Create and destroy

TCustomPlotix::TCustomPlotix(TComponent* AOwner)
    : TCustomControl(AOwner),
      data_(std::make_shared<TQxItemContainer>()),
      annotations_(std::make_shared<TQxItemContainer>()),
      dataTexts_(std::make_unique<std::string[]>(LongTextCount)),
      annotTexts_(std::make_unique<std::string[]>(LongTextCount)) {
    // SuppressPaint starts true and the pass switches at their defaults (the fields' values).
    {
        // The size below places every axis; once, at the end, is enough.
        TAxisBatch batch(this);
        for (auto& c : crossHairs_) c = std::make_unique<TCrossHair>();
        for (auto& l : textLabels_) l = std::make_unique<TTextLabel>();
        backGroundImg_ = std::make_unique<TBakGndImg>();
        jointLayers_ = std::make_unique<TJointLayers>(this);
        controlBitmap_ = std::make_unique<TBitmap>();
        chartBitmap_ = std::make_unique<TBitmap>();
        imageBitmap_ = std::make_unique<TBitmap>();
        // Each of the LayerCount layers gets one horizontal and one vertical axis, each with its
        // own settings object. The axes are raw pointers that the destructor deletes itself; the
        // settings are held by unique_ptr and go on their own.
        for (std::size_t i = 0; i < LayerCount; ++i) {
            scalesX_[i] = new TScale(this);
            propsX_[i] = std::make_unique<TScalePropsHoriz>();
            scalesY_[i] = new TScale(this);
            propsY_[i] = std::make_unique<TScalePropsVert>();
        }
        // The default size is 280 by 200, set before the margins below, which then take their
        // new-chart values.
        SetHeight(200);
        SetWidth(280);
        // Right, top and bottom take 10, 16 and 32, the margins the published table declares no
        // default for. Left takes 50, its declared default.
        geometry_.MarginLeft = 50;
        geometry_.MarginRight = 10;
        geometry_.MarginTop = 16;
        geometry_.MarginBottom = 32;
        trace_.Count = 0;
        mouseTraceColor_ = clWhite;
        mouseTraceInvert_ = true;
        // The control bitmap covers the whole control, 280 by 200 here. ResetAxes later points
        // every axis at this bitmap's canvas, so it must exist first.
        SizeChartBitmap();
        controlBitmap_->SetSize(Width(), Height());
        // The text font must exist before ResetChart below, because ResetSubObjects copies the
        // control font into it with Assign.
        textFont_ = std::make_unique<TFont>();
        batch.Commit();
    }
    // ResetChart runs after the batch has closed and opens its own. It needs every object made
    // above: textFont_ for Assign, imageBitmap_ for the resolution query, controlBitmap_ for the
    // axes' canvas and the scales and settings for ResetAxes.
    ResetChart();
    // The chart-level handlers start empty. The axis callbacks wired in ResetAxes test
    // onScaleTickDrawn_ and onBeforeTickLabel_ before calling, so a tick drawn with no handler set
    // does nothing.
    onMouseMoveInChart_ = nullptr;
    onRubberBand_ = nullptr;
    onSelectRect_ = nullptr;
    onZoomPan_ = nullptr;
    onScaleTickDrawn_ = nullptr;
    onBeforeTickLabel_ = nullptr;
    onBeforeCrossHairMove_ = nullptr;
    onBeforeRenderData_ = nullptr;
    onBeforeRenderChartItem_ = nullptr;
    onBeforeRenderText_ = nullptr;
    onDataRendered_ = nullptr;
    onScalesRendered_ = nullptr;
    onCrossHairMove_ = nullptr;
    onTextLabelMove_ = nullptr;
}

TCustomPlotix::~TCustomPlotix() {
    Destroying();
    // Out of the data-sharing group before anything else goes: its users keep the items they
    // showed, and nobody hears of this chart again.
    LeaveOwner(false);
    ReleaseSharers();
    for (auto& c : crossHairs_) c.reset();
    // Each label owns its font, which goes with it.
    for (auto& l : textLabels_) l.reset();
    // Within each layer, the settings object is released before its axis is deleted. Each axis
    // pointer is then set to null, so scalesX_ and scalesY_ hold no address of a freed axis while
    // the rest of the chart is torn down.
    for (std::size_t i = 0; i < LayerCount; ++i) {
        propsX_[i].reset();
        delete scalesX_[i];
        scalesX_[i] = nullptr;
        propsY_[i].reset();
        delete scalesY_[i];
        scalesY_[i] = nullptr;
    }
    textFont_.reset();
    jointLayers_.reset();
    chartBitmap_.reset();
    controlBitmap_.reset();
    imageBitmap_.reset();
    backGroundImg_.reset();
}

// Passes on every child the base class reports except the chart's own axes, in the base class's
// order. A caller walking the chart's children never meets the 2 × LayerCount internal scales.
void TCustomPlotix::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    TCustomControl::GetChildren(
        [&](TComponent* c) {
            // Linear search over both axis arrays, so each child costs up to 2 × LayerCount
            // pointer comparisons.
            const bool axis = std::find(scalesX_.begin(), scalesX_.end(), c) != scalesX_.end() ||
                              std::find(scalesY_.begin(), scalesY_.end(), c) != scalesY_.end();
            if (!axis) proc(c);
        },
        root);
}

// =======================================================================================
// [SECTION] Reset

namespace {
// The colours of layers 1 … 16's axes.
constexpr TColor kLayerColors[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                   clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
}  // namespace

// Puts a chart back into a new chart's state. Items, looks, sub-objects, cursors, screen
// resolution and axes are reset inside one axis batch. Zoom history, range limits and the mouse
// and wheel state follow after the batch. The constructor calls it once all sub-objects exist.
void TCustomPlotix::ResetChart() {
    // The chart paints afterwards as it did before: a reset of a shown chart must not leave
    // SuppressPaint raised for good.
    TPaintHold hold(this);
    {
        // The settings' many notifications below do their work once, at the end.
        TAxisBatch batch(this);
        standardLayout_ = qxl_X1Bottom_Y1Left;
        mouse_.ClearInteraction();
        // Items and looks come first. ResetAxes reads windColor_, which this call sets to
        // clBtnFace, for every axis background.
        ResetItemsAndLooks();
        ResetSubObjects();
        InstallCursors();
        // A 10 by 10 bitmap gives a canvas to ask for the screen resolution. This canvas exists
        // even when the constructor calls ResetChart before CreateWnd has made a window.
        imageBitmap_->SetSize(10, 10);
        pixelsPerInchX_ = GetDeviceCaps(imageBitmap_->Canvas(), LOGPIXELSX);
        pixelsPerInchY_ = GetDeviceCaps(imageBitmap_->Canvas(), LOGPIXELSY);
        // ResetAxes runs after ResetItemsAndLooks because it needs windColor_. It also needs
        // controlBitmap_, whose canvas every axis is told to draw on.
        ResetAxes();
        // Painting stays off while the standard layout is applied. TPaintHold gives back the value
        // it found when hold.Restore runs below.
        suppressPaint_ = true;
        SetStandardLayout(qxl_X1Bottom_Y1Left);
        // The history starts from the ranges the batch's work leaves.
        batch.Commit();
    }
    ClearZoomHistory();
    rangeLimits_ = {};
    mouseAction_ = maNone;
    wheelZoom_ = false;
    wheelRest_ = 0;
    mouse_.ClearDragStarts();
    // ResetSubObjects turned AutoRedraw off for the duration of the reset. It is switched back on
    // only here, after the batch and the zoom history, so a reset chart ends with AutoRedraw on.
    autoRedraw_ = true;
    hold.Restore();
}

void TCustomPlotix::ResetItemsAndLooks() {
    // The chart leaves its data-sharing group before its items go, so that the others keep
    // theirs: a user's container is its owner's, and an owner's users keep what they showed.
    LeaveOwner(false);
    ReleaseSharers();
    // If another holder still shares the container, the chart takes a fresh empty one and leaves
    // the others their items. For example, a use count of 2 means this chart plus one other
    // holder. When the chart is the only holder, the container is cleared in place.
    if (data_.use_count() > 1)
        data_ = std::make_shared<TQxItemContainer>();
    else
        data_->Clear();
    // Annotations are cleared in place, whatever their use count.
    annotations_->Clear();
    classDefault_ = 0;
    allocSize_ = 1000;
    avoidDuplicateMarks_ = false;
    minDupMarkDist_ = 1;
    geometry_.ShadowWidth = 0;
    shadowColor_ = clGrayText;
    shadowBakColor_ = clBtnFace;
    shadowStyle_ = ssFlying;
    // Layers are numbered from 1 while the arrays start at 0. Active layer 1 corresponds to
    // LayerMouseEnabled[0], which is the only layer left mouse-enabled; layerVisible_.set() then
    // makes every layer visible.
    activeLayer_ = 1;
    mouse_.LayerMouseEnabled = {};
    mouse_.LayerMouseEnabled[0] = true;
    layerVisible_.set();
    dataColor_ = clBlack;
    penStyle_ = psSolid;
    chartFrameColor_ = clBlack;
    fillColor_ = clSilver;
    chartColor_ = clWhite;
    windColor_ = clBtnFace;
    gridColor_ = clBlack;
    lineWidth_ = 1;
    panGridDx_ = panGridDy_ = 1.0;
    panGridOffsX_ = panGridOffsY_ = 0.0;
    TControl::SetCaption("");
    captionTrim_ = 100;
    captionPosX_ = 0;
    captionPosY_ = -15;
    captionAlignment_ = taRightJustify;
    captionAnchorHoriz_ = cahChartRight;
    captionAnchorVert_ = cavChartTop;
}

void TCustomPlotix::ResetSubObjects() {
    // Every cross-hair, every label, the background image and the joined layers report changes
    // through this one lambda. It hands the sender on to RequestRepaint.
    const TNotifyEvent repaint = [this](TObject* sender) { RequestRepaint(sender); };
    // Cross-hair i, counted from 1, sits at index i − 1 and is bound to layer i. For example,
    // cross-hair 3 is crossHairs_[2] on layer 3. Every cross-hair starts off (chOff) at position
    // 0,0.
    for (Integer i = 1; i <= CrossHairCount; ++i) {
        TCrossHair& c = *crossHairs_[static_cast<std::size_t>(i - 1)];
        c.SetOnChange(repaint);
        c.SetPosX(0);
        c.SetPosY(0);
        c.SetLayer(i);
        c.SetColor(clRed);
        c.SetMode(chOff);
        c.SetLineType(psDashDotDot);
        c.SetLineWid(1);
    }
    // Unlike the cross-hairs, every label goes to layer 1, hidden and switched off (tlOff), with
    // an empty caption and the control's font.
    for (auto& label : textLabels_) {
        TTextLabel& l = *label;
        l.SetOnChange(repaint);
        l.SetPosX(0);
        l.SetPosY(0);
        l.SetLayer(1);
        l.SetAttachToData(tlamBoth);
        l.SetAlignment(taCenter);
        l.SetVerticalAlignment(vaBottom);
        l.SetColorBkg(clWhite);
        l.SetColorBorder(clBlack);
        l.SetShadowDx(3);
        l.SetShadowDy(3);
        l.SetColorShadow(clGray);
        l.SetTransparent(false);
        l.SetCaption("");
        l.SetFont(Font());
        l.SetVisible(false);
        l.SetMode(tlOff);
    }
    // Both text arrays were allocated with LongTextCount entries in the constructor. Here the
    // strings are only emptied, not freed, and the two counts below mark none of them as in use.
    for (Integer i = 0; i < LongTextCount; ++i) {
        dataTexts_[i].clear();
        annotTexts_[i].clear();
    }
    dataTextCount_ = annotTextCount_ = 0;
    backGroundImg_->SetOnChange(repaint);
    backGroundImg_->SetName("");
    jointLayers_->SetOnChange(repaint);
    dataTag_ = 0;
    isometric_ = false;
    mouseCursorFixed_ = true;
    autoRedraw_ = false;
    // The chart's text font starts as a copy of the control font, so TextFont and Font begin alike
    // after a reset.
    textFont_->Assign(Font());
    textBkStyle_ = tbClear;
    textAlignment_ = taCenter;
    classVisible_.set();
    annotClassVisible_.set();
    gridStyle_ = gsNone;
    gridDx_ = gridDy_ = 0;
}

// Works in two passes over the layers. The first pass restores each axis and its settings to
// defaults, wires the callbacks and sizes the axis. The second pass, counting layers from 1, makes
// each axis an embedded part drawing on the control bitmap and gives it its name, colour, side and
// offset.
void TCustomPlotix::ResetAxes() {
    // A zoom or pan on an axis, and any change to its settings or to their date format, all reach
    // ScaleSettingsChanged with the sender.
    const TNotifyEvent changed = [this](TObject* sender) { ScaleSettingsChanged(sender); };
    for (std::size_t i = 0; i < LayerCount; ++i) {
        for (const bool horizontal : {true, false}) {
            TScale* scale = horizontal ? scalesX_[i] : scalesY_[i];
            // The settings are returned to their defaults before the axis itself, so
            // ApplyAxisSettings further down hands the axis the fresh values.
            TScaleProps* settings;
            if (horizontal) {
                propsX_[i]->InitDefaults();
                settings = propsX_[i].get();
            } else {
                propsY_[i]->InitDefaults();
                settings = propsY_[i].get();
            }
            scale->ResetToDefaults();
            // The axis callbacks forward to the chart's handler with the chart, not the axis, as
            // the sender. The handler is copied to a local first, so the call runs on that copy
            // even if the handler replaces onScaleTickDrawn_ while it runs.
            scale->SetOnScaleTickDrawn([this](TObject*, TCanvas* canvas, TScaleType type, double pos, Integer x,
                                              Integer y) {
                if (onScaleTickDrawn_) {
                    const TScaleTickDrawnEvent handler = onScaleTickDrawn_;
                    handler(this, canvas, type, pos, x, y);
                }
            });
            // The label is passed on by reference, so the chart's handler can rewrite the tick
            // text the axis will draw.
            scale->SetOnBeforeTickLabel([this](TObject*, TScaleType type, double pos, std::string& label) {
                if (onBeforeTickLabel_) {
                    const TBeforeTickLabelEvent handler = onBeforeTickLabel_;
                    handler(this, type, pos, label);
                }
            });
            scale->SetOnZoomPan(changed);
            // Only the horizontal axes are given maZoom; the vertical ones keep whatever
            // ResetToDefaults left them.
            if (horizontal) scale->SetMouseAction(maZoom);
            settings->SetOnChange(changed);
            settings->DateFormat()->SetOnChange(changed);
            scale->SetTransparent(true);
            scale->SetColorBackGnd(windColor_);
            scale->SetFrameStyle(fsNone);
            ResizeAxisScale(scale);
            ApplyAxisSettings(scale, settings);
            SetAxisExtent(scale, horizontal);
        }
    }
    for (Integer n = 1; n <= LayerCount; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        for (TScale* scale : {scalesX_[i], scalesY_[i]}) {
            // Every axis has its own painting suppressed and draws into controlBitmap_'s canvas at
            // 0,0 as an embedded part.
            scale->SetSuppressPaint(true);
            scale->SetEmbedded(true);
            scale->SetTargetCanvas(controlBitmap_->Canvas(), 0, 0);
        }
        // Names use the 1-based layer number, for example QX_FScale_X_1 and QX_FScale_Y_1 for
        // index 0.
        scalesX_[i]->SetName("QX_FScale_X_" + std::to_string(n));
        scalesY_[i]->SetName("QX_FScale_Y_" + std::to_string(n));
        // Odd layers take sctXT and sctYR; even layers take sctXB and sctYL. Integer division
        // pairs the layers for the offset: layers 1 and 2 sit at 0, layers 3 and 4 at 30 (X) and
        // 50 (Y), and layers 5 and 6 at 60 and 100. Colours follow kLayerColors, so layer 2 is
        // clMaroon.
        const bool odd = n % 2 == 1;
        propsX_[i]->SetColorScale(kLayerColors[i]);
        propsY_[i]->SetColorScale(kLayerColors[i]);
        propsX_[i]->SetScaleType(odd ? sctXT : sctXB);
        propsX_[i]->SetScalePos((n - 1) / 2 * 30);
        propsY_[i]->SetScaleType(odd ? sctYR : sctYL);
        propsY_[i]->SetScalePos((n - 1) / 2 * 50);
    }
}

// =======================================================================================
// [SECTION] Loading, window, size

void TCustomPlotix::Loaded() {
    // What the layout's settings asked for while they were read, with loading still on: the
    // joined layers take their controllers' ranges as they would have one change at a time.
    FlushDeferred();
    TCustomControl::Loaded();
    // The settings read from the layout are pushed into each axis only now, once all of them are
    // known. Only after that is load phase turned off for that layer's two settings objects.
    for (std::size_t i = 0; i < LayerCount; ++i) {
        ApplyAxisSettings(scalesX_[i], propsX_[i].get());
        ApplyAxisSettings(scalesY_[i], propsY_[i].get());
        propsX_[i]->SetLoadPhase(false);
        propsY_[i]->SetLoadPhase(false);
    }
    // The mapping is rebuilt from the loaded axes before the first paint.
    UpdateMapping();
    Paint();
}

void TCustomPlotix::CreateWnd() {
    TCustomControl::CreateWnd();
    // suppressPaint_ starts true, and ResetChart's hold gives that value back. A new chart
    // therefore paints nothing until its window exists.
    suppressPaint_ = false;
}

namespace {
// Lets the chart's smallest size win over the size constraints for one call: a maximum below it
// is lifted meanwhile (the constraints keep their values).
class TConstraintsLift {
public:
    // A maximum of 0 counts as no maximum, so the tests skip it. A maximum below the chart's
    // minimum is set to 0 for the object's lifetime. For example, MaxWidth 100 with a minimum of
    // 130 becomes 0 during the call and 100 again afterwards.
    TConstraintsLift(TSizeConstraints* c, Int64 minWidth, Int64 minHeight)
        : c_(c), maxWidth_(c->MaxWidth()), maxHeight_(c->MaxHeight()) {
        if (maxWidth_ != 0 && maxWidth_ < minWidth) c_->SetMaxWidth(0);
        if (maxHeight_ != 0 && maxHeight_ < minHeight) c_->SetMaxHeight(0);
    }
    // Both saved maxima are written back, including any the constructor never changed.
    ~TConstraintsLift() {
        c_->SetMaxWidth(maxWidth_);
        c_->SetMaxHeight(maxHeight_);
    }
    // Copying is removed because a copy would write the saved maxima back a second time when it is
    // destroyed.
    TConstraintsLift(const TConstraintsLift&) = delete;
    TConstraintsLift& operator=(const TConstraintsLift&) = delete;

private:
    TSizeConstraints* c_;
    Integer maxWidth_, maxHeight_;
};
}  // namespace

void TCustomPlotix::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    TPaintHold hold(this);
    // The sum is taken in 64 bits, so large margins cannot overflow Integer. With the
    // constructor's margins (50 and 10) and no shadow, the smallest width is 60 + MinAreaWidth. A
    // smaller request is raised to that.
    const Int64 minWidth = Int64{geometry_.MarginLeft} + MinAreaWidth + geometry_.MarginRight + geometry_.ShadowWidth;
    const Int64 minHeight = Int64{geometry_.MarginTop} + MinAreaHeight + geometry_.MarginBottom + geometry_.ShadowWidth;
    AWidth = static_cast<Integer>(std::max<Int64>(AWidth, minWidth));
    AHeight = static_cast<Integer>(std::max<Int64>(AHeight, minHeight));
    // The lift lives to the end of the method, so both base SetBounds calls below see the lifted
    // maxima.
    TConstraintsLift lift(Constraints(), minWidth, minHeight);
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The size is read back from Width and Height rather than taken from AWidth and AHeight, so
    // the geometry holds what the base class actually applied.
    geometry_.Width = Width();
    geometry_.Height = Height();
    {
        TAxisBatch batch(this);
        // Isometric adjustment comes before PlaceAxes, inside a batch committed once after both.
        if (isometric_) AdjustIsometric();
        PlaceAxes();
        batch.Commit();
    }
    // The base SetBounds runs a second time with the same clamped arguments after the axes are
    // placed. The geometry is read back again before the mapping is updated.
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    geometry_.Width = Width();
    geometry_.Height = Height();
    UpdateMapping();
    hold.RestoreField();
}

// Always returns true. When the base class refuses, the requested size is replaced by the current
// one. Either way the result is raised to the chart's minimum, so a refusal on a 280 by 200 chart
// still yields 280 by 200, never false.
bool TCustomPlotix::CanResize(Integer& NewWidth, Integer& NewHeight) {
    if (!TCustomControl::CanResize(NewWidth, NewHeight)) {
        NewWidth = Width();
        NewHeight = Height();
    }
    // This is the same minimum as in SetBounds, also summed in 64 bits before the result is
    // narrowed back to Integer.
    const Int64 minWidth = Int64{geometry_.MarginLeft} + MinAreaWidth + geometry_.MarginRight + geometry_.ShadowWidth;
    const Int64 minHeight = Int64{geometry_.MarginTop} + MinAreaHeight + geometry_.MarginBottom + geometry_.ShadowWidth;
    NewWidth = static_cast<Integer>(std::max<Int64>(NewWidth, minWidth));
    NewHeight = static_cast<Integer>(std::max<Int64>(NewHeight, minHeight));
    return true;
}

}  // namespace kvb
