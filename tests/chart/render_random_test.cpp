// Seeded random items of every kind, with NaN, infinite, huge and far-off values, random
// attributes, geometry, mappings, switches, event handlers and text labels, rendered onto
// small bitmaps: every paint ends promptly, without a crash or a sanitizer report, and leaves
// the renderer with a drawn-out polyline buffer.
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chart/Render.h"

namespace kvb {
namespace {

// Wraps one mt19937 so that every random value in the test comes from the single seed. Each call
// advances the same engine, so the order of calls fixes the whole sequence: moving or adding a
// draw changes every later round.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : rng_(seed) {}
    // Both bounds are inclusive, so Int(0, 99) has 100 outcomes. A fresh distribution is built on
    // each call, so nothing is carried between calls except the engine.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // True for `percent` of the 100 outcomes: Chance(0) is never true and Chance(100) is always
    // true.
    bool Chance(int percent) { return Int(0, 99) < percent; }
    // The array is taken by reference, so N is deduced. A braced list such as Pick({0, 1, 2})
    // deduces both T and N, and each element is equally likely.
    template <class T, std::size_t N>
    T Pick(const T (&values)[N]) { return values[Int(0, int(N) - 1)]; }

    // One draw in four takes a value from this list: signed zeros, a denormal, ±max, NaN,
    // ±infinity, and values just beyond the 16-bit and 32-bit integer limits. The other draws fall
    // in [-60, 260), which lands on or near the small canvases.
    double D() {
        static const double values[] = {0.0, -0.0, 0.5, -2.5, 1e300, -1e300, 5e-324,
                                        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(), 30000.5, -30000.5,
                                        2147483647.5, -2147483648.5, 1e12};
        return Chance(25) ? Pick(values) : std::uniform_real_distribution<double>(-60, 260)(rng_);
    }
    // One draw in five takes an edge value, including both Integer limits. The rest fall in
    // -40..60.
    Integer I() {
        static const Integer values[] = {0, 1, -1, 3, 90, 91, 180, 255, 256, 100000,
                                         std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()};
        return Chance(20) ? Pick(values) : Int(-40, 60);
    }
    // Small sizes mostly: a thousand-pixel glyph now and then is enough to see it handled.
    Integer FontSize() { return Chance(3) ? Pick({std::numeric_limits<Integer>::max(), -2000, 400}) : Int(-20, 24); }
    // Mostly small pen widths from 0 to 6. One draw in twenty takes an extreme or negative width
    // instead.
    Integer Width() {
        return Chance(5) ? Pick({std::numeric_limits<Integer>::max(), std::numeric_limits<Integer>::min(), 1000, -1})
                         : Int(0, 6);
    }
    // One draw in five is a named colour, clNone or all bits set. The rest are plain 24-bit RGB
    // values.
    TColor Color() {
        static const TColor values[] = {clBlack, clWhite, clRed, clSilver, clBtnFace, clNone, 0xFFFFFFFFu};
        return Chance(20) ? Pick(values) : static_cast<TColor>(std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(rng_));
    }
    std::string Text() {
        // Four texts in five are 0 to 12 characters long, the rest 13 to 120.
        std::string s(Chance(80) ? Int(0, 12) : Int(13, 120), ' ');
        // Any byte value can appear, negative chars included. About one character in seven is a
        // line feed, so multi-line and empty-line texts are common.
        for (char& c : s) c = Chance(15) ? '\n' : static_cast<char>(Int(-128, 127));
        return s;
    }
    std::mt19937& Engine() { return rng_; }

private:
    std::mt19937 rng_;
};

// Fills every field of the item. Most values are in range, with a small share outside each
// enumeration's range, so the renderer meets both.
void RandomItem(Dice& d, TqxChartItem& it) {
    // Kinds 0..25 are drawn 95% of the time; the rest are byte values that name no kind.
    it.ItemKind = static_cast<Byte>(d.Chance(95) ? d.Int(0, 25) : d.Int(26, 255));
    it.X = d.D();
    it.Y = d.D();
    it.X2 = d.D();
    it.Y2 = d.D();
    it.Color = d.Color();
    it.FillColor = d.Color();
    it.FrameColor1 = d.Color();
    it.FrameColor2 = d.Color();
    it.PenStyle = static_cast<TPenStyle>(d.Chance(90) ? d.Int(0, 6) : d.Int(7, 255));
    // For text kinds LineWidth selects the entry in the container's text table; the texts test
    // shows 3 picking the third entry. Values such as 51, -3 and 1000000 lie outside the 50
    // entries.
    it.LineWidth = (it.ItemKind == ikText || it.ItemKind == ikOffsetText) ? d.Pick({0, 1, 2, 50, 51, -3, 1000000})
                                                                          : d.Width();
    it.ItemClass = static_cast<Byte>(d.Int(0, 255));
    it.Layer = d.Chance(90) ? d.Int(1, 16) : d.I();
    it.Hollow = d.Chance(50);
    it.FrameStyle = static_cast<TFrameStyle>(d.Chance(90) ? d.Int(0, 5) : d.Int(6, 255));
    it.ShortText.Assign(d.Text());
    // For text kinds IntParam1 is the font size, so it uses the font-size mix instead of the
    // general integer mix.
    it.IntParam1 = it.ItemKind == ikText || it.ItemKind == ikOffsetText ? d.FontSize() : d.I();
    it.IntParam2 = d.I();
    it.IntParam3 = d.Chance(80) ? d.Int(0, 60) : d.I();
    it.CoordMode = static_cast<Byte>(d.Chance(90) ? d.Int(0, 5) : d.Int(6, 255));
}

// Builds one layer's mapping and ranges. One time in ten it writes raw coefficients; otherwise it
// computes them from random ranges through the library's mapping functions.
void RandomMapping(Dice& d, const TChartGeometry& g, TLayerMapping& m, TLayerRanges& r) {
    if (d.Chance(10)) {
        // Coefficients no range gives, as a handler could leave them.
        m.X.K = d.D();
        m.X.D = d.D();
        m.Y.K = d.D();
        m.Y.D = d.D();
        m.X.Logarithmic = d.Chance(30);
        m.Y.Logarithmic = d.Chance(30);
        m.X.LowEnd = d.I();
        m.Y.LowEnd = d.I();
    } else {
        r = {d.D(), d.D(), d.D(), d.D()};
        // A logarithmic request is tried on 20% of draws. If it is rejected, the call is repeated
        // as linear, and the result of that second call is not checked.
        if (!ComputeXMapping(g, r.XLow, r.XHigh, d.Chance(20), m.X)) ComputeXMapping(g, r.XLow, r.XHigh, false, m.X);
        if (!ComputeYMapping(g, r.YLow, r.YHigh, d.Chance(20), m.Y)) ComputeYMapping(g, r.YLow, r.YHigh, false, m.Y);
    }
    // Applied after the mapping is built, so in these cases the stored ranges no longer match the
    // coefficients. The renderer has to cope with that mismatch.
    if (d.Chance(30)) r = {0, 100, 0, 100};
}

TEST(RenderRandom, SeededItemsOfEveryKindRenderWithoutFault) {
    // A fixed seed makes every run identical, so a failure reported with its round number can be
    // reproduced.
    Dice d(20240611u);
    TBitmap bmp;
    auto data = std::make_shared<TQxItemContainer>();
    auto annotations = std::make_shared<TQxItemContainer>();
    // 50 entries per table, matching the 50 labels.
    std::vector<std::string> dataTexts(50), annotTexts(50);
    std::vector<std::unique_ptr<TTextLabel>> labels;
    // Non-owning view handed to the renderer. The labels stay owned by `labels` for the whole
    // test, so these pointers remain valid in every round.
    std::vector<TCustomTextLabel*> labelPointers;
    for (int i = 0; i < 50; ++i) {
        labels.push_back(std::make_unique<TTextLabel>());
        labelPointers.push_back(labels.back().get());
    }
    // One renderer serves all rounds, so any state it keeps carries from one round into the next.
    // The buffered-point check after each round relies on that.
    TItemRenderer renderer;
    // Indexed by the item's Byte kind, so all 256 values fit.
    int kindsSeen[256] = {};
    // Counts the drawing calls, to see that the rounds draw rather than skip everything.
    struct Counter : TCanvasProbe {
        // Never reset: the totals cover all 800 rounds, and the checks at the end read those sums.
        int Calls[16] = {};
        void Called(TCall call, std::span<const TPoint>) noexcept override { ++Calls[call]; }
    } counter;

    for (int round = 0; round < 800; ++round) {
        SCOPED_TRACE(round);
        TItemRenderInput in;
        TChartGeometry& g = in.Geometry;
        static const Integer sizes[] = {0, -7, 1, 60, 110, 400, 100000, std::numeric_limits<Integer>::max(),
                                        std::numeric_limits<Integer>::min()};
        // 70% of sizes are moderate. The rest include zero, negative and extreme values.
        g.Width = d.Chance(70) ? d.Int(20, 200) : d.Pick(sizes);
        g.Height = d.Chance(70) ? d.Int(20, 160) : d.Pick(sizes);
        g.MarginLeft = d.Chance(80) ? d.Int(0, 40) : d.I();
        g.MarginRight = d.Chance(80) ? d.Int(0, 30) : d.I();
        g.MarginTop = d.Chance(80) ? d.Int(0, 30) : d.I();
        g.MarginBottom = d.Chance(80) ? d.Int(0, 40) : d.I();
        g.ShadowWidth = d.Int(0, 5);
        // One size in twenty is zero, giving bitmaps with no pixels in one direction.
        bmp.SetSize(d.Chance(5) ? 0 : d.Int(1, 150), d.Chance(5) ? 0 : d.Int(1, 110));
        in.Canvas = bmp.Canvas();
        bmp.Canvas()->SetProbe(&counter);
        in.Left = d.Chance(80) ? 0 : d.I();
        in.Top = d.Chance(80) ? 0 : d.I();
        in.Monochrome = d.Chance(15);
        // Each of the 16 layers gets its own mapping and ranges.
        for (int i = 0; i < 16; ++i) RandomMapping(d, g, in.Layers[i], in.Ranges[i]);
        for (bool& v : in.LayerVisible) v = d.Chance(90);
        for (bool& v : in.ClassVisible) v = d.Chance(90);
        for (bool& v : in.AnnotClassVisible) v = d.Chance(90);
        in.ShowAnnotations = d.Chance(80);
        in.DataOnTop = d.Chance(30);
        in.AnnotTextOnTop = d.Chance(60);
        in.ChartColor = d.Color();
        in.LineWidth = d.Width();
        in.TextFontName = d.Pick({"MS Sans Serif", "DejaVu Serif", "no such family", ""});
        in.TextFontStyle = TFontStyles::FromBits(static_cast<std::uint32_t>(d.Int(0, 15)));
        in.AvoidDuplicateMarks = d.Chance(50);
        in.MinDupMarkDist = d.Chance(80) ? d.Int(1, 3) : d.I();

        data->Clear();
        annotations->Clear();
        // One round in twenty holds 600 items, and 90% of those are forced to ikLineTo. This
        // builds long chains of connected points, the case that fills the polyline buffer.
        const int items = d.Chance(5) ? 600 : d.Int(0, 60);
        for (int i = 0; i < items; ++i) {
            TQxItemContainer& c = d.Chance(70) ? *data : *annotations;
            // The slot is filled between Prepare and Commit. A Chance draw picks data or
            // annotations for each item.
            TqxChartItem& it = c.Prepare(64);
            RandomItem(d, it);
            if (items == 600 && d.Chance(90)) it.ItemKind = ikLineTo;
            ++kindsSeen[it.ItemKind];
            c.Commit();
        }
        // Four in five entries are left empty. Text items that select them then render an empty
        // string.
        for (std::string& t : dataTexts) t = d.Chance(20) ? d.Text() : "";
        for (std::string& t : annotTexts) t = d.Chance(20) ? d.Text() : "";
        in.DataItems = data;
        in.Annotations = annotations;
        in.DataTexts = dataTexts;
        in.AnnotTexts = annotTexts;
        for (auto& l : labels) {
            // 85% of labels are off. The rest get a random mode from 0..4, which can still be
            // tlOff.
            l->SetMode(d.Chance(85) ? tlOff : static_cast<TTxtLblMode>(d.Int(0, 4)));
            // An off label is left untouched, so it keeps whatever settings an earlier round gave
            // it.
            if (l->Mode() == tlOff) continue;
            l->SetPosX(d.D());
            l->SetPosY(d.D());
            l->SetLayer(d.I());
            l->SetAttachToData(static_cast<TTxtLblAttachMode>(d.Int(0, 3)));
            l->SetColorBkg(d.Color());
            l->SetColorBorder(d.Color());
            l->SetColorShadow(d.Color());
            l->SetShadowDx(d.I());
            l->SetShadowDy(d.I());
            l->SetTransparent(d.Chance(30));
            l->SetAlignment(static_cast<TAlignment>(d.Int(0, 2)));
            l->SetVerticalAlignment(static_cast<TVerticalAlignment>(d.Int(0, 2)));
            l->Font()->SetSize(d.FontSize());
            l->Font()->SetStyle(TFontStyles::FromBits(static_cast<std::uint32_t>(d.Int(0, 15))));
            l->SetCaption(d.Text());
            l->SetVisible(d.Chance(90));
        }
        in.TextLabels = labelPointers;
        // The handlers capture `d` by reference. How many times the renderer calls them therefore
        // shifts every later random value, and the sequence depends on the renderer's behaviour as
        // well as on the seed.
        if (d.Chance(30))
            in.OnBeforeRenderChartItem = [&d](TqxChartItem& it, Integer, bool) {
                if (d.Chance(20)) RandomItem(d, it);
            };
        if (d.Chance(30))
            in.OnBeforeRenderText = [&d](std::string& text, Integer, bool) {
                if (d.Chance(30)) text = d.Text();
            };

        // The duplicate-mark grid is reset from this round's input before rendering.
        renderer.ResetDuplicateGrid(in);
        renderer.RenderItemsAndLabels(in);
        // After each paint the polyline buffer must have been drawn out completely. Points must
        // not be left pending for the next round.
        EXPECT_EQ(renderer.BufferedPoints(), 0);
    }
    // Over the whole run, each valid kind 0..25 must have been generated at least once.
    for (int kind = 0; kind <= 25; ++kind) EXPECT_GT(kindsSeen[kind], 0) << "kind " << kind;
    // Each listed drawing call must occur more than 20 times in total. A renderer that skipped
    // most items would fail this check even without crashing.
    for (auto call : {TCanvasProbe::cPolyline, TCanvasProbe::cPolygon, TCanvasProbe::cRectangle, TCanvasProbe::cFillRect,
                      TCanvasProbe::cEllipse, TCanvasProbe::cArc, TCanvasProbe::cTextOut, TCanvasProbe::cSetPixel,
                      TCanvasProbe::cLineTo})
        EXPECT_GT(counter.Calls[call], 20) << "call " << int(call);
}

}  // namespace
}  // namespace kvb
