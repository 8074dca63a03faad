// A chart on a shown headless form, with mouse input injected as the window system delivers it.
// The chart sits at the form's origin, so form and chart pixels are the same; it is 170 × 160
// pixels with the default margins 50, 20, 20, 40, which makes its chart area 100 × 100 pixels
// (A = B = 100): x 50 … 150, y 20 … 120. Layer 1 starts at 0 … 10 on both axes, so one world
// unit is ten pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chart/KVB_plotix.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb::test {

class MouseChart : public ::testing::Test {
protected:
    MouseChart() {
        form = new TForm(Application());
        form->SetBounds(0, 0, 400, 300);
        chart = new TPlotix(form);
        chart->SetParent(form);
        chart->SetBounds(0, 0, 170, 160);
        form->Show();
        SetRanges(1, 0, 10, 0, 10);
        chart->ClearZoomHistory();
    }

    // Ranges of a layer (its axes made linear first), then its axes' Logarithmic.
    void SetRanges(Integer layer, double xl, double xh, double yl, double yh, bool xlog = false, bool ylog = false) {
        chart->LayerScaleX(layer)->SetLogarithmic(false);
        chart->LayerScaleY(layer)->SetLogarithmic(false);
        chart->SetRangeWithJoints(layer, false, false, xl, yl, xh, yh);
        chart->LayerScaleX(layer)->SetLogarithmic(xlog);
        chart->LayerScaleY(layer)->SetLogarithmic(ylog);
        ASSERT_EQ(Ranges(layer), (TLayerRanges{xl, xh, yl, yh}));
    }
    TLayerRanges Ranges(Integer layer) const {
        return {chart->LayerScaleX(layer)->RangeLow(), chart->LayerScaleX(layer)->RangeHigh(),
                chart->LayerScaleY(layer)->RangeLow(), chart->LayerScaleY(layer)->RangeHigh()};
    }

    void Move(Integer x, Integer y, TShiftState keys = {}) { host.MouseMove(form, x, y, keys); }
    void Down(Integer x, Integer y, TMouseButton b = mbLeft) { host.MouseDown(form, b, x, y); }
    void Up(Integer x, Integer y, TMouseButton b = mbLeft) { host.MouseUp(form, b, x, y); }
    // Press, a first move on the spot (where a drag takes its start), a move to the end and,
    // unless asked not to, the release there.
    void Drag(Integer x0, Integer y0, Integer x1, Integer y1, bool release = true) {
        Move(x0, y0);
        Down(x0, y0);
        Move(x0, y0);
        Move(x1, y1);
        if (release) Up(x1, y1);
    }

    // The chart's window pixels.
    std::vector<std::uint32_t> Window() const {
        const TSurface s = host.SurfaceOf(chart);
        std::vector<std::uint32_t> out;
        for (Integer y = 0; y < s.Height; ++y)
            for (Integer x = 0; x < s.Width; ++x) out.push_back(s.Bits[static_cast<std::size_t>(y) * s.Stride + x]);
        return out;
    }
    std::uint32_t WindowPixel(Integer x, Integer y) const {
        const TSurface s = host.SurfaceOf(chart);
        return s.Bits[static_cast<std::size_t>(y) * s.Stride + x];
    }

    THeadlessHost host;
    TForm* form = nullptr;
    TPlotix* chart = nullptr;
};

}  // namespace kvb::test
