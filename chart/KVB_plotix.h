// TPlotix: a chart control that keeps drawing commands as items in world coordinates and draws
// them again at every paint, through 16 layers of independent axes. TCustomPlotix holds the
// logic, TPlotix publishes it.
//
// Where things live: the item store in items.cpp; the settings objects (ScaleProps.h) in
// props.cpp; create, reset, load, size, margins and destroy in lifecycle.cpp; the chart's own
// published settings in properties.cpp; layers, ranges, joints, zoom history and the standard
// layouts in mapping.cpp; painting in render.cpp (its rules without a canvas in Pipeline.h),
// the items and text labels in render_items.cpp (Render.h); charts that share their data in
// sharing.cpp; one chart copied onto another in copy.cpp; the cursors in cursors.cpp; the mouse
// (axis drags, pan, zoom-drag, bands, cursor, wheel, zoom undo) in mouse.cpp, and the object
// drags and the mouse trace in drag.cpp. The pure parts of the model (layout table, placing
// rules, limits, zoom-history ring, state records) are values in ChartModel.h and Mapping.h.
//
// Repainting. "Repaint" means Paint when AutoRedraw is true or the chart is being designed.
// A change that takes several steps raises SuppressPaint, and restoring it to false paints once;
// Paint does nothing while SuppressPaint is true, while the chart is loaded from a layout, and
// while it is hidden (unless designed). A chart is created with SuppressPaint true and lifts it
// when its window is made.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/KVB_kvbbase.h"
#include "chart/ChartModel.h"
#include "chart/Items.h"
#include "chart/Mapping.h"
#include "chart/Render.h"
#include "chart/ScaleProps.h"
#include "chart/TextLabel.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"
#include "scale/KVB_Scale.h"

namespace kvb {

// =======================================================================================
// [SECTION] Events

// Top and Left are what to subtract from control pixel coordinates to get coordinates on Canvas.
using TRenderEvent = std::function<void(TObject* Sender, TCanvas* Canvas, Integer Top, Integer Left)>;
// The copy of the item about to be drawn; a handler may change how it is drawn this time.
using TBeforeRenderCItemEvent =
    std::function<void(TObject* Sender, TqxChartItem& ChartItem, Integer Index, bool IsAnnotation)>;
// The text of an item about to be drawn; a handler may replace it.
using TBeforeRenderTextEvent =
    std::function<void(TObject* Sender, std::string& Text, Integer Index, bool IsAnnotation)>;
// Every mouse move over the control, with the world position in the ActiveLayer.
using TMouseMoveInChartEvent = std::function<void(TObject* Sender, bool InChart, TShiftState Shift,
                                                  double rMousePosX, double rMousePosY)>;
// A finished rubber band or selection rectangle in world coordinates of Layer.
using TSelectRectEvent =
    std::function<void(TObject* Sender, Integer Layer, double LoX, double LoY, double HiX, double HiY)>;
// Asked before a crosshair drag starts; clearing AllowMove prevents it.
using TBeforeCrossHMoveEvent =
    std::function<void(TObject* Sender, TCrossHair* WhichCrossHair, Integer dx, Integer dy, bool& AllowMove)>;
using TCrossHairMoveEvent = std::function<void(TObject* Sender, TCrossHair* WhichCrossHair)>;
using TTextLabelMoveEvent = std::function<void(TObject* Sender, TTextLabel* WhichTextLabel)>;

// A world position.
struct TWorldPoint {
    double X = 0;
    double Y = 0;
};

// =======================================================================================
// [SECTION] The chart control

class TCustomPlotix : public TCustomControl {
    KVB_CLASS_INFO()
public:
    static constexpr Integer LayerCount = ChartLayerCount;
    static constexpr Integer LongTextCount = 50;
    static constexpr Integer TextLabelCount = 50;
    static constexpr Integer CrossHairCount = 4;
    static constexpr Integer MaxAllocSize = 1000000;
    static constexpr Integer MaxMargin = 30000;
    // The smallest chart area SetBounds allows.
    static constexpr Integer MinAreaWidth = 80;
    static constexpr Integer MinAreaHeight = 20;

    // Creates everything the chart owns and resets it; the chart is 280 × 200 pixels.
    explicit TCustomPlotix(TComponent* AOwner);
    ~TCustomPlotix() override;

    // ---- lifecycle (lifecycle.cpp) ---------------------------------------------------------
    // Every setting and owned object back to its default. The chart paints as it did before
    // (SuppressPaint is restored at the end, which repaints once when it was false).
    void ResetChart();
    // After a layout was read: the axes take their settings, the mapping follows, one paint.
    void Loaded() override;
    // Never smaller than the margins plus a chart area of 80 × 20; the axes follow the size.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    // The window's answer to the dialog-code query: the arrow keys and the tab key.
    Integer DialogCode() const noexcept override { return DLGC_WANTARROWS | DLGC_WANTTAB; }
    // How often Paint drew since the chart was created (for tests and diagnostics).
    Integer PaintCount() const noexcept { return paintCount_; }
    // Many settings at once: until the matching EndUpdate the chart does not paint, and the
    // axis scales and the mapping do not follow each axis, margin or size setting (the
    // settings themselves, joined layers included, change as step by step). The outermost
    // EndUpdate places the axes and maps once, with the same result as step by step, and
    // repaints once; a logarithmic axis left with an end ≤ 0 raises its message from there.
    // Calls nest; an EndUpdate without a BeginUpdate does nothing.
    void BeginUpdate();
    void EndUpdate();

    // ---- the chart's own settings (properties.cpp) ----------------------------------------
    // Margins in pixels, kept in 0 … 30000. Setting one places the axes again and repaints;
    // it does not resize the control. LRim, RRim, TRim and BRim are their second names.
    Integer MarginLeft() const noexcept { return geometry_.MarginLeft; }
    void SetMarginLeft(Integer value);
    Integer MarginRight() const noexcept { return geometry_.MarginRight; }
    void SetMarginRight(Integer value);
    Integer MarginTop() const noexcept { return geometry_.MarginTop; }
    void SetMarginTop(Integer value);
    Integer MarginBottom() const noexcept { return geometry_.MarginBottom; }
    void SetMarginBottom(Integer value);
    // 0 … 32.
    Integer ShadowWidth() const noexcept { return geometry_.ShadowWidth; }
    void SetShadowWidth(Integer value);
    TShadowStyle ShadowStyle() const noexcept { return shadowStyle_; }
    void SetShadowStyle(TShadowStyle value);
    TColor ShadowColor() const noexcept { return shadowColor_; }
    void SetShadowColor(TColor value);
    TColor ShadowBakColor() const noexcept { return shadowBakColor_; }
    void SetShadowBakColor(TColor value);

    bool AutoRedraw() const noexcept { return autoRedraw_; }
    void SetAutoRedraw(bool value) noexcept { autoRedraw_ = value; }
    // These two paint on a change whatever AutoRedraw says.
    bool AvoidDuplicateMarks() const noexcept { return avoidDuplicateMarks_; }
    void SetAvoidDuplicateMarks(bool value);
    // 1 … 3.
    Integer MinDupMarkDist() const noexcept { return minDupMarkDist_; }
    void SetMinDupMarkDist(Integer value);

    GridStyleType GridStyle() const noexcept { return gridStyle_; }
    void SetGridStyle(GridStyleType value);
    // Values below −3 are ignored, and so are NaN and the infinities.
    double GridDx() const noexcept { return gridDx_; }
    void SetGridDx(double value);
    double GridDy() const noexcept { return gridDy_; }
    void SetGridDy(double value);
    TColor GridColor() const noexcept { return gridColor_; }
    void SetGridColor(TColor value);
    TColor ChartFrameColor() const noexcept { return chartFrameColor_; }
    void SetChartFrameColor(TColor value);
    TColor ChartColor() const noexcept { return chartColor_; }
    void SetChartColor(TColor value);
    TColor WindColor() const noexcept { return windColor_; }
    void SetWindColor(TColor value);

    // The chart's caption (the control's Caption) and where it goes.
    void SetCaption(const std::string& value);
    Integer CaptionPosX() const noexcept { return captionPosX_; }
    void SetCaptionPosX(Integer value);
    Integer CaptionPosY() const noexcept { return captionPosY_; }
    void SetCaptionPosY(Integer value);
    TAlignment CaptionAlignment() const noexcept { return captionAlignment_; }
    void SetCaptionAlignment(TAlignment value);
    TCaptionAnchorHoriz CaptionAnchorHoriz() const noexcept { return captionAnchorHoriz_; }
    void SetCaptionAnchorHoriz(TCaptionAnchorHoriz value);
    TCaptionAnchorVert CaptionAnchorVert() const noexcept { return captionAnchorVert_; }
    void SetCaptionAnchorVert(TCaptionAnchorVert value);
    // Per cent of the chart area's width the caption may take: 0 (never cut) or 5 … 100.
    Integer CaptionTrim() const noexcept { return captionTrim_; }
    void SetCaptionTrim(Integer value);

    // Plain fields of the mouse handling.
    TColor MouseTraceColor() const noexcept { return mouseTraceColor_; }
    void SetMouseTraceColor(TColor value) noexcept { mouseTraceColor_ = value; }
    bool MouseTraceInvert() const noexcept { return mouseTraceInvert_; }
    void SetMouseTraceInvert(bool value) noexcept { mouseTraceInvert_ = value; }
    TMouseActMode MouseAction() const noexcept { return mouseAction_; }
    void SetMouseAction(TMouseActMode value) noexcept { mouseAction_ = value; }
    bool MouseCursorFixed() const noexcept { return mouseCursorFixed_; }
    void SetMouseCursorFixed(bool value) noexcept { mouseCursorFixed_ = value; }
    // NaN and the infinities are ignored.
    double PanGridDx() const noexcept { return panGridDx_; }
    void SetPanGridDx(double value) noexcept;
    double PanGridDy() const noexcept { return panGridDy_; }
    void SetPanGridDy(double value) noexcept;
    double PanGridOffsX() const noexcept { return panGridOffsX_; }
    void SetPanGridOffsX(double value) noexcept;
    double PanGridOffsY() const noexcept { return panGridOffsY_; }
    void SetPanGridOffsY(double value) noexcept;

    // The font of item texts; only its name and style are used when texts are drawn.
    TFont* TextFont() const noexcept { return textFont_.get(); }
    void SetTextFont(TFont* value);
    TFontStyles TextFontStyle() const noexcept { return textFont_->Style(); }
    void SetTextFontStyle(TFontStyles value);
    TTextBkg TextBkStyle() const noexcept { return textBkStyle_; }
    void SetTextBkStyle(TTextBkg value) noexcept { textBkStyle_ = value; }
    TAlignment TextAlignment() const noexcept { return textAlignment_; }
    void SetTextAlignment(TAlignment value);

    // ---- owned objects -----------------------------------------------------------------
    // Writing one copies the given object's settings into the chart's own (which keeps its
    // handler) and repaints.
    TCrossHair* CrossHair1() const noexcept { return crossHairs_[0].get(); }
    void SetCrossHair1(TCrossHair* value) { SetCrossHair(1, value); }
    TCrossHair* CrossHair2() const noexcept { return crossHairs_[1].get(); }
    void SetCrossHair2(TCrossHair* value) { SetCrossHair(2, value); }
    TCrossHair* CrossHair3() const noexcept { return crossHairs_[2].get(); }
    void SetCrossHair3(TCrossHair* value) { SetCrossHair(3, value); }
    TCrossHair* CrossHair4() const noexcept { return crossHairs_[3].get(); }
    void SetCrossHair4(TCrossHair* value) { SetCrossHair(4, value); }
    // Crosshair 1 … 4, or nullptr.
    TCrossHair* CrossHair(Integer index) const noexcept;
    void SetCrossHair(Integer index, TCrossHair* value);
    // Text label 1 … 50, or nullptr.
    TTextLabel* TextLabel(Integer index) const noexcept;
    TBakGndImg* BackGroundImg() const noexcept { return backGroundImg_.get(); }
    void SetBackGroundImg(TBakGndImg* value);
    TJointLayers* JointLayers() const noexcept { return jointLayers_.get(); }
    void SetJointLayers(TJointLayers* value);

    // The axis settings of layers 1 … 4. Writing one copies the given settings into the
    // chart's own, places the axes and maps again; it repaints only while designed.
    TScalePropsHoriz* Scale1X() const noexcept { return propsX_[0].get(); }
    void SetScale1X(TScalePropsHoriz* value) { SetLayerScaleX(1, value); }
    TScalePropsVert* Scale1Y() const noexcept { return propsY_[0].get(); }
    void SetScale1Y(TScalePropsVert* value) { SetLayerScaleY(1, value); }
    TScalePropsHoriz* Scale2X() const noexcept { return propsX_[1].get(); }
    void SetScale2X(TScalePropsHoriz* value) { SetLayerScaleX(2, value); }
    TScalePropsVert* Scale2Y() const noexcept { return propsY_[1].get(); }
    void SetScale2Y(TScalePropsVert* value) { SetLayerScaleY(2, value); }
    TScalePropsHoriz* Scale3X() const noexcept { return propsX_[2].get(); }
    void SetScale3X(TScalePropsHoriz* value) { SetLayerScaleX(3, value); }
    TScalePropsVert* Scale3Y() const noexcept { return propsY_[2].get(); }
    void SetScale3Y(TScalePropsVert* value) { SetLayerScaleY(3, value); }
    TScalePropsHoriz* Scale4X() const noexcept { return propsX_[3].get(); }
    void SetScale4X(TScalePropsHoriz* value) { SetLayerScaleX(4, value); }
    TScalePropsVert* Scale4Y() const noexcept { return propsY_[3].get(); }
    void SetScale4Y(TScalePropsVert* value) { SetLayerScaleY(4, value); }
    // Any layer's axis settings; a layer outside 1 … 16 gives layer 1's.
    TScalePropsHoriz* LayerScaleX(Integer layer) const noexcept { return propsX_[ValidLayer(layer) - 1].get(); }
    TScalePropsVert* LayerScaleY(Integer layer) const noexcept { return propsY_[ValidLayer(layer) - 1].get(); }
    void SetLayerScaleX(Integer layer, TScaleProps* value);
    void SetLayerScaleY(Integer layer, TScaleProps* value);
    // The internal scales that draw the axes of a layer (named QX_FScale_X_n and QX_FScale_Y_n);
    // a layer outside 1 … 16 gives layer 1's.
    TScale* AxisScaleX(Integer layer) const noexcept { return scalesX_[ValidLayer(layer) - 1]; }
    TScale* AxisScaleY(Integer layer) const noexcept { return scalesY_[ValidLayer(layer) - 1]; }

    // ---- layers and mapping (mapping.cpp) ------------------------------------------------
    const TChartGeometry& Geometry() const noexcept { return geometry_; }
    // The coefficients of a layer (1 … 16; others give the nearest of 1 and 16).
    const TLayerMapping& LayerMapping(Integer layer) const noexcept { return mapping_[ClampLayer(layer) - 1]; }
    // Control pixel coordinates of a world point of a layer; a layer outside 1 … 16 is taken as
    // the nearest of 1 and 16. Every result lies within ±2147483647. A value the axis cannot
    // place (NaN; on a logarithmic axis anything ≤ 1e-100) goes to the control edge at the
    // axis' low end, just outside the chart area; ±infinity goes to the far end of its
    // direction, limited as every other value.
    TPoint WorldToPixel(Integer Layer, double X, double Y) const noexcept {
        return mapping_[ClampLayer(Layer) - 1].WorldToPixelFast(X, Y);
    }
    // The inverse; undefined (infinite or NaN) along an axis whose chart area has no extent.
    TWorldPoint PixelToWorld(Integer Layer, Integer PX, Integer PY) const noexcept {
        TWorldPoint w;
        mapping_[ClampLayer(Layer) - 1].PixelToWorld(PX, PY, w.X, w.Y);
        return w;
    }

    // Sets one layer's two ranges: the range limits applied first when asked for, each axis
    // left as it is when the request is narrower than 0.99 × its MinRange (or not finite), a
    // logarithmic end below 1e-100 left out; then the axes are placed, the history pushed when
    // asked for and an end was stored, and the mapping recomputed. No change notification.
    // A layer outside 1 … 16 is ignored.
    void SetLayerRange(Integer Layer, bool PushHistory, bool ApplyLimits, double XLow, double YLow, double XHigh,
                       double YHigh);
    // The same, respecting joined layers: a joined axis keeps its controller's range, and the
    // layers joined to this one follow it (pushing the history). Repaints once at the end.
    void SetRangeWithJoints(Integer Layer, bool PushHistory, bool ApplyLimits, double XLow, double YLow,
                            double XHigh, double YHigh);
    // Copies one layer's axis settings into its internal scale and places it along the chart
    // area.
    void ApplyAxisSettings(TScale* Scale, TScaleProps* Settings);
    // The change handler of all 32 axis settings and their date formats, and of the internal
    // scales' OnZoomPan: every axis takes its settings again, every layer its range (with
    // joints), and the chart repaints once.
    void ScaleSettingsChanged(TObject* Sender);
    void PushZoomHistory();
    void ClearZoomHistory();
    const TZoomHistory& ZoomHistory() const noexcept { return zoomHistory_; }
    Integer ZoomHistoryIndex() const noexcept { return zoomHistory_.Index(); }
    // Bounds for mouse pan and zoom, in the record's order; all four 0 means none. NaN and the
    // infinities are refused (nothing changes).
    TRangeLimits RangeLimits() const noexcept { return rangeLimits_; }
    void SetRangeLimits(Extended LimitXLow, Extended LimitYLow, Extended LimitXHigh, Extended LimitYHigh) noexcept;
    // Setting true makes one world unit equally long on both axes of every layer (Y follows X),
    // pushes the history and repaints; margins and size keep it so while true.
    bool Isometric() const noexcept { return isometric_; }
    void SetIsometric(bool value);
    // Applies one of the seven standard layouts; reads back the layout applied last.
    TqxLayout StandardLayout() const noexcept { return standardLayout_; }
    void SetStandardLayout(TqxLayout value);
    // Items and text labels of a hidden layer are not drawn.
    bool LayerVisible(Integer layer) const noexcept;
    void SetLayerVisible(Integer layer, bool value) noexcept;
    // Pixels per inch of the screen, read at reset.
    Integer PixelsPerInchX() const noexcept { return pixelsPerInchX_; }
    Integer PixelsPerInchY() const noexcept { return pixelsPerInchY_; }

    // ---- pipeline (render.cpp) -----------------------------------------------------------
    // In slot order after the framework's Paint: the mapping of all 16 layers (does nothing
    // while loading; raises EKVBPlotixError "Logarithmic axis must not be negative." for a
    // logarithmic axis with an end ≤ 0, after which the layers before it keep their new
    // coefficients and the rest their old ones), the chart-area background, the items onto a
    // bitmap, the items onto a canvas, and SuppressPaint (restoring it from true to false
    // repaints).
    virtual void UpdateMapping();
    virtual void RenderBackground(TCanvas* Canvas, Integer Left, Integer Top, Integer Width, Integer Height);
    virtual void RenderItemsToBitmap(TBitmap* Bitmap, Integer Left, Integer Top, bool Monochrome, bool NoGrid);
    virtual void RenderData(TCanvas* Canvas, Integer Left, Integer Top, bool Monochrome, bool NoGrid);
    virtual void SetSuppressPaint(bool value);
    bool SuppressPaint() const noexcept { return suppressPaint_; }
    // Repaints (Paint when AutoRedraw or designing); the sender is not used.
    void RequestRepaint(TObject* Sender);
    // Composes the chart's picture as a paint does (the whole control: frame, shadow, caption,
    // axes, chart area, trace and crosshairs), also for a chart that is hidden or has no
    // window, and writes it to a PNG file. Raises what the PNG writer raises when the file
    // cannot be written, and the logarithmic message as a paint does.
    void SaveToPNGFile(const std::string& FileName);

    // ---- item store: state (items.cpp) ---------------------------------------------------
    Integer ItemCount() const noexcept { return data_->Count(); }
    Integer ItemCapacity() const noexcept { return data_->Capacity(); }
    Integer AnnotationCount() const noexcept { return annotations_->Count(); }
    Integer AnnotationCapacity() const noexcept { return annotations_->Capacity(); }
    const TQxItemContainer& DataItems() const noexcept { return *data_; }
    const TQxItemContainer& AnnotationItems() const noexcept { return *annotations_; }

    // Growth step of both containers, 1 … 1000000; other values are ignored.
    Integer AllocSize() const noexcept { return allocSize_; }
    void SetAllocSize(Integer value) noexcept;
    // While true, adding operations append to the annotation container, and their integer
    // arguments are pixel positions.
    bool AnnotationMode() const noexcept { return annotationMode_; }
    void SetAnnotationMode(bool value) noexcept { annotationMode_ = value; }

    // The current attributes copied into every new item. Setting them never repaints.
    TColor DataColor() const noexcept { return dataColor_; }
    void SetDataColor(TColor value) noexcept { dataColor_ = value; }
    TColor FillColor() const noexcept { return fillColor_; }
    void SetFillColor(TColor value) noexcept { fillColor_ = value; }
    // The same value as FillColor under the name text items use for their background.
    TColor TextBkColor() const noexcept { return fillColor_; }
    void SetTextBkColor(TColor value) noexcept { fillColor_ = value; }
    TPenStyle PenStyle() const noexcept { return penStyle_; }
    void SetPenStyle(TPenStyle value) noexcept { penStyle_ = value; }
    Byte LineWidth() const noexcept { return lineWidth_; }
    void SetLineWidth(Byte value) noexcept { lineWidth_ = value; }
    // 255 is refused, so that class 255 is never the default class.
    Byte ClassDefault() const noexcept { return classDefault_; }
    void SetClassDefault(Byte value) noexcept;
    // 1 … 16; other values are ignored.
    Integer ActiveLayer() const noexcept { return activeLayer_; }
    void SetActiveLayer(Integer value) noexcept;
    Integer DataTag() const noexcept { return dataTag_; }
    void SetDataTag(Integer value) noexcept { dataTag_ = value; }

    // Which items are drawn: data items and annotations by class (0 … 255), the annotation
    // container as a whole, and the order of the passes. Out-of-range classes read false and
    // are ignored on writing.
    bool ClassVisible(Integer itemClass) const noexcept;
    void SetClassVisible(Integer itemClass, bool value) noexcept;
    bool AnnotClassVisible(Integer itemClass) const noexcept;
    void SetAnnotClassVisible(Integer itemClass, bool value) noexcept;
    bool ShowAnnotations() const noexcept { return showAnnotations_; }
    void SetShowAnnotations(bool value) noexcept { showAnnotations_ = value; }
    bool DataOnTop() const noexcept { return dataOnTop_; }
    void SetDataOnTop(bool value) noexcept { dataOnTop_ = value; }
    bool AnnotTextOnTop() const noexcept { return annotTextOnTop_; }
    void SetAnnotTextOnTop(bool value) noexcept { annotTextOnTop_ = value; }

    // ---- item store: long texts ----------------------------------------------------------
    // Two tables of 50 entries (1 … 50) for texts that do not fit an item's ShortText: one for
    // data items, one for annotations. Out-of-range indices read "" and are ignored on writing.
    const std::string& DataText(Integer index) const noexcept;
    void SetDataText(Integer index, const std::string& text);
    Integer DataTextCount() const noexcept { return dataTextCount_; }
    void SetDataTextCount(Integer value) noexcept;  // clamped to 0 … 50
    const std::string& AnnotText(Integer index) const noexcept;
    void SetAnnotText(Integer index, const std::string& text);
    Integer AnnotTextCount() const noexcept { return annotTextCount_; }
    void SetAnnotTextCount(Integer value) noexcept;  // clamped to 0 … 50

    // ---- item store: operations ----------------------------------------------------------
    // Removes all data items and releases their container, empties the mouse trace and clears
    // the chart-area bitmap to its background; annotations, long texts and the current
    // attributes stay.
    void ClearItems();
    // Removes all annotations and releases their container.
    void ClearAnnotations() noexcept;
    // Shows the current items: with AutoRedraw only the chart area is drawn again (background,
    // grid, items, text labels, frame and crosshairs) and copied to the window, the rest of the
    // picture stays; without AutoRedraw the chart paints. A hidden chart draws nothing. Either
    // way the charts that share the items are asked to repaint.
    void ShowItems();

    // Adding operations. Each appends one item with the current attributes. For data items
    // every coordinate is a world coordinate of ActiveLayer. In AnnotationMode an Integer
    // coordinate is a pixel position and a double one a world coordinate, which selects the
    // item's coordinate mode. An item that cannot be stored for lack of memory raises
    // EOutOfMemory and is not added.

    // Move-to and line-to (the pen).
    void MovePenTo(Integer X, Integer Y);
    void MovePenTo(double X, double Y);
    void MovePenTo(Integer X, double Y);
    void MovePenTo(double X, Integer Y);
    void DrawPenTo(Integer X, double Y);
    void DrawPenTo(double X, double Y);
    void DrawPenTo(Integer X, Integer Y);
    void DrawPenTo(double X, Integer Y);
    // A whole curve at once (series.cpp): one item of kind ikSeries holding the points (X[i],
    // Y[i]), or for evenly spaced samples (X0 + i · DX, Y[i]), in a packed block beside the
    // records, 16 bytes a point (8 for evenly spaced samples) instead of a record per point.
    // The X of evenly spaced sample i is X0 + i · DX with the product and the sum each rounded
    // to double, and X0 itself for i = 0. The values are copied; the spans may go afterwards.
    //
    // It draws exactly, pixel for pixel, what MovePenTo to the first point followed by
    // DrawPenTo to every further point (double arguments) would draw with the same current
    // attributes (DataColor, FillColor, PenStyle, LineWidth, ClassDefault, ActiveLayer): the
    // same pixels (with a pen that paints the union of its segments, a layer linear on both
    // axes and many points to a pixel column, the canvas gets only the few points of each
    // column that decide its pixels; otherwise the same polylines of up to 200 points, which
    // dashed pens and mixing modes need); a gap at every point with a NaN or infinite
    // coordinate (the curve resumes at the next point without a segment leading to it); the pen
    // left where the last line-to leaves it, so that a line-to added afterwards continues the
    // curve. The coordinates are world coordinates of ActiveLayer, in AnnotationMode too, where
    // the item goes to the annotation container (as MovePenTo and DrawPenTo with doubles).
    //
    // The series counts as one item (ItemCount, AllocSize), is shared with the charts of a
    // UseDataOf group like every data item, is copied with its points by Assign (the copy is
    // independent of its source) and released by ClearItems. ClassVisible (AnnotClassVisible),
    // LayerVisible and Monochrome apply to it as to its equivalent. Its record holds DataTag,
    // the attributes above, X, Y the first point, X2, Y2 the last, IntParam1 the number of
    // points and IntParam2 1 for evenly spaced samples, else 0; the points themselves are
    // DataItems().SeriesPoints(index) (AnnotationItems() for an annotation).
    //
    // OnBeforeRenderChartItem fires once for the whole series. What the handler leaves in the
    // copy is how the whole series is drawn this time: Color, FillColor, PenStyle, LineWidth,
    // Layer and CoordMode (0 … 5 as for line-to items: a pixel coordinate counts from the chart
    // area's top-left corner) apply to every point; another ItemKind draws the record as an
    // item of that kind (0 hides the series). The position fields and IntParam1 … 3 only
    // describe the series: the points always come from its block.
    //
    // Bad input. Empty spans add nothing. One point adds a series that only moves the pen (it
    // ends the polyline under way and draws nothing), as a lone MovePenTo does. NaN and
    // infinite values are gaps, as above. X and Y of different lengths raise EKVBPlotixError
    // ("Series X and Y differ in length") and add nothing: pairing them up to the shorter one
    // would silently drop points. DX 0 puts every sample at X0 (a vertical curve); a DX that is
    // NaN or infinite makes every sample after the first a gap, a non-finite X0 every sample.
    // A series of more than TqxSeriesPoints::MaxCount points, or one whose memory cannot be
    // had, raises EOutOfMemory: nothing is added and the chart goes on as before.
    void DrawSeries(std::span<const double> X, std::span<const double> Y);
    void DrawSeries(double X0, double DX, std::span<const double> Y);
    // Pen moves and lines by a pixel offset from the current pen position.
    void MovePenRel(Integer DX, Integer DY);
    void DrawPenRel(Integer DX, Integer DY);
    // A line of fixed pixel length from a world point, joined into the pen's polyline.
    void PixelVector(double X, double Y, Integer DX, Integer DY);

    // Mark symbols (DrawMark codes).
    void MarkAt(double X, double Y, Integer Symbol);
    void MarkAt(Integer X, Integer Y, Integer Symbol);
    // A mark with error bars: Lower and Upper error lengths (absolute values are used);
    // Horizontal false draws them vertically.
    void ErrorBarMark(double X, double Y, double Lower, double Upper, Integer Symbol, bool Horizontal);
    // A plus sign: world centre with world half sizes, pixel corners, or world centre with
    // pixel half sizes.
    void PlusMark(double X, double Y, double HalfWidth, double HalfHeight);
    void PlusMark(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void PlusMark(double X, double Y, Integer HalfWidth, Integer HalfHeight);

    // Straight lines between two points (coordinate modes 0 … 3).
    void Line(double X1, double Y1, double X2, double Y2);
    void Line(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Line(double X1, double Y1, Integer X2, Integer Y2);
    void Line(Integer X1, Integer Y1, double X2, double Y2);
    // A world line moved by a pixel offset.
    void ShiftedLine(double X1, double Y1, double X2, double Y2, Integer ShiftX, Integer ShiftY);
    // Lines over the whole chart area.
    void VertLine(double X);
    void VertLine(Integer X);
    void HorizLine(double Y);
    void HorizLine(Integer Y);
    // Arrows with a head of HeadLength pixels at the end (and at the start for double arrows);
    // coordinate modes 0 … 5.
    void Arrow(double X1, double Y1, double X2, double Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(double X1, double Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(Integer X1, Integer Y1, double X2, double Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(Integer X1, double Y1, Integer X2, double Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(double X1, Integer Y1, double X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(double X1, double Y1, double X2, double Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(double X1, double Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(Integer X1, Integer Y1, double X2, double Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(Integer X1, double Y1, Integer X2, double Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(double X1, Integer Y1, double X2, Integer Y2, Integer HeadLength, bool Hollow = false);

    // Shapes (coordinate modes 0 … 3 for the boxes; world only for the others).
    void Rectangle(double X1, double Y1, double X2, double Y2, bool Hollow = false);
    void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2, bool Hollow = false);
    void Rectangle(double X1, double Y1, Integer X2, Integer Y2, bool Hollow = false);
    void Rectangle(Integer X1, Integer Y1, double X2, double Y2, bool Hollow = false);
    void FramedBox(double X1, double Y1, double X2, double Y2, TFrameStyle Style, TColor Color1, TColor Color2);
    void FramedBox(Integer X1, Integer Y1, Integer X2, Integer Y2, TFrameStyle Style, TColor Color1, TColor Color2);
    void FramedBox(double X1, double Y1, Integer X2, Integer Y2, TFrameStyle Style, TColor Color1, TColor Color2);
    void FramedBox(Integer X1, Integer Y1, double X2, double Y2, TFrameStyle Style, TColor Color1, TColor Color2);
    void Bar3D(double X1, double Y1, double X2, double Y2, Integer Angle, Integer Depth);
    void EllipseAt(double X, double Y, double RadiusX, double RadiusY, bool Hollow = false);
    // StartAngle and EndAngle in radians, counter-clockwise from the positive x axis; stored
    // as whole numbers of 1e-8 radian.
    void ArcAt(double X, double Y, double RadiusX, double RadiusY, double StartAngle, double EndAngle);
    void PixelBox(double X, double Y, Integer HalfWidth, Integer HalfHeight, bool Hollow = false);

    // Texts. A text of up to 17 characters (line breaks count as characters) is kept in the item;
    // a longer one goes to the long-text table of its container (an identical entry is
    // reused; when all 50 entries are taken, the text is cut to its first 17 characters).
    // What is left out is taken from the chart when the item is added: FontSize 0 the size of
    // TextFont, Alignment TextAlignment, Background TextBkStyle (0 draws transparently, any
    // other value on a solid background). Coordinate modes 0 … 5.
    void TextAt(double X, double Y, const std::string& Text, Integer FontSize = 0,
                std::optional<TAlignment> Alignment = {}, std::optional<Integer> Background = {});
    void TextAt(Integer X, Integer Y, const std::string& Text, Integer FontSize = 0,
                std::optional<TAlignment> Alignment = {}, std::optional<Integer> Background = {});
    void TextAt(Integer X, double Y, const std::string& Text, Integer FontSize = 0,
                std::optional<TAlignment> Alignment = {}, std::optional<Integer> Background = {});
    void TextAt(double X, Integer Y, const std::string& Text, Integer FontSize = 0,
                std::optional<TAlignment> Alignment = {}, std::optional<Integer> Background = {});
    // A text at a world anchor shifted by a pixel offset.
    void OffsetText(double X, double Y, Integer DX, Integer DY, const std::string& Text, Integer FontSize = 0,
                    std::optional<TAlignment> Alignment = {}, std::optional<Integer> Background = {});

    // ---- the mouse (mouse.cpp, drag.cpp) --------------------------------------------------
    // A left-button drag on an axis pans or zooms that layer as the axis' own MouseAction says;
    // what a drag in the chart area does is the chart's MouseAction. Ranges change through
    // SetRangeWithJoints and the chart repaints once per mouse move; bands are drawn inverted
    // straight on the window and leave no trace behind.
    const TMouseState& MouseState() const noexcept { return mouse_; }
    // The visible axis under a control pixel: −n for the X axis of layer n, +n for its Y axis,
    // 0 for none (the Y axes of layers 1 … 16 are tried first, then the X axes).
    Integer ScaleAtPos(Integer X, Integer Y) const noexcept;
    // The layers whose ranges follow pan, zoom-drag, zoom windows and the wheel in the chart
    // area (the reset enables layer 1 alone); layers joined to them follow them anyway. A layer
    // outside 1 … 16 reads false and is ignored.
    bool LayerMouseEnabled(Integer layer) const noexcept;
    void SetLayerMouseEnabled(Integer layer, bool value) noexcept;
    // Off by default. When on, each wheel notch over the chart area zooms every mouse-enabled
    // layer in (away from the user) or out by WheelZoomFactor about the world point under the
    // pointer, which keeps its pixel; the history is pushed, the range limits apply, and
    // OnZoomPan fires. The wheel events fire first, as they always do. No zoom while a band or
    // a drag is under way.
    bool WheelZoom() const noexcept { return wheelZoom_; }
    void SetWheelZoom(bool value) noexcept { wheelZoom_ = value; }
    // One step back or forward through the zoom history (every zoom window, every release of
    // a pan or zoom-drag, every isometric switch, every range change that pushed it), for all
    // 16 layers, through SetRangeWithJoints; one repaint. True when the ranges shown changed.
    // A new push after an undo drops the steps forward.
    bool ZoomUndo();
    bool ZoomRedo();
    bool CanZoomUndo() const noexcept;
    bool CanZoomRedo() const noexcept;
    // The rectangle capture: the next press of a button other than the right one (the right one
    // cancels) takes the first corner, the pointer drags an inverted rectangle kept inside the
    // chart area, and the release takes the second corner (the right button cancels). The chart
    // area's own mouse action rests meanwhile. Starting again while a rectangle is shown removes
    // it first. MouseState().MouseBoxState tells the state (0 idle, 1 waiting for the press, 2
    // dragging, 3 finished).
    void StartMouseBox();
    // The corners of a finished capture, in control pixels; false (and nothing written) unless
    // the state is 3.
    bool MouseBoxResult(TPoint& First, TPoint& Final) const noexcept;
    Integer MouseTraceCount() const noexcept { return trace_.Count; }
    // Recorded point 0 … MouseTraceCount−1, or nullptr.
    const TMouseTracePoint* MouseTracePoint(Integer index) const noexcept {
        return index >= 0 && index < trace_.Count ? &trace_.Points[static_cast<std::size_t>(index)] : nullptr;
    }

    // ---- data sharing (sharing.cpp) ------------------------------------------------------
    // A chart shows either its own data items, which up to four other charts may show as well
    // (it is their owner), or through UseDataOf those of another chart (it is a user). Every
    // chart of such a group holds one and the same item container: an item added through any
    // of them, ClearItems on any of them and the container's growth are seen by all of them at
    // once. A chart's ItemCapacity is always that of the container it holds, so adding through
    // any chart of a group never writes past the container's end. Annotations, long texts,
    // layers and everything else stay per chart.
    //
    // Setting UseDataOf to a chart V (a user of V joins V's owner): refused with an information
    // box, and nothing changed, when V is this chart, when this chart is an owner, or when the
    // owner already has four users. Setting nullptr leaves the group: the chart keeps showing
    // the items it saw, now as its own (the memory is copied only once either side adds to it),
    // and repaints. A chart also leaves its group in ResetChart (as a user; as an owner its
    // users stop using it and keep what they showed) and when it is destroyed (the same, and
    // the users are not repainted). A chart that is being destroyed cannot be joined and joins
    // nothing: no link ever names a destroyed chart.
    TCustomPlotix* UseDataOf() const noexcept { return sharing_.UseDataOf; }
    void SetUseDataOf(TCustomPlotix* value);
    // The charts that use this chart's data, slot 1 … SharerCount in the order they joined;
    // other slots give nullptr.
    Integer SharerCount() const noexcept { return sharing_.SharerCount; }
    TCustomPlotix* Sharer(Integer slot) const noexcept;
    // Makes every chart of the group hold this chart's container. Runs after every data item
    // added, after ClearItems and at the start of ShowItems; one reference per chart, whatever
    // the number of items.
    void PublishItems() noexcept;
    // The last step of ShowItems: on an owner, RequestRepaint of each of its users; on a user,
    // of its owner and of every user of that owner, itself included.
    void RequestGroupRepaint();

    // ---- copy (copy.cpp) -------------------------------------------------------------------
    // Takes over the complete state of another chart (see copy.cpp for what is left out), then
    // applies the axes and repaints once. The data items become the receiver's own copy, with a
    // capacity of AllocSize × (ItemCount div AllocSize + 1). The sharing links are never taken
    // from the source: they name charts that do not list the receiver. A receiver that uses
    // another chart's data stops using it (its owner's items stay untouched); a receiver that
    // owns shared data keeps its users, who then show the copied items. A source that is not a
    // chart raises EConvertError before anything is copied; when the memory for the items
    // cannot be had, EOutOfMemory ends the copy with the plain settings taken over and the
    // receiver's items as they were. A chart assigned to itself stays as it is.
    void Assign(TPersistent* Source) override;
    // Hands this chart to Dest's Assign when this chart is a Dest's kind of chart.
    void AssignTo(TPersistent* Dest) override;

    // ---- events -------------------------------------------------------------------------
    const TMouseMoveInChartEvent& OnMouseMoveInChart() const noexcept { return onMouseMoveInChart_; }
    void SetOnMouseMoveInChart(TMouseMoveInChartEvent h) { onMouseMoveInChart_ = std::move(h); }
    const TSelectRectEvent& OnRubberBand() const noexcept { return onRubberBand_; }
    void SetOnRubberBand(TSelectRectEvent h) { onRubberBand_ = std::move(h); }
    const TSelectRectEvent& OnSelectRect() const noexcept { return onSelectRect_; }
    void SetOnSelectRect(TSelectRectEvent h) { onSelectRect_ = std::move(h); }
    const TZoomPanEvent& OnZoomPan() const noexcept { return onZoomPan_; }
    void SetOnZoomPan(TZoomPanEvent h) { onZoomPan_ = std::move(h); }
    // Passed on from every internal axis scale with the chart as Sender.
    const TScaleTickDrawnEvent& OnScaleTickDrawn() const noexcept { return onScaleTickDrawn_; }
    void SetOnScaleTickDrawn(TScaleTickDrawnEvent h) { onScaleTickDrawn_ = std::move(h); }
    const TBeforeTickLabelEvent& OnBeforeTickLabel() const noexcept { return onBeforeTickLabel_; }
    void SetOnBeforeTickLabel(TBeforeTickLabelEvent h) { onBeforeTickLabel_ = std::move(h); }
    const TBeforeCrossHMoveEvent& OnBeforeCrossHairMove() const noexcept { return onBeforeCrossHairMove_; }
    void SetOnBeforeCrossHairMove(TBeforeCrossHMoveEvent h) { onBeforeCrossHairMove_ = std::move(h); }
    const TRenderEvent& OnBeforeRenderData() const noexcept { return onBeforeRenderData_; }
    void SetOnBeforeRenderData(TRenderEvent h) { onBeforeRenderData_ = std::move(h); }
    const TBeforeRenderCItemEvent& OnBeforeRenderChartItem() const noexcept { return onBeforeRenderChartItem_; }
    void SetOnBeforeRenderChartItem(TBeforeRenderCItemEvent h) { onBeforeRenderChartItem_ = std::move(h); }
    const TBeforeRenderTextEvent& OnBeforeRenderText() const noexcept { return onBeforeRenderText_; }
    void SetOnBeforeRenderText(TBeforeRenderTextEvent h) { onBeforeRenderText_ = std::move(h); }
    const TRenderEvent& OnDataRendered() const noexcept { return onDataRendered_; }
    void SetOnDataRendered(TRenderEvent h) { onDataRendered_ = std::move(h); }
    const TRenderEvent& OnScalesRendered() const noexcept { return onScalesRendered_; }
    void SetOnScalesRendered(TRenderEvent h) { onScalesRendered_ = std::move(h); }
    const TCrossHairMoveEvent& OnCrossHairMove() const noexcept { return onCrossHairMove_; }
    void SetOnCrossHairMove(TCrossHairMoveEvent h) { onCrossHairMove_ = std::move(h); }
    const TTextLabelMoveEvent& OnTextLabelMove() const noexcept { return onTextLabelMove_; }
    void SetOnTextLabelMove(TTextLabelMoveEvent h) { onTextLabelMove_ = std::move(h); }

    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The internal axis scales are parts of the chart, not components a layout writes.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

protected:
    void Paint() override;
    // The mouse. A mouse-move message that arrives while the previous one is still being handled
    // is dropped; every other one runs MouseMove and then fires OnMouseMoveInChart. The chart
    // does not handle enter and leave itself: OnMouseEnter and OnMouseLeave are the framework's
    // events, fired once by its handling. The wheel events fire as the framework fires them;
    // WheelZoom adds the zoom.
    void WMMouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    // The window exists: from now on the chart paints.
    void CreateWnd() override;
    // The chart's caption is drawn by its own paint.
    void TextChanged() override;
    // The minimum size wins over constraints and OnCanResize.
    bool CanResize(Integer& NewWidth, Integer& NewHeight) override;

    // The bitmaps the picture is composed in: the whole control, the chart area, and the
    // background image (also the device the screen resolution is read from).
    TBitmap* ControlBitmap() const noexcept { return controlBitmap_.get(); }
    TBitmap* ChartBitmap() const noexcept { return chartBitmap_.get(); }
    TBitmap* ImageBitmap() const noexcept { return imageBitmap_.get(); }
    // Sizes the chart-area bitmap to (A + 1) × (B + 1); false (and the bitmap unchanged) when
    // the pixels cannot be had.
    bool SizeChartBitmap() noexcept;
    // The whole control's background, shadow and caption, then the mapping and every axis, onto
    // the whole-control bitmap (Canvas is its canvas), which is sized to the control first.
    void RenderControlFrame(TCanvas* Canvas);
    // The crosshairs onto Bitmap, whose top-left corner is control pixel (OffsetX, OffsetY);
    // the canvas's pen colour, width and style and its brush style are restored afterwards.
    void RenderCrossHairs(Integer OffsetX, Integer OffsetY, TBitmap* Bitmap);
    // The item renderer and its caches.
    TItemRenderer& Renderer() noexcept { return *renderer_; }
    // The mouse trace's points, which the pipeline draws.
    TMouseTrace& MouseTraceData() noexcept { return trace_; }

private:
    friend class TAxisBatch;
    friend class TPaintHold;

    static Integer ValidLayer(Integer layer) noexcept { return layer >= 1 && layer <= LayerCount ? layer : 1; }

    // ---- items.cpp ----
    // Appends one item of the given kind; mode is the coordinate mode the arguments stand for,
    // stored only for annotations. Fill sets the kind's own fields.
    template <class Fill>
    void AppendItem(Byte kind, Byte mode, Fill fill);
    // The fields every adding operation takes from the current attributes.
    void SetCommonFields(TqxChartItem& item, Byte kind, Byte mode) const noexcept;
    // Appends a series item for the points (series.cpp).
    void AppendSeries(std::shared_ptr<const TqxSeriesPoints> points);
    // One-point items: the mode follows the argument types.
    template <class TX, class TY>
    void AddPoint(Byte kind, TX X, TY Y, bool storesFill);
    // Two-point items with the fill colour; Extra sets the kind's own fields.
    template <class TX1, class TY1, class TX2, class TY2, class Extra>
    void AddTwoPoints(Byte kind, TX1 X1, TY1 Y1, TX2 X2, TY2 Y2, Extra extra);
    template <class TX, class TY>
    void AddText(TX X, TY Y, const std::string& Text, Integer FontSize, std::optional<TAlignment> Alignment,
                 std::optional<Integer> Background);
    // The font size, alignment and background of a new text item.
    void SetTextLook(TqxChartItem& item, Integer FontSize, std::optional<TAlignment> Alignment,
                     std::optional<Integer> Background) const noexcept;
    TQxItemContainer& Target() noexcept { return annotationMode_ ? *annotations_ : *data_; }
    // Tells the charts that share the data container that it changed.
    void PublishData() noexcept {
        if (sharing_.UseDataOf != nullptr || sharing_.SharerCount > 0) PublishItems();
    }
    // The text index for an item: 0 with the text in ShortText, or a long-text entry.
    Integer StoreText(const std::string& text, TqxShortText& shortText);

    // ---- sharing.cpp ----
    // Takes this chart out of its owner's list. With keepItems it goes on showing the items it
    // saw, as its own (raises EOutOfMemory, nothing changed, when that cannot be had); without,
    // it still holds the owner's container and must replace it.
    void LeaveOwner(bool keepItems);
    // Every user stops using this chart and keeps the items it showed, as its own.
    void ReleaseSharers() noexcept;
    // Whether chart is one of this chart's users.
    bool HasSharer(const TCustomPlotix* chart) const noexcept;
    static void ShowSharingMessage(const char* text);

    // ---- copy.cpp ----
    void CopyFrom(const TCustomPlotix& src);
    // The new data container's capacity for the copy of count items.
    static Integer CopyCapacity(Integer count, Integer allocSize) noexcept;

    // ---- lifecycle.cpp ----
    void ResetItemsAndLooks();
    void ResetSubObjects();
    void ResetAxes();
    void InstallCursors();

    // ---- properties.cpp ----
    enum class TMarginSide : std::uint8_t { Left, Right, Top, Bottom };
    void SetMargin(TMarginSide side, Integer value);
    // Stores a value and repaints.
    template <class T>
    void StoreAndRepaint(T& field, T value);

    // ---- mouse.cpp ----
    TLayerRanges LayerRanges(Integer layer) const noexcept;
    // Pointer and ranges of all 16 layers at the start of a drag.
    void TakeDragSnapshot(Integer X, Integer Y) noexcept;
    TLayerDrag LayerDragAt(Integer layer, Integer X, Integer Y) const noexcept;
    // The steps of MouseMove.
    void DragAxes(TShiftState Shift, Integer X, Integer Y);
    void PanOrZoomDrag(TShiftState Shift, Integer X, Integer Y);
    void MoveBand(Integer X, Integer Y);
    void SetCursorAt(Integer X, Integer Y);
    // A band's figure, inverted, on the window: a line or a rectangle from the band start to
    // End. Drawn twice, it is gone.
    void DrawBandFigure(TPoint End);
    void EndBand(TMouseButton Button);
    // The rectangle capture's steps; true when the capture took the message.
    bool MouseBoxDown(TMouseButton Button, Integer X, Integer Y);
    bool MouseBoxMove(Integer X, Integer Y);
    bool MouseBoxUp(TMouseButton Button, Integer X, Integer Y);
    void DrawBoxFigure();
    bool ZoomWithWheel(Integer Notches, Integer X, Integer Y);
    bool StepZoomHistory(bool Forward);
    void FireZoomPan();

    // ---- drag.cpp ----
    void DragCrossHair(TShiftState Shift, Integer X, Integer Y);
    void DragTextLabel(TShiftState Shift, Integer X, Integer Y);
    void RecordTrace(TShiftState Shift, Integer X, Integer Y);
    void EndTraceStroke() noexcept;

    // ---- render.cpp ----
    // Paint's steps 2 to 8 without the copy to the window: the picture in the whole-control
    // bitmap; false when the bitmaps cannot be had.
    bool ComposePicture();
    // What the item renderer needs for one RenderData.
    void FillRenderInput(TItemRenderInput& in, TCanvas* Canvas, Integer Left, Integer Top, bool Monochrome);
    void DrawGrid(TCanvas* Canvas, Integer Left, Integer Top);
    void DrawMouseTrace(TCanvas* Canvas, Integer Left, Integer Top);

    // ---- mapping.cpp ----
    // Places every axis again: settings into the scales, their size and extents, the mapping.
    // Within a batch (and while loading) this is left to the batch's end.
    void PlaceAxes();
    // Settings into the scales, for all 32 axes (deferred like PlaceAxes).
    void ReapplyAxes();
    // The size of an axis scale (the control's) and its extent along the chart area.
    void ResizeAxisScale(TScale* scale);
    void SetAxisExtent(TScale* scale, bool horizontal);
    // The body of ScaleSettingsChanged.
    void RunScaleSettingsChanged();
    // What re-applying every range stores into the joined layers' settings, without placing
    // the axes or mapping.
    void SyncJoinedLayers();
    // The isometric adjustment of every layer's Y range.
    void AdjustIsometric();
    TAllLayerRanges CurrentRanges() const noexcept;
    bool Deferring() const noexcept;
    // Runs the work a batch or loading put off.
    void FlushDeferred();

    // ---- the state ----------------------------------------------------------------------
    // Geometry: size (kept equal to the control's), margins and shadow.
    TChartGeometry geometry_{280, 200, 50, 10, 16, 32, 0};
    // Per layer: the mapping, the axis settings, the internal scales, the visibility.
    std::array<TLayerMapping, LayerCount> mapping_{};
    std::array<std::unique_ptr<TScalePropsHoriz>, LayerCount> propsX_;
    std::array<std::unique_ptr<TScalePropsVert>, LayerCount> propsY_;
    std::array<TScale*, LayerCount> scalesX_{};
    std::array<TScale*, LayerCount> scalesY_{};
    std::bitset<LayerCount> layerVisible_;
    TZoomHistory zoomHistory_;
    TRangeLimits rangeLimits_;
    TMouseState mouse_;
    TMouseTrace trace_;
    std::unique_ptr<TItemRenderer> renderer_ = std::make_unique<TItemRenderer>();
    // The text labels as the renderer takes them.
    std::array<TCustomTextLabel*, TextLabelCount> labelList_{};
    TSharingGroup sharing_;

    // Work put off while settings change in a batch (or while loading): the axes' settings,
    // ranges and mapping once at the end instead of after each step.
    struct TDeferred {
        Integer Depth = 0;
        bool Place = false;
        bool Settings = false;
    } deferred_;
    // BeginUpdate's nesting and the SuppressPaint it found.
    Integer updateDepth_ = 0;
    bool updateSuppress_ = false;

    // Owned objects.
    std::array<std::unique_ptr<TCrossHair>, CrossHairCount> crossHairs_;
    std::array<std::unique_ptr<TTextLabel>, TextLabelCount> textLabels_;
    std::unique_ptr<TBakGndImg> backGroundImg_;
    std::unique_ptr<TJointLayers> jointLayers_;
    std::unique_ptr<TBitmap> controlBitmap_;
    std::unique_ptr<TBitmap> chartBitmap_;
    std::unique_ptr<TBitmap> imageBitmap_;
    std::unique_ptr<TFont> textFont_;

    // Painting. While a picture is being composed, requests to paint (a handler's, a change
    // handler's) are absorbed: the picture under way shows the change anyway.
    bool suppressPaint_ = true;
    bool composing_ = false;
    bool autoRedraw_ = true;
    Integer paintCount_ = 0;
    TColor windColor_ = clBtnFace;
    TColor chartColor_ = clWhite;
    TColor chartFrameColor_ = clBlack;
    TShadowStyle shadowStyle_ = ssFlying;
    TColor shadowColor_ = clGrayText;
    TColor shadowBakColor_ = clBtnFace;
    Integer captionPosX_ = 0;
    Integer captionPosY_ = -16;
    TAlignment captionAlignment_ = taRightJustify;
    TCaptionAnchorHoriz captionAnchorHoriz_ = cahChartRight;
    TCaptionAnchorVert captionAnchorVert_ = cavChartTop;
    Integer captionTrim_ = 100;
    GridStyleType gridStyle_ = gsNone;
    TColor gridColor_ = clBlack;
    double gridDx_ = 0;
    double gridDy_ = 0;
    bool avoidDuplicateMarks_ = false;
    Integer minDupMarkDist_ = 1;
    TTextBkg textBkStyle_ = tbClear;
    TAlignment textAlignment_ = taCenter;
    std::bitset<256> classVisible_;
    std::bitset<256> annotClassVisible_;
    bool showAnnotations_ = true;
    bool dataOnTop_ = false;
    bool annotTextOnTop_ = true;

    // Mapping and layouts.
    bool isometric_ = false;
    TqxLayout standardLayout_ = qxl_X1Bottom_Y1Left;
    Integer pixelsPerInchX_ = 96;
    Integer pixelsPerInchY_ = 96;

    // Mouse settings.
    TMouseActMode mouseAction_ = maNone;
    bool mouseCursorFixed_ = true;
    double panGridDx_ = 1.0;
    double panGridDy_ = 1.0;
    double panGridOffsX_ = 0.0;
    double panGridOffsY_ = 0.0;
    TColor mouseTraceColor_ = clWhite;
    bool mouseTraceInvert_ = true;
    bool wheelZoom_ = false;
    // Wheel turns smaller than a notch (fine-grained wheels and touch pads), kept until they
    // add up to one.
    Integer wheelRest_ = 0;
    // The band is drawn as a line (maRubberBand when it started), not as a rectangle.
    bool bandAsLine_ = false;
    // Undo or redo is setting the ranges: what they set is not pushed as a new step.
    bool steppingHistory_ = false;

    // The item store.
    std::shared_ptr<TQxItemContainer> data_;
    std::shared_ptr<TQxItemContainer> annotations_;
    std::unique_ptr<std::string[]> dataTexts_;
    std::unique_ptr<std::string[]> annotTexts_;
    Integer dataTextCount_ = 0;
    Integer annotTextCount_ = 0;
    Integer allocSize_ = 1000;
    bool annotationMode_ = false;
    TColor dataColor_ = clBlack;
    TColor fillColor_ = clSilver;
    TPenStyle penStyle_ = psSolid;
    Byte lineWidth_ = 1;
    Byte classDefault_ = 0;
    Integer activeLayer_ = 1;
    Integer dataTag_ = 0;

    // Events.
    TMouseMoveInChartEvent onMouseMoveInChart_;
    TSelectRectEvent onRubberBand_;
    TSelectRectEvent onSelectRect_;
    TZoomPanEvent onZoomPan_;
    TScaleTickDrawnEvent onScaleTickDrawn_;
    TBeforeTickLabelEvent onBeforeTickLabel_;
    TBeforeCrossHMoveEvent onBeforeCrossHairMove_;
    TRenderEvent onBeforeRenderData_;
    TBeforeRenderCItemEvent onBeforeRenderChartItem_;
    TBeforeRenderTextEvent onBeforeRenderText_;
    TRenderEvent onDataRendered_;
    TRenderEvent onScalesRendered_;
    TCrossHairMoveEvent onCrossHairMove_;
    TTextLabelMoveEvent onTextLabelMove_;
};

class TPlotix : public TCustomPlotix {
    KVB_CLASS_INFO()
public:
    explicit TPlotix(TComponent* AOwner) : TCustomPlotix(AOwner) {}
    // Passes on.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override {
        TCustomPlotix::SetBounds(ALeft, ATop, AWidth, AHeight);
    }
};

}  // namespace kvb
