// Seeded random values on every published chart property and on all 32 axis settings (NaN,
// infinities, ±1e300, denormals, equal and reversed ranges, logarithmic axes with non-positive
// ends, margins and sizes far out, joints, limits), each run followed by the mapping, mapped
// points, range changes with joints and a standard layout. Every run must end without a crash
// or a sanitizer report; the only exceptions allowed are the chart's own messages.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <utility>
#include <vector>
#include <random>
#include <string>

#include "chart/KVB_plotix.h"
#include "platform/classes/Layout.h"

namespace kvb {
namespace {

class RandomValues {
public:
    explicit RandomValues(std::uint32_t seed) : rng_(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Int(0, 99) < percent; }

    double Number() {
        static const double special[] = {
            0.0, -0.0, 1.0, -1.0, 1e300, -1e300, 5e-324, -5e-324, 2.2e-308, 1e-100, 1e-101,
            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity()};
        switch (Int(0, 3)) {
        case 0: return special[Int(0, int(std::size(special)) - 1)];
        case 1: return std::uniform_real_distribution<double>(-1e3, 1e3)(rng_);
        case 2: return (Chance(50) ? 1 : -1) * std::pow(10.0, Int(-320, 308));
        default: return Int(-10, 10);
        }
    }
    // Margins, sizes and positions from −10^6 to 30,000, with the Integer extremes now and then.
    Int64 Pixels() {
        if (Chance(5)) return Chance(50) ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
        return Chance(50) ? Int(-1000000, 30000) : Int(-50, 600);
    }
    std::string Text() {
        static const char* texts[] = {"", "a", "C:\\img\\bg.bmp", "/tmp/none.bmp", "x:y", "\t\n'", "MS Sans Serif"};
        return texts[Int(0, int(std::size(texts)) - 1)];
    }
    std::uint32_t Bits() { return std::uniform_int_distribution<std::uint32_t>()(rng_); }

private:
    std::mt19937 rng_;
};

// The chart's own messages, the only exceptions a setting may raise.
bool ChartMessage(const std::string& m) {
    return m == "Logarithmic axis must not be negative." ||
           (m.rfind("Destination layer ", 0) == 0 &&
            (m.find(" is out of range") != std::string::npos || m.find(" is already joined") != std::string::npos)) ||
           (m.rfind("Layer ", 0) == 0 && m.find(" is joined by other layers (") != std::string::npos);
}

class RandomChart {
public:
    RandomChart(std::uint32_t seed) : r_(seed) {}

    // Runs f; a chart message is fine, anything else fails the test.
    template <class F>
    void Try(const std::string& path, const std::string& what, F&& f) {
        try {
            f();
        } catch (const EKVBPlotixError& e) {
            if (!ChartMessage(e.Message())) ADD_FAILURE() << path << what << ": " << e.Message();
        } catch (const std::exception& e) {
            ADD_FAILURE() << path << what << ": " << e.what();
        }
    }
    template <class F>
    void Try(const char* what, F&& f) {
        Try("", what, std::forward<F>(f));
    }

    // The published properties of a class, looked up once.
    const std::vector<const TPropInfo*>& PropsOf(const TClassInfo& info) {
        auto it = props_.find(&info);
        if (it == props_.end()) it = props_.emplace(&info, info.AllProps()).first;
        return it->second;
    }

    // A random value for every published property of an object, sub-objects included.
    void Settle(TPersistent* object, const std::string& path, int depth = 0) {
        for (const TPropInfo* p : PropsOf(object->ClassInfo())) {
            const std::string& name = p->Name;
            switch (p->Kind) {
            case TPropKind::Integer:
                Try(path, name, [&] {
                    Int64 v = r_.Pixels();
                    // Joints: mostly free, now and then a join (or a refused one).
                    if (p->Name.find("ControlledBy") != std::string::npos)
                        v = r_.Chance(95) ? std::stoi(p->Name.substr(1, 2)) : r_.Int(-1, 17);
                    p->SetOrd(object, std::clamp(v, p->MinValue, p->MaxValue));
                });
                break;
            case TPropKind::Float: Try(path, name, [&] { p->SetFloat(object, r_.Number()); }); break;
            case TPropKind::Boolean: Try(path, name, [&] { p->SetOrd(object, r_.Chance(50) ? 1 : 0); }); break;
            case TPropKind::Char: Try(path, name, [&] { p->SetOrd(object, r_.Int(0, 255)); }); break;
            case TPropKind::Enum: {
                const int count = static_cast<int>(p->Enum->Names.size());
                // Now and then a value the enumeration does not name.
                Try(path, name, [&] { p->SetOrd(object, r_.Chance(3) ? r_.Int(0, 255) : r_.Int(0, count - 1)); });
                break;
            }
            case TPropKind::Set: {
                const std::uint32_t mask = (1u << p->Enum->Names.size()) - 1;
                Try(path, name, [&] { p->SetOrd(object, r_.Bits() & mask); });
                break;
            }
            case TPropKind::Color: Try(path, name, [&] { p->SetOrd(object, r_.Bits()); }); break;
            case TPropKind::String: Try(path, name, [&] { p->SetStr(object, r_.Text()); }); break;
            case TPropKind::Object:
                if (depth < 3 && p->GetObj(object) != nullptr) Settle(p->GetObj(object), path + name + ".", depth + 1);
                break;
            case TPropKind::Component:
                Try(path, name, [&] { p->SetObj(object, r_.Chance(50) ? other_ : nullptr); });
                break;
            case TPropKind::Event: break;
            }
            if (depth == 0 && (p->Name == "Width" || p->Name == "Height" || p->Name == "Left" || p->Name == "Top"))
                CheckSize();
        }
    }

    void CheckSize() {
        const TChartGeometry& g = chart_->Geometry();
        EXPECT_EQ(g.Width, chart_->Width());
        EXPECT_EQ(g.Height, chart_->Height());
        EXPECT_GE(Int64{chart_->Width()}, Int64{g.MarginLeft} + 80 + g.MarginRight + g.ShadowWidth);
        EXPECT_GE(Int64{chart_->Height()}, Int64{g.MarginTop} + 20 + g.MarginBottom + g.ShadowWidth);
    }

    // One run. Stepwise, every setting starts its own work at once (placing the axes,
    // re-applying every range, mapping); otherwise the settings go in between BeginUpdate and
    // EndUpdate, which does that work once with the same result.
    void Run(bool stepwise) {
        TPlotix& c = *chart_;
        if (r_.Chance(2)) c.ResetChart();
        if (!stepwise) c.BeginUpdate();
        // Every published property, the axes of layers 1 … 4 among them; and four of the other
        // 24 axis settings objects, different ones each run.
        Settle(&c, "");
        for (int i = 0; i < 4; ++i) {
            const Integer layer = r_.Int(5, 16);
            if (r_.Chance(50))
                Settle(c.LayerScaleX(layer), "L" + std::to_string(layer) + "X.");
            else
                Settle(c.LayerScaleY(layer), "L" + std::to_string(layer) + "Y.");
        }
        if (!stepwise) Try("EndUpdate", [&] { c.EndUpdate(); });
        Try("SetBounds", [&] {
            c.SetBounds(static_cast<Integer>(r_.Pixels()), static_cast<Integer>(r_.Pixels()),
                        static_cast<Integer>(r_.Pixels()), static_cast<Integer>(r_.Pixels()));
        });
        CheckSize();
        Try("SetRangeLimits", [&] { c.SetRangeLimits(r_.Number(), r_.Number(), r_.Number(), r_.Number()); });
        Try("UpdateMapping", [&] { c.UpdateMapping(); });
        for (int i = 0; i < 20; ++i) {
            const TPoint p = c.WorldToPixel(r_.Int(-3, 20), r_.Number(), r_.Number());
            ASSERT_NE(p.X, std::numeric_limits<Integer>::min());
            ASSERT_NE(p.Y, std::numeric_limits<Integer>::min());
        }
        for (int i = 0; i < 4; ++i)
            Try("SetRangeWithJoints", [&] {
                c.SetRangeWithJoints(r_.Int(-1, 17), r_.Chance(50), r_.Chance(50), r_.Number(), r_.Number(),
                                     r_.Number(), r_.Number());
            });
        Try("StandardLayout", [&] { c.SetStandardLayout(static_cast<TqxLayout>(r_.Int(0, 7))); });
        for (int i = 0; i < 5; ++i) {
            const TPoint p = c.WorldToPixel(r_.Int(1, 16), r_.Number(), r_.Number());
            ASSERT_NE(p.X, std::numeric_limits<Integer>::min());
            ASSERT_NE(p.Y, std::numeric_limits<Integer>::min());
        }
        // Now and then the whole of it copied onto the other chart, which maps it at its own size.
        if (r_.Chance(10)) {
            Try("Assign", [&] { other_->Assign(&c); });
            const TPoint p = other_->WorldToPixel(r_.Int(1, 16), r_.Number(), r_.Number());
            ASSERT_NE(p.X, std::numeric_limits<Integer>::min());
        }
    }

    std::map<const TClassInfo*, std::vector<const TPropInfo*>> props_;
    std::unique_ptr<TPlotix> chart_ = std::make_unique<TPlotix>(nullptr);
    std::unique_ptr<TPlotix> otherChart_ = std::make_unique<TPlotix>(nullptr);
    TPlotix* other_ = otherChart_.get();

private:
    RandomValues r_;
};

// 10,000 runs; one in 200 sets its values step by step, which costs a few hundred times as much
// (each axis setting re-applies all 32 axes and 16 ranges).
TEST(RandomChartSettings, EveryRunEndsWithoutACrash) {
    constexpr int kRuns = 10000;
    RandomChart random(20240611);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        random.Run(run % 200 == 7);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace kvb
