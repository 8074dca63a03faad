// Ten thousand seeded random charts, painted and shown on the headless host: random values on
// a share of the published properties (sizes, margins, ranges, logarithmic axes with ends ≤ 0,
// joints, grid, shadow, caption, background names of missing files), items of every kind with
// NaN, infinite, ±1e300 and far-off pixel coordinates, random text labels and crosshairs, now
// and then a readable, a truncated or an absurd background image. Every paint and every
// ShowItems must end without a crash or a sanitizer report, and raise nothing but the chart's
// own logarithmic message. What ShowItems draws stays inside the chart area.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "chart/PipelineFixture.h"
#include "chart/RandomChart.h"

namespace kvb {
namespace {

using test::RandomInput;
using test::RandomValues;

class RandomPaintRun : public test::RandomSettler {
public:
    explicit RandomPaintRun(std::uint32_t seed) : RandomSettler(seed), input_(seed + 1) {}

    void Run(TPlotix& c, const std::vector<std::string>& images) {
        RandomValues& r = Values();
        RandomInput& in = input_;
        // Changes repaint nothing until the paint and ShowItems at the end of the run.
        c.SetAutoRedraw(false);
        if (r.Chance(1)) Try("ResetChart", [&] { c.ResetChart(); });
        c.SetAutoRedraw(false);
        c.BeginUpdate();
        // A share of the published properties, the axes of layers 1 … 4 and a text label's font
        // among them; the size mostly small, so that ten thousand paints stay quick.
        Settle(&c, "", 0, 6);
        // Far-out margins make controls of tens of thousands of pixels and far-out font heights
        // glyphs as large: both are kept for one run in five hundred, which is enough to see
        // them handled, so that the runs stay quick.
        if (r.Int(0, 499) != 0) Tame(c);
        const bool visible = r.Chance(95);
        Try("Visible", [&] { c.SetVisible(visible); });
        c.SetAutoRedraw(false);
        Try("EndUpdate", [&] { c.EndUpdate(); });
        Try("SetBounds", [&] {
            const bool huge = r.Int(0, 499) == 0;
            c.SetBounds(0, 0, huge ? r.Int(0, 2000) : r.Int(-20, 150), huge ? r.Int(0, 2000) : r.Int(-20, 100));
        });
        if (r.Chance(10)) Try("SetRangeWithJoints", [&] {
            c.SetRangeWithJoints(r.Int(1, 16), false, r.Chance(50), r.Number(), r.Number(), r.Number(), r.Number());
        });
        if (r.Chance(3) && !images.empty()) {
            TBakGndImg* img = c.BackGroundImg();
            img->SetIncludePath(true);
            img->SetFillMode(static_cast<TBkgFill>(r.Int(0, 3)));
            img->SetName(images[std::size_t(r.Int(0, int(images.size()) - 1))]);
        }
        if (r.Chance(30)) Try("ClearItems", [&] { c.ClearItems(); });
        if (r.Chance(30)) c.ClearAnnotations();
        for (int i = r.Int(0, 12); i > 0; --i) {
            if (r.Chance(10)) test::RandomAttributes(c, in);
            test::RandomItem(c, in);
        }
        // Most runs show only the labels they set up.
        if (r.Chance(90))
            for (Integer i = 1; i <= TCustomPlotix::TextLabelCount; ++i) c.TextLabel(i)->SetMode(tlOff);
        for (int i = r.Int(0, 3); i > 0; --i) {
            TTextLabel* l = c.TextLabel(r.Int(1, 50));
            for (int k = r.Int(1, 4); k > 0; --k) test::Randomise(*l, in);
            if (r.Chance(50)) {
                l->SetMode(static_cast<TTxtLblMode>(r.Int(0, 4)));
                l->SetVisible(true);
            }
        }
        for (int i = r.Int(0, 2); i > 0; --i) {
            TCrossHair* h = c.CrossHair(r.Int(1, 4));
            h->SetMode(static_cast<TCrossHMode>(r.Chance(95) ? r.Int(0, 5) : r.Int(6, 255)));
            h->SetPosX(r.Number());
            h->SetPosY(r.Number());
            h->SetLineWid(r.Chance(90) ? r.Int(-2, 6) : static_cast<Integer>(r.Pixels()));
            h->SetLineType(static_cast<TPenStyle>(r.Int(0, 7)));
            h->SetLayer(r.Int(-1, 18));
        }
        if (r.Chance(5)) {
            c.SetGridStyle(static_cast<GridStyleType>(r.Int(0, 7)));
            c.SetGridDx(r.Chance(50) ? r.Int(-3, 0) : r.Number());
            c.SetGridDy(r.Chance(50) ? r.Int(-3, 0) : r.Number());
        }
        c.SetAutoRedraw(r.Chance(80));
        const auto t0 = std::chrono::steady_clock::now();
        Try("Paint", [&] { static_cast<test::TTestChart&>(c).Paint(); });
        Try("ShowItems", [&] { c.ShowItems(); });
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        slowest_ = std::max(slowest_, ms);
        c.SetAutoRedraw(true);
    }
    double Slowest() const noexcept { return slowest_; }

    void Tame(TPlotix& c) {
        RandomValues& r = Values();
        if (c.MarginLeft() > 40) Try("MarginLeft", [&] { c.SetMarginLeft(r.Int(0, 40)); });
        if (c.MarginRight() > 30) Try("MarginRight", [&] { c.SetMarginRight(r.Int(0, 30)); });
        if (c.MarginTop() > 30) Try("MarginTop", [&] { c.SetMarginTop(r.Int(0, 30)); });
        if (c.MarginBottom() > 30) Try("MarginBottom", [&] { c.SetMarginBottom(r.Int(0, 30)); });
        TSizeConstraints* k = c.Constraints();
        if (k->MinWidth() > 400 || k->MinHeight() > 300) {
            k->SetMinWidth(0);
            k->SetMinHeight(0);
        }
        if (c.Align() != alNone) Try("Align", [&] { c.SetAlign(alNone); });
        auto tame = [&](TFont* f) {
            if (f->Height() < -60 || f->Height() > 60) f->SetHeight(-r.Int(1, 40));
        };
        tame(c.Font());
        tame(c.TextFont());
        for (Integer l = 1; l <= 4; ++l) {
            tame(c.LayerScaleX(l)->Font());
            tame(c.LayerScaleY(l)->Font());
        }
    }

private:
    RandomInput input_;
    double slowest_ = 0;
};

// Background pictures: one readable, one cut short, one claiming 2^30 × 2^30 pixels.
std::vector<std::string> Images(const test::TempDir& dir) {
    TBitmap b;
    b.SetSize(9, 7);
    b.Canvas()->SetPixels(3, 3, clRed);
    const std::string good = dir / "good.bmp";
    b.SaveToFile(good);
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(dir / "short.bmp", std::ios::binary) << bytes.substr(0, bytes.size() - 20);
    std::string huge = bytes;
    huge[21] = huge[25] = 0x40;
    std::ofstream(dir / "huge.bmp", std::ios::binary) << huge;
    return {good, dir / "short.bmp", dir / "huge.bmp", dir / "missing.bmp"};
}

TEST(RandomPaint, TenThousandChartsPaintAndShow) {
    THeadlessHost host;
    test::TempDir dir;
    const std::vector<std::string> images = Images(dir);
    TForm* form = Application()->CreateForm<TForm>();
    form->SetBounds(0, 0, 400, 300);
    auto* chart = new test::TTestChart(form);
    chart->SetParent(form);
    auto* other = new TPlotix(form);
    other->SetParent(form);
    other->SetBounds(0, 260, 200, 40);
    form->Show();
    Application()->ProcessMessages();

    RandomPaintRun random(20251212);
    random.other_ = other;
    Integer paints = chart->PaintCount();
    for (int run = 0; run < 10000; ++run) {
        SCOPED_TRACE(run);
        random.Run(*chart, images);
        if (::testing::Test::HasFailure()) return;
        // Now and then: ShowItems with AutoRedraw draws the chart area and nothing else.
        if (run % 100 == 0 && chart->Visible()) {
            chart->SetAutoRedraw(true);
            ASSERT_NO_FATAL_FAILURE(test::ShowItemsInTheAreaOnly(*chart, false));
        }
    }
    EXPECT_GT(chart->PaintCount(), paints + 5000) << "most runs should have painted";
    std::printf("slowest paint and show: %.1f ms\n", random.Slowest());
}

}  // namespace
}  // namespace kvb
