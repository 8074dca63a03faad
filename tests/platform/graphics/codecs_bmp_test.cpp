// Windows bitmap files: round trips through our encoder at every depth, hand-assembled files
// decoded to pixels worked out from the file format, and malformed files that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/codecs/Bmp.h"

namespace kvb {
namespace {

using codecs::BmpImage;
using codecs::BmpWriteOptions;
using codecs::DecodeBmp;
using codecs::EncodeBmp;
using Bytes = std::vector<std::uint8_t>;

// A file assembled field by field, independent of the encoder under test.
struct BmpFile {
    // 12 selects the core header with 16-bit fields and no compression fields. 40 is the info
    // header, and larger sizes such as 108 or 124 are zero-padded out to that size.
    std::uint32_t headerSize = 40;
    // Signed, so that a negative height can ask for top-down rows.
    std::int32_t width = 1, height = 1;
    std::uint16_t bpp = 24;
    std::uint32_t compression = 0;
    std::uint32_t clrUsed = 0;
    // Written B, G, R, followed by a zero byte except after a core header, where each entry is
    // three bytes.
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    // After a 40-byte header the masks follow it as separate words. In longer headers the first
    // three are written at header offset 40, with any missing ones as 0.
    std::vector<std::uint32_t> masks;    // after a 40-byte header, inside longer ones
    Bytes data;
    // Added to the true pixel offset so that the offset field points into the headers, into the
    // palette or past the end.
    std::int64_t offBitsDelta = 0;

    // Writes every field little-endian. The file-size and pixel-offset fields start as 0 and are
    // patched once the lengths are known.
    Bytes Build() const {
        Bytes b;
        auto u8 = [&](std::uint32_t v) { b.push_back(std::uint8_t(v)); };
        auto u16 = [&](std::uint32_t v) { u8(v); u8(v >> 8); };
        auto u32 = [&](std::uint32_t v) { u16(v); u16(v >> 16); };
        u8('B'); u8('M'); u32(0); u32(0); u32(0);
        u32(headerSize);
        if (headerSize == 12) {
            // Core dimensions are 16 bits, so only the low half of width and height is stored.
            u16(width); u16(height); u16(1); u16(bpp);
        } else {
            u32(std::uint32_t(width)); u32(std::uint32_t(height)); u16(1); u16(bpp);
            // The image-size field is the length of data. The two following zeros are the
            // resolution fields.
            u32(compression); u32(std::uint32_t(data.size())); u32(0); u32(0); u32(clrUsed); u32(0);
            if (headerSize > 40) {
                for (std::size_t i = 0; i < 3; ++i) u32(i < masks.size() ? masks[i] : 0);
                while (b.size() < 14 + headerSize) u8(0);
            } else {
                for (std::uint32_t m : masks) u32(m);
            }
        }
        // Palette entries go low byte first, which stores 0xRRGGBB as B, G, R.
        for (std::uint32_t c : palette) {
            u8(c); u8(c >> 8); u8(c >> 16);
            if (headerSize != 12) u8(0);
        }
        // The offset is written as its low 32 bits. A negative delta therefore points back into
        // the headers, and 0xFFFFFF00 wraps to an offset near 4 GiB.
        const std::int64_t off = std::int64_t(b.size()) + offBitsDelta;
        for (int i = 0; i < 4; ++i) b[10 + i] = std::uint8_t(std::uint64_t(off) >> (8 * i));
        b.insert(b.end(), data.begin(), data.end());
        // Patched last, after the pixel data is in place, so that it counts every byte.
        for (int i = 0; i < 4; ++i) b[2 + i] = std::uint8_t(b.size() >> (8 * i));
        return b;
    }
};

// Opaque colours as the decoder returns them. kBg is palette entry 0, which is also what skipped
// RLE pixels decode to.
constexpr std::uint32_t kBg = 0xFF101010, kR = 0xFFFF0000, kG = 0xFF00FF00, kB = 0xFF0000FF, kW = 0xFFFFFFFF;
// Index k of this palette is 0 background, 1 red, 2 green, 3 blue or 4 white, and the RLE data
// below relies on this order.
const std::vector<std::uint32_t> kPalette5 = {0x101010, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Lets the hand-assembled tests decode without naming the codec namespace.
BmpImage Decode(const Bytes& b) { return DecodeBmp(b); }

// ---------------------------------------------------------------------------------------
// Round trips

// 8-bit channel values that a channel of `bits` bits holds exactly.
std::uint32_t Level(std::uint32_t q, int bits) {
    // Reduces q modulo 2^bits, then scales it to 0…255 rounding to nearest. For 5 bits and q = 16
    // this gives (16·255 + 15) / 31 = 132, the value the decoder is expected to produce, so the
    // round trip is lossless.
    const std::uint32_t max = (1u << bits) - 1;
    return ((q % (max + 1)) * 255 + max / 2) / max;
}

// One encoder configuration. The channel bit counts only matter above 8 bits, and skipBackground
// only matters for RLE.
struct DepthCase {
    const char* name;
    int bpp;
    codecs::BmpCompression compression;
    codecs::BmpHeaderKind header;
    bool topDown;
    int redBits, greenBits, blueBits;  // for 16 and 32 bits: what the channels hold
    std::uint32_t r = 0, g = 0, b = 0;   // masks for bit fields
    bool skipBackground = false;
};

// Produces a w × h picture, row by row, that the given depth can store exactly.
std::vector<std::uint32_t> PictureFor(const DepthCase& c, Integer w, Integer h) {
    std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) {
            // Mixes x and y so that neighbouring pixels differ and the picture has no simple
            // period.
            const std::uint32_t i = std::uint32_t(x * 7 + y * 13 + x * y);
            std::uint32_t colour;
            if (c.bpp <= 8) {
                // The palette colours are arbitrary; a depth holds 2^bpp of them. Long runs of
                // one colour and of entry 0 give the run-length encoder something to do.
                const std::uint32_t n = 1u << c.bpp;
                // Every third row's right half is entry 0, and odd rows repeat each entry over
                // three pixels. These runs feed the RLE encoder, and the modulo keeps k within the
                // 2^bpp entries.
                const std::uint32_t k = (x >= w / 2 && y % 3 == 0) ? 0 : (y % 2 ? (x / 3) : i) % n;
                // The colour depends only on k, so equal indices give equal colours and the
                // picture never has more colours than the depth allows.
                colour = 0xFF000000u | ((k * 0x9E3779B1u) >> 8 & 0xFFFFFF);
            } else {
                // Each channel is a level its bit count represents exactly, so decoding must
                // return the same 32-bit value.
                colour = 0xFF000000u | Level(i * 5 + 1, c.redBits) << 16 | Level(i * 3 + 2, c.greenBits) << 8 |
                         Level(i * 11, c.blueBits);
            }
            px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = colour;
        }
    return px;
}

TEST(BmpCodec, RoundTripAtEveryDepthCompressionAndHeader) {
    using namespace codecs;
    // Fields are name, bpp, compression, header, top-down, then the channel bits, explicit masks
    // and the RLE background-skip flag. Zero masks leave the encoder's defaults.
    const DepthCase cases[] = {
        {"1 bit", 1, BI_RGB, bhInfo, false, 0, 0, 0},
        {"1 bit top-down", 1, BI_RGB, bhInfo, true, 0, 0, 0},
        {"1 bit core", 1, BI_RGB, bhCore, false, 0, 0, 0},
        {"4 bits", 4, BI_RGB, bhInfo, false, 0, 0, 0},
        {"4 bits core", 4, BI_RGB, bhCore, false, 0, 0, 0},
        {"4 bits RLE4", 4, BI_RLE4, bhInfo, false, 0, 0, 0},
        {"4 bits RLE4 with deltas", 4, BI_RLE4, bhInfo, false, 0, 0, 0, 0, 0, 0, true},
        {"8 bits", 8, BI_RGB, bhInfo, false, 0, 0, 0},
        {"8 bits top-down V5", 8, BI_RGB, bhV5, true, 0, 0, 0},
        {"8 bits core", 8, BI_RGB, bhCore, false, 0, 0, 0},
        {"8 bits RLE8", 8, BI_RLE8, bhInfo, false, 0, 0, 0},
        {"8 bits RLE8 with deltas", 8, BI_RLE8, bhV4, false, 0, 0, 0, 0, 0, 0, true},
        {"16 bits 5-5-5", 16, BI_RGB, bhInfo, false, 5, 5, 5},
        {"16 bits 5-5-5 top-down", 16, BI_RGB, bhInfo, true, 5, 5, 5},
        {"16 bits 5-6-5 fields", 16, BI_BITFIELDS, bhInfo, false, 5, 6, 5},
        {"16 bits 4-4-4 fields V4", 16, BI_BITFIELDS, bhV4, false, 4, 4, 4, 0x0F00, 0x00F0, 0x000F},
        {"16 bits 1-10-3 fields V5", 16, BI_BITFIELDS, bhV5, true, 1, 10, 3, 0x8000, 0x7FE0, 0x0007},
        {"24 bits", 24, BI_RGB, bhInfo, false, 8, 8, 8},
        {"24 bits top-down", 24, BI_RGB, bhInfo, true, 8, 8, 8},
        {"24 bits core", 24, BI_RGB, bhCore, false, 8, 8, 8},
        {"24 bits V5", 24, BI_RGB, bhV5, false, 8, 8, 8},
        {"32 bits", 32, BI_RGB, bhInfo, false, 8, 8, 8},
        {"32 bits fields", 32, BI_BITFIELDS, bhInfo, true, 8, 8, 8},
        {"32 bits 10-10-10 fields V5", 32, BI_BITFIELDS, bhV5, false, 8, 8, 8, 0x3FF00000, 0x000FFC00, 0x000003FF},
        {"32 bits 2-12-6 fields", 32, BI_BITFIELDS, bhInfo, false, 2, 8, 6, 0xC0000000, 0x00FFF000, 0x0000003F},
    };
    // Widths that leave every amount of row padding, and one beyond an RLE run.
    for (const DepthCase& c : cases)
        for (Integer w : {1, 2, 3, 5, 9, 300}) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(w));
            const Integer h = 7;
            const std::vector<std::uint32_t> px = PictureFor(c, w, h);
            BmpWriteOptions o;
            o.BitsPerPixel = c.bpp;
            o.Compression = c.compression;
            o.Header = c.header;
            o.TopDown = c.topDown;
            o.RedMask = c.r; o.GreenMask = c.g; o.BlueMask = c.b;
            o.RleSkipBackground = c.skipBackground;
            // The stride equals the width because px is tightly packed.
            const Bytes file = EncodeBmp(px.data(), w, h, w, o);
            BmpImage img;
            // ASSERT stops this case on a throw, so the size checks never read an empty image.
            ASSERT_NO_THROW(img = Decode(file));
            ASSERT_EQ(img.Width, w);
            ASSERT_EQ(img.Height, h);
            ASSERT_EQ(img.Pixels, px);
        }
}

TEST(BmpCodec, EncoderWritesTheHeaderItIsAskedFor) {
    using namespace codecs;
    // Four distinct colours, which an 8-bit palette can hold.
    const std::uint32_t px[4] = {kR, kG, kB, kW};
    // Reads a little-endian 32-bit field at a byte offset.
    auto u32 = [](const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24; };
    BmpWriteOptions o;
    o.TopDown = true;
    Bytes f = EncodeBmp(px, 2, 2, 2, o);
    // Offset 14 is the header size, 22 the height (negative for top-down) and 2 the whole file
    // size.
    EXPECT_EQ(u32(f, 14), 40u);
    EXPECT_EQ(std::int32_t(u32(f, 22)), -2);
    EXPECT_EQ(u32(f, 2), f.size());
    o = {};
    o.Header = bhV5;
    o.Compression = BI_RLE8;
    o.BitsPerPixel = 8;
    f = EncodeBmp(px, 2, 2, 2, o);
    // 124 is the V5 header size. Offset 30 is the compression field and 46 is colours used.
    EXPECT_EQ(u32(f, 14), 124u);
    EXPECT_EQ(u32(f, 30), std::uint32_t(BI_RLE8));
    EXPECT_EQ(u32(f, 46), 4u);  // four colours used
}

TEST(BmpCodec, EncoderRefusesWhatNoFileCanHold) {
    using namespace codecs;
    // Three colours on one 3-pixel row.
    const std::uint32_t px[3] = {kR, kG, kB};
    auto refused = [&](BmpWriteOptions o) {
        EXPECT_THROW(EncodeBmp(px, 3, 1, 3, o), EInvalidGraphic);
    };
    BmpWriteOptions o;
    // Each of these calls must throw EInvalidGraphic.
    o.BitsPerPixel = 1;  // three colours in a two-colour palette
    refused(o);
    o = {}; o.BitsPerPixel = 8; o.Palette = {kR, kG};  // blue missing
    refused(o);
    o = {}; o.Compression = BI_RLE8;  // RLE8 at 24 bits
    refused(o);
    o = {}; o.BitsPerPixel = 8; o.Compression = BI_RLE8; o.TopDown = true;
    refused(o);
    o = {}; o.BitsPerPixel = 16; o.Header = bhCore;
    refused(o);
    // Red's mask has two separate runs of bits.
    o = {}; o.BitsPerPixel = 32; o.Compression = BI_BITFIELDS; o.RedMask = 0x00FF00FF;
    refused(o);
}

// ---------------------------------------------------------------------------------------
// Hand-assembled files

TEST(BmpCodec, TopDownAndBottomUpRowsLandInTheirPlaces) {
    // 2 x 2 at 24 bits: rows are 6 bytes plus 2 of padding; pixels are B, G, R.
    const Bytes rowRedGreen = {0, 0, 255, 0, 255, 0, 0, 0};
    // Row padding makes each row 8 bytes, a whole number of 32-bit words.
    const Bytes rowBlueWhite = {255, 0, 0, 255, 255, 255, 0, 0};
    BmpFile f;
    f.width = 2;
    f.height = 2;
    f.data = rowBlueWhite;
    f.data.insert(f.data.end(), rowRedGreen.begin(), rowRedGreen.end());
    const std::vector<std::uint32_t> expected = {kR, kG, kB, kW};
    // With a positive height, the first stored row is the bottom one, so the file holds blue/white
    // first.
    EXPECT_EQ(Decode(f.Build()).Pixels, expected);  // bottom-up: the first row in the file is the bottom

    // A negative height stores rows in display order, so the same picture needs the rows in
    // reverse.
    f.height = -2;
    f.data = rowRedGreen;
    f.data.insert(f.data.end(), rowBlueWhite.begin(), rowBlueWhite.end());
    EXPECT_EQ(Decode(f.Build()).Pixels, expected);
}

TEST(BmpCodec, PaletteDepthsPickBitsFromTheMostSignificantEnd) {
    BmpFile f;
    f.width = 10;
    f.height = 1;
    f.bpp = 1;
    f.palette = {0x101010, 0xFFFFFF};
    // Bits are read from the top of each byte: 1,0,1,1,0,0,0,0 then 0,1. The remaining bits and
    // bytes pad the row to 4 bytes.
    f.data = {0b10110000, 0b01000000, 0, 0};
    std::vector<std::uint32_t> expected = {kW, kBg, kW, kW, kBg, kBg, kBg, kBg, kBg, kW};
    EXPECT_EQ(Decode(f.Build()).Pixels, expected);

    f.bpp = 4;
    f.width = 3;
    f.palette = kPalette5;
    f.clrUsed = 5;
    // The nibbles 4, 1, 3 are white, red and blue, and the fourth nibble is padding.
    f.data = {0x41, 0x30, 0, 0};
    expected = {kW, kR, kB};
    EXPECT_EQ(Decode(f.Build()).Pixels, expected);

    // A core header: RGB triples, no colours-used field, 16-bit dimensions.
    f = {};
    f.headerSize = 12;
    f.width = 3;
    f.height = 1;
    f.bpp = 8;
    // A core palette is written as all 256 entries. Entry 0 is black, so the third pixel, index 0,
    // decodes to opaque black.
    f.palette.assign(256, 0);
    f.palette[7] = 0x00FF00;
    f.palette[200] = 0x0000FF;
    f.data = {7, 200, 0, 0};
    expected = {kG, kB, 0xFF000000};
    EXPECT_EQ(Decode(f.Build()).Pixels, expected);
}

TEST(BmpCodec, BitFieldMasksScaleEachChannelToEightBits) {
    // Each case is a one-pixel image, with the expected colour worked out by hand from its masks.
    struct Case {
        const char* name;
        std::uint16_t bpp;
        std::uint32_t compression;
        std::uint32_t headerSize;
        std::vector<std::uint32_t> masks;
        std::uint32_t pixel;
        std::uint32_t expected;
    };
    const Case cases[] = {
        // No masks at 16 bits: 5-5-5. 16 of 31 is 16 * 255 / 31 = 131.6, so 132.
        {"5-5-5 white", 16, 0, 40, {}, 0x7FFF, 0xFFFFFFFF},
        {"5-5-5 middle", 16, 0, 40, {}, 0x4210, 0xFF848484},
        {"5-5-5 ignores bit 15", 16, 0, 40, {}, 0x8000 | 0x7C00, 0xFFFF0000},
        // 5-6-5: green 32 of 63 is 129.5, rounded up to 130.
        {"5-6-5", 16, 3, 40, {0xF800, 0x07E0, 0x001F}, 0x8410, 0xFF848284},
        {"5-6-5 in a V4 header", 16, 3, 108, {0xF800, 0x07E0, 0x001F}, 0xF81F, 0xFFFF00FF},
        // 10-10-10: 512 of 1023 is 127.6, so 128.
        {"10-10-10", 32, 3, 40, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FF00200, 0xFFFF0080},
        // 2 bits of red (2 of 3 is 170), 12 of green (2048 of 4095 is 127.5, so 128), no blue.
        {"2-12-0", 32, 3, 124, {0xC0000000, 0x00FFF000, 0}, 0x80800FFF, 0xFFAA8000},
        {"plain 32 bits ignore the top byte", 32, 0, 40, {}, 0xAB123456, 0xFF123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFile f;
        f.bpp = c.bpp;
        f.compression = c.compression;
        f.headerSize = c.headerSize;
        f.masks = c.masks;
        // The pixel is written little-endian. Four bytes form a whole row at 32 bits, and at 16
        // bits they are two pixel bytes plus padding.
        f.data = {std::uint8_t(c.pixel), std::uint8_t(c.pixel >> 8), std::uint8_t(c.pixel >> 16),
                  std::uint8_t(c.pixel >> 24)};
        EXPECT_EQ(Decode(f.Build()).Pixels, std::vector<std::uint32_t>{c.expected});
    }
}

TEST(BmpCodec, Rle8RunsLiteralsDeltasAndLineEnds) {
    BmpFile f;
    f.width = 6;
    f.height = 4;
    f.bpp = 8;
    f.compression = 1;
    f.palette = kPalette5;
    f.clrUsed = 5;
    // Worked through in order: the bottom row is filled, the delta moves from x 2 to x 5 one row
    // up, and the top row starts after a 1-pixel move.
    f.data = {
        3, 1, 0, 3, 2, 3, 4, 0,  // bottom row: three red, then the literal green blue white (+ pad)
        0, 0,                    // end of row
        2, 4,                    // two white
        0, 2, 3, 1,              // move 3 right, 1 up: x 5 of the next row
        1, 3,                    // one blue
        0, 0,                    // end of row
        0, 2, 1, 0,              // move 1 right
        2, 2,                    // two green
        0, 1,                    // end of picture
    };
    // Listed from the top row down. Every pixel no code wrote is palette entry 0.
    const std::vector<std::uint32_t> expected = {
        kBg, kG, kG, kBg, kBg, kBg,  //
        kBg, kBg, kBg, kBg, kBg, kB,  //
        kW, kW, kBg, kBg, kBg, kBg,  //
        kR, kR, kR, kG, kB, kW,
    };
    EXPECT_EQ(Decode(f.Build()).Pixels, expected);
}

TEST(BmpCodec, Rle4AlternatesTheTwoNibblesOfARun) {
    BmpFile f;
    f.width = 7;
    f.height = 3;
    f.bpp = 4;
    f.compression = 2;
    f.palette = kPalette5;
    f.clrUsed = 5;
    // A literal of five nibbles takes three bytes, and one padding byte keeps the next code on an
    // even offset.
    f.data = {
        5, 0x12,                    // bottom row: red green red green red
        0, 0,                       // end of row
        0, 5, 0x31, 0x23, 0x40, 0,  // literal of five: blue red green blue white (+ pad)
        2, 0x44,                    // two white
        0, 0,                       // end of row
        0, 2, 3, 0,                 // move 3 right
        1, 0x20,                    // one green
        0, 1,                       // end of picture
    };
    const std::vector<std::uint32_t> expected = {
        kBg, kBg, kBg, kG, kBg, kBg, kBg,  //
        kB, kR, kG, kB, kW, kW, kW,        //
        kR, kG, kR, kG, kR, kBg, kBg,
    };
    EXPECT_EQ(Decode(f.Build()).Pixels, expected);
}

TEST(BmpCodec, RleMayEndEveryRowIncludingTheLast) {
    BmpFile f;
    f.width = 2;
    f.height = 2;
    f.bpp = 8;
    f.compression = 1;
    f.palette = kPalette5;
    f.clrUsed = 5;
    // Each row ends with end-of-row, including the top one, which moves past the last row just
    // before the end-of-picture code.
    f.data = {2, 1, 0, 0, 2, 2, 0, 0, 0, 1};
    EXPECT_EQ(Decode(f.Build()).Pixels, (std::vector<std::uint32_t>{kG, kG, kR, kR}));
}

// ---------------------------------------------------------------------------------------
// Malformed files

BmpFile Valid8() {
    BmpFile f;
    f.width = 3;
    f.height = 2;
    f.bpp = 8;
    f.palette = kPalette5;
    f.clrUsed = 5;
    // Rows of 3 indices, each padded to 4 bytes, with the bottom row stored first.
    f.data = {1, 2, 3, 0, 4, 0, 1, 0};
    return f;
}

BmpFile ValidRle8() {
    BmpFile f = Valid8();
    f.compression = 1;
    // Three red, end of row, three green, then end of picture without a final end-of-row.
    f.data = {3, 1, 0, 0, 3, 2, 0, 1};
    return f;
}

Bytes WithByte(Bytes b, std::size_t at, std::uint8_t v) {
    // at() throws std::out_of_range instead of writing past the end of a short file.
    b.at(at) = v;
    return b;
}

TEST(BmpCodec, MalformedFilesAreRefused) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    // Returns a closure that builds a fresh base, applies one change and serialises it. The change
    // is captured by value because the closure outlives this call.
    auto edit = [](std::function<void(BmpFile&)> change, BmpFile (*base)() = Valid8) {
        return [=] {
            BmpFile f = base();
            change(f);
            return f.Build();
        };
    };
    // Replaces only the RLE codes of the sound RLE8 base.
    auto rle = [&](Bytes data) { return edit([data](BmpFile& f) { f.data = data; }, ValidRle8); };
    // Each case must fail for its named reason alone. Dimension cases that would need gigabytes of
    // pixels must be refused from the sizes they declare.
    const Case cases[] = {
        {"empty", [] { return Bytes{}; }},
        {"only the magic", [] { return Bytes{'B', 'M'}; }},
        {"wrong magic", [] { return WithByte(Valid8().Build(), 0, 'X'); }},
        {"header cut short", [] { Bytes b = Valid8().Build(); b.resize(30); return b; }},
        {"unsupported header size 64", [] { return WithByte(Valid8().Build(), 14, 64); }},
        {"pixel data cut short", [] { Bytes b = Valid8().Build(); b.resize(b.size() - 4); return b; }},
        {"offset into the headers", edit([](BmpFile& f) { f.offBitsDelta = -30; })},
        {"offset into the palette", edit([](BmpFile& f) { f.offBitsDelta = -4; })},
        {"offset past the end", edit([](BmpFile& f) { f.offBitsDelta = 1000; })},
        {"offset near 4 GiB", edit([](BmpFile& f) { f.offBitsDelta = 0xFFFFFF00LL; })},
        {"negative width", edit([](BmpFile& f) { f.width = -3; })},
        {"height INT_MIN", edit([](BmpFile& f) { f.height = INT_MIN; })},
        {"100000 x 100000 at 24 bits", edit([](BmpFile& f) { f.bpp = 24; f.width = f.height = 100000; })},
        {"100000 x -100000 at 1 bit", edit([](BmpFile& f) { f.bpp = 1; f.width = 100000; f.height = -100000; })},
        {"10000 x 10000 at 24 bits with 8 bytes of pixels", edit([](BmpFile& f) { f.bpp = 24; f.width = f.height = 10000; })},
        {"4000 x 4000 RLE8 with one code",
         edit([](BmpFile& f) { f.width = f.height = 4000; f.compression = 1; f.data = {0, 1}; })},
        {"100000 x 100000 RLE8",
         edit([](BmpFile& f) { f.width = f.height = 100000; f.compression = 1; f.data = {0, 1}; })},
        {"2^31-1 wide RLE4",
         edit([](BmpFile& f) { f.width = INT_MAX; f.bpp = 4; f.compression = 2; f.data = {0, 1}; })},
        {"palette past the end of the file",
         edit([](BmpFile& f) { f.clrUsed = 200; f.offBitsDelta = 800; f.data.clear(); })},
        {"palette index out of range", edit([](BmpFile& f) { f.data[1] = 5; })},
        {"1-bit index beyond a one-entry palette",
         edit([](BmpFile& f) { f.bpp = 1; f.clrUsed = 1; f.palette = {0}; f.data = {0x80, 0, 0, 0, 0, 0, 0, 0}; })},
        {"2 bits per pixel", edit([](BmpFile& f) { f.bpp = 2; })},
        {"64 bits per pixel", edit([](BmpFile& f) { f.bpp = 64; })},
        {"JPEG compression", edit([](BmpFile& f) { f.compression = 4; })},
        {"RLE8 at 4 bits", edit([](BmpFile& f) { f.bpp = 4; f.compression = 1; })},
        {"bit fields at 24 bits",
         edit([](BmpFile& f) { f.bpp = 24; f.compression = 3; f.masks = {0xFF0000, 0xFF00, 0xFF}; })},
        {"bit fields with a broken mask",
         edit([](BmpFile& f) { f.bpp = 32; f.compression = 3; f.masks = {0xF0F00000, 0xFF00, 0xFF}; f.data.assign(24, 0); })},
        {"16-bit mask beyond 16 bits",
         edit([](BmpFile& f) { f.bpp = 16; f.compression = 3; f.masks = {0x1F0000, 0x7E0, 0x1F}; f.data.assign(16, 0); })},
        {"masks cut off by the end of the file",
         [] { BmpFile f = Valid8(); f.bpp = 32; f.compression = 3; Bytes b = f.Build(); b.resize(60); return b; }},
        {"top-down RLE", edit([](BmpFile& f) { f.height = -2; }, ValidRle8)},
        {"RLE run past the row", rle({4, 1, 0, 1})},
        {"RLE literal past the row", rle({2, 1, 0, 3, 1, 1, 1, 0, 0, 1})},
        {"RLE delta past the right edge", rle({0, 2, 4, 0, 0, 1})},
        {"RLE delta past the top", rle({0, 2, 0, 2, 0, 1})},
        {"RLE line ends past the top", rle({0, 0, 0, 0, 0, 0, 0, 1})},
        {"RLE pixels after the last row", rle({0, 0, 0, 0, 1, 1, 0, 1})},
        {"RLE escape cut off", rle({3, 1, 0})},
        {"RLE delta cut off", rle({0, 2, 1})},
        {"RLE literal cut off", rle({0, 3, 1, 2})},
        {"RLE without an end", rle({3, 1, 0, 0, 3, 2})},
        {"RLE index out of range", rle({3, 9, 0, 1})},
        {"RLE4 nibble out of range", [] {
             BmpFile f = ValidRle8();
             f.bpp = 4;
             f.compression = 2;
             // The high nibble 1 is valid, but the low nibble 9 is beyond the five-entry palette.
             f.data = {3, 0x19, 0, 1};
             return f.Build();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = c.make();
        // Throwing anything other than EInvalidGraphic also fails this case.
        EXPECT_THROW(DecodeBmp(file), EInvalidGraphic);
    }
    // The bases themselves are sound, so each case fails for its own change.
    EXPECT_NO_THROW(DecodeBmp(Valid8().Build()));
    EXPECT_NO_THROW(DecodeBmp(ValidRle8().Build()));
}

TEST(BmpCodec, EveryPrefixOfAFileIsRefusedOrDecodesTheSamePicture) {
    using namespace codecs;
    const DepthCase kinds[] = {
        {"8 bits", 8, BI_RGB, bhInfo, false, 0, 0, 0},
        {"4 bits RLE4", 4, BI_RLE4, bhInfo, false, 0, 0, 0},
        {"8 bits RLE8 with deltas", 8, BI_RLE8, bhV5, false, 0, 0, 0, 0, 0, 0, true},
        {"16 bits fields", 16, BI_BITFIELDS, bhInfo, false, 5, 6, 5},
        {"24 bits core", 24, BI_RGB, bhCore, false, 8, 8, 8},
    };
    for (const DepthCase& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::vector<std::uint32_t> px = PictureFor(k, 5, 4);
        BmpWriteOptions o;
        o.BitsPerPixel = k.bpp;
        o.Compression = k.compression;
        o.Header = k.header;
        o.RleSkipBackground = k.skipBackground;
        const Bytes file = EncodeBmp(px.data(), 5, 4, 5, o);
        // Only the padding after the last stored row may go missing: rows are padded to whole
        // 32-bit words. A run-length file needs its end-of-bitmap code, its last two bytes.
        const bool rle = k.compression == BI_RLE4 || k.compression == BI_RLE8;
        // For 5 pixels: 8 bits give 5 row bytes padded to 8, so 3 may go missing. 16 bits give 10
        // padded to 12, and 24 bits give 15 padded to 16. RLE allows none.
        const std::size_t rowBytes = (5 * std::size_t(k.bpp) + 7) / 8;
        const std::size_t padding = rle ? 0 : (5 * std::size_t(k.bpp) + 31) / 32 * 4 - rowBytes;
        const std::size_t shortest = file.size() - padding;
        for (std::size_t n = 0; n <= file.size(); ++n) {
            // Builds the first n bytes, from empty up to the whole file.
            const Bytes prefix(file.begin(), file.begin() + std::ptrdiff_t(n));
            bool decoded = false;
            try {
                EXPECT_EQ(DecodeBmp(prefix).Pixels, px) << "prefix of " << n << " bytes";
                decoded = true;
            } catch (const EInvalidGraphic&) {
            }
            // Prefixes shorter than shortest must throw, and every longer one must decode to
            // exactly px.
            EXPECT_EQ(decoded, n >= shortest) << "prefix of " << n << " of " << file.size() << " bytes";
        }
    }
}

// ---------------------------------------------------------------------------------------
// TBitmap's file operations

std::vector<std::uint32_t> PixelsOf(const TBitmap& b) {
    // Concatenates rows top to bottom, Width() pixels each, ignoring any row stride.
    std::vector<std::uint32_t> px;
    for (Integer y = 0; y < b.Height(); ++y) px.insert(px.end(), b.ScanLine(y), b.ScanLine(y) + b.Width());
    return px;
}

void Paint(TBitmap& b, Integer w, Integer h) {
    // Values vary by x and y, and x ^ y keeps the low byte distinct between pixels.
    b.SetSize(w, h);
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) b.ScanLine(y)[x] = 0xFF000000u | std::uint32_t(x * 40) << 16 | std::uint32_t(y * 50) << 8 | std::uint32_t(x ^ y);
}

TEST(BitmapFiles, SaveWritesA24BitBottomUpFileThatLoadsBack) {
    TBitmap source;
    Paint(source, 5, 3);
    std::stringstream stream;
    source.SaveToStream(stream);
    const std::string bytes = stream.str();
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // 14 + 40 = 54. Offset 28 is bits per pixel and offset 22 the low byte of the height.
    EXPECT_EQ(std::uint8_t(bytes[10]), 54);  // pixels right after the 40-byte header, no palette
    EXPECT_EQ(std::uint8_t(bytes[28]), 24);
    EXPECT_EQ(std::uint8_t(bytes[22]), 3);   // positive height: bottom-up
    // 5 pixels × 3 bytes = 15, padded to 16, and there are 3 rows.
    EXPECT_EQ(bytes.size(), 54u + 3 * 16);   // rows of 15 bytes padded to 16
    // The first row in the file is the bottom row; its first pixel is stored B, G, R.
    const std::uint32_t bottomLeft = source.ScanLine(2)[0];
    EXPECT_EQ(std::uint8_t(bytes[54]), bottomLeft & 0xFF);
    EXPECT_EQ(std::uint8_t(bytes[56]), bottomLeft >> 16 & 0xFF);

    TBitmap loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Width(), 5);
    EXPECT_EQ(loaded.Height(), 3);
    EXPECT_EQ(PixelsOf(loaded), PixelsOf(source));
}

TEST(BitmapFiles, FilesRoundTripAndUnopenableFilesRaiseFOpenError) {
    // A per-process directory, so concurrent runs do not share files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kvb-codecs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TBitmap source;
    Paint(source, 4, 4);
    const std::string name = (dir / "picture.bmp").string();
    source.SaveToFile(name);
    TBitmap loaded;
    loaded.LoadFromFile(name);
    EXPECT_EQ(PixelsOf(loaded), PixelsOf(source));

    // A missing file, a directory and a path in a folder that does not exist must each raise
    // EFOpenError.
    EXPECT_THROW(loaded.LoadFromFile((dir / "missing.bmp").string()), EFOpenError);
    EXPECT_THROW(loaded.LoadFromFile(dir.string()), EFOpenError);
    EXPECT_THROW(source.SaveToFile((dir / "no-such-folder" / "x.bmp").string()), EFOpenError);
    // The failed loads must not have touched loaded.
    EXPECT_EQ(PixelsOf(loaded), PixelsOf(source));
    std::filesystem::remove_all(dir);
}

TEST(BitmapFiles, AFailedLoadLeavesTheBitmapAsItWas) {
    TBitmap bitmap;
    Paint(bitmap, 3, 2);
    const std::vector<std::uint32_t> before = PixelsOf(bitmap);
    BmpFile bad = Valid8();
    // Byte 4 is the first index of the second row, since rows are 3 padded to 4, and 7 lies beyond
    // the five-entry palette.
    bad.data[4] = 7;  // palette index out of range in the second row
    // The second file stops inside the header.
    for (const Bytes& file : {bad.Build(), Bytes{'B', 'M', 1, 2}}) {
        std::istringstream in(std::string(file.begin(), file.end()));
        EXPECT_THROW(bitmap.LoadFromStream(in), EInvalidGraphic);
        EXPECT_EQ(bitmap.Width(), 3);
        EXPECT_EQ(bitmap.Height(), 2);
        EXPECT_EQ(PixelsOf(bitmap), before);
    }
}

// A stream that can only be read forward, a few bytes at a time, like a pipe.
class TrickleBuf : public std::streambuf {
public:
    explicit TrickleBuf(std::string bytes) : bytes_(std::move(bytes)) {}

protected:
    // Hands out at most 3 bytes per refill. With no seekoff override, seeking fails, so a loader
    // has to read strictly forward.
    int_type underflow() override {
        if (pos_ >= bytes_.size()) return traits_type::eof();
        const std::size_t n = std::min<std::size_t>(3, bytes_.size() - pos_);
        std::memcpy(chunk_, bytes_.data() + pos_, n);
        pos_ += n;
        setg(chunk_, chunk_, chunk_ + n);
        // Returns the first byte of the new chunk without consuming it.
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    char chunk_[3];
};

TEST(BitmapFiles, LoadsFromUnseekableStreamsAndFromTheMiddleOfAStream) {
    TBitmap source;
    // 70 × 30 pixels make a file of thousands of bytes, which forces many 3-byte refills.
    Paint(source, 70, 30);
    std::stringstream saved;
    source.SaveToStream(saved);
    const std::string file = saved.str();

    TrickleBuf trickle(file);
    std::istream pipe(&trickle);
    TBitmap fromPipe;
    fromPipe.LoadFromStream(pipe);
    EXPECT_EQ(PixelsOf(fromPipe), PixelsOf(source));

    // Offsets in the file count from where the bitmap starts, not from the start of the stream.
    std::istringstream embedded("leading bytes" + file);
    // "leading bytes" is 13 characters, so the read starts at the 'B' of the magic.
    embedded.seekg(13);
    TBitmap fromMiddle;
    fromMiddle.LoadFromStream(embedded);
    EXPECT_EQ(PixelsOf(fromMiddle), PixelsOf(source));
}

TEST(BitmapFiles, AnEmptyBitmapSavesAndLoadsAsEmpty) {
    TBitmap empty;
    std::stringstream stream;
    empty.SaveToStream(stream);
    TBitmap loaded;
    Paint(loaded, 2, 2);
    // Loading the saved empty bitmap must replace the 2 × 2 picture rather than leave it.
    loaded.LoadFromStream(stream);
    EXPECT_TRUE(loaded.Empty());
}

}  // namespace
}  // namespace kvb
