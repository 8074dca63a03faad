// The arithmetic of the chart's mouse handling, without a canvas, a window or the control:
// which axis lies under the pointer, the new ranges of axis drags, pans, zoom-drags, zoom
// windows and wheel notches, the geometry of a band, the cursor, which crosshair or text label
// a drag takes and where it puts it, and the zoom-history ring with its undo and redo. The
// chart gathers its settings into these values, calls the functions and applies the results
// (ranges through SetRangeWithJoints, positions through the objects' setters).
//
// A computed range is handed out only when the chart can show it: both ends finite, not equal,
// and on a logarithmic axis both above LogEpsilon. Anything else (an overflow far out, an
// axis without extent, a zoom-drag that pushes a logarithmic end through zero, a wheel zoom
// deeper than the double's resolution) gives "no change" (an empty optional), and the layer
// keeps the range it has. Stored as it comes, such a range would make the mapping divide by
// zero or take the logarithm of a non-positive number, or, on a logarithmic axis, set only the
// end that happens to be positive.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/KVB_kvbbase.h"
#include "chart/LayerRanges.h"
#include "chart/Mapping.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"

namespace kvb {

// The range of one axis.
struct TAxisRange {
    double Low = 0, High = 0;
    bool operator==(const TAxisRange&) const noexcept = default;
};

// A point in world coordinates.
struct TWorldPos {
    double X = 0, Y = 0;
    bool operator==(const TWorldPos&) const noexcept = default;
};

// Whether Low … High can be stored as an axis range (see above).
bool IsUsableRange(double Low, double High, bool Logarithmic) noexcept;

// Modes of the chart's MouseAction by what a drag in the chart area does.
constexpr bool IsPanMode(TMouseActMode m) noexcept {
    return m == maPan || m == maPanHoriz || m == maPanVert || m == maPanGrid;
}
constexpr bool IsBandMode(TMouseActMode m) noexcept {
    return m == maRubberBand || m == maZoomWind || m == maZoomWindPos || m == maSelectRect;
}
// An axis' MouseAction after a double click on it: maPan and maZoom swap, the rest stay.
constexpr TMouseActMode DblClickAxisAction(TMouseActMode m) noexcept {
    return m == maPan ? maZoom : m == maZoom ? maPan : m;
}

// =======================================================================================
// [SECTION] Axes under the pointer

// Where one axis stands: its ScaleType, how far ScalePos moves it out from the chart area's
// edge, and whether it is shown.
struct TAxisPlace {
    TScaleType ScaleType = sctXT;
    Integer ScalePos = 0;
    bool Visible = false;
};
struct TLayerAxisPlaces {
    TAxisPlace X, Y;
};
using TAxisPlaces = std::array<TLayerAxisPlaces, 16>;

// The visible axis under pixel (X, Y): +n for the Y axis of layer n, −n for the X axis of
// layer n, 0 for none. The Y axes of layers 1 … 16 are tried first, then the X axes; the first
// hit wins. A Y axis is hit in a band 50 pixels wide beside the area (sctYL right of it, sctYR
// left of it) and strictly between MarginTop and Height − MarginBottom; an X axis in a band
// 40 pixels high (sctXT below, sctXB above) and strictly between MarginLeft and
// Width − MarginRight. The bands' edges are measured without the shadow.
Integer ScaleAtPos(const TChartGeometry& g, const TAxisPlaces& axes, Integer X, Integer Y) noexcept;

// Whether a pixel row Y lies in the 50-pixel band of an X axis (sctXT below the area, sctXB
// above it), whether a pixel column X lies in that of a Y axis. No visibility test and no test
// along the axis; an axis of the other direction never matches.
bool InXAxisBand(const TChartGeometry& g, const TAxisPlace& axis, Integer Y) noexcept;
bool InYAxisBand(const TChartGeometry& g, const TAxisPlace& axis, Integer X) noexcept;

// =======================================================================================
// [SECTION] Axis drags

// One axis of a layer during a drag in the axis' band: its place, its own MouseAction and
// Logarithmic, its range when the drag started (Low0, High0) and its current range.
struct TAxisDrag {
    TAxisPlace Place;
    TMouseActMode MouseAction = maNone;
    bool Logarithmic = false;
    double Low0 = 0, High0 = 0;
    double RangeLow = 0, RangeHigh = 0;
};

// The new range of an X axis dragged from (StartX, StartY) to (X, Y): the axis acts when its
// MouseAction is not maNone, Y lies in its band and MarginLeft < X < Width − MarginRight;
// ComputeZoomPan gives the range (for maPan, maZoom and maZoomDrag). Whether a band is active
// is the caller's test. Empty: the axis does not act, or the result is not usable.
std::optional<TAxisRange> AxisDragX(const TChartGeometry& g, const TAxisDrag& axis, Integer X,
                                    Integer Y, Integer StartX, Integer StartY);
// The same for a Y axis: X in its band and MarginTop < Y < Height − MarginBottom.
std::optional<TAxisRange> AxisDragY(const TChartGeometry& g, const TAxisDrag& axis, Integer X,
                                    Integer Y, Integer StartX, Integer StartY);

// =======================================================================================
// [SECTION] Pan and zoom-drag in the chart area

// The snap grid of maPanGrid: PanGridDx, PanGridDy, PanGridOffsX, PanGridOffsY.
struct TPanGrid {
    double Dx = 1.0, Dy = 1.0;
    double OffsX = 0.0, OffsY = 0.0;
};

// v snapped to the grid: the integer part of v / step (towards zero) times the step, plus the
// offset; v unchanged when the step is 0 or less.
double SnapPanX(const TPanGrid& grid, double v) noexcept;
double SnapPanY(const TPanGrid& grid, double v) noexcept;

// One layer during a drag in the chart area: the pointer now (X, Y) and at the start, the
// layer's ranges at the start (the snapshot) and now, and which axes are logarithmic.
struct TLayerDrag {
    Integer X = 0, Y = 0;
    Integer StartX = 0, StartY = 0;
    TLayerRanges Start;
    TLayerRanges Current;
    bool XLogarithmic = false, YLogarithmic = false;
};

// The layer's new ranges for a pan mode (maPan both axes, maPanHoriz X with the current Y,
// maPanVert Y with the current X, maPanGrid both snapped to the grid). The span of the shift
// comes from the current range, the shift is applied to the snapshot range; a logarithmic axis
// shifts by a factor. maPanGrid leaves a layer with a logarithmic axis alone. The caller pans
// only while the pointer passes the chart area test. Empty: leave the layer (another mode, a
// logarithmic axis under maPanGrid, or a moved axis whose result is not usable).
std::optional<TLayerRanges> PanLayer(TMouseActMode mode, const TChartGeometry& g,
                                     const TLayerDrag& drag, const TPanGrid& grid);

// The layer's new ranges for maZoomDrag: the snapshot ranges scaled about their centres by
// fx = 1 − (X − StartX) / Width and fy = 1 + (Y − StartY) / Height (fy = fx when Isometric),
// on logarithmic axes too. Empty: a result that is not usable.
std::optional<TLayerRanges> ZoomDragLayer(const TChartGeometry& g, const TLayerDrag& drag,
                                          bool Isometric);

// =======================================================================================
// [SECTION] Bands

// The band's moving corner for a pointer at (X, Y), the fixed corner at Start: X clamped to
// the area's columns; for maZoomWind and maZoomWindPos on an Isometric chart the rectangle made
// square (Y moved to as far from Start as X is, on the side the pointer is); then Y clamped to
// the area's rows. An area of no extent clamps onto its right and bottom edge.
TPoint BandMovingCorner(const TChartGeometry& g, TMouseActMode mode, bool Isometric, TPoint Start,
                        Integer X, Integer Y) noexcept;

// A band's corners in world coordinates of one layer, in the order reported and applied.
struct TWorldRect {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool operator==(const TWorldRect&) const noexcept = default;
};

// Swaps v1 and v2 when they run against the axis' direction (v2 < v1 on an axis whose
// RangeLow < RangeHigh, v2 > v1 on one whose RangeLow > RangeHigh).
void OrderLikeAxis(double& v1, double& v2, double RangeLow, double RangeHigh) noexcept;

// The band from Start to End converted with the layer's mapping; for maZoomWindPos and
// maSelectRect each pair is ordered like its axis (Current: the layer's ranges), for
// maRubberBand and maZoomWind it keeps the drag's direction.
TWorldRect BandWorldCorners(TMouseActMode mode, const TLayerMapping& m, const TLayerRanges& Current,
                            TPoint Start, TPoint End) noexcept;

// The ranges a zoom window sets (X1 … X2, Y1 … Y2), or empty when they are not usable.
std::optional<TLayerRanges> ZoomWindowRanges(const TWorldRect& r, bool XLogarithmic,
                                             bool YLogarithmic) noexcept;

// =======================================================================================
// [SECTION] Cursor

// The chart's cursors in the screen's cursor table.
constexpr TCursor crChartHand = 1;         // "CURHAND": the pan modes
constexpr TCursor crChartZoomWind = 2;     // "CURZOOMW": maZoomWind
constexpr TCursor crChartZoomDrag = 3;     // "CURZOOMD": maZoomDrag
constexpr TCursor crChartZoomWindPos = 4;  // "CURZOOMP": maZoomWindPos

// The screen cursor after a mouse move, or empty when it stays as it is: the default cursor
// outside the chart area or with MouseCursorFixed; otherwise by MouseAction (maNone the cross,
// the pan modes and zoom modes their own, bands and object drags the default; maZoom, the
// rotation modes, maDrawMTrace and maZoomPanColors leave it).
std::optional<TCursor> ChartCursor(TMouseActMode MouseAction, bool MouseCursorFixed,
                                   bool InChartArea) noexcept;

// =======================================================================================
// [SECTION] Crosshair and text label drags

// A crosshair as the choice sees it: its Mode and its pixel position (WorldToPixel of PosX,
// PosY in its Layer).
struct TCrossHairPlace {
    TCrossHMode Mode = chOff;
    TPoint Pixel{};
};

// The crosshair (1-based) a drag starting at (X, Y) takes: the nearest line by the square of
// the whole-pixel distance, a vertical line (chVert, chBoth, chCrossBox, chBox) by its column,
// a horizontal one (chHoriz, chBoth, chCrossBox, chBox) by its row. Only a strictly smaller
// distance wins, so ties go to the lower number and, within one crosshair, to its vertical
// line; 1 when none qualifies.
Integer ChooseCrossHair(std::span<const TCrossHairPlace> hairs, Integer X, Integer Y) noexcept;

// Where a dragged crosshair goes: pixel (X, Y) in world coordinates of its layer. A coordinate
// that does not come out finite (an axis without extent) keeps its Old value.
TWorldPos CrossHairDragPos(const TLayerMapping& m, Integer X, Integer Y, TWorldPos Old) noexcept;

// A text label's pixel position by its AttachToData: an attached coordinate through the layer's
// mapping, a pixel coordinate rounded (halves to even, limited to the Integer range).
TPoint TextLabelPixel(TTxtLblAttachMode attach, const TLayerMapping& m, double PosX,
                      double PosY) noexcept;

// A text label as the choice sees it.
struct TTextLabelPlace {
    TTxtLblMode Mode = tlOff;
    bool Visible = false;
    TPoint Pixel{};
};

// The label (1-based) a drag starting at (X, Y) takes: the nearest by the squared whole-pixel
// distance among the labels whose Mode is not tlOff and which are Visible, ties to the lower
// number; 1 when none qualifies.
Integer ChooseTextLabel(std::span<const TTextLabelPlace> labels, Integer X, Integer Y) noexcept;

// A dragged label's new PosX and PosY for the pointer at (X, Y): attached coordinates in world
// units of the label's layer, the others in pixels. A world coordinate that does not come out
// finite keeps its Old value.
TWorldPos TextLabelDragPos(TTxtLblAttachMode attach, const TLayerMapping& m, Integer X, Integer Y,
                           TWorldPos Old) noexcept;

// =======================================================================================
// [SECTION] Wheel zoom

// One wheel notch zooms by this factor.
constexpr double WheelZoomFactor = 1.25;

// Low … High zoomed about the world value Pivot by WheelZoomFactor per notch: Notches > 0 zoom
// in (the span shrinks), < 0 out. Pivot keeps its relative place in the range, linearly or, on
// a logarithmic axis, in logarithms; so it keeps its pixel. Empty: no notch, or a result that
// is not usable (the pivot or the range unusable on a logarithmic axis, an overflow, a span
// lost below the double's resolution).
std::optional<TAxisRange> WheelZoomAxis(double Low, double High, bool Logarithmic, double Pivot,
                                        Integer Notches) noexcept;

// A layer zoomed about the world point under pixel (X, Y) (through the layer's mapping, which
// belongs to Current). Empty when either axis gives no usable result.
std::optional<TLayerRanges> WheelZoomLayer(const TLayerMapping& m, const TLayerRanges& Current,
                                           bool XLogarithmic, bool YLogarithmic, Integer X, Integer Y,
                                           Integer Notches) noexcept;

// =======================================================================================
// [SECTION] Zoom history

// A ring of 16 slots, each the ranges of all 16 layers, and a way back and forth through it.
//
// Push stores into slot Index and advances Index, from 16 to 1; Clear zeroes all slots and
// sets Index to 1. The chart's PushZoomHistory is Push(the current ranges), its
// ClearZoomHistory is Clear() followed by PushZoomHistory. Without Undo and Redo nothing else
// ever changes the slots or Index.
//
// Undo and Redo walk the slots that were pushed: back to the oldest still held (after the ring
// has wrapped, the one the next push would overwrite), forward to the newest. The slot of the
// state shown is the one before Index, so a Push after an Undo writes just behind it and drops
// the steps Redo could have taken. Slots equal to the ranges shown now are passed over (a click
// in a pan mode, for example, pushes the same ranges again). A step restores a slot through
// Apply, which sets the ranges of all layers without pushing them (SetRangeWithJoints with
// PushHistory false, layer by layer) and returns the ranges the layers then have; when
// they are what was shown before (a slot the chart cannot bring back as it was recorded, such
// as the half-done step of a change that moved joined layers one after the other) the step goes
// on to the next slot. Ranges changed without a push since the last push or step (a drag on an
// axis, a changed setting) count as a step of their own: the first Undo brings back the slot
// of the state shown, the last one pushed or stepped to.
class TZoomHistory {
public:
    static constexpr Integer SlotCount = 16;
    using TApply = std::function<TAllLayerRanges(const TAllLayerRanges&)>;

    // The slot written next, 1 … 16.
    Integer Index() const noexcept { return index_; }
    // Slot 1 … 16; any other number reads zeroes.
    const TAllLayerRanges& Slot(Integer slot) const noexcept;

    void Push(const TAllLayerRanges& ranges) noexcept;
    void Clear() noexcept;

    // Whether a slot differing from Current lies behind (ahead of) the state shown. Undo and
    // Redo may still change nothing visible when every such slot comes back as Current.
    bool CanUndo(const TAllLayerRanges& Current) const noexcept;
    bool CanRedo(const TAllLayerRanges& Current) const noexcept;
    // One step back (forward); true when the ranges shown changed. An exception from Apply
    // leaves the history on the slot being restored and passes on.
    bool Undo(const TAllLayerRanges& Current, const TApply& Apply);
    bool Redo(const TAllLayerRanges& Current, const TApply& Apply);

    bool operator==(const TZoomHistory&) const noexcept = default;

private:
    // The slot shown, 1 … 16, and the one k steps behind it (ahead of it when Forward).
    Integer Shown() const noexcept { return index_ == 1 ? SlotCount : index_ - 1; }
    Integer SlotFrom(Integer shown, Integer k, bool Forward) const noexcept;
    // The steps a walk may take: First … Last.
    void StepRange(const TAllLayerRanges& Current, bool Forward, Integer& First, Integer& Last) const noexcept;
    bool CanStep(const TAllLayerRanges& Current, bool Forward) const noexcept;
    bool Step(const TAllLayerRanges& Current, const TApply& Apply, bool Forward);

    std::array<TAllLayerRanges, SlotCount> slots_{};
    Integer index_ = 1;
    Integer back_ = 0;     // slots held from the oldest up to the one shown, that one included
    Integer forward_ = 0;  // slots held after the one shown
    TAllLayerRanges shown_{};  // the ranges after the last push or step
};

}  // namespace kvb
