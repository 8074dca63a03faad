// The chart's mouse arithmetic: hit tests, drag ranges, band geometry, cursor, object choice,
// wheel zoom and the zoom-history ring.
#include <cmath>
#include <utility>

#include "chart/MouseMath.h"
#include "scale/ScaleMath.h"

namespace kvb {

namespace {

using E = Extended;

// Width of the band beside the chart area in which a Y axis (and, while dragging, any axis) is
// grabbed, and height of the band in which ScaleAtPos finds an X axis.
constexpr Int64 AxisBand = 50;
constexpr Int64 XAxisHitBand = 40;

// Pixel edges of the chart area as the axis tests measure them: without the shadow.
Int64 RightEdge(const TChartGeometry& g) noexcept { return Int64{g.Width} - g.MarginRight; }
Int64 BottomEdge(const TChartGeometry& g) noexcept { return Int64{g.Height} - g.MarginBottom; }

// The outer side of an axis band of the given depth, in pixels along the band's direction:
// Near < v < Far. ScalePos moves the band outward.
bool InBand(const TChartGeometry& g, const TAxisPlace& a, Int64 v, Int64 depth) noexcept {
    const Int64 p = a.ScalePos;
    switch (a.ScaleType) {
        case sctXT: {  // below the area
            const Int64 e = BottomEdge(g) + p;
            return e < v && v < e + depth;
        }
        case sctXB: {  // above the area
            const Int64 e = Int64{g.MarginTop} - p;
            return e - depth < v && v < e;
        }
        case sctYL: {  // right of the area
            const Int64 e = RightEdge(g) + p;
            return e < v && v < e + depth;
        }
        case sctYR: {  // left of the area
            const Int64 e = Int64{g.MarginLeft} - p;
            return e - depth < v && v < e;
        }
    }
    return false;
}

bool IsXType(TScaleType t) noexcept { return t == sctXT || t == sctXB; }
bool IsYType(TScaleType t) noexcept { return t == sctYL || t == sctYR; }

bool AlongX(const TChartGeometry& g, Int64 X) noexcept { return g.MarginLeft < X && X < RightEdge(g); }
bool AlongY(const TChartGeometry& g, Int64 Y) noexcept { return g.MarginTop < Y && Y < BottomEdge(g); }

std::optional<TAxisRange> AxisDrag(const TChartGeometry& g, const TAxisDrag& a, Integer X, Integer Y,
                                   Integer StartX, Integer StartY) {
    double low, high;
    if (!ComputeZoomPan(X, Y, StartX, StartY, g.Width, g.Height, g.MarginLeft, g.MarginRight,
                        g.MarginTop, g.MarginBottom, a.Low0, a.High0, a.MouseAction, a.Place.ScaleType,
                        a.Logarithmic, a.RangeLow, a.RangeHigh, low, high))
        return std::nullopt;
    if (!IsUsableRange(low, high, a.Logarithmic)) return std::nullopt;
    return TAxisRange{low, high};
}

double Snap(double v, double step, double offset) noexcept {
    if (!(step > 0)) return v;
    return static_cast<double>(Int(static_cast<E>(v) / step) * step + offset);
}

// A pixel coordinate stored as a double, as a whole pixel: halves to even, limited to the
// Integer range, NaN to 0, as the mapping treats values it cannot place.
Integer RoundPixel(double v) noexcept {
    TAxisMapping identity;
    identity.K = 1;
    return identity.Map(v);
}

double FiniteOr(double v, double old) noexcept { return std::isfinite(v) ? v : old; }

// Squared whole-pixel distances. A difference of two Integer pixels can reach 2^32 − 1, so a
// square needs 64 bits and a sum of two squares more.
__extension__ using UInt128 = unsigned __int128;
UInt128 Square(Integer a, Integer b) noexcept {
    const Int64 d = Int64{a} - b;
    const auto m = static_cast<std::uint64_t>(d < 0 ? -d : d);
    return static_cast<UInt128>(m) * m;
}

}  // namespace

bool IsUsableRange(double Low, double High, bool Logarithmic) noexcept {
    if (!std::isfinite(Low) || !std::isfinite(High) || Low == High) return false;
    return !Logarithmic || (Low > LogEpsilon && High > LogEpsilon);
}

// ---------------------------------------------------------------------------------------
// Axes under the pointer

Integer ScaleAtPos(const TChartGeometry& g, const TAxisPlaces& axes, Integer X, Integer Y) noexcept {
    for (Integer n = 1; n <= 16; ++n) {
        const TAxisPlace& a = axes[static_cast<std::size_t>(n - 1)].Y;
        if (a.Visible && IsYType(a.ScaleType) && InBand(g, a, X, AxisBand) && AlongY(g, Y)) return n;
    }
    for (Integer n = 1; n <= 16; ++n) {
        const TAxisPlace& a = axes[static_cast<std::size_t>(n - 1)].X;
        if (a.Visible && IsXType(a.ScaleType) && InBand(g, a, Y, XAxisHitBand) && AlongX(g, X)) return -n;
    }
    return 0;
}

bool InXAxisBand(const TChartGeometry& g, const TAxisPlace& axis, Integer Y) noexcept {
    return IsXType(axis.ScaleType) && InBand(g, axis, Y, AxisBand);
}

bool InYAxisBand(const TChartGeometry& g, const TAxisPlace& axis, Integer X) noexcept {
    return IsYType(axis.ScaleType) && InBand(g, axis, X, AxisBand);
}

// ---------------------------------------------------------------------------------------
// Axis drags

std::optional<TAxisRange> AxisDragX(const TChartGeometry& g, const TAxisDrag& axis, Integer X,
                                    Integer Y, Integer StartX, Integer StartY) {
    if (axis.MouseAction == maNone || !InXAxisBand(g, axis.Place, Y) || !AlongX(g, X)) return std::nullopt;
    return AxisDrag(g, axis, X, Y, StartX, StartY);
}

std::optional<TAxisRange> AxisDragY(const TChartGeometry& g, const TAxisDrag& axis, Integer X,
                                    Integer Y, Integer StartX, Integer StartY) {
    if (axis.MouseAction == maNone || !InYAxisBand(g, axis.Place, X) || !AlongY(g, Y)) return std::nullopt;
    return AxisDrag(g, axis, X, Y, StartX, StartY);
}

// ---------------------------------------------------------------------------------------
// Pan and zoom-drag

double SnapPanX(const TPanGrid& grid, double v) noexcept { return Snap(v, grid.Dx, grid.OffsX); }
double SnapPanY(const TPanGrid& grid, double v) noexcept { return Snap(v, grid.Dy, grid.OffsY); }

// As in the axis drags, the arithmetic is extended and each named factor (the shifts dx, dy and
// the factors fx, fy) is rounded to a double, as the range itself is.
std::optional<TLayerRanges> PanLayer(TMouseActMode mode, const TChartGeometry& g,
                                     const TLayerDrag& d, const TPanGrid& grid) {
    if (!IsPanMode(mode)) return std::nullopt;
    if (mode == maPanGrid && (d.XLogarithmic || d.YLogarithmic)) return std::nullopt;
    const E areaW = static_cast<E>(g.A()), areaH = static_cast<E>(g.B());
    const TLayerRanges& s = d.Start;
    const TLayerRanges& c = d.Current;
    TLayerRanges r = c;

    if (mode != maPanVert) {
        if (d.XLogarithmic) {
            const E fx = static_cast<double>(
                std::exp(std::log(static_cast<E>(c.XHigh) / c.XLow) * (static_cast<E>(d.StartX) - d.X) / areaW));
            r.XLow = static_cast<double>(s.XLow * fx);
            r.XHigh = static_cast<double>(s.XHigh * fx);
        } else {
            const E dx = static_cast<double>((static_cast<E>(c.XHigh) - c.XLow) * (static_cast<E>(d.X) - d.StartX) / areaW);
            if (mode == maPanGrid) {
                r.XLow = SnapPanX(grid, static_cast<double>(s.XLow - dx));
                r.XHigh = static_cast<double>(s.XHigh - (s.XLow - static_cast<E>(r.XLow)));
            } else {
                r.XLow = static_cast<double>(s.XLow - dx);
                r.XHigh = static_cast<double>(s.XHigh - dx);
            }
        }
        if (!IsUsableRange(r.XLow, r.XHigh, d.XLogarithmic)) return std::nullopt;
    }
    if (mode != maPanHoriz) {
        if (d.YLogarithmic) {
            const E fy = static_cast<double>(
                std::exp(std::log(static_cast<E>(c.YHigh) / c.YLow) * (static_cast<E>(d.Y) - d.StartY) / areaH));
            r.YLow = static_cast<double>(s.YLow * fy);
            r.YHigh = static_cast<double>(s.YHigh * fy);
        } else {
            const E dy = static_cast<double>((static_cast<E>(c.YHigh) - c.YLow) * (static_cast<E>(d.Y) - d.StartY) / areaH);
            if (mode == maPanGrid) {
                r.YLow = SnapPanY(grid, static_cast<double>(s.YLow + dy));
                r.YHigh = static_cast<double>(s.YHigh - (s.YLow - static_cast<E>(r.YLow)));
            } else {
                r.YLow = static_cast<double>(s.YLow + dy);
                r.YHigh = static_cast<double>(s.YHigh + dy);
            }
        }
        if (!IsUsableRange(r.YLow, r.YHigh, d.YLogarithmic)) return std::nullopt;
    }
    return r;
}

std::optional<TLayerRanges> ZoomDragLayer(const TChartGeometry& g, const TLayerDrag& d, bool Isometric) {
    const E fx = static_cast<double>(1 - (static_cast<E>(d.X) - d.StartX) / g.Width);
    const E fy = Isometric ? fx : static_cast<double>(1 + (static_cast<E>(d.Y) - d.StartY) / g.Height);
    const TLayerRanges& s = d.Start;
    const E cx = static_cast<double>((static_cast<E>(s.XLow) + s.XHigh) / 2);
    const E cy = static_cast<double>((static_cast<E>(s.YLow) + s.YHigh) / 2);
    const E hx = static_cast<double>((static_cast<E>(s.XHigh) - s.XLow) * fx / 2);
    const E hy = static_cast<double>((static_cast<E>(s.YHigh) - s.YLow) * fy / 2);
    TLayerRanges r;
    r.XLow = static_cast<double>(cx - hx);
    r.XHigh = static_cast<double>(cx + hx);
    r.YLow = static_cast<double>(cy - hy);
    r.YHigh = static_cast<double>(cy + hy);
    if (!IsUsableRange(r.XLow, r.XHigh, d.XLogarithmic) || !IsUsableRange(r.YLow, r.YHigh, d.YLogarithmic))
        return std::nullopt;
    return r;
}

// ---------------------------------------------------------------------------------------
// Bands

TPoint BandMovingCorner(const TChartGeometry& g, TMouseActMode mode, bool Isometric, TPoint Start,
                        Integer X, Integer Y) noexcept {
    // Clamped low end first, then high end, so an area of no extent ends on its right (bottom)
    // edge. Both edges are Integer values whenever the area has an extent; without one they are
    // still limited to the Integer range here.
    auto clamp = [](Int64 v, Int64 lo, Int64 hi) {
        if (v < lo) v = lo;
        if (v > hi) v = hi;
        if (v < INT32_MIN) v = INT32_MIN;
        if (v > INT32_MAX) v = INT32_MAX;
        return v;
    };
    const Int64 x = clamp(X, g.MarginLeft, g.AreaRight());
    Int64 y = Y;
    if (Isometric && (mode == maZoomWind || mode == maZoomWindPos)) {
        const Int64 dx = x - Start.X, dy = y - Start.Y;
        // The sign of the product, without forming it.
        const bool sameSide = (dx > 0 && dy > 0) || (dx < 0 && dy < 0);
        y = sameSide ? Int64{Start.Y} + dx : Int64{Start.Y} - dx;
    }
    y = clamp(y, g.MarginTop, g.AreaBottom());
    return TPoint{static_cast<Integer>(x), static_cast<Integer>(y)};
}

void OrderLikeAxis(double& v1, double& v2, double RangeLow, double RangeHigh) noexcept {
    if ((v2 < v1 && RangeLow < RangeHigh) || (v2 > v1 && RangeLow > RangeHigh)) std::swap(v1, v2);
}

TWorldRect BandWorldCorners(TMouseActMode mode, const TLayerMapping& m, const TLayerRanges& Current,
                            TPoint Start, TPoint End) noexcept {
    TWorldRect r;
    m.PixelToWorld(Start.X, Start.Y, r.X1, r.Y1);
    m.PixelToWorld(End.X, End.Y, r.X2, r.Y2);
    if (mode == maZoomWindPos || mode == maSelectRect) {
        OrderLikeAxis(r.X1, r.X2, Current.XLow, Current.XHigh);
        OrderLikeAxis(r.Y1, r.Y2, Current.YLow, Current.YHigh);
    }
    return r;
}

std::optional<TLayerRanges> ZoomWindowRanges(const TWorldRect& r, bool XLogarithmic, bool YLogarithmic) noexcept {
    if (!IsUsableRange(r.X1, r.X2, XLogarithmic) || !IsUsableRange(r.Y1, r.Y2, YLogarithmic)) return std::nullopt;
    return TLayerRanges{r.X1, r.X2, r.Y1, r.Y2};
}

// ---------------------------------------------------------------------------------------
// Cursor

std::optional<TCursor> ChartCursor(TMouseActMode MouseAction, bool MouseCursorFixed, bool InChartArea) noexcept {
    if (!InChartArea || MouseCursorFixed) return crDefault;
    switch (MouseAction) {
        case maNone: return crCross;
        case maPan:
        case maPanHoriz:
        case maPanVert:
        case maPanGrid: return crChartHand;
        case maZoomWind: return crChartZoomWind;
        case maZoomDrag: return crChartZoomDrag;
        case maZoomWindPos: return crChartZoomWindPos;
        case maRubberBand:
        case maSelectRect:
        case maDragCrossH:
        case maDragLabel: return crDefault;
        default: return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------------
// Crosshair and text label drags

Integer ChooseCrossHair(std::span<const TCrossHairPlace> hairs, Integer X, Integer Y) noexcept {
    Integer chosen = 1;
    std::optional<UInt128> best;  // none yet: any distance wins
    for (std::size_t i = 0; i < hairs.size(); ++i) {
        const TCrossHairPlace& h = hairs[i];
        const bool vertical = h.Mode == chVert || h.Mode == chBoth || h.Mode == chCrossBox || h.Mode == chBox;
        const bool horizontal = h.Mode == chHoriz || h.Mode == chBoth || h.Mode == chCrossBox || h.Mode == chBox;
        if (vertical) {
            const UInt128 d = Square(h.Pixel.X, X);
            if (!best || d < *best) best = d, chosen = static_cast<Integer>(i + 1);
        }
        if (horizontal) {
            const UInt128 d = Square(h.Pixel.Y, Y);
            if (!best || d < *best) best = d, chosen = static_cast<Integer>(i + 1);
        }
    }
    return chosen;
}

TWorldPos CrossHairDragPos(const TLayerMapping& m, Integer X, Integer Y, TWorldPos Old) noexcept {
    double wx, wy;
    m.PixelToWorld(X, Y, wx, wy);
    return {FiniteOr(wx, Old.X), FiniteOr(wy, Old.Y)};
}

TPoint TextLabelPixel(TTxtLblAttachMode attach, const TLayerMapping& m, double PosX, double PosY) noexcept {
    const bool worldX = attach == tlamXOnly || attach == tlamBoth;
    const bool worldY = attach == tlamYOnly || attach == tlamBoth;
    return {worldX ? m.X.Map(PosX) : RoundPixel(PosX), worldY ? m.Y.Map(PosY) : RoundPixel(PosY)};
}

Integer ChooseTextLabel(std::span<const TTextLabelPlace> labels, Integer X, Integer Y) noexcept {
    Integer chosen = 1;
    std::optional<UInt128> best;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TTextLabelPlace& l = labels[i];
        if (l.Mode == tlOff || !l.Visible) continue;
        const UInt128 d = Square(l.Pixel.X, X) + Square(l.Pixel.Y, Y);
        if (!best || d < *best) best = d, chosen = static_cast<Integer>(i + 1);
    }
    return chosen;
}

TWorldPos TextLabelDragPos(TTxtLblAttachMode attach, const TLayerMapping& m, Integer X, Integer Y,
                           TWorldPos Old) noexcept {
    const bool worldX = attach == tlamXOnly || attach == tlamBoth;
    const bool worldY = attach == tlamYOnly || attach == tlamBoth;
    double wx, wy;
    m.PixelToWorld(X, Y, wx, wy);
    return {worldX ? FiniteOr(wx, Old.X) : static_cast<double>(X), worldY ? FiniteOr(wy, Old.Y) : static_cast<double>(Y)};
}

// ---------------------------------------------------------------------------------------
// Wheel zoom

std::optional<TAxisRange> WheelZoomAxis(double Low, double High, bool Logarithmic, double Pivot,
                                        Integer Notches) noexcept {
    if (Notches == 0 || !std::isfinite(Pivot)) return std::nullopt;
    if (Logarithmic && !(Low > LogEpsilon && High > LogEpsilon && Pivot > LogEpsilon)) return std::nullopt;
    // The span divides by z, and each end keeps its share of the span on its side of the pivot.
    const E z = std::pow(static_cast<E>(WheelZoomFactor), static_cast<E>(Notches));
    E low, high;
    if (!Logarithmic) {
        const E p = Pivot;
        low = p - (p - Low) / z;
        high = p + (High - p) / z;
    } else {
        const E p = std::log(static_cast<E>(Pivot));
        low = std::exp(p - (p - std::log(static_cast<E>(Low))) / z);
        high = std::exp(p + (std::log(static_cast<E>(High)) - p) / z);
    }
    const TAxisRange r{static_cast<double>(low), static_cast<double>(high)};
    if (!IsUsableRange(r.Low, r.High, Logarithmic)) return std::nullopt;
    return r;
}

std::optional<TLayerRanges> WheelZoomLayer(const TLayerMapping& m, const TLayerRanges& Current,
                                           bool XLogarithmic, bool YLogarithmic, Integer X, Integer Y,
                                           Integer Notches) noexcept {
    double px, py;
    m.PixelToWorld(X, Y, px, py);
    const auto x = WheelZoomAxis(Current.XLow, Current.XHigh, XLogarithmic, px, Notches);
    const auto y = WheelZoomAxis(Current.YLow, Current.YHigh, YLogarithmic, py, Notches);
    if (!x || !y) return std::nullopt;
    return TLayerRanges{x->Low, x->High, y->Low, y->High};
}

// ---------------------------------------------------------------------------------------
// Zoom history

const TAllLayerRanges& TZoomHistory::Slot(Integer slot) const noexcept {
    static const TAllLayerRanges zero{};
    if (slot < 1 || slot > SlotCount) return zero;
    return slots_[static_cast<std::size_t>(slot - 1)];
}

void TZoomHistory::Push(const TAllLayerRanges& ranges) noexcept {
    slots_[static_cast<std::size_t>(index_ - 1)] = ranges;
    index_ = index_ % SlotCount + 1;
    // A push after Undo overwrites the first step Redo could have taken, so all of them go.
    if (back_ < SlotCount) ++back_;
    forward_ = 0;
    shown_ = ranges;
}

void TZoomHistory::Clear() noexcept { *this = TZoomHistory{}; }

Integer TZoomHistory::SlotFrom(Integer shown, Integer k, bool Forward) const noexcept {
    const Integer zeroBased = ((shown - 1 + (Forward ? k : -k)) % SlotCount + SlotCount) % SlotCount;
    return zeroBased + 1;
}

void TZoomHistory::StepRange(const TAllLayerRanges& Current, bool Forward, Integer& First, Integer& Last) const noexcept {
    if (back_ == 0) {  // nothing pushed since the last Clear
        First = 1;
        Last = 0;
    } else if (Forward) {
        First = 1;
        Last = forward_;
    } else {
        // Ranges changed since the last push or step make the slot shown a step back of its own.
        First = Current == shown_ ? 1 : 0;
        Last = back_ - 1;
    }
}

bool TZoomHistory::CanStep(const TAllLayerRanges& Current, bool Forward) const noexcept {
    Integer first, last;
    StepRange(Current, Forward, first, last);
    const Integer shown = Shown();
    for (Integer k = first; k <= last; ++k)
        if (slots_[static_cast<std::size_t>(SlotFrom(shown, k, Forward) - 1)] != Current) return true;
    return false;
}

bool TZoomHistory::Step(const TAllLayerRanges& CurrentRanges, const TApply& Apply, bool Forward) {
    // A copy: the caller may hand in the very ranges Apply changes.
    const TAllLayerRanges Current = CurrentRanges;
    Integer first, last;
    StepRange(Current, Forward, first, last);
    const Integer shown = Shown(), back = back_, forward = forward_;
    for (Integer k = first; k <= last; ++k) {
        const Integer slot = SlotFrom(shown, k, Forward);
        const TAllLayerRanges& ranges = slots_[static_cast<std::size_t>(slot - 1)];
        if (ranges == Current) continue;
        index_ = slot % SlotCount + 1;
        back_ = Forward ? back + k : back - k;
        forward_ = Forward ? forward - k : forward + k;
        shown_ = ranges;  // what stands if Apply throws: the next Undo tries this slot again
        shown_ = Apply(ranges);
        if (shown_ != Current) return true;
    }
    return false;
}

bool TZoomHistory::CanUndo(const TAllLayerRanges& Current) const noexcept { return CanStep(Current, false); }
bool TZoomHistory::CanRedo(const TAllLayerRanges& Current) const noexcept { return CanStep(Current, true); }
bool TZoomHistory::Undo(const TAllLayerRanges& Current, const TApply& Apply) { return Step(Current, Apply, false); }
bool TZoomHistory::Redo(const TAllLayerRanges& Current, const TApply& Apply) { return Step(Current, Apply, true); }

}  // namespace kvb
