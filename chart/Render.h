// The chart's item renderer: turns the chart items and the 50 text labels into canvas drawing.
// It knows nothing of the chart control: the chart fills a TItemRenderInput with what one
// paint needs (canvas, placement, geometry, the layers' mappings and ranges, the switches, the
// items, texts and labels, and two hooks that raise its events) and calls the steps below in
// the order of its RenderData.
//
// Positions. A world coordinate is mapped with its layer's WorldToPixel; a pixel coordinate is
// rounded (halves to even). Every control position is limited to −30000 … 30000 per coordinate
// and then placed on the canvas at x − MarginLeft + Left, y − MarginTop + Top. Pixel-mode
// coordinates count from the chart area's top-left corner and are moved by (Left, Top) as
// well, so that an area drawn at an offset keeps its annotations where they belong.
//
// Values that are not finite. A NaN or an infinity has no place on the chart, so an item whose
// position, size, offset or error length is not finite (or becomes so, such as X − X2 beyond
// the double range) draws nothing and changes no canvas setting. For the kinds that move the
// pen (move-to, line-to, line- and move-relative, pixel vector, plus mark) such an item leaves
// the pen position unknown: the polyline so far is drawn and ends there, a line-to afterwards
// starts a new polyline at its own point without a segment leading to it, and relative moves
// and lines keep the position unknown until an absolute position (move-to, line-to, pixel
// vector, plus mark) is known again. A curve with a missing value thus shows a gap, and no
// segment runs to a made-up point. Finite values far outside, such as ±1e300, are limited to
// ±30000 like any other position.
//
// Canvas state. Pen colour, pen style, pen width, brush colour, brush style and the font
// (colour, name, style, size) are cached and handed to the canvas only when they differ from
// what was last given; Stats() counts what was handed over. Every kind sets the state it draws
// with, so that no item's look depends on the one before it: the line kinds draw with a solid
// brush of their fill colour (the gaps of a styled line take it), marks with a solid brush (so
// that filled symbols are filled), the arc with its own pen style, and the background of a
// multi-line text covers exactly its box whatever pen the previous item left.
//
// Monochrome draws every item in black on silver or white: pens and text black, text
// backgrounds and the gaps of styled lines white (silver for the kinds that fill), fills
// silver, and the edges of framed boxes black as well. Kind codes without a drawing (0, 10,
// 11 and above 25) are passed over: they neither draw nor end the polyline.
//
// Series (kind 25). A series item draws the points its container keeps for it
// (TQxItemContainer::SeriesAt) exactly as a move-to to the first point followed by a line-to
// to every further point, all with the record's attributes, would: the same pixels, gaps and
// pen position, and the same polylines unless the pen paints the union of its segments, when
// each pixel column's run of points reaches the canvas as the few points that decide it
// (SeriesColumns). Its record fires the item event once; what the handler leaves in the copy
// (colours, style, width, layer, coordinate mode) applies to every point, another kind draws
// the record as that kind. A record of kind 25 that is no series of its container (a handler
// may make one) is passed over like the kinds without a drawing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chart/Items.h"
#include "chart/LayerRanges.h"
#include "chart/Mapping.h"
#include "chart/TextLabel.h"
#include "platform/graphics/Graphics.h"

namespace kvb {

class TPairMapper;

// Called with the copy of an item that is about to be drawn; a handler may change the copy.
using TBeforeRenderItemHook = std::function<void(TqxChartItem& ChartItem, Integer Index, bool IsAnnotation)>;
// Called with the text of a text item before it is measured; a handler may replace it.
using TBeforeRenderTextHook = std::function<void(std::string& Text, Integer Index, bool IsAnnotation)>;

// Everything one paint of the items and labels needs, filled by the chart.
struct TItemRenderInput {
    static constexpr Integer LayerCount = 16;

    TCanvas* Canvas = nullptr;
    // Where the chart area's top-left corner lies on the canvas.
    Integer Left = 0, Top = 0;
    // Every item in black on silver or white.
    bool Monochrome = false;

    TChartGeometry Geometry;
    // Layer i (1 … 16) at index i − 1. Items of a layer outside 1 … 16 use the nearest layer.
    std::array<TLayerMapping, LayerCount> Layers{};
    // The ranges of each layer's two axes as the chart's axis settings hold them (low and high
    // in either order); marks and error-bar marks are skipped outside them.
    std::array<TLayerRanges, LayerCount> Ranges{};
    std::array<bool, LayerCount> LayerVisible;
    std::array<bool, 256> ClassVisible;
    std::array<bool, 256> AnnotClassVisible;
    bool ShowAnnotations = true;
    bool DataOnTop = false;
    bool AnnotTextOnTop = true;

    TColor ChartColor = clWhite;
    // The chart's current line width, the pen width the items start with.
    Integer LineWidth = 1;
    // Font name and style of item texts; their size comes from each item.
    std::string TextFontName = "MS Sans Serif";
    TFontStyles TextFontStyle;

    bool AvoidDuplicateMarks = false;
    Integer MinDupMarkDist = 1;  // 1 … 3; other values are taken as the nearest

    // The containers are held for the paint, so that a handler that replaces or refills the
    // chart's containers cannot pull them away mid-pass; items are read by index each time.
    std::shared_ptr<const TQxItemContainer> DataItems;
    std::shared_ptr<const TQxItemContainer> Annotations;
    // The long-text tables: entry k (1 … 50) at index k − 1.
    std::span<const std::string> DataTexts;
    std::span<const std::string> AnnotTexts;
    // The text labels, label 1 first; null entries are skipped.
    std::span<TCustomTextLabel* const> TextLabels;

    TBeforeRenderItemHook OnBeforeRenderChartItem;
    TBeforeRenderTextHook OnBeforeRenderText;

    TItemRenderInput() {
        LayerVisible.fill(true);
        ClassVisible.fill(true);
        AnnotClassVisible.fill(true);
    }
};

// What MeasureText finds: the lines between line feeds (character 10), the widest of them,
// the height of one line (the text height + 1) and of all of them.
struct TTextMeasure {
    std::vector<std::string> Lines;
    std::vector<Integer> LineWidths;
    Integer MaxWidth = 0;
    Integer TotalHeight = 0;
    Integer LineHeight = 0;
};

// How many settings the renderer handed to the canvas since ResetStats (each one a setter
// call): what the caches save is what does not appear here.
struct TItemRenderStats {
    Integer PenColor = 0, PenStyle = 0, PenWidth = 0;
    Integer BrushColor = 0, BrushStyle = 0;
    Integer FontColor = 0, FontFace = 0;  // FontFace: name, style or size
};

class TItemRenderer {
public:
    static constexpr Integer PolylineCapacity = 200;
    // Control positions are limited to ± this many pixels.
    static constexpr Integer PositionLimit = 30000;

    TItemRenderer();
    ~TItemRenderer();
    TItemRenderer(const TItemRenderer&) = delete;
    TItemRenderer& operator=(const TItemRenderer&) = delete;

    // ---- the steps of RenderData ---------------------------------------------------------
    // Step 1: when AvoidDuplicateMarks is set, empties the duplicate-mark grid of
    // (Width + 2d) × (Height + 2d) cells (d = MinDupMarkDist). The grid covers only what the
    // canvas can show (its surface and 64 pixels around it); a mark further out is drawn
    // without the test.
    void ResetDuplicateGrid(const TItemRenderInput& in);
    // Step 4: pen width LineWidth, pen colour, brush colour and font colour ChartColor, solid
    // pen, text aligned left and top, logical pen at (Left, Top), empty polyline buffer.
    void StartItems(const TItemRenderInput& in);
    // Step 5: the item passes (data, annotations, their order set by DataOnTop,
    // ShowAnnotations and AnnotTextOnTop), each ending with FlushPolyline.
    void RenderItemPasses(const TItemRenderInput& in);
    // Step 6: pen width 1, then the text labels from the last (50) down to the first.
    void RenderTextLabels(const TItemRenderInput& in);
    // Steps 4, 5 and 6 together.
    void RenderItemsAndLabels(const TItemRenderInput& in);

    // ---- single operations ---------------------------------------------------------------
    // Draws one item (a copy of the stored record) on in.Canvas at in.Left, in.Top.
    // LongTexts is the long-text table of the item's container; Index its position there.
    void RenderItem(const TItemRenderInput& in, const TqxChartItem& Item, std::span<const std::string> LongTexts,
                    bool IsAnnotation, Integer Index);
    // Appends a canvas point to the polyline buffer; a full buffer (200 points) is drawn and
    // a new one starts at its last point.
    void AddPolylinePoint(Integer X, Integer Y, TCanvas* Canvas);
    // Draws the buffered polyline and moves the canvas pen and the logical pen to its end.
    void FlushPolyline(TCanvas* Canvas);
    // Splits at line feeds and measures with the canvas's current font.
    static TTextMeasure MeasureText(const std::string& Text, TCanvas* Canvas);

    // ---- state, for the chart and for tests ----------------------------------------------
    // The logical pen position in canvas pixels, and whether it is known (see the header).
    TPoint PenPosition() const noexcept { return pen_; }
    bool PenPositionKnown() const noexcept { return penKnown_; }
    Integer BufferedPoints() const noexcept { return polyCount_; }
    const TItemRenderStats& Stats() const noexcept { return stats_; }
    void ResetStats() noexcept { stats_ = {}; }

private:
    template <class T>
    struct Cached {
        T Value{};
        bool Known = false;
        bool Differs(const T& v) const noexcept { return !Known || !(Value == v); }
        void Set(const T& v) {
            Value = v;
            Known = true;
        }
    };

    void Draw(const TItemRenderInput& in, const TqxChartItem& Item, std::span<const std::string> LongTexts,
              bool IsAnnotation, Integer Index);
    // Joins the world line-tos from items[i] on that continue the open polyline with the
    // settings it already has; returns the index of the first item it left for Draw.
    std::size_t JoinRun(const TItemRenderInput& in, const TQxItemContainer& container,
                        std::span<const TqxChartItem> items, std::size_t i, const std::array<bool, 256>& classVisible);
    // A series item with its points: what a move-to to the first point and line-tos to the
    // others, with the record's attributes, would draw.
    void DrawSeries(const TItemRenderInput& in, const TqxChartItem& Item, const TqxSeriesPoints& points);
    static bool ColumnsPay(const TItemRenderInput& in, Integer layer, const TqxSeriesPoints& points) noexcept;
    template <bool Even>
    std::size_t SeriesColumns(const TItemRenderInput& in, Integer layer, const TqxSeriesPoints& points, std::size_t i);
    template <bool Even>
    std::size_t SeriesRun(const TItemRenderInput& in, const TPairMapper& pair, Int64 dx, Int64 dy, const double* data,
                          double x0, double step, std::size_t i, std::size_t n);
    void RenderContainer(const TItemRenderInput& in, const std::shared_ptr<const TQxItemContainer>& container,
                         std::span<const std::string> texts, bool isAnnotation, int textFilter);

    // Canvas settings through the caches.
    void PenColor(TCanvas* c, TColor v);
    void PenStyle(TCanvas* c, TPenStyle v);
    void PenWidth(TCanvas* c, Integer v);
    void BrushColor(TCanvas* c, TColor v);
    void BrushStyle(TCanvas* c, TBrushStyle v);
    void FontColor(TCanvas* c, TColor v);
    void FontFace(TCanvas* c, const std::string& name, TFontStyles style, Integer size);
    // Takes over what the canvas holds after a routine that changed it by other means.
    void SyncFromCanvas(TCanvas* c);
    // Pen colour and style, brush colour and style (solid unless a shape says otherwise).
    void LineSettings(TCanvas* c, TColor pen, TPenStyle style, TColor brush, TBrushStyle brushStyle = bsSolid);
    // The pen has no known position any more: the polyline so far is drawn.
    void LosePen(TCanvas* c);

    void DrawMarkAt(const TItemRenderInput& in, TCanvas* c, Byte symbol, Integer x, Integer y, bool dupTest);
    void RenderText(const TItemRenderInput& in, const TqxChartItem& item, std::span<const std::string> texts,
                    bool isAnnotation, Integer index, TColor c, TColor b);
    void RenderLabel(const TItemRenderInput& in, TCanvas* c, const TCustomTextLabel& label);

    // The duplicate-mark grid over canvas cells [gridX0_, gridX0_ + gridW_) × [gridY0_, …).
    bool DuplicateMark(const TItemRenderInput& in, Integer x, Integer y, Byte symbol);

    std::array<TPoint, PolylineCapacity> poly_{};
    Integer polyCount_ = 0;
    TPoint pen_{};
    bool penKnown_ = true;

    Cached<TColor> penColor_, brushColor_, fontColor_;
    Cached<TPenStyle> penStyle_;
    Cached<Integer> penWidth_;
    Cached<TBrushStyle> brushStyle_;
    Cached<std::string> fontName_;
    Cached<TFontStyles> fontStyle_;
    Cached<Integer> fontSize_;

    std::vector<Integer> grid_;
    Int64 gridX0_ = 0, gridY0_ = 0, gridW_ = 0, gridH_ = 0;
    Integer gridDist_ = 1;
    bool gridFilled_ = false;

    TItemRenderStats stats_;
};

}  // namespace kvb
