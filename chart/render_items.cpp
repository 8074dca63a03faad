// The item renderer: the item passes, the 22 kinds, polylines, the canvas caches, the
// duplicate-mark grid, item texts and the text labels.
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chart/FastMapping.h"
#include "chart/Render.h"
#include "chart/SeriesScan.h"
#include "platform/controls/Controls.h"

namespace kvb {

namespace {

constexpr Integer kLimit = TItemRenderer::PositionLimit;
// Canvas positions are kept within ± this, so that the few pixels the kinds add to a
// position (enlargement, caps, text boxes) can never overflow; the canvas clips the rest.
constexpr Int64 kCanvasMax = Int64{1} << 30;
// Offsets and sizes beyond this many pixels are as good as infinite and are cut here, before
// they are rounded to whole pixels.
constexpr double kOffsetMax = 2147483000.0;
// Length of the radials handed to the canvas's Arc: long enough that the direction of a
// radial from the rounded centre is exact to a millionth of a radian.
constexpr Int64 kRadial = Int64{1} << 20;
// The duplicate-mark grid reaches this far beyond the canvas's surface.
constexpr Int64 kGridPad = 64;

Integer Lim(Int64 v) noexcept { return static_cast<Integer>(std::clamp<Int64>(v, -kLimit, kLimit)); }
Integer Cv(Int64 v) noexcept { return static_cast<Integer>(std::clamp<Int64>(v, -kCanvasMax, kCanvasMax)); }
bool Finite(double v) noexcept { return std::isfinite(v); }

// A pixel coordinate of an item, limited and rounded with halves to even.
Int64 RoundPixel(double v) noexcept {
    return TScaleMapping::RoundHalfEven(static_cast<Extended>(std::clamp(v, -double(kLimit), double(kLimit))));
}
// A pixel offset or size, rounded with halves to even.
Int64 RoundOffset(double v) noexcept {
    return TScaleMapping::RoundHalfEven(static_cast<Extended>(std::clamp(v, -kOffsetMax, kOffsetMax)));
}
Int64 RoundReal(double v) noexcept { return Round(static_cast<Extended>(v)); }

Integer LayerIndex(Integer layer) noexcept { return std::clamp<Integer>(layer, 1, TItemRenderInput::LayerCount) - 1; }

// v within the range a … b, ends included, in either order.
bool Between(double v, double a, double b) noexcept { return a <= b ? v >= a && v <= b : v >= b && v <= a; }
// The interval lo … hi (lo ≤ hi) meets the range a … b, ends included, in either order.
bool Overlaps(double lo, double hi, double a, double b) noexcept {
    return a <= b ? lo <= b && hi >= a : lo <= a && hi >= b;
}

bool IsTextKind(Byte kind) noexcept { return kind == ikText || kind == ikOffsetText; }

TPenStyle ValidStyle(TPenStyle s) noexcept { return s <= psInsideFrame ? s : psSolid; }

// Whether a coordinate of an item is a pixel position: point 0 or 1 (one-point kinds use
// point 0), axis 0 for x and 1 for y.
bool IsPixel(Byte mode, int point, int axis) noexcept {
    switch (mode) {
        case qcmPixel: return true;
        case qcmWorldPixel: return point == 1;
        case qcmPixelWorld: return point == 0;
        case qcmPixelXWorldY: return axis == 0;
        case qcmWorldXPixelY: return axis == 1;
        default: return false;
    }
}

// Turns the coordinates of one item into canvas positions.
struct Placer {
    const TItemRenderInput& In;
    const TLayerMapping& Map;
    Int64 WorldDX, WorldDY;  // from control to canvas: Left − MarginLeft, Top − MarginTop

    Placer(const TItemRenderInput& in, Integer layer) noexcept
        : In(in),
          Map(in.Layers[LayerIndex(layer)]),
          WorldDX(Int64{in.Left} - in.Geometry.MarginLeft),
          WorldDY(Int64{in.Top} - in.Geometry.MarginTop) {}

    Int64 MapX(double v) const noexcept { return Map.X.MapFast(v); }
    Int64 MapY(double v) const noexcept { return Map.Y.MapFast(v); }

    // A control position, limited, on the canvas.
    Integer CX(Int64 control) const noexcept { return Cv(Lim(control) + WorldDX); }
    Integer CY(Int64 control) const noexcept { return Cv(Lim(control) + WorldDY); }
    // A canvas position moved by a pixel offset, limited as a control position.
    Integer RelX(Int64 canvas) const noexcept { return CX(canvas - WorldDX); }
    Integer RelY(Int64 canvas) const noexcept { return CY(canvas - WorldDY); }

    bool WorldX(double v, Integer& out) const noexcept {
        if (!Finite(v)) return false;
        out = CX(MapX(v));
        return true;
    }
    bool WorldY(double v, Integer& out) const noexcept {
        if (!Finite(v)) return false;
        out = CY(MapY(v));
        return true;
    }
    bool PixelX(double v, Integer& out) const noexcept {
        if (!Finite(v)) return false;
        out = Cv(RoundPixel(v) + In.Left);
        return true;
    }
    bool PixelY(double v, Integer& out) const noexcept {
        if (!Finite(v)) return false;
        out = Cv(RoundPixel(v) + In.Top);
        return true;
    }
    bool X(bool pixel, double v, Integer& out) const noexcept { return pixel ? PixelX(v, out) : WorldX(v, out); }
    bool Y(bool pixel, double v, Integer& out) const noexcept { return pixel ? PixelY(v, out) : WorldY(v, out); }

    // A world point as control pixels, before the limit (for kinds that add pixel offsets).
    bool Control(double x, double y, Int64& px, Int64& py) const noexcept {
        if (!Finite(x) || !Finite(y)) return false;
        px = MapX(x);
        py = MapY(y);
        return true;
    }
    bool World(double x, double y, TPoint& out) const noexcept { return WorldX(x, out.X) && WorldY(y, out.Y); }
    // Point 0 (X, Y) or 1 (X2, Y2) of an item in its coordinate mode.
    bool Point(const TqxChartItem& it, int point, TPoint& out) const noexcept {
        const double x = point == 0 ? it.X : it.X2, y = point == 0 ? it.Y : it.Y2;
        return X(IsPixel(it.CoordMode, point, 0), x, out.X) && Y(IsPixel(it.CoordMode, point, 1), y, out.Y);
    }
};

// The box of two corners with the larger x and y each one further, so that a canvas
// rectangle (right and bottom excluded) covers both corner pixels.
TRect Enlarged(TPoint a, TPoint b) noexcept {
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1};
}

void Segment(TCanvas* c, Int64 x1, Int64 y1, Int64 x2, Int64 y2) {
    c->MoveTo(Cv(x1), Cv(y1));
    c->LineTo(Cv(x2), Cv(y2));
}


}  // namespace

TItemRenderer::TItemRenderer() = default;
TItemRenderer::~TItemRenderer() = default;

// =======================================================================================
// [SECTION] Canvas settings

namespace {
// Hands a setting to the canvas only when it differs from what the canvas holds, and counts
// the handover.
template <class Cache, class V, class Apply>
void Handover(Cache& cache, const V& v, Integer& count, Apply apply) {
    if (!cache.Differs(v)) return;
    apply(v);
    cache.Set(v);
    ++count;
}
}  // namespace

void TItemRenderer::PenColor(TCanvas* c, TColor v) {
    Handover(penColor_, v, stats_.PenColor, [c](TColor x) { c->Pen()->SetColor(x); });
}
void TItemRenderer::PenStyle(TCanvas* c, TPenStyle v) {
    Handover(penStyle_, v, stats_.PenStyle, [c](TPenStyle x) { c->Pen()->SetStyle(x); });
}
void TItemRenderer::PenWidth(TCanvas* c, Integer v) {
    Handover(penWidth_, v, stats_.PenWidth, [c](Integer x) { c->Pen()->SetWidth(x); });
}
void TItemRenderer::BrushColor(TCanvas* c, TColor v) {
    Handover(brushColor_, v, stats_.BrushColor, [c](TColor x) { c->Brush()->SetColor(x); });
}
void TItemRenderer::BrushStyle(TCanvas* c, TBrushStyle v) {
    Handover(brushStyle_, v, stats_.BrushStyle, [c](TBrushStyle x) { c->Brush()->SetStyle(x); });
}
void TItemRenderer::FontColor(TCanvas* c, TColor v) {
    Handover(fontColor_, v, stats_.FontColor, [c](TColor x) { c->Font()->SetColor(x); });
}
void TItemRenderer::FontFace(TCanvas* c, const std::string& name, TFontStyles style, Integer size) {
    Handover(fontName_, name, stats_.FontFace, [c](const std::string& x) { c->Font()->SetName(x); });
    Handover(fontStyle_, style, stats_.FontFace, [c](TFontStyles x) { c->Font()->SetStyle(x); });
    Handover(fontSize_, size, stats_.FontFace, [c](Integer x) { c->Font()->SetSize(x); });
}

// DrawMark restores the brush colour but may leave another brush style and, for characters,
// the font colour; the caches follow what the canvas now holds.
void TItemRenderer::SyncFromCanvas(TCanvas* c) {
    brushColor_.Set(c->Brush()->Color());
    brushStyle_.Set(c->Brush()->Style());
    fontColor_.Set(c->Font()->Color());
}

void TItemRenderer::LineSettings(TCanvas* c, TColor pen, TPenStyle style, TColor brush, TBrushStyle brushStyle) {
    PenColor(c, pen);
    PenStyle(c, style);
    BrushColor(c, brush);
    BrushStyle(c, brushStyle);
}

void TItemRenderer::LosePen(TCanvas* c) {
    FlushPolyline(c);
    penKnown_ = false;
}

// =======================================================================================
// [SECTION] Polylines

void TItemRenderer::AddPolylinePoint(Integer X, Integer Y, TCanvas* Canvas) {
    if (polyCount_ == 0) poly_[polyCount_++] = pen_;
    poly_[polyCount_++] = {X, Y};
    // The logical pen follows the buffer, so that a relative line continues from the last
    // point even before the polyline is drawn.
    pen_ = {X, Y};
    penKnown_ = true;
    if (polyCount_ == PolylineCapacity) {
        FlushPolyline(Canvas);
        poly_[0] = {X, Y};
        polyCount_ = 1;
    }
}

void TItemRenderer::FlushPolyline(TCanvas* Canvas) {
    if (polyCount_ == 0) return;
    const TPoint last = poly_[polyCount_ - 1];
    // A single point is what a full buffer starts the next one with: it draws nothing, and
    // the pens are already there.
    if (polyCount_ >= 2 && Canvas != nullptr) {
        Canvas->Polyline(std::span<const TPoint>(poly_.data(), static_cast<std::size_t>(polyCount_)));
        Canvas->MoveTo(last.X, last.Y);
    }
    pen_ = last;
    polyCount_ = 0;
}

// =======================================================================================
// [SECTION] The steps of RenderData

void TItemRenderer::ResetDuplicateGrid(const TItemRenderInput& in) {
    gridFilled_ = false;
    gridW_ = gridH_ = 0;
    if (!in.AvoidDuplicateMarks || in.Canvas == nullptr) return;
    const Integer d = std::clamp<Integer>(in.MinDupMarkDist, 1, 3);
    gridDist_ = d;
    const TSurface& s = in.Canvas->Surface();
    if (s.Bits == nullptr) return;
    // Cells for the canvas positions −d … Width + d − 1 (and alike for y), as far as the
    // canvas can show them.
    const Int64 x0 = std::max<Int64>(-d, -kGridPad), x1 = std::min<Int64>(Int64{in.Geometry.Width} + d, Int64{s.Width} + kGridPad);
    const Int64 y0 = std::max<Int64>(-d, -kGridPad), y1 = std::min<Int64>(Int64{in.Geometry.Height} + d, Int64{s.Height} + kGridPad);
    if (x1 <= x0 || y1 <= y0) return;
    gridX0_ = x0;
    gridY0_ = y0;
    gridW_ = x1 - x0;
    gridH_ = y1 - y0;
}

bool TItemRenderer::DuplicateMark(const TItemRenderInput&, Integer x, Integer y, Byte symbol) {
    if (gridW_ == 0) return false;
    if (!gridFilled_) {
        // Filled at the first mark of the paint, so that charts without marks pay nothing.
        grid_.assign(static_cast<std::size_t>(gridW_ * gridH_), -1);
        gridFilled_ = true;
    }
    const Int64 cx = Int64{x} - gridX0_, cy = Int64{y} - gridY0_;
    if (cx >= 0 && cx < gridW_ && cy >= 0 && cy < gridH_ && grid_[std::size_t(cy * gridW_ + cx)] == symbol) return true;
    const Int64 d = gridDist_;
    const Int64 i0 = std::max<Int64>(cx - d, 0), i1 = std::min<Int64>(cx + d, gridW_ - 1);
    const Int64 k0 = std::max<Int64>(cy - d, 0), k1 = std::min<Int64>(cy + d, gridH_ - 1);
    for (Int64 k = k0; k <= k1; ++k)
        for (Int64 i = i0; i <= i1; ++i) grid_[std::size_t(k * gridW_ + i)] = symbol;
    return false;
}

void TItemRenderer::StartItems(const TItemRenderInput& in) {
    TCanvas* c = in.Canvas;
    if (c == nullptr) return;
    polyCount_ = 0;
    // Given to the canvas whatever it held before, and recorded.
    penWidth_.Known = penColor_.Known = brushColor_.Known = fontColor_.Known = penStyle_.Known = false;
    brushStyle_.Known = fontName_.Known = fontStyle_.Known = fontSize_.Known = false;
    PenWidth(c, in.LineWidth);
    pen_ = {in.Left, in.Top};
    penKnown_ = true;
    c->MoveTo(in.Left, in.Top);
    PenColor(c, in.ChartColor);
    BrushColor(c, in.ChartColor);
    FontColor(c, in.ChartColor);
    PenStyle(c, psSolid);
    c->SetTextAlign(TA_LEFT | TA_TOP);
}

namespace {

// Whether a record is a world line-to of one layer and class with the given colour, fill,
// style and width, tested on all those fields at once: the record's bytes, 16 at a time, are
// compared under a mask with the bytes they must hold. A style outside the enumeration does
// not match (Draw reads it as solid); nor does the padding between fields count.
class TLineToMatch {
public:
    TLineToMatch(TColor color, TColor fill, TPenStyle style, Integer width, Byte itemClass, Integer layer) noexcept {
        Byte want[sizeof(TqxChartItem)] = {}, mask[sizeof(TqxChartItem)] = {};
        const auto put = [&](std::size_t offset, const auto& value) {
            std::memcpy(want + offset, &value, sizeof value);
            std::memset(mask + offset, 0xFF, sizeof value);
        };
        put(offsetof(TqxChartItem, Color), color);
        put(offsetof(TqxChartItem, FillColor), fill);
        put(offsetof(TqxChartItem, PenStyle), style);
        put(offsetof(TqxChartItem, LineWidth), width);
        put(offsetof(TqxChartItem, ItemClass), itemClass);
        put(offsetof(TqxChartItem, ItemKind), static_cast<Byte>(ikLineTo));
        put(offsetof(TqxChartItem, Layer), layer);
        put(offsetof(TqxChartItem, CoordMode), static_cast<Byte>(qcmWorld));
        for (std::size_t c = 0; c < 4; ++c) {
            std::memcpy(want_[c], want + kChunks[c], 16);
            std::memcpy(mask_[c], mask + kChunks[c], 16);
        }
    }

    bool operator()(const TqxChartItem& it) const noexcept {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&it);
#if defined(__SSE2__)
        __m128i d = _mm_setzero_si128();
        for (std::size_t c = 0; c < 4; ++c) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + kChunks[c]));
            const __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(want_[c]));
            d = _mm_or_si128(d, _mm_and_si128(_mm_xor_si128(v, w), _mm_load_si128(reinterpret_cast<const __m128i*>(mask_[c]))));
        }
        return _mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_setzero_si128())) == 0xFFFF;
#else
        unsigned char d = 0;
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t b = 0; b < 16; ++b) d |= (bytes[kChunks[c] + b] ^ want_[c][b]) & mask_[c][b];
        return d == 0;
#endif
    }

    // The four 16-byte pieces of a record that hold the fields above.
    static constexpr std::size_t kChunks[4] = {32, 48, 64, sizeof(TqxChartItem) - 16};
    static constexpr bool Covered(std::size_t offset, std::size_t size) {
        for (std::size_t c : kChunks)
            if (offset >= c && offset + size <= c + 16) return true;
        return false;
    }

private:
    alignas(16) unsigned char want_[4][16];
    alignas(16) unsigned char mask_[4][16];
};
static_assert(TLineToMatch::Covered(offsetof(TqxChartItem, Color), sizeof(TColor)) &&
              TLineToMatch::Covered(offsetof(TqxChartItem, FillColor), sizeof(TColor)) &&
              TLineToMatch::Covered(offsetof(TqxChartItem, PenStyle), sizeof(TPenStyle)) &&
              TLineToMatch::Covered(offsetof(TqxChartItem, LineWidth), sizeof(Integer)) &&
              TLineToMatch::Covered(offsetof(TqxChartItem, ItemClass), 1) && TLineToMatch::Covered(offsetof(TqxChartItem, ItemKind), 1) &&
              TLineToMatch::Covered(offsetof(TqxChartItem, Layer), sizeof(Integer)) &&
              TLineToMatch::Covered(offsetof(TqxChartItem, CoordMode), 1),
              "the matched fields must lie in the compared pieces");

}  // namespace

// The common case of a long curve, without the detours of Draw: an open polyline means that
// the pen is known and that the caches hold the settings of its line-tos (every other kind
// draws it out first), so world line-tos of the same layer in the same colour, style, fill and
// width only add their points. The run ends at the first item that is anything else, and Draw
// takes that one. It must give what Draw gives; the tests compare both paths.
std::size_t TItemRenderer::JoinRun(const TItemRenderInput& in, const TQxItemContainer& container,
                                   std::span<const TqxChartItem> items, std::size_t i,
                                   const std::array<bool, 256>& classVisible) {
    if (polyCount_ == 0 || in.Monochrome || !classVisible[items[i].ItemClass]) return i;
    const Integer layerNumber = items[i].Layer, layer = LayerIndex(layerNumber);
    // Items of the first one's class: a run of mixed classes goes on after Draw took the one
    // of another class.
    const TLineToMatch joins(penColor_.Value, brushColor_.Value, penStyle_.Value, penWidth_.Value, items[i].ItemClass,
                             layerNumber);
    const TAxisMapping& mx = in.Layers[layer].X;
    const TAxisMapping& my = in.Layers[layer].Y;
    const Int64 dx = Int64{in.Left} - in.Geometry.MarginLeft, dy = Int64{in.Top} - in.Geometry.MarginTop;
    // Both coordinates at once where the offsets cannot take a limited position out of the
    // canvas range; otherwise one by one.
    const TPairMapper pair(in.Layers[layer], kLimit);
    const bool pairs = pair.Usable() && dx > -kCanvasMax / 2 && dx < kCanvasMax / 2 && dy > -kCanvasMax / 2 &&
                       dy < kCanvasMax / 2;
    const Integer pdx = static_cast<Integer>(dx), pdy = static_cast<Integer>(dy);
    static_assert(offsetof(TqxChartItem, Y) == offsetof(TqxChartItem, X) + sizeof(double));
    TPoint* buffer = poly_.data();
    Integer count = polyCount_;
    const std::size_t n = items.size();
    bool going = true;
    while (going && i < n && joins(items[i])) {
        // The container knows how far the items alike this one go: of those only the
        // coordinates are read, the least memory a curve of records can cost.
        const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(container.LineToRunEnd(static_cast<Integer>(i))), n);
        // Their coordinates packed, as a series holds its points: 16 bytes a point to read
        // instead of a record's cache lines. A point the pair mapper leaves is taken below.
        const double* packed = pairs ? container.Coordinates(static_cast<Integer>(end)) : nullptr;
        for (; i < end; ++i) {
            if (packed != nullptr) {
                polyCount_ = count;
                i = SeriesRun<false>(in, pair, dx, dy, packed, 0, 0, i, end);
                count = polyCount_;
                if (i == end) break;
            }
            const TqxChartItem& it = items[i];
            // The items stream through memory once per paint; asking for them ahead pays.
            const auto* ahead = reinterpret_cast<const char*>(&items[std::min(i + 40, n - 1)].X);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 2 * sizeof(double) - 1);
            // The quick test fails for values that are not finite; those end the run.
            if (!(pairs && pair.MapTo(&it.X, pdx, pdy, buffer + count))) {
                if (!Finite(it.X) || !Finite(it.Y)) {
                    going = false;
                    break;
                }
                buffer[count] = {Cv(Lim(mx.MapFast(it.X)) + dx), Cv(Lim(my.MapFast(it.Y)) + dy)};
            }
            if (++count == PolylineCapacity) {
                polyCount_ = count;
                FlushPolyline(in.Canvas);
                buffer[0] = buffer[count - 1];
                count = 1;
            }
        }
    }
    polyCount_ = count;
    pen_ = buffer[count - 1];
    return i;
}

void TItemRenderer::RenderContainer(const TItemRenderInput& in, const std::shared_ptr<const TQxItemContainer>& container,
                                    std::span<const std::string> texts, bool isAnnotation, int textFilter) {
    // Held for the pass: a handler may make the chart drop or swap its container.
    const std::shared_ptr<const TQxItemContainer> hold = container;
    if (!hold) return;
    const std::array<bool, 256>& classVisible = isAnnotation ? in.AnnotClassVisible : in.ClassVisible;
    // Only handlers can change the container during the pass; after each one the items are
    // taken afresh (a handler may add, clear or move them).
    std::span<const TqxChartItem> items = hold->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TqxChartItem& item = items[i];
        if (textFilter != 0 && IsTextKind(item.ItemKind) != (textFilter == 2)) continue;
        if (!classVisible[item.ItemClass] || !in.LayerVisible[LayerIndex(item.Layer)]) continue;
        const Integer index = static_cast<Integer>(i);
        if (in.OnBeforeRenderChartItem) {
            TqxChartItem copy = item;
            in.OnBeforeRenderChartItem(copy, index, isAnnotation);
            // The handler may have changed the kind, or cleared or refilled the container: the
            // points are looked up now, for the item now at this index.
            if (copy.ItemKind == ikSeries) {
                if (const TqxSeriesPoints* points = hold->SeriesAt(index)) DrawSeries(in, copy, *points);
            } else {
                Draw(in, copy, texts, isAnnotation, index);
            }
            items = hold->Items();
        } else {
            if (item.ItemKind == ikSeries) {
                // A record of kind 25 that is not a series of this container draws nothing.
                if (const TqxSeriesPoints* points = hold->SeriesAt(index)) DrawSeries(in, item, *points);
                continue;
            }
            if (item.ItemKind == ikLineTo) {
                const std::size_t next = JoinRun(in, *hold, items, i, classVisible);
                if (next > i) {
                    i = next - 1;
                    continue;
                }
            }
            const bool text = IsTextKind(item.ItemKind);
            Draw(in, item, texts, isAnnotation, index);
            if (text) items = hold->Items();
        }
    }
}

// =======================================================================================
// [SECTION] Series

// A series draws what a move-to to its first point and a line-to to each further point, all
// with the series' record's attributes, draw: each step below is that of Draw for the kind it
// stands for. Only the line-tos' settings are taken over once, at the first point that is
// placed, since they are the same for every point and nothing in between changes the caches.
void TItemRenderer::DrawSeries(const TItemRenderInput& in, const TqxChartItem& Item, const TqxSeriesPoints& points) {
    TCanvas* cv = in.Canvas;
    const std::size_t n = points.Count();
    if (cv == nullptr || n == 0) return;
    const bool mono = in.Monochrome;
    const TColor c = mono ? clBlack : Item.Color;
    const TColor b = mono ? clWhite : Item.FillColor;
    const TPenStyle style = ValidStyle(Item.PenStyle);
    const Placer p(in, Item.Layer);
    const bool pixelX = IsPixel(Item.CoordMode, 0, 0), pixelY = IsPixel(Item.CoordMode, 0, 1);
    const auto place = [&](std::size_t i, TPoint& q) {
        return p.X(pixelX, points.X(i), q.X) && p.Y(pixelY, points.Y(i), q.Y);
    };
    const auto width = [&] {
        if (!penWidth_.Differs(Item.LineWidth)) return;
        FlushPolyline(cv);
        PenWidth(cv, Item.LineWidth);
    };

    // The move-to: it ends the polyline, as every kind but the two line kinds does.
    FlushPolyline(cv);
    TPoint q;
    if (!place(0, q)) {
        penKnown_ = false;
    } else {
        width();
        pen_ = q;
        penKnown_ = true;
        cv->MoveTo(q.X, q.Y);
    }

    // The line-tos. World points of a layer that is linear on both axes take the quick way
    // while they pass the pair mapper's test and the pen is known; every other point, and the
    // first of all, takes the steps of Draw.
    const Int64 dx = Int64{in.Left} - in.Geometry.MarginLeft, dy = Int64{in.Top} - in.Geometry.MarginTop;
    const TPairMapper pair(in.Layers[LayerIndex(Item.Layer)], kLimit);
    const bool quick = !pixelX && !pixelY && pair.Usable() && dx > -kCanvasMax / 2 && dx < kCanvasMax / 2 &&
                       dy > -kCanvasMax / 2 && dy < kCanvasMax / 2;
    const bool even = points.EvenlySpaced();
    bool settled = false, columns = false;
    std::size_t i = 1;
    while (i < n) {
        if (quick && settled && penKnown_) {
            if (columns) {
                i = even ? SeriesColumns<true>(in, Item.Layer, points, i) : SeriesColumns<false>(in, Item.Layer, points, i);
                if (i == n) break;
            }
            i = even ? SeriesRun<true>(in, pair, dx, dy, points.Data(), points.X0(), points.DX(), i, n)
                     : SeriesRun<false>(in, pair, dx, dy, points.Data(), 0, 0, i, n);
            if (i == n) break;
        }
        if (!place(i++, q)) {
            LosePen(cv);
            continue;
        }
        if (!settled) {
            width();
            if (penColor_.Differs(c) || penStyle_.Differs(style) || brushColor_.Differs(b) ||
                brushStyle_.Differs(bsSolid)) {
                FlushPolyline(cv);
                LineSettings(cv, c, style, b);
            }
            settled = true;
            columns = quick && cv->ReducePolylines() && cv->StrokesUnion() && ColumnsPay(in, Item.Layer, points);
        }
        if (!penKnown_) {
            pen_ = q;
            penKnown_ = true;
            cv->MoveTo(q.X, q.Y);
            continue;
        }
        AddPolylinePoint(q.X, q.Y, cv);
    }
}

// The column pass pays where the points come many to a pixel column: evenly spaced samples at
// least four to a column, pairs as long as their columns hold that many (SeriesColumns looks).
// Evenly spaced samples also need every X finite, which holds when the last one is.
bool TItemRenderer::ColumnsPay(const TItemRenderInput& in, Integer layer, const TqxSeriesPoints& points) noexcept {
    if (!points.EvenlySpaced()) return true;
    const double last = TqxSeriesPoints::EvenX(points.X0(), points.DX(), points.Count() - 1);
    const double perPoint = std::fabs(in.Layers[LayerIndex(layer)].X.Fast.K * points.DX());
    return Finite(points.X0()) && Finite(last) && perPoint <= 0.25;
}

// The points i − 1, i, … of a series one pixel column at a time, on a layer linear on both
// axes and with a pen that StrokesUnion accepts: point i − 1 is the pen position, the settings
// are taken. The points of a run in one column paint what the at most four points of its
// TColumnRun paint, and those are found from the extremes of the run's values: the mapping of
// each axis is monotonic, so every point's pixel lies between those of the extremes, and only
// the extremes, the first and the last point are mapped (and every point of a column whose
// last point is an extreme, to tell whether that extreme is left). Returns the index of the
// first point it left: one that is not finite, or, for pairs, the first after columns too short
// for the pass to pay; n when it took all.
template <bool Even>
std::size_t TItemRenderer::SeriesColumns(const TItemRenderInput& in, Integer layer, const TqxSeriesPoints& points,
                                         std::size_t i) {
    TCanvas* cv = in.Canvas;
    const Placer p(in, layer);
    const TAxisMapping::TFastTerms& fx = in.Layers[LayerIndex(layer)].X.Fast;
    const std::size_t n = points.Count();
    const double* data = points.Data();
    const double x0 = points.X0(), step = points.DX();
    const auto xAt = [&](std::size_t k) { return Even ? TqxSeriesPoints::EvenX(x0, step, k) : data[2 * k]; };
    const auto yAt = [&](std::size_t k) { return Even ? data[k] : data[2 * k + 1]; };
    const auto cx = [&](double x) { return p.CX(p.MapX(x)); };
    const auto cy = [&](double y) { return p.CY(p.MapY(y)); };

    // The pass's first point is the pen position, already at the end of the buffer.
    bool skip = true;
    std::size_t width = Even ? static_cast<std::size_t>(std::min(1e9, 1 / std::fabs(fx.K * step))) : 1;
    int shortColumns = 0;
    std::size_t k = i - 1;
    while (k < n) {
        const double yk = yAt(k);
        if (!Finite(yk)) return k;
        const Integer key = cx(xAt(k));
        TValueExtent ext{1, yk, yk};
        std::size_t e = k + 1;
        bool stop = false;
        if constexpr (Even) {
            // X grows (or falls) with the sample number, and so does its column: the column
            // ends where a search from the last column's width finds the next one.
            std::size_t good = k, bad = n;  // the last index known in the column, the first known past it
            const auto probe = [&](std::size_t q) {
                if (q <= good || q >= bad) return;
                (cx(xAt(q)) == key ? good : bad) = q;
            };
            // First as wide as the last column, give or take one; then doubling steps.
            const std::size_t g = k + std::max<std::size_t>(width, 1);
            probe(g - 1);
            if (bad == g - 1) {
                probe(g - 2);
            } else {
                probe(g);
                if (good == g) probe(g + 1);
            }
            for (std::size_t stride = std::max<std::size_t>(width, 1); bad == n && good + 1 < n; stride *= 2)
                probe(std::min(good + stride, n - 1));
            while (bad - good > 1) probe(good + (bad - good) / 2);
            width = bad - k;
            const TValueExtent rest = FiniteExtent(data + k + 1, bad - k - 1);
            e = k + 1 + rest.Count;
            stop = e < bad;
            if (rest.Count > 0) {
                ext.Low = std::min(ext.Low, rest.Low);
                ext.High = std::max(ext.High, rest.High);
            }
        } else {
            // The X values that surely fall into the column: a band whose ends map to it, found
            // from the column's edges computed in doubles and moved inwards a few steps where
            // those land just outside; points outside the band are checked one by one.
            double a = std::numeric_limits<double>::infinity(), b = -a;
            if (fx.K != 0) {
                const double c = static_cast<double>(Int64{key} - p.WorldDX);
                const double middle = (c - fx.D) / fx.K;
                const auto inside = [&](double u) {
                    for (int t = 0; t < 16 && Finite(u); ++t, u = std::nextafter(u, middle))
                        if (cx(u) == key) return u;
                    return std::numeric_limits<double>::quiet_NaN();
                };
                double u = inside((c - 0.5 - fx.D) / fx.K), v = inside((c + 0.5 - fx.D) / fx.K);
                if (u > v) std::swap(u, v);
                if (u <= v) {
                    a = u;
                    b = v;
                }
            }
            for (;;) {
                const TValueExtent run = BandExtent(data + 2 * e, n - e, a, b);
                if (run.Count > 0) {
                    ext.Low = std::min(ext.Low, run.Low);
                    ext.High = std::max(ext.High, run.High);
                    e += run.Count;
                }
                if (e == n) break;
                const double x = data[2 * e], y = data[2 * e + 1];
                if (!Finite(x) || !Finite(y)) {
                    stop = true;
                    break;
                }
                if (cx(x) != key) break;
                ext.Low = std::min(ext.Low, y);
                ext.High = std::max(ext.High, y);
                ++e;
            }
        }

        TColumnRun run;
        run.X = key;
        run.First = cy(yk);
        run.Last = cy(yAt(e - 1));
        const Integer ya = cy(ext.Low), yb = cy(ext.High);
        run.Low = std::min(ya, yb);
        run.High = std::max(ya, yb);
        if (run.Low != run.High && (run.Last == run.Low || run.Last == run.High)) {
            // The last point is an extreme: it is left when it occurs before the column's final
            // stretch of points in its pixel.
            std::size_t t = e - 1;
            while (t > k && cy(yAt(t - 1)) == run.Last) --t;
            bool before = false;
            for (std::size_t m = k; m < t && !before; ++m) before = cy(yAt(m)) == run.Last;
            (run.Last == run.Low ? run.LowLeft : run.HighLeft) = before;
        }
        TPoint out[4];
        const int count = ColumnRunPoints(run, out);
        for (int j = skip ? 1 : 0; j < count; ++j) AddPolylinePoint(out[j].X, out[j].Y, cv);
        skip = false;

        if (stop) return e;
        if constexpr (!Even) {
            shortColumns = e - k < 4 ? shortColumns + 1 : 0;
            if (shortColumns == 8) return e;
        }
        k = e;
    }
    return n;
}

// Points i, i + 1, … n − 1 of a series (data and, for evenly spaced samples, x0 and step as
// TqxSeriesPoints holds them) as AddPolylinePoint takes them, up to the first point that the
// pair mapper leaves to MapFast's careful path (or that is NaN or infinite); returns its index,
// or n when all went this way. The pen is known and the settings are taken.
template <bool Even>
std::size_t TItemRenderer::SeriesRun(const TItemRenderInput& in, const TPairMapper& mapper, Int64 dx, Int64 dy,
                                     const double* data, double x0, double step, std::size_t i, std::size_t n) {
    // A copy of its own, which the stores into the buffer cannot touch.
    const TPairMapper pair = mapper;
    const Integer pdx = static_cast<Integer>(dx), pdy = static_cast<Integer>(dy);
    TPoint* buffer = poly_.data();
    const bool opened = polyCount_ == 0;
    std::size_t count = opened ? 1 : static_cast<std::size_t>(polyCount_);
    if (opened) buffer[0] = pen_;
    const std::size_t from = i;
    while (i < n) {
        // As many points as fill the buffer, mapped at once; a batch with a point that fails
        // the quick test is taken again one point at a time, up to that point.
        const std::size_t m = std::min<std::size_t>(PolylineCapacity - count, n - i);
        const bool all = Even ? pair.MapEven(x0, step, i, data + i, m, pdx, pdy, buffer + count)
                              : pair.MapPairs(data + 2 * i, m, pdx, pdy, buffer + count);
        if (!all) {
            std::size_t k = 0;
            for (; k < m; ++k) {
                const bool mapped =
                    Even ? pair.MapTo(TqxSeriesPoints::EvenX(x0, step, i + k), data[i + k], pdx, pdy, buffer + count + k)
                         : pair.MapTo(data + 2 * (i + k), pdx, pdy, buffer + count + k);
                if (!mapped) break;
            }
            count += k;
            i += k;
            break;
        }
        count += m;
        i += m;
        if (count == PolylineCapacity) {
            polyCount_ = static_cast<Integer>(count);
            FlushPolyline(in.Canvas);
            buffer[0] = buffer[count - 1];
            count = 1;
        }
    }
    if (i == from) {
        // Nothing added: the buffer stays as it was.
        if (opened) count = 0;
    } else {
        pen_ = buffer[count - 1];
    }
    polyCount_ = static_cast<Integer>(count);
    return i;
}

void TItemRenderer::RenderItemPasses(const TItemRenderInput& in) {
    if (in.Canvas == nullptr) return;
    if (!in.DataOnTop) {
        RenderContainer(in, in.DataItems, in.DataTexts, false, 0);
        FlushPolyline(in.Canvas);
    }
    if (in.ShowAnnotations) {
        if (in.AnnotTextOnTop) {
            RenderContainer(in, in.Annotations, in.AnnotTexts, true, 1);
            RenderContainer(in, in.Annotations, in.AnnotTexts, true, 2);
        } else {
            RenderContainer(in, in.Annotations, in.AnnotTexts, true, 0);
        }
        FlushPolyline(in.Canvas);
    }
    if (in.DataOnTop) {
        RenderContainer(in, in.DataItems, in.DataTexts, false, 0);
        FlushPolyline(in.Canvas);
    }
}

void TItemRenderer::RenderItemsAndLabels(const TItemRenderInput& in) {
    StartItems(in);
    RenderItemPasses(in);
    RenderTextLabels(in);
}

// =======================================================================================
// [SECTION] Items

void TItemRenderer::DrawMarkAt(const TItemRenderInput& in, TCanvas* c, Byte symbol, Integer x, Integer y,
                               bool dupTest) {
    if (dupTest && in.AvoidDuplicateMarks && DuplicateMark(in, x, y, symbol)) return;
    DrawMark(c, symbol, x, y);
    SyncFromCanvas(c);
}

void TItemRenderer::RenderItem(const TItemRenderInput& in, const TqxChartItem& Item,
                               std::span<const std::string> LongTexts, bool IsAnnotation, Integer Index) {
    Draw(in, Item, LongTexts, IsAnnotation, Index);
}

void TItemRenderer::Draw(const TItemRenderInput& in, const TqxChartItem& Item, std::span<const std::string> LongTexts,
                         bool IsAnnotation, Integer Index) {
    TCanvas* cv = in.Canvas;
    const Byte kind = Item.ItemKind;
    if (cv == nullptr || kind == ikNone || kind == ikUnused10 || kind == ikUnused11 || kind > ikPlusMark) return;

    const bool mono = in.Monochrome;
    const TColor c = mono ? clBlack : Item.Color;
    const TColor b = mono ? clWhite : Item.FillColor;
    const TColor fill = mono ? clSilver : Item.FillColor;
    const TPenStyle style = ValidStyle(Item.PenStyle);

    if (IsTextKind(kind)) {
        FlushPolyline(cv);
        RenderText(in, Item, LongTexts, IsAnnotation, Index, c, b);
        return;
    }
    const Placer p(in, Item.Layer);
    // Every kind but the texts draws with the item's pen width; it is taken over once the
    // item's values are known to be usable, so that an item that draws nothing changes nothing.
    // The width of a polyline is that of its points: a new width ends it.
    auto width = [&] {
        if (!penWidth_.Differs(Item.LineWidth)) return;
        FlushPolyline(cv);
        PenWidth(cv, Item.LineWidth);
    };

    // The two kinds that join the polyline without ending it.
    if (kind == ikLineTo || kind == ikLineRelative) {
        TPoint q;
        if (kind == ikLineTo) {
            if (!p.Point(Item, 0, q)) return LosePen(cv);
        } else {
            if (!penKnown_ || !Finite(Item.X) || !Finite(Item.Y)) return LosePen(cv);
            q = {p.RelX(Int64{pen_.X} + RoundOffset(Item.X)), p.RelY(Int64{pen_.Y} + RoundOffset(Item.Y))};
        }
        width();
        if (penColor_.Differs(c) || penStyle_.Differs(style) || brushColor_.Differs(b) || brushStyle_.Differs(bsSolid)) {
            FlushPolyline(cv);
            LineSettings(cv, c, style, b);
        }
        if (!penKnown_) {
            // After a gap the curve resumes here, without a segment leading to it.
            pen_ = q;
            penKnown_ = true;
            cv->MoveTo(q.X, q.Y);
            return;
        }
        AddPolylinePoint(q.X, q.Y, cv);
        return;
    }

    FlushPolyline(cv);
    switch (kind) {
        case ikMark: {
            TPoint q;
            if (Item.CoordMode == qcmWorld) {
                const TLayerRanges& r = in.Ranges[LayerIndex(Item.Layer)];
                if (!Between(Item.X, r.XLow, r.XHigh) || !Between(Item.Y, r.YLow, r.YHigh)) return;
                if (!p.World(Item.X, Item.Y, q)) return;
            } else {
                const TChartGeometry& g = in.Geometry;
                const double w = double(Int64{g.Width} - g.MarginLeft - g.MarginRight);
                const double h = double(Int64{g.Height} - g.MarginTop - g.MarginBottom);
                if (!(Item.X >= 0 && Item.X <= w && Item.Y >= 0 && Item.Y <= h)) return;
                if (!p.PixelX(Item.X, q.X) || !p.PixelY(Item.Y, q.Y)) return;
            }
            width();
            PenColor(cv, c);
            PenStyle(cv, style);
            // Filled symbols take the brush style as they find it: solid, so that they are filled.
            BrushStyle(cv, bsSolid);
            DrawMarkAt(in, cv, static_cast<Byte>(Item.IntParam3), q.X, q.Y, true);
            return;
        }
        case ikLine: {
            TPoint a, q;
            if (!p.Point(Item, 0, a) || !p.Point(Item, 1, q)) return;
            width();
            LineSettings(cv, c, style, b);
            if (a == q) return cv->SetPixels(a.X, a.Y, c);
            cv->MoveTo(a.X, a.Y);
            cv->LineTo(q.X, q.Y);
            return;
        }
        case ikRectangle: {
            TPoint a, q;
            if (!p.Point(Item, 0, a) || !p.Point(Item, 1, q)) return;
            width();
            LineSettings(cv, c, style, fill, Item.Hollow ? bsClear : bsSolid);
            if (a == q) return cv->SetPixels(a.X, a.Y, c);
            cv->Rectangle(Enlarged(a, q));
            return;
        }
        case ikFramedBox: {
            TPoint a, q;
            if (!p.Point(Item, 0, a) || !p.Point(Item, 1, q)) return;
            width();
            PenColor(cv, fill);
            PenStyle(cv, style);
            BrushColor(cv, fill);
            BrushStyle(cv, bsSolid);
            if (a == q) return cv->SetPixels(a.X, a.Y, fill);
            // x1 ≤ x2 and y1 ≥ y2: (x1, y1) is the bottom-left corner.
            const Integer x1 = std::min(a.X, q.X), x2 = std::max(a.X, q.X);
            const Integer y1 = std::max(a.Y, q.Y), y2 = std::min(a.Y, q.Y);
            cv->Rectangle(x1, y1, x2, y2);
            TColor c1 = mono ? clBlack : Item.FrameColor1, c2 = mono ? clBlack : Item.FrameColor2;
            switch (Item.FrameStyle) {
                case fsRaised: std::swap(c1, c2); [[fallthrough]];
                case fsLowered:
                    cv->MoveTo(x1, y1);
                    PenColor(cv, c1);
                    cv->LineTo(x1, y2);
                    cv->LineTo(x2, y2);
                    PenColor(cv, c2);
                    cv->LineTo(x2, y1);
                    cv->LineTo(x1, y1);
                    break;
                case fsEngraved: std::swap(c1, c2); [[fallthrough]];
                case fsEmbossed:
                    BrushStyle(cv, bsClear);
                    PenColor(cv, c1);
                    cv->Rectangle(x1 + 1, y2 + 1, x2, y1);
                    PenColor(cv, c2);
                    cv->Rectangle(x1, y2, x2 - 1, y1 - 1);
                    break;
                default: break;
            }
            return;
        }
        case ikBar3D: {
            TPoint a, q;
            if (!p.World(Item.X, Item.Y, a) || !p.World(Item.X2, Item.Y2, q)) return;
            Int64 x1 = std::min(a.X, q.X), x2 = std::max(a.X, q.X);
            const Int64 y1 = std::min(a.Y, q.Y), y2 = std::max(a.Y, q.Y);
            const double angle = Item.IntParam1 * std::numbers::pi / 180.0;
            const double depth = Item.IntParam2;
            const Int64 dx = RoundReal(std::cos(angle) * depth), dy = -RoundReal(std::sin(angle) * depth);
            if (Item.IntParam1 > 90) std::swap(x1, x2);
            width();
            LineSettings(cv, c, style, fill);
            const TPoint top[4] = {{Cv(x1), Cv(y1)}, {Cv(x1 + dx), Cv(y1 + dy)}, {Cv(x2 + dx), Cv(y1 + dy)}, {Cv(x2), Cv(y1)}};
            const TPoint side[4] = {{Cv(x2 + dx), Cv(y1 + dy)}, {Cv(x2), Cv(y1)}, {Cv(x2), Cv(y2)}, {Cv(x2 + dx), Cv(y2 + dy)}};
            cv->Polygon(top);
            cv->Polygon(side);
            cv->Rectangle(Cv(std::min(x1, x2)), Cv(y1), Cv(std::max(x1, x2) + 1), Cv(y2 + 1));
            return;
        }
        case ikMoveTo: {
            TPoint q;
            if (!p.Point(Item, 0, q)) {
                penKnown_ = false;
                return;
            }
            width();
            pen_ = q;
            penKnown_ = true;
            cv->MoveTo(q.X, q.Y);
            return;
        }
        case ikEllipse: {
            const double x1 = Item.X - Item.X2, y1 = Item.Y + Item.Y2, x2 = Item.X + Item.X2, y2 = Item.Y - Item.Y2;
            TPoint a, q;
            if (!p.World(x1, y1, a) || !p.World(x2, y2, q)) return;
            width();
            LineSettings(cv, c, style, fill, Item.Hollow ? bsClear : bsSolid);
            if (a == q) return cv->SetPixels(a.X, a.Y, c);
            cv->Ellipse(Enlarged(a, q));
            return;
        }
        case ikMoveRelative: {
            if (!penKnown_ || !Finite(Item.X) || !Finite(Item.Y)) {
                penKnown_ = false;
                return;
            }
            width();
            pen_ = {p.RelX(Int64{pen_.X} + RoundOffset(Item.X)), p.RelY(Int64{pen_.Y} + RoundOffset(Item.Y))};
            cv->MoveTo(pen_.X, pen_.Y);
            return;
        }
        case ikArrow:
        case ikDoubleArrow: {
            TPoint a, q;
            if (!p.Point(Item, 0, a) || !p.Point(Item, 1, q)) return;
            width();
            LineSettings(cv, c, style, fill, Item.Hollow ? bsClear : bsSolid);
            if (a == q) return cv->SetPixels(a.X, a.Y, c);
            // A styled shaft in the fill colour would vanish in its own gaps.
            const bool contrast = style != psSolid && c == fill;
            if (contrast) BrushColor(cv, ContrastColor(c));
            cv->MoveTo(a.X, a.Y);
            cv->LineTo(q.X, q.Y);
            if (contrast) BrushColor(cv, fill);
            const Integer length = Item.IntParam1;
            if (length <= 0) return;
            PenStyle(cv, psSolid);
            constexpr double pi = std::numbers::pi;
            double phi;
            if (a.X == q.X) {
                phi = q.Y > a.Y ? pi : 2 * pi;
            } else {
                const double t = std::atan(double(Int64{q.Y} - a.Y) / double(Int64{q.X} - a.X));
                phi = q.X > a.X ? t + pi / 2 : t + 3 * pi / 2;
            }
            const double half = pi / 9;
            auto ux = [&](double th) { return RoundReal(std::sin(th) * length); };
            auto uy = [&](double th) { return -RoundReal(std::cos(th) * length); };
            auto head = [&](TPoint tip, int sign) {
                const TPoint w1{Cv(tip.X + sign * ux(phi + half)), Cv(tip.Y + sign * uy(phi + half))};
                const TPoint w2{Cv(tip.X + sign * ux(phi - half)), Cv(tip.Y + sign * uy(phi - half))};
                if (Item.Hollow) {
                    cv->MoveTo(tip.X, tip.Y);
                    cv->LineTo(w1.X, w1.Y);
                    cv->MoveTo(tip.X, tip.Y);
                    cv->LineTo(w2.X, w2.Y);
                } else {
                    const TPoint triangle[3] = {tip, w1, w2};
                    cv->Polygon(triangle);
                }
            };
            head(q, -1);
            if (kind == ikDoubleArrow) head(a, 1);
            return;
        }
        case ikPixelBox: {
            Int64 px, py;
            if (!p.Control(Item.X, Item.Y, px, py)) return;
            const TPoint a{p.CX(px - Item.IntParam1), p.CY(py - Item.IntParam2)};
            const TPoint q{p.CX(px + Item.IntParam1), p.CY(py + Item.IntParam2)};
            width();
            LineSettings(cv, c, style, fill, Item.Hollow ? bsClear : bsSolid);
            if (a == q) return cv->SetPixels(a.X, a.Y, c);
            cv->Rectangle(Enlarged(a, q));
            return;
        }
        case ikErrorBarMark: {
            const TLayerRanges& r = in.Ranges[LayerIndex(Item.Layer)];
            const double lower = std::fabs(Item.X2), upper = std::fabs(Item.Y2);
            if (!Overlaps(Item.X - lower, Item.X + upper, r.XLow, r.XHigh) ||
                !Overlaps(Item.Y - lower, Item.Y + upper, r.YLow, r.YHigh))
                return;
            TPoint m;
            if (!p.World(Item.X, Item.Y, m)) return;
            const bool vertical = Item.IntParam1 == 0;
            Integer e1, e2;
            if (vertical ? !(p.WorldY(Item.Y - lower, e1) && p.WorldY(Item.Y + upper, e2))
                         : !(p.WorldX(Item.X - lower, e1) && p.WorldX(Item.X + upper, e2)))
                return;
            width();
            LineSettings(cv, c, style, b);
            for (const Integer e : {e1, e2}) {
                if (vertical) {
                    Segment(cv, m.X, m.Y, m.X, e);
                    Segment(cv, Int64{m.X} - 3, e, Int64{m.X} + 4, e);
                } else {
                    Segment(cv, m.X, m.Y, e, m.Y);
                    Segment(cv, e, Int64{m.Y} - 3, e, Int64{m.Y} + 4);
                }
            }
            DrawMarkAt(in, cv, static_cast<Byte>(Item.IntParam3), m.X, m.Y, false);
            return;
        }
        case ikShiftedLine: {
            Int64 x1, y1, x2, y2;
            if (!p.Control(Item.X, Item.Y, x1, y1) || !p.Control(Item.X2, Item.Y2, x2, y2)) return;
            const TPoint a{p.CX(x1 + Item.IntParam1), p.CY(y1 + Item.IntParam2)};
            const TPoint q{p.CX(x2 + Item.IntParam1), p.CY(y2 + Item.IntParam2)};
            width();
            LineSettings(cv, c, style, b);
            if (a == q) return cv->SetPixels(a.X, a.Y, c);
            cv->MoveTo(a.X, a.Y);
            cv->LineTo(q.X, q.Y);
            return;
        }
        case ikArc: {
            const double x1 = Item.X - Item.X2, y1 = Item.Y - Item.Y2, x2 = Item.X + Item.X2, y2 = Item.Y + Item.Y2;
            TPoint a, q, m;
            if (!p.World(x1, y1, a) || !p.World(x2, y2, q) || !p.World(Item.X, Item.Y, m)) return;
            width();
            PenColor(cv, c);
            // The arc's own pen style, not whatever the item before it left.
            PenStyle(cv, style);
            if (a == q) return cv->SetPixels(a.X, a.Y, c);
            const double start = Item.IntParam1 / 1e8, end = Item.IntParam2 / 1e8;
            const TRect box = Enlarged(a, q);
            cv->Arc(box.Left, box.Top, box.Right, box.Bottom,
                    Cv(m.X + RoundReal(std::cos(start) * kRadial)), Cv(m.Y - RoundReal(std::sin(start) * kRadial)),
                    Cv(m.X + RoundReal(std::cos(end) * kRadial)), Cv(m.Y - RoundReal(std::sin(end) * kRadial)));
            return;
        }
        case ikPixelVector: {
            Int64 px, py;
            if (!p.Control(Item.X, Item.Y, px, py) || !Finite(Item.X2) || !Finite(Item.Y2)) {
                penKnown_ = false;
                return;
            }
            const TPoint a{p.CX(px), p.CY(py)};
            const TPoint q{p.CX(px + RoundOffset(Item.X2)), p.CY(py + RoundOffset(Item.Y2))};
            width();
            LineSettings(cv, c, style, b);
            if (a == q) return cv->SetPixels(a.X, a.Y, c);
            pen_ = a;
            penKnown_ = true;
            AddPolylinePoint(q.X, q.Y, cv);
            return;
        }
        case ikVertLine: {
            Integer x;
            if (!p.X(IsPixel(Item.CoordMode, 0, 0), Item.X, x)) return;
            width();
            LineSettings(cv, c, style, b);
            const TChartGeometry& g = in.Geometry;
            Segment(cv, x, in.Top, x, Int64{in.Top} + g.Height - g.MarginTop - g.MarginBottom);
            return;
        }
        case ikHorizLine: {
            Integer y;
            if (!p.Y(IsPixel(Item.CoordMode, 0, 1), Item.Y, y)) return;
            width();
            LineSettings(cv, c, style, b);
            const TChartGeometry& g = in.Geometry;
            Segment(cv, in.Left, y, Int64{in.Left} + g.Width - g.MarginLeft - g.MarginRight, y);
            return;
        }
        case ikPlusMark: {
            TPoint a, q;
            bool ok;
            if (Item.CoordMode == qcmPixel) {
                ok = p.PixelX(Item.X, a.X) && p.PixelY(Item.Y, a.Y) && p.PixelX(Item.X2, q.X) && p.PixelY(Item.Y2, q.Y);
            } else if (Item.CoordMode == qcmWorldPixel) {
                Int64 px, py;
                ok = p.Control(Item.X, Item.Y, px, py) && Finite(Item.X2) && Finite(Item.Y2);
                if (ok) {
                    const Int64 rx = RoundOffset(Item.X2), ry = RoundOffset(Item.Y2);
                    a = {p.CX(px - rx), p.CY(py + ry)};
                    q = {p.CX(px + rx), p.CY(py - ry)};
                }
            } else {
                ok = p.World(Item.X - Item.X2, Item.Y + Item.Y2, a) && p.World(Item.X + Item.X2, Item.Y - Item.Y2, q);
            }
            if (!ok) {
                penKnown_ = false;
                return;
            }
            width();
            LineSettings(cv, c, style, fill);
            if (a == q) {
                cv->SetPixels(a.X, a.Y, c);
                pen_ = a;
                penKnown_ = true;
                return;
            }
            const Integer x1 = std::min(a.X, q.X), x2 = std::max(a.X, q.X);
            const Integer y1 = std::min(a.Y, q.Y), y2 = std::max(a.Y, q.Y);
            // The centre of the two corner pixels, halved towards zero.
            const Integer cx = static_cast<Integer>((Int64{x1} + x2) / 2), cy = static_cast<Integer>((Int64{y1} + y2) / 2);
            cv->MoveTo(cx, y1);
            cv->LineTo(cx, y2 + 1);
            cv->MoveTo(x1, cy);
            cv->LineTo(x2 + 1, cy);
            pen_ = {cx, cy};
            penKnown_ = true;
            return;
        }
        default: return;
    }
}

// =======================================================================================
// [SECTION] Texts

namespace {

// Splits at line feeds; LineHeight is the canvas's text height plus extra.
TTextMeasure Measure(const std::string& text, TCanvas* c, Integer extra) {
    TTextMeasure m;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find('\n', from);
        m.Lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    m.LineWidths.reserve(m.Lines.size());
    for (const std::string& line : m.Lines) {
        const Integer w = c->TextWidth(line);
        m.LineWidths.push_back(w);
        m.MaxWidth = std::max(m.MaxWidth, w);
    }
    if (m.MaxWidth == 0) m.MaxWidth = c->TextWidth(text);
    m.LineHeight = c->TextHeight(text) + extra;
    const Int64 total = Int64{m.LineHeight} * static_cast<Int64>(m.Lines.size());
    m.TotalHeight = static_cast<Integer>(std::min<Int64>(total, std::numeric_limits<Integer>::max()));
    return m;
}

}  // namespace

TTextMeasure TItemRenderer::MeasureText(const std::string& Text, TCanvas* Canvas) { return Measure(Text, Canvas, 1); }

void TItemRenderer::RenderText(const TItemRenderInput& in, const TqxChartItem& item, std::span<const std::string> texts,
                               bool isAnnotation, Integer index, TColor c, TColor b) {
    TCanvas* cv = in.Canvas;
    // The text handler may change the chart's items; nothing below reads the container again.
    const TqxChartItem it = item;
    const Placer p(in, it.Layer);
    TPoint anchor;
    if (it.ItemKind == ikText) {
        if (!p.Point(it, 0, anchor)) return;
    } else {
        Int64 px, py;
        if (!p.Control(it.X, it.Y, px, py) || !Finite(it.X2) || !Finite(it.Y2)) return;
        constexpr Extended kMax = 2147483647.0L;
        const Extended sx = std::clamp(static_cast<Extended>(px) + it.X2, -kMax, kMax);
        const Extended sy = std::clamp(static_cast<Extended>(py) + it.Y2, -kMax, kMax);
        anchor = {p.CX(TScaleMapping::RoundHalfEven(sx)), p.CY(TScaleMapping::RoundHalfEven(sy))};
    }
    FontColor(cv, c);
    FontFace(cv, in.TextFontName, in.TextFontStyle, it.IntParam1);
    BrushColor(cv, b);
    BrushStyle(cv, it.IntParam2 == 0 ? bsClear : bsSolid);

    std::string text;
    if (it.LineWidth >= 1) {
        // Only entries 1 … 50 exist; a larger index names no text.
        if (static_cast<std::size_t>(it.LineWidth) <= texts.size()) text = texts[std::size_t(it.LineWidth) - 1];
    } else {
        text = it.ShortText.Str();
    }
    if (in.OnBeforeRenderText) in.OnBeforeRenderText(text, index, isAnnotation);

    const TTextMeasure m = Measure(text, cv, 1);
    const Int64 n = static_cast<Int64>(m.Lines.size()), w = m.MaxWidth, h = m.LineHeight;
    const Int64 y = Int64{anchor.Y} - h / 2;
    Int64 x = anchor.X;
    if (it.IntParam3 == taRightJustify) x -= w;
    else if (it.IntParam3 == taCenter) x -= w / 2;
    if (n == 1) {
        cv->TextOut(Cv(x), Cv(y), text);
        return;
    }
    // The background box is filled as such: its extent must not depend on the pen width or
    // style an earlier item left on the canvas.
    if (it.IntParam2 != 0) cv->FillRect({Cv(x - 4), Cv(y - 2), Cv(x + w + 4), Cv(y + n * h + 2)});
    for (Int64 k = 0; k < n; ++k) {
        const Int64 wk = m.LineWidths[std::size_t(k)];
        const Int64 o = it.IntParam3 == taRightJustify ? w - wk : it.IntParam3 == taCenter ? (w - wk) / 2 : 0;
        const Int64 ly = y + k * h;
        if (ly > kCanvasMax) break;
        cv->TextOut(Cv(x + o), Cv(ly), m.Lines[std::size_t(k)]);
    }
}

// =======================================================================================
// [SECTION] Text labels

void TItemRenderer::RenderTextLabels(const TItemRenderInput& in) {
    TCanvas* c = in.Canvas;
    if (c == nullptr) return;
    FlushPolyline(c);
    PenWidth(c, 1);
    for (std::size_t i = in.TextLabels.size(); i-- > 0;) {
        const TCustomTextLabel* label = in.TextLabels[i];
        if (label == nullptr || label->Mode() == tlOff || !label->Visible() ||
            !in.LayerVisible[LayerIndex(label->Layer())])
            continue;
        RenderLabel(in, c, *label);
    }
}

void TItemRenderer::RenderLabel(const TItemRenderInput& in, TCanvas* c, const TCustomTextLabel& label) {
    const double posX = label.PosX(), posY = label.PosY();
    if (!Finite(posX) || !Finite(posY)) return;
    const Placer p(in, label.Layer());
    const TTxtLblAttachMode attach = label.AttachToData();
    const bool worldX = attach == tlamXOnly || attach == tlamBoth;
    const bool worldY = attach == tlamYOnly || attach == tlamBoth;
    // Control pixels either way.
    const Int64 px = p.CX(worldX ? p.MapX(posX) : RoundPixel(posX));
    const Int64 py = p.CY(worldY ? p.MapY(posY) : RoundPixel(posY));

    c->SetFont(label.Font());
    ++stats_.FontColor;
    ++stats_.FontFace;
    fontColor_.Set(c->Font()->Color());
    fontName_.Set(c->Font()->Name());
    fontStyle_.Set(c->Font()->Style());
    fontSize_.Known = false;
    const TColor border = label.ColorBorder(), bkg = label.ColorBkg();
    const TBrushStyle bkgStyle = label.Transparent() ? bsClear : bsSolid;
    PenColor(c, border);
    PenStyle(c, psSolid);
    BrushColor(c, bkg);
    BrushStyle(c, bkgStyle);

    const std::string& caption = label.Caption();
    const TTextMeasure m = Measure(caption, c, 0);
    const Int64 n = static_cast<Int64>(m.Lines.size()), w = m.MaxWidth, h = m.LineHeight;
    Int64 x = px, y = py;
    if (label.VerticalAlignment() == vaTop) y += n * h;
    else if (label.VerticalAlignment() == vaCenter) y += (n * h) / 2;
    if (label.Alignment() == taRightJustify) x -= w;
    else if (label.Alignment() == taCenter) x -= w / 2;

    const Int64 bx1 = x - 4, by1 = y - n * h - 2, bx2 = x + w + 4, by2 = y + 2;
    auto box = [&](Int64 dx, Int64 dy) { c->Rectangle(Cv(bx1 + dx), Cv(by1 + dy), Cv(bx2 + dx), Cv(by2 + dy)); };
    switch (label.Mode()) {
        case tlsimple:
        case tlUnderline:
            if (!label.Transparent()) {
                PenColor(c, bkg);
                box(0, 0);
            }
            if (label.Mode() == tlUnderline) {
                PenColor(c, border);
                Segment(c, x, y, x + w, y);
            }
            break;
        case tlBox: box(0, 0); break;
        case tlShadow:
            PenColor(c, label.ColorShadow());
            BrushColor(c, label.ColorShadow());
            BrushStyle(c, bsSolid);
            box(label.ShadowDx(), label.ShadowDy());
            PenColor(c, border);
            BrushColor(c, bkg);
            BrushStyle(c, bkgStyle);
            box(0, 0);
            break;
        default: break;
    }
    if (n == 1) {
        c->TextOut(Cv(x), Cv(y - h), caption);
        return;
    }
    for (Int64 k = 0; k < n; ++k) {
        const Int64 wk = m.LineWidths[std::size_t(k)];
        const Int64 o = label.Alignment() == taRightJustify ? w - wk : label.Alignment() == taCenter ? (w - wk) / 2 : 0;
        const Int64 ly = y - n * h + k * h;
        if (ly > kCanvasMax) break;
        c->TextOut(Cv(x + o), Cv(ly), m.Lines[std::size_t(k)]);
    }
}

}  // namespace kvb
