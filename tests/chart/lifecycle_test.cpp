// A chart's life: what a new chart holds, the published table, repaints, size and margins,
// reset, cursors, and freeing charts in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chart/KVB_plotix.h"
#include "platform/classes/Layout.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

// A chart on a shown form: its window exists, so it paints; nothing pumps the host's messages,
// so every paint counted is one the chart made itself.
class ShownChart : public ::testing::Test {
protected:
    // The form is handed to Application() as its owner, and SetParent puts the chart inside the
    // form, so Show gives the chart a window. The host member is built before this body runs,
    // because class members are initialised before the constructor body.
    ShownChart() {
        form = new TForm(Application());
        form->SetBounds(0, 0, 500, 300);
        chart = new TPlotix(form);
        chart->SetParent(form);
        chart->SetBounds(10, 10, 417, 169);
        form->Show();
    }
    // The paints an action makes.
    template <class F>
    int Paints(F&& action) {
        // Counts repaints by the difference in PaintCount across the action. For example, if
        // PaintCount reads 7 before and 8 after, the result is 1. Because nothing pumps messages,
        // no paint from the host can fall between the two reads.
        const Integer before = chart->PaintCount();
        action();
        return chart->PaintCount() - before;
    }
    THeadlessHost host;
    TForm* form = nullptr;
    TPlotix* chart = nullptr;
};

// ---- a new chart ----------------------------------------------------------------------------

TEST(NewChart, SizeMarginsAndLooks) {
    // With no owner and no parent the chart never gets a window. That is why SuppressPaint reads
    // true below.
    TPlotix c(nullptr);
    EXPECT_EQ(c.Width(), 280);
    EXPECT_EQ(c.Height(), 200);
    EXPECT_EQ(c.MarginLeft(), 50);
    EXPECT_EQ(c.MarginRight(), 20);
    EXPECT_EQ(c.MarginTop(), 20);
    EXPECT_EQ(c.MarginBottom(), 40);
    // Geometry gathers width, height and the four margins in one value, with 0 as its last field.
    // It must agree with the separate getters checked just above.
    EXPECT_EQ(c.Geometry(), (TChartGeometry{280, 200, 50, 20, 20, 40, 0}));
    EXPECT_EQ(c.CaptionPosX(), 0);
    EXPECT_EQ(c.CaptionPosY(), -16);
    EXPECT_EQ(c.CaptionAlignment(), taRightJustify);
    EXPECT_EQ(c.CaptionAnchorHoriz(), cahChartRight);
    EXPECT_EQ(c.CaptionAnchorVert(), cavChartTop);
    EXPECT_EQ(c.CaptionTrim(), 100);
    EXPECT_EQ(c.Caption(), "");
    EXPECT_TRUE(c.SuppressPaint()) << "no window yet";
    EXPECT_TRUE(c.AutoRedraw());
    EXPECT_FALSE(c.AvoidDuplicateMarks());
    EXPECT_EQ(c.MinDupMarkDist(), 1);
    EXPECT_EQ(c.AllocSize(), 1000);
    EXPECT_EQ(c.ClassDefault(), 0);
    EXPECT_EQ(c.GridStyle(), gsNone);
    EXPECT_EQ(c.GridDx(), 0.0);
    EXPECT_EQ(c.GridDy(), 0.0);
    EXPECT_FALSE(c.Isometric());
    EXPECT_EQ(c.DataColor(), clBlack);
    EXPECT_EQ(c.PenStyle(), psSolid);
    EXPECT_EQ(c.ChartFrameColor(), clBlack);
    EXPECT_EQ(c.FillColor(), clSilver);
    EXPECT_EQ(c.ChartColor(), clWhite);
    EXPECT_EQ(c.WindColor(), clBtnFace);
    EXPECT_EQ(c.GridColor(), clBlack);
    EXPECT_EQ(c.LineWidth(), 1);
    EXPECT_EQ(c.MouseTraceColor(), clWhite);
    EXPECT_TRUE(c.MouseTraceInvert());
    EXPECT_EQ(c.MouseTraceCount(), 0);
    EXPECT_EQ(c.MouseAction(), maNone);
    EXPECT_TRUE(c.MouseCursorFixed());
    EXPECT_EQ(c.PanGridDx(), 1.0);
    EXPECT_EQ(c.PanGridDy(), 1.0);
    EXPECT_EQ(c.PanGridOffsX(), 0.0);
    EXPECT_EQ(c.PanGridOffsY(), 0.0);
    EXPECT_EQ(c.StandardLayout(), qxl_X1Bottom_Y1Left);
    EXPECT_EQ(c.ShadowWidth(), 0);
    EXPECT_EQ(c.ShadowStyle(), ssFlying);
    EXPECT_EQ(c.ShadowColor(), clGrayText);
    EXPECT_EQ(c.ShadowBakColor(), clBtnFace);
    EXPECT_EQ(c.UseDataOf(), nullptr);
    EXPECT_TRUE(c.TextFontStyle().Empty());
    EXPECT_EQ(c.TextBkStyle(), tbClear);
    EXPECT_EQ(c.TextBkColor(), clSilver);
    EXPECT_EQ(c.TextAlignment(), taCenter);
    EXPECT_EQ(c.TextFont()->Name(), c.Font()->Name());
    EXPECT_EQ(c.TextFont()->Height(), c.Font()->Height());
    EXPECT_NE(c.TextFont(), c.Font());
    EXPECT_EQ(c.ActiveLayer(), 1);
    EXPECT_EQ(c.DataTag(), 0);
    EXPECT_FALSE(c.AnnotationMode());
    EXPECT_TRUE(c.ShowAnnotations());
    EXPECT_FALSE(c.DataOnTop());
    EXPECT_TRUE(c.AnnotTextOnTop());
    // Covers every class index from 0 to 255 inclusive. ASSERT stops at the first hidden class
    // rather than reporting up to 512 failures.
    for (Integer i = 0; i <= 255; ++i) {
        ASSERT_TRUE(c.ClassVisible(i));
        ASSERT_TRUE(c.AnnotClassVisible(i));
    }
    // Layers run from 1 to 16, but LayerMouseEnabled is indexed from 0, hence layer - 1. Only
    // layer 1 starts with the mouse enabled.
    for (Integer layer = 1; layer <= 16; ++layer) {
        EXPECT_TRUE(c.LayerVisible(layer));
        EXPECT_EQ(c.MouseState().LayerMouseEnabled[static_cast<std::size_t>(layer - 1)], layer == 1);
    }
    EXPECT_EQ(c.RangeLimits(), TRangeLimits{});
    EXPECT_EQ(c.ZoomHistoryIndex(), 2) << "the reset cleared the history, which holds the ranges in slot 1";
    EXPECT_EQ(c.Align(), alNone);
    EXPECT_TRUE(c.Visible());
}

// Checks the objects the chart creates and owns: four crosshairs, fifty text labels, the
// background image and the layer joins.
TEST(NewChart, OwnedObjects) {
    TPlotix c(nullptr);
    for (Integer i = 1; i <= 4; ++i) {
        // Crosshair i is bound to layer i. Indexes 0 and 5, outside 1 to 4, return nullptr rather
        // than an object.
        const TCrossHair* h = c.CrossHair(i);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->PosX(), 0.0);
        EXPECT_EQ(h->PosY(), 0.0);
        EXPECT_EQ(h->Layer(), i);
        EXPECT_EQ(h->Color(), clRed);
        EXPECT_EQ(h->Mode(), chOff);
        EXPECT_EQ(h->LineType(), psDashDotDot);
        EXPECT_EQ(h->LineWid(), 1);
        // A set OnChange handler on every owned object is what lets changes made through those
        // objects repaint the chart, as the setter cases further down show.
        EXPECT_TRUE(h->OnChange());
    }
    EXPECT_EQ(c.CrossHair1(), c.CrossHair(1));
    EXPECT_EQ(c.CrossHair4(), c.CrossHair(4));
    EXPECT_EQ(c.CrossHair(0), nullptr);
    EXPECT_EQ(c.CrossHair(5), nullptr);
    // Unlike the crosshairs, all fifty labels start on layer 1, and all of them start hidden and
    // off.
    for (Integer i = 1; i <= 50; ++i) {
        const TTextLabel* l = c.TextLabel(i);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->PosX(), 0.0);
        EXPECT_EQ(l->PosY(), 0.0);
        EXPECT_EQ(l->Layer(), 1);
        EXPECT_EQ(l->AttachToData(), tlamBoth);
        EXPECT_EQ(l->Alignment(), taCenter);
        EXPECT_EQ(l->VerticalAlignment(), vaBottom);
        EXPECT_EQ(l->ColorBkg(), clWhite);
        EXPECT_EQ(l->ColorBorder(), clBlack);
        EXPECT_EQ(l->ShadowDx(), 3);
        EXPECT_EQ(l->ShadowDy(), 3);
        EXPECT_EQ(l->ColorShadow(), clGray);
        EXPECT_FALSE(l->Transparent());
        EXPECT_EQ(l->Caption(), "");
        // The label's font takes the chart font's height but is a separate object, so changing one
        // does not change the other.
        EXPECT_EQ(l->Font()->Height(), c.Font()->Height());
        EXPECT_NE(l->Font(), c.Font());
        EXPECT_FALSE(l->Visible());
        EXPECT_EQ(l->Mode(), tlOff);
        EXPECT_TRUE(l->OnChange());
    }
    EXPECT_EQ(c.TextLabel(0), nullptr);
    EXPECT_EQ(c.TextLabel(51), nullptr);
    EXPECT_EQ(c.BackGroundImg()->Name(), "");
    EXPECT_EQ(c.BackGroundImg()->AreaColor(), 0xDDDDDDu);
    EXPECT_TRUE(c.BackGroundImg()->OnChange());
    EXPECT_TRUE(c.JointLayers()->OnChange());
    EXPECT_EQ(c.JointLayers()->Chart(), &c);
    // Each layer starts controlled by itself on both axes, so no layer follows another.
    for (Integer i = 1; i <= 16; ++i) {
        EXPECT_EQ(c.JointLayers()->XControlledBy(i), i);
        EXPECT_EQ(c.JointLayers()->YControlledBy(i), i);
    }
}

TEST(NewChart, AxesOfEveryLayer) {
    TPlotix c(nullptr);
    // Layer n takes colors[n - 1], so both axes of layer 1 are black and both axes of layer 16 are
    // white.
    const TColor colors[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                             clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    for (Integer n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        // The published settings (LayerScale) and the scale objects that draw them (AxisScale) are
        // checked side by side for the same layer.
        const TScalePropsHoriz& x = *c.LayerScaleX(n);
        const TScalePropsVert& y = *c.LayerScaleY(n);
        EXPECT_EQ(x.ColorScale(), colors[n - 1]);
        EXPECT_EQ(y.ColorScale(), colors[n - 1]);
        EXPECT_TRUE(x.OnChange());
        EXPECT_TRUE(x.DateFormat()->OnChange());
        EXPECT_TRUE(y.OnChange());
        EXPECT_EQ(x.RangeLow(), 0.0);
        EXPECT_EQ(x.RangeHigh(), 1.0);
        EXPECT_TRUE(x.LoadPhase()) << "never loaded from a layout";
        const TScale& sx = *c.AxisScaleX(n);
        const TScale& sy = *c.AxisScaleY(n);
        // These are the component names the TheAxisScalesAreNotWrittenAsComponents test searches
        // for in the written layout.
        EXPECT_EQ(sx.Name(), "QX_FScale_X_" + std::to_string(n));
        EXPECT_EQ(sy.Name(), "QX_FScale_Y_" + std::to_string(n));
        EXPECT_EQ(sx.Owner(), &c);
        // X axis scales start with zoom as their mouse action and Y axis scales with none.
        EXPECT_EQ(sx.MouseAction(), maZoom);
        EXPECT_EQ(sy.MouseAction(), maNone);
        EXPECT_TRUE(sx.Transparent());
        EXPECT_TRUE(sx.Embedded());
        EXPECT_TRUE(sx.SuppressPaint());
        EXPECT_EQ(sx.FrameStyle(), fsNone);
        EXPECT_EQ(sx.ColorBackGnd(), clBtnFace);
        EXPECT_TRUE(sx.OnZoomPan());
        // Each axis scale spans the whole 280 by 200 chart rather than only the area inside the
        // margins.
        EXPECT_EQ(sx.Width(), 280);
        EXPECT_EQ(sy.Height(), 200);
        EXPECT_EQ(sx.ColorScale(), colors[n - 1]);
        if (n > 4) {
            // Beyond the standard layout's four layers: alternating sides, further out in pairs.
            const bool odd = n % 2 == 1;
            // The integer division pairs the layers. Layer 5 is odd, so it gets sctXT at 4 / 2 *
            // 30 = 60 and sctYR at 2 * 50 = 100. Layer 6 gets sctXB, and 5 / 2 = 2 gives the same
            // 60 and 100. Layer 16 gets sctXB at 7 * 30 = 210 and sctYL at 350.
            EXPECT_EQ(x.ScaleType(), odd ? sctXT : sctXB);
            EXPECT_EQ(x.ScalePos(), (n - 1) / 2 * 30);
            EXPECT_EQ(y.ScaleType(), odd ? sctYR : sctYL);
            EXPECT_EQ(y.ScalePos(), (n - 1) / 2 * 50);
            EXPECT_EQ(x.ScaleLocation(), slBottom);
            EXPECT_EQ(y.ScaleLocation(), slLeft);
            EXPECT_FALSE(x.Visible());
        }
    }
    // Layers 1 … 4 as the first standard layout has them.
    EXPECT_TRUE(c.Scale1X()->Visible());
    EXPECT_TRUE(c.Scale1Y()->Visible());
    EXPECT_EQ(c.Scale1X()->CaptionPosY(), 22);
    EXPECT_EQ(c.Scale1Y()->CaptionAlignment(), taLeftJustify);
    EXPECT_FALSE(c.Scale2X()->Visible());
    EXPECT_EQ(c.Scale2X()->ScaleType(), sctXT);
    EXPECT_EQ(c.Scale2Y()->CaptionPosX(), 10);
    EXPECT_EQ(c.Scale4Y()->CaptionPosY(), 100);
}

TEST(NewChart, ScaleDragsAndTickEventsComeThroughTheChart) {
    TPlotix c(nullptr);
    // A drag on an axis scale ends in its OnZoomPan: the chart takes the settings again.
    c.Scale1X()->StoreRange(0, 10);
    c.AxisScaleX(1)->OnZoomPan()(c.AxisScaleX(1));
    EXPECT_EQ(c.AxisScaleX(1)->RangeHigh(), 10.0);
    // With range 0 to 10, the world value 10 lands on the right edge of the chart area: width 280
    // minus right margin 20 gives 260.
    EXPECT_EQ(c.WorldToPixel(1, 10, 0).X, 280 - 20);

    TObject* sender = nullptr;
    std::string label;
    // The handler overwrites the label text through its reference. It also records the sender,
    // which shows whether the scale forwarded the chart or itself.
    c.SetOnBeforeTickLabel([&](TObject* s, TScaleType, double, std::string& text) {
        sender = s;
        text = "replaced";
    });
    std::string tick = "5";
    // Calling the scale's handler with a scale as sender must reach the chart's handler with the
    // chart as sender, and the text must come back changed.
    c.AxisScaleY(3)->OnBeforeTickLabel()(c.AxisScaleY(3), sctYR, 5, tick);
    EXPECT_EQ(sender, &c);
    EXPECT_EQ(tick, "replaced");
    int drawn = 0;
    c.SetOnScaleTickDrawn([&](TObject* s, TCanvas*, TScaleType, double, Integer, Integer) {
        EXPECT_EQ(s, &c);
        ++drawn;
    });
    // A null canvas is passed; the forwarding is still checked, because the handler set above
    // never touches the canvas.
    c.AxisScaleX(16)->OnScaleTickDrawn()(c.AxisScaleX(16), nullptr, sctXT, 1, 2, 3);
    EXPECT_EQ(drawn, 1);
}

TEST(NewChart, CursorsAndDialogCode) {
    TPlotix c(nullptr);
    struct Cursor {
        const char* name;
        Integer hotX, hotY;
    };
    const Cursor cursors[] = {{"CURHAND", 12, 3}, {"CURZOOMW", 7, 9}, {"CURZOOMD", 15, 15}, {"CURZOOMP", 7, 8}};
    // The four cursors are expected as screen cursors 1 to 4 in the order of the table. The
    // post-increment reads number before moving it on.
    TCursor number = 1;
    for (const Cursor& k : cursors) {
        const TCursorImage* image = Screen()->CursorImage(number++);
        ASSERT_NE(image, nullptr) << k.name;
        EXPECT_EQ(image->Width, 32);
        EXPECT_EQ(image->Height, 32);
        EXPECT_EQ(image->HotX, k.hotX) << k.name;
        EXPECT_EQ(image->HotY, k.hotY) << k.name;
        // Each screen cursor must match its named resource pixel for pixel, as well as in size and
        // hot spot.
        EXPECT_EQ(image->Pixels, LoadCursorResource(k.name).Pixels);
        // Counts how many pixels of the image have a given value, to check which pixel kinds the
        // picture uses.
        const auto count = [&](TCursorImage::TPixel p) { return std::count(image->Pixels.begin(), image->Pixels.end(), p); };
        EXPECT_GT(count(TCursorImage::Black), 0) << k.name;
        EXPECT_GT(count(TCursorImage::White), 0) << k.name;
        EXPECT_EQ(count(TCursorImage::Inverted), 0) << k.name << " is a two-colour image";
        EXPECT_NE(image->At(k.hotX, k.hotY), TCursorImage::Transparent) << k.name << ": the hot spot is on the picture";
    }
    EXPECT_EQ(c.DialogCode(), 3);
}

// ---- the published table --------------------------------------------------------------------

TEST(PublishedTable, PropertiesAndEventsInOrder) {
    std::vector<std::string> names;
    // AllProps yields the published properties in table order, events included.
    for (const TPropInfo* p : TPlotix::StaticClassInfo().AllProps()) names.push_back(p->Name);
    const std::vector<std::string> want = {
        "Left", "Top", "Width", "Height",
        "Font", "Align", "AvoidDuplicateMarks", "Visible", "ShowHint", "PopupMenu", "Anchors", "Constraints",
        "DragKind", "DragCursor", "DragMode", "AllocSize", "AutoRedraw", "MarginLeft", "MarginRight",
        "MarginTop", "MarginBottom", "MinDupMarkDist", "LRim", "RRim", "TRim", "BRim", "BackGroundImg",
        "ClassDefault", "GridStyle", "GridDx", "GridDy", "Isometric", "DataColor", "PenStyle",
        "ChartFrameColor", "FillColor", "ChartColor", "WindColor", "GridColor", "JointLayers", "LineWidth",
        "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment", "CaptionAnchorHoriz", "CaptionAnchorVert",
        "CaptionTrim", "MouseTraceColor", "MouseTraceInvert", "CrossHair1", "CrossHair2", "CrossHair3",
        "CrossHair4", "MouseAction", "MouseCursorFixed", "PanGridDx", "PanGridDy", "PanGridOffsX",
        "PanGridOffsY", "Scale1X", "Scale1Y", "Scale2X", "Scale2Y", "Scale3X", "Scale3Y", "Scale4X", "Scale4Y",
        "StandardLayout", "ShadowWidth", "ShadowStyle", "ShadowColor", "ShadowBakColor", "UseDataOf", "TextFont",
        "TextFontStyle", "TextBkStyle", "TextBkColor", "TextAlignment", "WheelZoom",
        "OnClick", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnMouseMove", "OnMouseDown",
        "OnMouseUp", "OnKeyDown", "OnKeyUp", "OnKeyPress", "OnMouseMoveInChart", "OnMouseEnter", "OnMouseLeave",
        "OnMouseWheel", "OnMouseWheelUp", "OnMouseWheelDown", "OnRubberBand", "OnSelectRect", "OnZoomPan",
        "OnScaleTickDrawn", "OnBeforeCrossHairMove", "OnBeforeTickLabel", "OnBeforeRenderData",
        "OnBeforeRenderChartItem", "OnBeforeRenderText", "OnDataRendered", "OnScalesRendered", "OnStartDrag",
        "OnCrossHairMove", "OnTextLabelMove", "OnCanResize", "OnResize"};
    // Comparing whole vectors checks order as well as names. Adding, removing or moving a
    // published entry fails this test.
    EXPECT_EQ(names, want);
}

TEST(PublishedTable, DeclaredDefaults) {
    // HasDefault says a property declares a default. DefaultOrd holds that default as an ordinal,
    // which is how colours, enum values and the Visible flag (1) are listed here.
    const TClassInfo& info = TPlotix::StaticClassInfo();
    struct Case {
        const char* name;
        Int64 ord;
    };
    // LRim is listed with the same default of 50 as MarginLeft. The test of setters further down
    // shows LRim, RRim, TRim and BRim reading and writing the same margins.
    const Case withDefault[] = {
        {"Align", alNone}, {"Visible", 1}, {"MarginLeft", 50}, {"LRim", 50}, {"DataColor", clBlack},
        {"PenStyle", psSolid}, {"ChartFrameColor", clBlack}, {"FillColor", clSilver}, {"ChartColor", clWhite},
        {"WindColor", clBtnFace}, {"GridColor", clBlack}, {"LineWidth", 1}, {"ShadowWidth", 0},
        {"TextBkColor", clSilver}, {"DragKind", dkDrag}, {"DragMode", dmManual}, {"DragCursor", crDrag},
        {"WheelZoom", 0}};
    for (const Case& c : withDefault) {
        const TPropInfo* p = info.FindProp(c.name);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_TRUE(p->HasDefault) << c.name;
        EXPECT_EQ(p->DefaultOrd, c.ord) << c.name;
    }
    // The right, top and bottom margins are written whatever their value (see lifecycle.cpp).
    for (const char* name : {"MarginRight", "MarginTop", "MarginBottom", "RRim", "TRim", "BRim", "AllocSize",
                             "CaptionPosY", "GridDx", "Caption"})
        EXPECT_FALSE(info.FindProp(name)->HasDefault) << name;
    // StandardLayout is marked not stored, so it is never written to a layout, even though it
    // appears in the published list.
    EXPECT_FALSE(info.FindProp("StandardLayout")->Stored);
}

// ---- setters and repaints ---------------------------------------------------------------------

TEST_F(ShownChart, TheWindowLiftsSuppressPaint) {
    // Showing the form gave the chart its window, which clears SuppressPaint. A single setter then
    // paints exactly once.
    EXPECT_FALSE(chart->SuppressPaint());
    EXPECT_EQ(Paints([&] { chart->SetChartColor(clYellow); }), 1);
}

TEST_F(ShownChart, RepaintsAsEachSetterAsks) {
    // These objects are passed to the chart's object setters below. The chart copies them into its
    // own objects, as CrossHairGivenByValueStaysTheChartsOwn shows.
    TCrossHair otherCross;
    TBakGndImg otherImg;
    TJointLayers otherJoints;
    TScalePropsHoriz otherScale;
    TFont font;
    struct Case {
        const char* what;
        std::function<void()> action;
        int paints;
    };
    // The cases run in order on one chart, so each sees the state the earlier ones left. A
    // repeated value paints nothing. A setter after SuppressPaint is raised paints nothing.
    // Lowering SuppressPaint then paints once. Isometric false paints nothing after Isometric
    // true.
    const std::vector<Case> cases = {
        {"MarginLeft", [&] { chart->SetMarginLeft(60); }, 1},
        {"MarginRight", [&] { chart->SetMarginRight(25); }, 1},
        {"TRim", [&] { chart->SetMarginTop(22); }, 1},
        {"MarginBottom", [&] { chart->SetMarginBottom(41); }, 1},
        {"ShadowWidth", [&] { chart->SetShadowWidth(4); }, 1},
        {"ShadowStyle", [&] { chart->SetShadowStyle(ssBox); }, 1},
        {"ShadowColor", [&] { chart->SetShadowColor(clRed); }, 1},
        {"ShadowBakColor", [&] { chart->SetShadowBakColor(clRed); }, 1},
        {"GridStyle", [&] { chart->SetGridStyle(gsLines); }, 1},
        {"GridDx", [&] { chart->SetGridDx(0.5); }, 1},
        {"GridDy below -3", [&] { chart->SetGridDy(-3.5); }, 0},
        {"GridColor", [&] { chart->SetGridColor(clRed); }, 1},
        {"ChartFrameColor", [&] { chart->SetChartFrameColor(clRed); }, 1},
        {"ChartColor", [&] { chart->SetChartColor(clRed); }, 1},
        {"WindColor", [&] { chart->SetWindColor(clRed); }, 1},
        {"Caption", [&] { chart->SetCaption("Signal"); }, 1},
        {"CaptionPosX", [&] { chart->SetCaptionPosX(3); }, 1},
        {"CaptionPosY", [&] { chart->SetCaptionPosY(-3); }, 1},
        {"CaptionAlignment", [&] { chart->SetCaptionAlignment(taCenter); }, 1},
        {"CaptionAnchorHoriz", [&] { chart->SetCaptionAnchorHoriz(cahChartLeft); }, 1},
        {"CaptionAnchorVert", [&] { chart->SetCaptionAnchorVert(cavChartBottom); }, 1},
        {"CaptionTrim", [&] { chart->SetCaptionTrim(50); }, 1},
        {"TextAlignment", [&] { chart->SetTextAlignment(taLeftJustify); }, 1},
        {"Isometric true", [&] { chart->SetIsometric(true); }, 1},
        {"Isometric false", [&] { chart->SetIsometric(false); }, 0},
        {"StandardLayout", [&] { chart->SetStandardLayout(qxl_X2Both_Y2Both); }, 1},
        {"an axis setting", [&] { chart->Scale1X()->SetRangeHigh(512); }, 1},
        {"an axis date format", [&] { chart->LayerScaleY(9)->DateFormat()->SetYearLength(ylYY); }, 1},
        {"an axis font", [&] { chart->Scale2Y()->Font()->SetHeight(-20); }, 1},
        {"SetRangeWithJoints", [&] { chart->SetRangeWithJoints(1, true, true, 0, 0, 5, 5); }, 1},
        {"ScaleSettingsChanged", [&] { chart->ScaleSettingsChanged(nullptr); }, 1},
        {"a crosshair", [&] { chart->CrossHair3()->SetMode(chBoth); }, 1},
        {"a text label", [&] { chart->TextLabel(50)->SetCaption("x"); }, 1},
        {"the background", [&] { chart->BackGroundImg()->SetAreaMode(bamRect); }, 1},
        {"a join", [&] { chart->JointLayers()->SetXControlledBy(2, 1); }, 1},
        {"CrossHair2 given", [&] { chart->SetCrossHair2(&otherCross); }, 1},
        {"BackGroundImg given", [&] { chart->SetBackGroundImg(&otherImg); }, 1},
        {"JointLayers given", [&] { chart->SetJointLayers(&otherJoints); }, 1},
        {"Scale3X given: only while designed", [&] { chart->SetScale3X(&otherScale); }, 0},
        {"AvoidDuplicateMarks", [&] { chart->SetAvoidDuplicateMarks(true); }, 1},
        {"AvoidDuplicateMarks unchanged", [&] { chart->SetAvoidDuplicateMarks(true); }, 0},
        {"MinDupMarkDist", [&] { chart->SetMinDupMarkDist(3); }, 1},
        {"MinDupMarkDist unchanged", [&] { chart->SetMinDupMarkDist(3); }, 0},
        {"DataColor", [&] { chart->SetDataColor(clRed); }, 0},
        {"FillColor", [&] { chart->SetFillColor(clRed); }, 0},
        {"TextBkColor", [&] { chart->SetTextBkColor(clRed); }, 0},
        {"PenStyle", [&] { chart->SetPenStyle(psDot); }, 0},
        {"LineWidth", [&] { chart->SetLineWidth(3); }, 0},
        {"ClassDefault", [&] { chart->SetClassDefault(4); }, 0},
        {"AllocSize", [&] { chart->SetAllocSize(10); }, 0},
        {"MouseAction", [&] { chart->SetMouseAction(maPan); }, 0},
        {"MouseCursorFixed", [&] { chart->SetMouseCursorFixed(false); }, 0},
        {"MouseTraceColor", [&] { chart->SetMouseTraceColor(clRed); }, 0},
        {"PanGridDx", [&] { chart->SetPanGridDx(2); }, 0},
        {"TextFont", [&] { chart->SetTextFont(&font); }, 0},
        {"TextFontStyle", [&] { chart->SetTextFontStyle({fsBold}); }, 0},
        {"TextBkStyle", [&] { chart->SetTextBkStyle(tbSolid); }, 0},
        {"an item", [&] { chart->DrawPenTo(1, 1.0); }, 0},
        {"ClearItems", [&] { chart->ClearItems(); }, 0},
        {"ShowItems: the chart area alone, without Paint", [&] { chart->ShowItems(); }, 0},
        {"SetBounds: the host repaints later", [&] { chart->SetBounds(10, 10, 420, 170); }, 0},
        {"SuppressPaint raised", [&] { chart->SetSuppressPaint(true); }, 0},
        {"a setter while suppressed", [&] { chart->SetChartColor(clBlue); }, 0},
        {"SuppressPaint lowered", [&] { chart->SetSuppressPaint(false); }, 1},
        {"ResetChart", [&] { chart->ResetChart(); }, 1},
    };
    // Each case's description is attached to its failure message, so a failing setter is named.
    for (const Case& c : cases) EXPECT_EQ(Paints(c.action), c.paints) << c.what;
    EXPECT_FALSE(chart->SuppressPaint()) << "a reset leaves the chart painting";
}

TEST_F(ShownChart, WithoutAutoRedrawOnlyTheMarkSettingsPaint) {
    // Without AutoRedraw, the ordinary setters, margins and axis changes paint nothing. The
    // duplicate-mark settings still paint once, and a SuppressPaint off-then-on round trip paints
    // nothing.
    chart->SetAutoRedraw(false);
    EXPECT_EQ(Paints([&] { chart->SetChartColor(clRed); }), 0);
    EXPECT_EQ(Paints([&] { chart->SetMarginLeft(70); }), 0);
    EXPECT_EQ(Paints([&] { chart->Scale1Y()->SetRangeLow(-1); }), 0);
    EXPECT_EQ(Paints([&] { chart->SetAvoidDuplicateMarks(true); }), 1);
    EXPECT_EQ(Paints([&] { chart->SetMinDupMarkDist(2); }), 1);
    EXPECT_EQ(Paints([&] { chart->SetSuppressPaint(true); chart->SetSuppressPaint(false); }), 0);
    // A chart being designed repaints whatever AutoRedraw says, and shows a new axis setting too.
    chart->SetDesigning(true);
    TScalePropsVert y;
    EXPECT_EQ(Paints([&] { chart->SetChartColor(clBlue); }), 1);
    EXPECT_EQ(Paints([&] { chart->SetScale1Y(&y); }), 1);
    chart->SetDesigning(false);
}

// A hidden chart makes no paints from setters or from ShowItems, but a chart being designed
// repaints even while hidden.
TEST_F(ShownChart, HiddenChartsDoNotPaint) {
    chart->SetVisible(false);
    EXPECT_EQ(Paints([&] { chart->SetChartColor(clRed); }), 0);
    EXPECT_EQ(Paints([&] { chart->ShowItems(); }), 0);
    chart->SetDesigning(true);
    EXPECT_EQ(Paints([&] { chart->SetChartColor(clBlue); }), 1) << "unless designed";
}

TEST_F(ShownChart, MarginLeftMovesEveryLeftHandAxis) {
    // The layout with four Y axes on the left gives several layers Y scales to check.
    chart->SetStandardLayout(qxl_X1Bottom_Y4Left);
    EXPECT_EQ(Paints([&] { chart->SetMarginLeft(260); }), 1);
    for (Integer layer = 1; layer <= 16; ++layer) {
        const TScale& y = *chart->AxisScaleY(layer);
        // Only Y scales of type sctYR are checked. Each must end at the chart area's left edge
        // minus its own ScalePos: a scale at ScalePos 0 ends at 260, and one at 50 ends at 210.
        if (y.ScaleType() != sctYR) continue;
        EXPECT_EQ(y.Width() - y.MarginRight() - 1, 260 - chart->LayerScaleY(layer)->ScalePos()) << layer;
    }
    const TScale& x = *chart->AxisScaleX(1);
    EXPECT_EQ(x.MarginLeft(), 260) << "X axes start at the chart area's new left edge";
    EXPECT_EQ(chart->Width(), 417) << "margin setters do not resize";
    // The world value 0 is the low end of layer 1's default range 0 to 1, so it maps onto the new
    // left edge.
    EXPECT_EQ(chart->WorldToPixel(1, 0, 0).X, 260);
}

TEST_F(ShownChart, PaintShowsTheChartArea) {
    chart->SetChartColor(clYellow);
    chart->SetWindColor(clBlue);
    // Reads the pixels the last paint left on the headless surface. SetWindColor has just
    // repainted, so the surface shows both colours.
    const TSurface s = host.SurfaceOf(chart);
    ASSERT_NE(s.Bits, nullptr);
    // Stride counts pixels per row here, because Bits is indexed with it directly: row y starts at
    // y * Stride.
    auto at = [&](Integer x, Integer y) { return PixelToColor(s.Bits[std::size_t(y) * std::size_t(s.Stride) + std::size_t(x)]); };
    // The chart is 417 by 169, with margins 50 left, 20 right, 20 top and 40 bottom. The area
    // therefore runs from (50, 20) to (417 - 20, 169 - 40) = (397, 129). Point (5, 5) lies in the
    // margin, showing WindColor, and (100, 60) lies inside the area, showing ChartColor.
    EXPECT_EQ(at(5, 5), clBlue);
    EXPECT_EQ(at(100, 60), clYellow);
    EXPECT_EQ(at(50, 20), clBlack) << "the frame's top-left corner";
    EXPECT_EQ(at(397, 129), clBlack) << "and its bottom-right corner";
}

// ---- size, margins and the rest -------------------------------------------------------------

TEST(ChartSize, NeverSmallerThanMarginsPlusTheSmallestArea) {
    TPlotix c(nullptr);
    // The smallest size is the margins plus shadow width plus an 80 by 20 area. With defaults that
    // is 50 + 20 + 80 = 150 wide and 20 + 40 + 20 = 80 high, so 100 by 50 grows to 150 by 80.
    c.SetBounds(0, 0, 100, 50);
    EXPECT_EQ(c.Width(), 150);
    EXPECT_EQ(c.Height(), 80);
    c.SetShadowWidth(10);
    c.SetMarginLeft(100);
    EXPECT_EQ(c.Width(), 150) << "margin setters do not resize";
    c.SetBounds(0, 0, 0, 0);
    // The minimum now includes left margin 100 and shadow width 10. Both 0 and the negative width
    // below end at 210 wide and 90 high.
    EXPECT_EQ(c.Width(), 100 + 80 + 20 + 10);
    EXPECT_EQ(c.Height(), 20 + 20 + 40 + 10);
    c.SetWidth(-5);
    EXPECT_EQ(c.Width(), 210);
    // Constraints and a refusing OnCanResize cannot take it below the smallest size.
    c.Constraints()->SetMaxWidth(60);
    c.SetOnCanResize([](TObject*, Integer& w, Integer& h, bool& resize) {
        w = h = 1;
        resize = false;
    });
    // A right margin of 200 raises the minimum width to 100 + 80 + 200 + 10 = 390. That beats both
    // the maximum of 60 and the handler that asks for 1 by 1 and refuses.
    c.SetMarginRight(200);
    c.SetBounds(0, 0, 10, 10);
    EXPECT_EQ(c.Width(), 100 + 80 + 200 + 10);
    EXPECT_EQ(c.Height(), 90);
    EXPECT_EQ(c.Geometry().Width, c.Width());
    EXPECT_EQ(c.Geometry().Height, c.Height());
    // A maximum equal to the present width, which margins have since outgrown, gives way too.
    c.SetOnCanResize(nullptr);
    // The maximum is set to today's 390. A left margin of 300 then lifts the minimum to 590, and
    // SetLeft, which moves the chart without a new size, is enough to apply it.
    c.Constraints()->SetMaxWidth(c.Width());
    c.SetMarginLeft(300);
    c.SetLeft(3);
    EXPECT_EQ(c.Width(), 300 + 80 + 200 + 10);
    EXPECT_EQ(c.Constraints()->MaxWidth(), 390) << "the constraints keep their values";
}

TEST(ChartSize, MarginsStayWithinTheCanvasRange) {
    TPlotix c(nullptr);
    // Margins are clamped to the range 0 to 30000, both below and above it, including the largest
    // Integer value.
    c.SetMarginLeft(-1000000);
    EXPECT_EQ(c.MarginLeft(), 0);
    c.SetMarginBottom(40000);
    EXPECT_EQ(c.MarginBottom(), 30000);
    c.SetMarginTop(2147483647);
    EXPECT_EQ(c.MarginTop(), 30000);
}

TEST(ChartSettings, ClampsAndSecondNames) {
    TPlotix c(nullptr);
    // Pairs of value given and value kept. Trim is clamped into 5 to 100, but 0 is kept as given:
    // 3 becomes 5, -5 becomes 5, and 150 becomes 100.
    const std::pair<Integer, Integer> trims[] = {{3, 5}, {0, 0}, {150, 100}, {-5, 5}, {50, 50}, {5, 5}, {100, 100}};
    for (auto [in, out] : trims) {
        c.SetCaptionTrim(in);
        EXPECT_EQ(c.CaptionTrim(), out) << in;
    }
    // FillColor and TextBkColor read and write one value. Setting either changes both, including
    // through the published table by name.
    c.SetFillColor(clRed);
    EXPECT_EQ(c.TextBkColor(), clRed);
    c.SetTextBkColor(clBlue);
    EXPECT_EQ(c.FillColor(), clBlue);
    SetPropText(&c, "TextBkColor", "clWhite");
    EXPECT_EQ(c.FillColor(), clWhite);
    // RRim and BRim reach the right and bottom margins. BRim reads 40, the default bottom margin.
    SetPropText(&c, "RRim", "33");
    EXPECT_EQ(c.MarginRight(), 33);
    EXPECT_EQ(GetOrdProp(&c, "BRim"), 40);
    // 255 is turned into 0, while 254 is kept.
    c.SetClassDefault(255);
    EXPECT_EQ(c.ClassDefault(), 0);
    c.SetClassDefault(254);
    EXPECT_EQ(c.ClassDefault(), 254);
    // The duplicate-mark distance is kept within 1 to 3: 0 and -4 become 1, and 5 becomes 3.
    const std::pair<Integer, Integer> dist[] = {{0, 1}, {-4, 1}, {5, 3}, {2, 2}};
    for (auto [in, out] : dist) {
        c.SetMinDupMarkDist(in);
        EXPECT_EQ(c.MinDupMarkDist(), out) << in;
    }
    // -3 is accepted. -3.01, NaN and infinity are each refused and leave the grid step at -3. An
    // infinite pan offset is refused the same way and leaves 0.
    c.SetGridDx(-3);
    EXPECT_EQ(c.GridDx(), -3.0);
    c.SetGridDx(-3.01);
    c.SetGridDx(std::numeric_limits<double>::quiet_NaN());
    c.SetGridDx(std::numeric_limits<double>::infinity());
    EXPECT_EQ(c.GridDx(), -3.0);
    c.SetPanGridOffsY(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(c.PanGridOffsY(), 0.0);
    // Setting TextFontStyle writes the style into TextFont itself.
    c.SetTextFontStyle({fsItalic});
    EXPECT_EQ(c.TextFont()->Style(), TFontStyles{fsItalic});
}

TEST(ChartSettings, CrossHairGivenByValueStaysTheChartsOwn) {
    TPlotix a(nullptr), b(nullptr);
    b.CrossHair2()->SetColor(clLime);
    b.CrossHair2()->SetPosX(4.5);
    b.CrossHair2()->SetMode(chCrossBox);
    // SetCrossHair2 copies b's settings into a's own crosshair. The pointers stay different, and
    // later changes to b do not reach a.
    a.SetCrossHair2(b.CrossHair2());
    EXPECT_NE(a.CrossHair2(), b.CrossHair2());
    EXPECT_EQ(a.CrossHair2()->Color(), clLime);
    EXPECT_EQ(a.CrossHair2()->PosX(), 4.5);
    EXPECT_EQ(a.CrossHair2()->Mode(), chCrossBox);
    EXPECT_EQ(a.CrossHair2()->Layer(), 2);
    b.CrossHair2()->SetColor(clRed);
    EXPECT_EQ(a.CrossHair2()->Color(), clLime);
}

TEST(ChartSettings, AxisSettingsGivenByValueMapAtOnce) {
    TPlotix c(nullptr);
    TScalePropsHoriz x;
    x.StoreRange(-100, 100);
    x.SetCaption("given");
    x.SetMouseAction(maPan);
    // The settings are copied into Scale1X and reach layer 1's axis scale at once, with no
    // OnZoomPan call needed, unlike in ScaleDragsAndTickEventsComeThroughTheChart.
    c.SetScale1X(&x);
    EXPECT_EQ(c.Scale1X()->Caption(), "given");
    EXPECT_EQ(c.Scale1X()->MouseAction(), maNone) << "Assign leaves MouseAction";
    EXPECT_EQ(c.AxisScaleX(1)->Caption(), "given");
    // Range -100 to 100 spans the area from the left margin at 50 to 280 - 20 = 260, so the two
    // ends map there.
    EXPECT_EQ(c.WorldToPixel(1, -100, 0).X, 50);
    EXPECT_EQ(c.WorldToPixel(1, 100, 0).X, 260);
    x.SetCaption("later");  // the given object is not linked to the chart
    EXPECT_EQ(c.Scale1X()->Caption(), "given");
}

TEST(ChartSettings, ResetChartPutsDefaultsBack) {
    TPlotix c(nullptr);
    c.SetMarginLeft(90);
    c.SetChartColor(clRed);
    c.SetCaption("x");
    c.Scale1X()->SetRangeHigh(99);
    c.CrossHair1()->SetColor(clBlue);
    c.TextLabel(7)->SetVisible(true);
    c.SetRangeLimits(1, 2, 3, 4);
    c.SetMouseAction(maZoomWind);
    c.SetLayerVisible(5, false);
    c.SetClassVisible(7, false);
    c.DrawPenTo(1, 2.0);
    c.SetDataText(3, "long");
    // One reset restores margins, colours, caption, axis ranges, crosshairs, labels, range limits,
    // mouse action, layer and class visibility, items and data texts.
    c.ResetChart();
    EXPECT_EQ(c.MarginLeft(), 50);
    EXPECT_EQ(c.ChartColor(), clWhite);
    EXPECT_EQ(c.Caption(), "");
    EXPECT_EQ(c.Scale1X()->RangeHigh(), 1.0);
    EXPECT_EQ(c.CrossHair1()->Color(), clRed);
    EXPECT_FALSE(c.TextLabel(7)->Visible());
    EXPECT_EQ(c.RangeLimits(), TRangeLimits{});
    EXPECT_EQ(c.MouseAction(), maNone);
    EXPECT_TRUE(c.LayerVisible(5));
    EXPECT_TRUE(c.ClassVisible(7));
    EXPECT_EQ(c.ItemCount(), 0);
    EXPECT_EQ(c.DataText(3), "");
    // After the reset layer 1's range is back to 0 to 1, so the world value 1 maps to the area's
    // right edge at 260.
    EXPECT_EQ(c.WorldToPixel(1, 1, 0).X, 260);
    EXPECT_TRUE(c.AutoRedraw());
}

// ---- lifetime -----------------------------------------------------------------------------

TEST(ChartLifetime, HundredChartsComeAndGoInAnyOrder) {
    THeadlessHost host;
    auto* form = new TForm(Application());
    form->SetBounds(0, 0, 800, 600);
    form->Show();
    // The fixed seed makes both the random links and the freeing order the same on every run.
    std::mt19937 rng(20240611);
    std::vector<TPlotix*> charts;
    for (int i = 0; i < 100; ++i) {
        auto* c = new TPlotix(form);
        c->SetParent(form);
        c->SetName("Chart" + std::to_string(i));
        // The charts are tiled ten to a row, in steps of 40 across and 30 down, each a pixel
        // larger than the last. Chart 23 sits at (120, 60) with size 223 by 123.
        c->SetBounds(i % 10 * 40, i / 10 * 30, 200 + i, 100 + i);
        c->DrawPenTo(i, 1.0 * i);
        charts.push_back(c);
    }
    // Links between them, then freed in a random order: no link outlives its chart.
    for (TPlotix* c : charts) c->SetUseDataOf(charts[rng() % charts.size()]);
    std::shuffle(charts.begin(), charts.end(), rng);
    while (!charts.empty()) {
        TPlotix* gone = charts.back();
        charts.pop_back();
        delete gone;
        // After every delete, no surviving chart may still point at the freed one. Deleting a
        // chart must therefore clear other charts' links to it.
        for (TPlotix* c : charts) ASSERT_NE(c->UseDataOf(), gone);
        if (!charts.empty()) charts.front()->SetMarginTop(25);  // the survivors keep working
    }
    // Each deleted chart must also have left the form's component and control lists.
    EXPECT_EQ(form->ComponentCount(), 0);
    EXPECT_EQ(form->ControlCount(), 0);
}

TEST(ChartLifetime, CopiesOfItsObjectsNeverCallTheDestroyedChart) {
    TScalePropsHoriz x;
    TScalePropsVert y;
    TJointLayers joints;
    TBakGndImg img;
    TCrossHair cross;
    {
        auto chart = std::make_unique<TPlotix>(nullptr);
        chart->Scale1X()->SetCaption("from the chart");
        // Assign copies settings out of the chart's objects into free-standing ones. It must not
        // carry over change handlers or the chart link, which the code after the block relies on.
        x.Assign(chart->Scale1X());
        y.Assign(chart->LayerScaleY(9));
        joints.Assign(chart->JointLayers());
        img.Assign(chart->BackGroundImg());
        cross.Assign(chart->CrossHair1());
    }
    // Every change below would reach freed memory (and ASan) if a handler or link had come along.
    x.SetRangeHigh(5);
    x.Font()->SetColor(clRed);
    x.DateFormat()->SetTimeFormat(tfAMPM);
    y.SetScaleLocation(slRight);
    joints.SetXControlledBy(2, 1);
    img.SetAreaMode(bamRect);
    cross.SetPosX(3);
    EXPECT_EQ(x.Caption(), "from the chart");
    // The joins copy carries no chart, even though the chart's own joins pointed at the chart.
    EXPECT_EQ(joints.Chart(), nullptr);
}

TEST(ChartLifetime, TheAxisScalesAreNotWrittenAsComponents) {
    THeadlessHost host;
    auto* form = new TForm(Application());
    auto* c = new TPlotix(form);
    c->SetName("Chart");
    c->SetParent(form);
    const std::string text = WriteLayout(form);
    // The axis scales, named QX_FScale_X_n and QX_FScale_Y_n, must not show up in the written
    // form, while the chart itself must.
    EXPECT_EQ(text.find("QX_FScale"), std::string::npos) << text;
    EXPECT_NE(text.find("object Chart: TPlotix"), std::string::npos);
    // The 32 owned components are the 16 X and 16 Y axis scales checked in AxesOfEveryLayer.
    EXPECT_EQ(c->ComponentCount(), 32) << "the chart owns its 32 axis scales";
}

}  // namespace
}  // namespace kvb
