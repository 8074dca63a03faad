/*
 * Checks how the text layer turns a requested font name into an installed DejaVu face, and how
 * TFont builds on that. ResolveFont maps a name, the bold and italic flags and a pitch to a
 * FontSource that holds the family, the file and the synthetic-style flags. FindFace adds a pixel
 * height and returns a FontFace; the tests check its glyphs, metrics and text widths, and that
 * equal requests return the very same object. TFont holds the published properties, converts
 * between point size and pixel height through its pixels-per-inch, and hands out the face that
 * matches its current settings. Most tests need the DejaVu fonts installed. The last test runs in
 * a child process with an empty fontconfig file and checks the error raised when no font can be
 * used.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/text/FontFace.h"
#include "support/Fonts.h"

namespace kvb {
namespace {

using text::Pitch;

// Keeps the text after the last slash. With no slash, find_last_of gives npos, and npos + 1 wraps
// to 0, so the whole string comes back. This lets the tests compare font files whatever directory
// they are installed in.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

TEST(FontResolution, FrameworkAndUnknownNamesMapToInstalledFamilies) {
    // Framework names, a lowercase spelling, an empty name and an unknown name all land on an
    // installed family. Pitch only decides the fallback for the unknown name, where Fixed picks
    // the monospaced family.
    struct Case { const char* name; Pitch pitch; const char* family; } cases[] = {
        {"MS Sans Serif", Pitch::Default, "DejaVu Sans"},
        {"Arial", Pitch::Default, "DejaVu Sans"},
        {"Tahoma", Pitch::Default, "DejaVu Sans"},
        {"ms sans serif", Pitch::Default, "DejaVu Sans"},
        {"", Pitch::Default, "DejaVu Sans"},
        {"No Such Family 4711", Pitch::Default, "DejaVu Sans"},
        {"No Such Family 4711", Pitch::Fixed, "DejaVu Sans Mono"},
        {"Courier New", Pitch::Default, "DejaVu Sans Mono"},
        {"Times New Roman", Pitch::Default, "DejaVu Serif"},
        {"DejaVu Serif", Pitch::Default, "DejaVu Serif"},
    };
    for (const auto& c : cases) {
        const text::FontSource s = text::ResolveFont(c.name, false, false, c.pitch);
        EXPECT_EQ(s.Family, c.family) << c.name;
        // A regular request must be served by a real file, with neither style synthesized.
        EXPECT_FALSE(s.SyntheticBold || s.SyntheticItalic) << c.name;
    }
    // Besides the family, the chosen file itself must be the regular face.
    EXPECT_EQ(BaseName(text::ResolveFont("MS Sans Serif", false, false, Pitch::Default).File), "DejaVuSans.ttf");
}

TEST(FontResolution, RealStyledFacesWhenInstalledSyntheticOtherwise) {
    // This is a hard assertion: without the styled DejaVu files installed, none of the file names
    // below could match.
    ASSERT_TRUE(test::FontFacesInstalled());
    // Bold, italic and both together each select their own installed file, not a synthetic style.
    EXPECT_EQ(BaseName(text::ResolveFont("Arial", true, false, Pitch::Default).File), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(BaseName(text::ResolveFont("Arial", false, true, Pitch::Default).File), "DejaVuSans-Oblique.ttf");
    EXPECT_EQ(BaseName(text::ResolveFont("Arial", true, true, Pitch::Default).File), "DejaVuSans-BoldOblique.ttf");
    // This family is installed in one style only.
    const text::FontSource math = text::ResolveFont("DejaVu Math TeX Gyre", true, true, Pitch::Default);
    EXPECT_EQ(math.Family, "DejaVu Math TeX Gyre");
    EXPECT_TRUE(math.SyntheticBold);
    EXPECT_TRUE(math.SyntheticItalic);
    // Height -20 asks for a 20-pixel em from the single-style family, so any difference in the 'H'
    // glyph comes only from synthetic bold or slant.
    const text::Glyph& regular = text::FindFace("DejaVu Math TeX Gyre", -20, false, false, Pitch::Default).CharGlyph('H');
    const text::Glyph& bold = text::FindFace("DejaVu Math TeX Gyre", -20, true, false, Pitch::Default).CharGlyph('H');
    const text::Glyph& slanted = text::FindFace("DejaVu Math TeX Gyre", -20, false, true, Pitch::Default).CharGlyph('H');
    // Synthetic bold widens the inked glyph. The slant also widens the ink box but keeps the
    // advance, so italic text keeps the regular spacing.
    EXPECT_GT(bold.Width, regular.Width);
    EXPECT_GT(slanted.Width, regular.Width);
    EXPECT_EQ(slanted.Advance, regular.Advance);
}

TEST(FontResolution, Windows1252Characters) {
    // Assigned bytes in 0x80 … 0x9F map to their Unicode points. ASCII, the range from 0xA0 up,
    // and an unassigned code such as 0x81 pass through unchanged.
    EXPECT_EQ(text::Cp1252ToUnicode('A'), 0x41u);
    EXPECT_EQ(text::Cp1252ToUnicode(0x80), 0x20ACu);  // euro sign
    EXPECT_EQ(text::Cp1252ToUnicode(0x96), 0x2013u);  // en dash
    EXPECT_EQ(text::Cp1252ToUnicode(0x9F), 0x0178u);
    EXPECT_EQ(text::Cp1252ToUnicode(0x81), 0x81u);    // unassigned: kept
    EXPECT_EQ(text::Cp1252ToUnicode(0xE9), 0xE9u);
    // The euro sign has a real glyph; the unassigned code falls to the missing-glyph box.
    const text::FontFace& f = text::FindFace("Arial", -20, false, false, Pitch::Default);
    const text::Glyph& euro = f.CharGlyph(0x80);
    const text::Glyph& e = f.CharGlyph('e');
    EXPECT_GT(euro.Width, 0);
    // The euro's coverage must differ from both the 0x81 box and 'e'. That shows the byte was
    // converted and found, not replaced by the missing-glyph box or by some other letter.
    EXPECT_NE(euro.Coverage, f.CharGlyph(0x81).Coverage);
    EXPECT_NE(euro.Coverage, e.Coverage);
}

TEST(FontFaceMetrics, HeightSignSelectsEmOrCell) {
    // A negative height asks for the em size, so PixelSize is 13 and the cell grows to fit ascent
    // plus descent.
    const text::FontFace& em13 = text::FindFace("MS Sans Serif", -13, false, false, Pitch::Default);
    EXPECT_EQ(em13.PixelSize(), 13);
    // DejaVu Sans: Windows ascent 1901 and descent 483 of 2048 units.
    EXPECT_EQ(em13.Ascent(), 12);
    EXPECT_EQ(em13.CellHeight(), 15);
    // A positive height is the cell height instead, and the face must hit it exactly anywhere from
    // 1 to 100 pixels.
    for (Integer cell : {1, 7, 15, 20, 33, 100}) {
        const text::FontFace& f = text::FindFace("MS Sans Serif", cell, false, false, Pitch::Default);
        EXPECT_EQ(f.CellHeight(), cell);
    }
    // Zero asks for the default size; absurd sizes are clamped, not allocated.
    EXPECT_EQ(text::FindFace("Arial", 0, false, false, Pitch::Default).PixelSize(), 11);
    EXPECT_EQ(text::FindFace("Arial", -2000000000, false, false, Pitch::Default).PixelSize(), 1000);
    const text::FontFace& f = text::FindFace("Arial", -13, false, false, Pitch::Default);
    // The underline, thickness included, must fit below the baseline within the descent. The
    // strike-out must lie between the baseline and the ascent.
    EXPECT_GE(f.UnderlinePosition(), 0);
    EXPECT_LE(f.UnderlinePosition() + f.LineThickness(), f.Descent());
    EXPECT_GT(f.StrikeOutPosition(), 0);
    EXPECT_LT(f.StrikeOutPosition(), f.Ascent());
}

TEST(FontFaceMetrics, TextWidthIsTheSumOfAdvancesAndGlyphsAreCachedOnce) {
    const text::FontFace& f = text::FindFace("Tahoma", -17, false, false, Pitch::Default);
    const std::string s = "Ticks 12.5";
    Integer sum = 0;
    // The cast keeps bytes above 0x7F positive, so CharGlyph receives them as Windows-1252 codes
    // rather than negative values.
    for (char c : s) sum += f.CharGlyph(static_cast<unsigned char>(c)).Advance;
    EXPECT_EQ(f.TextWidth(s), sum);
    EXPECT_EQ(f.TextWidth(""), 0);
    // Every glyph of s is rasterised by now. Measuring s twice over must reuse those glyphs, so
    // the count must not change.
    const std::size_t rasterised = f.RasterisedCount();
    EXPECT_EQ(f.TextWidth(s + s), 2 * sum);
    EXPECT_EQ(f.RasterisedCount(), rasterised);
    // Same family, size and style through another name: the same face and cache.
    EXPECT_EQ(&text::FindFace("Arial", -17, false, false, Pitch::Default), &f);
}

TEST(TFontProperties, DefaultsSizeAndHeight) {
    TFont font;
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    // By default a negative height gives the em size in pixels, here 11.
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.Size(), 8);  // 11 × 72 / 96 = 8.25
    font.SetSize(10);
    EXPECT_EQ(font.Height(), -13);  // 10 × 96 / 72 = 13.33
    font.SetPixelsPerInch(120);
    // Changing the resolution keeps the pixel height and recomputes the size from it.
    EXPECT_EQ(font.Height(), -13);
    EXPECT_EQ(font.Size(), 8);  // 13 × 72 / 120 = 7.8
    font.SetSize(9);
    // 9 × 120 / 72 = 15 at the new resolution of 120.
    EXPECT_EQ(font.Height(), -15);
    // Zero is refused and the previous resolution of 120 stays.
    font.SetPixelsPerInch(0);
    EXPECT_EQ(font.PixelsPerInch(), 120);
    // A positive 20 is a cell height: 20 × 72 / 120 = 12.
    font.SetHeight(20);
    EXPECT_EQ(font.Size(), -12);  // a cell height reads as a negative size
    // A size whose height would overflow Integer saturates at its minimum, and the face is clamped
    // to the 1000-pixel limit seen above.
    font.SetSize(2000000000);
    EXPECT_EQ(font.Height(), std::numeric_limits<Integer>::min());
    EXPECT_EQ(font.Face().PixelSize(), 1000);
}

TEST(TFontProperties, ChangesNotifyAndTheFaceFollows) {
    TFont font;
    int changes = 0;
    // OnChange fires once for each setter call that alters a value; repeating a value already held
    // fires nothing.
    font.SetOnChange([&](TObject*) { ++changes; });
    const text::FontFace* regular = &font.Face();
    font.SetStyle({fsBold});
    EXPECT_EQ(changes, 1);
    // Bold swaps in a different face, backed by the real bold file.
    EXPECT_NE(&font.Face(), regular);
    EXPECT_EQ(BaseName(font.Face().Source().File), "DejaVuSans-Bold.ttf");
    // Each of these four calls repeats the current value, so no notification follows.
    font.SetStyle({fsBold});
    font.SetName("MS Sans Serif");
    font.SetHeight(-11);
    font.SetColor(clWindowText);
    EXPECT_EQ(changes, 1);  // nothing changed
    font.SetColor(clRed);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(font.Pixel(), 0xFFFF0000u);
    // A height change both notifies and selects the 30-pixel face.
    font.SetHeight(-30);
    EXPECT_EQ(font.Face().PixelSize(), 30);
    EXPECT_EQ(changes, 3);
}

TEST(TFontProperties, AssignCopiesEverythingAndNotifiesOnce) {
    TFont a, b;
    a.SetName("Courier New");
    a.SetHeight(-17);
    a.SetPixelsPerInch(120);
    a.SetColor(clBlue);
    a.SetStyle({fsItalic, fsUnderline});
    a.SetPitch(fpFixed);
    int changes = 0;
    b.SetOnChange([&](TObject*) { ++changes; });
    // Assign copies every property in one go and notifies only once, not once per property.
    b.Assign(&a);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.Name(), "Courier New");
    EXPECT_EQ(b.Height(), -17);
    EXPECT_EQ(b.PixelsPerInch(), 120);
    EXPECT_EQ(b.Color(), clBlue);
    EXPECT_EQ(b.Pixel(), a.Pixel());
    EXPECT_EQ(b.Style(), (TFontStyles{fsItalic, fsUnderline}));
    EXPECT_EQ(b.Pitch(), fpFixed);
    // With identical settings, both fonts get the very same face object.
    EXPECT_EQ(&b.Face(), &a.Face());
    TPen pen;
    // Assign accepts only another TFont; a pen raises EConvertError.
    EXPECT_THROW(b.Assign(&pen), EConvertError);
}

TEST(TFontProperties, PublishedInLayoutOrder) {
    std::vector<std::string> names;
    // OwnProps must list the properties in the order the test expects a layout to apply them, with
    // Size after Height.
    for (const TPropInfo& p : TFont::StaticClassInfo().OwnProps) names.push_back(p.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Color", "Height", "Name", "Pitch", "Size", "Style"}));
    // Size after Height in a layout: the later one wins.
    TFont font;
    const TClassInfo& info = TFont::StaticClassInfo();
    info.FindProp("Height")->SetOrd(&font, -20);
    info.FindProp("Size")->SetOrd(&font, 12);
    // 12 × 96 / 72 = 16 at the default 96 dpi.
    EXPECT_EQ(font.Height(), -16);
    // A layout written with both: the size the height already reads as keeps the height.
    info.FindProp("Height")->SetOrd(&font, -14);
    // Height -14 reads as 14 × 72 / 96 = 10.5, which rounds to a whole size. Neither 10 nor 11
    // converts back to 14 (they give 13.3 and 14.7). So writing back the size just read must leave
    // the height alone rather than recompute it.
    info.FindProp("Size")->SetOrd(&font, info.FindProp("Size")->GetOrd(&font));
    EXPECT_EQ(font.Height(), -14);
    // Style travels through the registry as the bits of the set.
    info.FindProp("Style")->SetOrd(&font, static_cast<Int64>(TFontStyles{fsBold, fsStrikeOut}.Bits()));
    EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsStrikeOut}));
    EXPECT_EQ(info.FindProp("Name")->GetStr(&font), "MS Sans Serif");
}

// A machine without fonts: an empty configuration in a child process, so that the rest of the
// program keeps its fonts.
TEST(FontResolutionDeathTest, NoUsableFontNamesThePackage) {
    // The threadsafe style re-executes the test program for the statement, so the fontconfig
    // change stays inside the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            char path[] = "/tmp/kvb_empty_fonts_XXXXXX";
            const int fd = mkstemp(path);
            FILE* f = fdopen(fd, "w");
            std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
            std::fclose(f);
            setenv("FONTCONFIG_FILE", path, 1);
            text::ReloadFontConfigurationForTesting();
            int code = 3;
            try {
                // Asking for the face must raise EFontError here. Reaching the next line means it
                // did not, which gives exit code 1.
                TFont font;
                font.SetName("Arial");
                font.Face();
                code = 1;
            } catch (const EFontError& e) {
                std::fprintf(stderr, "%s\n", e.Message().c_str());
                // Exit code 0 only when the message names the package; any other message gives 2.
                // The parent also matches the package text on the child's stderr, printed just
                // above.
                code = e.Message().find("fonts-dejavu-core") != std::string::npos ? 0 : 2;
            }
            std::remove(path);
            std::exit(code);
        },
        ::testing::ExitedWithCode(0), "install the Debian package fonts-dejavu-core");
}

}  // namespace
}  // namespace kvb
