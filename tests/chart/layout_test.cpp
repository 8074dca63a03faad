// Charts in stored layouts: read from text, written and read back, declared defaults left out.
#include <gtest/gtest.h>

#include <string>

#include "ChartTestUtil.h"
#include "chart/KVB_plotix.h"
#include "platform/classes/Layout.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

// Each form is owned by Application and gets the name Form1, Form2 and so on, in creation order
// within the test. The host is a member, so it lives as long as the test's forms.
class ChartLayouts : public ::testing::Test {
protected:
    TForm* NewForm() {
        auto* f = new TForm(Application());
        f->SetName("Form" + std::to_string(++forms));
        return f;
    }
    // Returns null when the component is missing or is not a TPlotix, so callers assert on it.
    static TPlotix* Chart(TForm* form, const char* name) { return dynamic_cast<TPlotix*>(form->FindComponent(name)); }
    THeadlessHost host;
    int forms = 0;
};

using test::ExpectSameSettings;

// Property lines are applied in their listed order, and the aliases LRim and TRim set MarginLeft
// and MarginTop. The expectations hold CaptionTrim 5 and ShadowWidth 32 rather than the 3 and 40
// that were read. slTop and slRight come back as scale types sctXB and sctYL.
TEST_F(ChartLayouts, AChartReadFromTextHasEveryListedValue) {
    TForm* form = NewForm();
    ReadLayout(R"(object Form1: TForm
  object QX: TPlotix
    Left = 4
    Top = 5
    Width = 417
    Height = 169
    AvoidDuplicateMarks = True
    AllocSize = 250
    AutoRedraw = False
    LRim = 70
    MarginRight = 15
    TRim = 22
    MarginBottom = 44
    MinDupMarkDist = 2
    BackGroundImg.Name = 'C:\img\bg.bmp'
    BackGroundImg.IncludePath = True
    BackGroundImg.AreaMode = bamHStripe
    BackGroundImg.AreaTop = 2.5
    ClassDefault = 9
    GridStyle = gsDotLines
    GridDx = -2
    Isometric = False
    DataColor = clNavy
    FillColor = clRed
    ChartColor = clInfoBk
    JointLayers.L02xControlledBy = 1
    LineWidth = 3
    Caption = 'Chart'#10'two'
    CaptionTrim = 3
    CrossHair2.Mode = chBoth
    CrossHair2.PosX = 0.25
    MouseAction = maZoomWind
    PanGridDy = 0.5
    Scale1X.Logarithmic = True
    Scale1X.RangeLow = 1
    Scale1X.RangeHigh = 1000
    Scale1X.Font.Height = -20
    Scale1X.DateFormat.DateOrder = doYYMMDD
    Scale1X.ScaleLocation = slTop
    Scale2Y.Visible = True
    Scale2Y.ScaleLocation = slRight
    Scale2Y.ScalePos = 12
    ShadowWidth = 40
    ShadowStyle = ssBox
    UseDataOf = Other
    TextFontStyle = [fsBold]
    TextBkStyle = tbSolid
    TextBkColor = clWhite
    TextAlignment = taRightJustify
  end
  object Other: TPlotix
  end
end
)",
               form);
    TPlotix* c = Chart(form, "QX");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->BoundsRect(), Rect(4, 5, 4 + 417, 5 + 169));
    EXPECT_TRUE(c->AvoidDuplicateMarks());
    EXPECT_EQ(c->AllocSize(), 250);
    EXPECT_FALSE(c->AutoRedraw());
    EXPECT_EQ(c->MarginLeft(), 70) << "LRim is MarginLeft";
    EXPECT_EQ(c->MarginRight(), 15);
    EXPECT_EQ(c->MarginTop(), 22);
    EXPECT_EQ(c->MarginBottom(), 44);
    EXPECT_EQ(c->MinDupMarkDist(), 2);
    EXPECT_EQ(c->BackGroundImg()->Name(), "bg.bmp") << "the name comes before IncludePath and is cut";
    EXPECT_TRUE(c->BackGroundImg()->IncludePath());
    EXPECT_EQ(c->BackGroundImg()->AreaMode(), bamHStripe);
    EXPECT_EQ(c->BackGroundImg()->AreaTop(), 2.5);
    EXPECT_EQ(c->ClassDefault(), 9);
    EXPECT_EQ(c->GridStyle(), gsDotLines);
    EXPECT_EQ(c->GridDx(), -2.0);
    EXPECT_EQ(c->DataColor(), clNavy);
    EXPECT_EQ(c->FillColor(), clWhite) << "TextBkColor, listed later, is FillColor";
    EXPECT_EQ(c->ChartColor(), clInfoBk);
    EXPECT_EQ(c->JointLayers()->XControlledBy(2), 1);
    EXPECT_EQ(c->LineWidth(), 3);
    EXPECT_EQ(c->Caption(), "Chart\ntwo");
    EXPECT_EQ(c->CaptionTrim(), 5);
    EXPECT_EQ(c->CrossHair2()->Mode(), chBoth);
    EXPECT_EQ(c->CrossHair2()->PosX(), 0.25);
    EXPECT_EQ(c->MouseAction(), maZoomWind);
    EXPECT_EQ(c->PanGridDy(), 0.5);
    EXPECT_TRUE(c->Scale1X()->Logarithmic()) << "taken while loading, before its range";
    EXPECT_EQ(c->Scale1X()->RangeLow(), 1.0);
    EXPECT_EQ(c->Scale1X()->RangeHigh(), 1000.0);
    EXPECT_EQ(c->Scale1X()->Font()->Height(), -20);
    EXPECT_EQ(c->Scale1X()->DateFormat()->DateOrder(), doYYMMDD);
    EXPECT_EQ(c->Scale1X()->ScaleType(), sctXB);
    EXPECT_TRUE(c->Scale2Y()->Visible());
    EXPECT_EQ(c->Scale2Y()->ScaleType(), sctYL);
    EXPECT_EQ(c->Scale2Y()->ScalePos(), 12);
    EXPECT_EQ(c->ShadowWidth(), 32);
    EXPECT_EQ(c->ShadowStyle(), ssBox);
    EXPECT_EQ(c->UseDataOf(), Chart(form, "Other")) << "a reference to a later chart";
    EXPECT_EQ(c->TextFontStyle(), TFontStyles{fsBold});
    EXPECT_EQ(c->TextBkStyle(), tbSolid);
    EXPECT_EQ(c->TextAlignment(), taRightJustify);

    // Loaded handed everything to the axes and mapped it: layer 2 follows layer 1 in X, the
    // logarithmic X axis runs 1 … 1000 across the chart area (x 70 … 417 − 15 − 32).
    EXPECT_FALSE(c->Scale1X()->LoadPhase());
    EXPECT_EQ(c->LayerScaleX(2)->RangeHigh(), 1000.0);
    EXPECT_TRUE(c->AxisScaleX(1)->Logarithmic());
    EXPECT_EQ(c->AxisScaleY(2)->Visible(), true);
    // World X 1 lands on the left margin 70. X 1000 lands at the chart width minus MarginRight 15
    // and the shadow 32, that is 370.
    EXPECT_EQ(c->WorldToPixel(1, 1, 0).X, 70);
    EXPECT_EQ(c->WorldToPixel(1, 1000, 0).X, 417 - 15 - 32);
    // After loading, Logarithmic is checked again.
    c->Scale1X()->SetLogarithmic(false);
    c->Scale1X()->SetRangeLow(0);
    c->Scale1X()->SetLogarithmic(true);
    // Once loaded, SetLogarithmic(true) is refused while RangeLow is 0, so the axis stays linear.
    EXPECT_FALSE(c->Scale1X()->Logarithmic());
}

// While reading, the logarithmic check waits for the end of loading. An axis with no range given
// then fails the whole read with an EReadError carrying the axis message.
TEST_F(ChartLayouts, ALogarithmicAxisLeftWithoutAPositiveRangeFailsTheRead) {
    TForm* form = NewForm();
    try {
        ReadLayout("object Form1: TForm\n  object QX: TPlotix\n    Scale1Y.Logarithmic = True\n  end\nend\n", form);
        FAIL() << "nothing raised";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("Logarithmic axis must not be negative."), std::string::npos) << e.Message();
    }
}

// A layer number refused by JointLayers surfaces as an EReadError whose message names the bad
// layer and the layout line.
TEST_F(ChartLayouts, JointMessagesReachTheReader) {
    TForm* form = NewForm();
    try {
        ReadLayout("object Form1: TForm\n  object QX: TPlotix\n    JointLayers.L03xControlledBy = 17\n  end\nend\n",
                   form);
        FAIL() << "nothing raised";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("Destination layer 17 is out of range at line 3"), std::string::npos)
            << e.Message();
    }
}

// A chart with every setting away from its default, written and read back.
TEST_F(ChartLayouts, WrittenAndReadBackWithEverySetting) {
    // Other is created first so UseDataOf can point at it. Every setting is then moved away from
    // its default, with extreme doubles and a caption holding quotes, a tab and a high byte that
    // the writer must carry through.
    TForm* form = NewForm();
    auto* other = new TPlotix(form);
    other->SetName("Other");
    other->SetParent(form);
    auto* c = new TPlotix(form);
    c->SetName("Chart");
    c->SetParent(form);
    c->SetBounds(7, 8, 500, 300);
    c->SetStandardLayout(qxl_X2Both_Y2Both);
    c->Font()->SetName("DejaVu Serif");
    c->Font()->SetHeight(-15);
    c->SetAlign(alCustom);
    c->SetAvoidDuplicateMarks(true);
    c->SetShowHint(true);
    c->SetAnchors({akLeft, akRight});
    c->Constraints()->SetMinWidth(10);
    c->SetDragKind(dkDock);
    c->SetDragCursor(crCross);
    c->SetDragMode(dmAutomatic);
    c->SetAllocSize(77);
    c->SetAutoRedraw(false);
    c->SetMarginLeft(61);
    c->SetMarginRight(10);  // equal to the framework value: still written
    c->SetMarginTop(16);
    c->SetMarginBottom(32);
    c->SetMinDupMarkDist(3);
    c->BackGroundImg()->SetIncludePath(true);
    c->BackGroundImg()->SetName("bg.bmp");
    c->BackGroundImg()->SetFillMode(bfTile);
    c->BackGroundImg()->SetAreaMode(bamVStripeInv);
    c->BackGroundImg()->SetAreaColor(clMoneyGreen);
    c->BackGroundImg()->SetAreaLeft(-0.1);
    c->BackGroundImg()->SetAreaRight(1.0 / 3);
    c->BackGroundImg()->SetAreaTop(1e-300);
    c->BackGroundImg()->SetAreaBottom(-1e300);
    c->SetClassDefault(200);
    c->SetGridStyle(gsPoints);
    c->SetGridDx(0.1);
    c->SetGridDy(-3);
    c->SetDataColor(0x123456);
    c->SetPenStyle(psDashDot);
    c->SetChartFrameColor(clGray);
    c->SetFillColor(clCream);
    c->SetChartColor(clSkyBlue);
    c->SetWindColor(clMenu);
    c->SetGridColor(clTeal);
    // Joins cover X and Y and reach the last layer: 2 follows 1 in X, 5 follows 3 in Y, and 16
    // follows 15 in X.
    c->JointLayers()->SetXControlledBy(2, 1);
    c->JointLayers()->SetYControlledBy(5, 3);
    c->JointLayers()->SetXControlledBy(16, 15);
    c->SetLineWidth(4);
    c->SetCaption("It's'\t\xE9");
    c->SetCaptionPosX(-3);
    c->SetCaptionPosY(9);
    c->SetCaptionAlignment(taLeftJustify);
    c->SetCaptionAnchorHoriz(cahControlRight);
    c->SetCaptionAnchorVert(cavControlBottom);
    c->SetCaptionTrim(0);
    c->SetMouseTraceColor(clLime);
    c->SetMouseTraceInvert(false);
    // The four crosshairs get different positions, layers, line widths and modes, so a mix-up
    // between them would show.
    for (Integer i = 1; i <= 4; ++i) {
        TCrossHair* h = c->CrossHair(i);
        h->SetPosX(i * 0.5);
        h->SetPosY(-i * 1e10);
        h->SetColor(clPurple);
        h->SetLayer(17 - i);
        h->SetMode(i % 2 ? chCrossBox : chVert);
        h->SetLineType(psDot);
        h->SetLineWid(i + 1);
    }
    c->SetMouseAction(maDrawMTrace);
    c->SetMouseCursorFixed(false);
    c->SetPanGridDx(0.25);
    c->SetPanGridDy(4);
    c->SetPanGridOffsX(-1);
    c->SetPanGridOffsY(1e-5);
    // Both axes of layers 1 to 4 get every setting. Layer 3 is logarithmic with the positive range
    // 30 to 3000, layer 4 shows dates, and layer 2 is hidden.
    for (Integer layer = 1; layer <= 4; ++layer) {
        for (TScaleProps* s : {static_cast<TScaleProps*>(c->LayerScaleX(layer)),
                               static_cast<TScaleProps*>(c->LayerScaleY(layer))}) {
            s->SetCaption("axis " + std::to_string(layer));
            s->SetCaptionPosX(layer);
            s->SetCaptionPosY(-layer);
            s->SetCaptionAlignment(taLeftJustify);
            s->SetCaptionAnchor(uaSclBotRgt);
            s->SetColorScale(clOlive);
            s->DateFormat()->SetTimeFormat(tfHHhMM);
            s->DateFormat()->SetDateSeparator('.');
            s->DateFormat()->SetTimeSeparator('h');
            s->DateFormat()->SetYearLength(ylNone);
            s->DateFormat()->SetMonthName(false);
            s->DateFormat()->SetDateOrder(doMMDDYY);
            s->DateFormat()->SetDateForTime(dtOnePerChart);
            s->SetDecPlaces(layer - 3);
            s->Font()->SetName("DejaVu Sans Mono");
            s->Font()->SetHeight(-9 - layer);
            s->Font()->SetColor(clMaroon);
            s->Font()->SetStyle({fsItalic, fsUnderline});
            s->SetMinTicks(layer + 4);
            s->SetMinRange(1e-3);
            s->SetMouseAction(maPanHoriz);
            s->SetRangeLow(layer * 10.0);
            s->SetRangeHigh(layer * 1000.0);
            s->SetLogarithmic(layer == 3);
            s->SetLabelType(layer == 4 ? ftDateTime : ftNum);
            s->SetShortTicks(false);
            s->SetScaleInscript("in" + std::to_string(layer));
            s->SetScalePos(layer * 7);
            s->SetUserTickText("a|b|c");
            s->SetVisible(layer != 2);
        }
        // X axes alternate between top and bottom and Y axes between right and left, which sets
        // the scale types compared after reading.
        c->LayerScaleX(layer)->SetScaleLocation(layer % 2 ? slTop : slBottom);
        c->LayerScaleY(layer)->SetScaleLocation(layer % 2 ? slRight : slLeft);
    }
    c->SetShadowWidth(7);
    c->SetShadowStyle(ssBox);
    c->SetShadowColor(clDkGray);
    c->SetShadowBakColor(clWhite);
    c->SetUseDataOf(other);
    c->TextFont()->SetName("DejaVu Serif");
    c->SetTextFontStyle({fsBold, fsStrikeOut});
    c->SetTextBkStyle(tbSolid);
    c->SetTextBkColor(clYellow);
    c->SetTextAlignment(taRightJustify);
    c->SetVisible(false);

    const std::string text = WriteLayout(form);
    // Both MarginRight and its alias RRim appear in the text.
    EXPECT_NE(text.find("    MarginRight = 10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    RRim = 10\n"), std::string::npos);
    TForm back(nullptr);
    ReadLayout(text, &back);
    TPlotix* d = Chart(&back, "Chart");
    ASSERT_NE(d, nullptr);
    ExpectSameSettings(c, d, "");
    // What is not published comes back through what is.
    for (Integer layer = 1; layer <= 4; ++layer) {
        EXPECT_EQ(d->LayerScaleX(layer)->ScaleType(), c->LayerScaleX(layer)->ScaleType());
        EXPECT_EQ(d->LayerScaleY(layer)->VertScalePos(), c->LayerScaleY(layer)->VertScalePos());
    }
    // Layer 2 follows layer 1 in X, so after reading it reports Scale1X's range.
    EXPECT_EQ(d->LayerScaleX(2)->RangeHigh(), c->Scale1X()->RangeHigh()) << "joined";
    EXPECT_EQ(d->UseDataOf(), Chart(&back, "Other"));
    // Apart from the form's own name, the same text again.
    const auto body = [](const std::string& t) { return t.substr(t.find('\n')); };
    EXPECT_EQ(body(WriteLayout(&back)), body(text));
}

// An untouched chart still writes the first list, AllocSize = 1000 among them, while every name in
// the second list must be absent from its block.
TEST_F(ChartLayouts, ANewChartWritesOnlyWhatDiffersFromTheDeclaredDefaults) {
    TForm* form = NewForm();
    auto* c = new TPlotix(form);
    c->SetName("QX");
    c->SetParent(form);
    const std::string text = WriteLayout(form);
    const std::size_t head = text.find("object QX: TPlotix\n");
    ASSERT_NE(head, std::string::npos);
    // The block runs from the chart's header up to the first two-space end line, which closes the
    // chart.
    const std::string block = text.substr(head, text.find("  end\n", head) - head);
    for (const char* written : {"MarginRight = 20", "MarginTop = 20", "MarginBottom = 40", "RRim = 20",
                                "TRim = 20", "BRim = 40", "CaptionPosY = -16", "AllocSize = 1000",
                                "AutoRedraw = True", "Width = 280", "Scale1X.RangeHigh = 1"})
        EXPECT_NE(block.find(std::string("    ") + written + "\n"), std::string::npos) << written << "\n" << block;
    for (const char* left : {"MarginLeft", "LRim", "DataColor", "PenStyle", "ChartFrameColor", "FillColor",
                             "ChartColor", "WindColor", "GridColor", "LineWidth", "ShadowWidth", "TextBkColor",
                             "Visible", "Align", "DragKind", "DragMode", "DragCursor", "Anchors", "StandardLayout",
                             "UseDataOf"})
        EXPECT_EQ(block.find(std::string("    ") + left + " = "), std::string::npos) << left << "\n" << block;
    // Read back, the new chart is the same.
    TForm back(nullptr);
    ReadLayout(text, &back);
    // Reading the sparse text back must rebuild the same settings, so whatever was left out comes
    // back from the defaults.
    ExpectSameSettings(c, Chart(&back, "QX"), "");
}

}  // namespace
}  // namespace kvb
