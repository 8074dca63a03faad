// The chart's text label settings object: defaults, setter rules, caption sanitising, the
// owned font, published order and the copy protocol across the settings classes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/KVB_kvbbase.h"
#include "chart/TextLabel.h"
#include "platform/classes/Layout.h"

namespace kvb {
namespace {

// Counts OnChange calls for one object and checks that each call passes the expected sender; the
// returned closure captures this, so the Counter must stay alive as long as the label can fire it.
struct Counter {
    int calls = 0;
    // Each call builds a new closure over the same calls field, so handlers made from one Counter
    // share a single running total.
    TNotifyEvent Handler(TObject* expected) {
        return [this, expected](TObject* sender) {
            ++calls;
            EXPECT_EQ(sender, expected);
        };
    }
};

// The label's font is compared with a freshly built TFont, so a new label starts from the
// platform's default font and not from any chart's settings.
TEST(TTextLabel, ConstructorDefaults) {
    TTextLabel t;
    EXPECT_EQ(t.PosX(), 100.0);
    EXPECT_EQ(t.PosY(), 10.0);
    EXPECT_EQ(t.Layer(), 1);
    EXPECT_EQ(t.ShadowDx(), 0);
    EXPECT_EQ(t.ShadowDy(), 0);
    EXPECT_EQ(t.ColorShadow(), clGray);
    EXPECT_EQ(t.Alignment(), taCenter);
    EXPECT_EQ(t.VerticalAlignment(), vaBottom);
    EXPECT_EQ(t.AttachToData(), tlamNone);
    EXPECT_EQ(t.ColorBkg(), clSilver);
    EXPECT_EQ(t.ColorBorder(), clBlack);
    EXPECT_FALSE(t.Transparent());
    EXPECT_EQ(t.Caption(), "");
    EXPECT_EQ(t.Mode(), tlsimple);
    EXPECT_TRUE(t.Visible());
    // An empty OnChange means the setters of a new label have nobody to call until SetOnChange is
    // used.
    EXPECT_FALSE(t.OnChange());
    ASSERT_NE(t.Font(), nullptr);
    TFont platformDefault;
    EXPECT_EQ(t.Font()->Name(), platformDefault.Name());
    EXPECT_EQ(t.Font()->Height(), platformDefault.Height());
    EXPECT_EQ(t.Font()->Color(), platformDefault.Color());
}

// Runs every setter once on one label, in array order, and requires the getter to show the new
// value and the notification count to rise by exactly one. The "Visible same" step stores false a
// second time and still expects a call, so SetVisible notifies even when nothing changes. The Font
// step shows that SetFont copies f's attributes into the label's own font instead of keeping the
// pointer.
TEST(TTextLabel, EverySetterStoresAndNotifies) {
    TTextLabel t;
    Counter n;
    t.SetOnChange(n.Handler(&t));
    TFont f;
    f.SetColor(clGreen);
    f.SetHeight(-20);
    struct Step { const char* name; std::function<void()> set; std::function<bool()> check; } steps[] = {
        {"PosX", [&] { t.SetPosX(-3.5); }, [&] { return t.PosX() == -3.5; }},
        {"PosY", [&] { t.SetPosY(1e9); }, [&] { return t.PosY() == 1e9; }},
        {"AttachToData", [&] { t.SetAttachToData(tlamYOnly); }, [&] { return t.AttachToData() == tlamYOnly; }},
        {"Alignment", [&] { t.SetAlignment(taRightJustify); }, [&] { return t.Alignment() == taRightJustify; }},
        {"VerticalAlignment", [&] { t.SetVerticalAlignment(vaTop); }, [&] { return t.VerticalAlignment() == vaTop; }},
        {"ColorBkg", [&] { t.SetColorBkg(clBtnFace); }, [&] { return t.ColorBkg() == clBtnFace; }},
        {"ColorBorder", [&] { t.SetColorBorder(clNavy); }, [&] { return t.ColorBorder() == clNavy; }},
        {"ColorShadow", [&] { t.SetColorShadow(clMaroon); }, [&] { return t.ColorShadow() == clMaroon; }},
        {"ShadowDx", [&] { t.SetShadowDx(-4); }, [&] { return t.ShadowDx() == -4; }},
        {"ShadowDy", [&] { t.SetShadowDy(7); }, [&] { return t.ShadowDy() == 7; }},
        {"Visible", [&] { t.SetVisible(false); }, [&] { return !t.Visible(); }},
        {"Visible same", [&] { t.SetVisible(false); }, [&] { return !t.Visible(); }},
        {"Transparent", [&] { t.SetTransparent(true); }, [&] { return t.Transparent(); }},
        {"Mode", [&] { t.SetMode(tlShadow); }, [&] { return t.Mode() == tlShadow; }},
        {"Layer", [&] { t.SetLayer(16); }, [&] { return t.Layer() == 16; }},
        {"Font", [&] { t.SetFont(&f); },
         [&] { return t.Font() != &f && t.Font()->Color() == clGreen && t.Font()->Height() == -20; }},
        {"Caption", [&] { t.SetCaption("x"); }, [&] { return t.Caption() == "x"; }},
    };
    // After the i-th step, counting from 1, exactly i notifications must have arrived; after
    // "Caption", the seventeenth step, calls must be 17.
    int expected = 0;
    for (const auto& s : steps) {
        s.set();
        EXPECT_TRUE(s.check()) << s.name;
        EXPECT_EQ(n.calls, ++expected) << s.name;
    }
}

// Only layers 1 to 16 are stored; any other value keeps the previous layer and fires no
// notification. Tracing the table from the default 1: 5 is stored and notifies, then 0, 17, -1 and
// both 32-bit extremes leave 5 untouched, and the bounds 1 and 16 are each accepted. The lowest
// value is written as -2147483647 - 1 because the literal 2147483648 does not fit a 32-bit int.
TEST(TTextLabel, LayerOutsideOneToSixteenIsIgnored) {
    struct Case { Integer in; Integer after; bool notifies; } cases[] = {
        {5, 5, true}, {0, 5, false}, {17, 5, false}, {-1, 5, false},
        {-2147483647 - 1, 5, false}, {2147483647, 5, false}, {1, 1, true}, {16, 16, true},
    };
    TTextLabel t;
    Counter n;
    t.SetOnChange(n.Handler(&t));
    for (const auto& k : cases) {
        // Taking the count before each case makes every row check only its own notification,
        // whatever earlier rows did.
        const int before = n.calls;
        t.SetLayer(k.in);
        EXPECT_EQ(t.Layer(), k.after) << k.in;
        EXPECT_EQ(n.calls - before, k.notifies ? 1 : 0) << k.in;
    }
}

// SetCaption turns every byte below 32 except line feed (10) into a blank and keeps all others,
// 127 and the 8-bit bytes included, without changing the length. In the first row, tab and
// carriage return both become blanks while the line feed stays, giving "A B \nC".
TEST(TTextLabel, CaptionControlCharactersBecomeBlanks) {
    // Rows holding a NUL byte are built with an explicit length, since the const char* constructor
    // of std::string stops at the first NUL.
    struct Case { std::string in, out; } cases[] = {
        {std::string("A\tB\r\nC"), std::string("A B \nC")},
        {std::string("\x01\x1F\x20\x7F", 4), std::string("  \x20\x7F", 4)},
        {std::string("a\0b", 3), std::string("a b")},
        {std::string("\n\n"), std::string("\n\n")},
        // Bytes above 127 are characters of the 8-bit set, kept as they are.
        {std::string("\x80\xE9\xFF"), std::string("\x80\xE9\xFF")},
        {"", ""},
    };
    for (const auto& k : cases) {
        TTextLabel t;
        t.SetCaption(k.in);
        EXPECT_EQ(t.Caption(), k.out);
    }
    // Every byte value at once.
    std::string all;
    // All 256 byte values in order, so index b of the caption holds byte b.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    TTextLabel t;
    t.SetCaption(all);
    // The size check shows that no byte is dropped or added, which the per-index comparison below
    // relies on.
    ASSERT_EQ(t.Caption().size(), 256u);
    for (int b = 0; b < 256; ++b) {
        // Reading through unsigned char makes bytes 128 to 255 compare as 128 to 255 rather than
        // as negative numbers.
        const unsigned char got = static_cast<unsigned char>(t.Caption()[b]);
        // Expected byte: 9 and 13 give 32, 10 stays 10, and 32, 127 and 200 stay as they are.
        EXPECT_EQ(got, (b < 32 && b != 10) ? 32 : b) << b;
    }
}

// AllProps must list the inherited and own published properties in exactly this order. Font is
// published as an object property whose getter returns the label's owned font, and writing Mode or
// Caption through the property table has the same effect as the setters, caption sanitising
// included.
TEST(TTextLabel, PublishedInLayoutOrder) {
    std::vector<std::string> names;
    for (const TPropInfo* p : TTextLabel::StaticClassInfo().AllProps()) names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "PosX", "PosY", "Layer", "AttachToData", "ColorBkg", "ColorBorder",
                         "ColorShadow", "ShadowDx", "ShadowDy", "Transparent", "Alignment",
                         "VerticalAlignment", "Font", "Mode", "Caption", "Visible", "OnChange"}));
    const TPropInfo* font = TTextLabel::StaticClassInfo().FindProp("Font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Kind, TPropKind::Object);
    TTextLabel t;
    EXPECT_EQ(font->GetObj(&t), t.Font());
    const TPropInfo* mode = TTextLabel::StaticClassInfo().FindProp("Mode");
    ASSERT_NE(mode, nullptr);
    // The ordinal is looked up by name; GetOrd must then report the same ordinal, which for
    // tlShadow is 4.
    mode->SetOrd(&t, EnumInfo<TTxtLblMode>().IndexOf("tlShadow"));  // the default is tlsimple
    EXPECT_EQ(t.Mode(), tlShadow);
    EXPECT_EQ(mode->GetOrd(&t), 4);
    TTextLabel::StaticClassInfo().FindProp("Caption")->SetStr(&t, "a\tb");
    EXPECT_EQ(t.Caption(), "a b");
}

// Assign copies every setting, the font's attributes included, but neither the source's OnChange
// handler nor any notification: b's handler records a fatal failure if Assign calls it.
TEST(TTextLabel, AssignCopiesEverythingAndTellsNobody) {
    TTextLabel a, b;
    a.SetPosX(1.25);
    a.SetPosY(-7.0);
    a.SetLayer(12);
    a.SetAttachToData(tlamBoth);
    a.SetColorBkg(clWhite);
    a.SetColorBorder(clRed);
    a.SetColorShadow(clBlue);
    a.SetShadowDx(3);
    a.SetShadowDy(-3);
    a.SetTransparent(true);
    a.SetAlignment(taLeftJustify);
    a.SetVerticalAlignment(vaCenter);
    a.Font()->SetName("DejaVu Sans");
    a.Font()->SetHeight(-17);
    a.Font()->SetColor(clPurple);
    a.Font()->SetStyle({fsBold, fsItalic});
    a.SetMode(tlBox);
    a.SetCaption("two\nlines");
    a.SetVisible(false);
    Counter na;
    a.SetOnChange(na.Handler(&a));
    // FAIL only leaves the lambda, but the failure it records still fails the test.
    b.SetOnChange([](TObject*) { FAIL() << "notified during Assign"; });
    b.Assign(&a);
    EXPECT_EQ(b.PosX(), 1.25);
    EXPECT_EQ(b.PosY(), -7.0);
    EXPECT_EQ(b.Layer(), 12);
    EXPECT_EQ(b.AttachToData(), tlamBoth);
    EXPECT_EQ(b.ColorBkg(), clWhite);
    EXPECT_EQ(b.ColorBorder(), clRed);
    EXPECT_EQ(b.ColorShadow(), clBlue);
    EXPECT_EQ(b.ShadowDx(), 3);
    EXPECT_EQ(b.ShadowDy(), -3);
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.Alignment(), taLeftJustify);
    EXPECT_EQ(b.VerticalAlignment(), vaCenter);
    EXPECT_EQ(b.Mode(), tlBox);
    EXPECT_EQ(b.Caption(), "two\nlines");
    EXPECT_FALSE(b.Visible());
    // The font's attributes are copied into b's own font.
    ASSERT_NE(b.Font(), a.Font());
    EXPECT_EQ(b.Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(b.Font()->Height(), -17);
    EXPECT_EQ(b.Font()->Color(), clPurple);
    EXPECT_EQ(b.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    a.Font()->SetColor(clOlive);
    EXPECT_EQ(b.Font()->Color(), clPurple);
    // b keeps its own handler; a's owner hears nothing of b.
    Counter nb;
    // Changing b fires only its new handler; na stays at zero because a was never changed after
    // its handler was set and Assign did not pass that handler to b.
    b.SetOnChange(nb.Handler(&b));
    b.SetPosX(0);
    EXPECT_EQ(nb.calls, 1);
    EXPECT_EQ(na.calls, 0);
    // Self-assignment leaves everything as it was.
    b.Assign(&b);
    EXPECT_EQ(b.Caption(), "two\nlines");
}

// Assign works in both directions between TCustomTextLabel and TTextLabel, while AssignTo works
// only from TTextLabel into TCustomTextLabel and raises EConvertError the other way.
TEST(TTextLabel, AssignAcrossTheLabelClasses) {
    TCustomTextLabel custom;
    TTextLabel published;
    custom.SetCaption("from custom");
    published.Assign(&custom);
    EXPECT_EQ(published.Caption(), "from custom");
    published.SetCaption("from published");
    custom.Assign(&published);
    EXPECT_EQ(custom.Caption(), "from published");
    // AssignTo hands a descendant over to its ancestor, but not the other way round.
    published.SetLayer(3);
    published.AssignTo(&custom);
    EXPECT_EQ(custom.Layer(), 3);
    EXPECT_THROW(custom.AssignTo(&published), EConvertError);
}

// Every pairing with an unrelated settings object raises EConvertError, as does a null source, and
// none of the failed calls touches t: its caption is still "kept" afterwards.
TEST(TTextLabel, ImpossibleAssignAcrossTheSettingsClasses) {
    TTextLabel t;
    TDTLabel d;
    TCrossHair c;
    TFont f;
    TPersistent plain;
    t.SetCaption("kept");
    EXPECT_THROW(t.Assign(&d), EConvertError);
    EXPECT_THROW(t.Assign(&c), EConvertError);
    EXPECT_THROW(d.Assign(&t), EConvertError);
    EXPECT_THROW(c.Assign(&t), EConvertError);
    EXPECT_THROW(t.AssignTo(&c), EConvertError);
    EXPECT_THROW(t.AssignTo(&plain), EConvertError);
    EXPECT_THROW(t.Assign(nullptr), EConvertError);
    // A font is not a label, nor the other way round (SetFont is the way to copy a font in).
    EXPECT_THROW(t.Assign(&f), EConvertError);
    EXPECT_THROW(f.Assign(&t), EConvertError);
    EXPECT_EQ(t.Caption(), "kept");
    try {
        d.Assign(&t);
    } catch (const EConvertError& e) {
        // The message names the source class first and the target class second.
        EXPECT_EQ(e.Message(), "Cannot assign a TTextLabel to a TDTLabel");
    }
}

// Each label copies the shared chart font into a font of its own, so the fifty fonts are distinct
// objects and chartFont's lifetime is independent of the labels'.
TEST(TTextLabel, OwnsItsFontForItsWholeLife) {
    // Many labels created and destroyed the way a chart does: the sanitizer build reports a
    // leak or a double release if the font's ownership is wrong.
    std::vector<std::unique_ptr<TTextLabel>> labels;
    TFont chartFont;
    chartFont.SetHeight(-13);
    for (int i = 0; i < 50; ++i) {
        labels.push_back(std::make_unique<TTextLabel>());
        labels.back()->SetFont(&chartFont);
    }
    EXPECT_EQ(labels[49]->Font()->Height(), -13);
    EXPECT_NE(labels[0]->Font(), labels[1]->Font());
    // Clearing the vector destroys every label and with it each owned font, while chartFont is
    // still alive.
    labels.clear();
}

}  // namespace
}  // namespace kvb

namespace kvb {
namespace {

// SetPropText parses a property's text form by name: enum identifiers, colour names, a set in
// brackets, a quoted string with #n character codes, and a dotted path into the owned font. The
// caption text decodes to a, tab, b, line feed, c, and sanitising turns the tab into a blank. The
// five notifications come from Mode, AttachToData, ColorBkg, Alignment and Caption: Mode counts
// although tlsimple is already the default, layer 40 is refused silently, and the font's two
// changes bypass the label's handler.
TEST(TTextLabel, SettingsReadAsALayoutWritesThem) {
    TTextLabel t;
    Counter n;
    t.SetOnChange(n.Handler(&t));
    SetPropText(&t, "Mode", "tlsimple");
    SetPropText(&t, "AttachToData", "tlamXOnly");
    SetPropText(&t, "ColorBkg", "clBtnFace");
    SetPropText(&t, "Alignment", "taRightJustify");
    SetPropText(&t, "Layer", "40");  // ignored like any out-of-range layer
    SetPropText(&t, "Caption", "'a'#9'b'#10'c'");
    SetPropText(&t, "Font.Color", "clRed");
    SetPropText(&t, "Font.Style", "[fsBold]");
    EXPECT_EQ(t.Mode(), tlsimple);
    EXPECT_EQ(t.AttachToData(), tlamXOnly);
    EXPECT_EQ(t.ColorBkg(), clBtnFace);
    EXPECT_EQ(t.Alignment(), taRightJustify);
    EXPECT_EQ(t.Layer(), 1);
    EXPECT_EQ(t.Caption(), "a b\nc");
    EXPECT_EQ(t.Font()->Color(), clRed);
    EXPECT_EQ(t.Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(GetPropText(&t, "Mode"), "tlsimple");
    EXPECT_EQ(n.calls, 5);  // the label's own setters; the font's attributes are its own

    // The date-time label and the cross-hair read their own properties the same way; the
    // cross-hair refuses layer 0 and keeps its default of 1.
    TDTLabel d;
    SetPropText(&d, "DateSeparator", "'/'");
    SetPropText(&d, "TimeFormat", "tfAMPM");
    EXPECT_EQ(d.DateSeparator(), '/');
    EXPECT_EQ(d.TimeFormat(), tfAMPM);
    TCrossHair c;
    SetPropText(&c, "LineType", "psDashDotDot");
    SetPropText(&c, "Layer", "0");
    EXPECT_EQ(c.LineType(), psDashDotDot);
    EXPECT_EQ(c.Layer(), 1);
}

}  // namespace
}  // namespace kvb
