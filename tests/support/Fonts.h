// The DejaVu faces that text tests and golden images are drawn with, and the Debian package
// each comes in. Without a face the font lookup still answers (a missing italic face becomes
// the regular one slanted, a missing family the default sans), so the pictures change without
// an error; tests that need the faces ask first, and the failure names the package to install.
//
//   ASSERT_TRUE(::kvb::test::FontFacesInstalled());
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/text/FontFace.h"

namespace kvb::test {

struct RequiredFace {
    const char* family;
    bool bold, italic;
    const char* file;  // the file the family and style must resolve to
    const char* package;
};

inline constexpr RequiredFace kRequiredFaces[] = {
    {"DejaVu Sans", false, false, "DejaVuSans.ttf", "fonts-dejavu-core"},
    {"DejaVu Sans", true, false, "DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
    {"DejaVu Sans", false, true, "DejaVuSans-Oblique.ttf", "fonts-dejavu-extra"},
    {"DejaVu Sans", true, true, "DejaVuSans-BoldOblique.ttf", "fonts-dejavu-extra"},
    {"DejaVu Sans Mono", false, false, "DejaVuSansMono.ttf", "fonts-dejavu-core"},
    {"DejaVu Serif", false, false, "DejaVuSerif.ttf", "fonts-dejavu-core"},
    {"DejaVu Serif", true, true, "DejaVuSerif-BoldItalic.ttf", "fonts-dejavu-extra"},
    {"DejaVu Math TeX Gyre", false, false, "DejaVuMathTeXGyre.ttf", "fonts-dejavu-extra"},
};

// Success when every required face resolves to its own file; otherwise a failure that lists
// each missing face with its package.
inline ::testing::AssertionResult FontFacesInstalled() {
    std::string missing;
    for (const RequiredFace& f : kRequiredFaces) {
        const std::string style = std::string(f.bold ? " bold" : "") + (f.italic ? " italic" : "");
        const std::string install = "; install the Debian package " + std::string(f.package) +
                                    " (scripts/setup installs it)";
        std::string found;
        try {
            const text::FontSource s = text::ResolveFont(f.family, f.bold, f.italic, text::Pitch::Default);
            const std::string base = s.File.substr(s.File.find_last_of('/') + 1);
            if (base == f.file && !s.SyntheticBold && !s.SyntheticItalic) continue;
            found = base + (s.SyntheticBold || s.SyntheticItalic ? " with synthetic styles" : "");
        } catch (const Exception& e) {
            found = "no font: " + e.Message();
        }
        missing += "\n  " + std::string(f.family) + style + ": " + f.file + " is not installed (the lookup gives " +
                   found + ")" + install;
    }
    if (missing.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fonts the tests need are missing:" << missing;
}

}  // namespace kvb::test
