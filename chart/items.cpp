// The item store: containers, the current attributes and the adding operations.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "chart/KVB_plotix.h"

namespace kvb {

// =======================================================================================
// [SECTION] Containers

namespace {

std::atomic<int> g_allocationsBeforeFailure{-1};

bool InjectedFailure() noexcept {
    return g_allocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
           g_allocationsBeforeFailure.fetch_sub(1, std::memory_order_relaxed) == 0;
}

}  // namespace

namespace plotix_testing {
void FailAllocationAfter(int successes) noexcept { g_allocationsBeforeFailure.store(successes); }
}  // namespace plotix_testing

void TqxShortText::Assign(std::string_view text) noexcept {
    Length = static_cast<Byte>(std::min(text.size(), MaxLength));
    std::memset(Chars, 0, MaxLength);
    std::memcpy(Chars, text.data(), Length);
}

namespace {

#if defined(__linux__)
// Large containers live in their own page mapping, advised for huge pages and grown with
// mremap: filling millions of items then faults in 2 MiB at a time instead of 4 KiB, and
// growth never copies. Smaller ones stay on the heap, where a chart that is cleared and refilled
// often reuses its block.
constexpr std::size_t kMapFrom = std::size_t{4} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedSize(std::size_t bytes) noexcept { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

void* MapBlock(void* old, std::size_t oldBytes, std::size_t bytes) noexcept {
    void* block = old != nullptr ? mremap(old, oldBytes, bytes, MREMAP_MAYMOVE)
                                 : mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    // Only advice: without huge pages the mapping works the same.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}
#endif

constexpr std::size_t kItemBytes = sizeof(TqxChartItem);

[[noreturn]] void OutOfMemory() { throw EOutOfMemory("Out of memory"); }

}  // namespace

// The memory behind one or more containers.
struct TQxItemContainer::TBlock {
    TqxChartItem* Items = nullptr;
    std::size_t Reserved = 0;     // entries the memory holds
    std::size_t MappedBytes = 0;  // size of the page mapping behind Items, 0 for heap memory
    // While several containers hold the block: one past the last entry any of them wrote. Every
    // holder's count is at most this, and only a holder whose count equals it may write on.
    Integer Written = 0;

    TBlock() noexcept = default;
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;
    ~TBlock() { Release(); }

    // Gives the memory back, whichever way it was obtained.
    void Release() noexcept {
#if defined(__linux__)
        if (MappedBytes != 0) {
            munmap(Items, MappedBytes);
            MappedBytes = 0;
            Items = nullptr;
            Reserved = 0;
            return;
        }
#endif
        std::free(Items);
        Items = nullptr;
        Reserved = 0;
    }

    // Room for `reserve` entries, the first `keep` kept; false (and the block as it was) when
    // the memory cannot be had. Only for a block with a single holder: the memory may move.
    bool Resize(std::size_t reserve, std::size_t keep) noexcept {
#if defined(__linux__)
        if (reserve * kItemBytes >= kMapFrom) {
            const std::size_t bytes = MappedSize(reserve * kItemBytes);
            void* block = MapBlock(MappedBytes != 0 ? Items : nullptr, MappedBytes, bytes);
            if (block == nullptr) return false;
            if (MappedBytes == 0) {
                // From the heap into the first mapping; only the counted items matter.
                if (keep > 0) std::memcpy(block, Items, keep * kItemBytes);
                std::free(Items);
            }
            Items = static_cast<TqxChartItem*>(block);
            MappedBytes = bytes;
            Reserved = bytes / kItemBytes;
            return true;
        }
        // A mapping never goes back to the heap; it is large enough for any smaller request.
        if (MappedBytes != 0) return reserve <= Reserved;
#endif
        void* block = std::realloc(Items, reserve * kItemBytes);
        if (block == nullptr) return false;
        Items = static_cast<TqxChartItem*>(block);
        Reserved = reserve;
        return true;
    }
};

TQxItemContainer::~TQxItemContainer() = default;

void TQxItemContainer::Grow(Integer step) {
    const Int64 wanted = static_cast<Int64>(capacity_) + std::max<Integer>(step, 1);
    constexpr Int64 kMaxEntries = std::numeric_limits<Integer>::max();
    if (wanted > kMaxEntries) OutOfMemory();
    const auto needed = static_cast<std::size_t>(wanted);
    if (shared_ && block_.use_count() <= 1) shared_ = false;
    if (shared_) {
        // Memory another container holds never moves: at the end of what was written there and
        // with room enough the capacity simply grows, otherwise this container moves out.
        if (count_ != block_->Written || needed > block_->Reserved)
            Unshare(std::max(needed, block_->Reserved + block_->Reserved / 2));
        capacity_ = static_cast<Integer>(wanted);
        return;
    }
    const std::size_t reserved = block_ ? block_->Reserved : 0;
    if (needed > reserved) {
        // The memory runs ahead geometrically while the capacity the chart sees grows by its
        // fixed step: adding stays a record copy however small the step.
        const std::size_t reserve = std::max(needed, reserved + reserved / 2);
        if (InjectedFailure()) OutOfMemory();
        try {
            if (!block_) block_ = std::make_shared<TBlock>();
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        }
        const auto keep = static_cast<std::size_t>(count_);
        if (!block_->Resize(reserve, keep) && !(reserve > needed && block_->Resize(needed, keep))) OutOfMemory();
        items_ = block_->Items;
    }
    capacity_ = static_cast<Integer>(wanted);
}

void TQxItemContainer::Unshare(std::size_t entries) {
    const std::size_t minimum = std::max<std::size_t>(static_cast<std::size_t>(capacity_), 1);
    entries = std::max(entries, minimum);
    if (InjectedFailure()) OutOfMemory();
    std::shared_ptr<TBlock> own;
    try {
        own = std::make_shared<TBlock>();
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
    if (!own->Resize(entries, 0) && !(entries > minimum && own->Resize(minimum, 0))) OutOfMemory();
    if (count_ > 0) std::memcpy(static_cast<void*>(own->Items), items_, static_cast<std::size_t>(count_) * kItemBytes);
    block_ = std::move(own);
    items_ = block_->Items;
    shared_ = false;
}

void TQxItemContainer::ClaimNext() {
    if (block_.use_count() <= 1) {
        shared_ = false;
        return;
    }
    if (count_ == block_->Written) {
        block_->Written = count_ + 1;
        return;
    }
    Unshare(static_cast<std::size_t>(capacity_));
}

void TQxItemContainer::Clear() noexcept {
    // A small block is kept for the next fill: a chart that is cleared and refilled on every
    // update (the usual case) would otherwise hand its memory back and fault it in again each
    // time. The capacity the chart sees is 0 either way. Memory another container still shows
    // is left to it.
    constexpr std::size_t kKeepBytes = std::size_t{256} << 10;
    if (block_ && ((shared_ && block_.use_count() > 1) || block_->Reserved * kItemBytes > kKeepBytes)) {
        block_.reset();
        items_ = nullptr;
    }
    shared_ = false;
    series_.reset();
    count_ = capacity_ = 0;
    runStarts_.clear();
    scanned_ = 0;
    // The copy goes with the items; a small one stays for the next fill, as the block does.
    if (coordinates_.capacity() * sizeof(double) > kKeepBytes) std::vector<double>().swap(coordinates_);
    coordinates_.clear();
}

namespace {

bool JoinableLineTo(const TqxChartItem& it) noexcept { return it.ItemKind == ikLineTo && it.CoordMode == qcmWorld; }

// Whether b continues a run of alike line-tos that a is part of.
bool Alike(const TqxChartItem& a, const TqxChartItem& b) noexcept {
    return JoinableLineTo(a) && JoinableLineTo(b) && a.Color == b.Color && a.FillColor == b.FillColor &&
           a.PenStyle == b.PenStyle && a.LineWidth == b.LineWidth && a.ItemClass == b.ItemClass && a.Layer == b.Layer;
}

}  // namespace

const double* TQxItemContainer::Coordinates(Integer count) const noexcept {
    if (count < 0 || count > count_) return nullptr;
    const std::size_t have = coordinates_.size() / 2, want = static_cast<std::size_t>(count);
    if (have < want) {
        try {
            // Grows geometrically, so that a curve drawn as it is added is copied once.
            if (coordinates_.capacity() < 2 * want) coordinates_.reserve(std::max(2 * want, coordinates_.capacity() * 3 / 2));
            coordinates_.resize(2 * want);
        } catch (const std::bad_alloc&) {
            coordinates_.resize(2 * have);
            return nullptr;
        }
        for (std::size_t k = have; k < want; ++k) {
            coordinates_[2 * k] = items_[k].X;
            coordinates_[2 * k + 1] = items_[k].Y;
        }
    }
    return coordinates_.data();
}

Integer TQxItemContainer::LineToRunEnd(Integer index) const noexcept {
    if (index < 0 || index >= count_) return index + 1;
    if (!JoinableLineTo(items_[index])) return index + 1;
    if (scanned_ < count_) {
        try {
            for (Integer k = std::max<Integer>(scanned_, 1); k < count_; ++k)
                if (!Alike(items_[k - 1], items_[k])) runStarts_.push_back(k);
            scanned_ = count_;
        } catch (const std::bad_alloc&) {
            // Without the memory for the table every item is a run of its own, which is
            // always true; the next call tries again.
            runStarts_.resize(std::lower_bound(runStarts_.begin(), runStarts_.end(), scanned_) - runStarts_.begin());
            return index + 1;
        }
    }
    const auto next = std::upper_bound(runStarts_.begin(), runStarts_.end(), index);
    return next == runStarts_.end() ? count_ : *next;
}

std::shared_ptr<TQxItemContainer> TQxItemContainer::Snapshot() {
    auto copy = std::make_shared<TQxItemContainer>();
    copy->count_ = count_;
    copy->capacity_ = capacity_;
    copy->series_ = series_;
    if (block_ && capacity_ > 0) {
        // A block nobody else holds starts its record of what was written afresh.
        if (block_.use_count() <= 1) block_->Written = count_;
        copy->block_ = block_;
        copy->items_ = items_;
        copy->shared_ = shared_ = true;
    }
    return copy;
}

// =======================================================================================
// [SECTION] Series points

TqxSeriesPoints::~TqxSeriesPoints() {
#if defined(__linux__)
    if (mappedBytes_ != 0) {
        munmap(data_, mappedBytes_);
        return;
    }
#endif
    std::free(data_);
}

std::shared_ptr<TqxSeriesPoints> TqxSeriesPoints::Allocate(std::size_t count, bool even) {
    // Refused before anything is asked for: a longer series could not be counted, and its size
    // in bytes could not even be computed for every count a span can hold.
    if (count == 0 || count > MaxCount) OutOfMemory();
    const std::size_t bytes = count * (even ? 1 : 2) * sizeof(double);
    if (InjectedFailure()) OutOfMemory();
    std::shared_ptr<TqxSeriesPoints> points;
    try {
        points.reset(new TqxSeriesPoints());
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
#if defined(__linux__)
    if (bytes >= kMapFrom) {
        // Large blocks as the large containers: in their own mapping, in huge pages where the
        // system gives them, so that filling them faults in 2 MiB at a time.
        const std::size_t mapped = MappedSize(bytes);
        void* block = MapBlock(nullptr, 0, mapped);
        if (block == nullptr) OutOfMemory();
        points->data_ = static_cast<double*>(block);
        points->mappedBytes_ = mapped;
    }
#endif
    if (points->data_ == nullptr) {
        points->data_ = static_cast<double*>(std::malloc(bytes));
        if (points->data_ == nullptr) OutOfMemory();
    }
    points->count_ = count;
    points->even_ = even;
    return points;
}

std::shared_ptr<const TqxSeriesPoints> TqxSeriesPoints::Pairs(std::span<const double> X, std::span<const double> Y) {
    const std::size_t n = std::min(X.size(), Y.size());
    std::shared_ptr<TqxSeriesPoints> points = Allocate(n, false);
    double* out = points->data_;
    const double* x = X.data();
    const double* y = Y.data();
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = x[i];
        out[2 * i + 1] = y[i];
    }
    return points;
}

std::shared_ptr<const TqxSeriesPoints> TqxSeriesPoints::Even(double X0, double DX, std::span<const double> Y) {
    std::shared_ptr<TqxSeriesPoints> points = Allocate(Y.size(), true);
    std::memcpy(points->data_, Y.data(), Y.size() * sizeof(double));
    points->x0_ = X0;
    points->dx_ = DX;
    return points;
}

std::shared_ptr<const TqxSeriesPoints> TqxSeriesPoints::CopyOf(const TqxSeriesPoints& Source) {
    std::shared_ptr<TqxSeriesPoints> points = Allocate(Source.count_, Source.even_);
    std::memcpy(points->data_, Source.data_, Source.Bytes());
    points->x0_ = Source.x0_;
    points->dx_ = Source.dx_;
    return points;
}

void TQxItemContainer::ReserveSeriesEntry() {
    try {
        if (!series_) {
            series_ = std::make_shared<TSeriesTable>();
        } else if (series_.use_count() > 1) {
            // Another container holds the table: the references are copied, the points stay.
            auto own = std::make_shared<TSeriesTable>();
            own->Entries.reserve(series_->Entries.size() + 1);
            own->Entries = series_->Entries;
            series_ = std::move(own);
        }
        series_->Entries.reserve(series_->Entries.size() + 1);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    } catch (const std::length_error&) {
        OutOfMemory();
    }
}

const TQxItemContainer::TSeriesEntry* TQxItemContainer::FindSeries(Integer index) const noexcept {
    if (!series_ || index < 0 || index >= count_) return nullptr;
    const std::vector<TSeriesEntry>& e = series_->Entries;
    // Entries are in the order of their items; a table shared with a snapshot may hold entries
    // beyond this container's count, which the count test above keeps out.
    const auto at = std::lower_bound(e.begin(), e.end(), index,
                                     [](const TSeriesEntry& entry, Integer i) { return entry.Item < i; });
    return at != e.end() && at->Item == index ? &*at : nullptr;
}

const TqxSeriesPoints* TQxItemContainer::SeriesAt(Integer index) const noexcept {
    const TSeriesEntry* entry = FindSeries(index);
    return entry != nullptr ? entry->Points.get() : nullptr;
}

std::shared_ptr<const TqxSeriesPoints> TQxItemContainer::SeriesPoints(Integer index) const noexcept {
    const TSeriesEntry* entry = FindSeries(index);
    return entry != nullptr ? entry->Points : nullptr;
}

std::shared_ptr<TQxItemContainer> TQxItemContainer::CopyOf(const TQxItemContainer& Source, Integer Capacity) {
    Capacity = std::max(Capacity, Source.count_);
    try {
        auto copy = std::make_shared<TQxItemContainer>();
        if (Capacity > 0) {
            if (InjectedFailure()) OutOfMemory();
            copy->block_ = std::make_shared<TBlock>();
            if (!copy->block_->Resize(static_cast<std::size_t>(Capacity), 0)) OutOfMemory();
            copy->items_ = copy->block_->Items;
            if (Source.count_ > 0)
                std::memcpy(static_cast<void*>(copy->items_), Source.items_,
                            static_cast<std::size_t>(Source.count_) * kItemBytes);
            copy->count_ = Source.count_;
            copy->capacity_ = Capacity;
        }
        if (Source.series_) {
            // The copy is independent of its source: every series gets points of its own.
            auto table = std::make_shared<TSeriesTable>();
            for (const TSeriesEntry& entry : Source.series_->Entries) {
                if (entry.Item >= Source.count_) break;
                table->Entries.push_back({entry.Item, TqxSeriesPoints::CopyOf(*entry.Points)});
            }
            if (!table->Entries.empty()) copy->series_ = std::move(table);
        }
        return copy;
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
}

// =======================================================================================
// [SECTION] Current attributes and long texts

void TCustomPlotix::SetAllocSize(Integer value) noexcept {
    if (value >= 1 && value <= MaxAllocSize) allocSize_ = value;
}

void TCustomPlotix::SetClassDefault(Byte value) noexcept {
    if (value != 255) classDefault_ = value;
}

void TCustomPlotix::SetActiveLayer(Integer value) noexcept {
    if (value >= 1 && value <= LayerCount) activeLayer_ = value;
}

bool TCustomPlotix::ClassVisible(Integer itemClass) const noexcept {
    return itemClass >= 0 && itemClass <= 255 && classVisible_[static_cast<std::size_t>(itemClass)];
}

void TCustomPlotix::SetClassVisible(Integer itemClass, bool value) noexcept {
    if (itemClass >= 0 && itemClass <= 255) classVisible_[static_cast<std::size_t>(itemClass)] = value;
}

bool TCustomPlotix::AnnotClassVisible(Integer itemClass) const noexcept {
    return itemClass >= 0 && itemClass <= 255 && annotClassVisible_[static_cast<std::size_t>(itemClass)];
}

void TCustomPlotix::SetAnnotClassVisible(Integer itemClass, bool value) noexcept {
    if (itemClass >= 0 && itemClass <= 255) annotClassVisible_[static_cast<std::size_t>(itemClass)] = value;
}

namespace {
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}
}  // namespace

const std::string& TCustomPlotix::DataText(Integer index) const noexcept {
    return index >= 1 && index <= LongTextCount ? dataTexts_[index - 1] : EmptyText();
}
void TCustomPlotix::SetDataText(Integer index, const std::string& text) {
    if (index >= 1 && index <= LongTextCount) dataTexts_[index - 1] = text;
}
void TCustomPlotix::SetDataTextCount(Integer value) noexcept {
    dataTextCount_ = std::clamp<Integer>(value, 0, LongTextCount);
}
const std::string& TCustomPlotix::AnnotText(Integer index) const noexcept {
    return index >= 1 && index <= LongTextCount ? annotTexts_[index - 1] : EmptyText();
}
void TCustomPlotix::SetAnnotText(Integer index, const std::string& text) {
    if (index >= 1 && index <= LongTextCount) annotTexts_[index - 1] = text;
}
void TCustomPlotix::SetAnnotTextCount(Integer value) noexcept {
    annotTextCount_ = std::clamp<Integer>(value, 0, LongTextCount);
}

Integer TCustomPlotix::StoreText(const std::string& text, TqxShortText& shortText) {
    if (text.size() <= TqxShortText::MaxLength) {
        shortText.Assign(text);
        return 0;
    }
    std::string* table = annotationMode_ ? annotTexts_.get() : dataTexts_.get();
    Integer& count = annotationMode_ ? annotTextCount_ : dataTextCount_;
    for (Integer i = 0; i < count; ++i)
        if (table[i] == text) return i + 1;
    if (count < LongTextCount) {
        table[count] = text;
        return ++count;
    }
    // Every entry is taken: keep what fits rather than lose the item.
    shortText.Assign(text);
    return 0;
}

// =======================================================================================
// [SECTION] Appending

void TCustomPlotix::SetCommonFields(TqxChartItem& item, Byte kind, Byte mode) const noexcept {
    item.ItemKind = kind;
    item.Layer = activeLayer_;
    item.ItemClass = classDefault_;
    item.Color = dataColor_;
    item.PenStyle = penStyle_;
    item.DataTag = dataTag_;
    item.LineWidth = lineWidth_;
    item.CoordMode = annotationMode_ ? mode : static_cast<Byte>(qcmWorld);
}

template <class Fill>
void TCustomPlotix::AppendItem(Byte kind, Byte mode, Fill fill) {
    TQxItemContainer& target = Target();
    TqxChartItem& item = target.Prepare(allocSize_);
    SetCommonFields(item, kind, mode);
    fill(item);
    target.Commit();
    if (!annotationMode_) PublishData();
}

void TCustomPlotix::ClearItems() {
    if (SizeChartBitmap())
        RenderBackground(chartBitmap_->Canvas(), 0, 0, chartBitmap_->Width(), chartBitmap_->Height());
    data_->Clear();
    trace_.Count = 0;
    PublishData();
}

void TCustomPlotix::ClearAnnotations() noexcept { annotations_->Clear(); }

namespace {

// The coordinate mode that the argument types of an annotation stand for: an Integer coordinate
// is a pixel position, a floating-point one a world coordinate.
template <class T>
constexpr bool IsPixel = std::is_integral_v<T>;

// One-point kinds.
template <class TX, class TY>
constexpr Byte OnePointMode() noexcept {
    return IsPixel<TX> ? (IsPixel<TY> ? qcmPixel : qcmPixelXWorldY)
                       : (IsPixel<TY> ? qcmWorldXPixelY : qcmWorld);
}

// Two-point kinds: 0 … 5 from the types of the two points; a combination without a mode of its
// own is taken as world.
template <class TX1, class TY1, class TX2, class TY2>
constexpr Byte TwoPointMode() noexcept {
    constexpr bool x1 = IsPixel<TX1>, y1 = IsPixel<TY1>, x2 = IsPixel<TX2>, y2 = IsPixel<TY2>;
    if constexpr (x1 && y1 && x2 && y2) return qcmPixel;
    else if constexpr (!x1 && !y1 && x2 && y2) return qcmWorldPixel;
    else if constexpr (x1 && y1 && !x2 && !y2) return qcmPixelWorld;
    else if constexpr (x1 && !y1 && x2 && !y2) return qcmPixelXWorldY;
    else if constexpr (!x1 && y1 && !x2 && y2) return qcmWorldXPixelY;
    else return qcmWorld;
}

// The two coordinate pairs of an item, whatever number types the adding operation took.
template <class A, class B, class C, class D>
inline void SetCorners(TqxChartItem& it, A x, B y, C x2, D y2) noexcept {
    it.X = x;
    it.Y = y;
    it.X2 = x2;
    it.Y2 = y2;
}

}  // namespace

template <class TX, class TY>
void TCustomPlotix::AddPoint(Byte kind, TX X, TY Y, bool storesFill) {
    AppendItem(kind, OnePointMode<TX, TY>(), [&](TqxChartItem& it) {
        it.X = X;
        it.Y = Y;
        if (storesFill) it.FillColor = fillColor_;
    });
}

template <class TX1, class TY1, class TX2, class TY2, class Extra>
void TCustomPlotix::AddTwoPoints(Byte kind, TX1 X1, TY1 Y1, TX2 X2, TY2 Y2, Extra extra) {
    AppendItem(kind, TwoPointMode<TX1, TY1, TX2, TY2>(), [&](TqxChartItem& it) {
        SetCorners(it, X1, Y1, X2, Y2);
        it.FillColor = fillColor_;
        extra(it);
    });
}

void TCustomPlotix::SetTextLook(TqxChartItem& item, Integer FontSize, std::optional<TAlignment> Alignment,
                                std::optional<Integer> Background) const noexcept {
    item.IntParam1 = FontSize != 0 ? FontSize : textFont_->Size();
    item.IntParam2 = Background ? *Background : textBkStyle_ == tbSolid ? 1 : 0;
    item.IntParam3 = Alignment ? *Alignment : textAlignment_;
}

template <class TX, class TY>
void TCustomPlotix::AddText(TX X, TY Y, const std::string& Text, Integer FontSize, std::optional<TAlignment> Alignment,
                            std::optional<Integer> Background) {
    AppendItem(ikText, OnePointMode<TX, TY>(), [&](TqxChartItem& it) {
        it.X = X;
        it.Y = Y;
        it.FillColor = fillColor_;
        it.LineWidth = StoreText(Text, it.ShortText);
        SetTextLook(it, FontSize, Alignment, Background);
    });
}

// ---- the pen ------------------------------------------------------------------------------
// The move stores no fill colour; the line stores it, as its kind reads it.

void TCustomPlotix::MovePenTo(Integer X, Integer Y) { AddPoint(ikMoveTo, X, Y, false); }
void TCustomPlotix::MovePenTo(double X, double Y) { AddPoint(ikMoveTo, X, Y, false); }
void TCustomPlotix::MovePenTo(Integer X, double Y) { AddPoint(ikMoveTo, X, Y, false); }
void TCustomPlotix::MovePenTo(double X, Integer Y) { AddPoint(ikMoveTo, X, Y, false); }
void TCustomPlotix::DrawPenTo(Integer X, double Y) { AddPoint(ikLineTo, X, Y, true); }
void TCustomPlotix::DrawPenTo(double X, double Y) { AddPoint(ikLineTo, X, Y, true); }
void TCustomPlotix::DrawPenTo(Integer X, Integer Y) { AddPoint(ikLineTo, X, Y, true); }
void TCustomPlotix::DrawPenTo(double X, Integer Y) { AddPoint(ikLineTo, X, Y, true); }

void TCustomPlotix::MovePenRel(Integer DX, Integer DY) {
    AppendItem(ikMoveRelative, qcmPixel, [&](TqxChartItem& it) {
        it.X = DX;
        it.Y = DY;
    });
}

void TCustomPlotix::DrawPenRel(Integer DX, Integer DY) {
    AppendItem(ikLineRelative, qcmPixel, [&](TqxChartItem& it) {
        it.X = DX;
        it.Y = DY;
        it.FillColor = fillColor_;
    });
}

void TCustomPlotix::PixelVector(double X, double Y, Integer DX, Integer DY) {
    AppendItem(ikPixelVector, qcmWorld, [&](TqxChartItem& it) {
        SetCorners(it, X, Y, DX, DY);
        it.FillColor = fillColor_;
    });
}

// ---- marks ----------------------------------------------------------------------------------

void TCustomPlotix::MarkAt(double X, double Y, Integer Symbol) {
    AppendItem(ikMark, qcmWorld, [&](TqxChartItem& it) {
        it.X = X;
        it.Y = Y;
        it.IntParam3 = Symbol;
    });
}

void TCustomPlotix::MarkAt(Integer X, Integer Y, Integer Symbol) {
    AppendItem(ikMark, qcmPixel, [&](TqxChartItem& it) {
        it.X = X;
        it.Y = Y;
        it.IntParam3 = Symbol;
    });
}

void TCustomPlotix::ErrorBarMark(double X, double Y, double Lower, double Upper, Integer Symbol,
                                 bool Horizontal) {
    AppendItem(ikErrorBarMark, qcmWorld, [&](TqxChartItem& it) {
        SetCorners(it, X, Y, Lower, Upper);
        it.FillColor = fillColor_;
        it.IntParam1 = Horizontal ? 1 : 0;
        it.IntParam3 = Symbol;
    });
}

// The plus mark's three forms are modes 0, 1 and 2 of a two-point kind.
void TCustomPlotix::PlusMark(double X, double Y, double HalfWidth, double HalfHeight) {
    AddTwoPoints(ikPlusMark, X, Y, HalfWidth, HalfHeight, [](TqxChartItem&) {});
}
void TCustomPlotix::PlusMark(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    AddTwoPoints(ikPlusMark, X1, Y1, X2, Y2, [](TqxChartItem&) {});
}
void TCustomPlotix::PlusMark(double X, double Y, Integer HalfWidth, Integer HalfHeight) {
    AddTwoPoints(ikPlusMark, X, Y, HalfWidth, HalfHeight, [](TqxChartItem&) {});
}

// ---- two-point kinds ------------------------------------------------------------------------

namespace {
constexpr auto kNothingMore = [](TqxChartItem&) {};
}  // namespace

void TCustomPlotix::Line(double X1, double Y1, double X2, double Y2) {
    AddTwoPoints(ikLine, X1, Y1, X2, Y2, kNothingMore);
}
void TCustomPlotix::Line(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    AddTwoPoints(ikLine, X1, Y1, X2, Y2, kNothingMore);
}
void TCustomPlotix::Line(double X1, double Y1, Integer X2, Integer Y2) {
    AddTwoPoints(ikLine, X1, Y1, X2, Y2, kNothingMore);
}
void TCustomPlotix::Line(Integer X1, Integer Y1, double X2, double Y2) {
    AddTwoPoints(ikLine, X1, Y1, X2, Y2, kNothingMore);
}

void TCustomPlotix::ShiftedLine(double X1, double Y1, double X2, double Y2, Integer ShiftX,
                                Integer ShiftY) {
    AddTwoPoints(ikShiftedLine, X1, Y1, X2, Y2, [&](TqxChartItem& it) {
        it.IntParam1 = ShiftX;
        it.IntParam2 = ShiftY;
    });
}

// Lines over the whole chart area keep their one coordinate.
void TCustomPlotix::VertLine(double X) { AddPoint(ikVertLine, X, 0.0, true); }
void TCustomPlotix::VertLine(Integer X) { AddPoint(ikVertLine, X, Integer{0}, true); }
void TCustomPlotix::HorizLine(double Y) { AddPoint(ikHorizLine, 0.0, Y, true); }
void TCustomPlotix::HorizLine(Integer Y) { AddPoint(ikHorizLine, Integer{0}, Y, true); }

namespace {
// The arrow kinds' own fields.
auto ArrowHead(Integer HeadLength, bool Hollow) {
    return [=](TqxChartItem& it) {
        it.Hollow = Hollow;
        it.IntParam1 = HeadLength;
    };
}
}  // namespace

void TCustomPlotix::Arrow(double X1, double Y1, double X2, double Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::Arrow(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::Arrow(double X1, double Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::Arrow(Integer X1, Integer Y1, double X2, double Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::Arrow(Integer X1, double Y1, Integer X2, double Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::Arrow(double X1, Integer Y1, double X2, Integer Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}

void TCustomPlotix::DoubleArrow(double X1, double Y1, double X2, double Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikDoubleArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::DoubleArrow(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer HeadLength,
                                bool Hollow) {
    AddTwoPoints(ikDoubleArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::DoubleArrow(double X1, double Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikDoubleArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::DoubleArrow(Integer X1, Integer Y1, double X2, double Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikDoubleArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::DoubleArrow(Integer X1, double Y1, Integer X2, double Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikDoubleArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}
void TCustomPlotix::DoubleArrow(double X1, Integer Y1, double X2, Integer Y2, Integer HeadLength, bool Hollow) {
    AddTwoPoints(ikDoubleArrow, X1, Y1, X2, Y2, ArrowHead(HeadLength, Hollow));
}

// ---- shapes ---------------------------------------------------------------------------------

namespace {
auto RectangleFill(bool Hollow) {
    return [=](TqxChartItem& it) { it.Hollow = Hollow; };
}
auto FrameOf(TFrameStyle Style, TColor Color1, TColor Color2) {
    return [=](TqxChartItem& it) {
        it.FrameStyle = Style;
        it.FrameColor1 = Color1;
        it.FrameColor2 = Color2;
    };
}
}  // namespace

void TCustomPlotix::Rectangle(double X1, double Y1, double X2, double Y2, bool Hollow) {
    AddTwoPoints(ikRectangle, X1, Y1, X2, Y2, RectangleFill(Hollow));
}
void TCustomPlotix::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2, bool Hollow) {
    AddTwoPoints(ikRectangle, X1, Y1, X2, Y2, RectangleFill(Hollow));
}
void TCustomPlotix::Rectangle(double X1, double Y1, Integer X2, Integer Y2, bool Hollow) {
    AddTwoPoints(ikRectangle, X1, Y1, X2, Y2, RectangleFill(Hollow));
}
void TCustomPlotix::Rectangle(Integer X1, Integer Y1, double X2, double Y2, bool Hollow) {
    AddTwoPoints(ikRectangle, X1, Y1, X2, Y2, RectangleFill(Hollow));
}

void TCustomPlotix::FramedBox(double X1, double Y1, double X2, double Y2, TFrameStyle Style, TColor Color1,
                              TColor Color2) {
    AddTwoPoints(ikFramedBox, X1, Y1, X2, Y2, FrameOf(Style, Color1, Color2));
}
void TCustomPlotix::FramedBox(Integer X1, Integer Y1, Integer X2, Integer Y2, TFrameStyle Style, TColor Color1,
                              TColor Color2) {
    AddTwoPoints(ikFramedBox, X1, Y1, X2, Y2, FrameOf(Style, Color1, Color2));
}
void TCustomPlotix::FramedBox(double X1, double Y1, Integer X2, Integer Y2, TFrameStyle Style, TColor Color1,
                              TColor Color2) {
    AddTwoPoints(ikFramedBox, X1, Y1, X2, Y2, FrameOf(Style, Color1, Color2));
}
void TCustomPlotix::FramedBox(Integer X1, Integer Y1, double X2, double Y2, TFrameStyle Style, TColor Color1,
                              TColor Color2) {
    AddTwoPoints(ikFramedBox, X1, Y1, X2, Y2, FrameOf(Style, Color1, Color2));
}

void TCustomPlotix::Bar3D(double X1, double Y1, double X2, double Y2, Integer Angle, Integer Depth) {
    AddTwoPoints(ikBar3D, X1, Y1, X2, Y2, [&](TqxChartItem& it) {
        it.IntParam1 = Angle;
        it.IntParam2 = Depth;
    });
}

void TCustomPlotix::EllipseAt(double X, double Y, double RadiusX, double RadiusY, bool Hollow) {
    AddTwoPoints(ikEllipse, X, Y, RadiusX, RadiusY, RectangleFill(Hollow));
}

namespace {
// Radians as whole numbers of 1e-8 radian, saturated to what the field holds (NaN gives 0).
Integer ArcAngle(double radians) noexcept {
    const Int64 v = Round(static_cast<Extended>(radians) * 100000000.0L);
    return static_cast<Integer>(std::clamp<Int64>(v, std::numeric_limits<Integer>::min(),
                                                  std::numeric_limits<Integer>::max()));
}
}  // namespace

// The arc reads no fill colour, so it stores none.
void TCustomPlotix::ArcAt(double X, double Y, double RadiusX, double RadiusY, double StartAngle,
                          double EndAngle) {
    AppendItem(ikArc, qcmWorld, [&](TqxChartItem& it) {
        SetCorners(it, X, Y, RadiusX, RadiusY);
        it.IntParam1 = ArcAngle(StartAngle);
        it.IntParam2 = ArcAngle(EndAngle);
    });
}

void TCustomPlotix::PixelBox(double X, double Y, Integer HalfWidth, Integer HalfHeight, bool Hollow) {
    AppendItem(ikPixelBox, qcmWorld, [&](TqxChartItem& it) {
        it.X = X;
        it.Y = Y;
        it.FillColor = fillColor_;
        it.Hollow = Hollow;
        it.IntParam1 = HalfWidth;
        it.IntParam2 = HalfHeight;
    });
}

// ---- texts ----------------------------------------------------------------------------------

void TCustomPlotix::TextAt(double X, double Y, const std::string& Text, Integer FontSize,
                           std::optional<TAlignment> Alignment, std::optional<Integer> Background) {
    AddText(X, Y, Text, FontSize, Alignment, Background);
}
void TCustomPlotix::TextAt(Integer X, Integer Y, const std::string& Text, Integer FontSize,
                           std::optional<TAlignment> Alignment, std::optional<Integer> Background) {
    AddText(X, Y, Text, FontSize, Alignment, Background);
}
void TCustomPlotix::TextAt(Integer X, double Y, const std::string& Text, Integer FontSize,
                           std::optional<TAlignment> Alignment, std::optional<Integer> Background) {
    AddText(X, Y, Text, FontSize, Alignment, Background);
}
void TCustomPlotix::TextAt(double X, Integer Y, const std::string& Text, Integer FontSize,
                           std::optional<TAlignment> Alignment, std::optional<Integer> Background) {
    AddText(X, Y, Text, FontSize, Alignment, Background);
}

void TCustomPlotix::OffsetText(double X, double Y, Integer DX, Integer DY, const std::string& Text,
                               Integer FontSize, std::optional<TAlignment> Alignment,
                               std::optional<Integer> Background) {
    AppendItem(ikOffsetText, qcmWorld, [&](TqxChartItem& it) {
        SetCorners(it, X, Y, DX, DY);
        it.FillColor = fillColor_;
        it.LineWidth = StoreText(Text, it.ShortText);
        SetTextLook(it, FontSize, Alignment, Background);
    });
}

}  // namespace kvb
