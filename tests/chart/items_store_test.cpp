/*
 * Exercises the item store of TPlotix and the TQxItemContainer beneath it. Each drawing call
 * appends a TqxChartItem stamped with the chart's current attributes. In data mode it goes to the
 * data container. In annotation mode it goes to the annotation container, with a coordinate mode
 * picked from the argument types. The tests cover growth in AllocSize steps, refused settings, the
 * long-text table, and failed allocations that leave count and capacity as they were. Container
 * tests check snapshots and copies, which may start on shared memory, against a separate vector
 * model, along with line-to runs and packed coordinates; compile-time checks pin the item record's
 * field order and sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <string>

#include "chart/KVB_plotix.h"

namespace kvb {
namespace {

// Each test gets a fresh chart with no owner. Data and Annot dereference whatever Item returns, so
// tests assert the count before indexing where it matters.
class ItemStore : public ::testing::Test {
protected:
    TPlotix chart{nullptr};
    const TqxChartItem& Data(Integer i) const { return *chart.DataItems().Item(i); }
    const TqxChartItem& Annot(Integer i) const { return *chart.AnnotationItems().Item(i); }
};

// A fresh chart has allocated nothing: both containers report zero capacity until their first
// item. AllocSize already holds the step of 1000 that the first growth will use, and all 50 slots
// of the data text table read empty.
TEST_F(ItemStore, Defaults) {
    EXPECT_EQ(chart.ItemCount(), 0);
    EXPECT_EQ(chart.ItemCapacity(), 0);
    EXPECT_EQ(chart.AnnotationCount(), 0);
    EXPECT_EQ(chart.AnnotationCapacity(), 0);
    EXPECT_EQ(chart.AllocSize(), 1000);
    EXPECT_FALSE(chart.AnnotationMode());
    EXPECT_EQ(chart.DataColor(), clBlack);
    EXPECT_EQ(chart.FillColor(), 12632256u);
    EXPECT_EQ(chart.TextBkColor(), clSilver);
    EXPECT_EQ(chart.PenStyle(), psSolid);
    EXPECT_EQ(chart.LineWidth(), 1);
    EXPECT_EQ(chart.ClassDefault(), 0);
    EXPECT_EQ(chart.ActiveLayer(), 1);
    EXPECT_EQ(chart.DataTag(), 0);
    EXPECT_EQ(chart.DataTextCount(), 0);
    EXPECT_EQ(chart.AnnotTextCount(), 0);
    for (Integer i = 1; i <= 50; ++i) EXPECT_EQ(chart.DataText(i), "");
}

// MovePenTo gets integers and DrawPenTo an integer X with a double Y, yet both store qcmWorld,
// because the coordinate mode varies only in annotation mode.
TEST_F(ItemStore, DataItemsCarryTheCurrentAttributes) {
    chart.SetDataColor(clRed);
    chart.SetFillColor(clYellow);
    chart.SetPenStyle(psDot);
    chart.SetLineWidth(3);
    chart.SetClassDefault(7);
    chart.SetActiveLayer(5);
    chart.SetDataTag(-42);
    chart.MovePenTo(3, 4);
    chart.DrawPenTo(5, 0.25);
    ASSERT_EQ(chart.ItemCount(), 2);

    const TqxChartItem& move = Data(0);
    EXPECT_EQ(move.ItemKind, ikMoveTo);
    EXPECT_EQ(move.X, 3.0);
    EXPECT_EQ(move.Y, 4.0);
    EXPECT_EQ(move.FillColor, 0u) << "a move stores no fill colour";
    const TqxChartItem& line = Data(1);
    EXPECT_EQ(line.ItemKind, ikLineTo);
    EXPECT_EQ(line.X, 5.0);
    EXPECT_EQ(line.Y, 0.25);
    EXPECT_EQ(line.FillColor, clYellow);
    // Attributes every item kind shares; fields that the two operations do not use must stay zero.
    for (const TqxChartItem* it : {&move, &line}) {
        EXPECT_EQ(it->Color, clRed);
        EXPECT_EQ(it->PenStyle, psDot);
        EXPECT_EQ(it->LineWidth, 3);
        EXPECT_EQ(it->ItemClass, 7);
        EXPECT_EQ(it->Layer, 5);
        EXPECT_EQ(it->DataTag, -42);
        EXPECT_EQ(it->CoordMode, qcmWorld);
        EXPECT_EQ(it->X2, 0.0);
        EXPECT_EQ(it->IntParam1, 0);
        EXPECT_EQ(it->ShortText.Length, 0);
    }
}

// Attributes are read when an item is added, so each item keeps the colour current at its own call
// and a later change does not reach back.
TEST_F(ItemStore, ColourChangeBetweenCallsAffectsOnlyLaterItems) {
    chart.SetDataColor(clBlue);
    chart.DrawPenTo(1, 1.0);
    chart.SetDataColor(clRed);
    chart.DrawPenTo(2, 2.0);
    EXPECT_EQ(Data(0).Color, clBlue);
    EXPECT_EQ(Data(1).Color, clRed);
}

// Capacity grows by whole AllocSize blocks, and only when the count reaches it. Items 1 to 1000
// fit the first block, and item 1001 adds a second, giving 2000.
TEST_F(ItemStore, GrowsByAllocSize) {
    chart.DrawPenTo(0, 0.0);
    EXPECT_EQ(chart.ItemCapacity(), 1000);
    for (int i = 1; i < 1000; ++i) chart.DrawPenTo(i, 1.0 * i);
    EXPECT_EQ(chart.ItemCapacity(), 1000);
    chart.DrawPenTo(1000, 1000.0);
    EXPECT_EQ(chart.ItemCount(), 1001);
    EXPECT_EQ(chart.ItemCapacity(), 2000);
    // Items survive the growth.
    for (int i = 0; i <= 1000; ++i) ASSERT_EQ(Data(i).Y, 1.0 * i);
    // A changed step applies at the next growth.
    chart.SetAllocSize(7);
    // SetAllocSize does not resize at once. Capacity stays 2000 until the 2001st item needs room,
    // and then grows by the new step of 7 to 2007.
    EXPECT_EQ(chart.ItemCapacity(), 2000);
    for (int i = 1001; i <= 2000; ++i) chart.DrawPenTo(i, 0.0);
    EXPECT_EQ(chart.ItemCapacity(), 2007);
}

// Each case first resets the step to 1000, so a refused value shows as 1000 left in place. Values
// below 1 or above 1000000 are ignored, while 1 and 1000000 are taken.
TEST_F(ItemStore, AllocSizeAndClassDefaultRefusals) {
    struct Case { Integer value; Integer expect; };
    for (Case c : {Case{0, 1000}, Case{-5, 1000}, Case{1000001, 1000},
                   Case{std::numeric_limits<Integer>::max(), 1000}, Case{1000000, 1000000},
                   Case{1, 1}}) {
        chart.SetAllocSize(1000);
        chart.SetAllocSize(c.value);
        EXPECT_EQ(chart.AllocSize(), c.expect) << c.value;
    }
    // ClassDefault takes 254 but refuses 255, which keeps the earlier 12.
    chart.SetClassDefault(12);
    chart.SetClassDefault(255);
    EXPECT_EQ(chart.ClassDefault(), 12);
    chart.SetClassDefault(254);
    EXPECT_EQ(chart.ClassDefault(), 254);
    // ActiveLayer takes only 1 to 16. Here 0, 17 and -1 each leave it at the default 1.
    for (Integer layer : {0, 17, -1}) {
        chart.SetActiveLayer(layer);
        EXPECT_EQ(chart.ActiveLayer(), 1);
    }
    chart.SetActiveLayer(16);
    EXPECT_EQ(chart.ActiveLayer(), 16);
}

// ClearItems empties and frees only the data container. The annotations, the text tables of both
// modes and the drawing attributes all survive it.
TEST_F(ItemStore, ClearItemsKeepsAnnotationsTextsAndAttributes) {
    chart.SetDataColor(clGreen);
    chart.SetAnnotationMode(true);
    chart.MovePenTo(1, 2);
    // Added in annotation mode, so this long text enters the annotation text table, not the data
    // one.
    chart.TextAt(1, 2, "a caption longer than seventeen");
    chart.SetAnnotationMode(false);
    // Double coordinates in data mode; the text exceeds 17 characters and so becomes data table
    // entry 1.
    chart.TextAt(1.0, 2.0, "another text longer than seventeen");
    chart.DrawPenTo(3, 4.0);
    chart.ClearItems();
    EXPECT_EQ(chart.ItemCount(), 0);
    EXPECT_EQ(chart.ItemCapacity(), 0);
    EXPECT_EQ(chart.AnnotationCount(), 2);
    EXPECT_EQ(chart.DataColor(), clGreen);
    EXPECT_EQ(chart.DataTextCount(), 1);
    EXPECT_EQ(chart.AnnotTextCount(), 1);
    EXPECT_EQ(chart.DataText(1), "another text longer than seventeen");
    // The next item allocates a fresh block of AllocSize entries.
    chart.DrawPenTo(1, 1.0);
    EXPECT_EQ(chart.ItemCapacity(), 1000);
    // ClearAnnotations drops the annotation container to zero capacity in the same way.
    chart.ClearAnnotations();
    EXPECT_EQ(chart.AnnotationCount(), 0);
    EXPECT_EQ(chart.AnnotationCapacity(), 0);
}

// Annotation mode sends later items to the annotation container, which allocates a first block of
// its own. Integer arguments give qcmPixel, and an integer X with a double Y gives
// qcmPixelXWorldY.
TEST_F(ItemStore, AnnotationModeUsesPixelModesAndLeavesDataAlone) {
    chart.DrawPenTo(1, 1.0);
    chart.SetAnnotationMode(true);
    chart.MovePenTo(10, 20);
    chart.DrawPenTo(10, 0.5);
    EXPECT_EQ(chart.ItemCount(), 1);
    ASSERT_EQ(chart.AnnotationCount(), 2);
    EXPECT_EQ(chart.AnnotationCapacity(), 1000);
    EXPECT_EQ(Annot(0).ItemKind, ikMoveTo);
    EXPECT_EQ(Annot(0).CoordMode, qcmPixel);
    EXPECT_EQ(Annot(0).X, 10.0);
    EXPECT_EQ(Annot(0).Y, 20.0);
    EXPECT_EQ(Annot(1).ItemKind, ikLineTo);
    EXPECT_EQ(Annot(1).CoordMode, qcmPixelXWorldY);
    EXPECT_EQ(Annot(1).Y, 0.5);
}

// Every adding operation: kind, coordinate mode in annotation mode, and the fields it stores.
TEST_F(ItemStore, AddingOperationsStoreTheirKindModeAndFields) {
    // FillColor is set before the items so FramedBox can be checked to pick it up.
    chart.SetAnnotationMode(true);
    chart.SetFillColor(clAqua);
    struct Expect { Byte kind; Byte mode; };
    std::vector<Expect> want;
    auto add = [&](Byte kind, Byte mode) { want.push_back({kind, mode}); };

    // The argument types pick the mode: a double stands for a world value and an integer for a
    // pixel value. For example, MovePenTo(1.5, 2) is world X with pixel Y.
    chart.MovePenTo(1.5, 2.5);                add(ikMoveTo, qcmWorld);
    chart.MovePenTo(1.5, 2);                  add(ikMoveTo, qcmWorldXPixelY);
    chart.DrawPenTo(1, 2);                    add(ikLineTo, qcmPixel);
    chart.DrawPenTo(1.5, 2);                  add(ikLineTo, qcmWorldXPixelY);
    chart.MovePenRel(3, -4);                  add(ikMoveRelative, qcmPixel);
    chart.DrawPenRel(-3, 4);                  add(ikLineRelative, qcmPixel);
    chart.PixelVector(1.0, 2.0, 5, 6);        add(ikPixelVector, qcmWorld);
    chart.MarkAt(1.0, 2.0, 4);                add(ikMark, qcmWorld);
    chart.MarkAt(1, 2, 4);                    add(ikMark, qcmPixel);
    chart.ErrorBarMark(1.0, 2.0, -0.5, 0.7, 3, true); add(ikErrorBarMark, qcmWorld);
    chart.PlusMark(1.0, 2.0, 0.5, 0.5);       add(ikPlusMark, qcmWorld);
    chart.PlusMark(1, 2, 3, 4);               add(ikPlusMark, qcmPixel);
    // With two pairs, the first pair places the point and the second gives the extent or end.
    // Doubles then integers give qcmWorldPixel; integers then doubles give qcmPixelWorld.
    chart.PlusMark(1.0, 2.0, 3, 4);           add(ikPlusMark, qcmWorldPixel);
    chart.Line(1.0, 2.0, 3.0, 4.0);           add(ikLine, qcmWorld);
    chart.Line(1, 2, 3, 4);                   add(ikLine, qcmPixel);
    chart.Line(1.0, 2.0, 3, 4);               add(ikLine, qcmWorldPixel);
    chart.Line(1, 2, 3.0, 4.0);               add(ikLine, qcmPixelWorld);
    // ShiftedLine, Bar3D, EllipseAt, ArcAt, PixelBox and OffsetText store qcmWorld even when
    // passed integers.
    chart.ShiftedLine(1, 2, 3, 4, 5, 6);      add(ikShiftedLine, qcmWorld);
    chart.VertLine(2.5);                      add(ikVertLine, qcmWorld);
    chart.VertLine(25);                       add(ikVertLine, qcmPixel);
    chart.HorizLine(2.5);                     add(ikHorizLine, qcmWorld);
    chart.HorizLine(25);                      add(ikHorizLine, qcmPixel);
    chart.Arrow(1.0, 2.0, 3.0, 4.0, 8);       add(ikArrow, qcmWorld);
    chart.Arrow(1, 2.0, 3, 4.0, 8);           add(ikArrow, qcmPixelXWorldY);
    chart.Arrow(1.0, 2, 3.0, 4, 8, true);     add(ikArrow, qcmWorldXPixelY);
    chart.DoubleArrow(1, 2, 3, 4, 8);         add(ikDoubleArrow, qcmPixel);
    chart.Rectangle(1.0, 2.0, 3.0, 4.0, true); add(ikRectangle, qcmWorld);
    chart.Rectangle(1, 2, 3.0, 4.0);          add(ikRectangle, qcmPixelWorld);
    chart.FramedBox(1, 2, 3, 4, fsRaised, clWhite, clGray); add(ikFramedBox, qcmPixel);
    chart.Bar3D(1, 2, 3, 4, 30, 6);           add(ikBar3D, qcmWorld);
    chart.EllipseAt(1, 2, 3, 4, true);        add(ikEllipse, qcmWorld);
    chart.ArcAt(1, 2, 3, 4, 0.5, -1.25);      add(ikArc, qcmWorld);
    chart.PixelBox(1, 2, 3, 4);               add(ikPixelBox, qcmWorld);
    chart.TextAt(1, 2.5, "x", 12, taCenter, 1); add(ikText, qcmPixelXWorldY);
    chart.OffsetText(1, 2, 3, 4, "y");        add(ikOffsetText, qcmWorld);

    ASSERT_EQ(chart.AnnotationCount(), static_cast<Integer>(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(Annot(i).ItemKind, want[i].kind) << i;
        EXPECT_EQ(Annot(i).CoordMode, want[i].mode) << i;
    }
    // find returns the first item of a kind, so for kinds added more than once the checks apply to
    // the earliest one; a missing kind throws and fails the test.
    auto find = [&](Byte kind) -> const TqxChartItem& {
        for (const TqxChartItem& it : chart.AnnotationItems().Items())
            if (it.ItemKind == kind) return it;
        throw std::runtime_error("kind missing");
    };
    EXPECT_EQ(find(ikErrorBarMark).X2, -0.5);
    // ErrorBarMark keeps its first offset in X2, its flag true as 1 in IntParam1, and its count 3
    // in IntParam3.
    EXPECT_EQ(find(ikErrorBarMark).IntParam1, 1);
    EXPECT_EQ(find(ikErrorBarMark).IntParam3, 3);
    EXPECT_EQ(find(ikShiftedLine).IntParam2, 6);
    EXPECT_EQ(find(ikBar3D).IntParam1, 30);
    EXPECT_EQ(find(ikBar3D).IntParam2, 6);
    // ArcAt scales both angles by 100000000 into integers: 0.5 becomes 50000000 and -1.25 becomes
    // -125000000.
    EXPECT_EQ(find(ikArc).IntParam1, 50000000);
    EXPECT_EQ(find(ikArc).IntParam2, -125000000);
    EXPECT_TRUE(find(ikEllipse).Hollow);
    EXPECT_EQ(find(ikFramedBox).FrameStyle, fsRaised);
    EXPECT_EQ(find(ikFramedBox).FrameColor1, clWhite);
    EXPECT_EQ(find(ikFramedBox).FrameColor2, clGray);
    // The fill of FramedBox comes from the chart's FillColor, not from an argument.
    EXPECT_EQ(find(ikFramedBox).FillColor, clAqua);
    EXPECT_EQ(find(ikPixelBox).IntParam2, 4);
    EXPECT_EQ(find(ikArrow).IntParam1, 8);
    // A text of up to 17 characters sets LineWidth 0 and keeps its characters inline. The
    // arguments come in the order size, alignment, background, but are stored as IntParam1 size,
    // IntParam2 background and IntParam3 alignment.
    const TqxChartItem& text = find(ikText);
    EXPECT_EQ(text.LineWidth, 0);
    EXPECT_EQ(text.ShortText.Str(), "x");
    EXPECT_EQ(text.IntParam1, 12);
    EXPECT_EQ(text.IntParam2, 1);
    EXPECT_EQ(text.IntParam3, taCenter);
    EXPECT_EQ(find(ikOffsetText).X2, 3.0);
    EXPECT_EQ(find(ikOffsetText).Y2, 4.0);
}

// A text item takes what its adding operation leaves out from the chart at that moment: the
// size of TextFont, TextAlignment and TextBkStyle; later changes of those leave it as it is.
TEST_F(ItemStore, TextItemsTakeTheChartsTextLookWhenAdded) {
    // The first two texts take size 14, background 1 for tbSolid and right alignment from the
    // chart. The next two pass their own size, alignment and background, and those win.
    TFont font;
    font.SetSize(14);
    chart.SetTextFont(&font);
    chart.SetTextAlignment(taRightJustify);
    chart.SetTextBkStyle(tbSolid);
    chart.TextAt(1.0, 2.0, "a");
    chart.OffsetText(1.0, 2.0, 3, 4, "b");
    chart.TextAt(1.0, 2.0, "c", 9, taLeftJustify, 0);
    chart.OffsetText(1.0, 2.0, 3, 4, "d", 11, taCenter, 7);
    // Items added before this change keep size 14. Only the last text sees size 20, centring and
    // the clear background, stored as 0.
    font.SetSize(20);
    chart.SetTextFont(&font);
    chart.SetTextAlignment(taCenter);
    chart.SetTextBkStyle(tbClear);
    chart.TextAt(1, 2, "e");
    struct Want { Integer size, background, alignment; };
    const Want want[] = {{14, 1, taRightJustify}, {14, 1, taRightJustify}, {9, 0, taLeftJustify},
                         {11, 7, taCenter}, {20, 0, taCenter}};
    ASSERT_EQ(chart.ItemCount(), 5);
    for (Integer i = 0; i < 5; ++i) {
        EXPECT_EQ(Data(i).IntParam1, want[i].size) << i;
        EXPECT_EQ(Data(i).IntParam2, want[i].background) << i;
        EXPECT_EQ(Data(i).IntParam3, want[i].alignment) << i;
    }
}

// Texts of up to 17 characters stay inline with LineWidth 0. Longer ones go into the 50-slot data
// text table and set LineWidth to 1.
TEST_F(ItemStore, TextsGoToShortTextOrTheLongTextTable) {
    const std::string exact17(17, 'a');
    const std::string long1 = "first line\nsecond line";
    chart.TextAt(0.0, 0.0, exact17);
    EXPECT_EQ(Data(0).LineWidth, 0);
    EXPECT_EQ(Data(0).ShortText.Str(), exact17);
    chart.TextAt(0.0, 0.0, long1);
    EXPECT_EQ(Data(1).LineWidth, 1);
    EXPECT_EQ(chart.DataText(1), long1);
    chart.TextAt(0.0, 0.0, long1);  // an identical text reuses its entry
    EXPECT_EQ(Data(2).LineWidth, 1);
    EXPECT_EQ(chart.DataTextCount(), 1);
    // Entries 2 to 50 fill the table with distinct texts, so the count reaches its limit of 50.
    for (int i = 2; i <= 50; ++i) chart.TextAt(0.0, 0.0, "a long text number " + std::to_string(i));
    EXPECT_EQ(chart.DataTextCount(), 50);
    // Full table: the text is kept cut to 17 characters rather than lost.
    chart.TextAt(0.0, 0.0, "one more long text that does not fit");
    const TqxChartItem& last = Data(chart.ItemCount() - 1);
    EXPECT_EQ(last.LineWidth, 0);
    EXPECT_EQ(last.ShortText.Str(), "one more long tex");
    // Explicit table access, with indices out of range absorbed.
    chart.SetDataText(3, "replaced");
    EXPECT_EQ(chart.DataText(3), "replaced");
    chart.SetDataText(0, "x");
    chart.SetDataText(51, "x");
    EXPECT_EQ(chart.DataText(0), "");
    EXPECT_EQ(chart.DataText(51), "");
    chart.SetDataTextCount(60);
    EXPECT_EQ(chart.DataTextCount(), 50);
    chart.SetAnnotTextCount(-1);
    EXPECT_EQ(chart.AnnotTextCount(), 0);
}

// With a step of 2 the block is full after two items, so the third must grow it.
// FailAllocationAfter(0) makes that allocation throw EOutOfMemory, and count, capacity and stored
// items must stay unchanged.
TEST_F(ItemStore, FailedGrowthLeavesContainerConsistent) {
    chart.SetAllocSize(2);
    chart.DrawPenTo(1, 1.0);
    chart.DrawPenTo(2, 2.0);
    ASSERT_EQ(chart.ItemCapacity(), 2);
    plotix_testing::FailAllocationAfter(0);
    EXPECT_THROW(chart.DrawPenTo(3, 3.0), EOutOfMemory);
    EXPECT_EQ(chart.ItemCount(), 2);
    EXPECT_EQ(chart.ItemCapacity(), 2);
    EXPECT_EQ(Data(1).Y, 2.0);
    // The next attempt succeeds and the store goes on normally.
    chart.DrawPenTo(3, 3.0);
    EXPECT_EQ(chart.ItemCount(), 3);
    EXPECT_EQ(chart.ItemCapacity(), 4);
    // Annotations fail the same way.
    chart.SetAnnotationMode(true);
    plotix_testing::FailAllocationAfter(0);
    // The annotation container has no block yet. When its first block is refused, it stays at zero
    // count and zero capacity.
    EXPECT_THROW(chart.MovePenTo(1, 1), EOutOfMemory);
    EXPECT_EQ(chart.AnnotationCount(), 0);
    EXPECT_EQ(chart.AnnotationCapacity(), 0);
    // -1 turns the failure hook off, so later tests allocate normally.
    plotix_testing::FailAllocationAfter(-1);
}

// Large containers move from the heap into a page mapping of their own as they grow; the items
// must come along, a refused growth must leave the container as it was, and clearing must
// start afresh.
TEST_F(ItemStore, LargeContainersKeepTheirItemsThroughGrowth) {
    // With the default step, 120000 items end exactly on a block boundary, 120 blocks of 1000, so
    // capacity equals the count.
    constexpr int kItems = 120000;  // well past the size that leaves the heap
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kItems; ++i) chart.DrawPenTo(i, 0.5 * i);
        ASSERT_EQ(chart.ItemCount(), kItems);
        EXPECT_EQ(chart.ItemCapacity(), 120000);
        for (int i = 0; i < kItems; ++i) {
            const TqxChartItem& it = Data(i);
            ASSERT_EQ(it.X, i);
            ASSERT_EQ(it.Y, 0.5 * i);
            ASSERT_EQ(it.ItemKind, ikLineTo);
            ASSERT_EQ(it.IntParam1, 0);
        }
        // A refused growth by the MaxAllocSize step must leave the large container whole. The next
        // growth then yields 1120000, a step of 1000000 above 120000.
        chart.SetAllocSize(TCustomPlotix::MaxAllocSize);
        plotix_testing::FailAllocationAfter(0);
        EXPECT_THROW(chart.DrawPenTo(-1, -1.0), EOutOfMemory);
        plotix_testing::FailAllocationAfter(-1);
        EXPECT_EQ(chart.ItemCount(), kItems);
        EXPECT_EQ(chart.ItemCapacity(), 120000);
        EXPECT_EQ(Data(kItems - 1).Y, 0.5 * (kItems - 1));
        chart.DrawPenTo(kItems, 1.0);
        EXPECT_EQ(chart.ItemCapacity(), 1120000);
        EXPECT_EQ(Data(kItems).X, kItems);
        // The step is restored before clearing, so the second round grows again from 1000-entry
        // blocks and shows that a cleared large container starts afresh.
        chart.SetAllocSize(1000);
        chart.ClearItems();
        EXPECT_EQ(chart.ItemCount(), 0);
        EXPECT_EQ(chart.ItemCapacity(), 0);
    }
}

// ---- containers that start on the same memory ---------------------------------------------

// Snapshots against a model in which every container holds a vector of its own: whatever order
// they append, grow, clear, snapshot and go in, each reads exactly its own items, count and
// capacity (and ASan sees every read and write land in live memory).
TEST(ItemContainerSnapshots, RandomOperationsMatchSeparateCopies) {
    // A fixed seed makes every run replay the same 150 rounds of 60 random steps over four slots.
    std::mt19937 rng(20240917);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    double next = 0;
    for (int round = 0; round < 150; ++round) {
        constexpr int kSlots = 4;
        std::vector<std::shared_ptr<TQxItemContainer>> c(kSlots);
        std::vector<std::vector<double>> items(kSlots);
        std::vector<Integer> capacity(kSlots, 0);
        for (auto& p : c) p = std::make_shared<TQxItemContainer>();
        for (int step = 0; step < 60; ++step) {
            const int i = pick(0, kSlots - 1);
            switch (pick(0, 9)) {
            // Cases 0 to 3 append items through Prepare and Commit. The model adds grow to its
            // capacity exactly when its vector is full, which is when Prepare(grow) must grow the
            // container.
            case 0: case 1: case 2: case 3: {
                // Now and then far past the size that leaves the heap.
                const int n = round % 50 == 7 && pick(0, 9) == 0 ? 45000 : pick(1, 60);
                const Integer grow = pick(1, 40);
                for (int k = 0; k < n; ++k) {
                    if (static_cast<Integer>(items[i].size()) == capacity[i]) capacity[i] += grow;
                    TqxChartItem& it = c[i]->Prepare(grow);
                    it.X = next;
                    c[i]->Commit();
                    items[i].push_back(next++);
                }
                break;
            }
            // Cases 4 and 5 replace slot j with a snapshot of slot i, so the two may share memory.
            // The model copies items and capacity, and later writes to either must not show in the
            // other.
            case 4: case 5: {
                const int j = pick(0, kSlots - 1);
                if (j == i) break;
                c[j] = c[i]->Snapshot();
                items[j] = items[i];
                capacity[j] = capacity[i];
                break;
            }
            // Clear keeps the container object but brings count and capacity to zero, the same as
            // the fresh container of case 7.
            case 6:
                c[i]->Clear();
                items[i].clear();
                capacity[i] = 0;
                break;
            case 7:
                c[i] = std::make_shared<TQxItemContainer>();
                items[i].clear();
                capacity[i] = 0;
                break;
            // Cases 8 and 9 grow capacity by up to 3000 without adding items.
            default: {
                const Integer grow = pick(1, 3000);
                c[i]->Grow(grow);
                capacity[i] += grow;
                break;
            }
            }
            // After every step, each slot's count, capacity and every item's X are compared with
            // the model, so a stray write through shared memory shows at once.
            for (int k = 0; k < kSlots; ++k) {
                ASSERT_EQ(c[k]->Count(), static_cast<Integer>(items[k].size())) << round << "/" << step;
                ASSERT_EQ(c[k]->Capacity(), capacity[k]) << round << "/" << step;
                const auto span = c[k]->Items();
                for (std::size_t n = 0; n < items[k].size(); ++n) ASSERT_EQ(span[n].X, items[k][n]) << round;
            }
        }
    }
}

// Five items sit in a block of 10 that the snapshot shares. The original writes its sixth in
// place, so the snapshot's sixth needs memory of its own, and refusing it must leave both sides
// unchanged.
TEST(ItemContainerSnapshots, MovingOutForLackOfMemoryLeavesBothAsTheyWere) {
    TQxItemContainer original;
    for (int k = 0; k < 5; ++k) {
        original.Prepare(10).X = k;
        original.Commit();
    }
    const std::shared_ptr<TQxItemContainer> snapshot = original.Snapshot();
    original.Prepare(10).X = 5;  // right after the last item written: in place
    original.Commit();
    // The snapshot must move to memory of its own before it writes its sixth item.
    plotix_testing::FailAllocationAfter(0);
    EXPECT_THROW(snapshot->Prepare(10), EOutOfMemory);
    plotix_testing::FailAllocationAfter(-1);
    EXPECT_EQ(snapshot->Count(), 5);
    EXPECT_EQ(snapshot->Capacity(), 10);
    EXPECT_EQ(original.Count(), 6);
    EXPECT_EQ(original.Item(5)->X, 5.0);
    // Once memory is available, the snapshot's sixth item lands in its own memory and the original
    // still reads 5.
    snapshot->Prepare(10).X = 50;
    snapshot->Commit();
    EXPECT_EQ(snapshot->Item(5)->X, 50.0);
    EXPECT_EQ(original.Item(5)->X, 5.0);
}

// CopyOf sizes its copy to the larger of the asked capacity and the source count: 2000 and 1501
// are honoured, 10 and 0 give 1500. A copy with capacity equal to its count grows by the Prepare
// step on its next item, 1500 + 7 = 1507, while larger copies take that item in place.
TEST(ItemContainerCopies, HoldExactlyTheCapacityAskedAndTheirOwnItems) {
    TQxItemContainer source;
    for (int k = 0; k < 1500; ++k) {
        source.Prepare(1000).X = k;
        source.Commit();
    }
    for (const auto& [asked, expected] : {std::pair{2000, 2000}, {1501, 1501}, {10, 1500}, {0, 1500}}) {
        const std::shared_ptr<TQxItemContainer> copy = TQxItemContainer::CopyOf(source, asked);
        EXPECT_EQ(copy->Capacity(), expected) << asked;
        EXPECT_EQ(copy->Count(), 1500);
        EXPECT_EQ(std::memcmp(copy->Items().data(), source.Items().data(), 1500 * sizeof(TqxChartItem)), 0);
        copy->Prepare(7).X = -1;
        copy->Commit();
        EXPECT_EQ(copy->Capacity(), expected > 1500 ? expected : expected + 7);
    }
    EXPECT_EQ(source.Count(), 1500);
    // Copying an empty container with nothing asked yields zero capacity.
    EXPECT_EQ(TQxItemContainer::CopyOf(TQxItemContainer{}, 0)->Capacity(), 0);
    plotix_testing::FailAllocationAfter(0);
    EXPECT_THROW(TQxItemContainer::CopyOf(source, 2000), EOutOfMemory);
    plotix_testing::FailAllocationAfter(-1);
}

// Values are converted without checks. Integer max and min come through as exact doubles, and a
// NaN Y stays NaN.
TEST_F(ItemStore, ValuesAreStoredUnvalidated) {
    chart.DrawPenTo(std::numeric_limits<Integer>::max(), std::numeric_limits<double>::quiet_NaN());
    chart.MovePenTo(std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::min());
    chart.ArcAt(0, 0, 1, 1, 1e300, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Data(0).X, 2147483647.0);
    EXPECT_TRUE(std::isnan(Data(0).Y));
    EXPECT_EQ(Data(1).Y, -2147483648.0);
    // After the angle scaling, 1e300 comes back as the largest Integer and NaN as 0.
    EXPECT_EQ(Data(2).IntParam1, std::numeric_limits<Integer>::max());
    EXPECT_EQ(Data(2).IntParam2, 0);
}

// Hiding the chart does not stop items from being stored, and ShowItems on the hidden chart leaves
// the count at 1.
TEST_F(ItemStore, ItemsOfAnInvisibleChartAreStored) {
    chart.SetVisible(false);
    chart.DrawPenTo(1, 1.0);
    chart.ShowItems();
    EXPECT_EQ(chart.ItemCount(), 1);
}

// The item record's layout, in the order the item event's handlers rely on: every field after
// the one before it, 64-bit coordinates, 32-bit colours and integers, bytes.
constexpr std::size_t kItemFieldOffsets[] = {
    offsetof(TqxChartItem, X),           offsetof(TqxChartItem, Y),
    offsetof(TqxChartItem, X2),          offsetof(TqxChartItem, Y2),
    offsetof(TqxChartItem, Color),       offsetof(TqxChartItem, FillColor),
    offsetof(TqxChartItem, FrameColor1), offsetof(TqxChartItem, FrameColor2),
    offsetof(TqxChartItem, PenStyle),    offsetof(TqxChartItem, DataTag),
    offsetof(TqxChartItem, LineWidth),   offsetof(TqxChartItem, ItemClass),
    offsetof(TqxChartItem, ItemKind),    offsetof(TqxChartItem, Layer),
    offsetof(TqxChartItem, Hollow),      offsetof(TqxChartItem, FrameStyle),
    offsetof(TqxChartItem, ShortText),   offsetof(TqxChartItem, IntParam1),
    offsetof(TqxChartItem, IntParam2),   offsetof(TqxChartItem, IntParam3),
    offsetof(TqxChartItem, CoordMode)};
// Holds only if every offset is strictly greater than the one before; fewer than two offsets pass.
constexpr bool Ascending(const std::size_t* first, const std::size_t* last) {
    for (const std::size_t* p = first + 1; p < last; ++p)
        if (p[-1] >= p[0]) return false;
    return true;
}
// X must open the record.
static_assert(kItemFieldOffsets[0] == 0);
static_assert(Ascending(std::begin(kItemFieldOffsets), std::end(kItemFieldOffsets)));
static_assert(sizeof(TqxChartItem::X) == 8 && sizeof(TqxChartItem::Y) == 8 && sizeof(TqxChartItem::X2) == 8 &&
              sizeof(TqxChartItem::Y2) == 8);
static_assert(sizeof(TqxChartItem::Color) == 4 && sizeof(TqxChartItem::FillColor) == 4);
static_assert(sizeof(TqxChartItem::PenStyle) == 1);
static_assert(sizeof(TqxChartItem::DataTag) == 4 && sizeof(TqxChartItem::LineWidth) == 4);
static_assert(sizeof(TqxChartItem::ItemClass) == 1 && sizeof(TqxChartItem::ItemKind) == 1);
static_assert(sizeof(TqxChartItem::Layer) == 4);
static_assert(sizeof(TqxChartItem::Hollow) == 1 && sizeof(TqxChartItem::FrameStyle) == 1);
static_assert(sizeof(TqxChartItem::IntParam1) == 4 && sizeof(TqxChartItem::CoordMode) == 1);
// The inline short text is fixed at 18 bytes; texts longer than 17 characters go to the text
// tables instead.
static_assert(sizeof(TqxShortText) == 18);

// The class registry must find TPlotix by name with a creator, and must publish the item-store
// properties along with Left and Width.
TEST(PlotixClass, PublishedItemStoreProperties) {
    const TClassInfo* info = FindClass("TPlotix");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->Create);
    for (const char* name : {"AllocSize", "DataColor", "FillColor", "TextBkColor", "PenStyle",
                             "LineWidth", "ClassDefault", "Left", "Width"})
        EXPECT_NE(info->FindProp(name), nullptr) << name;
}

}  // namespace
}  // namespace kvb

namespace kvb {
namespace {

// Runs of alike line-tos, worked out by hand: which item ends the run each one is in.
TEST(ItemContainerRuns, LineToRunsEndWhereAnAttributeChanges) {
    // add sets FillColor, LineWidth and Layer the same on every item, so only kind, colour and
    // coordinate mode can break a run.
    auto add = [](TQxItemContainer& c, Byte kind, TColor color = clBlue, Byte mode = qcmWorld) {
        TqxChartItem& it = c.Prepare(4);
        it.ItemKind = kind;
        it.Color = color;
        it.FillColor = clSilver;
        it.LineWidth = 1;
        it.Layer = 1;
        it.CoordMode = mode;
        c.Commit();
    };
    TQxItemContainer c;
    add(c, ikMoveTo);           // 0
    add(c, ikLineTo);           // 1 … 3 alike
    add(c, ikLineTo);
    add(c, ikLineTo);
    add(c, ikLineTo, clRed);    // 4, 5 in red
    add(c, ikLineTo, clRed);
    add(c, ikLineTo, clRed, qcmPixel);  // 6 in pixels: no run
    add(c, ikLineTo, clRed);    // 7 alone: the one before was not alike
    add(c, ikMark, clRed);      // 8
    // LineToRunEnd(i) gives one past the last item of the run holding i. Items 1 to 3 end at 4 and
    // the red pair 4 and 5 at 6; an item outside any run, such as the move, item 6 in pixels, or
    // the mark, gives i + 1.
    const Integer ends[] = {1, 4, 4, 4, 6, 6, 7, 8, 9};
    for (Integer i = 0; i < 9; ++i) EXPECT_EQ(c.LineToRunEnd(i), ends[i]) << i;

    // Items added later extend the runs found so far: item 8 is a mark, so 9 starts a run,
    // which 10 and then 11 continue.
    add(c, ikLineTo, clRed);
    add(c, ikLineTo, clRed);
    EXPECT_EQ(c.LineToRunEnd(7), 8);
    EXPECT_EQ(c.LineToRunEnd(9), 11);
    EXPECT_EQ(c.LineToRunEnd(10), 11);
    add(c, ikLineTo, clRed);
    EXPECT_EQ(c.LineToRunEnd(9), 12);
    // An index before the first item gives 0, and the last item, 12, gives 13.
    EXPECT_EQ(c.LineToRunEnd(-1), 0);
    EXPECT_EQ(c.LineToRunEnd(12), 13);

    // The packed coordinates follow the items, also those added after an earlier call.
    const auto coordinates = [&](const TQxItemContainer& from) {
        // Coordinates(n) returns X and Y packed in pairs for the first n items, covering items
        // added after an earlier call. An empty container may give nullptr, which compares as no
        // coordinates.
        const double* xy = from.Coordinates(from.Count());
        std::vector<double> got;
        if (xy != nullptr) got.assign(xy, xy + 2 * from.Count());
        std::vector<double> want;
        for (const TqxChartItem& it : from.Items()) {
            want.push_back(it.X);
            want.push_back(it.Y);
        }
        EXPECT_EQ(got, want);
    };
    auto place = [](TQxItemContainer& into, double x, double y) {
        TqxChartItem& it = into.Prepare(4);
        it.ItemKind = ikLineTo;
        it.X = x;
        it.Y = y;
        into.Commit();
    };
    coordinates(c);
    place(c, 7.5, -2.25);
    coordinates(c);
    // Asking for more items than Count gives nullptr.
    EXPECT_EQ(c.Coordinates(c.Count() + 1), nullptr);

    // Cleared and refilled in the same memory: the runs are those of the new items.
    c.Clear();
    add(c, ikLineTo);
    add(c, ikLineTo, clRed);
    add(c, ikLineTo, clRed);
    // The blue item 0 stands alone, and the red items 1 and 2 form a run ending at 3.
    EXPECT_EQ(c.LineToRunEnd(0), 1);
    EXPECT_EQ(c.LineToRunEnd(1), 3);
    place(c, 1, 2);
    coordinates(c);

    // A snapshot finds the same runs, and each side's additions count only for itself.
    const std::shared_ptr<TQxItemContainer> s = c.Snapshot();
    add(c, ikLineTo, clRed);
    add(*s, ikLineTo, clBlue);
    EXPECT_EQ(c.LineToRunEnd(1), 3);  // item 3 has none of the attributes
    // The fifth item is red on c and blue on s. On both sides the run from item 1 still ends at 3,
    // and item 4 stands alone on c and item 3 alone on s.
    EXPECT_EQ(c.LineToRunEnd(4), 5);
    EXPECT_EQ(s->LineToRunEnd(1), 3);
    EXPECT_EQ(s->LineToRunEnd(3), 4);
    place(c, 3, 4);
    place(*s, 5, 6);
    coordinates(c);
    coordinates(*s);
}

}  // namespace
}  // namespace kvb
