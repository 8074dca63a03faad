// Shortening a polyline without changing its pixels. Internal to platform/graphics.
//
// A run of consecutive points in one pixel column (equal X) joins them by vertical segments
// only; which pixels those cover depends on nothing but the lowest and highest Y of the run,
// on whether the run leaves each of the two again, and on the run's first and last point,
// where the segments into and out of the run end and start. So every run can be replaced by
// at most four of its points, and likewise every run in one pixel row (equal Y).
//
// The replacement is exact for strokes that paint the union of their segments' pixel sets in
// one colour, and only for those:
//   - one-pixel solid lines: a vertical segment covers its column from its first point up to
//     but not including its last. Over a run that is every Y from the lowest to the highest,
//     except an extreme the run never leaves (one that is only its last point); the kept
//     points cover the same. The segments into and out of the run keep their end points,
//     so the line rule's ties and the clipping treat them as before.
//   - wide lines: a segment paints the pixels whose centre lies closer than Width / 2 to it,
//     and a run's segments together form the closed segment from its lowest to its highest
//     point, so the run paints what that segment paints. WidePolyline's arithmetic agrees for
//     any Integer coordinates: along a column every piece's band is exactly X ± Width / 2 and
//     its test of whether a row lies between its ends decides exactly (the products stay
//     below 2^64 or far from the bound), the discs at the ends shrink monotonically with the
//     distance to the row, so beyond the run only the nearest end counts; along a row every
//     piece sees the same row distance, its band test decides exactly, and the spans of
//     pieces sharing an end meet.
// A stroke whose pixels depend on how often or in which order a pixel is painted (XOR and the
// other mixing modes on one-pixel lines, dash patterns that run on along the path) must not
// be reduced.
#pragma once

#include <algorithm>
#include <span>
#include <utility>

#include "platform/graphics/Graphics.h"

namespace kvb::raster {

// Passes on the points that stand for one run: its first point, the extremes in an order that
// leaves each painted extreme towards another point, and its last point. Only the last point
// can be an extreme the run never leaves, and then it stays last and is reached only once.
// LoLeft and HiLeft say whether the run leaves its lowest and highest value; Point makes a
// point from a value along the run.
template <class Point, class Next>
void EmitRun(Integer first, Integer last, Integer lo, Integer hi, bool loLeft, bool hiLeft,
             Point point, Next& next) {
    next.Push(point(first));
    if (lo == hi) return;  // all points alike: the first is the last
    Integer emitted = first;
    auto emit = [&](Integer v) {
        if (v == emitted) return;  // a segment of no length paints nothing
        emitted = v;
        next.Push(point(v));
    };
    if (loLeft && hiLeft) {
        Integer m1 = lo, m2 = hi;
        if (last == hi || (last != lo && first == hi)) std::swap(m1, m2);
        emit(m1);
        emit(m2);
    } else {
        emit(loLeft ? lo : hi);
    }
    emit(last);
}

// Takes the points of a polyline one at a time and passes on a polyline with the same pixels
// to Next (anything with Push(TPoint) and Finish()), merging runs of equal Y (Column = false)
// or of equal X (Column = true).
template <bool Column, class Next>
class RunReducer {
public:
    explicit RunReducer(Next& next) noexcept : next_(next) {}

    void Push(TPoint p) {
        const Integer key = Column ? p.X : p.Y, v = Column ? p.Y : p.X;
        if (!open_) {
            Start(key, v);
            return;
        }
        if (key != key_) {
            Flush();
            Start(key, v);
            return;
        }
        if (v == last_) return;
        // The run leaves last_: if it is an extreme, the extreme is painted.
        if (last_ == lo_) loLeft_ = true;
        if (last_ == hi_) hiLeft_ = true;
        if (v < lo_) {
            lo_ = v;
            loLeft_ = false;
        } else if (v > hi_) {
            hi_ = v;
            hiLeft_ = false;
        }
        last_ = v;
    }

    void Finish() {
        if (open_) Flush();
        open_ = false;
        next_.Finish();
    }

private:
    void Start(Integer key, Integer v) noexcept {
        open_ = true;
        key_ = key;
        first_ = last_ = lo_ = hi_ = v;
        loLeft_ = hiLeft_ = false;
    }

    void Flush() {
        const Integer key = key_;
        EmitRun(first_, last_, lo_, hi_, loLeft_, hiLeft_,
                [key](Integer v) { return Column ? TPoint{key, v} : TPoint{v, key}; }, next_);
    }

    Next& next_;
    bool open_ = false;
    Integer key_ = 0, first_ = 0, last_ = 0, lo_ = 0, hi_ = 0;
    bool loLeft_ = false, hiLeft_ = false;
};

// Reduces the runs in columns, then those in rows, into the sink. Columns come first and take
// the fast loop: a chart's curve has many points per column.
template <class Sink>
void ReducePolyline(std::span<const TPoint> points, Sink& sink) {
    RunReducer<false, Sink> rows(sink);
    const TPoint* p = points.data();
    const std::size_t n = points.size();
    std::size_t i = 0;
    while (i < n) {
        const Integer x = p[i].X, first = p[i].Y;
        Integer lo = first, hi = first;
        std::size_t j = i + 1;
        for (; j < n && p[j].X == x; ++j) {
            lo = std::min(lo, p[j].Y);
            hi = std::max(hi, p[j].Y);
        }
        const Integer last = p[j - 1].Y;
        // An extreme other than the last point is left again; the last point, if it is an
        // extreme, is left when it occurs before the run's final stretch of equal points.
        bool loLeft = true, hiLeft = true;
        if (lo != hi && (last == lo || last == hi)) {
            std::size_t s = j - 1;
            while (s > i && p[s - 1].Y == last) --s;
            bool before = false;
            for (std::size_t k = i; k < s && !before; ++k) before = p[k].Y == last;
            (last == lo ? loLeft : hiLeft) = before;
        }
        EmitRun(first, last, lo, hi, loLeft, hiLeft, [x](Integer v) { return TPoint{x, v}; }, rows);
        i = j;
    }
    rows.Finish();
}

}  // namespace kvb::raster
