// The chart's items: the record of one drawing command, its kind codes and coordinate modes, and
// the growable container a chart keeps them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/KVB_kvbbase.h"
#include "platform/graphics/Graphics.h"

namespace kvb {

// =======================================================================================
// [SECTION] Chart items

// A Pascal-style short string of at most 17 characters: a length byte, then the characters.
// Kept inline in the item so that items hold no owned memory.
struct TqxShortText {
    static constexpr std::size_t MaxLength = 17;
    Byte Length = 0;
    char Chars[MaxLength] = {};

    // Longer texts are cut to the first 17 characters.
    void Assign(std::string_view text) noexcept;
    std::string_view View() const noexcept { return {Chars, Length <= MaxLength ? Length : MaxLength}; }
    std::string Str() const { return std::string(View()); }
};

// One drawing command. A plain record: no owned data, so containers grow, copy and share as raw
// memory. The field order is part of the control's interface (the item event receives it).
struct TqxChartItem {
    double X = 0, Y = 0;
    double X2 = 0, Y2 = 0;
    TColor Color = 0;
    TColor FillColor = 0;
    TColor FrameColor1 = 0;
    TColor FrameColor2 = 0;
    TPenStyle PenStyle = psSolid;
    Integer DataTag = 0;
    // Pen width; for the two text kinds the text index (1 … 50 a long-text entry, else ShortText).
    Integer LineWidth = 0;
    Byte ItemClass = 0;
    Byte ItemKind = 0;
    Integer Layer = 0;
    bool Hollow = false;
    TFrameStyle FrameStyle = fsNone;
    TqxShortText ShortText;
    Integer IntParam1 = 0;
    Integer IntParam2 = 0;
    Integer IntParam3 = 0;
    Byte CoordMode = 0;
};
static_assert(std::is_trivially_copyable_v<TqxChartItem>);

// The kind codes of TqxChartItem::ItemKind. Codes 0, 10 and 11 draw nothing.
enum TqxItemKind : Byte {
    ikNone = 0,
    ikMark = 1,            // X,Y; IntParam3 symbol
    ikLine = 2,            // X,Y to X2,Y2
    ikLineTo = 3,          // from the pen to X,Y, joined into polylines
    ikRectangle = 4,       // corners X,Y and X2,Y2; Hollow
    ikFramedBox = 5,       // corners; FrameStyle, FrameColor1, FrameColor2
    ikBar3D = 6,           // world corners; IntParam1 angle (degrees), IntParam2 depth (pixels)
    ikText = 7,            // anchor X,Y; text index in LineWidth; IntParam1..3 size, background, alignment
    ikMoveTo = 8,          // moves the pen to X,Y
    ikEllipse = 9,         // world centre X,Y, radii X2,Y2; Hollow
    ikUnused10 = 10,
    ikUnused11 = 11,
    ikMoveRelative = 12,   // moves the pen by the pixel offset X,Y
    ikLineRelative = 13,   // a line from the pen by the pixel offset X,Y
    ikArrow = 14,          // X,Y to X2,Y2 with a head at the end; IntParam1 head length; Hollow
    ikDoubleArrow = 15,    // as ikArrow with heads at both ends
    ikOffsetText = 16,     // world anchor X,Y plus pixel offset X2,Y2; as ikText
    ikPixelBox = 17,       // world centre X,Y; IntParam1/IntParam2 half width/height in pixels
    ikErrorBarMark = 18,   // world X,Y; X2 lower, Y2 upper error; IntParam1 orientation, IntParam3 symbol
    ikShiftedLine = 19,    // world X,Y to X2,Y2 moved by IntParam1, IntParam2 pixels
    ikArc = 20,            // world centre X,Y, radii X2,Y2; IntParam1/2 angles in 1e-8 radian
    ikPixelVector = 21,    // world start X,Y, pixel vector X2,Y2
    ikVertLine = 22,       // X over the chart area's height
    ikHorizLine = 23,      // Y over the chart area's width
    ikPlusMark = 24,       // box centre and half sizes (modes 0 and 2) or pixel corners (mode 1)
    ikSeries = 25,         // a whole curve: the points live in a block beside the records (TqxSeriesPoints)
};

// TqxChartItem::CoordMode: which coordinates are world values of the item's layer and which are
// pixel positions from the chart area's top-left corner. Data items always use qcmWorld.
enum TqxCoordMode : Byte {
    qcmWorld = 0,        // everything world
    qcmPixel = 1,        // everything pixel
    qcmWorldPixel = 2,   // first point world, second pixel (one-point kinds: world)
    qcmPixelWorld = 3,   // first point pixel, second world (one-point kinds: pixel)
    qcmPixelXWorldY = 4, // x pixel, y world
    qcmWorldXPixelY = 5, // x world, y pixel
};

// The points of one series item (ikSeries), packed in one block that the item container keeps
// beside its records: either pairs, X and Y next to each other (16 bytes a point), or, for
// evenly spaced samples, the Y values alone (8 bytes a point) with X(i) = X0 + i · DX, the
// product and the sum each rounded to double, and X(0) = X0 exactly. A block never changes
// once made, so that containers that show the same items can hold the same block.
class TqxSeriesPoints {
public:
    // The most points one series holds: the item's count field is an Integer.
    static constexpr std::size_t MaxCount = 2147483647;

    ~TqxSeriesPoints();
    TqxSeriesPoints(const TqxSeriesPoints&) = delete;
    TqxSeriesPoints& operator=(const TqxSeriesPoints&) = delete;

    // A block with the points (X[i], Y[i]) for i below the shorter span's size, 1 … MaxCount.
    // EOutOfMemory when the memory cannot be had or the series is longer than MaxCount.
    static std::shared_ptr<const TqxSeriesPoints> Pairs(std::span<const double> X, std::span<const double> Y);
    // A block of evenly spaced samples, as above.
    static std::shared_ptr<const TqxSeriesPoints> Even(double X0, double DX, std::span<const double> Y);
    // A block of its own with the same points; EOutOfMemory as above.
    static std::shared_ptr<const TqxSeriesPoints> CopyOf(const TqxSeriesPoints& Source);

    std::size_t Count() const noexcept { return count_; }
    bool EvenlySpaced() const noexcept { return even_; }
    // The first X and the step of evenly spaced samples (0 for pairs).
    double X0() const noexcept { return x0_; }
    double DX() const noexcept { return dx_; }
    double X(std::size_t i) const noexcept { return even_ ? EvenX(x0_, dx_, i) : data_[2 * i]; }
    double Y(std::size_t i) const noexcept { return even_ ? data_[i] : data_[2 * i + 1]; }
    // Pairs: X0, Y0, X1, Y1, …; evenly spaced: Y0, Y1, ….
    const double* Data() const noexcept { return data_; }
    // The memory the points take.
    std::size_t Bytes() const noexcept { return count_ * (even_ ? 1 : 2) * sizeof(double); }

    // X of sample i of evenly spaced samples.
    static double EvenX(double x0, double dx, std::size_t i) noexcept {
        if (i == 0) return x0;
        const double step = static_cast<double>(i) * dx;
        return x0 + step;
    }

private:
    TqxSeriesPoints() noexcept = default;
    // A block for count points (pairs, or Y values alone when even); EOutOfMemory (and
    // nothing held) when it cannot be had or count is 0 or above MaxCount.
    static std::shared_ptr<TqxSeriesPoints> Allocate(std::size_t count, bool even);

    double* data_ = nullptr;
    std::size_t count_ = 0;
    std::size_t mappedBytes_ = 0;  // size of the page mapping behind data_, 0 for heap memory
    double x0_ = 0, dx_ = 0;
    bool even_ = false;
};

// A growable array of items with its count. Capacity grows only in the steps the chart asks for
// and every entry a caller can reach has been written in full; the memory behind it may be
// reserved further ahead, so that growing a large container does not copy it again and again.
//
// Charts that share data hold the same container object, so an item added or the growth made
// through any of them is what all of them see at once. A chart that stops sharing takes a
// Snapshot: a container of its own that starts on the same memory without copying it. Neither
// side ever writes where the other can read: the one that appends right after the last item
// ever written there goes on in place, any other copies what it holds first, and memory that
// two containers hold is never moved or freed under either of them.
class TQxItemContainer {
public:
    TQxItemContainer() noexcept = default;
    ~TQxItemContainer();
    TQxItemContainer(const TQxItemContainer&) = delete;
    TQxItemContainer& operator=(const TQxItemContainer&) = delete;

    Integer Count() const noexcept { return count_; }
    Integer Capacity() const noexcept { return capacity_; }
    std::span<const TqxChartItem> Items() const noexcept {
        return {items_, static_cast<std::size_t>(count_)};
    }
    // The item at index (0 … Count−1), or nullptr.
    const TqxChartItem* Item(Integer index) const noexcept {
        return index >= 0 && index < count_ ? items_ + index : nullptr;
    }

    // Raises the capacity by step (> 0). When the memory cannot be had, raises EOutOfMemory and
    // leaves the container exactly as it was.
    void Grow(Integer step);
    // Appends a zeroed item, growing by step when full, and returns it for filling; the item
    // counts once Commit is called, so a failure in between leaves nothing half added.
    TqxChartItem& Prepare(Integer step) {
        if (count_ == capacity_) Grow(step);
        if (shared_) [[unlikely]] ClaimNext();
        TqxChartItem& item = items_[count_];
        // A copy of a blank record compiles to a few wide stores; assigning TqxChartItem{}
        // becomes a string store whose start-up cost dominates a 104-byte record.
        std::memcpy(static_cast<void*>(&item), &kBlank, sizeof item);
        return item;
    }
    void Commit() noexcept { ++count_; }
    // Appends a series item: Fill fills the record (kind, attributes), which then refers to
    // Points. Grows by step like Prepare; EOutOfMemory leaves the container exactly as it was.
    template <class Fill>
    void AppendSeries(Integer step, std::shared_ptr<const TqxSeriesPoints> Points, Fill fill) {
        ReserveSeriesEntry();
        TqxChartItem& item = Prepare(step);
        fill(item);
        // Nothing below can fail: the entry's room was made first.
        series_->Entries.push_back({count_, std::move(Points)});
        Commit();
    }
    // The points of the series item at index, or null when that item is not a series of this
    // container. The block stays valid as long as the pointer is held.
    std::shared_ptr<const TqxSeriesPoints> SeriesPoints(Integer index) const noexcept;
    // The same without taking a reference, for the renderer, which holds the container.
    const TqxSeriesPoints* SeriesAt(Integer index) const noexcept;
    // The index of the first item after the run of alike line-tos that holds item index: line-tos
    // in world coordinates with the same colour, fill colour, pen style, width, class and layer
    // as the item before them, the kind the renderer joins into one polyline without looking at
    // anything but their coordinates. Index + 1 when the item is not such a line-to or stands
    // alone. Items never change once added, so the runs are found once, for the items added
    // since the last call, and kept until Clear.
    Integer LineToRunEnd(Integer index) const noexcept;
    // The X and Y of items 0 … count − 1 side by side (X0, Y0, X1, Y1, …): a copy the container
    // makes once for the items added since the last call and keeps until Clear, so that a long
    // curve of items is read at 16 bytes a point instead of a whole record. Null when count
    // is beyond Count or the memory for the copy cannot be had.
    const double* Coordinates(Integer count) const noexcept;
    // Count and capacity 0; the memory is released (a block of up to 256 KiB is kept for reuse
    // when no other container holds it), the series' points with it unless another container
    // still shows them.
    void Clear() noexcept;

    // A new container with this one's items, count and capacity, on the same memory until one
    // of the two appends (see the class comment). Costs no copy of the items, nor of the
    // series' points, which both go on holding.
    std::shared_ptr<TQxItemContainer> Snapshot();
    // A new container of its own holding a copy of Source's items and of the points of its
    // series, with exactly Capacity entries (raised to Source's count when smaller).
    // EOutOfMemory when the memory cannot be had.
    static std::shared_ptr<TQxItemContainer> CopyOf(const TQxItemContainer& Source, Integer Capacity);

private:
    struct TBlock;
    static constexpr TqxChartItem kBlank{};
    // The next entry is about to be written while another container may hold the memory:
    // claims it when this one holds the last item written there, else moves to memory of its
    // own first. Raises EOutOfMemory (nothing changed) when that memory cannot be had.
    void ClaimNext();
    // Moves the items into memory of this container's own with room for at least `entries`.
    void Unshare(std::size_t entries);

    // The series of the container: which item refers to which points, in the order of the
    // items. Containers made by Snapshot hold the same table until one of them adds a series,
    // which first takes a table of its own (a copy of the references, not of the points): an
    // entry is valid for every holder whose count lies beyond its item.
    struct TSeriesEntry {
        Integer Item;
        std::shared_ptr<const TqxSeriesPoints> Points;
    };
    struct TSeriesTable {
        std::vector<TSeriesEntry> Entries;
    };
    // Makes series_ a table of this container's own with room for one more entry.
    void ReserveSeriesEntry();
    const TSeriesEntry* FindSeries(Integer index) const noexcept;

    std::shared_ptr<TBlock> block_;
    std::shared_ptr<TSeriesTable> series_;
    TqxChartItem* items_ = nullptr;  // the block's entries, cached: a shared block never moves
    Integer count_ = 0;
    Integer capacity_ = 0;
    bool shared_ = false;  // another container may hold block_ as well
    // For LineToRunEnd: the items below scanned_ that do not continue a run of alike line-tos
    // from the item before them, in order (item 0 always starts one and is left out).
    mutable std::vector<Integer> runStarts_;
    mutable Integer scanned_ = 0;
    // For Coordinates: the X and Y of the first coordinates_.size() / 2 items.
    mutable std::vector<double> coordinates_;
};

namespace plotix_testing {
// Lets `successes` more container allocations succeed and makes the one after them fail as if
// the heap were exhausted; negative switches this off. For tests of the out-of-memory path.
void FailAllocationAfter(int successes) noexcept;
}  // namespace plotix_testing

}  // namespace kvb
