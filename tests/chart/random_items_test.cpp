// Seeded random attributes and adding operations of every kind, with NaN, infinite and extreme
// coordinates and long texts, on a chart shown on the headless host: counts and capacities
// follow the store's growth rule, every item carries attributes within their ranges, and
// nothing crashes. ShowItems runs now and then and at the end: whatever the items, it draws
// inside the chart area only, leaving every pixel around it as it was, and the area's frame
// (drawn after the items) stays whole. Then random text labels, copied between each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "chart/KVB_plotix.h"
#include "chart/RandomChart.h"
#include "chart/TextLabel.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

using test::RandomInput;

// Invariants that must hold after any random change of attributes. The allocation step stays
// within 1…MaxAllocSize, ClassDefault never holds 255, ActiveLayer stays within 1…LayerCount, and
// the fill colour equals the text background colour.
void ExpectSoundAttributes(const TPlotix& c) {
    ASSERT_GE(c.AllocSize(), 1);
    ASSERT_LE(c.AllocSize(), TCustomPlotix::MaxAllocSize);
    ASSERT_NE(c.ClassDefault(), 255);
    ASSERT_GE(c.ActiveLayer(), 1);
    ASSERT_LE(c.ActiveLayer(), TCustomPlotix::LayerCount);
    ASSERT_EQ(c.FillColor(), c.TextBkColor());
}

// The newest item of a container against the attributes it was added with.
void ExpectSoundItem(const TPlotix& c, const TqxChartItem& it, bool annotation) {
    ASSERT_GE(it.ItemKind, ikMark);
    ASSERT_LE(it.ItemKind, ikSeries);
    ASSERT_EQ(it.Layer, c.ActiveLayer());
    ASSERT_EQ(it.ItemClass, c.ClassDefault());
    ASSERT_EQ(it.DataTag, c.DataTag());
    ASSERT_EQ(it.Color, c.DataColor());
    if (annotation)
        ASSERT_LE(it.CoordMode, qcmWorldXPixelY);
    else
        ASSERT_EQ(it.CoordMode, qcmWorld) << "data items are always in world coordinates";
    // For text items, LineWidth must lie within 0…the text count of the item's own container kind,
    // and the short text must fit TqxShortText::MaxLength.
    if (it.ItemKind == ikText || it.ItemKind == ikOffsetText) {
        const Integer count = annotation ? c.AnnotTextCount() : c.DataTextCount();
        ASSERT_GE(it.LineWidth, 0);
        ASSERT_LE(it.LineWidth, count);
        ASSERT_LE(it.ShortText.Length, TqxShortText::MaxLength);
    }
}

TEST(ChartRandom, AttributesItemsClearsAndPaints) {
    THeadlessHost host;
    TForm* form = Application()->CreateForm<TForm>();
    // The chart sits 4 pixels inside a larger form, so there are pixels around the chart area that
    // ShowItemsInTheAreaOnly can check are untouched.
    form->SetBounds(0, 0, 260, 200);
    auto* chart = new TPlotix(form);
    chart->SetParent(form);
    chart->SetBounds(4, 4, 240, 180);
    form->Show();
    // Lets the host process the showing of the form before any items are added.
    Application()->ProcessMessages();

    // A fixed seed makes every round, and any failure, repeat exactly.
    RandomInput r(20261211);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        test::RandomAttributes(*chart, r);
        ASSERT_NO_FATAL_FAILURE(ExpectSoundAttributes(*chart));
        if (r.Chance(10)) chart->SetDataTextCount(r.I());
        if (r.Chance(10)) chart->SetAnnotTextCount(r.I());
        if (r.Chance(5)) chart->SetDataText(r.I() % 60, r.Text());
        // Text counts set to arbitrary integers must end up clamped within 0…LongTextCount.
        ASSERT_LE(chart->DataTextCount(), TCustomPlotix::LongTextCount);
        ASSERT_GE(chart->DataTextCount(), 0);
        ASSERT_LE(chart->AnnotTextCount(), TCustomPlotix::LongTextCount);
        ASSERT_GE(chart->AnnotTextCount(), 0);

        for (int op = r.Int(0, 30); op > 0; --op) {
            // The target container follows AnnotationMode. Both containers' counts and capacities
            // are recorded first, so the single add can be checked against them.
            const bool annotation = chart->AnnotationMode();
            const TQxItemContainer& target = annotation ? chart->AnnotationItems() : chart->DataItems();
            const TQxItemContainer& other = annotation ? chart->DataItems() : chart->AnnotationItems();
            const Integer count = target.Count(), capacity = target.Capacity();
            const Integer otherCount = other.Count(), otherCapacity = other.Capacity();
            test::RandomItem(*chart, r);
            ASSERT_EQ(target.Count(), count + 1);
            // A full container grows by exactly the current step, a container with room not at all.
            ASSERT_EQ(target.Capacity(), count == capacity ? capacity + chart->AllocSize() : capacity);
            ASSERT_LE(target.Count(), target.Capacity());
            ASSERT_EQ(other.Count(), otherCount);
            ASSERT_EQ(other.Capacity(), otherCapacity);
            // The new item sits at index count, the old count.
            ASSERT_NO_FATAL_FAILURE(ExpectSoundItem(*chart, *target.Item(count), annotation));
        }

        if (r.Chance(15)) {
            const Integer annotations = chart->AnnotationCount();
            // ClearItems empties the data items and releases their storage, leaving the
            // annotations in place.
            chart->ClearItems();
            ASSERT_EQ(chart->ItemCount(), 0);
            ASSERT_EQ(chart->ItemCapacity(), 0);
            ASSERT_EQ(chart->AnnotationCount(), annotations);
        }
        if (r.Chance(10)) {
            chart->ClearAnnotations();
            ASSERT_EQ(chart->AnnotationCount(), 0);
            ASSERT_EQ(chart->AnnotationCapacity(), 0);
        }
        if (r.Chance(10)) {
            ASSERT_NO_FATAL_FAILURE(test::ShowItemsInTheAreaOnly(*chart));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSoundAttributes(*chart));
    }
    ASSERT_NO_FATAL_FAILURE(test::ShowItemsInTheAreaOnly(*chart));
    // PaintCount proves the drawing checks ran on a chart that was actually painted.
    EXPECT_GT(host.PaintCount(chart), 0) << "the chart was never painted";
}

// ---- text labels ----------------------------------------------------------------------------

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Positions are compared bit for bit, so NaN coordinates compare equal and 0 and -0 count as
// different.
void ExpectSameLabel(const TTextLabel& a, const TTextLabel& b) {
    EXPECT_TRUE(SameBits(a.PosX(), b.PosX()));
    EXPECT_TRUE(SameBits(a.PosY(), b.PosY()));
    EXPECT_EQ(a.Layer(), b.Layer());
    EXPECT_EQ(a.AttachToData(), b.AttachToData());
    EXPECT_EQ(a.ColorBkg(), b.ColorBkg());
    EXPECT_EQ(a.ColorBorder(), b.ColorBorder());
    EXPECT_EQ(a.ColorShadow(), b.ColorShadow());
    EXPECT_EQ(a.ShadowDx(), b.ShadowDx());
    EXPECT_EQ(a.ShadowDy(), b.ShadowDy());
    EXPECT_EQ(a.Transparent(), b.Transparent());
    EXPECT_EQ(a.Alignment(), b.Alignment());
    EXPECT_EQ(a.VerticalAlignment(), b.VerticalAlignment());
    EXPECT_EQ(a.Mode(), b.Mode());
    EXPECT_EQ(a.Visible(), b.Visible());
    EXPECT_EQ(a.Caption(), b.Caption());
    EXPECT_EQ(a.Font()->Size(), b.Font()->Size());
    EXPECT_EQ(a.Font()->Color(), b.Font()->Color());
    EXPECT_NE(a.Font(), b.Font()) << "every label keeps a font of its own";
}

// A label's layer stays within 1…16, and its caption holds no control character other than a
// newline.
void ExpectSoundLabel(const TTextLabel& l) {
    ASSERT_GE(l.Layer(), 1);
    ASSERT_LE(l.Layer(), 16);
    for (char ch : l.Caption())
        ASSERT_FALSE(static_cast<unsigned char>(ch) < 32 && ch != '\n') << int(ch);
}

TEST(TextLabelRandom, SettingsStayInRangeAndCopyQuietly) {
    RandomInput r(77);
    constexpr int kCount = 4;
    TTextLabel labels[kCount];
    int heard[kCount] = {};
    for (int i = 0; i < kCount; ++i)
        labels[i].SetOnChange([&heard, &labels, i](TObject* sender) {
            EXPECT_EQ(sender, &labels[i]) << "a handler heard about another label";
            ++heard[i];
        });
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        TTextLabel& target = labels[r.Int(0, kCount - 1)];
        for (int w = r.Int(0, 4); w > 0; --w) test::Randomise(target, r);
        ASSERT_NO_FATAL_FAILURE(ExpectSoundLabel(target));

        TTextLabel& dest = labels[r.Int(0, kCount - 1)];
        TTextLabel& src = labels[r.Int(0, kCount - 1)];
        int before[kCount];
        std::copy(std::begin(heard), std::end(heard), before);
        // Assign and AssignTo are chosen at random, and source and destination may be the same
        // label.
        if (r.Chance(50)) dest.Assign(&src); else src.AssignTo(&dest);
        if (&dest != &src) ExpectSameLabel(dest, src);
        ASSERT_NO_FATAL_FAILURE(ExpectSoundLabel(dest));
        // No copy, self-copies included, may call any label's handler.
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(heard[i], before[i]) << "a copy notified " << i;
        // Stops at the first failing round rather than repeating its messages over the remaining
        // rounds.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace kvb
