// The rules of the chart's rendering pipeline that need no canvas: where the caption goes and
// how it is cut, which values the grid lines take, where a crosshair may be drawn. The chart's
// paint (render.cpp) draws with them; tests call them with tables.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "chart/ChartModel.h"
#include "chart/Mapping.h"

namespace kvb {

// =======================================================================================
// [SECTION] Caption

// How many characters of a caption of Length characters and Width pixels are kept when it may
// take Trim per cent of Room pixels (the chart area's width): −1 when it is not cut (Trim 0,
// or the caption fits), else round(Length × T / Width) − 2 but at least 0, with
// T = round(0.01 × Trim × Room). The kept characters are followed by "...".
Integer CaptionKeep(Integer Length, Integer Width, Integer Trim, Int64 Room) noexcept;

// The caption as it is drawn: Caption itself, or its first characters and "...".
std::string TrimmedCaption(const std::string& Caption, Integer Width, Integer Trim, Int64 Room);

// The top-left corner of a caption TextWidth pixels wide: its anchor (PosX and PosY added to
// the anchor point on the control or the chart area), moved left by the text's width for
// taRightJustify and by half of it for taCenter. Sums beyond the Integer range are limited.
TPoint CaptionTopLeft(TCaptionAnchorHoriz Horiz, TCaptionAnchorVert Vert, Integer PosX, Integer PosY,
                      TAlignment Alignment, Integer TextWidth, const TChartGeometry& g) noexcept;

// =======================================================================================
// [SECTION] Grid

// One axis of the grid: its range in ascending order, the spacing (GridDx or GridDy), whether
// the axis is logarithmic, and for spacing 0 the ticks the axis scale recorded at its last
// draw with the ends of the scale's range.
struct TGridAxis {
    double Low = 0, High = 0;
    double Spacing = 0;
    bool Logarithmic = false;
    std::span<const double> Ticks;
    double ScaleLow = 0, ScaleHigh = 0;
};

// The grid values of an axis, in order, while they are below High, Cap of them at most. The
// first value and each next one follow the spacing:
//   > 0, or < 0 on a linear axis: multiples of |Spacing| from the smallest one ≥ Low on;
//   0: the scale's ticks as recorded, then the larger end of its range (the smaller end
//      alone when it recorded no tick);
//   −1, −2, −3 on a logarithmic axis: decades; 1, 2, 5 times each decade; every whole
//      mantissa 1 … 9 of each decade (log10 of a value within 1e-14 of a whole number is
//      taken as that number when the next one is worked out).
// Another negative spacing on a logarithmic axis steps like a linear one. A value that is not
// finite, or a next value that does not grow, ends the sequence; the logarithmic rules give
// nothing for a range whose low end is not positive.
void GridValues(const TGridAxis& Axis, std::size_t Cap, std::vector<double>& Out);
// The value after g by the logarithmic rule −1, −2 or −3: g × 10; the next of 1, 2, 5, 10 times
// g's decade; the next whole mantissa of it. Decade and mantissa come from log10 g, taken as
// the whole number it lies within 1e-14 of.
double NextLogGridValue(double g, int Rule) noexcept;

// =======================================================================================
// [SECTION] Crosshairs

// Whether a crosshair line of width Width at control pixel P lies inside the chart area's
// inner band along X (P a column) or Y (P a row): MarginLeft + h < P < AreaRight − h
// (MarginTop + h < P < AreaBottom − h) with h = Width div 2.
bool CrossHairInBandX(Int64 P, Integer Width, const TChartGeometry& g) noexcept;
bool CrossHairInBandY(Int64 P, Integer Width, const TChartGeometry& g) noexcept;

}  // namespace kvb
