// Painting: when the chart paints, and the picture composed off screen. A paint shows the window
// colour and the chart area in its background colour with its frame; the caption, shadow, axes,
// grid, items, labels and crosshairs are the rendering pipeline's to add to these steps.
#include <algorithm>
#include <limits>

#include "chart/ChartInternal.h"

namespace kvb {

namespace {
Integer Saturate(Int64 v) noexcept {
    return static_cast<Integer>(
        std::clamp<Int64>(v, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}
}  // namespace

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
    if ((!Visible() && !state.Contains(csDesigning)) || state.Contains(csLoading) || suppressPaint_) return;
    ++paintCount_;
    // A control too large for memory shows nothing rather than failing in a setter.
    try {
        controlBitmap_->SetSize(Width(), Height());
    } catch (const EOutOfMemory&) {
        return;
    }
    if (!SizeChartBitmap()) return;
    TCanvas* canvas = controlBitmap_->Canvas();
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(windColor_);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(windColor_);
    canvas->Rectangle(0, 0, Width(), Height());
    UpdateMapping();
    RenderBackground(chartBitmap_->Canvas(), 0, 0, chartBitmap_->Width(), chartBitmap_->Height());
    RenderItemsToBitmap(chartBitmap_.get(), 0, 0, false, false);
    canvas->Draw(geometry_.MarginLeft, geometry_.MarginTop, chartBitmap_.get());
    Canvas()->Draw(0, 0, controlBitmap_.get());
}

void TCustomPlotix::RenderBackground(TCanvas* Canvas, Integer Left, Integer Top, Integer Width, Integer Height) {
    if (Canvas == nullptr) return;
    Canvas->Pen()->SetMode(pmCopy);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetColor(chartFrameColor_);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(chartColor_);
    Canvas->FillRect(Rect(Left, Top, Saturate(Int64{Left} + Width), Saturate(Int64{Top} + Height)));
}

void TCustomPlotix::RenderItemsToBitmap(TBitmap* Bitmap, Integer Left, Integer Top, bool Monochrome, bool NoGrid) {
    if (Bitmap == nullptr) return;
    RenderData(Bitmap->Canvas(), Left, Top, Monochrome, NoGrid);
}

void TCustomPlotix::RenderData(TCanvas* Canvas, Integer Left, Integer Top, bool, bool) {
    if (Canvas == nullptr) return;
    const Integer eventTop = Saturate(Int64{geometry_.MarginTop} - Top);
    const Integer eventLeft = Saturate(Int64{geometry_.MarginLeft} - Left);
    if (onBeforeRenderData_) {
        const TColor pen = Canvas->Pen()->Color(), brush = Canvas->Brush()->Color();
        const TRenderEvent handler = onBeforeRenderData_;
        handler(this, Canvas, eventTop, eventLeft);
        Canvas->Pen()->SetColor(pen);
        Canvas->Brush()->SetColor(brush);
    }
    if (onDataRendered_) {
        const TRenderEvent handler = onDataRendered_;
        handler(this, Canvas, eventTop, eventLeft);
    }
    // The frame of the chart area, its corners at (Left, Top) and (Left + A, Top + B).
    const Integer right = Saturate(Left + geometry_.A()), bottom = Saturate(Top + geometry_.B());
    Canvas->Pen()->SetColor(chartFrameColor_);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetMode(pmCopy);
    Canvas->MoveTo(Left, Top);
    Canvas->LineTo(right, Top);
    Canvas->LineTo(right, bottom);
    Canvas->LineTo(Left, bottom);
    Canvas->LineTo(Left, Top);
}

void TCustomPlotix::ShowItems() {
    PublishItems();
    if (Visible() || ComponentState().Contains(csDesigning)) Paint();
    RequestGroupRepaint();
}

}  // namespace kvb
