/*
 * Checks a custom control's life on the headless host: windows are made when the form is shown,
 * paints happen only while messages are processed, and their output is read back from the window's
 * surface. Other tests cover resizing and oversized surfaces, late parenting, composing the whole
 * form, parent font and colour, destruction through the owner, and refusal of parent cycles. Each
 * test starts from the ControlsTest fixture's form and probe.
 */
#include "ControlsFixture.h"

namespace kvb::test {
namespace {

// Bits is row-major and Stride counts pixels, not bytes; the values are widened before
// multiplying, so with stride 40 the point (3,2) is element 83.
std::uint32_t At(const TSurface& s, Integer x, Integer y) { return s.Bits[std::size_t(y) * std::size_t(s.Stride) + std::size_t(x)]; }

TEST_F(ControlsTest, WindowIsMadeWhenTheFormIsShown) {
    EXPECT_FALSE(probe->HandleAllocated());
    EXPECT_EQ(probe->CreateWndCount, 0);
    EXPECT_EQ(host->SurfaceOf(probe).Bits, nullptr);
    // Drawing before the window exists goes nowhere and does not fail.
    probe->Canvas()->FillRect(Rect(0, 0, 5, 5));

    form->Show();
    EXPECT_TRUE(probe->HandleAllocated());
    EXPECT_TRUE(form->HandleAllocated());
    EXPECT_EQ(probe->CreateWndCount, 1);
    EXPECT_TRUE(host->IsShown(form));
    // The paint comes with the next round of messages, not inside Show.
    EXPECT_EQ(probe->PaintCount, 0);
    Application()->ProcessMessages();
    EXPECT_EQ(probe->PaintCount, 1);
    // Showing again reuses the existing window.
    form->Show();
    EXPECT_EQ(probe->CreateWndCount, 1);
}

TEST_F(ControlsTest, PaintOutputIsReadableFromTheWindowSurface) {
    ShowForm();
    const TSurface s = host->SurfaceOf(probe);
    ASSERT_NE(s.Bits, nullptr);
    ASSERT_EQ(s.Width, 40);
    ASSERT_EQ(s.Height, 30);
    // FillRect(2, 3, 6, 5) covers x 2..5 and y 3..4.
    for (Integer y = 0; y < 30; ++y)
        for (Integer x = 0; x < 40; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            // 0xFFFF0000 is red in the surface's 0xFFRRGGBB layout, and 0xFFFFFFFF is white.
            ASSERT_EQ(At(s, x, y), inside ? 0xFFFF0000u : 0xFFFFFFFFu) << x << "," << y;
        }
    EXPECT_EQ(probe->Canvas()->Pixels(2, 3), clRed);
    // x 6 is the box's exclusive right edge, so it reads white.
    EXPECT_EQ(probe->Canvas()->Pixels(6, 3), clWhite);
}

TEST_F(ControlsTest, InvalidatePaintsOnceOnTheNextMessages) {
    ShowForm();
    probe->Fill = clBlue;
    probe->Invalidate();
    // Two invalidations before the next round of messages merge into one pending paint: PaintCount
    // goes from 1 to 2, not 3.
    probe->Invalidate();
    EXPECT_TRUE(host->PaintPending(probe));
    EXPECT_EQ(probe->PaintCount, 1);
    Application()->ProcessMessages();
    EXPECT_EQ(probe->PaintCount, 2);
    EXPECT_EQ(probe->Canvas()->Pixels(3, 3), clBlue);
    // Repaint paints at once, without waiting for messages, and leaves no paint pending.
    probe->Repaint();
    EXPECT_EQ(probe->PaintCount, 3);
    EXPECT_FALSE(host->PaintPending(probe));
}

TEST_F(ControlsTest, ResizingReallocatesTheSurfaceAndRepaints) {
    ShowForm();
    probe->SetBounds(10, 20, 8, 6);
    const TSurface s = host->SurfaceOf(probe);
    EXPECT_EQ(s.Width, 8);
    EXPECT_EQ(s.Height, 6);
    // The canvas now draws into the new buffer.
    EXPECT_EQ(probe->Canvas()->Surface().Bits, s.Bits);
    Application()->ProcessMessages();
    // (5,4) is the last pixel of the box; (7,5) is the bottom-right pixel of the 8x6 client area.
    EXPECT_EQ(probe->Canvas()->Pixels(5, 4), clRed);
    EXPECT_EQ(probe->Canvas()->Pixels(7, 5), clWhite);
    // Moving without resizing keeps the picture.
    const int paints = probe->PaintCount;
    probe->SetBounds(0, 0, 8, 6);
    Application()->ProcessMessages();
    EXPECT_EQ(probe->PaintCount, paints);
}

// A window larger than any bitmap may be gets no surface: it paints into nothing, and takes a
// surface again at a size that can have one.
TEST_F(ControlsTest, AWindowTooLargeForMemoryHasNoSurface) {
    ShowForm();
    // 20000 * 20000 = 400,000,000, which is more than 2^28 = 268,435,456.
    probe->SetBounds(0, 0, 20000, 20000);  // 4e8 pixels, above 2^28
    EXPECT_EQ(host->SurfaceOf(probe).Bits, nullptr);
    Application()->ProcessMessages();
    // With no surface, a read returns 0xFFFFFFFF.
    EXPECT_EQ(probe->Canvas()->Pixels(5, 4), TColor(0xFFFFFFFF)) << "a read outside any surface";
    // 16384 * 16385 = 2^28 + 16384.
    probe->SetBounds(0, 0, 16384, 16385);  // one row more than 2^28 pixels
    EXPECT_EQ(host->SurfaceOf(probe).Bits, nullptr);
    probe->SetBounds(0, 0, 8, 6);
    EXPECT_EQ(host->SurfaceOf(probe).Width, 8);
    Application()->ProcessMessages();
    EXPECT_EQ(probe->Canvas()->Pixels(5, 4), clRed);
}

TEST_F(ControlsTest, ControlJoiningAShownFormGetsItsWindowAtOnce) {
    ShowForm();
    auto* late = new TProbe(form);
    EXPECT_FALSE(late->HandleAllocated());
    late->SetParent(form);
    EXPECT_TRUE(late->HandleAllocated());
    EXPECT_EQ(late->CreateWndCount, 1);
    // Taking the parent away destroys the window; the control still exists and is deleted here.
    late->SetParent(nullptr);
    EXPECT_FALSE(late->HandleAllocated());
    delete late;
}

TEST_F(ControlsTest, ComposedFormShowsControlsAtTheirPlaces) {
    form->SetColor(clGreen);
    ShowForm();
    // Composing lays each visible control over the form's colour at its bounds. The probe spans x
    // 10..49 and y 20..49, so (10,20) is its white corner, (12,23) is its box pixel (2,3), (16,23)
    // is its (6,3), and x 50 is back on the form.
    auto bmp = host->ComposeForm(form);
    ASSERT_EQ(bmp->Width(), 200);
    ASSERT_EQ(bmp->Height(), 100);
    EXPECT_EQ(bmp->Canvas()->Pixels(0, 0), clGreen);
    EXPECT_EQ(bmp->Canvas()->Pixels(10, 20), clWhite);
    EXPECT_EQ(bmp->Canvas()->Pixels(12, 23), clRed);
    EXPECT_EQ(bmp->Canvas()->Pixels(16, 23), clWhite);
    EXPECT_EQ(bmp->Canvas()->Pixels(50, 20), clGreen);
    probe->Hide();
    // Hidden controls are left out of the composition.
    EXPECT_EQ(host->ComposeForm(form)->Canvas()->Pixels(12, 23), clGreen);
}

TEST_F(ControlsTest, ParentFontAndColourFollowTheParent) {
    // While ParentFont is on, the probe's font follows the form's. Setting its own height turns
    // ParentFont off, and turning it back on takes the parent's current value, -20.
    form->Font()->SetHeight(-17);
    EXPECT_EQ(probe->Font()->Height(), -17);
    probe->Font()->SetHeight(-9);
    EXPECT_FALSE(probe->ParentFont());
    form->Font()->SetHeight(-20);
    EXPECT_EQ(probe->Font()->Height(), -9);
    probe->SetParentFont(true);
    EXPECT_EQ(probe->Font()->Height(), -20);

    probe->SetParentColor(true);
    form->SetColor(clYellow);
    EXPECT_EQ(probe->Color(), clYellow);
    // Setting its own colour turns ParentColor off.
    probe->SetColor(clAqua);
    EXPECT_FALSE(probe->ParentColor());
}

TEST_F(ControlsTest, DestroyingTheFormFreesItsControlsAndWindows) {
    ShowForm();
    // The flag is taken before the delete so it can still be read afterwards; the form owns the
    // probe, so deleting the form destroys it.
    auto alive = probe->AliveFlag();
    delete form;
    EXPECT_FALSE(*alive);
}

TEST_F(ControlsTest, ControlCannotBecomeItsOwnAncestor) {
    auto* inner = new TCustomControl(form);
    inner->SetParent(form);
    auto* panel = new TCustomControl(form);
    panel->SetParent(inner);
    // Parenting inner under its own child is refused, and inner keeps its parent.
    EXPECT_THROW(inner->SetParent(panel), EInvalidOperation);
    EXPECT_EQ(inner->Parent(), form);
}

}  // namespace
}  // namespace kvb::test
