// The chart's settings objects: axis settings, joined layers, background image and area.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chart/KVB_plotix.h"
#include "platform/classes/Layout.h"

namespace kvb {
namespace {

// Non-finite inputs that the range, MinRange and area setters below must refuse without storing
// anything and without notifying.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pairs a horizontal settings object with a count of its OnChange calls. The handler also checks
// the sender, so a change made in the held font or date format must reach it with the settings
// object itself as sender.
struct Counted {
    TScalePropsHoriz props;
    int changes = 0;
    Counted() {
        // The lambda captures this, so the handler counts into this instance and compares against
        // this instance's props.
        props.SetOnChange([this](TObject* sender) {
            EXPECT_EQ(sender, &props);
            ++changes;
        });
    }
};

// Collects the published property names in the order AllProps yields them, so a comparison checks
// the order as well as the set.
std::vector<std::string> PublishedNames(const TClassInfo& info) {
    std::vector<std::string> names;
    for (const TPropInfo* p : info.AllProps()) names.push_back(p->Name);
    return names;
}

// ---- TScaleProps ----------------------------------------------------------------------------

TEST(ScaleProps, DefaultsOfANewObject) {
    const TScalePropsHoriz h;
    const TScalePropsVert v;
    // Both subclasses share every base default, so each base check runs on each object through a
    // TScaleProps pointer.
    for (const TScaleProps* p : {static_cast<const TScaleProps*>(&h), static_cast<const TScaleProps*>(&v)}) {
        EXPECT_EQ(p->Caption(), "");
        EXPECT_EQ(p->CaptionPosX(), 0);
        EXPECT_EQ(p->CaptionPosY(), 0);
        EXPECT_EQ(p->CaptionAlignment(), taCenter);
        EXPECT_EQ(p->CaptionAnchor(), uaSclTopLft);
        EXPECT_EQ(p->ColorScale(), clBlack);
        EXPECT_FALSE(p->OnChange());
        EXPECT_EQ(p->DecPlaces(), -2);
        EXPECT_FALSE(p->Logarithmic());
        EXPECT_EQ(p->LabelType(), ftNum);
        EXPECT_EQ(p->MinTicks(), 3);
        // A new object starts in the load phase, in which SetLogarithmic(true) is taken without
        // looking at the range (see LogarithmicDuringAndAfterLoading).
        EXPECT_TRUE(p->LoadPhase());
        EXPECT_EQ(p->RangeLow(), 0.0);
        EXPECT_EQ(p->RangeHigh(), 1.0);
        EXPECT_TRUE(p->ShortTicks());
        EXPECT_EQ(p->ScaleInscript(), "");
        EXPECT_EQ(p->ScaleType(), sctXT);
        EXPECT_EQ(p->VertScalePos(), 0);
        EXPECT_EQ(p->HorizScalePos(), 0);
        EXPECT_EQ(p->MinRange(), 1e-10);
        EXPECT_EQ(p->MouseAction(), maNone);
        EXPECT_EQ(p->UserTickText(), "");
        EXPECT_FALSE(p->Visible());
        const TDTLabel* d = p->DateFormat();
        EXPECT_EQ(d->TimeFormat(), tfHHMMSS);
        EXPECT_EQ(d->DateSeparator(), '-');
        EXPECT_EQ(d->TimeSeparator(), ':');
        EXPECT_EQ(d->YearLength(), ylYYYY);
        EXPECT_TRUE(d->MonthName());
        EXPECT_EQ(d->DateForTime(), dtOnePerDay);
        EXPECT_EQ(d->DateOrder(), doDDMMYY);
        EXPECT_FALSE(d->OnChange());
        // A default-constructed font is the reference for what the held font starts with.
        const TFont plain;
        EXPECT_EQ(p->Font()->Name(), plain.Name());
        EXPECT_EQ(p->Font()->Height(), plain.Height());
        EXPECT_EQ(p->Font()->Color(), plain.Color());
    }
    // ScaleLocation is the only default that differs between the two subclasses.
    EXPECT_EQ(h.ScaleLocation(), slBottom);
    EXPECT_EQ(v.ScaleLocation(), slLeft);
}

TEST(ScaleProps, InitDefaultsPutsEverythingBack) {
    Counted c;
    TScalePropsHoriz& p = c.props;
    p.SetCaption("x");
    p.SetRangeHigh(50);
    p.SetScaleLocation(slTop);
    p.SetScalePos(7);
    p.SetMouseAction(maPan);
    p.SetLoadPhase(false);
    p.Font()->SetColor(clRed);
    // A handler is set on the nested date format as well, so the reset can be seen to clear the
    // nested handler too.
    p.DateFormat()->SetOnChange([](TObject*) {});
    p.InitDefaults();
    EXPECT_FALSE(p.OnChange()) << "the handler is cleared";
    EXPECT_FALSE(p.DateFormat()->OnChange());
    EXPECT_EQ(p.Caption(), "");
    EXPECT_EQ(p.RangeHigh(), 1.0);
    // slTop had switched ScaleType to sctXB; the reset restores both, with slBottom paired with
    // sctXT.
    EXPECT_EQ(p.ScaleLocation(), slBottom);
    EXPECT_EQ(p.ScaleType(), sctXT);
    EXPECT_EQ(p.ScalePos(), 0);
    EXPECT_EQ(p.MouseAction(), maNone);
    EXPECT_TRUE(p.LoadPhase());
    EXPECT_EQ(p.Font()->Color(), TFont().Color());
    // The font still reports to the settings afterwards.
    int n = 0;
    // A new handler is needed because InitDefaults cleared the Counted one; the font set to height
    // -20 must still report to the settings after the reset.
    p.SetOnChange([&n](TObject*) { ++n; });
    p.Font()->SetHeight(-20);
    EXPECT_EQ(n, 1);
}

TEST(ScaleProps, PublishedInOrder) {
    // The base class publishes 22 names, ending with OnChange. LoadPhase, ScaleType, VertScalePos
    // and HorizScalePos are not among them.
    const std::vector<std::string> base = {
        "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment", "CaptionAnchor", "ColorScale",
        "DateFormat", "DecPlaces", "Font", "Logarithmic", "LabelType", "MinTicks", "MinRange",
        "MouseAction", "RangeLow", "RangeHigh", "ShortTicks", "ScaleInscript", "ScalePos",
        "UserTickText", "Visible", "OnChange"};
    EXPECT_EQ(PublishedNames(TScaleProps::StaticClassInfo()), base);
    std::vector<std::string> withLocation = base;
    // Each subclass adds only ScaleLocation, after all the base names.
    withLocation.push_back("ScaleLocation");
    EXPECT_EQ(PublishedNames(TScalePropsHoriz::StaticClassInfo()), withLocation);
    EXPECT_EQ(PublishedNames(TScalePropsVert::StaticClassInfo()), withLocation);
}

TEST(ScaleProps, RangeEndsAgainstMinRange) {
    struct Case {
        const char* what;
        double low, high;      // the range before
        bool logarithmic;
        bool setLow;           // RangeLow, else RangeHigh
        double value;
        double wantLow, wantHigh;
    };
    // x lies 1e-11 below 1, closer to the high end than the default MinRange of 1e-10.
    const double x = 0.99999999999;
    // In the first case low becomes x and high is pushed to x + 1e-10. In the second, high 1e-11
    // sits 1e-11 above low 0, so low is pushed down to 1e-11 - 1e-10. Setting one end past the
    // other stores a reversed range rather than swapping the ends. In logarithmic mode a value at
    // or below 1e-100 leaves both ends as they were.
    const Case cases[] = {
        {"low closer than MinRange pushes the high end", 0, 1, false, true, x, x, x + 1e-10},
        {"high closer than MinRange pushes the low end", 0, 1, false, false, 1e-11, 1e-11 - 1e-10, 1e-11},
        {"low far enough", 0, 1, false, true, -5, -5, 1},
        {"low above high reverses the range", 0, 1, false, true, 5, 5, 1},
        {"high below low reverses the range", 0, 1, false, false, -5, 0, -5},
        {"logarithmic low below 1e-100 is kept", 1, 10, true, true, 0, 1, 10},
        {"logarithmic high below 1e-100 is kept", 1, 10, true, false, -3, 1, 10},
        {"logarithmic low of 1e-100 is taken", 1, 10, true, true, 1e-100, 1e-100, 10},
        {"the MinRange rule comes first, even logarithmic", 1, 10, true, false, 1 + 1e-11, 1 + 1e-11 - 1e-10, 1 + 1e-11},
    };
    for (const Case& c : cases) {
        Counted k;
        // StoreRange writes both ends directly. Load phase lets the logarithmic flag be set
        // whatever the range. Zeroing changes then leaves only the one range setter to be counted.
        k.props.StoreRange(c.low, c.high);
        k.props.SetLoadPhase(true);
        k.props.SetLogarithmic(c.logarithmic);
        k.changes = 0;
        if (c.setLow)
            k.props.SetRangeLow(c.value);
        else
            k.props.SetRangeHigh(c.value);
        EXPECT_EQ(k.props.RangeLow(), c.wantLow) << c.what;
        EXPECT_EQ(k.props.RangeHigh(), c.wantHigh) << c.what;
        // The setter notifies once even when it refuses the value, as in the logarithmic cases.
        EXPECT_EQ(k.changes, 1) << c.what << ": notified in every case";
    }
}

TEST(ScaleProps, MinRangeWidensAboutTheCentre) {
    struct Case {
        double low, high, minRange;
        double wantLow, wantHigh;
        int notified;
    };
    // Widening keeps the centre. For 0…1 with MinRange 4 the centre is 0.5, so the ends become 0.5
    // ± 2, giving -1.5…2.5. For 5…1 with MinRange 10 the centre is 3, giving -2…8 in ascending
    // order. A width equal to MinRange counts as wide enough: the value is stored and no handler
    // is called.
    const Case cases[] = {
        {0, 1, 4, -1.5, 2.5, 1},
        {5, 1, 10, -2, 8, 1},     // descending becomes ascending
        {0, 1, 0.5, 0, 1, 0},     // wide enough: stored, nobody told
        {0, 1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Counted k;
        k.props.StoreRange(c.low, c.high);
        k.props.SetMinRange(c.minRange);
        EXPECT_EQ(k.props.MinRange(), c.minRange);
        EXPECT_EQ(k.props.RangeLow(), c.wantLow) << c.low << " … " << c.high << " MinRange " << c.minRange;
        EXPECT_EQ(k.props.RangeHigh(), c.wantHigh);
        EXPECT_EQ(k.changes, c.notified);
    }
    // 1e-100 is compared in extended precision: the double written 1e-100 lies just above it.
    Counted k;
    // The double just below 1e-100. The two asserts pin down the premise: it converts to at most
    // LogEpsilon, while 1e-100 converts to just above LogEpsilon.
    const double belowEpsilon = std::nextafter(1e-100, 0.0);
    ASSERT_LE(static_cast<Extended>(belowEpsilon), LogEpsilon);
    ASSERT_GT(static_cast<Extended>(1e-100), LogEpsilon);
    // A value at or below LogEpsilon is dropped silently, and so are negative values and zero.
    k.props.SetMinRange(belowEpsilon);
    k.props.SetMinRange(-1);
    k.props.SetMinRange(0);
    EXPECT_EQ(k.props.MinRange(), 1e-10) << "values up to 1e-100 are ignored";
    EXPECT_EQ(k.changes, 0);
    k.props.SetMinRange(1e-100);
    EXPECT_EQ(k.props.MinRange(), 1e-100);
}

TEST(ScaleProps, NonFiniteNumbersAreIgnored) {
    // NaN and both infinities are refused by RangeLow, RangeHigh and MinRange alike. Nothing is
    // stored and no handler is called.
    for (const double bad : {kNaN, kInf, -kInf}) {
        Counted k;
        k.props.StoreRange(2, 3);
        k.props.SetRangeLow(bad);
        k.props.SetRangeHigh(bad);
        k.props.SetMinRange(bad);
        EXPECT_EQ(k.props.RangeLow(), 2.0);
        EXPECT_EQ(k.props.RangeHigh(), 3.0);
        EXPECT_EQ(k.props.MinRange(), 1e-10);
        EXPECT_EQ(k.changes, 0);
    }
    // A push by MinRange past the largest double refuses the value as well.
    Counted k;
    k.props.SetMinRange(1e307);
    k.props.StoreRange(1.7e308, 1.795e308);
    k.changes = 0;
    // The gap 1.795e308 - 1.79e308 = 5e305 is below MinRange 1e307. The push would put high at
    // 1.79e308 + 1e307 = 1.8e308, above the largest double, so both ends stay as they were.
    k.props.SetRangeLow(1.79e308);
    EXPECT_EQ(k.props.RangeLow(), 1.7e308);
    EXPECT_EQ(k.props.RangeHigh(), 1.795e308);
    // The width 5e307 is below 1.7e308. Widening about the centre 1.25e308 by 8.5e307 would put
    // high at 2.1e308, so neither MinRange nor the range changes. The count also shows that
    // StoreRange does not notify.
    k.props.StoreRange(1e308, 1.5e308);
    k.props.SetMinRange(1.7e308);
    EXPECT_EQ(k.props.MinRange(), 1e307) << "a widening past the largest double is refused whole";
    EXPECT_EQ(k.props.RangeLow(), 1e308);
    EXPECT_EQ(k.changes, 0);
    // Huge ends of opposite sign still have a centre.
    k.props.StoreRange(-1.7e308, 1.7e308);
    k.props.SetMinRange(1e-5);
    EXPECT_EQ(k.props.RangeLow(), -1.7e308);
    // A push by MinRange that rounding loses at the value's magnitude would leave equal ends:
    // refused too (the mouse's isometric and zoom paths meet such values).
    k.props.SetMinRange(1e-10);
    k.props.StoreRange(-1e300, -5e299);
    k.changes = 0;
    // Setting low to -5e299 makes it equal to high. Adding 1e-10 to -5e299 rounds back to -5e299,
    // so the push cannot separate the ends and the value is refused. The mirrored
    // SetRangeHigh(-1e300) is refused in the same way.
    k.props.SetRangeLow(-5e299);
    k.props.SetRangeHigh(-1e300);
    EXPECT_EQ(k.props.RangeLow(), -1e300);
    EXPECT_EQ(k.props.RangeHigh(), -5e299);
    // The width of 65536 already meets MinRange 1, so nothing is widened.
    k.props.StoreRange(1e20, 1e20 + 65536);
    k.props.SetMinRange(1);
    EXPECT_EQ(k.props.RangeLow(), 1e20) << "wide enough: stored";
    // With equal ends at 1e20, adding ±1 rounds away, so SetMinRange(2) changes neither MinRange
    // nor the ends.
    k.props.StoreRange(1e20, 1e20);
    k.props.SetMinRange(2);
    EXPECT_EQ(k.props.MinRange(), 1) << "a widening lost to rounding is refused whole";
    EXPECT_EQ(k.changes, 0);
}

TEST(ScaleProps, LogarithmicDuringAndAfterLoading) {
    struct Case {
        bool loadPhase;
        double low, high;
        TFigType labels;
        bool want;
    };
    // After loading, both ends must be above LogEpsilon: a low of 0 refuses the flag, and so does
    // a high of 0 with a low of 1. ftDateTime labels refuse it too, while ftTime labels allow it.
    const Case cases[] = {
        {true, 0, 1, ftNum, true},        // while loading: unchecked
        {true, -5, 1, ftDateTime, true},
        {false, 0, 1, ftNum, false},      // after loading: RangeLow 0 refuses it
        {false, 1, 0, ftNum, false},
        {false, 1e-100, 1e-100, ftNum, true},
        {false, 1, 10, ftNum, true},
        {false, 1, 10, ftDateTime, false},
        {false, 1, 10, ftTime, true},
    };
    for (const Case& c : cases) {
        Counted k;
        k.props.StoreRange(c.low, c.high);
        k.props.SetLabelType(c.labels);
        k.props.SetLoadPhase(c.loadPhase);
        k.changes = 0;
        k.props.SetLogarithmic(true);
        EXPECT_EQ(k.props.Logarithmic(), c.want) << c.loadPhase << " " << c.low << " … " << c.high;
        // The handler runs once even when the flag was refused.
        EXPECT_EQ(k.changes, 1) << "notified whatever was stored";
        // Turning the flag off is always taken, whatever the phase, range or label type.
        k.props.SetLogarithmic(false);
        EXPECT_FALSE(k.props.Logarithmic());
    }
}

TEST(ScaleProps, LabelTypeAndDecPlaces) {
    Counted k;
    TScaleProps& p = k.props;
    p.SetDecPlaces(2);
    // Choosing ftTime labels forces DecPlaces to 4, overriding the earlier SetDecPlaces(2).
    p.SetLabelType(ftTime);
    EXPECT_EQ(p.DecPlaces(), 4);
    p.SetDecPlaces(1);
    p.SetLabelType(ftTime);
    EXPECT_EQ(p.DecPlaces(), 4) << "every time";
    p.StoreRange(1, 10);
    p.SetLogarithmic(true);
    ASSERT_TRUE(p.Logarithmic());
    // Switching to ftDateTime labels also clears Logarithmic, since date-time labels cannot be
    // logarithmic.
    p.SetLabelType(ftDateTime);
    EXPECT_FALSE(p.Logarithmic());
    EXPECT_EQ(p.LabelType(), ftDateTime);
    // DecPlaces is clamped to -3…12. The smallest Integer must clamp to -3, so the clamp cannot
    // rely on arithmetic that would overflow.
    const std::pair<Integer, Integer> clamps[] = {{20, 12}, {-7, -3}, {12, 12}, {-3, -3}, {5, 5},
                                                  {std::numeric_limits<Integer>::min(), -3}};
    for (auto [in, out] : clamps) {
        p.SetDecPlaces(in);
        EXPECT_EQ(p.DecPlaces(), out) << in;
    }
    // Twelve calls: four DecPlaces and LabelType setters, one SetLogarithmic, one ftDateTime
    // switch and six clamps. Each setter notifies exactly once, even when it stores a value
    // already held or also clears Logarithmic. StoreRange adds nothing to the count.
    EXPECT_EQ(k.changes, 12);
}

TEST(ScaleProps, ScalePosGoesToTheSlotOfTheScaleType) {
    Counted k;
    TScaleProps& p = k.props;
    // X scale types keep their position in HorizScalePos and Y scale types in VertScalePos.
    // ScalePos reads and writes the slot of the current ScaleType, so 30 goes to the horizontal
    // slot and 50 to the vertical one.
    p.SetScaleType(sctXB);
    p.SetScalePos(30);
    p.SetScaleType(sctYL);
    EXPECT_EQ(p.ScalePos(), 0);
    p.SetScalePos(50);
    EXPECT_EQ(p.VertScalePos(), 50);
    EXPECT_EQ(p.HorizScalePos(), 30);
    p.SetScaleType(sctXT);
    EXPECT_EQ(p.ScalePos(), 30);
    p.SetScaleType(sctYR);
    EXPECT_EQ(p.ScalePos(), 50);
    // Six setter calls give six notifications.
    EXPECT_EQ(k.changes, 6);
}

TEST(ScaleProps, ScaleLocationSetsTheScaleType) {
    TScalePropsHoriz h;
    TScalePropsVert v;
    int nh = 0, nv = 0;
    h.SetOnChange([&](TObject*) { ++nh; });
    v.SetOnChange([&](TObject*) { ++nv; });
    // slTop gives sctXB, slBottom gives sctXT, slRight gives sctYL and slLeft gives sctYR.
    h.SetScaleLocation(slTop);
    EXPECT_EQ(h.ScaleType(), sctXB);
    h.SetScaleLocation(slBottom);
    EXPECT_EQ(h.ScaleType(), sctXT);
    v.SetScaleLocation(slRight);
    EXPECT_EQ(v.ScaleType(), sctYL);
    v.SetScaleLocation(slLeft);
    EXPECT_EQ(v.ScaleType(), sctYR);
    // Two SetScaleLocation calls give two notifications: the ScaleType change they make adds none
    // of its own.
    EXPECT_EQ(nh, 2);
    EXPECT_EQ(nv, 2);
}

TEST(ScaleProps, FontAndDateFormatAreCopiedAndReportedOnce) {
    Counted k;
    TFont f;
    f.SetName("DejaVu Serif");
    f.SetHeight(-20);
    f.SetColor(clRed);
    f.SetStyle({fsBold});
    // SetFont copies the given font into the held one and notifies once. The caller keeps
    // ownership of f.
    k.props.SetFont(&f);
    EXPECT_EQ(k.changes, 1);
    EXPECT_EQ(k.props.Font()->Name(), "DejaVu Serif");
    EXPECT_EQ(k.props.Font()->Height(), -20);
    EXPECT_EQ(k.props.Font()->Color(), clRed);
    EXPECT_NE(k.props.Font(), &f);
    // The copy is held by the settings, and its own changes still reach the settings' handler.
    k.props.Font()->SetColor(clBlue);  // the held font reports its own changes
    EXPECT_EQ(k.changes, 2);

    TDTLabel d;
    d.SetTimeFormat(tfAMPM);
    d.SetDateSeparator('/');
    k.props.SetDateFormat(&d);
    EXPECT_EQ(k.changes, 3);
    EXPECT_EQ(k.props.DateFormat()->TimeFormat(), tfAMPM);
    EXPECT_EQ(k.props.DateFormat()->DateSeparator(), '/');
    EXPECT_NE(k.props.DateFormat(), &d) << "the given object stays the caller's";
    // A null font or date format is ignored without a notification.
    k.props.SetFont(nullptr);
    k.props.SetDateFormat(nullptr);
    EXPECT_EQ(k.changes, 3);
}

TEST(ScaleProps, AssignCopiesAllButMouseActionAndLocationAndTellsNobody) {
    TScalePropsVert src;
    src.SetCaption("volts");
    src.SetCaptionPosX(3);
    src.SetCaptionPosY(-4);
    src.SetCaptionAlignment(taLeftJustify);
    src.SetCaptionAnchor(uaSclBotRgt);
    src.SetColorScale(clRed);
    src.DateFormat()->SetYearLength(ylYY);
    src.SetDecPlaces(3);
    src.StoreRange(2, 200);
    src.SetLogarithmic(true);
    src.SetLabelType(ftNum);
    src.Font()->SetHeight(-17);
    src.SetMinTicks(5);
    src.SetLoadPhase(false);
    src.SetShortTicks(false);
    src.SetScaleInscript("V");
    // On a vertical object slRight selects sctYL, so ScalePos 9 lands in VertScalePos. After the
    // switch to sctXB, ScalePos 4 lands in HorizScalePos. Assign must carry both slots.
    src.SetScaleLocation(slRight);
    src.SetScalePos(9);
    src.SetScaleType(sctXB);
    src.SetScalePos(4);
    src.SetMinRange(0.5);
    src.SetUserTickText("a|b");
    src.SetVisible(true);
    src.SetMouseAction(maPan);
    int sourceCalls = 0;
    src.SetOnChange([&](TObject*) { ++sourceCalls; });

    TScalePropsHoriz dst;
    dst.SetMouseAction(maZoom);
    int changes = 0;
    dst.SetOnChange([&](TObject*) { ++changes; });
    // Assign copies silently, so dst's handler is not called.
    dst.Assign(&src);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dst.Caption(), "volts");
    EXPECT_EQ(dst.CaptionPosX(), 3);
    EXPECT_EQ(dst.CaptionPosY(), -4);
    EXPECT_EQ(dst.CaptionAlignment(), taLeftJustify);
    EXPECT_EQ(dst.CaptionAnchor(), uaSclBotRgt);
    EXPECT_EQ(dst.ColorScale(), clRed);
    EXPECT_EQ(dst.DateFormat()->YearLength(), ylYY);
    EXPECT_EQ(dst.DecPlaces(), 3);
    EXPECT_TRUE(dst.Logarithmic());
    EXPECT_EQ(dst.Font()->Height(), -17);
    EXPECT_EQ(dst.MinTicks(), 5);
    EXPECT_FALSE(dst.LoadPhase());
    EXPECT_EQ(dst.RangeLow(), 2.0);
    EXPECT_EQ(dst.RangeHigh(), 200.0);
    EXPECT_FALSE(dst.ShortTicks());
    EXPECT_EQ(dst.ScaleInscript(), "V");
    EXPECT_EQ(dst.ScaleType(), sctXB);
    EXPECT_EQ(dst.HorizScalePos(), 4);
    EXPECT_EQ(dst.VertScalePos(), 9);
    EXPECT_EQ(dst.MinRange(), 0.5);
    EXPECT_EQ(dst.UserTickText(), "a|b");
    EXPECT_TRUE(dst.Visible());
    // MouseAction and ScaleLocation are not copied, although ScaleType is.
    EXPECT_EQ(dst.MouseAction(), maZoom) << "kept";
    EXPECT_EQ(dst.ScaleLocation(), slBottom) << "kept";
    // The receiver keeps its handler and does not take the source's.
    dst.SetCaption("x");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sourceCalls, 0);
    dst.Font()->SetColor(clGreen);
    EXPECT_EQ(changes, 2) << "its font still reports to it";
}

TEST(ScaleProps, AssignToFollowsTheClassesAndRefusesStrangers) {
    TScalePropsHoriz h;
    TScalePropsVert v;
    TScaleProps base;
    h.SetCaption("h");
    h.AssignTo(&base);  // a horizontal settings object is a TScaleProps
    EXPECT_EQ(base.Caption(), "h");
    // AssignTo accepts only a receiver that is a TScaleProps. A base object cannot fill a
    // horizontal one, and a horizontal one cannot fill a vertical sibling. Both raise
    // EConvertError.
    EXPECT_THROW(base.AssignTo(&h), EConvertError);
    EXPECT_THROW(h.AssignTo(&v), EConvertError);
    v.Assign(&h);  // Assign takes any TScaleProps
    EXPECT_EQ(v.Caption(), "h");
    TFont f;
    // Unrelated classes raise EConvertError in both directions.
    EXPECT_THROW(h.Assign(&f), EConvertError);
    EXPECT_THROW(f.Assign(&h), EConvertError);
}

// ---- TJointLayers -------------------------------------------------------------------------

TEST(JointLayers, EveryLayerStartsIndependent) {
    TJointLayers j;
    // Each of the 16 layers starts controlled by itself on both axes. Queries outside 1…16 return
    // 0.
    for (Integer i = 1; i <= 16; ++i) {
        EXPECT_EQ(j.XControlledBy(i), i);
        EXPECT_EQ(j.YControlledBy(i), i);
    }
    EXPECT_EQ(j.XControlledBy(0), 0);
    EXPECT_EQ(j.YControlledBy(17), 0);
    std::vector<std::string> names;
    // Published as 32 properties, x before y for each layer, with two-digit layer numbers.
    for (int i = 1; i <= 16; ++i) {
        char x[24], y[24];
        std::snprintf(x, sizeof x, "L%02dxControlledBy", i);
        std::snprintf(y, sizeof y, "L%02dyControlledBy", i);
        names.push_back(x);
        names.push_back(y);
    }
    EXPECT_EQ(PublishedNames(TJointLayers::StaticClassInfo()), names);
}

// Each refused join raises its message and leaves every entry as it was.
TEST(JointLayers, TheThreeMessages) {
    struct Case {
        const char* property;
        std::vector<std::pair<std::string, Integer>> before;
        Integer value;
        std::string message;
    };
    // The cases cover three refusals. The destination may be outside 1…16. The destination may
    // itself be joined to another layer. Or the layer being joined may itself control others, in
    // which case the message lists those layers in ascending order whatever order they were joined
    // in, so 16, 9, 2 becomes (2, 9, 16).
    const Case cases[] = {
        {"L03xControlledBy", {}, 0, "Destination layer 0 is out of range"},
        {"L03xControlledBy", {}, 17, "Destination layer 17 is out of range"},
        {"L03yControlledBy", {}, -1, "Destination layer -1 is out of range"},
        {"L03xControlledBy", {{"L02xControlledBy", 1}}, 2, "Destination layer 2 is already joined"},
        {"L03yControlledBy", {{"L02yControlledBy", 1}}, 2, "Destination layer 2 is already joined"},
        {"L01xControlledBy", {{"L02xControlledBy", 1}}, 4, "Layer 1 is joined by other layers (2)"},
        {"L01xControlledBy", {{"L02xControlledBy", 1}, {"L05xControlledBy", 1}}, 4,
         "Layer 1 is joined by other layers (2, 5)"},
        {"L01yControlledBy", {{"L16yControlledBy", 1}, {"L09yControlledBy", 1}, {"L02yControlledBy", 1}}, 3,
         "Layer 1 is joined by other layers (2, 9, 16)"},
    };
    for (const Case& c : cases) {
        TJointLayers j;
        // Sets the entries through their published names, the same path the refused call takes.
        for (const auto& [prop, v] : c.before) SetOrdProp(&j, prop, v);
        int changes = 0;
        j.SetOnChange([&](TObject*) { ++changes; });
        // Snapshot of all 32 entries, x and y interleaved per layer, to check afterwards that a
        // refusal changes none of them.
        std::array<Integer, 32> entries{};
        for (Integer i = 1; i <= 16; ++i) {
            entries[2 * (i - 1)] = j.XControlledBy(i);
            entries[2 * (i - 1) + 1] = j.YControlledBy(i);
        }
        try {
            SetOrdProp(&j, c.property, c.value);
            ADD_FAILURE() << c.message << ": nothing raised";
        } catch (const EKVBPlotixError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        for (Integer i = 1; i <= 16; ++i) {
            EXPECT_EQ(j.XControlledBy(i), entries[2 * (i - 1)]) << c.message;
            EXPECT_EQ(j.YControlledBy(i), entries[2 * (i - 1) + 1]) << c.message;
        }
        EXPECT_EQ(changes, 0);
    }
}

TEST(JointLayers, JoiningTakesTheControllersRangeAndFreeingKeepsIt) {
    TPlotix chart(nullptr);
    chart.Scale1X()->StoreRange(0, 512);
    chart.Scale1Y()->StoreRange(-7, 7);
    chart.LayerScaleX(2)->StoreRange(5, 6);
    chart.LayerScaleY(2)->StoreRange(30, 40);
    TJointLayers& j = *chart.JointLayers();
    int changes = 0;
    j.SetOnChange([&](TObject*) { ++changes; });

    // Joining copies the controller's X range 0…512 into layer 2 and notifies once. Layer 2's Y
    // range is left alone.
    j.SetXControlledBy(2, 1);
    EXPECT_EQ(j.XControlledBy(2), 1);
    EXPECT_EQ(chart.LayerScaleX(2)->RangeLow(), 0.0);
    EXPECT_EQ(chart.LayerScaleX(2)->RangeHigh(), 512.0);
    EXPECT_EQ(chart.LayerScaleY(2)->RangeLow(), 30.0) << "the other axis keeps its range";
    EXPECT_EQ(chart.LayerScaleY(2)->RangeHigh(), 40.0);
    // x 512 is the high end of the now shared X range, and y 40 and y 7 are the high ends of each
    // layer's own Y range, so both points must fall on the same pixel.
    EXPECT_EQ(chart.WorldToPixel(2, 512, 40), chart.WorldToPixel(1, 512, 7)) << "and maps with it";
    EXPECT_EQ(changes, 1);

    j.SetYControlledBy(2, 1);
    EXPECT_EQ(chart.LayerScaleY(2)->RangeLow(), -7.0);
    EXPECT_EQ(chart.LayerScaleY(2)->RangeHigh(), 7.0);
    EXPECT_EQ(chart.LayerScaleX(2)->RangeHigh(), 512.0);
    EXPECT_EQ(changes, 2);

    // The controller's range changes after the join. Layer 2 then stays at 512 both before and
    // after it is freed by controlling itself.
    chart.Scale1X()->StoreRange(0, 100);
    j.SetXControlledBy(2, 2);
    EXPECT_EQ(j.XControlledBy(2), 2);
    EXPECT_EQ(chart.LayerScaleX(2)->RangeHigh(), 512.0) << "freeing changes no range";
    EXPECT_EQ(changes, 2) << "and asks for no repaint";
}

TEST(JointLayers, AssignCopiesTheEntriesButNotTheChart) {
    TPlotix chart(nullptr);
    chart.LayerScaleX(3)->StoreRange(10, 20);
    TJointLayers free;
    free.SetXControlledBy(2, 1);
    free.SetYControlledBy(4, 3);
    int changes = 0;
    chart.JointLayers()->SetOnChange([&](TObject*) { ++changes; });
    // Assign copies the entries without notifying, and keeps the receiver's link to its chart.
    chart.JointLayers()->Assign(&free);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(chart.JointLayers()->XControlledBy(2), 1);
    EXPECT_EQ(chart.JointLayers()->YControlledBy(4), 3);
    EXPECT_EQ(chart.JointLayers()->Chart(), &chart);

    TJointLayers copy;
    copy.Assign(chart.JointLayers());
    // A copy made from a chart's object is not linked to any chart.
    EXPECT_EQ(copy.Chart(), nullptr);
    copy.SetXControlledBy(5, 3);  // joins in the copy only: no chart range moves
    // A join in the unlinked copy moves no range: layer 5 keeps its default high end of 1.0
    // instead of taking layer 3's 20.
    EXPECT_EQ(chart.LayerScaleX(5)->RangeHigh(), 1.0);
    TFont f;
    EXPECT_THROW(copy.Assign(&f), EConvertError);
}

// ---- TBakGndImg ---------------------------------------------------------------------------

TEST(BakGndImg, DefaultsAndPublishedOrder) {
    const TBakGndImg b;
    EXPECT_EQ(b.Name(), "");
    EXPECT_FALSE(b.IncludePath());
    EXPECT_EQ(b.FillMode(), bfStretch);
    EXPECT_EQ(b.AreaMode(), bamNone);
    EXPECT_EQ(b.AreaColor(), 0xDDDDDDu);
    EXPECT_EQ(b.AreaLeft(), -1.0);
    EXPECT_EQ(b.AreaRight(), 1.0);
    EXPECT_EQ(b.AreaTop(), 1.0);
    EXPECT_EQ(b.AreaBottom(), -1.0);
    EXPECT_FALSE(b.OnChange());
    EXPECT_EQ(PublishedNames(TBakGndImg::StaticClassInfo()),
              (std::vector<std::string>{"Name", "IncludePath", "FillMode", "AreaMode", "AreaColor", "AreaLeft",
                                        "AreaRight", "AreaTop", "AreaBottom"}));
}

TEST(BakGndImg, NameKeepsItsPathOnlyWithIncludePath) {
    struct Case {
        bool includePath;
        const char* given;
        const char* stored;
    };
    const Case cases[] = {
        {false, "C:\\img\\bg.bmp", "bg.bmp"},
        {true, "C:\\img\\bg.bmp", "C:\\img\\bg.bmp"},
        {false, "D:bg.bmp", "bg.bmp"},
        {false, "/tmp/pictures/bg.bmp", "bg.bmp"},
        {false, "bg.bmp", "bg.bmp"},
        {false, "C:\\img\\", ""},
    };
    for (const Case& c : cases) {
        TBakGndImg b;
        b.SetIncludePath(c.includePath);
        b.SetName(c.given);
        EXPECT_EQ(b.Name(), c.stored) << c.given;
    }
    TBakGndImg b;
    int changes = 0;
    b.SetOnChange([&](TObject*) { ++changes; });
    b.SetIncludePath(true);
    b.SetName("C:\\img\\bg.bmp");
    // Switching IncludePath off strips the path from the name already stored. Each of the three
    // calls notifies once.
    b.SetIncludePath(false);
    EXPECT_EQ(b.Name(), "bg.bmp") << "switching IncludePath off cuts the stored name";
    EXPECT_EQ(changes, 3);
}

TEST(BakGndImg, SettersNotifyAndRefuseNonFiniteAreas) {
    TBakGndImg b;
    int changes = 0;
    b.SetOnChange([&](TObject*) { ++changes; });
    b.SetFillMode(bfTile);
    b.SetAreaMode(bamRectInv);
    b.SetAreaColor(clRed);
    b.SetAreaLeft(-5);
    b.SetAreaRight(5);
    b.SetAreaTop(9);
    b.SetAreaBottom(-9);
    EXPECT_EQ(changes, 7);
    // A non-finite area edge is refused silently, and the earlier finite edges stay.
    for (const double bad : {kNaN, kInf, -kInf}) {
        b.SetAreaLeft(bad);
        b.SetAreaRight(bad);
        b.SetAreaTop(bad);
        b.SetAreaBottom(bad);
    }
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(b.AreaLeft(), -5.0);
    EXPECT_EQ(b.AreaRight(), 5.0);
    EXPECT_EQ(b.AreaTop(), 9.0);
    EXPECT_EQ(b.AreaBottom(), -9.0);

    TBakGndImg c;
    int copyChanges = 0;
    c.SetOnChange([&](TObject*) { ++copyChanges; });
    b.SetIncludePath(true);
    b.SetName("/p/q.bmp");
    // Assign copies all the image settings, name and path flag included, without calling the
    // receiver's handler.
    c.Assign(&b);
    EXPECT_EQ(copyChanges, 0);
    EXPECT_EQ(c.Name(), "/p/q.bmp");
    EXPECT_TRUE(c.IncludePath());
    EXPECT_EQ(c.FillMode(), bfTile);
    EXPECT_EQ(c.AreaMode(), bamRectInv);
    EXPECT_EQ(c.AreaColor(), clRed);
    EXPECT_EQ(c.AreaBottom(), -9.0);
}

}  // namespace
}  // namespace kvb
