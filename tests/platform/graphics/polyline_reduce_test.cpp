// Polylines drawn through the run reducer against the same polylines drawn segment by segment
// (TCanvas::SetReducePolylines(false)): hand-worked pictures of the shapes where a shortcut
// would go wrong, what the reducer keeps, and many thousands of seeded random polylines of
// every kind, pen and mode, which must leave identical bitmaps.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "platform/graphics/raster/Reduce.h"
#include "raster_test_util.h"

namespace kvb {
namespace {

using testing::MakeBitmap;

constexpr Integer kMin = std::numeric_limits<Integer>::min();
constexpr Integer kMax = std::numeric_limits<Integer>::max();

std::vector<TPoint> Transposed(std::vector<TPoint> pts) {
    for (TPoint& p : pts) std::swap(p.X, p.Y);
    return pts;
}

std::vector<std::string> Transposed(const std::vector<std::string>& rows) {
    std::vector<std::string> out(rows.empty() ? 0 : rows[0].size(), std::string(rows.size(), '.'));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) out[x][y] = rows[y][x];
    return out;
}

// The polyline drawn both ways on a white bitmap in black: the picture with the reduction, and
// whether it equals the one without.
std::vector<std::string> DrawBothWays(Integer w, Integer h, const std::vector<TPoint>& pts, bool& same) {
    auto a = MakeBitmap(w, h), b = MakeBitmap(w, h);
    a->Canvas()->Polyline(pts);
    b->Canvas()->SetReducePolylines(false);
    b->Canvas()->Polyline(pts);
    same = testing::Picture(*a) == testing::Picture(*b);
    return testing::Picture(*a);
}

struct PictureCase {
    const char* Name;
    std::vector<TPoint> Points;
    std::vector<std::string> Want;
};

// One column (x = 1) of ten rows unless the case says otherwise. Each picture is worked out
// from the line rule: a segment covers its pixels up to, not including, its last point.
TEST(PolylineReduce, RunsInOneColumnCoverWhatTheirSegmentsCover) {
    const std::vector<PictureCase> cases = {
        // 5→0 covers 5..1, 0→9 covers 0..8, 9→0 covers 9..1: all ten. Keeping only the first
        // point, the highest, the lowest and the last (5, 9, 0) would lose row 0.
        {"lowest left early, reached again at the end", {{1, 5}, {1, 0}, {1, 9}, {1, 0}},
         {".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."}},
        // 1→5, 5→3, 3→8: rows 1..7; row 8 is only the end point.
        {"highest never left", {{1, 1}, {1, 5}, {1, 3}, {1, 8}},
         {"...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "...", "..."}},
        // The same run followed by a step right: that segment starts at (1, 8) and paints it.
        {"highest left by the next segment", {{1, 1}, {1, 5}, {1, 3}, {1, 8}, {2, 8}},
         {"...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "..."}},
        // 2→6, 6→6 (nothing), 6→4 paints 6 and 5, 4→6 paints 4 and 5: rows 2..6.
        {"highest left, then reached again last", {{1, 2}, {1, 6}, {1, 6}, {1, 4}, {1, 6}},
         {"...", "...", ".#.", ".#.", ".#.", ".#.", ".#.", "...", "...", "..."}},
        // Repeated points paint nothing of their own; the last of the run is row 3.
        {"repeated points", {{1, 3}, {1, 3}, {1, 7}, {1, 7}, {1, 3}, {1, 3}},
         {"...", "...", "...", ".#.", ".#.", ".#.", ".#.", ".#.", "...", "..."}},
        {"one point many times", {{1, 4}, {1, 4}, {1, 4}, {1, 4}},
         {"...", "...", "...", "...", "...", "...", "...", "...", "...", "..."}},
        // Rows 0..6 in column 0, then (0, 2)→(4, 3): at x = 2 the line is half-way between rows
        // 2 and 3 and takes row 2; the segment is decided by the run's last point, not by an
        // extreme of the run.
        {"the segment out of a run starts at its last point", {{0, 0}, {0, 6}, {0, 2}, {4, 3}},
         {"#....", "#....", "###..", "#..#.", "#....", "#....", "#....", "....."}},
        // Far outside in both directions and back: the whole visible column, drawn once.
        {"a run through the whole Integer range", {{1, kMin}, {1, kMax}, {1, -5}, {1, kMax}, {1, kMin}},
         {".#.", ".#.", ".#.", ".#.", ".#.", ".#."}},
    };
    for (const auto& c : cases) {
        const Integer w = static_cast<Integer>(c.Want[0].size()), h = static_cast<Integer>(c.Want.size());
        bool same = false;
        EXPECT_EQ(testing::Join(DrawBothWays(w, h, c.Points, same)), testing::Join(c.Want)) << c.Name;
        EXPECT_TRUE(same) << c.Name;
        // The same shapes along a row.
        EXPECT_EQ(testing::Join(DrawBothWays(h, w, Transposed(c.Points), same)),
                  testing::Join(Transposed(c.Want)))
            << c.Name << " (along a row)";
        EXPECT_TRUE(same) << c.Name << " (along a row)";
    }
}

// A clip rectangle cuts the run: only what lies inside is painted.
TEST(PolylineReduce, ClipRectangleCutsARun) {
    auto bmp = MakeBitmap(4, 8);
    bmp->Canvas()->SetClipRect(Rect(0, 2, 4, 6));
    const std::vector<TPoint> pts = {{1, 0}, {1, 7}, {1, 1}, {1, 9}, {2, 9}, {2, -3}};
    bmp->Canvas()->Polyline(pts);
    EXPECT_PICTURE(*bmp, {"....", "....", ".##.", ".##.", ".##.", ".##.", "....", "...."});
}

// What the reducer passes on: at most four points per run, the first and last of every run
// kept, and nothing lost where no two consecutive points share a column or a row.
struct Recorder {
    std::vector<TPoint> Points;
    int Finished = 0;
    void Push(TPoint p) { Points.push_back(p); }
    void Finish() { ++Finished; }
};

TEST(PolylineReduce, KeepsAtMostFourPointsOfARun) {
    std::mt19937 rng(5);
    std::vector<TPoint> pts;
    for (Integer x = 0; x < 100; ++x)
        for (int i = 0; i < 1000; ++i) pts.push_back({x, static_cast<Integer>(rng() % 600)});
    Recorder r;
    raster::ReducePolyline(pts, r);
    EXPECT_EQ(r.Finished, 1);
    ASSERT_LE(r.Points.size(), 400u);
    for (Integer x = 0; x < 100; ++x) {
        std::vector<TPoint> kept;
        for (const TPoint& p : r.Points)
            if (p.X == x) kept.push_back(p);
        ASSERT_GE(kept.size(), 2u);
        EXPECT_EQ(kept.front(), pts[std::size_t(x) * 1000]);
        EXPECT_EQ(kept.back(), pts[std::size_t(x) * 1000 + 999]);
    }

    // A diagonal staircase has no runs: every point stays.
    std::vector<TPoint> diagonal;
    for (Integer i = 0; i < 50; ++i) diagonal.push_back({i, 2 * i});
    Recorder d;
    raster::ReducePolyline(diagonal, d);
    EXPECT_EQ(d.Points, diagonal);

    // A row run alone: first, extremes, last.
    const std::vector<TPoint> row = {{3, 7}, {9, 7}, {-4, 7}, {5, 7}, {1, 7}, {2, 8}};
    Recorder rr;
    raster::ReducePolyline(row, rr);
    EXPECT_EQ(rr.Points, (std::vector<TPoint>{{3, 7}, {-4, 7}, {9, 7}, {1, 7}, {2, 8}}));
}

// Wide pens: the reduced path covers the same capsules. Compared with the plain path on shapes
// whose ends sit on both sides of pixel centres, for odd and even widths.
TEST(PolylineReduce, WidePensCoverTheSameCapsules) {
    const std::vector<std::vector<TPoint>> shapes = {
        {{6, 5}, {6, 30}, {6, 2}, {6, 20}, {14, 20}, {14, 20}, {14, 9}},
        {{3, 12}, {25, 12}, {-8, 12}, {18, 12}, {18, 3}, {30, 3}, {1, 3}, {20, 3}},
        {{10, kMin}, {10, kMax}, {10, 15}, {11, 15}, {11, -40000}, {11, 40000}, {12, 7}},
        {{-30000, 8}, {30000, 8}, {4, 8}, {kMin, 8}, {kMax, 9}},
    };
    for (const Integer width : {2, 3, 4, 5, 8, 13}) {
        for (std::size_t s = 0; s < shapes.size(); ++s) {
            auto a = MakeBitmap(32, 28), b = MakeBitmap(32, 28);
            a->Canvas()->Pen()->SetWidth(width);
            b->Canvas()->Pen()->SetWidth(width);
            b->Canvas()->SetReducePolylines(false);
            a->Canvas()->Polyline(shapes[s]);
            b->Canvas()->Polyline(shapes[s]);
            EXPECT_EQ(testing::Join(testing::Picture(*a)), testing::Join(testing::Picture(*b)))
                << "shape " << s << " width " << width;
        }
    }
}

// ---------------------------------------------------------------------------------------
// The differential test

enum Shape { kWalk, kSineNoise, kSteps, kSpikes, kConstantRuns, kVerticalRuns, kHorizontalRuns, kFarOutside, kShapes };
const char* const kShapeNames[] = {"walk", "sine+noise", "steps", "spikes", "constant runs",
                                   "vertical runs", "horizontal runs", "far outside"};

struct Generator {
    std::mt19937& Rng;
    Integer W, H;

    Integer Uniform(Int64 lo, Int64 hi) {  // lo..hi inclusive
        return static_cast<Integer>(lo + static_cast<Int64>(Rng() % static_cast<std::uint64_t>(hi - lo + 1)));
    }
    Integer AnyInteger() { return static_cast<Integer>(Rng()); }
    // Mostly on or near the bitmap, now and then far off or at the ends of the range.
    Integer Far(Integer extent) {
        switch (Rng() % 6) {
            case 0: return Uniform(-30000, 30000);
            case 1: return Rng() % 2 ? kMax - Uniform(0, 3) : kMin + Uniform(0, 3);
            case 2: return AnyInteger();
            default: return Uniform(-3, extent + 3);
        }
    }

    std::vector<TPoint> Make(Shape shape, std::size_t n) {
        std::vector<TPoint> p;
        p.reserve(n);
        const double perColumn = 1 + std::exp2(Rng() % 12);  // points per column, 2 … 2049
        switch (shape) {
            case kWalk: {
                Integer x = Uniform(-4, W + 4), y = Uniform(-4, H + 4);
                const Integer jump = 1 + Uniform(0, 4);
                for (std::size_t i = 0; i < n; ++i) {
                    p.push_back({x, y});
                    if (Rng() % 4 == 0) x += Uniform(-1, 1);
                    y += Uniform(-jump, jump);
                }
                break;
            }
            case kSineNoise:
            case kSpikes: {
                const Integer x0 = Uniform(-10, W / 2);
                const double amp = Uniform(0, H), noise = Uniform(0, H / 2 + 1), cy = Uniform(-5, H + 5);
                const double f = Uniform(1, 200) / 1000.0;
                std::normal_distribution<double> gauss(0, noise / 3 + 0.01);
                for (std::size_t i = 0; i < n; ++i) {
                    const Integer x = x0 + static_cast<Integer>(double(i) / perColumn);
                    Integer y = static_cast<Integer>(std::lround(cy + amp * std::sin(f * double(i)) + gauss(Rng)));
                    if (shape == kSpikes && Rng() % 50 == 0) y = Far(H);
                    if (shape == kSpikes && Rng() % 400 == 0) p.push_back({Far(W), y});
                    else p.push_back({x, y});
                }
                break;
            }
            case kSteps: {
                Integer x = Uniform(-5, 5), y = Uniform(0, H);
                while (p.size() < n) {
                    const Integer len = Uniform(1, 3 * W);
                    for (Integer k = 0; k < len && p.size() < n; ++k) p.push_back({x + k / 3, y});
                    x += len / 3;
                    y = Rng() % 8 == 0 ? Far(H) : Uniform(-2, H + 2);
                }
                break;
            }
            case kConstantRuns: {
                while (p.size() < n) {
                    const TPoint q{Uniform(-2, W + 2), Uniform(-2, H + 2)};
                    const std::size_t len = 1 + Rng() % 20;
                    for (std::size_t k = 0; k < len && p.size() < n; ++k) p.push_back(q);
                }
                break;
            }
            case kVerticalRuns:
            case kHorizontalRuns: {
                const bool vertical = shape == kVerticalRuns;
                const Integer along = vertical ? H : W, across = vertical ? W : H;
                while (p.size() < n) {
                    const Integer key = Rng() % 10 == 0 ? Far(across) : Uniform(-2, across + 2);
                    const std::size_t len = 1 + Rng() % static_cast<std::size_t>(perColumn + 1);
                    for (std::size_t k = 0; k < len && p.size() < n; ++k) {
                        const Integer v = Rng() % 20 == 0 ? Far(along) : Uniform(-3, along + 3);
                        p.push_back(vertical ? TPoint{key, v} : TPoint{v, key});
                    }
                }
                break;
            }
            case kFarOutside:
            default: {
                Integer x = Far(W);
                for (std::size_t i = 0; i < n; ++i) {
                    if (Rng() % 6 == 0) x = Far(W);
                    p.push_back({x, Rng() % 3 == 0 ? Far(H) : Uniform(-3, H + 3)});
                }
                break;
            }
        }
        return p;
    }
};

std::string FirstDifference(const TBitmap& a, const TBitmap& b) {
    for (Integer y = 0; y < a.Height(); ++y)
        for (Integer x = 0; x < a.Width(); ++x)
            if (a.ScanLine(y)[x] != b.ScanLine(y)[x]) {
                std::ostringstream s;
                s << "first difference at (" << x << ", " << y << ")";
                return s.str();
            }
    return {};
}

TEST(PolylineReduce, RandomPolylinesGiveIdenticalBitmaps) {
    std::mt19937 rng(1511);
    TBitmap reduced, plain;
    std::size_t points = 0, passedOn = 0;
    constexpr TPenStyle kStyles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame};
    constexpr Integer kWidths[] = {2, 3, 4, 5, 6, 7, 8, 11, 16, 31, 200};
    for (int k = 0; k < 10000; ++k) {
        const Integer w = 1 + static_cast<Integer>(rng() % 96), h = 1 + static_cast<Integer>(rng() % 72);
        reduced.SetSize(w, h);
        plain.SetSize(w, h);
        // A background of many colours, the same for both, so that modes that read it show.
        const std::uint32_t salt = rng();
        for (Integer i = 0; i < w * h; ++i)
            reduced.Bits()[i] = plain.Bits()[i] = 0xFF000000u | ((std::uint32_t(i) * 2654435761u + salt) >> 8);

        // Pens: the reducible ones (copy modes, solid one-pixel, any wide) most of the time.
        const bool thin = rng() % 5 < 3;
        Integer width = thin ? 1 : kWidths[rng() % std::size(kWidths)];
        // Sizes: mostly short, some thousands, a few of 100,000 points. Wide lines drawn
        // segment by segment are slow, so fewer of them are long.
        const unsigned sizeKind = rng() % 10000;
        const std::size_t n = sizeKind < 7000                 ? 2 + rng() % 63
                              : thin && sizeKind < 9500        ? 65 + rng() % 1200
                              : thin && sizeKind < 9985        ? 2000 + rng() % 6000
                              : thin                          ? std::size_t(100000)
                              : sizeKind < 9995               ? 65 + rng() % 120
                                                              : std::size_t(20000);
        if (width > 31 && n > 64) width = 31;  // keeps the plain wide path quick
        const Shape shape = static_cast<Shape>(rng() % kShapes);
        Generator gen{rng, w, h};
        const std::vector<TPoint> pts = gen.Make(shape, n);

        const TPenStyle style = rng() % 3 == 0 ? kStyles[rng() % std::size(kStyles)] : psSolid;
        const TPenMode mode = rng() % 4 == 0 ? static_cast<TPenMode>(rng() % 16)
                              : rng() % 2 ? pmCopy : (rng() % 2 ? pmBlack : pmNotCopy);
        const TColor colour = static_cast<TColor>(rng() & 0xFFFFFFu), brush = static_cast<TColor>(rng() & 0xFFFFFFu);
        const bool clip = rng() % 4 == 0, solidBrush = rng() % 2 == 0;
        const TRect clipRect = Rect(static_cast<Integer>(rng() % (w + 1)) - 1, static_cast<Integer>(rng() % (h + 1)) - 1,
                                    static_cast<Integer>(rng() % (w + 2)), static_cast<Integer>(rng() % (h + 2)));
        for (TBitmap* bmp : {&reduced, &plain}) {
            TCanvas* c = bmp->Canvas();
            c->SetReducePolylines(bmp == &reduced);
            c->Pen()->SetWidth(width);
            c->Pen()->SetStyle(style);
            c->Pen()->SetMode(mode);
            c->Pen()->SetColor(colour);
            c->Brush()->SetColor(brush);
            c->Brush()->SetStyle(solidBrush ? bsSolid : bsClear);
            if (clip)
                c->SetClipRect(clipRect);
            else
                c->ResetClipRect();
            c->Polyline(pts);
        }
        ASSERT_EQ(std::memcmp(reduced.Bits(), plain.Bits(), sizeof(std::uint32_t) * std::size_t(w) * h), 0)
            << "polyline " << k << ": " << kShapeNames[shape] << ", " << n << " points, width " << width
            << ", style " << int(style) << ", mode " << int(mode) << ", bitmap " << w << "x" << h
            << (clip ? ", clipped" : "") << ": " << FirstDifference(reduced, plain);

        struct Count {
            std::size_t N = 0;
            void Push(TPoint) noexcept { ++N; }
            void Finish() noexcept {}
        } kept;
        raster::ReducePolyline(pts, kept);
        points += pts.size();
        passedOn += kept.N;
    }
    // The shapes must give the reducer work: most of their points fall in runs.
    EXPECT_LT(passedOn * 2, points) << passedOn << " of " << points << " points kept";
}

}  // namespace
}  // namespace kvb
