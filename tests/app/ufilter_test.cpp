// The demonstration form on the headless host: the stored layout's values, the start-up draws
// and the recompute cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <memory>
#include <vector>

#include "app/ufilter.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

// One LCG step of the process-wide generator.
Cardinal Step(Cardinal s) { return s * 134775813u + 1u; }

// The 1024 samples Recompute draws from a given generator state, computed on their own.
std::vector<double> Samples(Cardinal seed) {
    // Each of the 1024 samples first advances the seed and only then uses it, so sample 1 already
    // draws from Step(seed) and never from the state passed in.
    std::vector<double> v;
    for (int i = 1; i <= 1024; ++i) {
        seed = Step(seed);
        // The new 32-bit state divided by 2^32 lies in [0, 1); (r − 0.5)·4 below turns it into
        // noise in [−2, 2) laid over the two waves.
        const Extended r = seed / 4294967296.0L;
        // The sum is formed in long double and narrowed to double once, at the end;
        // CutoffOneKeepsTheMean compares the chart's first value with samples[0] within 1e-15.
        v.push_back(static_cast<double>(3 * std::sin(0.12L * i) + 1.6L * std::cos(0.071L * i) +
                                        (r - 0.5L) * 4));
    }
    return v;
}

// Every test gets freshly initialised shared units and application and a newly created form.
// ShowForm and SetCutoff then drive the form the way the user would, in that order.
class FilterForm : public ::testing::Test {
protected:
    FilterForm() {
        InitializeSharedUnits();
        Application()->Initialize();
        form = Application()->CreateForm<TFrmFilter>();
    }
    // Showing the form runs the first cycle; before it the charts stay empty, as
    // NothingIsComputedBeforeShowing checks.
    void ShowForm() { form->Show(); }
    // Moves the scroll bar as the user would and lets the handler run.
    void SetCutoff(Integer p) { form->SBFreqLimit->SetPosition(p); }
    // Takes the Y of every item in stored order, so two cycles can be compared value by value as
    // whole vectors.
    static std::vector<double> Ys(const TPlotix* chart) {
        std::vector<double> ys;
        for (const TqxChartItem& it : chart->DataItems().Items()) ys.push_back(it.Y);
        return ys;
    }
    THeadlessHost host;
    TFrmFilter* form = nullptr;
};

// The expected state replays 1446 + 3 = 1449 LCG steps from 1234, so a single draw more or fewer
// at start-up changes RandSeed and fails the test.
TEST(SharedUnits, SeedAndStartUpDraws) {
    InitializeSharedUnits();
    // 1,446 integer draws build the permutation, then three real draws follow.
    Cardinal s = 1234;
    for (int i = 0; i < 1446 + 3; ++i) s = Step(s);
    EXPECT_EQ(RandSeed(), s);
}

// These are the values straight after creation. The form is never shown here, so no cycle has run.
TEST_F(FilterForm, LayoutValues) {
    EXPECT_EQ(form->Caption(), "Filtering by adjusting the Fourier coefficients");
    EXPECT_EQ(form->Left(), 367);
    EXPECT_EQ(form->Top(), 310);
    EXPECT_EQ(form->ClientWidth(), 443);
    EXPECT_EQ(form->ClientHeight(), 549);
    EXPECT_EQ(form->BorderStyle(), bsSingle);
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_FALSE(form->Scaled());
    EXPECT_EQ(form->PixelsPerInch(), 120);
    EXPECT_EQ(form->Menu(), form->MainMenu1);
    EXPECT_EQ(form->Font()->Height(), -13);

    EXPECT_EQ(form->Label1->Caption(), "cut-off frequency");
    EXPECT_EQ(form->Label1->BoundsRect(), Rect(0, 186, 129, 202));
    EXPECT_EQ(form->Label1->Alignment(), taRightJustify);

    TScrollBar* sb = form->SBFreqLimit;
    EXPECT_EQ(sb->BoundsRect(), Rect(136, 184, 425, 205));
    EXPECT_EQ(sb->Kind(), sbHorizontal);
    EXPECT_EQ(sb->Min(), 0);
    // Position 256 at the maximum is the stored start, the cut-off that the first cycle and
    // CutoffAt256ClearsLines256To768 use.
    EXPECT_EQ(sb->Max(), 256);
    EXPECT_EQ(sb->Position(), 256);
    EXPECT_EQ(sb->PageSize(), 0);
    EXPECT_EQ(sb->SmallChange(), 1);
    EXPECT_EQ(sb->LargeChange(), 1);

    EXPECT_EQ(form->FFT1->SpectrumSize(), 1024);
    EXPECT_EQ(form->FFT1->WeightingWindow(), fwRectangle);
    EXPECT_EQ(form->File1->Caption(), "File");
    EXPECT_EQ(form->Exit1->Caption(), "Exit");

    // The three charts share left 16 and the 417 × 169 size and differ only in their tops 8, 208
    // and 376. For the signal the bounds are therefore Rect(16, 8, 433, 177).
    struct Chart { TPlotix* c; Integer top; };
    for (Chart ch : {Chart{form->QXSignal, 8}, Chart{form->QXFFT, 208}, Chart{form->QXFilt, 376}}) {
        EXPECT_EQ(ch.c->BoundsRect(), Rect(16, ch.top, 16 + 417, ch.top + 169)) << ch.c->Name();
        EXPECT_EQ(ch.c->AllocSize(), 1000);
        EXPECT_EQ(ch.c->ClassDefault(), 0);
        EXPECT_EQ(ch.c->TextBkColor(), clWhite);
    }
}

// Without Show no cycle has run, so both sample charts hold no items.
TEST_F(FilterForm, NothingIsComputedBeforeShowing) {
    EXPECT_EQ(form->QXSignal->ItemCount(), 0);
    EXPECT_EQ(form->QXFilt->ItemCount(), 0);
}

TEST_F(FilterForm, FirstCycleAfterShowing) {
    ShowForm();
    const TPlotix* sig = form->QXSignal;
    const TPlotix* mag = form->QXFFT;
    const TPlotix* filt = form->QXFilt;
    ASSERT_EQ(sig->ItemCount(), 499);
    ASSERT_EQ(mag->ItemCount(), 257);
    ASSERT_EQ(filt->ItemCount(), 512);
    // The first two samples, to four decimals, depend on the generator state that start-up left
    // behind.
    EXPECT_NEAR(sig->DataItems().Item(0)->Y, 3.1351, 0.00005);
    EXPECT_NEAR(sig->DataItems().Item(1)->Y, 2.4263, 0.00005);

    for (const TqxChartItem& it : sig->DataItems().Items()) {
        ASSERT_EQ(it.ItemKind, ikLineTo);
        ASSERT_EQ(it.Color, clBlue);
        ASSERT_EQ(it.FillColor, clWhite);
        ASSERT_EQ(it.Layer, 1);
    }
    EXPECT_EQ(sig->DataItems().Item(0)->X, 1.0);
    EXPECT_EQ(sig->DataItems().Item(498)->X, 499.0);

    EXPECT_EQ(mag->DataItems().Item(0)->ItemKind, ikMoveTo);
    EXPECT_EQ(mag->DataItems().Item(0)->X, 0.0);
    EXPECT_EQ(mag->DataItems().Item(0)->Y, 0.0);
    // Items 1 … 256 are the lines themselves: item j sits at x = j, is red, and is never negative.
    for (Integer j = 1; j <= 256; ++j) {
        const TqxChartItem& it = *mag->DataItems().Item(j);
        ASSERT_EQ(it.ItemKind, ikLineTo);
        ASSERT_EQ(it.X, j);
        ASSERT_EQ(it.Color, clRed);
        ASSERT_GE(it.Y, 0.0);
    }
    for (const TqxChartItem& it : filt->DataItems().Items()) {
        ASSERT_EQ(it.ItemKind, ikLineTo);
        ASSERT_EQ(it.Color, clBlue);
    }
    EXPECT_EQ(filt->DataItems().Item(0)->X, 1.0);
    EXPECT_EQ(filt->DataItems().Item(511)->X, 512.0);
    // The signal's dominant lines (0.12 and 0.071 rad per sample) show in the magnitudes.
    const double line20 = mag->DataItems().Item(20)->Y;  // 0.12 * 1024 / 2π ≈ 19.6
    EXPECT_GT(line20, 1.0);
}

TEST_F(FilterForm, CutoffAt256ClearsLines256To768) {
    ShowForm();
    TFastFourier* fft = form->FFT1;
    // The filtered chart plots the first half of the filtered signal: a line to (k, sample k)
    // for k = 1 … 512, in blue on layer 1, exactly the values the backward transform left.
    const TPlotix* filt = form->QXFilt;
    ASSERT_EQ(filt->ItemCount(), 512);
    for (Integer k = 1; k <= 512; ++k) {
        const TqxChartItem& it = *filt->DataItems().Item(k - 1);
        ASSERT_EQ(it.ItemKind, ikLineTo) << k;
        ASSERT_EQ(it.X, double(k));
        ASSERT_EQ(it.Y, fft->RealAt(k)) << k;
        ASSERT_EQ(it.Color, clBlue) << k;
        ASSERT_EQ(it.Layer, 1) << k;
        ASSERT_EQ(it.CoordMode, qcmWorld) << k;
    }
    // Transforming the filtered signal again shows which lines survived.
    fft->ForwardTransform();
    for (Integer line = 256; line <= 768; ++line) {
        ASSERT_NEAR(fft->RealAt(line + 1), 0.0, 1e-9) << line;
        ASSERT_NEAR(fft->ImagAt(line + 1), 0.0, 1e-9) << line;
    }
    EXPECT_GT(std::hypot(fft->RealAt(256), fft->ImagAt(256)), 1e-6);  // line 255 kept
    EXPECT_GT(std::hypot(fft->RealAt(770), fft->ImagAt(770)), 1e-6);  // its mirror 769
}

// At cut-off 0 only the move-to remains in the magnitude chart. Every filtered sample is exactly
// 0, while x still runs from 1 to 512.
TEST_F(FilterForm, CutoffZeroClearsEverything) {
    ShowForm();
    SetCutoff(0);
    EXPECT_EQ(form->QXFFT->ItemCount(), 1);
    EXPECT_EQ(form->QXFFT->DataItems().Item(0)->ItemKind, ikMoveTo);
    ASSERT_EQ(form->QXFilt->ItemCount(), 512);
    Integer x = 1;
    for (const TqxChartItem& it : form->QXFilt->DataItems().Items()) {
        ASSERT_EQ(it.X, x++);
        ASSERT_EQ(it.Y, 0.0);
    }
}

TEST_F(FilterForm, CutoffOneKeepsTheMean) {
    ShowForm();
    form->SBFreqLimit->SetPosition(2);
    // The seed is read just before the cycle for cut-off 1, so Samples can rebuild exactly the
    // 1024 draws that this cycle makes.
    const Cardinal before = RandSeed();
    SetCutoff(1);
    const std::vector<double> samples = Samples(before);
    double sum = 0;
    for (double v : samples) sum += v;
    const double mean = sum / 1024;
    EXPECT_NEAR(form->QXSignal->DataItems().Item(0)->Y, samples[0], 1e-15);
    EXPECT_EQ(form->QXFFT->ItemCount(), 2);
    for (double y : Ys(form->QXFilt)) ASSERT_NEAR(y, mean, 1e-12);
}

TEST_F(FilterForm, SameCutoffTwiceGivesNewNoise) {
    ShowForm();
    SetCutoff(40);
    const std::vector<double> first = Ys(form->QXSignal);
    // Calling the handler directly reruns the cycle without moving the scroll bar. The generator
    // has moved on, so the noise and the signal change, while the signal's length and the 41
    // magnitude items stay.
    form->RadioButton1Click(form);  // the same cut-off again
    const std::vector<double> second = Ys(form->QXSignal);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
    EXPECT_EQ(form->QXFFT->ItemCount(), 41);
}

// Choosing File|Exit closes the main form. That marks the application terminated and makes the
// host count at least one quit.
TEST_F(FilterForm, ExitClosesTheMainForm) {
    ShowForm();
    EXPECT_TRUE(host.IsShown(form));
    EXPECT_TRUE(host.ChooseMenu(form, "File|Exit"));
    // Closing the main form ends the program.
    EXPECT_TRUE(Application()->Terminated());
    EXPECT_GE(host.QuitCount(), 1);
}

// The chart settings of the demo's tables, as the loaded charts hold them.
TEST_F(FilterForm, ChartsHoldTheDemoSettings) {
    // One row per chart holds its top and caption, the X axis' high end and decimals, and the Y
    // axis' range and decimals. Every X axis starts at 0.
    struct Row {
        TPlotix* chart;
        Integer top;
        const char* caption;
        double xHigh;
        Integer xDec;
        double yLow, yHigh;
        Integer yDec;
    };
    const Row rows[] = {{form->QXSignal, 8, "Signal", 512, -2, -7, 7, -2},
                        {form->QXFFT, 208, "Magnitude", 256, -2, 0, 2, 1},
                        {form->QXFilt, 376, "Filtered Signal", 512, -2, -7, 7, -2}};
    // Both checkers take a label, so a failure names the form, or the chart and axis, it came
    // from.
    auto checkFont = [](const TFont* f, const std::string& where) {
        EXPECT_EQ(f->Name(), "MS Sans Serif") << where;
        EXPECT_EQ(f->Height(), -13) << where;
        EXPECT_EQ(f->Color(), clWindowText) << where;
        EXPECT_TRUE(f->Style().Empty()) << where;
    };
    auto checkDateFormat = [](const TDTLabel* d, const std::string& where) {
        EXPECT_EQ(d->TimeFormat(), tfHHMMSS) << where;
        EXPECT_EQ(d->DateSeparator(), '-') << where;
        EXPECT_EQ(d->TimeSeparator(), ':') << where;
        EXPECT_EQ(d->YearLength(), ylYYYY) << where;
        EXPECT_TRUE(d->MonthName()) << where;
        EXPECT_EQ(d->DateOrder(), doDDMMYY) << where;
        EXPECT_EQ(d->DateForTime(), dtOnePerDay) << where;
    };
    checkFont(form->Font(), "form");
    for (const Row& r : rows) {
        TPlotix* c = r.chart;
        const std::string name = c->Name();
        SCOPED_TRACE(name);
        EXPECT_EQ(c->BoundsRect(), Rect(16, r.top, 16 + 417, r.top + 169));
        EXPECT_EQ(c->AllocSize(), 1000);
        EXPECT_TRUE(c->AutoRedraw());
        EXPECT_EQ(c->MarginLeft(), 50);
        EXPECT_EQ(c->MarginRight(), 20);
        EXPECT_EQ(c->MarginTop(), 20);
        EXPECT_EQ(c->MarginBottom(), 40);
        const TBakGndImg* bg = c->BackGroundImg();
        EXPECT_FALSE(bg->IncludePath());
        EXPECT_EQ(bg->FillMode(), bfStretch);
        EXPECT_EQ(bg->AreaMode(), bamNone);
        EXPECT_EQ(bg->AreaColor(), 14540253u);
        EXPECT_EQ(bg->AreaLeft(), -1.0);
        EXPECT_EQ(bg->AreaRight(), 1.0);
        EXPECT_EQ(bg->AreaTop(), 1.0);
        EXPECT_EQ(bg->AreaBottom(), -1.0);
        EXPECT_EQ(c->ClassDefault(), 0);
        EXPECT_EQ(c->GridStyle(), gsNone);
        EXPECT_FALSE(c->Isometric());
        // Layers 1 and 2 each control their own X and Y axes, so no layer borrows another's scale.
        EXPECT_EQ(c->JointLayers()->XControlledBy(1), 1);
        EXPECT_EQ(c->JointLayers()->YControlledBy(1), 1);
        EXPECT_EQ(c->JointLayers()->XControlledBy(2), 2);
        EXPECT_EQ(c->JointLayers()->YControlledBy(2), 2);
        EXPECT_EQ(c->Caption(), r.caption);
        EXPECT_EQ(c->CaptionPosX(), 0);
        EXPECT_EQ(c->CaptionPosY(), -16);
        EXPECT_EQ(c->CaptionAlignment(), taRightJustify);
        EXPECT_EQ(c->CaptionAnchorHoriz(), cahChartRight);
        EXPECT_EQ(c->CaptionAnchorVert(), cavChartTop);
        for (Integer i = 1; i <= 4; ++i) {
            const TCrossHair* ch = c->CrossHair(i);
            EXPECT_EQ(ch->Color(), clBlack) << i;
            EXPECT_EQ(ch->Layer(), i);
            EXPECT_EQ(ch->Mode(), chOff) << i;
            EXPECT_EQ(ch->LineType(), psSolid) << i;
            EXPECT_EQ(ch->LineWid(), 1) << i;
        }
        EXPECT_EQ(c->MouseAction(), maNone);
        EXPECT_FALSE(c->MouseCursorFixed());
        EXPECT_EQ(c->ShadowStyle(), ssFlying);
        EXPECT_EQ(c->ShadowColor(), clGrayText);
        EXPECT_EQ(c->ShadowBakColor(), clBtnFace);
        EXPECT_TRUE(c->TextFontStyle().Empty());
        EXPECT_EQ(c->TextBkStyle(), tbClear);
        EXPECT_EQ(c->TextBkColor(), clWhite);
        EXPECT_EQ(c->FillColor(), clWhite);
        EXPECT_EQ(c->TextAlignment(), taCenter);

        // Settings every axis of the stored layout shares.
        for (TScaleProps* s : std::initializer_list<TScaleProps*>{c->Scale1X(), c->Scale1Y(), c->Scale2X(), c->Scale2Y()}) {
            const std::string where = name + " " + std::to_string(s->ScalePos());
            EXPECT_FALSE(s->Logarithmic());
            EXPECT_EQ(s->LabelType(), ftNum);
            EXPECT_EQ(s->MinTicks(), 3);
            EXPECT_EQ(s->MinRange(), 1e-10);
            EXPECT_EQ(s->ScalePos(), 0);
            EXPECT_FALSE(s->LoadPhase()) << "a loaded chart checks Logarithmic again";
            checkFont(s->Font(), where);
            checkDateFormat(s->DateFormat(), where);
        }
        const TScalePropsHoriz* x1 = c->Scale1X();
        EXPECT_EQ(x1->CaptionPosX(), 0);
        EXPECT_EQ(x1->CaptionPosY(), 22);
        EXPECT_EQ(x1->CaptionAlignment(), taCenter);
        EXPECT_EQ(x1->CaptionAnchor(), uaSclCenter);
        EXPECT_EQ(x1->ColorScale(), clBlack);
        EXPECT_EQ(x1->RangeLow(), 0.0);
        EXPECT_EQ(x1->RangeHigh(), r.xHigh);
        EXPECT_EQ(x1->DecPlaces(), r.xDec);
        EXPECT_TRUE(x1->ShortTicks());
        EXPECT_TRUE(x1->Visible());
        EXPECT_EQ(x1->ScaleLocation(), slBottom);
        const TScalePropsVert* y1 = c->Scale1Y();
        EXPECT_EQ(y1->CaptionPosX(), 0);
        EXPECT_EQ(y1->CaptionPosY(), -16);
        EXPECT_EQ(y1->CaptionAlignment(), taLeftJustify);
        EXPECT_EQ(y1->CaptionAnchor(), uaSclTopLft);
        EXPECT_EQ(y1->ColorScale(), clBlack);
        EXPECT_EQ(y1->RangeLow(), r.yLow);
        EXPECT_EQ(y1->RangeHigh(), r.yHigh);
        EXPECT_EQ(y1->DecPlaces(), r.yDec);
        EXPECT_FALSE(y1->ShortTicks());
        EXPECT_TRUE(y1->Visible());
        EXPECT_EQ(y1->ScaleLocation(), slLeft);
        for (TScaleProps* s : std::initializer_list<TScaleProps*>{c->Scale2X(), c->Scale2Y()}) {
            EXPECT_FALSE(s->Visible());
            EXPECT_EQ(s->ColorScale(), clMaroon);
            EXPECT_EQ(s->RangeLow(), 0.0);
            EXPECT_EQ(s->RangeHigh(), 1.0);
            EXPECT_EQ(s->CaptionPosX(), 10);
            EXPECT_EQ(s->CaptionPosY(), 100);
            EXPECT_EQ(s->DecPlaces(), -2);
            EXPECT_TRUE(s->ShortTicks());
        }
        EXPECT_EQ(c->Scale2X()->ScaleLocation(), slBottom);
        EXPECT_EQ(c->Scale2X()->CaptionAlignment(), taCenter);
        EXPECT_EQ(c->Scale2X()->CaptionAnchor(), uaSclCenter);
        EXPECT_EQ(c->Scale2Y()->ScaleLocation(), slLeft);
        EXPECT_EQ(c->Scale2Y()->CaptionAlignment(), taRightJustify);
        EXPECT_EQ(c->Scale2Y()->CaptionAnchor(), uaSclTopLft);

        // Loaded handed the settings to the axes and mapped layer 1 from them: the chart area
        // runs from x 50 to 397 and from y 20 to 129.
        EXPECT_EQ(c->AxisScaleX(1)->RangeHigh(), r.xHigh);
        EXPECT_EQ(c->AxisScaleY(1)->RangeLow(), r.yLow);
        // With margins 50 left, 20 right, 20 top and 40 bottom on 417 × 169, the area's right edge
        // is 417 − 20 = 397 and its bottom 169 − 40 = 129. So (0, yHigh) maps to the top-left
        // corner (50, 20) and (xHigh, yLow) to the bottom-right corner (397, 129).
        EXPECT_EQ(c->WorldToPixel(1, 0, r.yHigh), Point(50, 20));
        EXPECT_EQ(c->WorldToPixel(1, r.xHigh, r.yLow), Point(397, 129));
    }
}

}  // namespace
}  // namespace kvb
