// Compares a composed picture with its golden image, tests/golden/<name>.png, pixel for pixel.
//
//   EXPECT_GOLDEN(bitmap, "scale_bottom_axis");
//
// On a mismatch the actual picture and a difference picture are written to
// <build>/golden-out/<name>.actual.png and <name>.diff.png and the failure names both. In the
// difference picture matching pixels are a pale grey version of the golden image, differing
// pixels are red and pixels only one of the two pictures has are magenta. With the environment
// variable KVB_UPDATE_GOLDEN=1 the golden image is (re)written instead (scripts/update-golden);
// an unchanged picture leaves its file untouched.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/codecs/Png.h"
#include "support/Fonts.h"

namespace kvb::test {

// A build-time KVB_SOURCE_DIR definition wins; otherwise the environment variable of that name is
// used, otherwise the current directory.
inline std::filesystem::path GoldenDir() {
#ifdef KVB_SOURCE_DIR
    return std::filesystem::path(KVB_SOURCE_DIR) / "tests" / "golden";
#else
    const char* source = std::getenv("KVB_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "golden";
#endif
}

// Output pictures go under the build folder when KVB_BINARY_DIR is defined, otherwise under the
// current directory.
inline std::filesystem::path GoldenOutDir() {
#ifdef KVB_BINARY_DIR
    return std::filesystem::path(KVB_BINARY_DIR) / "golden-out";
#else
    return std::filesystem::current_path() / "golden-out";
#endif
}

// Only the exact value 1 turns updating on; any other value compares as usual.
inline bool UpdatingGoldens() {
    const char* update = std::getenv("KVB_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

namespace detail {

// Prints the colour bits as # and six hex digits with the alpha byte masked off; the eight bytes
// hold '#', six digits and the terminator.
inline std::string Hex(std::uint32_t pixel) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(pixel & 0xFFFFFF));
    return text;
}

// Compares colours only: a PNG keeps no alpha, so neither does the comparison.
inline bool SamePicture(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    // Each row is compared with the alpha byte masked out of every pixel, and the first differing
    // pixel ends the check.
    for (Integer y = 0; y < a.Height(); ++y)
        if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.Width(), b.ScanLine(y),
                        [](std::uint32_t p, std::uint32_t q) { return ((p ^ q) & 0xFFFFFF) == 0; }))
            return false;
    return true;
}

inline void WritePicture(const TBitmap& picture, const std::filesystem::path& file) {
    // The folder is created first, so the first written picture also makes golden-out or a new
    // golden folder.
    std::filesystem::create_directories(file.parent_path());
    picture.SaveToPNGFile(file.string());
}

}  // namespace detail

// The comparison itself, with its folders given; MatchesGolden supplies the project's.
inline ::testing::AssertionResult CompareWithGolden(const TBitmap& actual, const std::string& name,
                                                    const std::filesystem::path& goldenDir,
                                                    const std::filesystem::path& outDir, bool update) {
    // An empty picture fails at once, before any file is read or written, even when updating.
    if (actual.Empty()) return ::testing::AssertionFailure() << "picture '" << name << "' is empty";
    const std::filesystem::path golden = goldenDir / (name + ".png");
    const std::filesystem::path actualFile = outDir / (name + ".actual.png");
    const std::filesystem::path diffFile = outDir / (name + ".diff.png");

    TBitmap expected;
    std::string loadError;
    // A missing file and an unreadable one are kept apart so the message can say which; a read
    // error is caught and its text kept.
    const bool haveGolden = std::filesystem::exists(golden);
    if (haveGolden) {
        try {
            codecs::LoadPNGFile(expected, golden.string());
        } catch (const Exception& e) {
            loadError = e.Message();
        }
    }
    try {
        if (update) {
            // Only a golden that is missing, unreadable or different is rewritten, so an unchanged
            // picture leaves its file untouched.
            if (!haveGolden || !loadError.empty() || !detail::SamePicture(expected, actual)) {
                detail::WritePicture(actual, golden);
                std::printf("golden: wrote %s\n", golden.string().c_str());
            }
            return ::testing::AssertionSuccess();
        }
        // Without a readable golden nothing can be compared, so the actual picture is written for
        // inspection and acceptance.
        if (!haveGolden || !loadError.empty()) {
            detail::WritePicture(actual, actualFile);
            return ::testing::AssertionFailure()
                   << (haveGolden ? "cannot read golden image " + golden.string() + ": " + loadError
                                  : "no golden image " + golden.string())
                   << "\n  actual: " << actualFile.string()
                   << "\n  accept it with scripts/update-golden after looking at it";
        }
        if (detail::SamePicture(expected, actual)) return ::testing::AssertionSuccess();

        // The difference picture covers the larger extent of both, so a size change shows as a
        // magenta band.
        const Integer w = std::max(expected.Width(), actual.Width());
        const Integer h = std::max(expected.Height(), actual.Height());
        TBitmap diff;
        diff.SetSize(w, h);
        std::uint64_t differing = 0;
        std::string first;
        for (Integer y = 0; y < h; ++y)
            for (Integer x = 0; x < w; ++x) {
                const bool inE = x < expected.Width() && y < expected.Height();
                const bool inA = x < actual.Width() && y < actual.Height();
                std::uint32_t& out = diff.ScanLine(y)[x];
                if (!inE || !inA) {
                    out = 0xFFFF00FFu;
                    continue;
                }
                const std::uint32_t e = expected.ScanLine(y)[x], a = actual.ScanLine(y)[x];
                if ((e & 0xFFFFFF) == (a & 0xFFFFFF)) {
                    // Integer luma with weights of 3, 6 and 1 tenths, squeezed into 192..255:
                    // black becomes 192 and white 192 + 63 = 255, a pale grey against which red
                    // stands out.
                    const std::uint32_t luma = ((e >> 16 & 0xFF) * 3 + (e >> 8 & 0xFF) * 6 + (e & 0xFF)) / 10;
                    const std::uint32_t grey = 192 + luma / 4;
                    out = 0xFF000000u | grey << 16 | grey << 8 | grey;
                } else {
                    out = 0xFFFF0000u;
                    // Only the first differing pixel is recorded, scanning rows top to bottom and
                    // each left to right.
                    if (differing++ == 0)
                        first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + "): golden " +
                                detail::Hex(e) + ", actual " + detail::Hex(a);
                }
            }
        detail::WritePicture(actual, actualFile);
        detail::WritePicture(diff, diffFile);
        auto result = ::testing::AssertionFailure() << "picture differs from golden image " << golden.string();
        if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
            result << "\n  size: golden " << expected.Width() << " x " << expected.Height() << ", actual "
                   << actual.Width() << " x " << actual.Height();
        // differing is 0 when only the sizes differ and the overlap matches; the size line above
        // then carries the report.
        if (differing > 0) result << "\n  " << differing << " pixels differ, " << first;
        result << "\n  actual: " << actualFile.string() << "\n  diff:   " << diffFile.string();
        // Golden images are drawn with the DejaVu faces; a missing one is the likeliest cause.
        if (const ::testing::AssertionResult fonts = FontFacesInstalled(); !fonts) result << "\n  " << fonts.message();
        return result;
    } catch (const Exception& e) {
        return ::testing::AssertionFailure() << "golden image " << golden.string() << ": " << e.Message();
    } catch (const std::filesystem::filesystem_error& e) {
        return ::testing::AssertionFailure() << "golden image " << golden.string() << ": " << e.what();
    }
}

inline ::testing::AssertionResult MatchesGolden(const TBitmap& actual, const std::string& name) {
    // Tests call this form, with the project's folders and the update switch taken from the
    // environment.
    return CompareWithGolden(actual, name, GoldenDir(), GoldenOutDir(), UpdatingGoldens());
}

}  // namespace kvb::test

// Arguments are parenthesised so any expression passes as a single argument.
#define EXPECT_GOLDEN(bitmap, name) EXPECT_TRUE(::kvb::test::MatchesGolden((bitmap), (name)))
#define ASSERT_GOLDEN(bitmap, name) ASSERT_TRUE(::kvb::test::MatchesGolden((bitmap), (name)))
