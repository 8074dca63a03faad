/*
 * Sends mouse input through the headless host in form coordinates and checks what the fixture's
 * probe logs. The probe sits at (10,20), so each expected point is the form point minus (10,20).
 * The tests cover enter and leave, held buttons in the shift state, click and double-click order,
 * capture while a button is held, the wheel events, and input passing through disabled or hidden
 * controls to the form.
 */
#include "ControlsFixture.h"

namespace kvb::test {
namespace {

using Log = std::vector<std::string>;

TEST_F(ControlsTest, InputReachesTheControlUnderThePointInItsCoordinates) {
    ShowForm();
    host->MouseMove(form, 15, 25);
    host->MouseDown(form, mbLeft, 15, 25, {ssShift});
    host->MouseMove(form, 16, 26, {ssShift, ssCtrl});
    host->MouseUp(form, mbLeft, 16, 26);
    // The held left button shows as Left in the down and in later moves, but not in the up that
    // releases it; the click is logged before that up.
    EXPECT_EQ(probe->Log, (Log{"enter", "move [] 5,5", "down L [Shift,Left] 5,5", "move [Shift,Ctrl,Left] 6,6",
                               "click", "up L [] 6,6"}));
}

TEST_F(ControlsTest, TheMouseMoveMessageWrapsTheWholeHandlingOfAMove) {
    ShowForm();
    probe->LogMessages = true;
    probe->SetOnMouseMove([&](TObject*, TShiftState, Integer, Integer) { probe->Log.push_back("OnMouseMove"); });
    host->MouseMove(form, 15, 25, {ssCtrl});
    // The message line wraps both the move and the OnMouseMove handler, which the base runs after
    // the move is logged.
    EXPECT_EQ(probe->Log, (Log{"enter", "message [Ctrl] 5,5", "move [Ctrl] 5,5", "OnMouseMove", "message done"}));
    // A handler that throws ends the message there; the framework shows the error.
    probe->Log.clear();
    probe->SetOnMouseMove([](TObject*, TShiftState, Integer, Integer) { throw Exception("no move"); });
    host->MouseMove(form, 16, 25);
    // The throw ends handling inside the move, so "message done" never appears; the host records
    // the error text with a full stop added.
    EXPECT_EQ(probe->Log, (Log{"message [] 6,5", "move [] 6,5"}));
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].Text, "no move.");
}

TEST_F(ControlsTest, ButtonsHeldAppearInTheShiftState) {
    ShowForm();
    host->MouseDown(form, mbRight, 15, 25);
    host->MouseDown(form, mbMiddle, 15, 25, {ssAlt});
    host->MouseMove(form, 15, 26);
    host->MouseUp(form, mbRight, 15, 26);
    host->MouseUp(form, mbMiddle, 15, 26);
    // Each down adds its button to the state and each up removes it: the right up leaves [Middle],
    // and the middle up leaves [].
    EXPECT_EQ(probe->Log, (Log{"enter", "down R [Right] 5,5", "down M [Alt,Right,Middle] 5,5", "move [Right,Middle] 5,6",
                               "up R [Middle] 5,6", "up M [] 5,6"}));
}

TEST_F(ControlsTest, DoubleClickArrivesInThePlatformsOrder) {
    ShowForm();
    probe->Log.clear();
    // Form (12,22) is probe (2,2).
    host->DoubleClick(form, mbLeft, 12, 22, {ssCtrl});
    // down, up (with a click), then the double click and the second down marked ssDouble;
    // the second release clicks no more.
    EXPECT_EQ(probe->Log, (Log{"enter", "down L [Ctrl,Left] 2,2", "click", "up L [Ctrl] 2,2", "dblclick",
                               "down L [Ctrl,Left,Double] 2,2", "up L [Ctrl] 2,2"}));
}

TEST_F(ControlsTest, CaptureKeepsInputWithTheControlWhileAButtonIsHeld) {
    auto* other = new TProbe(form);
    other->SetParent(form);
    other->SetBounds(100, 20, 40, 30);
    ShowForm();
    host->MouseDown(form, mbLeft, 15, 25);
    host->MouseMove(form, 110, 30);
    host->MouseUp(form, mbLeft, 110, 30);
    // Dragged off the control: no click, coordinates run outside; entry into the other
    // control is noticed once the button is up.
    EXPECT_EQ(probe->Log, (Log{"enter", "down L [Left] 5,5", "move [Left] 100,10", "up L [] 100,10", "leave"}));
    EXPECT_EQ(other->Log, (Log{"enter"}));
    host->MouseMove(form, 111, 30);
    host->MouseExit(form);
    // The other probe is at x 100, so 111 becomes 11.
    EXPECT_EQ(other->Log, (Log{"enter", "move [] 11,10", "leave"}));
}

TEST_F(ControlsTest, WheelGoesToTheWheelEventsThenUpAndDown) {
    ShowForm();
    std::vector<std::string> seen;
    probe->SetOnMouseWheelDown([&](TObject*, TShiftState, TPoint p, bool& handled) {
        seen.push_back("down " + std::to_string(p.X) + "," + std::to_string(p.Y));
        handled = true;
    });
    // The return value tells whether a handler set handled. A negative delta reaches
    // OnMouseWheelDown with the point in probe coordinates (11 - 10, 21 - 20) = (1,1). The
    // positive delta has no handler, so it returns false.
    EXPECT_TRUE(host->Wheel(form, -WHEEL_DELTA, 11, 21));
    EXPECT_FALSE(host->Wheel(form, WHEEL_DELTA, 11, 21));
    probe->SetOnMouseWheel([&](TObject*, TShiftState s, Integer d, TPoint, bool& handled) {
        seen.push_back("wheel " + std::to_string(d) + ShiftText(s));
        handled = true;
    });
    // Once OnMouseWheel handles the wheel, OnMouseWheelDown is not called, so seen gains only the
    // "wheel" line.
    EXPECT_TRUE(host->Wheel(form, -WHEEL_DELTA, 11, 21, {ssShift}));
    EXPECT_EQ(seen, (Log{"down 1,1", "wheel -120[Shift]"}));
}

TEST_F(ControlsTest, DisabledAndHiddenControlsLetInputThroughToTheParent) {
    ShowForm();
    int formDowns = 0;
    // The form's handler gets form coordinates, not the probe's.
    form->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) {
        ++formDowns;
        EXPECT_EQ(x, 15);
        EXPECT_EQ(y, 25);
    });
    probe->SetEnabled(false);
    host->Click(form, mbLeft, 15, 25);
    probe->SetEnabled(true);
    probe->Hide();
    host->Click(form, mbLeft, 15, 25);
    EXPECT_EQ(formDowns, 2);
    // The probe logs nothing, not even an enter.
    EXPECT_TRUE(probe->Log.empty());
}

}  // namespace
}  // namespace kvb::test
