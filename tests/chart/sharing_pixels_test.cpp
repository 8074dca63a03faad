// Pictures of charts that share or copy: a user chart draws exactly what a chart holding the same
// items itself draws with the same settings, and a copy draws exactly what its source drew, even
// once the source is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/KVB_plotix.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

std::vector<std::uint32_t> Pixels(const THeadlessHost& host, const TControl* c) {
    const TSurface s = host.SurfaceOf(c);
    std::vector<std::uint32_t> p;
    for (Integer y = 0; y < s.Height; ++y)
        for (Integer x = 0; x < s.Width; ++x) p.push_back(s.Bits[static_cast<std::size_t>(y) * s.Stride + x]);
    return p;
}

// The look every chart of a comparison shares: ranges, grid, colours, caption, a second layer.
void Look(TPlotix& c, double xHigh) {
    c.SetCaption("shared");
    c.SetGridStyle(gsLines);
    c.SetGridColor(clSilver);
    c.SetChartColor(clCream);
    c.SetStandardLayout(qxl_X1Bottom_Y2Both);
    c.SetRangeWithJoints(1, false, false, 0, -1.5, xHigh, 1.5);
    c.SetRangeWithJoints(2, false, false, 0, 0, xHigh, 100);
    c.CrossHair1()->SetMode(chVert);
    c.CrossHair1()->SetPosX(2.5);
}

// Items of several kinds on two layers.
void Draw(TPlotix& c) {
    c.SetActiveLayer(1);
    c.SetDataColor(clNavy);
    c.MovePenTo(0.0, 0.0);
    for (int i = 1; i <= 300; ++i) c.DrawPenTo(i * 0.03, std::sin(i * 0.1));
    c.SetDataColor(clRed);
    for (int i = 0; i < 8; ++i) c.MarkAt(0.5 + i, 0.8 * std::cos(i), 2);
    c.Rectangle(1.0, -1.0, 2.0, -0.5, false);
    c.SetActiveLayer(2);
    c.SetDataColor(clGreen);
    c.MovePenTo(0.0, 0.0);
    for (int i = 1; i <= 90; ++i) c.DrawPenTo(i * 0.1, 100 * (1 - std::exp(-i * 0.03)));
    c.SetActiveLayer(1);
}

class Pictures : public ::testing::Test {
protected:
    Pictures() {
        form = new TForm(Application());
        form->SetBounds(0, 0, 1300, 700);
    }
    TPlotix* Chart(Integer left, Integer top) {
        auto* c = new TPlotix(form);
        c->SetParent(form);
        c->SetBounds(left, top, 417, 240);
        return c;
    }
    THeadlessHost host;
    TForm* form = nullptr;
};

TEST_F(Pictures, AUserDrawsWhatAChartHoldingTheItemsDraws) {
    TPlotix* owner = Chart(0, 0);
    TPlotix* user = Chart(430, 0);
    TPlotix* holder = Chart(860, 0);
    TPlotix* empty = Chart(0, 300);
    form->Show();
    // The owner looks at a wider range: every chart maps the items through its own axes.
    Look(*owner, 20);
    for (TPlotix* c : {user, holder, empty}) Look(*c, 10);
    user->SetUseDataOf(owner);
    Draw(*owner);
    Draw(*holder);
    owner->ShowItems();
    for (TPlotix* c : {holder, empty}) c->ShowItems();
    const auto picture = Pixels(host, user);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(picture == Pixels(host, holder)) << "the user's picture is the holder's";
    EXPECT_FALSE(picture == Pixels(host, empty)) << "the items are drawn at all";
    EXPECT_FALSE(picture == Pixels(host, owner)) << "the owner's own ranges";
    // Items added through the user after that, and shown by the owner. An item takes the
    // attributes of the chart it is added through: the user's are set as the holder's.
    for (TPlotix* c : {user, holder}) {
        c->SetDataColor(clPurple);
        c->VertLine(7.5);
    }
    owner->ShowItems();
    holder->ShowItems();
    EXPECT_TRUE(Pixels(host, user) == Pixels(host, holder));
}

TEST_F(Pictures, ACopyDrawsWhatItsSourceDrewAfterTheSourceIsGone) {
    TPlotix* source = Chart(0, 0);
    TPlotix* copy = Chart(430, 0);
    form->Show();
    Look(*source, 10);
    Draw(*source);
    source->TextLabel(1)->SetCaption("label");
    source->TextLabel(1)->SetMode(tlBox);
    source->TextLabel(1)->SetPosX(4);
    source->TextLabel(1)->SetPosY(1);
    source->TextLabel(1)->SetVisible(true);
    source->Repaint();
    const auto expected = Pixels(host, source);
    copy->Assign(source);
    delete source;
    copy->Repaint();
    EXPECT_TRUE(Pixels(host, copy) == expected);
}

}  // namespace
}  // namespace kvb
