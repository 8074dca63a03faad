// Mouse storms: seeded random mouse messages (moves, presses and releases of every button,
// double clicks, wheel turns, positions far outside, shift states that match no press) on
// charts with random ranges (logarithmic, reversed, tiny, huge), joined layers, range limits,
// Isometric, crosshairs and labels, in every MouseAction, with handlers that fail now and then or
// let a nested move through. Every range must stay finite and usable after every message, and
// at the end no drag, band or capture may be left under way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "chart/KVB_plotix.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

// How many messages all storms deliver together, spread over the modes.
constexpr int kStormMessages = 100000;

class Storm {
public:
    Storm(std::uint32_t seed, TMouseActMode mode) : rng_(seed), mode_(mode) {
        form_ = new TForm(Application());
        form_->SetBounds(0, 0, 420, 320);
        chart_ = new TPlotix(form_);
        chart_->SetParent(form_);
        form_->Show();
        Configure();
    }

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Int(0, 99) < percent; }

    // Every layer's ranges finite and usable: ends apart, and above zero on a logarithmic axis.
    void CheckRanges(const char* after) {
        for (Integer n = 1; n <= 16; ++n) {
            for (const TScaleProps* a : {static_cast<const TScaleProps*>(chart_->LayerScaleX(n)),
                                         static_cast<const TScaleProps*>(chart_->LayerScaleY(n))}) {
                const double lo = a->RangeLow(), hi = a->RangeHigh();
                ASSERT_TRUE(std::isfinite(lo) && std::isfinite(hi)) << after << ": layer " << n << " " << lo << " " << hi;
                ASSERT_NE(lo, hi) << after << ": layer " << n;
                if (a->Logarithmic()) {
                    ASSERT_TRUE(lo >= 1e-100 && hi >= 1e-100) << after << ": layer " << n << " " << lo << " " << hi;
                }
            }
        }
    }

    void Run(int messages) {
        for (int i = 0; i < messages; ++i) {
            const char* what = Message();
            CheckRanges(what);
            if (::testing::Test::HasFatalFailure()) return;
            if (host_.Messages().size() > 100) host_.ClearMessages();
        }
        // Every button up (twice: a pending double click eats one release), then nothing may be
        // left under way.
        for (const TMouseButton b : {mbLeft, mbRight, mbMiddle}) {
            chart_->HostMouseUp(b, {}, 10, 10);
            chart_->HostMouseUp(b, {}, 10, 10);
        }
        host_.MouseUp(form_, mbLeft, 10, 10);
        host_.MouseUp(form_, mbRight, 10, 10);
        host_.MouseUp(form_, mbMiddle, 10, 10);
        chart_->HostMouseMove({}, 10, 10);
        const TMouseState& s = chart_->MouseState();
        EXPECT_FALSE(s.DragActive);
        EXPECT_FALSE(s.BandActive);
        EXPECT_FALSE(s.DblClickPending);
        EXPECT_FALSE(s.InMouseMove);
        EXPECT_NE(s.MouseBoxState, 2);
        EXPECT_FALSE(chart_->SuppressPaint());
        EXPECT_LE(chart_->MouseTraceCount(), 5000);
        CheckRanges("the end");
    }

private:
    double Range() {
        switch (Int(0, 5)) {
        case 0: return std::uniform_real_distribution<double>(-100, 100)(rng_);
        case 1: return std::pow(10.0, Int(-90, 300)) * (Chance(50) ? 1 : -1);
        case 2: return 1 + Int(0, 9) * 1e-12;  // tiny spans
        case 3: return Chance(50) ? 1e300 : -1e300;
        default: return Int(-10, 10);
        }
    }

    void Configure() {
        TPlotix& c = *chart_;
        c.SetBounds(Int(0, 20), Int(0, 20), Int(100, 380), Int(60, 280));
        if (Chance(30)) c.SetMarginLeft(Int(0, 120));
        if (Chance(30)) c.SetMarginTop(Int(0, 60));
        if (Chance(20)) c.SetShadowWidth(Int(0, 8));
        if (Chance(10)) c.SetMarginRight(Int(0, 400));  // an area of no extent now and then
        for (Integer n = 1; n <= 4; ++n) {
            for (TScaleProps* a : {static_cast<TScaleProps*>(c.LayerScaleX(n)), static_cast<TScaleProps*>(c.LayerScaleY(n))}) {
                a->SetMinRange(1e-99);
                a->SetMouseAction(static_cast<TMouseActMode>(Int(0, 3) == 0 ? maNone : Int(0, 1) ? maPan : Int(0, 1) ? maZoom : maZoomDrag));
                if (Chance(50)) a->SetVisible(true);
            }
            double xl = Range(), xh = Range(), yl = Range(), yh = Range();
            if (Chance(25)) xl = std::fabs(xl) + 1e-90, xh = std::fabs(xh) + 2e-90;
            if (Chance(25)) yl = std::fabs(yl) + 1e-90, yh = std::fabs(yh) + 3e-90;
            c.SetRangeWithJoints(n, false, false, xl, yl, xh, yh);
            if (c.LayerScaleX(n)->RangeLow() > 0 && c.LayerScaleX(n)->RangeHigh() > 0 && Chance(40))
                c.LayerScaleX(n)->SetLogarithmic(true);
            if (c.LayerScaleY(n)->RangeLow() > 0 && c.LayerScaleY(n)->RangeHigh() > 0 && Chance(40))
                c.LayerScaleY(n)->SetLogarithmic(true);
            c.SetLayerMouseEnabled(n, n == 1 || Chance(50));
        }
        // Joins the joint-layers object refuses (chains, a controller that is joined itself)
        // raise its messages; the others stand.
        for (Integer n = 2; n <= 4; ++n) {
            try {
                if (Chance(30)) c.JointLayers()->SetXControlledBy(n, Int(1, 4));
                if (Chance(30)) c.JointLayers()->SetYControlledBy(n, Int(1, 4));
            } catch (const EKVBPlotixError&) {
            }
        }
        if (Chance(30)) c.SetRangeLimits(Range(), Range(), Range(), Range());
        if (Chance(20)) c.SetIsometric(true);
        c.SetActiveLayer(Int(1, 4));
        c.SetMouseCursorFixed(Chance(50));
        c.SetWheelZoom(Chance(70));
        c.SetPanGridDx(Chance(20) ? 0 : Range());
        c.SetPanGridDy(Range());
        for (Integer i = 1; i <= 4; ++i) {
            TCrossHair* h = c.CrossHair(i);
            h->SetMode(static_cast<TCrossHMode>(Int(0, 5)));
            h->SetLayer(Int(1, 4));
            h->SetPosX(Range());
            h->SetPosY(Range());
        }
        for (Integer i = 1; i <= 50; i += Int(1, 10)) {
            TTextLabel* l = c.TextLabel(i);
            l->SetMode(static_cast<TTxtLblMode>(Int(0, 4)));
            l->SetVisible(Chance(70));
            l->SetAttachToData(static_cast<TTxtLblAttachMode>(Int(0, 3)));
            l->SetLayer(Int(1, 4));
            l->SetPosX(Range());
            l->SetPosY(Range());
        }
        c.SetMouseAction(mode_);
        for (int i = 0; i < 30; ++i) c.DrawPenTo(Range(), Range());
        // Half the charts do not repaint by themselves: the storm stays within its time in the
        // sanitizer build, and the mouse handling meets a chart that leaves the window alone.
        c.SetAutoRedraw(Chance(50));
        // Handlers that fail now and then, and one that lets a nested move through.
        c.SetOnZoomPan([this](TObject*) {
            if (Chance(1)) throw Exception("zoom");
        });
        c.SetOnRubberBand([this](TObject*, Integer, double, double, double, double) {
            if (Chance(5)) throw Exception("band");
        });
        c.SetOnSelectRect([this](TObject*, Integer, double, double, double, double) {
            if (Chance(5)) throw Exception("select");
        });
        c.SetOnMouseMove([this](TObject*, TShiftState, Integer x, Integer y) {
            if (Chance(1)) host_.MouseMove(form_, x / 2, y / 2);
        });
        c.SetOnMouseMoveInChart([this](TObject*, bool, TShiftState, double, double) {
            if (Chance(1)) throw Exception("move");
        });
        c.SetOnBeforeCrossHairMove([this](TObject*, TCrossHair*, Integer, Integer, bool& allow) { allow = Chance(80); });
        c.SetOnDblClick([this](TObject*) {
            if (Chance(5)) throw Exception("dbl");
        });
        c.SetOnMouseWheel([this](TObject*, TShiftState, Integer, TPoint, bool& handled) { handled = Chance(20); });
        ASSERT_NO_FATAL_FAILURE(CheckRanges("setup"));
    }

    // Mostly near the chart, now and then far out or at the Integer extremes.
    Integer Coordinate(Integer extent) {
        if (Chance(2)) return Chance(50) ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
        if (Chance(5)) return Int(-1000000000, 1000000000);
        return Int(-30, extent + 30);
    }
    TMouseButton Button() {
        const int b = Int(0, 9);
        return b < 7 ? mbLeft : b < 9 ? mbRight : mbMiddle;
    }
    TShiftState Shift() {
        TShiftState s;
        if (Chance(60)) s.Include(ssLeft);
        if (Chance(10)) s.Include(ssRight);
        if (Chance(10)) s.Include(ssShift);
        return s;
    }

    const char* Message() {
        const Integer x = Coordinate(chart_->Width()), y = Coordinate(chart_->Height());
        const int kind = Int(0, 99);
        if (kind < 50) {  // through the host: routing, capture, enter and leave
            host_.MouseMove(form_, x, y);
            return "host move";
        }
        if (kind < 65) {
            chart_->HostMouseMove(Shift(), x, y);
            return "move";
        }
        if (kind < 73) {
            host_.MouseDown(form_, Button(), x, y);
            return "host down";
        }
        if (kind < 81) {
            host_.MouseUp(form_, Button(), x, y);
            return "host up";
        }
        if (kind < 84) {
            chart_->HostMouseDown(Button(), Shift(), x, y);
            return "down";
        }
        if (kind < 87) {
            chart_->HostMouseUp(Button(), Shift(), x, y);
            return "up";
        }
        if (kind < 90) {
            host_.DoubleClick(form_, Button(), x, y);
            return "double click";
        }
        if (kind < 91) {
            chart_->HostDblClick(Button(), Shift(), x, y);
            return "dblclick";
        }
        if (kind < 95) {
            const int delta = Chance(5) ? (Chance(50) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max())
                                        : Int(-5, 5) * (Chance(80) ? WHEEL_DELTA : 17);
            chart_->HostMouseWheel(Shift(), delta, x, y);
            return "wheel";
        }
        if (kind < 96) {
            host_.MouseExit(form_);
            return "exit";
        }
        switch (Int(0, 5)) {
        case 0: chart_->ZoomUndo(); return "undo";
        case 1: chart_->ZoomRedo(); return "redo";
        case 2: chart_->StartMouseBox(); return "box";
        case 3:
            if (Chance(20)) chart_->ClearItems();
            return "clear";
        case 4: chart_->SetMouseAction(Chance(70) ? mode_ : static_cast<TMouseActMode>(Int(0, maZoomPanColors))); return "mode";
        default: chart_->SetWheelZoom(!chart_->WheelZoom()); return "wheel zoom";
        }
    }

    THeadlessHost host_;
    std::mt19937 rng_;
    TMouseActMode mode_;
    TForm* form_ = nullptr;
    TPlotix* chart_ = nullptr;
};

TEST(MouseStorm, EveryModeSurvivesRandomMessagesWithUsableRanges) {
    const int modes = maZoomPanColors + 1;
    const int charts = 3;  // per mode, each set up differently
    const int each = kStormMessages / (modes * charts);
    for (int m = 0; m < modes; ++m) {
        for (int k = 0; k < charts; ++k) {
            SCOPED_TRACE("mode " + std::string(EnumInfo<TMouseActMode>().Names[static_cast<std::size_t>(m)]) + ", chart " + std::to_string(k));
            Storm storm(static_cast<std::uint32_t>(20240700 + m * 31 + k), static_cast<TMouseActMode>(m));
            storm.Run(each);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace kvb
