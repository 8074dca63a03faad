// Galleries of the item renderer, compared with their golden images: every item kind with
// every pen style and a wide pen, in world and in pixel coordinates, item texts, text labels
// in every mode, and the monochrome rendering. Each cell is a small chart area of its own,
// placed on one large canvas through Left and Top; world coordinates 0 … 10 on both axes
// span its 50 × 50 pixels.
#include <cmath>
#include <functional>
#include <numbers>

#include "chart/Render.h"
#include "support/Golden.h"

namespace kvb {
namespace {

// Cell layout in pixels: each chart area is kCell square, and cells repeat every kStride, leaving
// 8 pixels between them. kHead is kept above for headings and kSide at the left for row names.
// Column 2 starts at 40 + 2 × 58 = 156.
constexpr Integer kCell = 50, kStride = 58, kHead = 14, kSide = 40;

// One cell's items, added in world units; the builder turns them into the coordinate mode
// asked for, so that a pixel-mode cell must look like its world twin.
struct CellBuilder {
    // The container the builder writes into; Gallery::Cell lends it for one cell.
    TQxItemContainer* Items;
    Byte Mode = qcmWorld;
    TColor Color = clNavy, Fill = 0x80FFFF;
    TPenStyle Style = psSolid;
    Integer Width = 1;

    // World to cell pixels, relative to the cell's top-left corner without Left and Top. The
    // factor 5 spreads 0 … 10 over 50 pixels, and y is flipped, so wy = 2 gives 50 − 10 = 40.
    static double Px(double wx) { return wx * 5; }
    static double Py(double wy) { return kCell - wy * 5; }

    // Fills every field from the builder's current attributes, then commits. It returns the
    // committed last item, so callers can still set IntParam, Hollow or FrameStyle on it. Text
    // kinds always get line width 0.
    TqxChartItem& Add(Byte kind, double x = 0, double y = 0, double x2 = 0, double y2 = 0) {
        TqxChartItem& it = Items->Prepare(64);
        it.ItemKind = kind;
        it.Layer = 1;
        it.Color = Color;
        it.FillColor = Fill;
        it.PenStyle = Style;
        it.LineWidth = kind == ikText || kind == ikOffsetText ? 0 : Width;
        it.CoordMode = Mode;
        it.FrameColor1 = clGray;
        it.FrameColor2 = clBlack;
        // Decides per point (0 first, 1 second) and per axis (0 x, 1 y) whether the mode reads the
        // value as pixels, and converts it if so. With qcmWorldPixel, a line from 1,1 to 9,9 keeps
        // X = 1 and Y = 1, but gets X2 = 45 and Y2 = 50 − 45 = 5.
        auto coord = [&](int point, int axis, double v) {
            bool pixel;
            // A mark reads both coordinates as pixels in every mode but 0.
            if (kind == ikMark) return Mode != qcmWorld ? (axis == 0 ? Px(v) : Py(v)) : v;
            switch (Mode) {
                case qcmPixel: pixel = true; break;
                case qcmWorldPixel: pixel = point == 1; break;
                case qcmPixelWorld: pixel = point == 0; break;
                case qcmPixelXWorldY: pixel = axis == 0; break;
                case qcmWorldXPixelY: pixel = axis == 1; break;
                default: pixel = false;
            }
            return pixel ? (axis == 0 ? Px(v) : Py(v)) : v;
        };
        // Only these kinds have a true second point. For the others, x2 and y2 go in unchanged as
        // sizes, radii or offsets, so they read the same in every mode.
        const bool twoPoint = kind == ikLine || kind == ikRectangle || kind == ikFramedBox || kind == ikArrow ||
                              kind == ikDoubleArrow;
        // Relative moves and lines carry offsets in X and Y, which pass through unconverted in
        // every mode.
        const bool offsets = kind == ikLineRelative || kind == ikMoveRelative;
        it.X = offsets ? x : coord(0, 0, x);
        it.Y = offsets ? y : coord(0, 1, y);
        it.X2 = twoPoint ? coord(1, 0, x2) : x2;
        it.Y2 = twoPoint ? coord(1, 1, y2) : y2;
        Items->Commit();
        // Commit has already placed the item, so the reference is fetched back from the
        // container's last slot.
        return const_cast<TqxChartItem&>(*Items->Item(Items->Count() - 1));
    }
};

// One gallery column. PixelModes chooses whether the kind also appears in the pixel-mode gallery.
struct Kind {
    const char* Name;
    bool PixelModes;  // also drawn in pixel coordinate modes
    std::function<void(CellBuilder&)> Build;
};

// Built once. The vector's order is the column order in the world, monochrome and pixel-mode
// galleries.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"mark", true, [](CellBuilder& b) {
             const int symbols[] = {3, 9, 17, 24, 'A', 36, 13, 50, 203};
             // Nine marks on a 3 × 3 grid at x 2, 5, 8 and y 8, 5, 2. For example, i = 4 lands at
             // 5,5.
             for (int i = 0; i < 9; ++i) b.Add(ikMark, 2 + (i % 3) * 3, 8 - (i / 3) * 3).IntParam3 = symbols[i];
         }},
        {"line", true, [](CellBuilder& b) {
             b.Add(ikLine, 1, 1, 9, 9);
             b.Add(ikLine, 1, 9, 9, 5);
             // A zero-length line, drawn to see how a single point is rendered.
             b.Add(ikLine, 5, 2, 5, 2);
         }},
        {"line-to", true, [](CellBuilder& b) {
             b.Add(ikMoveTo, 1, 5);
             // A zigzag whose points alternate between y 8.6 for even i and 1.4 for odd i.
             for (int i = 2; i <= 9; ++i) b.Add(ikLineTo, i, i % 2 == 0 ? 8.6 : 1.4);
         }},
        {"rect", true, [](CellBuilder& b) {
             b.Add(ikRectangle, 1, 1, 6, 6);
             // Hollow and overlapping the first one, so the unfilled interior shows the filled box
             // beneath.
             b.Add(ikRectangle, 4, 4, 9, 9).Hollow = true;
         }},
        {"framed", true, [](CellBuilder& b) {
             const TFrameStyle styles[] = {fsLowered, fsRaised, fsEmbossed, fsEngraved};
             for (int i = 0; i < 4; ++i) {
                 // A 2 × 2 grid of frame styles. For i = 3 the box runs from 6,6 to 9.6,9.6.
                 const double x = (i % 2) * 5 + 1, y = (i / 2) * 5 + 1;
                 b.Add(ikFramedBox, x, y, x + 3.6, y + 3.6).FrameStyle = styles[i];
             }
         }},
        {"3-D bar", false, [](CellBuilder& b) {
             TqxChartItem& a = b.Add(ikBar3D, 1.4, 1, 4.4, 6);
             a.IntParam1 = 45;
             a.IntParam2 = 8;
             TqxChartItem& c = b.Add(ikBar3D, 7, 1, 9, 4);
             c.IntParam1 = 135;
             c.IntParam2 = 6;
         }},
        {"text", true, [](CellBuilder& b) {
             TqxChartItem& t = b.Add(ikText, 5, 7);
             t.ShortText.Assign("Ab\ncde");
             t.IntParam1 = 7;
             t.IntParam2 = 1;
             t.IntParam3 = taCenter;
             TqxChartItem& u = b.Add(ikText, 9, 2);
             u.ShortText.Assign("xy");
             u.IntParam1 = 8;
             u.IntParam3 = taRightJustify;
         }},
        {"ellipse", false, [](CellBuilder& b) {
             b.Add(ikEllipse, 5, 5, 4, 3);
             b.Add(ikEllipse, 5, 5, 2, 1).Hollow = true;
         }},
        {"relative", true, [](CellBuilder& b) {
             b.Add(ikMoveTo, 1, 1);
             // After the move to 1,1, each relative step adds its offset to the pen position.
             b.Add(ikLineRelative, 10, -10);
             b.Add(ikMoveRelative, 8, 0);
             b.Add(ikLineRelative, 0, -20);
             b.Add(ikLineRelative, 15, 10);
         }},
        {"arrow", true, [](CellBuilder& b) {
             b.Add(ikArrow, 1, 2, 9, 8).IntParam1 = 8;
             TqxChartItem& h = b.Add(ikArrow, 1, 8.6, 8, 5);
             h.IntParam1 = 6;
             h.Hollow = true;
         }},
        {"double", true, [](CellBuilder& b) {
             b.Add(ikDoubleArrow, 1, 5, 9, 5).IntParam1 = 6;
             TqxChartItem& h = b.Add(ikDoubleArrow, 2, 1, 8, 9);
             h.IntParam1 = 5;
             h.Hollow = true;
         }},
        {"offset", false, [](CellBuilder& b) {
             b.Add(ikMark, 3, 5).IntParam3 = 3;
             TqxChartItem& t = b.Add(ikOffsetText, 3, 5, 4, -12);
             t.ShortText.Assign("off");
             t.IntParam1 = 7;
             t.IntParam2 = 1;
         }},
        {"pix box", false, [](CellBuilder& b) {
             TqxChartItem& a = b.Add(ikPixelBox, 3, 3);
             a.IntParam1 = 6;
             a.IntParam2 = 4;
             TqxChartItem& c = b.Add(ikPixelBox, 7, 7);
             c.IntParam1 = 5;
             c.IntParam2 = 5;
             c.Hollow = true;
         }},
        {"err bar", false, [](CellBuilder& b) {
             TqxChartItem& v = b.Add(ikErrorBarMark, 3, 5, 3, 2);
             v.IntParam3 = 9;
             TqxChartItem& h = b.Add(ikErrorBarMark, 7, 5, 2, 1);
             h.IntParam1 = 1;
             h.IntParam3 = 17;
         }},
        {"shifted", false, [](CellBuilder& b) {
             b.Add(ikShiftedLine, 1, 1, 9, 9);
             TqxChartItem& s = b.Add(ikShiftedLine, 1, 1, 9, 9);
             s.IntParam1 = 6;
             s.IntParam2 = 3;
         }},
        {"arc", false, [](CellBuilder& b) {
             TqxChartItem& a = b.Add(ikArc, 5, 5, 4, 4);
             a.IntParam1 = 0;
             // Angles are passed as radians times 1e8 and rounded. 1.5π gives 471238898.
             a.IntParam2 = static_cast<Integer>(std::lround(1.5 * std::numbers::pi * 1e8));
             TqxChartItem& c = b.Add(ikArc, 5, 5, 2, 3);
             c.IntParam1 = static_cast<Integer>(std::lround(0.5 * std::numbers::pi * 1e8));
             c.IntParam2 = static_cast<Integer>(std::lround(std::numbers::pi * 1e8));
         }},
        {"vector", false, [](CellBuilder& b) {
             // The vector starts at world 2,2 with its end given by the unconverted X2 and Y2. The
             // following line-to continues from the pen position the vector leaves.
             b.Add(ikPixelVector, 2, 2, 15, -20);
             b.Add(ikLineTo, 8, 8);
             b.Add(ikPixelVector, 6, 2, 12, 0);
         }},
        {"v line", true, [](CellBuilder& b) {
             // Only x is given; the line spans the cell's height.
             b.Add(ikVertLine, 3);
             b.Add(ikVertLine, 7.2);
         }},
        {"h line", true, [](CellBuilder& b) {
             b.Add(ikHorizLine, 0, 3);
             b.Add(ikHorizLine, 0, 7.2);
         }},
        {"plus", false, [](CellBuilder& b) {
             b.Add(ikPlusMark, 5, 5, 3, 3);
             b.Add(ikPlusMark, 2, 8, 1, 1);
         }},
    };
    return kinds;
}

// A canvas with a column per kind and a row per variant, and one chart area per cell.
class Gallery {
public:
    // A canvas wide enough for every column and row plus the name margins. Twenty kinds with nine
    // pens make 40 + 20 × 58 = 1200 by 14 + 9 × 58 = 536 pixels. The 50 null label pointers mean
    // the item cells render no text labels.
    Gallery(int rows, int columns) {
        Bmp.SetSize(kSide + columns * kStride, kHead + rows * kStride);
        TCanvas* c = Bmp.Canvas();
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(Rect(0, 0, Bmp.Width(), Bmp.Height()));
        for (int i = 0; i < 50; ++i) labelPointers_.push_back(nullptr);
    }

    // Headings sit one pixel in from a column's left edge. Row names sit 20 pixels below the row's
    // top.
    void Heading(int column, const std::string& text) { Caption(kSide + column * kStride + 1, 1, text); }
    void RowName(int row, const std::string& text) { Caption(2, kHead + row * kStride + 20, text); }

    // Renders what build adds, in the cell at row and column.
    void Cell(int row, int column, bool monochrome, const std::function<void(TQxItemContainer&)>& build) {
        const Integer left = kSide + column * kStride, top = kHead + row * kStride;
        TCanvas* c = Bmp.Canvas();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clWhite);
        c->Pen()->SetColor(clGray);
        c->Pen()->SetWidth(1);
        c->Pen()->SetStyle(psSolid);
        // A grey frame one pixel outside the cell, which keeps neighbouring cells apart in the
        // picture.
        c->Rectangle(left - 1, top - 1, left + kCell + 2, top + kCell + 2);

        TItemRenderInput in;
        in.Canvas = c;
        in.Left = left;
        in.Top = top;
        in.Monochrome = monochrome;
        // A 50 × 50 area with no margins or shadow. All 16 layers map 0 … 10 linearly on both
        // axes, so any layer an item names lands the same way.
        in.Geometry = {kCell, kCell, 0, 0, 0, 0, 0};
        for (int i = 0; i < 16; ++i) {
            ComputeXMapping(in.Geometry, 0, 10, false, in.Layers[i].X);
            ComputeYMapping(in.Geometry, 0, 10, false, in.Layers[i].Y);
            in.Ranges[i] = {0, 10, 0, 10};
        }
        in.AnnotTextOnTop = false;
        in.TextFontName = "DejaVu Sans";
        // Items go to the annotation container; the data container stays empty. With
        // AnnotTextOnTop false, item texts are drawn in order with the other items.
        auto data = std::make_shared<TQxItemContainer>();
        auto annotations = std::make_shared<TQxItemContainer>();
        build(*annotations);
        in.DataItems = data;
        in.Annotations = annotations;
        // Fifty empty strings serve as both data and annotation texts.
        in.DataTexts = texts_;
        in.AnnotTexts = texts_;
        in.TextLabels = labelPointers_;
        // The one renderer is reused for every cell, so it is reset before each render.
        renderer_.ResetDuplicateGrid(in);
        renderer_.RenderItemsAndLabels(in);
    }

    TBitmap Bmp;

private:
    void Caption(Integer x, Integer y, const std::string& text) {
        TCanvas* c = Bmp.Canvas();
        c->Font()->SetName("DejaVu Sans");
        c->Font()->SetSize(6);
        c->Font()->SetStyle({});
        c->Font()->SetColor(clBlack);
        // A clear brush, so captions draw no box over the background.
        c->Brush()->SetStyle(bsClear);
        c->TextOut(x, y, text);
    }

    std::vector<std::string> texts_ = std::vector<std::string>(50);
    std::vector<TCustomTextLabel*> labelPointers_;
    TItemRenderer renderer_;
};

struct PenVariant {
    const char* Name;
    TPenStyle Style;
    Integer Width;
};
// Nine pen variants, one per row of the world gallery. Index 7 (wide 3) is also the widest pen
// used in the pixel-mode gallery.
const PenVariant kPens[] = {
    {"solid", psSolid, 1},   {"dash", psDash, 1},   {"dot", psDot, 1},        {"dashdot", psDashDot, 1},
    {"dashdd", psDashDotDot, 1}, {"clear", psClear, 1}, {"inside", psInsideFrame, 1}, {"wide 3", psSolid, 3},
    {"wide 4", psDash, 4},
};

TEST(RenderGallery, EveryKindWithEveryPenStyleInWorldCoordinates) {
    const auto& kinds = Kinds();
    // One row per pen and one column per kind.
    Gallery g(static_cast<int>(std::size(kPens)), static_cast<int>(kinds.size()));
    for (std::size_t k = 0; k < kinds.size(); ++k) g.Heading(int(k), kinds[k].Name);
    for (std::size_t r = 0; r < std::size(kPens); ++r) {
        g.RowName(int(r), kPens[r].Name);
        for (std::size_t k = 0; k < kinds.size(); ++k)
            g.Cell(int(r), int(k), false, [&](TQxItemContainer& items) {
                CellBuilder b{&items};
                b.Style = kPens[r].Style;
                b.Width = kPens[r].Width;
                kinds[k].Build(b);
            });
    }
    EXPECT_GOLDEN(g.Bmp, "chart_items_world");
}

TEST(RenderGallery, PixelCoordinateModesPlaceItemsLikeTheirWorldTwins) {
    // Every mode that mixes pixel and world coordinates must land on the same pixels as the
    // world cell; the picture is kept as a golden image too, with a pen style per row.
    const auto& kinds = Kinds();
    const Byte modes[] = {qcmPixel, qcmWorldPixel, qcmPixelWorld, qcmPixelXWorldY, qcmWorldXPixelY};
    // Row r pairs mode r with pen r, so each mode is tried with a different dash pattern.
    const PenVariant pens[] = {kPens[0], kPens[1], kPens[2], kPens[3], kPens[7]};
    std::vector<std::size_t> columns;
    for (std::size_t k = 0; k < kinds.size(); ++k)
        if (kinds[k].PixelModes) columns.push_back(k);
    Gallery g(static_cast<int>(std::size(modes)), static_cast<int>(columns.size()));
    // The twin draws the same cells with the same pens in world coordinates. Its headings and row
    // names match g's, so only the cells can differ.
    Gallery twin(static_cast<int>(std::size(modes)), static_cast<int>(columns.size()));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        g.Heading(int(c), kinds[columns[c]].Name);
        twin.Heading(int(c), kinds[columns[c]].Name);
    }
    for (std::size_t r = 0; r < std::size(modes); ++r) {
        g.RowName(int(r), std::to_string(modes[r]) + " " + pens[r].Name);
        twin.RowName(int(r), std::to_string(modes[r]) + " " + pens[r].Name);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Kind& kind = kinds[columns[c]];
            // Plus marks read only modes 0 … 2 and in their own way; they stay in the world
            // gallery.
            for (Gallery* target : {&g, &twin})
                target->Cell(int(r), int(c), false, [&](TQxItemContainer& items) {
                    CellBuilder b{&items};
                    // Only g gets the mixed mode; the twin always stays in world coordinates.
                    b.Mode = target == &g ? modes[r] : Byte{qcmWorld};
                    b.Style = pens[r].Style;
                    b.Width = pens[r].Width;
                    kind.Build(b);
                });
        }
    }
    // Every pixel must match, names and frames included, so any difference points at a mode
    // placing an item elsewhere.
    for (Integer y = 0; y < g.Bmp.Height(); ++y)
        for (Integer x = 0; x < g.Bmp.Width(); ++x)
            ASSERT_EQ(g.Bmp.Canvas()->Pixels(x, y), twin.Bmp.Canvas()->Pixels(x, y)) << x << "," << y;
    EXPECT_GOLDEN(g.Bmp, "chart_items_pixel_modes");
}

TEST(RenderGallery, MonochromeDrawsEveryKindInBlackOnSilverOrWhite) {
    const auto& kinds = Kinds();
    // Row 0 is in colour for reference; row 1 is the same cells with Monochrome set.
    Gallery g(2, static_cast<int>(kinds.size()));
    g.RowName(0, "colour");
    g.RowName(1, "mono");
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        g.Heading(int(k), kinds[k].Name);
        for (int r = 0; r < 2; ++r)
            g.Cell(r, int(k), r == 1, [&](TQxItemContainer& items) {
                CellBuilder b{&items};
                b.Color = clRed;
                b.Fill = clLime;
                b.Style = psDash;
                kinds[k].Build(b);
            });
    }
    // Only black, white, silver and the anti-aliased greys of the texts in the mono row.
    for (Integer y = kHead + kStride; y < kHead + 2 * kStride - 4; ++y)
        for (Integer x = kSide; x < g.Bmp.Width(); ++x) {
            const TColor p = g.Bmp.Canvas()->Pixels(x, y);
            // TColor keeps red in the low byte, then green, then blue. A pixel counts as grey when
            // all three are equal.
            const TColor r = p & 0xFF, gr = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
            // The canvas background needs ColorToRGB, being a system colour; the cell frame is
            // clGray.
            if (p == ColorToRGB(clBtnFace) || p == clGray) continue;
            ASSERT_TRUE(r == gr && gr == b) << x << "," << y << " " << std::hex << p;
        }
    EXPECT_GOLDEN(g.Bmp, "chart_items_monochrome");
}

TEST(RenderGallery, ItemTextsInEveryAlignmentAndBackground) {
    // Columns 0 … 2 hold plain texts and 3 … 5 offset texts, each aligned left, right and centred.
    // Rows alternate IntParam2 between 0 and 1, and rows 2 and 3 use three lines.
    Gallery g(4, 6);
    const char* texts[] = {"Left", "Right", "Centre"};
    const char* rows[] = {"clear", "solid", "lines", "lines+bk"};
    for (int r = 0; r < 4; ++r) {
        g.RowName(r, rows[r]);
        for (int c = 0; c < 6; ++c)
            g.Cell(r, c, false, [&](TQxItemContainer& items) {
                CellBuilder b{&items};
                b.Color = c < 3 ? clNavy : clMaroon;
                b.Fill = c < 3 ? 0x80FFFF : clAqua;
                b.Add(ikMark, 5, 5).IntParam3 = 3;  // the anchor
                // Offset texts carry −10 in Y2 as a pixel offset from the anchor. For example, c =
                // 4 gives a right-aligned "Right" with IntParam1 7.
                TqxChartItem& t = b.Add(c < 3 ? ikText : ikOffsetText, 5, 5, 0, c < 3 ? 0 : -10);
                t.ShortText.Assign(r < 2 ? std::string(texts[c % 3]) : std::string(texts[c % 3]) + "\nab\nlonger");
                t.IntParam1 = c < 3 ? 6 : 7;
                t.IntParam2 = r % 2;
                t.IntParam3 = c % 3 == 0 ? taLeftJustify : c % 3 == 1 ? taRightJustify : taCenter;
            });
    }
    EXPECT_GOLDEN(g.Bmp, "chart_item_texts");
}

TEST(RenderGallery, TextLabelsInEveryModeWithShadowsAndSeveralLines) {
    TBitmap bmp;
    bmp.SetSize(580, 270);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(Rect(0, 0, 580, 270));
    std::vector<std::unique_ptr<TTextLabel>> labels;
    std::vector<TCustomTextLabel*> pointers;
    const TTxtLblMode modes[] = {tlsimple, tlBox, tlUnderline, tlShadow};
    const TAlignment aligns[] = {taLeftJustify, taCenter, taRightJustify};
    const TVerticalAlignment valigns[] = {vaTop, vaCenter, vaBottom};
    TItemRenderInput in;
    in.Canvas = bmp.Canvas();
    in.Geometry = {580, 270, 0, 0, 0, 0, 0};
    // Columns: the four modes in turn; alignment changes every four labels, the vertical
    // alignment every row; the last row is transparent.
    for (int i = 0; i < 48; ++i) {
        auto l = std::make_unique<TTextLabel>();
        // Twelve columns 45 pixels apart and four rows 65 pixels apart. Label 47 is at column 11,
        // row 3, so its anchor is 30 + 495 = 525 by 30 + 195 = 225.
        const int col = i % 12, row = i / 12;
        l->SetMode(modes[i % 4]);
        l->SetAlignment(aligns[(i / 4) % 3]);
        l->SetVerticalAlignment(valigns[row % 3]);
        l->SetPosX(30 + col * 45);
        l->SetPosY(30 + row * 65);
        l->SetCaption(i % 3 == 0 ? "One" : i % 3 == 1 ? "Two\nlines" : "Three\nshort\nlines");
        l->SetColorBkg(i % 2 ? 0xC0FFFF : clSilver);
        l->SetColorBorder(i % 5 ? clNavy : clRed);
        l->SetColorShadow(clGray);
        l->SetShadowDx(3);
        // For i % 6 < 3 the shadow falls 3 down; otherwise it falls 2 up.
        l->SetShadowDy(i % 6 < 3 ? 3 : -2);
        l->SetTransparent(row == 3);
        l->Font()->SetName("DejaVu Sans");
        l->Font()->SetSize(i % 7 == 0 ? 8 : 6);
        l->Font()->SetColor(i % 4 == 3 ? clMaroon : clBlack);
        if (i % 9 == 4) l->Font()->SetStyle(TFontStyles{} + fsBold);
        pointers.push_back(l.get());
        labels.push_back(std::move(l));
    }
    // Labels 49 and 50 overlap: 50 is drawn first, so 49 lies on it.
    for (int i = 48; i < 50; ++i) {
        auto l = std::make_unique<TTextLabel>();
        l->SetMode(tlShadow);
        // The second label sits 12 right and 8 below the first, so their boxes overlap.
        l->SetPosX(i == 48 ? 250 : 262);
        l->SetPosY(i == 48 ? 200 : 208);
        l->SetCaption(i == 48 ? "label 49 on top" : "label 50 below");
        l->SetColorBkg(i == 48 ? clYellow : clAqua);
        l->SetShadowDx(4);
        l->SetShadowDy(4);
        pointers.push_back(l.get());
        labels.push_back(std::move(l));
    }
    in.Annotations = std::make_shared<TQxItemContainer>();
    in.DataItems = std::make_shared<TQxItemContainer>();
    // The render input holds only raw pointers; labels owns the objects and outlives the render.
    in.TextLabels = pointers;
    TItemRenderer r;
    r.ResetDuplicateGrid(in);
    r.RenderItemsAndLabels(in);
    // The anchors on top, so the alignments can be seen.
    for (int i = 0; i < 48; ++i) {
        // A five-pixel red cross marks each label's position.
        const Integer x = static_cast<Integer>(labels[i]->PosX()), y = static_cast<Integer>(labels[i]->PosY());
        for (const TPoint& p : {TPoint{x, y}, TPoint{x - 1, y}, TPoint{x + 1, y}, TPoint{x, y - 1}, TPoint{x, y + 1}})
            bmp.Canvas()->SetPixels(p.X, p.Y, clRed);
    }
    EXPECT_GOLDEN(bmp, "chart_text_labels");
}

}  // namespace
}  // namespace kvb
