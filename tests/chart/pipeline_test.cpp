// The rendering pipeline on a chart shown on the headless host, pixel for pixel against what
// the drawing rules give: when a chart paints and what ShowItems redraws, the events and their
// order, the background's areas and images (also unreadable ones), the grid's point cap and
// tick lines, the crosshairs and their band, the mouse trace, and the picture written to PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "chart/PipelineFixture.h"
#include "platform/graphics/codecs/Png.h"

namespace kvb {
namespace {

using test::Box;
using test::Minus;
using test::Outline;
using test::PixelSet;
using test::Plus;
using test::TempDir;

class Pipeline : public test::ShownChartFixture {};

// ---- when the chart paints ------------------------------------------------------------------

TEST_F(Pipeline, TheFrameOfTheChartAreaAndTheWindowColourAroundIt) {
    EXPECT_EQ(chart->ControlBitmap()->Width(), W);
    EXPECT_EQ(chart->ChartBitmap()->Width(), 161);
    EXPECT_EQ(chart->ChartBitmap()->Height(), 101);
    EXPECT_EQ(test::ShownChartFixture::WindowIn(clBlack, ML, MT, AreaRight, AreaBottom),
              Outline(ML, MT, AreaRight, AreaBottom));
    EXPECT_EQ(InsideIn(clWhite).size(), 159u * 99u);
    // Right of the area, where no axis draws: the window colour.
    EXPECT_EQ(ColorToRGB(Window(195, 60)), ColorToRGB(clBtnFace));
}

TEST_F(Pipeline, AnInvisibleChartDoesNotPaintButStillNotifies) {
    auto* other = new test::TTestChart(form);
    other->SetParent(form);
    other->SetBounds(0, 160, 150, 40);
    Application()->ProcessMessages();
    chart->SetUseDataOf(other);
    chart->SetVisible(false);
    const Integer ownPaints = chart->PaintCount(), otherPaints = other->PaintCount();
    chart->SetChartColor(clYellow);
    chart->Paint();
    chart->DrawPenTo(10.0, 10.0);
    chart->ShowItems();
    EXPECT_EQ(chart->PaintCount(), ownPaints) << "a hidden chart painted";
    EXPECT_EQ(InsideIn(clWhite).size(), 159u * 99u) << "a hidden chart drew";
    EXPECT_EQ(other->PaintCount(), otherPaints + 1) << "the chart whose data it uses was not asked to repaint";
    // Being designed, a hidden chart paints.
    chart->SetDesigning(true);
    chart->Paint();
    EXPECT_EQ(chart->PaintCount(), ownPaints + 1);
}

TEST_F(Pipeline, ShowItemsWithoutAutoRedrawPaintsEverything) {
    chart->SetAutoRedraw(false);
    chart->SetWindColor(clAqua);  // stored, no paint without AutoRedraw
    EXPECT_EQ(ColorToRGB(Window(195, 60)), ColorToRGB(clBtnFace));
    const Integer paints = chart->PaintCount();
    chart->ShowItems();
    EXPECT_EQ(chart->PaintCount(), paints + 1);
    EXPECT_EQ(Window(195, 60), clAqua);
}

// With AutoRedraw the chart area is drawn again and nothing else: a new window colour that has
// not been painted yet stays unpainted, every pixel outside the chart area stays as it was,
// and the new line shows inside.
TEST_F(Pipeline, ShowItemsWithAutoRedrawLeavesEverythingOutsideTheChartArea) {
    std::vector<TColor> before;
    for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x) before.push_back(Window(x, y));
    chart->SetAutoRedraw(false);
    chart->SetWindColor(clAqua);
    chart->SetCaption("not yet");
    chart->SetAutoRedraw(true);
    chart->SetDataColor(clRed);
    chart->MovePenTo(10.0, 50.0);
    chart->DrawPenTo(150.0, 50.0);
    const Integer paints = chart->PaintCount();
    chart->ShowItems();
    EXPECT_EQ(chart->PaintCount(), paints);
    for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x) {
            const bool inside = x >= ML && x <= AreaRight && y >= MT && y <= AreaBottom;
            if (!inside) {
                ASSERT_EQ(Window(x, y), before[std::size_t(y * W + x)]) << x << "," << y;
            }
        }
    EXPECT_EQ(InsideIn(clRed), Box(40, 70, 179, 70));
}

// A size changed since the last paint: ShowItems draws the chart area in the size it has now,
// not the size of the last paint.
TEST_F(Pipeline, ShowItemsDrawsTheAreaAsItIsNow) {
    chart->SetAutoRedraw(false);
    chart->SetBounds(0, 0, 150, 110);  // area 30 … 140 × 20 … 80; the window is blank until painted
    chart->SetAutoRedraw(true);
    std::vector<TColor> before;
    for (Integer y = 0; y < 110; ++y)
        for (Integer x = 0; x < 150; ++x) before.push_back(Window(x, y));
    chart->ShowItems();
    ASSERT_EQ(chart->ChartBitmap()->Width(), 111);
    ASSERT_EQ(chart->ChartBitmap()->Height(), 61);
    for (Integer y = 0; y < 110; ++y)
        for (Integer x = 0; x < 150; ++x) {
            const bool inside = x >= ML && x <= 140 && y >= MT && y <= 80;
            if (!inside) {
                ASSERT_EQ(Window(x, y), before[std::size_t(y * 150 + x)]) << x << "," << y;
            }
        }
    EXPECT_EQ(Window(140, 80), clBlack);
}

TEST_F(Pipeline, EventsInTheirOrderWithTheirOffsets) {
    std::vector<std::string> seen;
    auto record = [&](const char* name, TCanvas* expected) {
        return [&, name, expected](TObject* sender, TCanvas* canvas, Integer top, Integer left) {
            EXPECT_EQ(sender, chart) << name;
            if (expected != nullptr) {
                EXPECT_EQ(canvas, expected) << name;
            }
            seen.push_back(std::string(name) + " " + std::to_string(top) + " " + std::to_string(left));
        };
    };
    chart->SetOnScalesRendered(record("scales", chart->ControlBitmap()->Canvas()));
    chart->SetOnBeforeRenderData(record("before", chart->ChartBitmap()->Canvas()));
    chart->SetOnDataRendered(record("after", chart->ChartBitmap()->Canvas()));
    int ticks = 0, labels = 0;
    chart->SetOnScaleTickDrawn([&](TObject* sender, TCanvas*, TScaleType, double, Integer, Integer) {
        EXPECT_EQ(sender, chart);
        ++ticks;
    });
    chart->SetOnBeforeTickLabel([&](TObject* sender, TScaleType, double, std::string&) {
        EXPECT_EQ(sender, chart);
        ++labels;
    });
    chart->Paint();
    EXPECT_EQ(seen, (std::vector<std::string>{"scales 0 0", "before 20 30", "after 20 30"}));
    EXPECT_GT(ticks, 10);
    EXPECT_GT(labels, 4);
    // ShowItems draws the chart area alone: no scales.
    seen.clear();
    chart->ShowItems();
    EXPECT_EQ(seen, (std::vector<std::string>{"before 20 30", "after 20 30"}));
    // Drawing at an offset moves the events' offsets with it.
    TBitmap elsewhere;
    elsewhere.SetSize(300, 200);
    chart->SetOnBeforeRenderData(record("before", nullptr));
    chart->SetOnDataRendered(record("after", nullptr));
    seen.clear();
    chart->RenderData(elsewhere.Canvas(), 5, 7, false, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"before 13 25", "after 13 25"}));
}

// A handler that scribbles on the chart area before the items sees it covered by the grid and
// the items, and one after them by the frame alone; the colours it leaves behind do not reach
// the items.
TEST_F(Pipeline, DataEventsDrawUnderAndOverTheItems) {
    chart->SetOnBeforeRenderData([&](TObject*, TCanvas* c, Integer top, Integer left) {
        c->Pen()->SetColor(clLime);
        c->Brush()->SetColor(clLime);
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(Rect(100 - left, 40 - top, 120 - left, 60 - top));  // control (100, 40) … (119, 59)
    });
    chart->SetOnDataRendered([&](TObject*, TCanvas* c, Integer top, Integer left) {
        c->SetPixels(160 - left, 90 - top, clFuchsia);
    });
    chart->SetDataColor(clNavy);
    chart->MovePenTo(60.0, 50.0);  // row 70
    chart->DrawPenTo(100.0, 50.0);
    chart->ShowItems();
    EXPECT_EQ(InsideIn(clLime), Box(100, 40, 119, 59));
    EXPECT_EQ(InsideIn(clNavy), Box(90, 70, 129, 70));
    EXPECT_EQ(InsideIn(clFuchsia), Box(160, 90, 160, 90));
}

// ---- background ---------------------------------------------------------------------------

// The area's corners: (AreaLeft, AreaTop) = (40, 70) and (AreaRight, AreaBottom) = (100, 30)
// land on control pixels (70, 50) and (130, 90). Rectangles leave out their right and bottom
// ends; the chart area's own edges are its frame.
TEST_F(Pipeline, EveryBackgroundAreaMode) {
    TBakGndImg* img = chart->BackGroundImg();
    img->SetAreaColor(clYellow);
    img->SetAreaLeft(40);
    img->SetAreaRight(100);
    img->SetAreaTop(70);
    img->SetAreaBottom(30);
    const Integer xl = 70, xr = 130, yt = 50, yb = 90;
    const PixelSet all = Box(ML + 1, MT + 1, AreaRight - 1, AreaBottom - 1);
    auto clip = [&](PixelSet s) {
        PixelSet out;
        for (const auto& p : s)
            if (all.count(p)) out.insert(p);
        return out;
    };
    const PixelSet left = clip(Box(ML, MT, xl - 1, AreaBottom)), right = clip(Box(xr, MT, AreaRight, AreaBottom));
    const PixelSet top = clip(Box(ML, MT, AreaRight, yt - 1)), bottom = clip(Box(ML, yb, AreaRight, AreaBottom));
    const PixelSet vstripe = Box(xl, MT + 1, xr - 1, AreaBottom - 1), hstripe = Box(ML + 1, yt, AreaRight - 1, yb - 1);
    const PixelSet rect = Box(xl, yt, xr - 1, yb - 1);
    const struct {
        TBGAreaMode mode;
        PixelSet painted;
    } cases[] = {
        {bamNone, {}},
        {bamLeft, left},
        {bamRight, right},
        {bamTop, top},
        {bamBottom, bottom},
        {bamVStripe, vstripe},
        {bamHStripe, hstripe},
        {bamRect, rect},
        {bamRectInv, Minus(all, rect)},
        {bamVStripeInv, Minus(all, vstripe)},
        {bamHStripeInv, Minus(all, hstripe)},
    };
    for (const auto& c : cases) {
        img->SetAreaMode(c.mode);
        EXPECT_EQ(InsideIn(clYellow), c.painted) << EnumInfo<TBGAreaMode>().Names[c.mode];
        EXPECT_EQ(InsideIn(clWhite), Minus(all, c.painted)) << EnumInfo<TBGAreaMode>().Names[c.mode];
    }
    // Corners far outside are limited and reversed ones drawn all the same.
    img->SetAreaMode(bamRect);
    img->SetAreaLeft(1e300);
    img->SetAreaRight(100);
    EXPECT_EQ(InsideIn(clYellow), Box(130, yt, AreaRight - 1, yb - 1));
}

// A fixture image of 7 × 5 pixels, each of its own colour, written as a Windows bitmap with the
// bitmap class's own writer.
TColor ImagePixel(Integer x, Integer y) { return static_cast<TColor>(0x102030 + x * 0x000020 + y * 0x200000); }

std::string WriteImage(const TempDir& dir, const std::string& name) {
    TBitmap b;
    b.SetSize(7, 5);
    for (Integer y = 0; y < 5; ++y)
        for (Integer x = 0; x < 7; ++x) b.Canvas()->SetPixels(x, y, ImagePixel(x, y));
    const std::string path = dir / name;
    b.SaveToFile(path);
    return path;
}

TEST_F(Pipeline, ImageFillModes) {
    TempDir dir;
    const std::string path = WriteImage(dir, "tile.bmp");
    TBakGndImg* img = chart->BackGroundImg();
    img->SetIncludePath(true);
    img->SetFillMode(bfTile);
    img->SetName(path);
    ASSERT_EQ(img->Name(), path);
    // Tiles from the area's corner on: chart-area pixel (x, y) shows image pixel (x mod 7, y mod 5).
    for (Integer y = MT + 1; y < AreaBottom; ++y)
        for (Integer x = ML + 1; x < AreaRight; ++x)
            ASSERT_EQ(Window(x, y), ImagePixel((x - ML) % 7, (y - MT) % 5)) << x << "," << y;
    // Once at its own size at the corner, the chart colour elsewhere.
    img->SetFillMode(bfSimple);
    for (Integer y = MT + 1; y < AreaBottom; ++y)
        for (Integer x = ML + 1; x < AreaRight; ++x) {
            const bool image = x - ML < 7 && y - MT < 5;
            ASSERT_EQ(Window(x, y), image ? ImagePixel(x - ML, y - MT) : clWhite) << x << "," << y;
        }
    // Stretched over the whole area: its first pixel at the top-left, its last at the
    // bottom-right, and nothing of the chart colour.
    img->SetFillMode(bfStretch);
    EXPECT_EQ(Window(ML + 1, MT + 1), ImagePixel(0, 0));
    EXPECT_EQ(Window(AreaRight - 1, AreaBottom - 1), ImagePixel(6, 4));
    EXPECT_TRUE(InsideIn(clWhite).empty());
    EXPECT_EQ(img->Name(), path) << "a readable image keeps its name";
    // The file is read at every background paint: a new picture under the same name shows.
    TBitmap red;
    red.SetSize(3, 3);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(Rect(0, 0, 3, 3));
    red.SaveToFile(path);
    chart->ShowItems();
    EXPECT_EQ(InsideIn(clRed).size(), 159u * 99u);
}

// Missing, truncated, absurdly large and not a bitmap at all: the chart area shows the chart
// colour, the name reads back empty, and nothing is raised.
TEST_F(Pipeline, UnreadableImagesLeaveTheChartColourAndAnEmptyName) {
    TempDir dir;
    const std::string good = WriteImage(dir, "good.bmp");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 60u);
    auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    };
    std::string huge = bytes;
    // Width and height in the info header (offsets 18 and 22): 2^30 × 2^30.
    for (int at : {18, 22}) {
        huge[std::size_t(at)] = 0;
        huge[std::size_t(at) + 1] = 0;
        huge[std::size_t(at) + 2] = 0;
        huge[std::size_t(at) + 3] = 0x40;
    }
    const std::string files[] = {dir / "missing.bmp", write("truncated.bmp", bytes.substr(0, bytes.size() / 2)),
                                 write("huge.bmp", huge), write("text.bmp", "not a bitmap at all\n"),
                                 write("empty.bmp", "")};
    chart->SetChartColor(clTeal);
    TBakGndImg* img = chart->BackGroundImg();
    img->SetIncludePath(true);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        for (TBkgFill mode : {bfSimple, bfStretch, bfTile}) {
            img->SetFillMode(mode);
            chart->SetChartColor(clWhite);  // paints: the area white
            chart->SetAutoRedraw(false);
            chart->SetChartColor(clTeal);
            img->SetName(f);
            ASSERT_EQ(img->Name(), f);
            chart->SetAutoRedraw(true);
            EXPECT_NO_THROW(chart->Paint());
            EXPECT_EQ(img->Name(), "");
            EXPECT_EQ(InsideIn(clTeal).size(), 159u * 99u);
        }
    }
}

// ---- grid -----------------------------------------------------------------------------------

// X −0.5 … 99.5 and Y −0.5 … 99.5 on a chart area of 200 × 200: grid value k lands two pixels
// apart from one pixel inside the frame. 100 × 100 points, of which the first 1000, column by
// column, are drawn: the ten columns of x = 0 … 9, every row.
TEST_F(Pipeline, GridPointsStopAtExactlyAThousand) {
    chart->BeginUpdate();
    chart->SetBounds(0, 0, 240, 250);
    chart->Scale1X()->SetRangeLow(-0.5);
    chart->Scale1X()->SetRangeHigh(99.5);
    chart->Scale1Y()->SetRangeLow(-0.5);
    chart->Scale1Y()->SetRangeHigh(99.5);
    chart->SetGridDx(1);
    chart->SetGridDy(1);
    chart->SetGridColor(clRed);
    chart->SetGridStyle(gsPoints);
    chart->EndUpdate();
    ASSERT_EQ(chart->Geometry().A(), 200);
    ASSERT_EQ(chart->Geometry().B(), 200);
    PixelSet want;
    for (Integer i = 0; i < 10; ++i)
        for (Integer j = 0; j < 100; ++j) want.insert({ML + 1 + 2 * i, MT + 200 - 1 - 2 * j});
    EXPECT_EQ(WindowIn(clRed, 0, 0, 239, 249), want);
}

TEST_F(Pipeline, GridLinesOnTheAxisTicksAndDotted) {
    chart->SetGridColor(clRed);
    chart->SetGridStyle(gsVertLines);
    // GridDx 0: at the ticks the X axis recorded at its last draw, from the bottom edge up to
    // the top edge (left out).
    const TScale* x = chart->AxisScaleX(1);
    ASSERT_GT(x->NumTicks(), 3);
    PixelSet want;
    for (Integer i = 1; i <= x->NumTicks(); ++i) {
        const double v = x->TickValue(i);
        if (!(v < 160)) break;
        const Integer px = chart->WorldToPixel(1, v, 0).X;
        if (px > ML && px < AreaRight) for (Integer y = MT + 1; y < AreaBottom; ++y) want.insert({px, y});
    }
    ASSERT_GT(want.size(), 300u);
    EXPECT_EQ(InsideIn(clRed), want);
    // Dotted: 3 pixels on, 3 off, from the bottom up; the pen is solid again afterwards.
    chart->SetGridStyle(gsVertDotLines);
    const PixelSet dotted = InsideIn(clRed);
    for (const auto& p : dotted) EXPECT_TRUE(want.count(p)) << p.first << "," << p.second;
    EXPECT_LT(dotted.size(), want.size() * 2 / 3);
    EXPECT_GT(dotted.size(), want.size() / 3);
    EXPECT_EQ(chart->ChartBitmap()->Canvas()->Pen()->Style(), psSolid);
    // Horizontal lines at GridDy 25: rows 95, 70, 45 (and 120, the frame), from the left edge
    // to the right one (left out).
    chart->SetGridDy(25);
    chart->SetGridStyle(gsHorizLines);
    EXPECT_EQ(InsideIn(clRed), Plus(Plus(Box(ML + 1, 95, AreaRight - 1, 95), Box(ML + 1, 70, AreaRight - 1, 70)),
                                    Box(ML + 1, 45, AreaRight - 1, 45)));
}

// ---- crosshairs -----------------------------------------------------------------------------

// Crosshair 1 at world (50, 40): control pixel (80, 80). Lines run from one pixel inside the
// frame to the far edge (left out).
TEST_F(Pipeline, CrossHairModes) {
    TCrossHair* h = chart->CrossHair1();
    h->SetLineType(psSolid);
    h->SetColor(clRed);
    h->SetPosX(50);
    h->SetPosY(40);
    const PixelSet row = Box(ML + 1, 80, AreaRight - 1, 80), column = Box(80, MT + 1, 80, AreaBottom - 1);
    h->SetMode(chHoriz);
    EXPECT_EQ(InsideIn(clRed), row);
    h->SetMode(chVert);
    EXPECT_EQ(InsideIn(clRed), column);
    h->SetMode(chBoth);
    EXPECT_EQ(InsideIn(clRed), Plus(row, column));
    h->SetMode(chBox);
    EXPECT_EQ(InsideIn(clRed), Outline(76, 76, 84, 84));
    h->SetMode(chCrossBox);
    const PixelSet white = Outline(77, 77, 83, 83), black = Outline(78, 78, 82, 82);
    const PixelSet cross = Plus(Box(67, 80, 93, 80), Box(80, 67, 80, 93));
    EXPECT_EQ(InsideIn(clRed), Minus(Minus(cross, white), black));
    EXPECT_EQ(WindowIn(clBlack, 70, 70, 90, 90), black);
    // A white outline on a white area: the crosshair's other pixels tell it is there.
    h->SetMode(chOff);
    EXPECT_TRUE(InsideIn(clRed).empty());
    // Drawn by ShowItems too, into the chart area.
    h->SetMode(chBoth);
    chart->ShowItems();
    EXPECT_EQ(InsideIn(clRed), Plus(row, column));
}

TEST_F(Pipeline, CrossHairBandAndWidth) {
    TCrossHair* h = chart->CrossHair2();
    h->SetLineType(psSolid);
    h->SetColor(clRed);
    h->SetLayer(1);
    h->SetMode(chHoriz);
    h->SetPosY(100);  // row 20, the top edge: outside the band
    EXPECT_TRUE(InsideIn(clRed).empty());
    h->SetPosY(99);  // row 21
    EXPECT_EQ(InsideIn(clRed), Box(ML + 1, 21, AreaRight - 1, 21));
    // Width 3 (h = 1): row 21 is outside its band; row 22 draws a line three rows wide from
    // column 32 up to 188, with round ends.
    h->SetLineWid(3);
    EXPECT_TRUE(InsideIn(clRed).empty());
    h->SetPosY(98);
    const PixelSet wide = InsideIn(clRed);
    EXPECT_TRUE(wide.count({100, 21}) && wide.count({100, 22}) && wide.count({100, 23}));
    EXPECT_FALSE(wide.count({100, 24}));
    // Crosshairs are drawn from 4 down to 1: crosshair 1 lies on top.
    TCrossHair* first = chart->CrossHair1();
    first->SetLineType(psSolid);
    first->SetColor(clBlue);
    first->SetPosY(98);
    first->SetLineWid(1);
    first->SetMode(chHoriz);
    EXPECT_EQ(InsideIn(clBlue), Box(ML + 1, 22, AreaRight - 1, 22));
}

TEST_F(Pipeline, CrossHairsGiveTheCanvasBackItsPenAndBrushStyle) {
    TBitmap b;
    b.SetSize(W, H);
    TCanvas* c = b.Canvas();
    c->Pen()->SetColor(clGreen);
    c->Pen()->SetWidth(5);
    c->Pen()->SetStyle(psDash);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clYellow);
    chart->CrossHair1()->SetLineType(psSolid);
    chart->CrossHair1()->SetMode(chCrossBox);
    chart->CrossHair2()->SetMode(chBoth);
    chart->CrossHair1()->SetPosX(50);
    chart->CrossHair1()->SetPosY(50);
    chart->RenderCrossHairs(0, 0, &b);
    EXPECT_EQ(c->Pen()->Color(), clGreen);
    EXPECT_EQ(c->Pen()->Width(), 5);
    EXPECT_EQ(c->Pen()->Style(), psDash);
    EXPECT_EQ(c->Brush()->Style(), bsSolid) << "the boxes of crosshair 1 leave a clear brush";
    // The brush colour is the chart colour now: it is not among what is given back.
    EXPECT_EQ(c->Brush()->Color(), clWhite);
    // Offsets move the picture: the centre of crosshair 1, control (80, 70), at (70, 60).
    TBitmap moved;
    moved.SetSize(W, H);
    chart->RenderCrossHairs(10, 10, &moved);
    EXPECT_EQ(moved.Canvas()->Pixels(70, 60), clRed);
    EXPECT_EQ(moved.Canvas()->Pixels(70 - 3, 60 - 3), clWhite);
    EXPECT_EQ(moved.Canvas()->Pixels(70 - 2, 60 - 2), clBlack);
}

// ---- the mouse trace ------------------------------------------------------------------------

TEST_F(Pipeline, MouseTraceLinesBetweenItsPointsUntilAStrokeEnds) {
    TMouseTrace& t = chart->MouseTraceData();
    auto add = [&](double x, double y, std::uint16_t flags, TColor c) {
        t.Points[std::size_t(t.Count++)] = {x, y, flags, c};
    };
    add(10, 10, 0, clRed);
    add(40, 10, 0, clRed);      // (40, 110) … (69, 110)
    add(40, 40, 1, clBlue);     // (70, 110) … (70, 81); the stroke ends here
    add(100, 40, 0, clGreen);   // no line leads here
    add(120, 40, 2, clWhite);   // inverted: white XOR white is black
    chart->Paint();
    EXPECT_EQ(InsideIn(clRed), Box(40, 110, 69, 110));
    EXPECT_EQ(InsideIn(clBlue), Box(70, 81, 70, 110));
    EXPECT_TRUE(InsideIn(clGreen).empty());
    EXPECT_EQ(InsideIn(clBlack), Box(130, 80, 149, 80));
}

// ---- the picture as a file ------------------------------------------------------------------

TEST(ChartPicture, WrittenToPngWithoutAWindow) {
    TempDir dir;
    TPlotix chart(nullptr);
    chart.SetBounds(0, 0, 200, 150);
    chart.SetCaption("Headless");
    chart.SetDataColor(clRed);
    chart.MovePenTo(0.0, 0.0);
    chart.DrawPenTo(1.0, 1.0);
    chart.SaveToPNGFile(dir / "chart.png");
    TBitmap back;
    codecs::LoadPNGFile(back, dir / "chart.png");
    ASSERT_EQ(back.Width(), 200);
    ASSERT_EQ(back.Height(), 150);
    const TChartGeometry& g = chart.Geometry();
    // The frame's corners, a pixel of the diagonal line, the window colour outside.
    EXPECT_EQ(back.Canvas()->Pixels(g.MarginLeft, g.MarginTop), clBlack);
    EXPECT_EQ(back.Canvas()->Pixels(static_cast<Integer>(g.AreaRight()), static_cast<Integer>(g.AreaBottom())), clBlack);
    const TPoint mid = chart.WorldToPixel(1, 0.5, 0.5);
    EXPECT_EQ(back.Canvas()->Pixels(mid.X, mid.Y), clRed);
    EXPECT_EQ(ColorToRGB(back.Canvas()->Pixels(g.Width - 2, g.Height - 2)), ColorToRGB(clBtnFace));
    // A file that cannot be written raises the writer's error.
    EXPECT_THROW(chart.SaveToPNGFile(dir / "no-such-folder/x.png"), Exception);
}

}  // namespace
}  // namespace kvb
