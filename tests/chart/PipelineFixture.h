// A chart shown on the headless host, with the geometry most pipeline tests use: a control of
// 200 × 150 with margins 30, 10, 20, 30 and no shadow, so that the chart area runs from column
// 30 to 190 and from row 20 to 120 (A = 160, B = 100); layer 1 maps X 0 … 160 and Y 0 … 100 to
// control pixels (30 + x, 120 − y). The chart's protected parts are reachable for tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

#include "chart/KVB_plotix.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb::test {

class TTestChart : public TPlotix {
public:
    explicit TTestChart(TComponent* AOwner) : TPlotix(AOwner) {}
    using TCustomPlotix::ChartBitmap;
    using TCustomPlotix::ControlBitmap;
    using TCustomPlotix::ImageBitmap;
    using TCustomPlotix::MouseTraceData;
    using TCustomPlotix::Paint;
    using TCustomPlotix::RenderControlFrame;
    using TCustomPlotix::RenderCrossHairs;
    using TCustomPlotix::Renderer;
};

using PixelSet = std::set<std::pair<Integer, Integer>>;

class ShownChartFixture : public ::testing::Test {
protected:
    static constexpr Integer W = 200, H = 150, ML = 30, MR = 10, MT = 20, MB = 30;
    static constexpr Integer AreaRight = W - MR, AreaBottom = H - MB;  // 190, 120

    ShownChartFixture() {
        form = new TForm(Application());
        form->SetBounds(0, 0, 260, 200);
        chart = new TTestChart(form);
        chart->SetParent(form);
        chart->BeginUpdate();
        chart->SetBounds(0, 0, W, H);
        chart->SetMarginLeft(ML);
        chart->SetMarginRight(MR);
        chart->SetMarginTop(MT);
        chart->SetMarginBottom(MB);
        chart->Scale1X()->SetRangeLow(0);
        chart->Scale1X()->SetRangeHigh(160);
        chart->Scale1Y()->SetRangeLow(0);
        chart->Scale1Y()->SetRangeHigh(100);
        chart->EndUpdate();
        form->Show();
        Application()->ProcessMessages();
    }
    // A pixel of the chart's window.
    TColor Window(Integer x, Integer y) const { return chart->Canvas()->Pixels(x, y); }
    // Pixels of the window in a colour, within a rectangle (ends included).
    PixelSet WindowIn(TColor c, Integer x0, Integer y0, Integer x1, Integer y1) const {
        PixelSet s;
        for (Integer y = y0; y <= y1; ++y)
            for (Integer x = x0; x <= x1; ++x)
                if (Window(x, y) == c) s.insert({x, y});
        return s;
    }
    // The inside of the chart area (its frame left out).
    PixelSet InsideIn(TColor c) const { return WindowIn(c, ML + 1, MT + 1, AreaRight - 1, AreaBottom - 1); }

    THeadlessHost host;
    TForm* form = nullptr;
    TTestChart* chart = nullptr;
};

// Pixel sets by hand: a rectangle's pixels, ends included.
inline PixelSet Box(Integer x0, Integer y0, Integer x1, Integer y1) {
    PixelSet s;
    for (Integer y = y0; y <= y1; ++y)
        for (Integer x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}
inline PixelSet Outline(Integer x0, Integer y0, Integer x1, Integer y1) {
    PixelSet s = Box(x0, y0, x1, y0);
    for (const auto& p : Box(x0, y1, x1, y1)) s.insert(p);
    for (const auto& p : Box(x0, y0, x0, y1)) s.insert(p);
    for (const auto& p : Box(x1, y0, x1, y1)) s.insert(p);
    return s;
}
inline PixelSet Minus(PixelSet a, const PixelSet& b) {
    for (const auto& p : b) a.erase(p);
    return a;
}
inline PixelSet Plus(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// A folder of its own for files a test writes, removed afterwards.
class TempDir {
public:
    TempDir()
        : path_(std::filesystem::temp_directory_path() /
                ("kvb-chart-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

}  // namespace kvb::test
