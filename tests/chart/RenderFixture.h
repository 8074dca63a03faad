// A small stage for the item renderer: a chart geometry with a hand-made mapping, a bitmap as
// large as its chart area, item containers, long-text tables and text labels, and a probe that
// records the canvas calls with the pen and brush they were drawn with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart/Render.h"

namespace kvb::test {

// Records every canvas call with the canvas state at that moment.
struct CallRecorder : TCanvasProbe {
    struct Call {
        TCall What;
        std::vector<TPoint> Points;
        TColor Pen = 0;
        TPenStyle Style = psSolid;
        Integer Width = 1;
        TColor Brush = 0;
        TBrushStyle BrushStyle = bsSolid;
    };
    TCanvas* Canvas = nullptr;
    std::vector<Call> Calls;

    void Called(TCall call, std::span<const TPoint> points) noexcept override {
        Call c{call, std::vector<TPoint>(points.begin(), points.end())};
        if (Canvas != nullptr) {
            c.Pen = Canvas->Pen()->Color();
            c.Style = Canvas->Pen()->Style();
            c.Width = Canvas->Pen()->Width();
            c.Brush = Canvas->Brush()->Color();
            c.BrushStyle = Canvas->Brush()->Style();
        }
        Calls.push_back(std::move(c));
    }
    std::vector<Call> Of(TCall what) const {
        std::vector<Call> out;
        for (const Call& c : Calls)
            if (c.What == what) out.push_back(c);
        return out;
    }
    std::vector<Call> Drawing() const {
        std::vector<Call> out;
        for (const Call& c : Calls)
            if (c.What != cMoveTo) out.push_back(c);
        return out;
    }
};

using PixelSet = std::set<std::pair<Integer, Integer>>;

// The chart: a control of 110 × 90 pixels with MarginLeft and MarginTop 10 and no other
// margins, so that the chart area is 100 × 80 (A = 100, B = 80) and its bitmap 101 × 81.
// Layer 1 maps world (x, y) with x in 0 … 100 and y in 0 … 80 to canvas (x, 80 − y); layer 2
// maps x 0 … 50 and y 0 … 40 to canvas (2x, 80 − 2y).
struct RenderStage {
    static constexpr TColor Background = clWhite;

    TBitmap Bitmap;
    TItemRenderInput In;
    std::shared_ptr<TQxItemContainer> Data = std::make_shared<TQxItemContainer>();
    std::shared_ptr<TQxItemContainer> Annotations = std::make_shared<TQxItemContainer>();
    std::vector<std::string> DataTexts = std::vector<std::string>(50);
    std::vector<std::string> AnnotTexts = std::vector<std::string>(50);
    std::vector<std::unique_ptr<TTextLabel>> Labels;
    std::vector<TCustomTextLabel*> LabelPointers;
    TItemRenderer Renderer;
    CallRecorder Recorder;

    explicit RenderStage(Integer width = 110, Integer height = 90, Integer marginLeft = 10, Integer marginTop = 10) {
        TChartGeometry& g = In.Geometry;
        g.Width = width;
        g.Height = height;
        g.MarginLeft = marginLeft;
        g.MarginTop = marginTop;
        SetRange(1, 0, 100, 0, 80);
        SetRange(2, 0, 50, 0, 40);
        for (Integer layer = 3; layer <= 16; ++layer) SetRange(layer, 0, 100, 0, 80);
        Bitmap.SetSize(static_cast<Integer>(g.A() + 1), static_cast<Integer>(g.B() + 1));
        Clear();
        In.Canvas = Bitmap.Canvas();
        In.DataItems = Data;
        In.Annotations = Annotations;
        In.DataTexts = DataTexts;
        In.AnnotTexts = AnnotTexts;
        for (int i = 0; i < 50; ++i) {
            Labels.push_back(std::make_unique<TTextLabel>());
            Labels.back()->SetMode(tlOff);
            LabelPointers.push_back(Labels.back().get());
        }
        In.TextLabels = LabelPointers;
        Recorder.Canvas = Bitmap.Canvas();
    }

    void SetRange(Integer layer, double xl, double xh, double yl, double yh) {
        TLayerMapping& m = In.Layers[layer - 1];
        EXPECT_TRUE(ComputeXMapping(In.Geometry, xl, xh, false, m.X));
        EXPECT_TRUE(ComputeYMapping(In.Geometry, yl, yh, false, m.Y));
        In.Ranges[layer - 1] = {xl, xh, yl, yh};
    }

    void Clear() {
        Bitmap.Canvas()->Brush()->SetColor(Background);
        Bitmap.Canvas()->Brush()->SetStyle(bsSolid);
        Bitmap.Canvas()->FillRect(Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
    }

    // Appends an item with the chart's defaults (layer 1, black, silver fill, solid, width 1;
    // texts from ShortText).
    TqxChartItem& Add(Byte kind, double x = 0, double y = 0, double x2 = 0, double y2 = 0, bool annotation = false) {
        TQxItemContainer& c = annotation ? *Annotations : *Data;
        TqxChartItem& it = c.Prepare(16);
        it.ItemKind = kind;
        it.X = x;
        it.Y = y;
        it.X2 = x2;
        it.Y2 = y2;
        it.Layer = 1;
        it.Color = clBlack;
        it.FillColor = clSilver;
        // For the text kinds the field is the text index: 0 takes ShortText.
        it.LineWidth = kind == ikText || kind == ikOffsetText ? 0 : 1;
        c.Commit();
        // Valid until the next item is added.
        return const_cast<TqxChartItem&>(*c.Item(c.Count() - 1));
    }
    TqxChartItem& AddAnnotation(Byte kind, double x = 0, double y = 0, double x2 = 0, double y2 = 0) {
        TqxChartItem& it = Add(kind, x, y, x2, y2, true);
        it.CoordMode = qcmPixel;
        return it;
    }

    void Render(bool record = true) {
        if (record) Bitmap.Canvas()->SetProbe(&Recorder);
        Renderer.ResetDuplicateGrid(In);
        Renderer.RenderItemsAndLabels(In);
        Bitmap.Canvas()->SetProbe(nullptr);
    }

    // Every pixel that differs from the background.
    PixelSet Drawn() const {
        PixelSet out;
        for (Integer y = 0; y < Bitmap.Height(); ++y)
            for (Integer x = 0; x < Bitmap.Width(); ++x)
                if (Bitmap.Canvas()->Pixels(x, y) != Background) out.insert({x, y});
        return out;
    }
    PixelSet DrawnIn(TColor color) const {
        PixelSet out;
        for (Integer y = 0; y < Bitmap.Height(); ++y)
            for (Integer x = 0; x < Bitmap.Width(); ++x)
                if (Bitmap.Canvas()->Pixels(x, y) == color) out.insert({x, y});
        return out;
    }
};

// Pixel sets by hand: a horizontal or vertical run, both ends included.
inline PixelSet Span(Integer x1, Integer y1, Integer x2, Integer y2) {
    PixelSet s;
    for (Integer y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (Integer x = std::min(x1, x2); x <= std::max(x1, x2); ++x) s.insert({x, y});
    return s;
}
inline PixelSet Union(std::initializer_list<PixelSet> sets) {
    PixelSet s;
    for (const PixelSet& p : sets) s.insert(p.begin(), p.end());
    return s;
}
// The outline of the box x1 … x2, y1 … y2 (inclusive).
inline PixelSet Outline(Integer x1, Integer y1, Integer x2, Integer y2) {
    return Union({Span(x1, y1, x2, y1), Span(x1, y2, x2, y2), Span(x1, y1, x1, y2), Span(x2, y1, x2, y2)});
}

inline std::vector<TPoint> Pts(std::initializer_list<TPoint> p) { return p; }

}  // namespace kvb::test
