// The chart's state in small named parts, and the rules of its model that need no control:
// the standard layouts, where an axis scale is placed, how range limits correct a request, the
// isometric factor, the zoom-history ring. The chart (KVB_plotix.h) holds these values; tests
// call the free functions with tables.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/KVB_kvbbase.h"
#include "chart/LayerRanges.h"
#include "chart/Mapping.h"
#include "chart/MouseMath.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"
#include "scale/KVB_Scale.h"

namespace kvb {

class TCustomPlotix;

// =======================================================================================
// [SECTION] Chart-only enumerations

// The seven standard layouts: how many Y axes stand left (and right) of the chart area and how
// many X axes below (and above) it.
enum TqxLayout : std::uint8_t {
    qxl_X1Bottom_Y1Left, qxl_X1Bottom_Y2Left, qxl_X1Bottom_Y3Left, qxl_X1Bottom_Y4Left,
    qxl_X1Bottom_Y2Both, qxl_X2Bottom_Y2Left, qxl_X2Both_Y2Both
};
KVB_ENUM_NAMES(TqxLayout, "qxl_X1Bottom_Y1Left", "qxl_X1Bottom_Y2Left", "qxl_X1Bottom_Y3Left",
               "qxl_X1Bottom_Y4Left", "qxl_X1Bottom_Y2Both", "qxl_X2Bottom_Y2Left", "qxl_X2Both_Y2Both")

enum GridStyleType : std::uint8_t {
    gsNone, gsPoints, gsVertLines, gsHorizLines, gsLines, gsHorizDotLines, gsVertDotLines, gsDotLines
};
KVB_ENUM_NAMES(GridStyleType, "gsNone", "gsPoints", "gsVertLines", "gsHorizLines", "gsLines",
               "gsHorizDotLines", "gsVertDotLines", "gsDotLines")

enum TCaptionAnchorHoriz : std::uint8_t {
    cahControlLeft, cahChartLeft, cahChartCenter, cahChartRight, cahControlRight
};
KVB_ENUM_NAMES(TCaptionAnchorHoriz, "cahControlLeft", "cahChartLeft", "cahChartCenter", "cahChartRight",
               "cahControlRight")

enum TCaptionAnchorVert : std::uint8_t {
    cavControlTop, cavChartTop, cavChartCenter, cavChartBottom, cavControlBottom
};
KVB_ENUM_NAMES(TCaptionAnchorVert, "cavControlTop", "cavChartTop", "cavChartCenter", "cavChartBottom",
               "cavControlBottom")

// Background mode of new text items.
enum TTextBkg : std::uint8_t { tbClear, tbSolid };
KVB_ENUM_NAMES(TTextBkg, "tbClear", "tbSolid")

// Where an X axis stands (below or above the chart area) and where a Y axis stands.
enum TScaleLocationHoriz : std::uint8_t { slTop, slBottom };
KVB_ENUM_NAMES(TScaleLocationHoriz, "slTop", "slBottom")
enum TScaleLocationVert : std::uint8_t { slLeft, slRight };
KVB_ENUM_NAMES(TScaleLocationVert, "slLeft", "slRight")

// =======================================================================================
// [SECTION] Layers

constexpr Integer ChartLayerCount = 16;

// Layer numbers outside 1 … 16 taken as the nearest of 1 and 16.
constexpr Integer ClampLayer(Integer layer) noexcept {
    return layer < 1 ? 1 : layer > ChartLayerCount ? ChartLayerCount : layer;
}

static_assert(std::tuple_size_v<TAllLayerRanges> == ChartLayerCount);

// =======================================================================================
// [SECTION] Standard layouts

// One axis of a standard layout. Location is the settings' ScaleLocation as its ordinal
// (X: slTop 0, slBottom 1; Y: slLeft 0, slRight 1).
struct TLayoutAxis {
    bool Visible = false;
    std::uint8_t Location = 0;
    Integer ScalePos = 0;
    Integer CaptionPosX = 0, CaptionPosY = 0;
    TAlignment CaptionAlignment = taCenter;
    TScaleUnitAnchor CaptionAnchor = uaSclCenter;
    bool operator==(const TLayoutAxis&) const noexcept = default;
};

// One row of the standard layout tables: the chart's margins and caption placement, and the
// axes of layers 1 … 4 (index 0 the X axis, 1 the Y axis).
struct TStandardLayoutRow {
    Integer MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    Integer CaptionPosX = 0, CaptionPosY = 0;
    TAlignment CaptionAlignment = taRightJustify;
    TCaptionAnchorHoriz CaptionAnchorHoriz = cahChartRight;
    TCaptionAnchorVert CaptionAnchorVert = cavChartTop;
    std::array<std::array<TLayoutAxis, 2>, 4> Axes{};
};

// The row of a layout; a value outside the enumeration gives the first row.
const TStandardLayoutRow& StandardLayoutRow(TqxLayout layout) noexcept;

// =======================================================================================
// [SECTION] Placing the axis scales

// The margin of an axis scale (a TScale as large as the whole control) that puts its axis line
// along the chart area's edge, ScalePos pixels further out.
enum class TScaleSide : std::uint8_t { Top, Bottom, Left, Right };
struct TPlacingMargin {
    TScaleSide Side = TScaleSide::Top;
    Integer Value = 0;  // limited to the Integer range
    bool operator==(const TPlacingMargin&) const noexcept = default;
};
TPlacingMargin PlacingMargin(TScaleType type, Integer scalePos, const TChartGeometry& g) noexcept;

// The margins of an axis scale along the chart area: an X scale spans the area's width, a Y
// scale its height (the other two margins are the placing one and one the axis does not use).
struct TExtentMargins {
    Integer Low = 0, High = 0;  // X: left and right; Y: top and bottom
    bool operator==(const TExtentMargins&) const noexcept = default;
};
TExtentMargins XExtentMargins(const TChartGeometry& g) noexcept;
TExtentMargins YExtentMargins(const TChartGeometry& g) noexcept;

// =======================================================================================
// [SECTION] Ranges

// Bounds for mouse pan and zoom, in the record's order. All four 0: no limits.
struct TRangeLimits {
    Extended LimitXLow = 0, LimitYLow = 0, LimitXHigh = 0, LimitYHigh = 0;
    bool Any() const noexcept { return LimitXLow != 0 || LimitYLow != 0 || LimitXHigh != 0 || LimitYHigh != 0; }
    bool operator==(const TRangeLimits&) const noexcept = default;
};

// Brings a requested range Low … High inside LimitLow … LimitHigh, correcting the low end
// against both limits first, then the high end. KeepWidth (the pan modes) moves the other end
// along with each correction so that the width stays what was asked for.
void LimitRange(double& Low, double& High, Extended LimitLow, Extended LimitHigh, bool KeepWidth) noexcept;

// The isometric factor Q: Y world units per X world unit that make one unit equally long on the
// screen, (B + 1) / (A + 1) × vertical / horizontal pixels per inch. Not finite when the chart
// area has no width.
Extended IsometricFactor(const TChartGeometry& g, Integer pixelsPerInchX, Integer pixelsPerInchY) noexcept;

// =======================================================================================
// [SECTION] Mouse interaction

// Where a drag started, per layer: the pointer and the two ranges.
struct TDragStart {
    Integer StartX = 0, StartY = 0;
    double XLow0 = 0, XHigh0 = 0, YLow0 = 0, YHigh0 = 0;
};

// The state the mouse handling keeps between messages. A new chart has it all zero or false;
// only LayerMouseEnabled is set (for layer 1) by the reset.
struct TMouseState {
    bool DragActive = false;
    std::array<TDragStart, ChartLayerCount> DragStart{};
    bool BandActive = false;
    Integer BandStartX = 0, BandStartY = 0;  // the fixed corner
    Integer BandEndX = 0, BandEndY = 0;      // the moving corner
    Integer LastMouseX = 0, LastMouseY = 0;
    double MouseWorldX = 0, MouseWorldY = 0;
    bool DblClickPending = false;
    bool InMouseMove = false;
    std::array<bool, ChartLayerCount> LayerMouseEnabled{};
    Integer SelectedCrossHair = 0;  // 1 … 4 once chosen
    Integer SelectedTextLabel = 0;  // 1 … 50 once chosen
    // The rectangle capture: 0 idle, 1 waiting for the first corner, 2 dragging, 3 finished. Its
    // moving corner is BandEndX/Y.
    Integer MouseBoxState = 0;
    Integer BoxFirstX = 0, BoxFirstY = 0;
    Integer BoxFinalX = 0, BoxFinalY = 0;

    // Everything except the layers' mouse flags.
    void ClearInteraction() noexcept {
        const auto enabled = LayerMouseEnabled;
        *this = TMouseState{};
        LayerMouseEnabled = enabled;
    }
    void ClearDragStarts() noexcept { DragStart = {}; }
};

// One point of the freehand trace, in world coordinates of the chart's ActiveLayer.
struct TMouseTracePoint {
    double X = 0;
    double Y = 0;
    std::uint16_t Flags = 0;  // bit 0: the stroke ends here; bit 1: the line to here is inverted
    TColor Color = 0;         // of the line to this point
};

// The trace: its points are allocated once, when the chart is created, and never grow.
struct TMouseTrace {
    static constexpr Integer Capacity = 5000;
    std::unique_ptr<TMouseTracePoint[]> Points = std::make_unique<TMouseTracePoint[]>(Capacity);
    Integer Count = 0;
};

// =======================================================================================
// [SECTION] Sharing

// Data sharing between charts: the chart whose items this one shows, and the charts that show
// this one's.
struct TSharingGroup {
    static constexpr Integer MaxSharers = 4;
    TCustomPlotix* UseDataOf = nullptr;
    std::array<TCustomPlotix*, MaxSharers> Sharers{};
    Integer SharerCount = 0;
};

}  // namespace kvb
