// Galleries of the pipeline's pictures against golden images: every grid style on linear and
// logarithmic axes, the seven standard layouts with their axes and captions, both shadow styles,
// caption anchors, alignments and trimming, every crosshair mode, every background area mode
// and the three image fill modes. Each is a form of small charts, composed as the host shows it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chart/PipelineFixture.h"
#include "support/Golden.h"

namespace kvb {
namespace {

using test::TempDir;

// A form with charts in rows and columns; each chart is set up by a function before the form
// is shown.
class Gallery {
public:
    Gallery(Integer columns, Integer rows, Integer chartWidth, Integer chartHeight)
        : columns_(columns), width_(chartWidth), height_(chartHeight) {
        form_ = new TForm(Application());
        form_->SetColor(clWhite);
        form_->SetBounds(0, 0, columns * (chartWidth + 4) + 4, rows * (chartHeight + 4) + 4);
        form_->SetClientWidth(columns * (chartWidth + 4) + 4);
        form_->SetClientHeight(rows * (chartHeight + 4) + 4);
    }
    TPlotix* Add(const std::function<void(TPlotix&)>& setup) {
        auto* c = new TPlotix(form_);
        c->SetParent(form_);
        const Integer i = count_++;
        c->BeginUpdate();
        c->SetBounds(4 + (i % columns_) * (width_ + 4), 4 + (i / columns_) * (height_ + 4), width_, height_);
        setup(*c);
        c->EndUpdate();
        return c;
    }
    const TBitmap& Picture() {
        form_->Show();
        Application()->ProcessMessages();
        picture_ = host_.ComposeForm(form_);
        return *picture_;
    }

private:
    THeadlessHost host_;
    TForm* form_ = nullptr;
    Integer columns_, width_, height_, count_ = 0;
    std::unique_ptr<TBitmap> picture_;
};

// Small charts: margins that leave room for the axes' labels.
void Small(TPlotix& c, const std::string& caption) {
    c.SetMarginLeft(36);
    c.SetMarginRight(10);
    c.SetMarginTop(18);
    c.SetMarginBottom(26);
    c.SetCaption(caption);
}

TEST(PipelineGallery, GridStyles) {
    Gallery g(4, 4, 170, 120);
    for (int log = 0; log < 2; ++log)
        for (int style = gsPoints; style <= gsDotLines; ++style)
            g.Add([&](TPlotix& c) {
                Small(c, std::string(EnumInfo<GridStyleType>().Names[std::size_t(style)]) + (log ? " log" : ""));
                c.SetGridColor(clRed);
                c.SetGridStyle(static_cast<GridStyleType>(style));
                if (log) {
                    c.Scale1X()->SetLogarithmic(true);
                    c.Scale1X()->SetRangeHigh(1000);
                    c.Scale1X()->SetRangeLow(2);
                    c.Scale1Y()->SetLogarithmic(true);
                    c.Scale1Y()->SetRangeHigh(50);
                    c.Scale1Y()->SetRangeLow(0.3);
                    c.SetGridDx(style % 2 ? -3 : -1);
                    c.SetGridDy(-2);
                } else {
                    c.Scale1X()->SetRangeLow(-5);
                    c.Scale1X()->SetRangeHigh(25);
                    c.Scale1Y()->SetRangeLow(0);
                    c.Scale1Y()->SetRangeHigh(1);
                    c.SetGridDx(style % 2 ? 0 : 4);  // the axis' ticks, or every 4
                    c.SetGridDy(-0.125);
                }
            });
    // GridDx 0 on a logarithmic axis: its ticks.
    g.Add([&](TPlotix& c) {
        Small(c, "ticks log");
        c.SetGridColor(clBlue);
        c.SetGridStyle(gsLines);
        c.Scale1X()->SetLogarithmic(true);
        c.Scale1X()->SetRangeHigh(1000);
        c.Scale1X()->SetRangeLow(1);
    });
    EXPECT_GOLDEN(g.Picture(), "chart_grid_styles");
}

// The axis captions name each axis; the chart caption the layout.
TEST(PipelineGallery, StandardLayouts) {
    Gallery g(2, 4, 330, 200);
    for (int layout = qxl_X1Bottom_Y1Left; layout <= qxl_X2Both_Y2Both; ++layout)
        g.Add([&](TPlotix& c) {
            c.SetStandardLayout(static_cast<TqxLayout>(layout));
            c.SetCaption(std::string(EnumInfo<TqxLayout>().Names[std::size_t(layout)]));
            for (Integer l = 1; l <= 4; ++l) {
                c.LayerScaleX(l)->SetCaption("X" + std::to_string(l));
                c.LayerScaleY(l)->SetCaption("Y" + std::to_string(l));
            }
        });
    EXPECT_GOLDEN(g.Picture(), "chart_standard_layouts");
}

TEST(PipelineGallery, Shadows) {
    Gallery g(3, 2, 170, 120);
    for (TShadowStyle style : {ssFlying, ssBox})
        for (Integer width : {1, 6, 16})
            g.Add([&](TPlotix& c) {
                Small(c, std::string(style == ssBox ? "ssBox " : "ssFlying ") + std::to_string(width));
                c.SetShadowWidth(width);
                c.SetShadowStyle(style);
                c.SetShadowColor(clNavy);
                c.SetShadowBakColor(clYellow);
            });
    EXPECT_GOLDEN(g.Picture(), "chart_shadows");
}

// Every horizontal anchor with every vertical one, on charts with wide margins. The caption is
// drawn before the chart area is copied over the picture, so each is aligned away from the
// area where it can be: right of its anchor at the left edges, left of it at the right edges,
// centred in the middle, and moved above the chart's top, below its bottom and half a line up
// at its centre (where, horizontally centred too, the area covers it). Then a caption wider
// than the chart area trimmed to 100, 50 and 5 per cent, and not at all.
TEST(PipelineGallery, CaptionAnchorsAndTrimming) {
    Gallery g(5, 6, 150, 110);
    const TAlignment alignments[] = {taLeftJustify, taRightJustify, taCenter, taLeftJustify, taRightJustify};
    const Integer offsets[] = {0, -14, -7, 2, -14};
    for (int v = cavControlTop; v <= cavControlBottom; ++v)
        for (int h = cahControlLeft; h <= cahControlRight; ++h)
            g.Add([&](TPlotix& c) {
                c.SetMarginLeft(40);
                c.SetMarginRight(40);
                c.SetMarginTop(30);
                c.SetMarginBottom(30);
                c.SetCaption("Ab");
                c.SetCaptionPosX(0);
                c.SetCaptionPosY(offsets[v]);
                c.SetCaptionAnchorHoriz(static_cast<TCaptionAnchorHoriz>(h));
                c.SetCaptionAnchorVert(static_cast<TCaptionAnchorVert>(v));
                c.SetCaptionAlignment(alignments[h]);
                c.Scale1X()->SetVisible(false);
                c.Scale1Y()->SetVisible(false);
            });
    for (Integer trim : {100, 50, 5, 0})
        g.Add([&](TPlotix& c) {
            Small(c, "A caption much wider than the chart area, trimmed to " + std::to_string(trim));
            c.SetCaptionTrim(trim);
        });
    EXPECT_GOLDEN(g.Picture(), "chart_captions");
}

TEST(PipelineGallery, CrossHairModes) {
    Gallery g(4, 2, 170, 120);
    const struct {
        TCrossHMode mode;
        TPenStyle style;
        Integer width;
    } cases[] = {{chHoriz, psSolid, 1}, {chVert, psDash, 1}, {chBoth, psDashDotDot, 1}, {chCrossBox, psSolid, 1},
                 {chBox, psSolid, 1}, {chBoth, psSolid, 3}, {chCrossBox, psDot, 2}};
    for (const auto& k : cases)
        g.Add([&](TPlotix& c) {
            Small(c, std::string(EnumInfo<TCrossHMode>().Names[k.mode]) + " " + std::to_string(k.width));
            c.SetChartColor(clInfoBk);
            c.MovePenTo(0.0, 0.0);
            c.DrawPenTo(1.0, 1.0);
            TCrossHair* h = c.CrossHair1();
            h->SetMode(k.mode);
            h->SetLineType(k.style);
            h->SetLineWid(k.width);
            h->SetPosX(0.4);
            h->SetPosY(0.6);
        });
    // All four at once, 4 under 1.
    g.Add([&](TPlotix& c) {
        Small(c, "four");
        const TColor colours[] = {clRed, clGreen, clBlue, clFuchsia};
        for (Integer i = 1; i <= 4; ++i) {
            TCrossHair* h = c.CrossHair(i);
            h->SetLayer(1);
            h->SetColor(colours[i - 1]);
            h->SetLineType(psSolid);
            h->SetLineWid(i);
            h->SetMode(i % 2 ? chBoth : chCrossBox);
            h->SetPosX(0.2 * i);
            h->SetPosY(0.5);
        }
    });
    EXPECT_GOLDEN(g.Picture(), "chart_crosshairs");
}

TEST(PipelineGallery, BackgroundAreasAndImages) {
    TempDir dir;
    // A fixture picture of 24 × 16: four coloured quarters with a black diagonal, written with
    // the bitmap class's own writer.
    const std::string path = dir / "fixture.bmp";
    {
        TBitmap b;
        b.SetSize(24, 16);
        TCanvas* cv = b.Canvas();
        const TColor quarters[] = {clRed, clLime, clBlue, clYellow};
        for (int q = 0; q < 4; ++q) {
            cv->Brush()->SetColor(quarters[q]);
            cv->FillRect(Rect(q % 2 * 12, q / 2 * 8, q % 2 * 12 + 12, q / 2 * 8 + 8));
        }
        cv->Pen()->SetColor(clBlack);
        cv->MoveTo(0, 0);
        cv->LineTo(24, 16);
        b.SaveToFile(path);
    }
    Gallery g(5, 3, 150, 110);
    for (int mode = bamNone; mode <= bamHStripeInv; ++mode)
        g.Add([&](TPlotix& c) {
            Small(c, std::string(EnumInfo<TBGAreaMode>().Names[std::size_t(mode)]));
            c.Scale1X()->SetRangeLow(-2);
            c.Scale1X()->SetRangeHigh(2);
            c.Scale1Y()->SetRangeLow(-2);
            c.Scale1Y()->SetRangeHigh(2);
            c.BackGroundImg()->SetAreaMode(static_cast<TBGAreaMode>(mode));
            c.BackGroundImg()->SetAreaColor(clSkyBlue);
        });
    for (TBkgFill fill : {bfSimple, bfStretch, bfTile})
        g.Add([&](TPlotix& c) {
            Small(c, std::string(EnumInfo<TBkgFill>().Names[fill]));
            c.BackGroundImg()->SetIncludePath(true);
            c.BackGroundImg()->SetFillMode(fill);
            c.BackGroundImg()->SetName(path);
        });
    EXPECT_GOLDEN(g.Picture(), "chart_backgrounds");
}

}  // namespace
}  // namespace kvb
