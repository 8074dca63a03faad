// Seeded random values, enumerations outside their lists included, written into the shared
// settings objects and copied between them: each object holds what it was last given or
// copied (a crosshair's layer clamped to 1 … 16, 0 only while never set), and copying tells
// nobody.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

#include "base/KVB_kvbbase.h"

namespace kvb {
namespace {

class RandomValues {
public:
    explicit RandomValues(std::uint32_t seed) : rng_(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    // Any byte: the enumerations' storage accepts all of them, listed or not.
    template <class E>
    E Enum() { return static_cast<E>(Int(0, 255)); }
    char Char() { return static_cast<char>(Int(-128, 127)); }
    Integer Extreme() {
        static const Integer values[] = {0, 1, 16, 17, -1, std::numeric_limits<Integer>::min(),
                                         std::numeric_limits<Integer>::max()};
        return Chance(50) ? values[Int(0, int(std::size(values)) - 1)] : Int(-100, 100);
    }
    double Number() {
        static const double values[] = {
            0.0, -0.0, 1e308, -1e308, 5e-324, std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        return Chance(50) ? values[Int(0, int(std::size(values)) - 1)]
                          : std::uniform_real_distribution<double>(-1e6, 1e6)(rng_);
    }
    TColor Color() { return static_cast<TColor>(std::uniform_int_distribution<std::uint32_t>()(rng_)); }

private:
    std::mt19937 rng_;
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What a date label must hold: the values last given to it, or copied into it. A new one has
// every field zero; only its owners put their defaults in.
struct DateLabelModel {
    TTimeFormat timeFormat = tfHHMMSS;
    char dateSeparator = '\0', timeSeparator = '\0';
    TYearLength yearLength = ylNone;
    bool monthName = false;
    TDateOrder dateOrder = doMMDDYY;
    TDateForTime dateForTime = dtNone;
};

void Randomise(TDTLabel& d, DateLabelModel& m, RandomValues& r) {
    switch (r.Int(0, 6)) {
    case 0: m.timeFormat = r.Enum<TTimeFormat>(); d.SetTimeFormat(m.timeFormat); break;
    case 1: m.dateSeparator = r.Char(); d.SetDateSeparator(m.dateSeparator); break;
    case 2: m.timeSeparator = r.Char(); d.SetTimeSeparator(m.timeSeparator); break;
    case 3: m.yearLength = r.Enum<TYearLength>(); d.SetYearLength(m.yearLength); break;
    case 4: m.monthName = r.Chance(50); d.SetMonthName(m.monthName); break;
    case 5: m.dateOrder = r.Enum<TDateOrder>(); d.SetDateOrder(m.dateOrder); break;
    default: m.dateForTime = r.Enum<TDateForTime>(); d.SetDateForTime(m.dateForTime); break;
    }
}

void ExpectHolds(const TDTLabel& d, const DateLabelModel& m) {
    EXPECT_EQ(d.TimeFormat(), m.timeFormat);
    EXPECT_EQ(d.DateSeparator(), m.dateSeparator);
    EXPECT_EQ(d.TimeSeparator(), m.timeSeparator);
    EXPECT_EQ(d.YearLength(), m.yearLength);
    EXPECT_EQ(d.MonthName(), m.monthName);
    EXPECT_EQ(d.DateOrder(), m.dateOrder);
    EXPECT_EQ(d.DateForTime(), m.dateForTime);
}

// What a crosshair must hold. A new one has every field zero, the layer included, until its
// chart sets one; a layer given is clamped to 1 … 16.
struct CrossHairModel {
    double posX = 0, posY = 0;
    TColor color = clBlack;
    TCrossHMode mode = chOff;
    TPenStyle lineType = psSolid;
    Integer lineWid = 0, layer = 0;
};

void Randomise(TCrossHair& c, CrossHairModel& m, RandomValues& r) {
    switch (r.Int(0, 6)) {
    case 0: m.posX = r.Number(); c.SetPosX(m.posX); break;
    case 1: m.posY = r.Number(); c.SetPosY(m.posY); break;
    case 2: m.color = r.Color(); c.SetColor(m.color); break;
    case 3: m.mode = r.Enum<TCrossHMode>(); c.SetMode(m.mode); break;
    case 4: m.lineType = r.Enum<TPenStyle>(); c.SetLineType(m.lineType); break;
    case 5: m.lineWid = r.Extreme(); c.SetLineWid(m.lineWid); break;
    default: {
        const Integer layer = r.Extreme();
        m.layer = layer < 1 ? 1 : layer > 16 ? 16 : layer;
        c.SetLayer(layer);
        break;
    }
    }
}

void ExpectHolds(const TCrossHair& c, const CrossHairModel& m) {
    EXPECT_TRUE(SameBits(c.PosX(), m.posX));
    EXPECT_TRUE(SameBits(c.PosY(), m.posY));
    EXPECT_EQ(c.Color(), m.color);
    EXPECT_EQ(c.Mode(), m.mode);
    EXPECT_EQ(c.LineType(), m.lineType);
    EXPECT_EQ(c.LineWid(), m.lineWid);
    EXPECT_EQ(c.Layer(), m.layer);
}

// Several objects, each with its own counting handler and its model; random writes, then
// random copies in both directions (Assign and AssignTo), the odd one onto itself. After each
// step every object holds what its model says; a copy tells nobody.
template <class T, class Model>
void RunRandomObjects(std::uint32_t seed) {
    RandomValues r(seed);
    constexpr int kCount = 4;
    T objects[kCount];
    Model models[kCount];
    int heard[kCount] = {};
    for (int i = 0; i < kCount; ++i)
        objects[i].SetOnChange([&heard, i, &objects](TObject* sender) {
            EXPECT_EQ(sender, &objects[i]) << "a handler heard about another object";
            ++heard[i];
        });
    for (int i = 0; i < kCount; ++i) ExpectHolds(objects[i], models[i]);
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        const int target = r.Int(0, kCount - 1);
        for (int w = r.Int(0, 4); w > 0; --w) Randomise(objects[target], models[target], r);
        ExpectHolds(objects[target], models[target]);

        const int dest = r.Int(0, kCount - 1), src = r.Int(0, kCount - 1);
        int before[kCount];
        std::copy(std::begin(heard), std::end(heard), before);
        if (r.Chance(50))
            objects[dest].Assign(&objects[src]);
        else
            objects[src].AssignTo(&objects[dest]);
        models[dest] = models[src];
        for (int i = 0; i < kCount; ++i) ExpectHolds(objects[i], models[i]);
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(heard[i], before[i]) << "a copy notified " << i;
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(SettingsRandom, DateLabelsKeepWhatTheyAreGivenAndCopyQuietly) {
    RunRandomObjects<TDTLabel, DateLabelModel>(11);
}

TEST(SettingsRandom, CrossHairsKeepWhatTheyAreGivenTheirLayerClampedAndCopyQuietly) {
    RunRandomObjects<TCrossHair, CrossHairModel>(12);
}

}  // namespace
}  // namespace kvb
