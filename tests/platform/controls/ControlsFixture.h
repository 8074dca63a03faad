// A headless host per test, a form with a custom control that logs what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb::test {

// Builds a bracketed, comma-separated list of the flags in enum order from 0 to ssDouble, so
// names[i] must follow that order; for example {ssShift, ssCtrl} with the left button held gives
// "[Shift,Ctrl,Left]", and an empty set gives "[]". A comma is added only once out holds more than
// the opening bracket.
inline std::string ShiftText(TShiftState s) {
    static const char* const names[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
    std::string out = "[";
    for (int i = 0; i <= ssDouble; ++i)
        if (s.Contains(static_cast<TShiftStateItem>(i))) {
            if (out.size() > 1) out += ",";
            out += names[i];
        }
    return out + "]";
}

// Any button other than left or right is logged as "M".
inline const char* ButtonText(TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R" : "M"; }

// Draws a filled rectangle and logs every framework notification it gets.
class TProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // One line per notification in arrival order; the tests compare the whole vector.
    std::vector<std::string> Log;
    int CreateWndCount = 0;
    int PaintCount = 0;
    TColor Fill = clRed;
    // Right and bottom are exclusive, so the box covers x 2..5 and y 3..4.
    TRect Box = Rect(2, 3, 6, 5);
    // Also log the mouse-move message around its handling.
    bool LogMessages = false;

protected:
    // The count is raised after the base creates the window; tests use it to show that a window is
    // made exactly once.
    void CreateWnd() override {
        TCustomControl::CreateWnd();
        ++CreateWndCount;
    }
    // Whitens the whole client area first, so every pixel outside Box reads white and every pixel
    // inside reads Fill.
    void Paint() override {
        ++PaintCount;
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(Box);
    }
    // Each mouse override logs before calling the base, so anything the base fires, such as an
    // OnMouse handler, is logged after this line.
    void MouseDown(TMouseButton b, TShiftState s, Integer x, Integer y) override {
        Log.push_back(std::string("down ") + ButtonText(b) + " " + ShiftText(s) + " " + std::to_string(x) + "," + std::to_string(y));
        TCustomControl::MouseDown(b, s, x, y);
    }
    void MouseUp(TMouseButton b, TShiftState s, Integer x, Integer y) override {
        Log.push_back(std::string("up ") + ButtonText(b) + " " + ShiftText(s) + " " + std::to_string(x) + "," + std::to_string(y));
        TCustomControl::MouseUp(b, s, x, y);
    }
    void MouseMove(TShiftState s, Integer x, Integer y) override {
        Log.push_back("move " + ShiftText(s) + " " + std::to_string(x) + "," + std::to_string(y));
        TCustomControl::MouseMove(s, x, y);
    }
    // Wraps the whole base handling; if the base throws, "message done" is never logged.
    void WMMouseMove(TShiftState s, Integer x, Integer y) override {
        if (LogMessages) Log.push_back("message " + ShiftText(s) + " " + std::to_string(x) + "," + std::to_string(y));
        TCustomControl::WMMouseMove(s, x, y);
        if (LogMessages) Log.push_back("message done");
    }
    void DblClick() override {
        Log.push_back("dblclick");
        TCustomControl::DblClick();
    }
    void Click() override {
        Log.push_back("click");
        TCustomControl::Click();
    }
    void MouseEnter() override {
        Log.push_back("enter");
        TCustomControl::MouseEnter();
    }
    void MouseLeave() override {
        Log.push_back("leave");
        TCustomControl::MouseLeave();
    }
};

class ControlsTest : public ::testing::Test {
protected:
    // The host is made before the form. The probe sits at (10,20) and is 40x30 in form
    // coordinates, so the form point (15,25) is the probe's (5,5). No window exists until the form
    // is shown.
    void SetUp() override {
        host = std::make_unique<THeadlessHost>();
        form = new TForm(Application());
        form->SetBounds(0, 0, 200, 100);
        probe = new TProbe(form);
        probe->SetParent(form);
        probe->SetBounds(10, 20, 40, 30);
    }
    // Only the host is released here; the form is not touched again after a test.
    void TearDown() override { host.reset(); }
    // Show makes the windows, and ProcessMessages then delivers the first paint, so after this
    // call PaintCount is 1.
    void ShowForm() {
        form->Show();
        Application()->ProcessMessages();
    }

    std::unique_ptr<THeadlessHost> host;
    TForm* form = nullptr;
    TProbe* probe = nullptr;
};

}  // namespace kvb::test
