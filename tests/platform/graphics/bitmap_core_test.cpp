// Bitmap sizes and memory, copies, pens and brushes as published objects, the printer.
#include <climits>
#include <cstdint>

#include "raster_test_util.h"

namespace kvb {
namespace {

using testing::MakeBitmap;

TEST(BitmapCore, SetSizeKeepsPixelsAndWhitensNewOnes) {
    auto bmp = MakeBitmap(3, 2, clRed);
    bmp->SetSize(4, 3);
    EXPECT_PICTURE(*bmp, {"rrr.", "rrr.", "...."});
    bmp->SetWidth(2);
    EXPECT_PICTURE(*bmp, {"rr", "rr", ".."});
    EXPECT_EQ(bmp->Bits()[0], 0xFFFF0000u) << "red is stored as 0xFFRRGGBB";
}

TEST(BitmapCore, TooLargeSizeRaisesAndKeepsTheBitmap) {
    auto bmp = MakeBitmap(3, 2, clRed);
    for (auto [w, h] : {std::pair{100000, 100000}, {INT_MAX, INT_MAX}, {1 << 15, 1 << 14}}) {
        EXPECT_THROW(bmp->SetSize(w, h), EOutOfMemory);
        EXPECT_EQ(bmp->Width(), 3);
        EXPECT_EQ(bmp->Height(), 2);
        EXPECT_PICTURE(*bmp, {"rrr", "rrr"});
        EXPECT_EQ(bmp->Canvas()->ClipRect(), Rect(0, 0, 3, 2));
    }
}

TEST(BitmapCore, PixelsReadAndWriteColoursRedInTheLowByte) {
    // The framework's colour constants, from their red, green and blue parts, and the system
    // colours by their index in the desktop's colour table.
    EXPECT_EQ(clMaroon, RGB(128, 0, 0));
    EXPECT_EQ(clNavy, RGB(0, 0, 128));
    EXPECT_EQ(clGray, RGB(128, 128, 128));
    EXPECT_EQ(clSilver, RGB(192, 192, 192));
    EXPECT_EQ(clRed, RGB(255, 0, 0));
    EXPECT_EQ(clBlue, RGB(0, 0, 255));
    EXPECT_EQ(clWindowText, 0xFF000008u);
    EXPECT_EQ(clBtnFace, 0xFF00000Fu);
    EXPECT_EQ(clBtnShadow, 0xFF000010u);
    EXPECT_EQ(clGrayText, 0xFF000011u);
    EXPECT_EQ(clBtnHighlight, 0xFF000014u);

    auto bmp = MakeBitmap(4, 1);
    auto* c = bmp->Canvas();
    c->SetPixels(0, 0, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(c->Pixels(0, 0), 0x563412u);
    EXPECT_EQ(bmp->Bits()[0], 0xFF123456u);
    // A system colour is stored as the colour it stands for, and reads back as that colour.
    const TColor shadow = RGB(160, 160, 160);  // button shadow of the classic light scheme
    c->SetPixels(1, 0, clBtnShadow);
    EXPECT_EQ(c->Pixels(1, 0), shadow);
    EXPECT_EQ(bmp->Bits()[1], 0xFFA0A0A0u);
    // Pen and brush resolve it through the same table.
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(2, 0);
    c->LineTo(3, 0);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnShadow);
    c->FillRect(Rect(3, 0, 4, 1));
    EXPECT_EQ(c->Pixels(2, 0), shadow);
    EXPECT_EQ(c->Pixels(3, 0), shadow);
}

TEST(BitmapCore, SystemColoursAreTheClassicLightScheme) {
    // The desktop's colour table of the classic light scheme, element by element, as red,
    // green and blue.
    const struct { TColor system; int r, g, b; } table[] = {
        {clScrollBar, 200, 200, 200},       {clBackground, 0, 0, 0},
        {clActiveCaption, 153, 180, 209},   {clInactiveCaption, 191, 205, 219},
        {clMenu, 240, 240, 240},            {clWindow, 255, 255, 255},
        {clWindowFrame, 100, 100, 100},     {clMenuText, 0, 0, 0},
        {clWindowText, 0, 0, 0},            {clCaptionText, 0, 0, 0},
        {clActiveBorder, 180, 180, 180},    {clInactiveBorder, 244, 247, 252},
        {clAppWorkSpace, 171, 171, 171},    {clHighlight, 51, 153, 255},
        {clHighlightText, 255, 255, 255},   {clBtnFace, 240, 240, 240},
        {clBtnShadow, 160, 160, 160},       {clGrayText, 109, 109, 109},
        {clBtnText, 0, 0, 0},               {clInactiveCaptionText, 0, 0, 0},
        {clBtnHighlight, 255, 255, 255},    {cl3DDkShadow, 105, 105, 105},
        {cl3DLight, 227, 227, 227},         {clInfoText, 0, 0, 0},
        {clInfoBk, 255, 255, 225},
    };
    for (const auto& e : table) {
        const TColor rgb = static_cast<TColor>(e.r | e.g << 8 | e.b << 16);
        EXPECT_EQ(ColorToRGB(e.system), rgb) << std::hex << e.system;
        EXPECT_EQ(ColorToPixel(e.system), 0xFF000000u | std::uint32_t(e.r) << 16 | std::uint32_t(e.g) << 8 | std::uint32_t(e.b))
            << std::hex << e.system;
    }
}

TEST(BitmapCore, AssignCopiesPixelsAndRefusesOtherClasses) {
    auto a = MakeBitmap(2, 2, clBlue);
    TBitmap b;
    b.Assign(a.get());
    EXPECT_PICTURE(b, {"bb", "bb"});
    b.Canvas()->SetPixels(0, 0, clRed);
    EXPECT_EQ(a->Canvas()->Pixels(0, 0), clBlue) << "the copy has pixels of its own";
    TPen pen;
    EXPECT_THROW(b.Assign(&pen), EConvertError);
    EXPECT_THROW(b.Assign(nullptr), EConvertError);
}

TEST(BitmapCore, PenAndBrushPublishTheirPropertiesInOrder) {
    auto names = [](const TClassInfo& info) {
        std::vector<std::string> n;
        for (const TPropInfo* p : info.AllProps()) n.push_back(p->Name);
        return n;
    };
    EXPECT_EQ(names(TPen::StaticClassInfo()), (std::vector<std::string>{"Color", "Mode", "Style", "Width"}));
    EXPECT_EQ(names(TBrush::StaticClassInfo()), (std::vector<std::string>{"Color", "Style"}));
    EXPECT_TRUE(TPen::StaticClassInfo().InheritsFrom(TGraphicsObject::StaticClassInfo()));
    EXPECT_EQ(FindClass("TPen"), &TPen::StaticClassInfo());
}

TEST(BitmapCore, PenSettersNotifyAndConvertTheColourOnce) {
    TPen pen;
    int changes = 0;
    pen.SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, &pen);
        ++changes;
    });
    pen.SetColor(clBtnFace);
    EXPECT_EQ(pen.Pixel(), 0xFFF0F0F0u);
    pen.SetColor(clBtnFace);  // unchanged: no notice
    pen.SetWidth(0);
    EXPECT_EQ(pen.Width(), 1);
    pen.SetWidth(4);
    pen.SetStyle(psDot);
    pen.SetMode(pmXor);
    EXPECT_EQ(changes, 4);
    TPen copy;
    copy.Assign(&pen);
    EXPECT_EQ(copy.Pixel(), pen.Pixel());
    EXPECT_EQ(copy.Width(), 4);
    EXPECT_EQ(copy.Style(), psDot);
    EXPECT_EQ(copy.Mode(), pmXor);
    TBrush brush;
    brush.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(brush.Pixel(), 0xFF010203u);
}

TEST(BitmapCore, PrinterCanvasIsNotTheScreens) {
    TBitmap screen;
    ASSERT_NE(Printer(), nullptr);
    TCanvas* page = Printer()->Canvas();
    EXPECT_NE(page, screen.Canvas());
    EXPECT_EQ(GetDeviceCaps(page, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(page, LOGPIXELSX), 600);
    // An A4 page at 600 dots per inch: 210 mm and 297 mm are 4960.6 and 7015.7 dots.
    EXPECT_EQ(GetDeviceCaps(page, HORZRES), 4961);
    EXPECT_EQ(GetDeviceCaps(page, VERTRES), 7016);
    EXPECT_EQ(GetDeviceCaps(screen.Canvas(), LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 96);
    // The page holds no pixels: drawing on it changes nothing a caller can read back, and
    // leaves the canvas's pen position where the drawing put it.
    page->MoveTo(3, 4);
    page->Rectangle(0, 0, 100, 100);
    page->LineTo(50, 60);
    EXPECT_EQ(page->ClipRect(), Rect(0, 0, 0, 0));
    EXPECT_EQ(page->PenPos(), Point(50, 60));
    EXPECT_EQ(page->Pixels(10, 0), 0xFFFFFFFFu) << "no pixel to read";
}

}  // namespace
}  // namespace kvb
