// The chart explorer: one chart to try the mouse on. A damped oscillation with marks, error bars
// and texts in layer 1, its energy in layer 2 (its own Y axis on the right, its X axis joined to
// layer 1's), two text labels to drag and two crosshairs. Under it an overview chart shows the
// same items through UseDataOf, with ranges of its own that the main chart's zooming and
// panning leave alone; View > Add marks adds items to the main chart, and both show them.
// File > Load a 10,000,000-point signal adds a noisy signal of ten million evenly spaced samples
// as one series item (DrawSeries), drawn pixel for pixel as its line-tos would be.
// The menus choose the chart's
// MouseAction, the standard layout, Isometric, the crosshairs' modes, WheelZoom, and step back
// and forth through the zoom history; the status line shows the world position under the
// pointer. The axes pan when dragged; a double click on one makes it zoom instead (and back).
//
//   KVB_EXPLORER_TRACE=1   prints what happened, one line each, for the end-to-end test:
//                          "shown", "mode <MouseAction>", "layout <name>", "isometric 0|1",
//                          "wheelzoom 0|1", "crosshair-mode <n> <mode>", "zoompan <x low>
//                          <x high> <y low> <y high>" (layer 1), "rubberband" and "selectrect"
//                          with <layer> <x1> <y1> <x2> <y2>, "axes <X action> <Y action>" after
//                          a double click, "crosshair <n> <px> <py>" and "label <n> <px> <py>"
//                          (control pixels of the moved object), "trace <points>" after a
//                          stroke, "undo|redo <0|1> <ranges as zoompan>", "overview
//                          <ranges as zoompan> <ItemCount>" after each zoompan and after
//                          adding marks, "series <points> <ItemCount>" after loading the
//                          signal, "exit"
//   --screenshot FILE      renders the window off screen into FILE and ends
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "chart/KVB_plotix.h"
#include "platform/controls/Controls.h"
#include "platform/hosts/qt/QtHost.h"
#include "platform/system/Trace.h"

namespace kvb {
namespace {

const TTestTrace& Trace() {
    static const TTestTrace trace("KVB_EXPLORER_TRACE");
    return trace;
}

std::string Num(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.9g", v);
    return s;
}

template <class E>
std::string EnumName(E value) {
    return std::string(EnumInfo<E>().Names[static_cast<std::size_t>(value)]);
}

const char* const kLayout = R"(object ExplorerForm: TExplorerForm
  Left = 40
  Top = 40
  BorderStyle = bsSingle
  Caption = 'Chart explorer'
  ClientHeight = 616
  ClientWidth = 640
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  Scaled = False
  OnShow = FormShow
  PixelsPerInch = 96
  object Chart: TPlotix
    Left = 8
    Top = 8
    Width = 624
    Height = 408
    Caption = 'Damped oscillation'
    MouseAction = maPan
    MouseCursorFixed = False
    OnDblClick = ChartDblClick
    OnMouseUp = ChartMouseUp
    OnMouseMoveInChart = ChartMouseMoveInChart
    OnRubberBand = ChartRubberBand
    OnSelectRect = ChartSelectRect
    OnZoomPan = ChartZoomPan
    OnCrossHairMove = ChartCrossHairMove
    OnTextLabelMove = ChartTextLabelMove
  end
  object Overview: TPlotix
    Left = 8
    Top = 424
    Width = 624
    Height = 160
    Caption = 'Overview: the same items'
    MarginTop = 20
    MarginBottom = 30
    UseDataOf = Chart
  end
  object Status: TLabel
    Left = 8
    Top = 592
    Width = 624
    Height = 16
    AutoSize = False
    Caption = 'Move the pointer over the chart.'
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object Exit1: TMenuItem
        Caption = 'E&xit'
        OnClick = Exit1Click
      end
    end
  end
end
)";

class TExplorerForm : public TForm {
    KVB_CLASS_INFO()
public:
    explicit TExplorerForm(TComponent* owner) : TForm(owner) {
        LoadLayout(kLayout);
        chart_ = static_cast<TPlotix*>(FindComponent("Chart"));
        overview_ = static_cast<TPlotix*>(FindComponent("Overview"));
        status_ = static_cast<TLabel*>(FindComponent("Status"));
        SetUpChart();
        SetUpOverview();
        FillChart();
        BuildMenus();
    }

    void FormShow(TObject*) { Trace().Line("shown"); }
    void Exit1Click(TObject*) {
        Trace().Line("exit");
        Close();
    }

    void ChartMouseMoveInChart(TObject*, bool InChart, TShiftState, double X, double Y) {
        status_->SetCaption("x = " + Short(X) + "    y = " + Short(Y) + (InChart ? "" : "    (outside the chart area)"));
    }
    void ChartZoomPan(TObject*) {
        Trace().Line("zoompan " + Ranges());
        TraceOverview();
    }
    void ChartRubberBand(TObject*, Integer Layer, double X1, double Y1, double X2, double Y2) {
        Trace().Line("rubberband " + std::to_string(Layer) + " " + Num(X1) + " " + Num(Y1) + " " + Num(X2) + " " + Num(Y2));
        status_->SetCaption("Rubber band from (" + Short(X1) + ", " + Short(Y1) + ") to (" + Short(X2) + ", " + Short(Y2) + ")");
    }
    void ChartSelectRect(TObject*, Integer Layer, double X1, double Y1, double X2, double Y2) {
        Trace().Line("selectrect " + std::to_string(Layer) + " " + Num(X1) + " " + Num(Y1) + " " + Num(X2) + " " + Num(Y2));
        status_->SetCaption("Selected x " + Short(X1) + " … " + Short(X2) + ", y " + Short(Y1) + " … " + Short(Y2));
    }
    void ChartDblClick(TObject*) {
        Trace().Line("axes " + EnumName(chart_->Scale1X()->MouseAction()) + " " + EnumName(chart_->Scale1Y()->MouseAction()) +
                     " " + EnumName(chart_->Scale2Y()->MouseAction()));
    }
    void ChartMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
        if (chart_->MouseAction() == maDrawMTrace) Trace().Line("trace " + std::to_string(chart_->MouseTraceCount()));
    }
    void ChartCrossHairMove(TObject*, TCrossHair* Which) {
        const Integer n = Which == chart_->CrossHair1() ? 1 : Which == chart_->CrossHair2() ? 2 : 0;
        const TPoint p = chart_->WorldToPixel(Which->Layer(), Which->PosX(), Which->PosY());
        Trace().Line("crosshair " + std::to_string(n) + " " + std::to_string(p.X) + " " + std::to_string(p.Y));
    }
    void ChartTextLabelMove(TObject*, TTextLabel* Which) {
        Integer n = 0;
        for (Integer i = 1; i <= TCustomPlotix::TextLabelCount; ++i)
            if (chart_->TextLabel(i) == Which) n = i;
        const TPoint p = chart_->WorldToPixel(Which->Layer(), Which->PosX(), Which->PosY());
        Trace().Line("label " + std::to_string(n) + " " + std::to_string(p.X) + " " + std::to_string(p.Y));
    }

private:
    static std::string Short(double v) {
        char s[32];
        std::snprintf(s, sizeof s, "%.4g", v);
        return s;
    }
    std::string Ranges(const TPlotix* chart = nullptr) const {
        const TPlotix& c = chart != nullptr ? *chart : *chart_;
        const TScaleProps& x = *c.Scale1X();
        const TScaleProps& y = *c.Scale1Y();
        return Num(x.RangeLow()) + " " + Num(x.RangeHigh()) + " " + Num(y.RangeLow()) + " " + Num(y.RangeHigh());
    }
    void TraceOverview() const {
        Trace().Line("overview " + Ranges(overview_) + " " + std::to_string(overview_->ItemCount()));
    }

    // The overview: the whole oscillation and its energy, axes without captions, no mouse.
    void SetUpOverview() {
        TPlotix& o = *overview_;
        o.SetStandardLayout(qxl_X1Bottom_Y2Both);
        o.SetMouseAction(maNone);
        o.SetRangeWithJoints(1, false, false, 0, -1.5, 10, 1.5);
        o.SetRangeWithJoints(2, false, false, 0, 0, 10, 100);
        o.Scale1Y()->SetDecPlaces(1);
        o.CrossHair1()->SetMode(chOff);
    }

    // A few marks along the curve at random places: new items of the main chart, which the
    // overview shows too.
    void AddMarks() {
        TPlotix& c = *chart_;
        c.SetActiveLayer(1);
        c.SetDataColor(clPurple);
        for (int i = 0; i < 5; ++i) {
            marksSeed_ = marksSeed_ * 1103515245u + 12345u;
            const double t = 10.0 * double((marksSeed_ >> 8) % 10000) / 10000.0;
            c.MarkAt(t, Wave(t), 5);
        }
        c.ShowItems();
        TraceOverview();
    }

    void SetUpChart() {
        TPlotix& c = *chart_;
        c.SetStandardLayout(qxl_X1Bottom_Y2Both);
        c.SetGridStyle(gsDotLines);
        c.SetGridColor(clSilver);
        c.Scale1X()->SetCaption("time / s");
        c.Scale1Y()->SetCaption("y(t)");
        c.Scale2Y()->SetCaption("E / %");
        for (TScaleProps* axis : {static_cast<TScaleProps*>(c.Scale1X()), static_cast<TScaleProps*>(c.Scale1Y()),
                                  static_cast<TScaleProps*>(c.Scale2Y())})
            axis->SetMouseAction(maPan);
        c.SetRangeWithJoints(1, false, false, 0, -1.5, 10, 1.5);
        c.SetRangeWithJoints(2, false, false, 0, 0, 10, 100);
        // Layer 2 follows layer 1 along X; panning and zooming in the area move layer 1.
        c.JointLayers()->SetXControlledBy(2, 1);
        c.ClearZoomHistory();

        TCrossHair* a = c.CrossHair1();
        a->SetLayer(1);
        a->SetMode(chVert);
        a->SetPosX(2);
        TCrossHair* b = c.CrossHair2();
        b->SetLayer(1);
        b->SetMode(chHoriz);
        b->SetPosY(0.5);
        b->SetColor(clBlue);

        TTextLabel* peak = c.TextLabel(1);
        peak->SetCaption("first peak");
        peak->SetAttachToData(tlamBoth);
        peak->SetPosX(0.8);
        peak->SetPosY(1.15);
        peak->SetMode(tlBox);
        peak->SetVisible(true);
        TTextLabel* note = c.TextLabel(2);
        note->SetCaption("drag me");
        note->SetAttachToData(tlamBoth);
        note->SetPosX(7);
        note->SetPosY(-1.1);
        note->SetMode(tlShadow);
        note->SetColorBkg(clYellow);
        note->SetVisible(true);
    }

    static double Wave(double t) { return 1.2 * std::exp(-t / 4) * std::sin(2 * t); }

    void FillChart() {
        TPlotix& c = *chart_;
        c.SetActiveLayer(2);
        c.SetDataColor(clGreen);
        c.MovePenTo(0.0, 0.0);
        for (int i = 1; i <= 100; ++i) {
            const double t = i * 0.1;
            c.DrawPenTo(t, 100 * (1 - std::exp(-t / 3)));
        }
        c.SetActiveLayer(1);
        c.SetDataColor(clNavy);
        c.MovePenTo(0.0, Wave(0));
        for (int i = 1; i <= 400; ++i) c.DrawPenTo(i * 0.025, Wave(i * 0.025));
        c.SetDataColor(clRed);
        for (int i = 0; i < 10; ++i) {
            const double t = 0.5 + i;
            c.ErrorBarMark(t, Wave(t) + 0.05 * std::sin(7.0 * i), 0.08, 0.12, 2, false);
        }
        c.SetDataColor(clBlack);
        c.TextAt(5.0, 1.3, "y = 1.2 exp(-t/4) sin 2t", 0, taCenter);
        c.TextAt(9.8, -1.35, "green: energy", 0, taRightJustify);
        c.ShowItems();
    }

    // Ten million samples of a slow sine with noise over the X range 0 … 10, one series item.
    void LoadSignal() {
        constexpr std::size_t kPoints = 10'000'000;
        constexpr double kStep = 10.0 / double(kPoints);
        std::vector<double> y(kPoints);
        std::mt19937 rng(7);
        std::normal_distribution<double> noise(0.0, 0.12);
        for (std::size_t i = 0; i < kPoints; ++i)
            y[i] = 0.6 * std::sin(std::numbers::pi * kStep * double(i)) + noise(rng);
        TPlotix& c = *chart_;
        c.SetActiveLayer(1);
        c.SetDataColor(clTeal);
        try {
            c.DrawSeries(0.0, kStep, y);
        } catch (const EOutOfMemory&) {
            status_->SetCaption("Not enough memory for the signal.");
            return;
        }
        c.ShowItems();
        status_->SetCaption("Loaded a signal of 10,000,000 points as one series item.");
        Trace().Line("series " + std::to_string(kPoints) + " " + std::to_string(c.ItemCount()));
    }

    TMenuItem* Add(TMenuItem* parent, const std::string& caption, std::function<void(TMenuItem*)> onClick = {}) {
        auto* item = new TMenuItem(this);
        item->SetCaption(caption);
        if (onClick) item->SetOnClick([item, f = std::move(onClick)](TObject*) { f(item); });
        parent->Add(item);
        return item;
    }
    // One checked entry among the sub-items of a menu.
    static void CheckOnly(TMenuItem* item) {
        TMenuItem* menu = item->Parent();
        for (int i = 0; i < menu->Count(); ++i) menu->Items(i)->SetChecked(menu->Items(i) == item);
    }

    void BuildMenus() {
        TMenuItem* root = static_cast<TMainMenu*>(FindComponent("MainMenu1"))->Items();
        auto* load = new TMenuItem(this);
        load->SetCaption("&Load a 10,000,000-point signal");
        load->SetOnClick([this](TObject*) { LoadSignal(); });
        static_cast<TMenuItem*>(FindComponent("File1"))->Insert(0, load);

        TMenuItem* mouse = Add(root, "&Mouse");
        for (int m = maNone; m <= maZoomPanColors; ++m) {
            const auto mode = static_cast<TMouseActMode>(m);
            TMenuItem* item = Add(mouse, EnumName(mode), [this, mode](TMenuItem* self) {
                chart_->SetMouseAction(mode);
                CheckOnly(self);
                Trace().Line("mode " + EnumName(mode));
            });
            item->SetChecked(mode == chart_->MouseAction());
        }

        TMenuItem* layout = Add(root, "&Layout");
        for (int l = qxl_X1Bottom_Y1Left; l <= qxl_X2Both_Y2Both; ++l) {
            const auto value = static_cast<TqxLayout>(l);
            TMenuItem* item = Add(layout, EnumName(value), [this, value](TMenuItem* self) {
                chart_->SetStandardLayout(value);
                CheckOnly(self);
                Trace().Line("layout " + EnumName(value));
            });
            item->SetChecked(value == qxl_X1Bottom_Y2Both);
        }

        TMenuItem* view = Add(root, "&View");
        Add(view, "Isometric", [this](TMenuItem* self) {
            self->SetChecked(!self->Checked());
            chart_->SetIsometric(self->Checked());
            Trace().Line(std::string("isometric ") + (self->Checked() ? "1" : "0"));
        });
        Add(view, "Wheel zoom", [this](TMenuItem* self) {
            self->SetChecked(!self->Checked());
            chart_->SetWheelZoom(self->Checked());
            Trace().Line(std::string("wheelzoom ") + (self->Checked() ? "1" : "0"));
        });
        for (Integer n = 1; n <= 2; ++n) {
            TMenuItem* hair = Add(view, "Crosshair " + std::to_string(n));
            for (int m = chOff; m <= chBox; ++m) {
                const auto mode = static_cast<TCrossHMode>(m);
                TMenuItem* item = Add(hair, EnumName(mode), [this, n, mode](TMenuItem* self) {
                    chart_->CrossHair(n)->SetMode(mode);
                    CheckOnly(self);
                    Trace().Line("crosshair-mode " + std::to_string(n) + " " + EnumName(mode));
                });
                item->SetChecked(mode == chart_->CrossHair(n)->Mode());
            }
        }
        Add(view, "Add marks", [this](TMenuItem*) { AddMarks(); });
        Add(view, "Clear the trace", [this](TMenuItem*) {
            chart_->ClearItems();
            FillChart();
            chart_->Repaint();
        });

        TMenuItem* zoom = Add(root, "&Zoom");
        Add(zoom, "&Undo", [this](TMenuItem*) {
            const bool changed = chart_->ZoomUndo();
            Trace().Line(std::string("undo ") + (changed ? "1 " : "0 ") + Ranges());
        });
        Add(zoom, "&Redo", [this](TMenuItem*) {
            const bool changed = chart_->ZoomRedo();
            Trace().Line(std::string("redo ") + (changed ? "1 " : "0 ") + Ranges());
        });
    }

    TPlotix* chart_ = nullptr;
    TPlotix* overview_ = nullptr;
    TLabel* status_ = nullptr;
    unsigned marksSeed_ = 1;
};

const TClassInfo& TExplorerForm::StaticClassInfo() {
    using F = TExplorerForm;
    static const TClassInfo& info = DefineClass(
        TClassBuilder<F>("TExplorerForm", &TForm::StaticClassInfo())
            .Method("FormShow", &F::FormShow)
            .Method("Exit1Click", &F::Exit1Click)
            .Method("ChartMouseMoveInChart", &F::ChartMouseMoveInChart)
            .Method("ChartZoomPan", &F::ChartZoomPan)
            .Method("ChartRubberBand", &F::ChartRubberBand)
            .Method("ChartSelectRect", &F::ChartSelectRect)
            .Method("ChartDblClick", &F::ChartDblClick)
            .Method("ChartMouseUp", &F::ChartMouseUp)
            .Method("ChartCrossHairMove", &F::ChartCrossHairMove)
            .Method("ChartTextLabelMove", &F::ChartTextLabelMove)
            .Build());
    return info;
}

}  // namespace
}  // namespace kvb

int main(int argc, char** argv) {
    using namespace kvb;
    // The chart registers itself for layouts when its unit is linked in; make sure it is.
    TPlotix::StaticClassInfo();
    return RunQtApplication(argc, argv, [] {
        Application()->Initialize();
        Application()->SetTitle("Chart explorer");
        Application()->CreateForm<TExplorerForm>();
    });
}
