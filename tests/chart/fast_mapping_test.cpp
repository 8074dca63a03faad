// TAxisMapping::MapFast and the batched and paired mappings against TAxisMapping::Map, value by
// value: random and hand-made mappings (linear, logarithmic, reversed, without extent, with
// coefficients beyond the double's range), and values that land on or right next to rounding
// boundaries, the clamp limits, the logarithmic floor, or are NaN, infinite, huge, tiny or any
// bit pattern at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "chart/FastMapping.h"

namespace kvb {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double FromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string Describe(const TAxisMapping& m, double v) {
    std::ostringstream s;
    s << std::hexfloat << "K " << m.K << " D " << m.D << (m.Logarithmic ? " log" : " linear") << " LowEnd "
      << std::dec << m.LowEnd << std::hexfloat << ", value " << v;
    return s.str();
}

// The values worth asking a mapping about: where it puts pixel boundaries and limits, and the
// usual suspects.
std::vector<double> ValuesFor(const TAxisMapping& m, std::mt19937_64& rng, int count) {
    std::vector<double> v = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, kNaN, -kNaN, kInf, -kInf, DBL_MAX, -DBL_MAX,
                             DBL_MIN, -DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, 1e-100, 2e-100,
                             std::nextafter(1e-100, 0.0), std::nextafter(1e-100, 1.0),
                             std::nextafter(std::nextafter(1e-100, 1.0), 1.0), std::nextafter(1.0, 0.0),
                             std::nextafter(1.0, 2.0), 1e300, 1e-300, 2147483647.0, 2147483647.5};
    // The world value that lands on pixel position h (through the extended inverse), and its
    // closest neighbours: rounding boundaries when h is a half.
    auto around = [&](Extended h, int reach) {
        if (m.K == 0 || !std::isfinite(m.K)) return;
        Extended w = (h - m.D) / m.K;
        if (m.Logarithmic) w = std::exp(w);
        if (!std::isfinite(w)) return;
        double d = static_cast<double>(w);
        for (int i = 0; i < reach; ++i) d = std::nextafter(d, -kInf);
        for (int i = 0; i < 2 * reach + 1; ++i, d = std::nextafter(d, kInf)) v.push_back(d);
    };
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        switch (i % 8) {
            case 0:  // halves among the pixels of a window
            case 1: around(Extended(static_cast<Integer>(rng() % 8001) - 4000) + 0.5L, 2); break;
            case 2: around(Extended(static_cast<Integer>(rng() % 8001) - 4000) + Extended(unit(rng)), 0); break;
            case 3:  // the clamp limits and halves far out
                around((rng() % 2 ? 2147483647.0L : -2147483647.0L) + (Extended(rng() % 5) - 2) * 0.5L, 3);
                break;
            case 4: around(Extended(static_cast<std::int64_t>(rng() >> 20) - (std::int64_t(1) << 43)) + 0.5L, 1); break;
            case 5: v.push_back(FromBits(rng())); break;  // any double at all
            case 6: v.push_back((rng() % 2 ? 1 : -1) * std::ldexp(unit(rng), static_cast<int>(rng() % 2100) - 1075)); break;
            default: v.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 20001) - 10000) / 4); break;
        }
    }
    return v;
}

// Mappings as the chart makes them, for random geometries and ranges.
TAxisMapping RandomChartMapping(std::mt19937_64& rng) {
    TChartGeometry g;
    g.Width = 1 + static_cast<Integer>(rng() % 4000);
    g.Height = 1 + static_cast<Integer>(rng() % 3000);
    g.MarginLeft = static_cast<Integer>(rng() % 200);
    g.MarginRight = static_cast<Integer>(rng() % 200);
    g.MarginTop = static_cast<Integer>(rng() % 200);
    g.MarginBottom = static_cast<Integer>(rng() % 200);
    const bool log = rng() % 3 == 0;
    std::uniform_real_distribution<double> unit(0, 1);
    auto end = [&]() {
        const double mag = std::pow(10.0, unit(rng) * 200 - 100);
        return log ? mag : (rng() % 2 ? mag : -mag) * (rng() % 4 == 0 ? 1e200 : 1.0);
    };
    double lo = end(), hi = end();
    if (rng() % 5 == 0) hi = std::nextafter(lo, kInf);  // the narrowest range there is
    TAxisMapping m;
    const bool ok = rng() % 2 ? ComputeXMapping(g, lo, hi, log, m) : ComputeYMapping(g, lo, hi, log, m);
    if (!ok) ComputeXMapping(g, lo, hi, false, m);
    return m;
}

TEST(FastMapping, EqualsMapForEveryValue) {
    std::mt19937_64 rng(1515);
    std::vector<TAxisMapping> mappings;
    // By hand: ties everywhere, no extent, coefficients beyond the double's range or not
    // finite, the clamp limits.
    const std::vector<std::pair<Extended, Extended>> kd = {
        {1, 0.5L}, {0.5L, 0}, {-0.5L, 0.25L}, {1, 0}, {-1, 800}, {3, 2147483646.5L}, {0, 400.5L},
        {0, 400}, {0, -0.5L}, {0, 2147483647.5L}, {0, -1e30L}, {1e-320L, 3.5L}, {1e-4000L, 0.5L},
        {1e400L, 0}, {1e4000L, 1}, {0x1p-1020L, 0}, {0x1p1020L, 0}, {1e-300L, 1e-320L}, {2, 1e-4000L},
        {1, 1e4000L}, {std::numeric_limits<Extended>::infinity(), 0}, {1, std::numeric_limits<Extended>::quiet_NaN()},
        {std::numeric_limits<Extended>::quiet_NaN(), 0}, {800 / 3.0L, -1e-3L}, {1.0L / 3, 1.0L / 3}};
    for (const auto& [k, d] : kd)
        for (const bool log : {false, true}) {
            TAxisMapping m;
            m.K = k;
            m.D = d;
            m.Logarithmic = log;
            m.LowEnd = log ? 600 : 0;
            m.PrepareFast();
            mappings.push_back(m);
        }
    for (int i = 0; i < 300; ++i) mappings.push_back(RandomChartMapping(rng));

    for (const TAxisMapping& m : mappings) {
        const std::vector<double> values = ValuesFor(m, rng, 8000);
        std::vector<Integer> batch(values.size());
        m.MapMany(values, batch);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Integer want = m.Map(values[i]);
            ASSERT_EQ(m.MapFast(values[i]), want) << Describe(m, values[i]);
            ASSERT_EQ(batch[i], want) << "in a batch: " << Describe(m, values[i]);
        }
    }
}

// Sweeps across pixel boundaries: every double from just below to just above the world value
// of a half, on the mappings of a real chart, where the double result lies closest to the
// boundary.
TEST(FastMapping, EveryDoubleAcrossAHalf) {
    TChartGeometry g;
    g.Width = 801;
    g.Height = 601;
    g.MarginLeft = 40;
    g.MarginRight = 10;
    g.MarginTop = 5;
    g.MarginBottom = 30;
    std::vector<TAxisMapping> mappings(4);
    ComputeXMapping(g, -3.7, 12.1, false, mappings[0]);
    ComputeYMapping(g, 1e6, -2e-3, false, mappings[1]);
    ComputeXMapping(g, 1e-3, 1e5, true, mappings[2]);
    ComputeYMapping(g, 7e8, 0.2, true, mappings[3]);
    for (const TAxisMapping& m : mappings) {
        for (int pixel = -50; pixel < 900; pixel += 7) {
            const Extended h = pixel + 0.5L;
            Extended w = (h - m.D) / m.K;
            if (m.Logarithmic) w = std::exp(w);
            double v = static_cast<double>(w);
            for (int i = 0; i < 200; ++i) v = std::nextafter(v, -kInf);
            std::vector<double> sweep;
            for (int i = 0; i < 401; ++i, v = std::nextafter(v, kInf)) sweep.push_back(v);
            std::vector<Integer> batch(sweep.size());
            m.MapMany(sweep, batch);
            for (std::size_t i = 0; i < sweep.size(); ++i) {
                ASSERT_EQ(m.MapFast(sweep[i]), m.Map(sweep[i])) << Describe(m, sweep[i]);
                ASSERT_EQ(batch[i], m.Map(sweep[i])) << "in a batch: " << Describe(m, sweep[i]);
            }
        }
    }
}

// The batch entry points: each element exactly Map of its value, the count the shorter span's.
TEST(FastMapping, BatchesMapEveryElement) {
    std::mt19937_64 rng(42);
    TChartGeometry g;
    g.Width = 800;
    g.Height = 600;
    TLayerMapping layer;
    ComputeXMapping(g, -1, 1, false, layer.X);
    ComputeYMapping(g, 1e-2, 1e3, true, layer.Y);

    std::vector<double> xs = ValuesFor(layer.X, rng, 20000), ys = ValuesFor(layer.Y, rng, 20000);
    const std::size_t n = std::min(xs.size(), ys.size());
    xs.resize(n);
    ys.resize(n);
    std::vector<TqxChartItem> items(n);
    for (std::size_t i = 0; i < n; ++i) {
        items[i].X = xs[i];
        items[i].Y = ys[i];
        items[i].X2 = 12345;  // neighbours that must not be read
    }

    std::vector<Integer> out(n + 5, -7);
    MapMany(layer.X, xs, std::span<Integer>(out).first(n));
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(out[i], layer.X.Map(xs[i])) << i;
    EXPECT_EQ(out[n], -7) << "wrote past the values";

    std::vector<Integer> strided(n, -7);
    MapStrided(layer.Y, &items[0].Y, sizeof(TqxChartItem), strided);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(strided[i], layer.Y.Map(ys[i])) << i;

    std::vector<Integer> byField(n, -7);
    MapItems(layer.X, items, &TqxChartItem::X, byField);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(byField[i], layer.X.Map(xs[i])) << i;

    // A shorter output takes only as many.
    std::vector<Integer> few(3, -7);
    MapMany(layer.X, xs, few);
    MapItems(layer.Y, items, &TqxChartItem::Y, std::span<Integer>(few).first(2));
    EXPECT_EQ(few[0], layer.Y.Map(ys[0]));
    EXPECT_EQ(few[1], layer.Y.Map(ys[1]));
    EXPECT_EQ(few[2], layer.X.Map(xs[2]));

    std::vector<TPoint> points(n), fromItems(n);
    WorldToPixelMany(layer, xs, ys, points);
    WorldToPixelMany(layer, items, fromItems);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(points[i], layer.WorldToPixel(xs[i], ys[i])) << i;
        ASSERT_EQ(fromItems[i], points[i]) << i;
    }
    std::vector<TPoint> two(2);
    WorldToPixelMany(layer, std::span<const double>(xs).first(5), std::span<const double>(ys).first(1), two);
    EXPECT_EQ(two[0], layer.WorldToPixel(xs[0], ys[0]));
    EXPECT_EQ(two[1], TPoint{});
}

// MapFast against Map: the same pixel for every value, over linear and logarithmic axes of many
// sizes and ranges, with values placed right at halves between pixels where the two computations
// are most likely to round apart.
TEST(FastMapping, SameResultAsTheExtendedComputation) {
    std::mt19937_64 rng(1234567);
    std::uniform_real_distribution<double> unit(0, 1);
    auto pick = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    const double special[] = {0.0, -0.0, 1e-100, std::nextafter(1e-100, 0.0), 5e-324, 1e300, -1e300,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max()};
    long checked = 0;
    for (int axis = 0; axis < 2000; ++axis) {
        const bool logarithmic = axis % 3 == 0;
        TChartGeometry g{static_cast<Integer>(pick(100, 30000)), static_cast<Integer>(pick(100, 30000)), 50, 20, 20, 40, 0};
        double low, high;
        if (logarithmic) {
            low = std::pow(10.0, pick(-99, 300));
            high = low * std::pow(10.0, pick(-5, 5));
        } else {
            const double centre = (unit(rng) < 0.5 ? 1 : -1) * std::pow(10.0, pick(-300, 300));
            const double width = std::fabs(centre) * std::pow(10.0, pick(-15, 3)) + std::pow(10.0, pick(-300, 0));
            low = centre - width / 2;
            high = unit(rng) < 0.3 ? centre - width : centre + width / 2;
        }
        TAxisMapping m;
        const bool ok = axis % 2 ? ComputeXMapping(g, low, high, logarithmic, m) : ComputeYMapping(g, low, high, logarithmic, m);
        if (!ok) continue;
        for (int i = 0; i < 200; ++i) {
            double v;
            if (i < 11) {
                v = special[i];
            } else if (i % 2 == 0 && m.K != 0) {
                // A value whose pixel is (nearly) a half.
                const Extended target = std::floor(pick(-2e9, 2e9) * unit(rng) * unit(rng)) + 0.5L;
                const Extended w = (target - m.D) / m.K;
                v = static_cast<double>(logarithmic ? std::exp(w) : w);
                v = std::nextafter(v, i % 4 == 0 ? 1e308 : -1e308);
            } else {
                v = logarithmic ? low * std::pow(high / low, pick(-0.5, 1.5)) : low + (high - low) * pick(-0.5, 1.5);
            }
            ++checked;
            const Integer fast = m.MapFast(v), exact = m.Map(v);
            ASSERT_EQ(fast, exact) << "value " << v << " on " << low << " … " << high << (logarithmic ? " log" : "");
        }
    }
    EXPECT_GT(checked, 300000);
}

TEST(FastMapping, ChartMappingsGiveTheExtendedPixelEvenNextToHalves) {
    std::mt19937 rng(99);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    long checked = 0, nearHalves = 0;
    for (int m = 0; m < 400; ++m) {
        TChartGeometry g;
        g.Width = std::uniform_int_distribution<int>(2, 3000)(rng);
        g.Height = std::uniform_int_distribution<int>(2, 3000)(rng);
        g.MarginLeft = std::uniform_int_distribution<int>(-50, 200)(rng);
        g.MarginTop = std::uniform_int_distribution<int>(-50, 200)(rng);
        const double scale = std::pow(10.0, uniform(-12, 12));
        const double low = uniform(-1, 1) * scale, high = low + (m % 2 ? 1 : -1) * uniform(1e-3, 10) * scale;
        TAxisMapping ax, ay;
        ASSERT_TRUE(ComputeXMapping(g, low, high, false, ax));
        ASSERT_TRUE(ComputeYMapping(g, low, high, false, ay));
        for (const TAxisMapping* a : {&ax, &ay}) {
            // Linear, or constant where the chart area has no extent along the axis.
            if (a->K != 0) {
                ASSERT_EQ(int(a->Fast.Kind), int(TAxisMapping::TFastTerms::fkLinear));
                ASSERT_GT(a->Fast.QuickHalf, 0.4);
            } else {
                ASSERT_EQ(int(a->Fast.Kind), int(TAxisMapping::TFastTerms::fkConstant));
            }
            for (int i = 0; i < 250; ++i) {
                double v;
                if (i % 2 == 0) {
                    v = low + (high - low) * uniform(-3, 4);
                } else {
                    // A value that the extended mapping puts on a half pixel, or within a few
                    // units of the last place of one.
                    const Extended n = std::floor(static_cast<Extended>(uniform(-5000, 5000))) + 0.5L;
                    v = static_cast<double>((n - a->D) / a->K);
                    for (int k = i % 7; k > 0; --k) v = std::nextafter(v, k % 2 ? 1e308 : -1e308);
                    ++nearHalves;
                }
                ASSERT_EQ(a->MapFast(v), a->Map(v)) << "K " << double(a->K) << " D " << double(a->D) << " v " << v;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 200000);
    EXPECT_GT(nearHalves, 90000);
}

// A logarithmic axis, coefficients beyond the double's range, and values far out.
TEST(FastMapping, LogarithmicUnusableAndFarOutValues) {
    TChartGeometry g{400, 300, 50, 20, 20, 40, 0};
    TAxisMapping log;
    ASSERT_TRUE(ComputeXMapping(g, 1, 1000, true, log));
    EXPECT_EQ(log.Fast.Kind, TAxisMapping::TFastTerms::fkLogarithmic);
    for (double v : {0.0, -5.0, 1.0, 10.0, 999.0, 1e300, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(log.MapFast(v), log.Map(v)) << v;
    // X = 10 one third of the way across, the low end at the left edge, X ≤ 0 at pixel 0.
    EXPECT_EQ(log.MapFast(10), 50 + 110);
    EXPECT_EQ(log.MapFast(1), 50);
    EXPECT_EQ(log.MapFast(-5), 0);
    TAxisMapping wild;
    wild.K = 1e300L * 1e300L;
    wild.PrepareFast();
    EXPECT_EQ(wild.Fast.Kind, TAxisMapping::TFastTerms::fkExact);
    for (double v : {0.0, 1.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) EXPECT_EQ(wild.MapFast(v), wild.Map(v)) << v;
    TAxisMapping lin;
    ASSERT_TRUE(ComputeXMapping(g, 0, 1, false, lin));
    for (double v : {1e300, -1e300, 1e7, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(lin.MapFast(v), lin.Map(v)) << v;
    // Set by hand and not prepared: Map decides every value.
    TAxisMapping hand = lin;
    hand.K = 3;
    hand.D = 0.5L;
    hand.Fast = {};
    for (double v : {0.0, 1.0, 2.5, -7.25}) EXPECT_EQ(hand.MapFast(v), hand.Map(v)) << v;
}

// The pair mapper of long curves: where it answers, both pixels are exactly WorldToPixel's,
// limited; it declines only where MapFast takes its careful path, and never on a plain value.
TEST(FastMapping, PairsGiveWorldToPixelLimited) {
    std::mt19937_64 rng(77);
    long answered = 0, declined = 0;
    for (int round = 0; round < 200; ++round) {
        TLayerMapping layer;
        layer.X = RandomChartMapping(rng);
        layer.Y = RandomChartMapping(rng);
        const Integer limit = round % 3 == 0 ? 30000 : 2147483647;
        const TPairMapper pair(layer, limit);
        const bool linear = layer.X.Fast.Kind == TAxisMapping::TFastTerms::fkLinear &&
                            layer.Y.Fast.Kind == TAxisMapping::TFastTerms::fkLinear;
        if (!linear) {
            EXPECT_FALSE(pair.Usable());
            continue;
        }
        const std::vector<double> xs = ValuesFor(layer.X, rng, 2000), ys = ValuesFor(layer.Y, rng, 2000);
        for (std::size_t i = 0; i < std::min(xs.size(), ys.size()); ++i) {
            const double xy[2] = {xs[i], ys[i]};
            TPoint got{-5, -5};
            const TPoint want = layer.WorldToPixel(xs[i], ys[i]);
            if (pair.Map(xy, got)) {
                ++answered;
                ASSERT_EQ(got.X, std::clamp(want.X, -limit, limit)) << Describe(layer.X, xs[i]);
                ASSERT_EQ(got.Y, std::clamp(want.Y, -limit, limit)) << Describe(layer.Y, ys[i]);
            } else {
                ++declined;
                ASSERT_EQ(got, (TPoint{-5, -5})) << "a declined pair wrote its answer";
            }
        }
        // A value in the middle of a pixel is always answered.
        const double mid[2] = {static_cast<double>((400.25L - layer.X.D) / layer.X.K),
                               static_cast<double>((300.25L - layer.Y.D) / layer.Y.K)};
        TPoint p;
        if (std::isfinite(mid[0]) && std::isfinite(mid[1]) && layer.X.Fast.QuickHalf > 0.4 && layer.Y.Fast.QuickHalf > 0.4) {
            EXPECT_TRUE(pair.Map(mid, p)) << Describe(layer.X, mid[0]);
        }
    }
    EXPECT_GT(answered, 50000);
    EXPECT_GT(declined, 0);
}


// The batched forms: a batch is answered exactly when every point of it passes the pair
// mapper's test, and then every point is WorldToPixel's, limited and moved by the shift.
TEST(FastMapping, BatchesOfPairsAndEvenSamplesGiveWorldToPixelMoved) {
    std::mt19937_64 rng(78);
    long answered = 0, declined = 0;
    for (int round = 0; round < 200; ++round) {
        TLayerMapping layer;
        layer.X = RandomChartMapping(rng);
        layer.Y = RandomChartMapping(rng);
        const Integer limit = 30000;
        const TPairMapper pair(layer, limit);
        if (!pair.Usable()) continue;
        const std::vector<double> xs = ValuesFor(layer.X, rng, 600), ys = ValuesFor(layer.Y, rng, 600);
        const std::size_t n = std::min(xs.size(), ys.size());
        const Integer dx = static_cast<Integer>(rng() % 2001) - 1000, dy = static_cast<Integer>(rng() % 2001) - 1000;
        // Evenly spaced samples: the X values from a start and a step; sample 0 is the start.
        const double x0 = xs[0], step = n > 1 ? (xs[1] - xs[0]) / double(1 + rng() % 50) : 1.0;
        std::vector<double> evenX(n);
        for (std::size_t i = 0; i < n; ++i) evenX[i] = i == 0 ? x0 : x0 + double(i) * step;
        std::vector<double> xy(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            xy[2 * i] = xs[i];
            xy[2 * i + 1] = ys[i];
        }
        for (std::size_t from = 0; from < n;) {
            const std::size_t count = std::min<std::size_t>(1 + rng() % 37, n - from);
            for (int even = 0; even < 2; ++even) {
                std::vector<TPoint> got(count);
                const bool all = even ? pair.MapEven(x0, step, from, ys.data() + from, count, dx, dy, got.data())
                                      : pair.MapPairs(xy.data() + 2 * from, count, dx, dy, got.data());
                bool each = true;
                for (std::size_t i = 0; i < count; ++i) {
                    const double x = even ? evenX[from + i] : xs[from + i];
                    const double point[2] = {x, ys[from + i]};
                    TPoint single;
                    if (!pair.Map(point, single)) each = false;
                    if (!all) continue;
                    const TPoint want = layer.WorldToPixel(x, ys[from + i]);
                    ASSERT_EQ(got[i].X, std::clamp(want.X, -limit, limit) + dx) << Describe(layer.X, x);
                    ASSERT_EQ(got[i].Y, std::clamp(want.Y, -limit, limit) + dy) << Describe(layer.Y, ys[from + i]);
                }
                ASSERT_EQ(all, each) << "a batch is answered exactly when each of its points is";
                (all ? answered : declined) += 1;
            }
            from += count;
        }
    }
    EXPECT_GT(answered, 300);
    EXPECT_GT(declined, 10);
}

// WorldToPixelFast on layers logarithmic on both axes (both logarithms at once) and on mixed
// layers, against the extended WorldToPixel: points next to half pixels on either axis, next
// to 1, over the whole range of doubles, and values the axes cannot place.
TEST(FastMapping, LogarithmicLayersGiveWorldToPixel) {
    std::mt19937 rng(2024);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    long checked = 0;
    for (int m = 0; m < 300; ++m) {
        TChartGeometry g;
        g.Width = std::uniform_int_distribution<int>(2, 3000)(rng);
        g.Height = std::uniform_int_distribution<int>(2, 3000)(rng);
        g.MarginLeft = std::uniform_int_distribution<int>(-50, 200)(rng);
        g.MarginTop = std::uniform_int_distribution<int>(-50, 200)(rng);
        const double lowX = std::pow(10.0, uniform(-90, 90)), lowY = std::pow(10.0, uniform(-90, 90));
        const double highX = lowX * std::pow(10.0, uniform(-8, 8)), highY = lowY * std::pow(10.0, uniform(-8, 8));
        TLayerMapping layer;
        ASSERT_TRUE(ComputeXMapping(g, lowX, highX, m % 5 != 0, layer.X));
        ASSERT_TRUE(ComputeYMapping(g, lowY, highY, m % 7 != 0, layer.Y));
        // A world value on the half pixel h of an axis, moved by a few units in the last place.
        auto nearHalf = [&](const TAxisMapping& a, int i) {
            const Extended h = std::floor(static_cast<Extended>(uniform(-4000, 4000))) + 0.5L;
            Extended w = (h - a.D) / a.K;
            if (a.Logarithmic) w = std::exp(w);
            double v = static_cast<double>(w);
            for (int k = i % 5; k > 0; --k) v = std::nextafter(v, k % 2 ? kInf : 0.0);
            return v;
        };
        const double odd[] = {kNaN, kInf, -1.0, 0.0, 1e-100, std::nextafter(1e-100, 1.0), DBL_MAX, DBL_TRUE_MIN};
        for (int i = 0; i < 200; ++i) {
            double x = nearHalf(layer.X, i), y = nearHalf(layer.Y, i + 1);
            switch (i % 10) {
                case 0: x = 1 + uniform(-0x1p-7, 0x1p-7); break;
                case 1: y = FromBits(std::uniform_int_distribution<std::uint64_t>(0, 0x7FEFFFFFFFFFFFFF)(rng)); break;
                case 2: x = odd[i / 10 % 8]; break;
                case 3: y = lowY * uniform(0.5, 2); break;
                default: break;
            }
            if (!std::isfinite(x) && !std::isnan(x) && i % 20 == 2) x = -x;
            ASSERT_EQ(layer.WorldToPixelFast(x, y), layer.WorldToPixel(x, y))
                << std::hexfloat << x << ", " << y << " on layer " << m;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 60000);
}

// FastLog against the extended-precision logarithm: within 2^-49 of the result everywhere it is
// used, 1e-100 up to the largest double. Values next to 1 (where the result is small and the
// series alone answers), at the edges of that region and of every table stretch in several
// binades, powers of two, and random bit patterns over the whole range.
TEST(FastMapping, FastLogStaysWithinItsBound) {
    std::vector<double> values = {1.0, 1e-100, DBL_MAX, 0.5, 2.0, 1.375, 0.6875, 10.0, 1e100, 1e300};
    for (double d = 0x1p-8; d > 0x1p-60; d /= 2)
        for (double v : {1 + d, 1 - d, 1 + 0.75 * d, 1 - 0.75 * d}) values.push_back(v);
    for (int k = -4; k <= 4; ++k)
        for (double edge : {1 + 0x1p-8, 1 - 0x1p-8}) {
            double v = edge;
            for (int i = 0; i < k; ++i) v = std::nextafter(v, kInf);
            for (int i = 0; i > k; --i) v = std::nextafter(v, 0.0);
            values.push_back(v);
        }
    for (int e = -300; e <= 1000; e += 131)
        for (std::uint64_t i = 0; i <= 128; ++i) {
            // Every stretch's start, and its neighbours, in the binade pair of 2^e.
            const double start = std::ldexp(FromBits(0x3fe6000000000000 + (i << 45)), e);
            values.push_back(start);
            values.push_back(std::nextafter(start, 0.0));
            values.push_back(std::nextafter(start, kInf));
        }
    std::mt19937_64 rng(99);
    const std::uint64_t lo = std::bit_cast<std::uint64_t>(1e-100), hi = std::bit_cast<std::uint64_t>(DBL_MAX);
    std::uniform_int_distribution<std::uint64_t> bits(lo, hi);
    std::uniform_real_distribution<double> nearOne(0.5, 2.0);
    for (int i = 0; i < 400000; ++i) values.push_back(i % 2 ? FromBits(bits(rng)) : nearOne(rng));

    for (double v : values) {
        if (!(v >= 1e-100 && v <= DBL_MAX)) continue;
        const Extended want = std::log(static_cast<Extended>(v));
        const Extended error = std::fabs(static_cast<Extended>(FastLog(v)) - want);
        ASSERT_LE(error, 0x1p-49L * std::fabs(want)) << std::hexfloat << v;
    }
    EXPECT_EQ(FastLog(1.0), 0.0);
}

}  // namespace
}  // namespace kvb
