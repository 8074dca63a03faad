#include "ControlsFixture.h"

namespace kvb::test {
namespace {

class ScrollBarTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        bar = new TScrollBar(form);
        bar->SetParent(form);
        bar->SetBounds(0, 60, 121, 17);  // arrows 17 wide, track 17..104
        bar->SetParams(5, 0, 10);
        bar->SetOnChange([this](TObject*) { positions.push_back(bar->Position()); });
        ShowForm();
    }
    // Form coordinates of a point along the bar.
    Integer Y() const { return 68; }

    TScrollBar* bar = nullptr;
    std::vector<Integer> positions;
};

// The headless look, worked out for the 121 x 17 bar: arrows as wide as the bar is thick,
// the track between them (87 pixels), a thumb as long as the bar is thick (17) while PageSize
// is 0, and the thumb's travel (87 - 17 = 70 pixels) shared out over Min … Max, rounded down.
TEST_F(ScrollBarTest, GeometryOfArrowsTrackAndThumb) {
    TScrollBar::TGeometry g = bar->Geometry();
    EXPECT_EQ(g.ArrowLow, Rect(0, 0, 17, 17));
    EXPECT_EQ(g.ArrowHigh, Rect(104, 0, 121, 17));
    EXPECT_EQ(g.Track, Rect(17, 0, 104, 17));
    EXPECT_EQ(g.Thumb, Rect(52, 0, 69, 17));  // position 5 of 0 … 10: 35 pixels in
    const struct { Integer position; Integer left; } cases[] = {{0, 17}, {1, 24}, {3, 38}, {9, 80}, {10, 87}};
    for (const auto& c : cases) {
        bar->SetPosition(c.position);
        EXPECT_EQ(bar->Geometry().Thumb, Rect(c.left, 0, c.left + 17, 17)) << c.position;
    }
    // A page of 3 of the 11 positions: the thumb is 87 * 3 / 11 = 23 pixels, and travels
    // 64 pixels over the positions 0 … 8.
    bar->SetPageSize(3);
    bar->SetPosition(8);
    EXPECT_EQ(bar->Geometry().Thumb, Rect(81, 0, 104, 17));
    bar->SetPosition(4);
    EXPECT_EQ(bar->Geometry().Thumb, Rect(49, 0, 72, 17));
    // Vertical: the same along y.
    bar->SetKind(sbVertical);
    g = bar->Geometry();
    EXPECT_EQ(g.ArrowLow, Rect(0, 0, 17, 17));
    EXPECT_EQ(g.Track, Rect(0, 17, 17, 104));
    EXPECT_EQ(g.Thumb, Rect(0, 49, 17, 72));
}

TEST_F(ScrollBarTest, ArrowsMoveBySmallChangeAndFireOnceEach) {
    bar->SetSmallChange(2);
    host->Click(form, mbLeft, 5, Y());
    host->Click(form, mbLeft, 5, Y());
    host->Click(form, mbLeft, 5, Y());
    host->Click(form, mbLeft, 5, Y());  // already at Min: nothing changes, nothing fires
    host->Click(form, mbLeft, 115, Y());
    // A double click on an arrow is two presses: two steps, one change each.
    host->DoubleClick(form, mbLeft, 115, Y());
    EXPECT_EQ(positions, (std::vector<Integer>{3, 1, 0, 2, 4, 6}));
}

TEST_F(ScrollBarTest, PagingMovesByLargeChange) {
    bar->SetLargeChange(4);
    // The thumb at position 5 covers 52 … 68: a click just right of it pages up; at 9 it
    // covers 80 … 96, and 100 is right of it again; 20 is left of the thumb.
    host->Click(form, mbLeft, 72, Y());
    host->Click(form, mbLeft, 100, Y());
    host->Click(form, mbLeft, 20, Y());
    EXPECT_EQ(positions, (std::vector<Integer>{9, 10, 6}));
}

TEST_F(ScrollBarTest, DraggingTheThumbFiresOncePerNewPosition) {
    bar->SetPosition(0);
    positions.clear();
    // At position 0 the thumb covers 17 … 33 and may travel 70 pixels, 7 per position.
    const Integer room = 70;
    const Integer grab = 19;
    host->MouseDown(form, mbLeft, grab, Y());
    // Small steps: several moves land on the same position and fire nothing.
    for (Integer dx = 1; dx <= room; ++dx) host->MouseMove(form, grab + dx, Y());
    host->MouseMove(form, grab + room + 50, Y());  // beyond the end: stays at Max
    host->MouseUp(form, mbLeft, grab + room + 50, Y());
    std::vector<Integer> expected;
    for (Integer p = 1; p <= 10; ++p) expected.push_back(p);
    EXPECT_EQ(positions, expected);
}

TEST_F(ScrollBarTest, ProgrammaticChangesFireOnlyWhenThePositionMoves) {
    bar->SetPosition(7);
    bar->SetPosition(7);
    bar->SetPosition(99);  // clamped to Max
    bar->SetMax(8);        // pulls the position in
    EXPECT_EQ(positions, (std::vector<Integer>{7, 10, 8}));
    EXPECT_EQ(bar->Position(), 8);
}

TEST_F(ScrollBarTest, PageSizeLimitsThePosition) {
    bar->SetPageSize(3);
    EXPECT_EQ(bar->MaxPosition(), 8);
    bar->SetPosition(10);
    EXPECT_EQ(bar->Position(), 8);
    EXPECT_THROW(bar->SetPageSize(12), EInvalidOperation);
}

TEST_F(ScrollBarTest, InvalidRangeIsRefused) {
    try {
        bar->SetParams(0, 5, 4);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Scroll bar property out of range");
    }
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 10);
}

TEST_F(ScrollBarTest, OnScrollSeesTheCodeAndMayAdjustThePosition) {
    std::vector<TScrollCode> codes;
    bar->SetOnScroll([&](TObject*, TScrollCode code, Integer& pos) {
        codes.push_back(code);
        if (code == scLineDown) pos = 9;
    });
    host->Click(form, mbLeft, 115, Y());
    EXPECT_EQ(codes, (std::vector<TScrollCode>{scLineDown, scEndScroll}));
    EXPECT_EQ(positions, (std::vector<Integer>{9}));
}

TEST_F(ScrollBarTest, ExceptionInOnChangeIsShownAndTheBarStillWorks) {
    bar->SetOnChange([this](TObject*) {
        positions.push_back(bar->Position());
        if (positions.size() == 1) throw EConvertError("first change fails");
    });
    host->Click(form, mbLeft, 115, Y());
    host->Click(form, mbLeft, 115, Y());
    EXPECT_EQ(positions, (std::vector<Integer>{6, 7}));
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].Text, "first change fails.");
}

TEST_F(ScrollBarTest, KindSwapsTheSides) {
    bar->SetKind(sbVertical);
    EXPECT_EQ(bar->Width(), 17);
    EXPECT_EQ(bar->Height(), 121);
}

}  // namespace
}  // namespace kvb::test
