// TScale as a control: defaults, setter rules, mapping, paint conditions, copying, registry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScaleFixture.h"

namespace kvb {
namespace {

using test::ScaleFixture;

// A new scale is 400 × 400, and its axis runs from pixel 20 to 379. That is 359 pixels over the
// range 0 … 100, which gives the factor 3.59.
TEST_F(ScaleFixture, NewScaleDefaults) {
    EXPECT_EQ(scale->Width(), 400);
    EXPECT_EQ(scale->Height(), 400);
    EXPECT_EQ(scale->RangeLow(), 0);
    EXPECT_EQ(scale->RangeHigh(), 100);
    EXPECT_EQ(scale->ScaleType(), sctXB);
    EXPECT_DOUBLE_EQ(scale->ScaleFactor(), 3.59);
    EXPECT_EQ(scale->ValueToPixel(0), 20);
    EXPECT_EQ(scale->ValueToPixel(100), 379);
    // The factor is held as a double (3.58999…); evaluated in extended precision 50 maps to
    // 199.4999…, which is below the half.
    EXPECT_EQ(scale->ScaleFactor(), 359.0 / 100);
    EXPECT_EQ(scale->ValueToPixel(50), 199);
    EXPECT_EQ(scale->MinTicks(), 3);
    EXPECT_EQ(scale->DecPlaces(), -2);
    EXPECT_EQ(scale->FrameStyle(), fsLowered);
    EXPECT_EQ(scale->ColorBackGnd(), clBtnFace);
    EXPECT_EQ(scale->LabelType(), ftNum);
    EXPECT_EQ(scale->CaptionAnchor(), uaSclTopLft);
    EXPECT_EQ(scale->CaptionAlignment(), taCenter);
    EXPECT_EQ(scale->CaptionPosX(), 4);
    EXPECT_TRUE(scale->ShortTicks());
    // A new scale starts with painting suppressed and in its defaults phase.
    EXPECT_TRUE(scale->SuppressPaint());
    EXPECT_TRUE(scale->DefaultsPhase());
    EXPECT_EQ(scale->DateFormat()->DateSeparator(), '-');
    EXPECT_EQ(scale->DateFormat()->TimeSeparator(), ':');
    EXPECT_EQ(scale->DateFormat()->YearLength(), ylYYYY);
    EXPECT_TRUE(scale->DateFormat()->MonthName());
    EXPECT_EQ(scale->DateFormat()->DateForTime(), dtOnePerDay);
    EXPECT_EQ(scale->DateFormat()->DateOrder(), doDDMMYY);
}

TEST_F(ScaleFixture, SetterClamps) {
    // Margins below 0 become 0, and DecPlaces is kept in -3 … 12. MinTicks is kept in 2 … 10,
    // except that 0 is accepted as it is, while 1 and negative values become 2.
    const struct { void (TScale::*set)(Integer); Integer (TScale::*get)() const; Integer in, out; } cases[] = {
        {&TScale::SetMarginLeft, &TScale::MarginLeft, -5, 0},   {&TScale::SetMarginTop, &TScale::MarginTop, -1, 0},
        {&TScale::SetMarginRight, &TScale::MarginRight, 7, 7},  {&TScale::SetMarginBottom, &TScale::MarginBottom, -9, 0},
        {&TScale::SetDecPlaces, &TScale::DecPlaces, 20, 12},    {&TScale::SetDecPlaces, &TScale::DecPlaces, -10, -3},
        {&TScale::SetDecPlaces, &TScale::DecPlaces, -1, -1},    {&TScale::SetMinTicks, &TScale::MinTicks, 1, 2},
        {&TScale::SetMinTicks, &TScale::MinTicks, 50, 10},      {&TScale::SetMinTicks, &TScale::MinTicks, 0, 0},
        {&TScale::SetMinTicks, &TScale::MinTicks, -4, 2},       {&TScale::SetMinTicks, &TScale::MinTicks, 7, 7},
    };
    for (const auto& c : cases) {
        (scale.get()->*c.set)(c.in);
        EXPECT_EQ((scale.get()->*c.get)(), c.out) << c.in;
    }
}

TEST_F(ScaleFixture, EqualRangeEndsArePulledApart) {
    scale->SetRangeHigh(0);  // equals RangeLow: RangeLow becomes 1, the axis runs from 1 down to 0
    EXPECT_EQ(scale->RangeLow(), 1);
    EXPECT_EQ(scale->ValueToPixel(1), 20);
    // Reversed ends reverse the mapping: the low end 1 sits at pixel 20 and 0 at pixel 379.
    EXPECT_EQ(scale->ValueToPixel(0), 379);
    // Setting the low end equal to the high end 0 lifts the high end to 1.
    scale->SetRangeLow(0);
    EXPECT_EQ(scale->RangeHigh(), 1);
    scale->SetRange(5, 5);
    EXPECT_EQ(scale->RangeLow(), 5);
    EXPECT_EQ(scale->RangeHigh(), 6);
    // Where adding 1 is lost in the precision, the next double is taken.
    scale->SetRange(1e300, 1e300);
    EXPECT_GT(scale->RangeHigh(), scale->RangeLow());
    // At the largest double the next one up would be infinite, yet the ends must still differ and
    // both stay finite.
    scale->SetRange(std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    EXPECT_NE(scale->RangeHigh(), scale->RangeLow());
    EXPECT_TRUE(std::isfinite(scale->RangeHigh()));
}

TEST_F(ScaleFixture, NonFiniteRangesAreIgnored) {
    scale->SetRange(2, 8);
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    // Every setter ignores NaN and both infinities, even when paired with a finite end, so the
    // range stays 2 … 8.
    for (double v : bad) {
        scale->SetRangeLow(v);
        scale->SetRangeHigh(v);
        scale->SetRange(v, 3);
        scale->SetRange(3, v);
        EXPECT_EQ(scale->RangeLow(), 2);
        EXPECT_EQ(scale->RangeHigh(), 8);
    }
}

TEST_F(ScaleFixture, LogarithmicAcceptance) {
    // Created in code: still in the defaults phase, any range is accepted and the linear
    // factors stay (logarithms of an end ≤ 0 do not exist).
    scale->SetRange(-1, 10);
    const double factor = scale->ScaleFactor();
    scale->SetLogarithmic(true);
    EXPECT_TRUE(scale->Logarithmic());
    EXPECT_EQ(scale->ScaleFactor(), factor);
    PaintEmbedded();  // no decades to mark: no ticks, no failure
    EXPECT_EQ(scale->NumTicks(), 0);

    scale->SetLogarithmic(false);
    // SetLoading followed by Loaded ends the defaults phase. From then on the logarithmic flag is
    // refused while an end is ≤ 0.
    scale->SetLoading(true);
    scale->Loaded();
    EXPECT_FALSE(scale->DefaultsPhase());
    // The range is still -1 … 10, so the flag is refused.
    scale->SetLogarithmic(true);
    EXPECT_FALSE(scale->Logarithmic());
    scale->SetRange(1, 1000);
    // Date-time labels also refuse the logarithmic flag, even over the positive range 1 … 1000.
    scale->SetLabelType(ftDateTime);
    scale->SetLogarithmic(true);
    EXPECT_FALSE(scale->Logarithmic());
    scale->SetLabelType(ftNum);
    scale->SetLogarithmic(true);
    EXPECT_TRUE(scale->Logarithmic());
    // With logarithmic mapping, 1 and 1000 take the first and last axis pixels, 20 and 379.
    EXPECT_EQ(scale->ValueToPixel(1), 20);
    EXPECT_EQ(scale->ValueToPixel(1000), 379);
    // ftDateTime clears it, and the mapping turns linear with it.
    scale->SetLabelType(ftDateTime);
    EXPECT_FALSE(scale->Logarithmic());
    // Linear over 1 … 1000: (500.5 − 1) / 999 = 0.5 of 359 pixels is 179.5, and 20 + 179.5 = 199.5
    // rounds to 200.
    EXPECT_EQ(scale->ValueToPixel(500.5), 200);
}

TEST_F(ScaleFixture, LabelTypeTimeSetsFourDecimals) {
    scale->SetLabelType(ftTime);
    EXPECT_EQ(scale->DecPlaces(), 4);
}

TEST_F(ScaleFixture, TooSmallForItsMargins) {
    scale->SetScaleType(sctYL);
    // A vertical scale only 30 pixels tall has no room left between its margins.
    scale->SetBounds(0, 0, 100, 30);
    // Every value, even one far outside the range, maps to pixel 15, half the height of 30.
    for (double v : {0.0, 50.0, 100.0, -1e9}) EXPECT_EQ(scale->ValueToPixel(v), 15);
    PaintEmbedded();
    // 0 … 100 with three ticks at least: major every 20, minor every 5, so 21 minor and
    // 6 major ticks, all at the one pixel there is.
    ASSERT_EQ(ticks.size(), 27u);
    for (const auto& t : ticks) EXPECT_EQ(t.y, 15);
}

TEST_F(ScaleFixture, BaseLineRunsFromTheFirstAxisPixelUpToTheLast) {
    // No tick at either end (the ticks lie at 5, 10, … 95), so the line alone is seen there.
    const struct { TScaleType type; Integer x0, y0, dx, dy; } cases[] = {
        {sctXB, 20, 379, 1, 0}, {sctXT, 20, 20, 1, 0}, {sctYL, 20, 20, 0, 1}, {sctYR, 379, 20, 0, 1}};
    for (const auto& c : cases) {
        bitmap.Canvas()->Brush()->SetStyle(bsSolid);  // a transparent paint leaves it clear
        bitmap.Canvas()->Brush()->SetColor(clWhite);
        bitmap.Canvas()->FillRect(Rect(0, 0, 400, 400));
        scale->SetScaleType(c.type);
        // Horizontal scales run 0.5 … 99.5 and vertical ones 99.5 … 0.5, so the ticks at 5, 10, …
        // 95 stay off both end pixels.
        scale->SetRange(c.dx != 0 ? 0.5 : 99.5, c.dx != 0 ? 99.5 : 0.5);
        // With no labels, only the line and the ticks are drawn.
        scale->SetLabelType(ftNoFigs);
        PaintEmbedded();
        std::vector<Integer> missing;
        // All 359 pixels from the start point along the axis must be black.
        for (Integer i = 0; i < 359; ++i)
            if (bitmap.Canvas()->Pixels(c.x0 + i * c.dx, c.y0 + i * c.dy) != clBlack) missing.push_back(i);
        EXPECT_TRUE(missing.empty()) << int(c.type) << " first gap at " << missing.front();
        // The pixel after those 359 and the one before the start must stay white.
        EXPECT_EQ(bitmap.Canvas()->Pixels(c.x0 + 359 * c.dx, c.y0 + 359 * c.dy), clWhite) << int(c.type);
        EXPECT_EQ(bitmap.Canvas()->Pixels(c.x0 - c.dx, c.y0 - c.dy), clWhite) << int(c.type);
    }
}

TEST_F(ScaleFixture, VerticalMapping) {
    scale->SetScaleType(sctYR);
    // Vertical scales put the high end at the top pixel, 20.
    EXPECT_EQ(scale->ValueToPixel(100), 20);
    EXPECT_EQ(scale->ValueToPixel(0), 379);
}

TEST_F(ScaleFixture, PaintConditions) {
    int painted = 0;
    scale->SetOnBeforeScaleRendered([&](TObject*, TCanvas*) { ++painted; });
    // Targets the bitmap at offset (0,0) for the stand-alone paints below.
    scale->SetTargetCanvas(bitmap.Canvas(), 0, 0);
    scale->SetSuppressPaint(false);  // stand-alone, bitmap path: paints at once
    EXPECT_EQ(painted, 1);
    // A caption change repaints at once.
    scale->SetCaption("x");
    EXPECT_EQ(painted, 2);
    scale->SetShortTicks(true);  // unchanged: nothing happens
    EXPECT_EQ(painted, 2);

    scale->SetVisible(false);  // hidden stand-alone scale: only the designer paints it
    scale->PaintNow();
    EXPECT_EQ(painted, 2);
    scale->SetDesigning(true);
    scale->PaintNow();
    EXPECT_EQ(painted, 3);
    scale->SetEmbedded(true);  // hidden and embedded: never
    scale->PaintNow();
    EXPECT_EQ(painted, 3);
    scale->SetDesigning(false);
    scale->SetVisible(true);

    scale->ResetToDefaults();  // suppresses painting again
    EXPECT_TRUE(scale->SuppressPaint());
    // The handler and target canvas are set again after the reset before further paints are
    // counted.
    scale->SetOnBeforeScaleRendered([&](TObject*, TCanvas*) { ++painted; });
    scale->SetTargetCanvas(bitmap.Canvas(), 0, 0);
    // Painting is suppressed again, so the caption change paints nothing.
    scale->SetCaption("y");
    EXPECT_EQ(painted, 3);
    // PaintNow paints even while suppressed, and suppression stays on afterwards.
    scale->PaintNow();
    EXPECT_EQ(painted, 4);
    EXPECT_TRUE(scale->SuppressPaint());

    // Transparent and not embedded: setters leave the paint to the window.
    scale->SetSuppressPaint(false);
    // Turning suppression off paints at once, as it did at the start.
    EXPECT_EQ(painted, 5);
    scale->SetTransparent(true);
    scale->SetCaption("z");
    EXPECT_EQ(painted, 5);
}

TEST_F(ScaleFixture, HandlerChangingSettingsDuringPaintDoesNotNestPaints) {
    int depth = 0, maxDepth = 0;
    // Depth rises in the before-handler and falls in the after-handler, so a paint started inside
    // another would push the maximum to 2.
    scale->SetOnBeforeScaleRendered([&](TObject*, TCanvas*) { maxDepth = std::max(maxDepth, ++depth); });
    scale->SetOnAfterScaleRendered([&](TObject*, TCanvas*) { --depth; });
    scale->SetOnScaleTickDrawn([&](TObject*, TCanvas*, TScaleType, double, Integer, Integer) {
        // Each tick drawn changes the range, and a change like this otherwise leads to a repaint.
        scale->SetRangeHigh(scale->RangeHigh() + 1);
    });
    PaintEmbedded();
    EXPECT_EQ(maxDepth, 1);
}

TEST_F(ScaleFixture, FrameColoursFollowTheScheme) {
    scale->SetTargetCanvas(bitmap.Canvas(), 0, 0);
    scale->SetSuppressPaint(false);
    // fsLowered: the outer top-left ring is the shadow colour.
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 5), clGray);
    scale->SetColorScheme(csSystem);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 5), RGB(160, 160, 160));  // the desktop's button shadow
    scale->SetColorScheme(csBWG);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 5), clGray);
    // With csBWG the outer right edge is white, the opposite of the shadowed left edge of a
    // lowered frame.
    EXPECT_EQ(bitmap.Canvas()->Pixels(399, 5), clWhite);
}

TEST_F(ScaleFixture, PrinterCanvasFontSteps) {
    scale->Font()->SetSize(10);
    TCanvas* printer = Printer()->Canvas();
    scale->SetTargetCanvas(printer, 0, 0);
    scale->SetEmbedded(true);
    scale->SetTransparent(true);
    scale->PaintNow();
    // Size set at the screen's resolution, then the printer's resolution: the character
    // height stays the one a 10-point font has on the screen, 10 × 96 / 72 = 13.3 pixels.
    EXPECT_EQ(ScreenPixelsPerInch(), 96);
    EXPECT_EQ(printer->Font()->PixelsPerInch(), 600);
    // At 600 dpi a 10-point font would be 10 × 600 / 72 = 83 pixels tall, so the -13 shows that
    // the screen height was carried over.
    EXPECT_EQ(printer->Font()->Height(), -13);
    // A screen canvas keeps the scale's font as it is.
    scale->SetTargetCanvas(bitmap.Canvas(), 0, 0);
    scale->PaintNow();
    EXPECT_EQ(bitmap.Canvas()->Font()->PixelsPerInch(), ScreenPixelsPerInch());
    EXPECT_EQ(bitmap.Canvas()->Font()->Height(), scale->Font()->Height());
}

TEST_F(ScaleFixture, AssignCopiesSettingsButNotMouseOrBounds) {
    TScale other(nullptr);
    other.SetRange(-3, 9);
    other.SetDecPlaces(5);
    other.SetCaption("volts");
    other.SetScaleType(sctYL);
    // Mouse action and bounds are set on other so that the test can see Assign leave them out.
    other.SetMouseAction(maPan);
    other.SetBounds(0, 0, 200, 100);
    other.DateFormat()->SetDateSeparator('/');
    other.SetTargetCanvas(bitmap.Canvas(), 7, 9);
    scale->Assign(&other);
    EXPECT_EQ(scale->RangeLow(), -3);
    EXPECT_EQ(scale->RangeHigh(), 9);
    EXPECT_EQ(scale->DecPlaces(), 5);
    EXPECT_EQ(scale->Caption(), "volts");
    EXPECT_EQ(scale->ScaleType(), sctYL);
    // MouseAction stays maNone and the width stays 400, while the settings and the date format
    // come across.
    EXPECT_EQ(scale->MouseAction(), maNone);
    EXPECT_EQ(scale->Width(), 400);
    EXPECT_EQ(scale->DateFormat()->DateSeparator(), '/');

    TScale third(nullptr);
    // AssignTo copies in the other direction, from other into third.
    other.AssignTo(&third);
    EXPECT_EQ(third.RangeHigh(), 9);

    TFont font;
    try {
        scale->Assign(&font);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The message names both classes, the source first.
        EXPECT_EQ(e.Message(), "Cannot assign a TFont to a TScale");
    }
    // A mere component cannot take a scale; the protocol must not bounce for ever.
    TComponent component(nullptr);
    EXPECT_THROW(scale->AssignTo(&component), EConvertError);
}

TEST(ScaleRegistry, PublishedInOrder) {
    const char* expected[] = {
        "Align", "Anchors", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment", "CaptionAnchor",
        "ColorBackGnd", "ColorScale", "ColorScheme", "DateFormat", "DecPlaces", "Font", "FrameStyle",
        "LabelType", "Logarithmic", "MarginTop", "MarginBottom", "MarginLeft", "MarginRight", "MinTicks",
        "MouseAction", "NumTicks", "ParentFont", "ParentShowHint", "PopupMenu", "RangeLow", "RangeHigh",
        "ShortTicks", "ShowBaseLine", "ShowHint", "ScaleInscript", "ScaleType", "Transparent",
        "UserTickText", "Visible", "OnClick", "OnDblClick", "OnMouseMove", "OnMouseDown", "OnMouseUp",
        "OnContextPopup", "OnZoomPan", "OnScaleTickDrawn", "OnBeforeTickLabel", "OnAfterScaleRendered",
        "OnBeforeScaleRendered"};
    const auto& props = TScale::StaticClassInfo().OwnProps;
    // The count and every name must match, in exactly this order.
    ASSERT_EQ(props.size(), std::size(expected));
    for (std::size_t i = 0; i < props.size(); ++i) EXPECT_EQ(props[i].Name, expected[i]);
    // The class is registered under its name, and Create from the registry yields a real TScale.
    ASSERT_NE(FindClass("TScale"), nullptr);
    std::unique_ptr<TComponent> made(FindClass("TScale")->Create(nullptr));
    EXPECT_NE(dynamic_cast<TScale*>(made.get()), nullptr);
}

TEST_F(ScaleFixture, PublishedSettersThroughTheRegistry) {
    const TClassInfo& info = TScale::StaticClassInfo();
    info.FindProp("RangeHigh")->SetFloat(scale.get(), 250);
    // Registry setters apply the same clamps as direct calls, so MinTicks 1 becomes 2.
    info.FindProp("MinTicks")->SetOrd(scale.get(), 1);
    // ftTime set through the registry also sets four decimal places.
    info.FindProp("LabelType")->SetOrd(scale.get(), ftTime);
    EXPECT_EQ(scale->RangeHigh(), 250);
    EXPECT_EQ(scale->MinTicks(), 2);
    EXPECT_EQ(scale->DecPlaces(), 4);
    // DateFormat is published as an object, and the registry hands back the scale's own instance.
    EXPECT_EQ(info.FindProp("DateFormat")->GetObj(scale.get()), scale->DateFormat());
}

TEST_F(ScaleFixture, TickValueOutsideTheListIsZero) {
    PaintEmbedded();
    ASSERT_GT(scale->NumTicks(), 0);
    EXPECT_EQ(scale->TickValue(0), 0);
    // TickValue returns 0 for an index past the end of the list and for a negative one.
    EXPECT_EQ(scale->TickValue(scale->NumTicks() + 1), 0);
    EXPECT_EQ(scale->TickValue(-7), 0);
}

}  // namespace
}  // namespace kvb
