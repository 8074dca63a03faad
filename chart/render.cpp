// The rendering pipeline: when the chart paints, and how its picture is composed off screen in
// two bitmaps, one of the whole control (background, shadow, caption, axes) and one of the
// chart area (background or image, grid, items, text labels, frame), with the mouse trace and
// the crosshairs on top, before one copy reaches the window. The rules without a canvas are in
// Pipeline.h; the items and text labels are the item renderer's (render_items.cpp).
#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "chart/ChartInternal.h"
#include "chart/Pipeline.h"

namespace kvb {

namespace {

constexpr Integer kLimit = TItemRenderer::PositionLimit;
// The grid draws this many points in all, and this many lines of each direction.
constexpr std::size_t kGridCap = 1000;

Integer Saturate(Int64 v) noexcept {
    return static_cast<Integer>(
        std::clamp<Int64>(v, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}
// A control position limited as every position handed to the canvas.
Int64 Lim(Int64 v) noexcept { return std::clamp<Int64>(v, -kLimit, kLimit); }

// Sets a flag for a scope and gives it back its value afterwards, also when an exception leaves.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) noexcept : flag_(flag), saved_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = saved_; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// What the crosshairs change on a canvas and give back: pen colour, width and style, brush style.
class TCrossHairCanvasState {
public:
    explicit TCrossHairCanvasState(TCanvas* c) noexcept
        : c_(c),
          penColor_(c->Pen()->Color()),
          penWidth_(c->Pen()->Width()),
          penStyle_(c->Pen()->Style()),
          brushStyle_(c->Brush()->Style()) {}
    ~TCrossHairCanvasState() {
        c_->Pen()->SetColor(penColor_);
        c_->Pen()->SetWidth(penWidth_);
        c_->Pen()->SetStyle(penStyle_);
        c_->Brush()->SetStyle(brushStyle_);
    }
    TCrossHairCanvasState(const TCrossHairCanvasState&) = delete;
    TCrossHairCanvasState& operator=(const TCrossHairCanvasState&) = delete;

private:
    TCanvas* c_;
    TColor penColor_;
    Integer penWidth_;
    TPenStyle penStyle_;
    TBrushStyle brushStyle_;
};

// A handler of OnBeforeRenderData may change the pen and brush colours; they come back.
class TColourState {
public:
    explicit TColourState(TCanvas* c) noexcept : c_(c), pen_(c->Pen()->Color()), brush_(c->Brush()->Color()) {}
    ~TColourState() {
        c_->Pen()->SetColor(pen_);
        c_->Brush()->SetColor(brush_);
    }
    TColourState(const TColourState&) = delete;
    TColourState& operator=(const TColourState&) = delete;

private:
    TCanvas* c_;
    TColor pen_, brush_;
};

}  // namespace

// =======================================================================================
// [SECTION] When the chart paints

void TCustomPlotix::SetSuppressPaint(bool value) {
    const bool was = suppressPaint_;
    suppressPaint_ = value;
    if (was && !value) RequestRepaint(this);
}

void TCustomPlotix::RequestRepaint(TObject*) {
    if (autoRedraw_ || ComponentState().Contains(csDesigning)) Paint();
}

bool TCustomPlotix::SizeChartBitmap() noexcept {
    const Int64 w = std::max<Int64>(geometry_.A() + 1, 0), h = std::max<Int64>(geometry_.B() + 1, 0);
    if (w > std::numeric_limits<Integer>::max() || h > std::numeric_limits<Integer>::max()) return false;
    try {
        chartBitmap_->SetSize(static_cast<Integer>(w), static_cast<Integer>(h));
        return true;
    } catch (const EOutOfMemory&) {
        return false;
    }
}

void TCustomPlotix::Paint() {
    const TComponentState state = ComponentState();
    if ((!Visible() && !state.Contains(csDesigning)) || state.Contains(csLoading) || suppressPaint_ || composing_)
        return;
    ++paintCount_;
    if (ComposePicture()) Canvas()->Draw(0, 0, controlBitmap_.get());
}

bool TCustomPlotix::ComposePicture() {
    TFlagScope composing(composing_);
    TCanvas* canvas = controlBitmap_->Canvas();
    RenderControlFrame(canvas);
    // A control too large for memory shows nothing rather than failing in a setter.
    if (controlBitmap_->Width() != Width() || controlBitmap_->Height() != Height() || !SizeChartBitmap()) return false;
    TCanvas* area = chartBitmap_->Canvas();
    RenderBackground(area, 0, 0, chartBitmap_->Width(), chartBitmap_->Height());
    RenderItemsToBitmap(chartBitmap_.get(), 0, 0, false, false);
    DrawMouseTrace(area, 0, 0);
    canvas->Draw(geometry_.MarginLeft, geometry_.MarginTop, chartBitmap_.get());
    RenderCrossHairs(0, 0, controlBitmap_.get());
    return true;
}

void TCustomPlotix::ShowItems() {
    const bool shown = Visible() || ComponentState().Contains(csDesigning);
    if (shown && !composing_) {
        PublishData();
        if (!autoRedraw_) {
            Paint();
        } else {
            // The chart area alone; frame, caption, axes and mouse trace on the window stay as
            // they are. The bitmap takes the area's size first: margins or a size changed
            // since the last paint must not let it reach over the rest of the picture.
            TFlagScope composing(composing_);
            if (!SizeChartBitmap()) chartBitmap_->SetSize(0, 0);
            RenderBackground(chartBitmap_->Canvas(), 0, 0, chartBitmap_->Width(), chartBitmap_->Height());
            RenderItemsToBitmap(chartBitmap_.get(), 0, 0, false, false);
            RenderCrossHairs(geometry_.MarginLeft, geometry_.MarginTop, chartBitmap_.get());
            Canvas()->Draw(geometry_.MarginLeft, geometry_.MarginTop, chartBitmap_.get());
        }
    }
    RequestGroupRepaint();
}

void TCustomPlotix::SaveToPNGFile(const std::string& FileName) {
    // Asked for from a handler during a paint, it writes the picture as it stands.
    if (!composing_) ComposePicture();
    controlBitmap_->SaveToPNGFile(FileName);
}

// =======================================================================================
// [SECTION] The whole control: background, shadow, caption, axes

void TCustomPlotix::RenderControlFrame(TCanvas* Canvas) {
    if (Canvas == nullptr) return;
    try {
        controlBitmap_->SetSize(Width(), Height());
    } catch (const EOutOfMemory&) {
        return;
    }
    const Integer W = Width(), H = Height(), S = geometry_.ShadowWidth;
    TPen* pen = Canvas->Pen();
    TBrush* brush = Canvas->Brush();
    pen->SetMode(pmCopy);
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    pen->SetColor(windColor_);
    brush->SetStyle(bsSolid);
    brush->SetColor(windColor_);
    Canvas->Rectangle(0, 0, W, H);

    if (S > 0) {
        pen->SetColor(shadowBakColor_);
        brush->SetColor(shadowBakColor_);
        Canvas->Rectangle(W - S, 0, W, S);
        Canvas->Rectangle(0, H - S, S, H);
        // A style the enumeration does not name draws like the default, ssFlying.
        const bool box = shadowStyle_ == ssBox;
        const Integer f = box ? 0 : S - 1;
        pen->SetColor(box ? clBlack : shadowColor_);
        brush->SetColor(shadowColor_);
        const TPoint below[4] = {{f, H - S}, {S - 1, H - 1}, {W - 1, H - 1}, {W - S, H - S}};
        const TPoint right[4] = {{W - S, H - S}, {W - 1, H - 1}, {W - 1, S - 1}, {W - S, f}};
        Canvas->Polygon(below);
        Canvas->Polygon(right);
        pen->SetColor(clBlack);
        Canvas->MoveTo(0, 0);
        Canvas->LineTo(W - S, 0);
        Canvas->LineTo(W - S, H - S);
        Canvas->LineTo(0, H - S);
        Canvas->LineTo(0, 0);
    }

    const std::string& caption = Caption();
    if (!caption.empty()) {
        Canvas->SetFont(Font());
        Canvas->SetTextAlign(TA_LEFT | TA_TOP);
        brush->SetStyle(bsClear);
        const Integer width = Canvas->TextWidth(caption);
        const Int64 room = Int64{W} - S - geometry_.MarginLeft - geometry_.MarginRight;
        const std::string text = TrimmedCaption(caption, width, captionTrim_, room);
        const Integer textWidth = text.size() == caption.size() ? width : Canvas->TextWidth(text);
        const TPoint at = CaptionTopLeft(captionAnchorHoriz_, captionAnchorVert_, captionPosX_, captionPosY_,
                                         captionAlignment_, textWidth, geometry_);
        Canvas->TextOut(at.X, at.Y, text);
        brush->SetStyle(bsSolid);
    }

    UpdateMapping();
    // Every X axis, then every Y axis; each scale draws onto the whole-control bitmap, a hidden
    // one draws nothing.
    for (std::size_t i = 0; i < LayerCount; ++i) {
        ApplyAxisSettings(scalesX_[i], propsX_[i].get());
        scalesX_[i]->PaintNow();
    }
    for (std::size_t i = 0; i < LayerCount; ++i) {
        ApplyAxisSettings(scalesY_[i], propsY_[i].get());
        scalesY_[i]->PaintNow();
    }
    if (onScalesRendered_) {
        const TRenderEvent handler = onScalesRendered_;
        handler(this, Canvas, 0, 0);
    }
}

// =======================================================================================
// [SECTION] The chart area's background

void TCustomPlotix::RenderBackground(TCanvas* Canvas, Integer Left, Integer Top, Integer Width, Integer Height) {
    if (Canvas == nullptr) return;
    TPen* pen = Canvas->Pen();
    TBrush* brush = Canvas->Brush();
    pen->SetMode(pmCopy);
    pen->SetStyle(psSolid);
    pen->SetColor(chartFrameColor_);
    brush->SetStyle(bsSolid);
    brush->SetColor(chartColor_);
    const Int64 right = Int64{Left} + std::max<Integer>(Width, 0), bottom = Int64{Top} + std::max<Integer>(Height, 0);
    const TRect area = Rect(Left, Top, Saturate(right), Saturate(bottom));
    const TBakGndImg& image = *backGroundImg_;

    if (!image.Name().empty()) {
        bool loaded = false;
        try {
            imageBitmap_->LoadFromFile(image.Name());
            loaded = true;
        } catch (const std::exception&) {
            // Missing, unreadable, truncated, absurd or not a bitmap: the chart colour below.
        }
        if (!loaded) {
            Canvas->FillRect(area);
            // Repaints through the change handler (at once unless this is part of a paint,
            // which shows the chart colour anyway).
            backGroundImg_->SetName("");
            return;
        }
        const Integer iw = imageBitmap_->Width(), ih = imageBitmap_->Height();
        // The image is placed at the area's corner, (Left, Top): the screen pipeline's (0, 0).
        switch (image.FillMode()) {
            case bfStretch:
                Canvas->StretchDraw(area, imageBitmap_.get());
                break;
            case bfTile: {
                if (iw <= 0 || ih <= 0) {
                    Canvas->FillRect(area);
                    break;
                }
                // Column by column, ((Width − 1) div iw + 1) columns of ((Height − 1) div ih + 1)
                // tiles; only those that reach the canvas's surface are handed to it.
                const Int64 columns = (Int64{Width} - 1) / iw + 1, rows = (Int64{Height} - 1) / ih + 1;
                const TSurface& s = Canvas->Surface();
                const Int64 c0 = std::max<Int64>(0, -Int64{Left} / iw - 1), r0 = std::max<Int64>(0, -Int64{Top} / ih - 1);
                const Int64 c1 = std::min<Int64>(columns, (Int64{s.Width} - Left) / iw + 1);
                const Int64 r1 = std::min<Int64>(rows, (Int64{s.Height} - Top) / ih + 1);
                for (Int64 c = c0; c < c1; ++c)
                    for (Int64 r = r0; r < r1; ++r)
                        Canvas->Draw(Saturate(Left + c * iw), Saturate(Top + r * ih), imageBitmap_.get());
                break;
            }
            default:  // bfSimple, and values the enumeration does not name
                Canvas->FillRect(area);
                Canvas->Draw(Left, Top, imageBitmap_.get());
                break;
        }
        return;
    }

    Canvas->FillRect(area);
    const TBGAreaMode mode = image.AreaMode();
    if (mode == bamNone || mode > bamHStripeInv) return;
    // The corners (AreaLeft, AreaTop) and (AreaRight, AreaBottom) on the canvas.
    const TPoint a = WorldToPixel(activeLayer_, image.AreaLeft(), image.AreaTop());
    const TPoint b = WorldToPixel(activeLayer_, image.AreaRight(), image.AreaBottom());
    const Int64 dx = Int64{Left} - geometry_.MarginLeft, dy = Int64{Top} - geometry_.MarginTop;
    const Integer xl = Saturate(Lim(a.X) + dx), yt = Saturate(Lim(a.Y) + dy);
    const Integer xr = Saturate(Lim(b.X) + dx), yb = Saturate(Lim(b.Y) + dy);
    const Integer x0 = area.Left, y0 = area.Top, x1 = area.Right, y1 = area.Bottom;
    pen->SetColor(image.AreaColor());
    brush->SetColor(image.AreaColor());
    auto box = [Canvas](Integer l, Integer t, Integer r, Integer bt) { Canvas->Rectangle(l, t, r, bt); };
    switch (mode) {
        case bamLeft: box(x0, y0, xl, y1); break;
        case bamRight: box(xr, y0, x1, y1); break;
        case bamTop: box(x0, y0, x1, yt); break;
        case bamBottom: box(x0, yb, x1, y1); break;
        case bamVStripe: box(xl, y0, xr, y1); break;
        case bamHStripe: box(x0, yt, x1, yb); break;
        case bamRect: box(xl, yt, xr, yb); break;
        case bamRectInv:
            box(x0, y0, x1, yt);
            box(x0, yb, x1, y1);
            box(x0, y0, xl, y1);
            box(xr, y0, x1, y1);
            break;
        case bamVStripeInv:
            box(x0, y0, xl, y1);
            box(xr, y0, x1, y1);
            break;
        case bamHStripeInv:
            box(x0, y0, x1, yt);
            box(x0, yb, x1, y1);
            break;
        default: break;
    }
}

// =======================================================================================
// [SECTION] The chart area: grid, items, labels, frame

void TCustomPlotix::RenderItemsToBitmap(TBitmap* Bitmap, Integer Left, Integer Top, bool Monochrome, bool NoGrid) {
    if (Bitmap == nullptr) return;
    RenderData(Bitmap->Canvas(), Left, Top, Monochrome, NoGrid);
}

void TCustomPlotix::FillRenderInput(TItemRenderInput& in, TCanvas* Canvas, Integer Left, Integer Top,
                                    bool Monochrome) {
    in.Canvas = Canvas;
    in.Left = Left;
    in.Top = Top;
    in.Monochrome = Monochrome;
    in.Geometry = geometry_;
    in.Layers = mapping_;
    for (std::size_t i = 0; i < LayerCount; ++i) {
        in.Ranges[i] = {propsX_[i]->RangeLow(), propsX_[i]->RangeHigh(), propsY_[i]->RangeLow(),
                        propsY_[i]->RangeHigh()};
        in.LayerVisible[i] = layerVisible_[i];
    }
    for (std::size_t c = 0; c < 256; ++c) {
        in.ClassVisible[c] = classVisible_[c];
        in.AnnotClassVisible[c] = annotClassVisible_[c];
    }
    in.ShowAnnotations = showAnnotations_;
    in.DataOnTop = dataOnTop_;
    in.AnnotTextOnTop = annotTextOnTop_;
    in.ChartColor = chartColor_;
    in.LineWidth = lineWidth_;
    in.TextFontName = textFont_->Name();
    in.TextFontStyle = textFont_->Style();
    in.AvoidDuplicateMarks = avoidDuplicateMarks_;
    in.MinDupMarkDist = minDupMarkDist_;
    in.DataItems = data_;
    in.Annotations = annotations_;
    in.DataTexts = std::span<const std::string>(dataTexts_.get(), LongTextCount);
    in.AnnotTexts = std::span<const std::string>(annotTexts_.get(), LongTextCount);
    for (std::size_t i = 0; i < TextLabelCount; ++i) labelList_[i] = textLabels_[i].get();
    in.TextLabels = labelList_;
    // Only an assigned handler gets a hook: any hook sends every item the long way.
    if (onBeforeRenderChartItem_)
        in.OnBeforeRenderChartItem = [this](TqxChartItem& item, Integer index, bool annotation) {
            const TBeforeRenderCItemEvent handler = onBeforeRenderChartItem_;
            if (handler) handler(this, item, index, annotation);
        };
    if (onBeforeRenderText_)
        in.OnBeforeRenderText = [this](std::string& text, Integer index, bool annotation) {
            const TBeforeRenderTextEvent handler = onBeforeRenderText_;
            if (handler) handler(this, text, index, annotation);
        };
}

void TCustomPlotix::RenderData(TCanvas* Canvas, Integer Left, Integer Top, bool Monochrome, bool NoGrid) {
    if (Canvas == nullptr) return;
    // One pass of the renderer at a time: a handler's request to paint waits for the next one.
    TFlagScope composing(composing_);
    TItemRenderInput in;
    FillRenderInput(in, Canvas, Left, Top, Monochrome);
    TItemRenderer& renderer = *renderer_;
    renderer.ResetDuplicateGrid(in);
    const Integer eventTop = Saturate(Int64{geometry_.MarginTop} - Top);
    const Integer eventLeft = Saturate(Int64{geometry_.MarginLeft} - Left);
    if (onBeforeRenderData_) {
        TColourState colours(Canvas);
        const TRenderEvent handler = onBeforeRenderData_;
        handler(this, Canvas, eventTop, eventLeft);
    }
    if (gridStyle_ != gsNone && !NoGrid) DrawGrid(Canvas, Left, Top);
    renderer.StartItems(in);
    renderer.RenderItemPasses(in);
    renderer.RenderTextLabels(in);
    if (onDataRendered_) {
        const TRenderEvent handler = onDataRendered_;
        handler(this, Canvas, eventTop, eventLeft);
    }
    // The frame, its corners at (Left, Top) and (Left + A, Top + B).
    const Integer right = Saturate(Left + geometry_.A()), bottom = Saturate(Top + geometry_.B());
    TPen* pen = Canvas->Pen();
    pen->SetColor(chartFrameColor_);
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    pen->SetMode(pmCopy);
    Canvas->MoveTo(Left, Top);
    Canvas->LineTo(right, Top);
    Canvas->LineTo(right, bottom);
    Canvas->LineTo(Left, bottom);
    Canvas->LineTo(Left, Top);
}

void TCustomPlotix::DrawGrid(TCanvas* Canvas, Integer Left, Integer Top) {
    const std::size_t layer = static_cast<std::size_t>(activeLayer_ - 1);
    const TScaleProps& sx = *propsX_[layer];
    const TScaleProps& sy = *propsY_[layer];
    auto ticksOf = [](const TScale& scale) {
        std::vector<double> ticks;
        const Integer n = std::max<Integer>(scale.NumTicks(), 0);
        ticks.reserve(static_cast<std::size_t>(n));
        for (Integer i = 1; i <= n; ++i) ticks.push_back(scale.TickValue(i));
        return ticks;
    };
    const TScale& scaleX = *scalesX_[layer];
    const TScale& scaleY = *scalesY_[layer];
    const std::vector<double> ticksX = gridDx_ == 0 ? ticksOf(scaleX) : std::vector<double>{};
    const std::vector<double> ticksY = gridDy_ == 0 ? ticksOf(scaleY) : std::vector<double>{};
    const TGridAxis ax{std::min(sx.RangeLow(), sx.RangeHigh()), std::max(sx.RangeLow(), sx.RangeHigh()), gridDx_,
                       sx.Logarithmic(), ticksX, scaleX.RangeLow(), scaleX.RangeHigh()};
    const TGridAxis ay{std::min(sy.RangeLow(), sy.RangeHigh()), std::max(sy.RangeLow(), sy.RangeHigh()), gridDy_,
                       sy.Logarithmic(), ticksY, scaleY.RangeLow(), scaleY.RangeHigh()};
    std::vector<double> xs, ys;
    GridValues(ax, kGridCap, xs);
    GridValues(ay, kGridCap, ys);

    const TLayerMapping& m = mapping_[layer];
    const Int64 dx = Int64{Left} - geometry_.MarginLeft, dy = Int64{Top} - geometry_.MarginTop;
    auto px = [&](double x) { return Saturate(Lim(m.X.MapFast(x)) + dx); };
    auto py = [&](double y) { return Saturate(Lim(m.Y.MapFast(y)) + dy); };
    TPen* pen = Canvas->Pen();
    pen->SetColor(gridColor_);
    pen->SetWidth(1);
    pen->SetMode(pmCopy);
    const bool dotted = gridStyle_ == gsHorizDotLines || gridStyle_ == gsVertDotLines || gridStyle_ == gsDotLines;
    pen->SetStyle(dotted ? psDot : psSolid);

    if (gridStyle_ == gsPoints) {
        // Column by column, the first 1000 points.
        std::size_t count = 0;
        for (const double x : xs) {
            const Integer cx = px(x);
            for (const double y : ys) {
                if (count++ == kGridCap) return;
                Canvas->SetPixels(cx, py(y), gridColor_);
            }
        }
        return;
    }
    const bool vertical = gridStyle_ == gsVertLines || gridStyle_ == gsVertDotLines || gridStyle_ == gsLines ||
                          gridStyle_ == gsDotLines;
    const bool horizontal = gridStyle_ == gsHorizLines || gridStyle_ == gsHorizDotLines || gridStyle_ == gsLines ||
                            gridStyle_ == gsDotLines;
    if (vertical) {
        const Integer from = py(ay.Low), to = py(ay.High);
        for (const double x : xs) {
            const Integer cx = px(x);
            Canvas->MoveTo(cx, from);
            Canvas->LineTo(cx, to);
        }
    }
    if (horizontal) {
        const Integer from = px(ax.Low), to = px(ax.High);
        for (const double y : ys) {
            const Integer cy = py(y);
            Canvas->MoveTo(from, cy);
            Canvas->LineTo(to, cy);
        }
    }
    pen->SetStyle(psSolid);
}

// =======================================================================================
// [SECTION] Mouse trace and crosshairs

void TCustomPlotix::DrawMouseTrace(TCanvas* Canvas, Integer Left, Integer Top) {
    if (Canvas == nullptr || trace_.Count < 2) return;
    TPen* pen = Canvas->Pen();
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    const Int64 dx = Int64{Left} - geometry_.MarginLeft, dy = Int64{Top} - geometry_.MarginTop;
    auto at = [&](const TMouseTracePoint& p) {
        const TPoint q = WorldToPixel(activeLayer_, p.X, p.Y);
        return TPoint{Saturate(Lim(q.X) + dx), Saturate(Lim(q.Y) + dy)};
    };
    for (Integer k = 1; k < trace_.Count; ++k) {
        const TMouseTracePoint& from = trace_.Points[static_cast<std::size_t>(k - 1)];
        const TMouseTracePoint& to = trace_.Points[static_cast<std::size_t>(k)];
        if (from.Flags & 1) continue;  // the stroke ended there
        pen->SetColor(to.Color);
        pen->SetMode(to.Flags & 2 ? pmXor : pmCopy);
        const TPoint a = at(from), b = at(to);
        Canvas->MoveTo(a.X, a.Y);
        Canvas->LineTo(b.X, b.Y);
    }
    pen->SetMode(pmCopy);
}

void TCustomPlotix::RenderCrossHairs(Integer OffsetX, Integer OffsetY, TBitmap* Bitmap) {
    if (Bitmap == nullptr) return;
    if (std::none_of(crossHairs_.begin(), crossHairs_.end(), [](const auto& c) { return c->Mode() != chOff; }))
        return;
    TCanvas* c = Bitmap->Canvas();
    TCrossHairCanvasState saved(c);
    const TChartGeometry& g = geometry_;
    const Int64 dx = -Int64{OffsetX}, dy = -Int64{OffsetY};
    auto line = [&](Int64 x1, Int64 y1, Int64 x2, Int64 y2) {
        c->MoveTo(Saturate(x1 + dx), Saturate(y1 + dy));
        c->LineTo(Saturate(x2 + dx), Saturate(y2 + dy));
    };
    auto box = [&](Int64 x1, Int64 y1, Int64 x2, Int64 y2) {
        c->Rectangle(Saturate(x1 + dx), Saturate(y1 + dy), Saturate(x2 + dx), Saturate(y2 + dy));
    };
    for (std::size_t i = CrossHairCount; i-- > 0;) {
        const TCrossHair& h = *crossHairs_[i];
        const TCrossHMode mode = h.Mode();
        if (mode == chOff) continue;
        const TPoint p = WorldToPixel(h.Layer(), h.PosX(), h.PosY());
        const Integer w = h.LineWid();
        const Int64 half = w / 2, PX = p.X, PY = p.Y;
        c->Pen()->SetColor(h.Color());
        c->Pen()->SetWidth(w);
        c->Pen()->SetStyle(h.LineType());
        c->Pen()->SetMode(pmCopy);
        // The gaps of a styled line show the chart colour, whatever brush the picture left.
        c->Brush()->SetColor(chartColor_);
        c->Brush()->SetStyle(bsSolid);
        const bool inX = CrossHairInBandX(PX, w, g), inY = CrossHairInBandY(PY, w, g);
        if ((mode == chHoriz || mode == chBoth) && inY) line(Int64{g.MarginLeft} + half + 1, PY, g.AreaRight() - half, PY);
        if ((mode == chVert || mode == chBoth) && inX) line(PX, Int64{g.MarginTop} + half + 1, PX, g.AreaBottom() - half);
        if (mode == chCrossBox && inX && inY) {
            line(PX - 13, PY, PX + 14, PY);
            line(PX, PY - 13, PX, PY + 14);
            c->Brush()->SetStyle(bsClear);
            c->Pen()->SetStyle(psSolid);
            c->Pen()->SetColor(clWhite);
            box(PX - 3, PY - 3, PX + 4, PY + 4);
            c->Pen()->SetColor(clBlack);
            box(PX - 2, PY - 2, PX + 3, PY + 3);
        }
        if (mode == chBox && inX && inY) {
            c->Brush()->SetStyle(bsClear);
            box(PX - 4, PY - 4, PX + 5, PY + 5);
        }
    }
}

}  // namespace kvb
