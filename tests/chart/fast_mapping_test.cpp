// The batched mapping against TAxisMapping::Map, value by value: random and hand-made
// mappings (linear, logarithmic, reversed, without extent, with coefficients beyond the
// double's range), and values that land on or right next to rounding boundaries, the clamp
// limits, the logarithmic floor, or are NaN, infinite, huge, tiny or any bit pattern at all.
#include <gtest/gtest.h>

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
            mappings.push_back(m);
        }
    for (int i = 0; i < 300; ++i) mappings.push_back(RandomChartMapping(rng));

    for (const TAxisMapping& m : mappings) {
        const TFastAxisMapping fast(m);
        const std::vector<double> values = ValuesFor(m, rng, 8000);
        std::vector<Integer> batch(values.size());
        fast.MapMany(values, batch);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Integer want = m.Map(values[i]);
            ASSERT_EQ(fast.Map(values[i]), want) << Describe(m, values[i]);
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
        const TFastAxisMapping fast(m);
        for (int pixel = -50; pixel < 900; pixel += 7) {
            const Extended h = pixel + 0.5L;
            Extended w = (h - m.D) / m.K;
            if (m.Logarithmic) w = std::exp(w);
            double v = static_cast<double>(w);
            for (int i = 0; i < 200; ++i) v = std::nextafter(v, -kInf);
            std::vector<double> sweep;
            for (int i = 0; i < 401; ++i, v = std::nextafter(v, kInf)) sweep.push_back(v);
            std::vector<Integer> batch(sweep.size());
            fast.MapMany(sweep, batch);
            for (std::size_t i = 0; i < sweep.size(); ++i) {
                ASSERT_EQ(fast.Map(sweep[i]), m.Map(sweep[i])) << Describe(m, sweep[i]);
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

}  // namespace
}  // namespace kvb
