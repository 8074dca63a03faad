// Seeded random values for the chart's tests: settings of every published property (NaN,
// infinities, ±1e300, denormals, extreme sizes, joints, file names), the chart's adding
// operations of every kind with random attributes, and text label settings. Shared by the random
// settings, random items and random paint tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chart/KVB_plotix.h"
#include "chart/TextLabel.h"
#include "platform/controls/Controls.h"
#include "platform/classes/Layout.h"

namespace kvb::test {

// Seeded values for settings: a given seed always yields the same sequence from std::mt19937,
// though how the standard distributions turn it into numbers depends on the standard library in
// use.
class RandomValues {
public:
    explicit RandomValues(std::uint32_t seed) : rng_(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // True for about percent draws in a hundred: 0 never passes, and 100 or more always passes,
    // since Int(0, 99) never reaches 100.
    bool Chance(int percent) { return Int(0, 99) < percent; }

    double Number() {
        static const double special[] = {
            0.0, -0.0, 1.0, -1.0, 1e300, -1e300, 5e-324, -5e-324, 2.2e-308, 1e-100, 1e-101,
            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity()};
        // Four kinds with equal chance: a listed special value, a uniform value in ±1000, a signed
        // power of ten, or a small integer from −10 to 10.
        switch (Int(0, 3)) {
        case 0: return special[Int(0, int(std::size(special)) - 1)];
        case 1: return std::uniform_real_distribution<double>(-1e3, 1e3)(rng_);
        // Exponents run from −320 to 308, so the result can be a denormal such as 10^−320 or a
        // value as large as 10^308; it never overflows to infinity.
        case 2: return (Chance(50) ? 1 : -1) * std::pow(10.0, Int(-320, 308));
        default: return Int(-10, 10);
        }
    }
    // Margins, sizes and positions from −10^6 to 30,000, with the Integer extremes now and then.
    Int64 Pixels() {
        // One draw in twenty is an Integer extreme. The rest are split between a wide range and a
        // small one near usual sizes. The result is Int64 because Settle clamps it with std::clamp
        // against the property's bounds, which needs one type.
        if (Chance(5)) return Chance(50) ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
        return Chance(50) ? Int(-1000000, 30000) : Int(-50, 600);
    }
    std::string Text() {
        // Includes the empty string, paths in both styles that need not exist, a colon, control
        // characters with a quote, and a font name.
        static const char* texts[] = {"", "a", "C:\\img\\bg.bmp", "/tmp/none.bmp", "x:y", "\t\n'", "MS Sans Serif"};
        return texts[Int(0, int(std::size(texts)) - 1)];
    }
    // Any 32-bit value; colours use it whole and sets use it masked.
    std::uint32_t Bits() { return std::uniform_int_distribution<std::uint32_t>()(rng_); }

private:
    std::mt19937 rng_;
};

// The chart's own messages, the only exceptions a setting may raise.
inline bool ChartMessage(const std::string& m) {
    // Accepts the exact logarithmic message, or messages that start with "Destination layer " or
    // "Layer " and contain one of the joint phrases. rfind(…, 0) == 0 is a prefix test.
    return m == "Logarithmic axis must not be negative." ||
           (m.rfind("Destination layer ", 0) == 0 &&
            (m.find(" is out of range") != std::string::npos || m.find(" is already joined") != std::string::npos)) ||
           (m.rfind("Layer ", 0) == 0 && m.find(" is joined by other layers (") != std::string::npos);
}

// Random values for the published properties of an object and its sub-objects. Each property
// is given one with the chance Percent (all of them at 100).
class RandomSettler {
public:
    // The same seed gives the same settings, as long as the object asks for the same properties in
    // the same order.
    explicit RandomSettler(std::uint32_t seed) : r_(seed) {}

    // Runs f; a chart message is fine, anything else fails the test.
    template <class F>
    void Try(const std::string& path, const std::string& what, F&& f) {
        // Chart errors pass only when ChartMessage accepts their text. Any other std::exception
        // records a failure, and the loop still goes on to the next property. Exceptions of other
        // types are not caught here.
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
        // For callers without a path: only the property name appears in a failure.
        Try("", what, std::forward<F>(f));
    }

    // The published properties of a class, looked up once.
    const std::vector<const TPropInfo*>& PropsOf(const TClassInfo& info) {
        // The cache is keyed by the class info's address, and std::map keeps the returned
        // reference valid when later classes are added.
        auto it = props_.find(&info);
        if (it == props_.end()) it = props_.emplace(&info, info.AllProps()).first;
        return it->second;
    }

    // A random value for every published property of an object, sub-objects included.
    void Settle(TPersistent* object, const std::string& path, int depth = 0, int Percent = 100) {
        for (const TPropInfo* p : PropsOf(object->ClassInfo())) {
            const std::string& name = p->Name;
            // At Percent 100 the && stops before Chance, so no draw is spent. Below 100, an Object
            // property is never skipped, so its sub-properties each get their own draw.
            if (Percent < 100 && !r_.Chance(Percent) && p->Kind != TPropKind::Object) continue;
            switch (p->Kind) {
            case TPropKind::Integer:
                Try(path, name, [&] {
                    // The draw is made even for joint properties, whose value is then replaced.
                    // This keeps the sequence the same for every kind of Integer property.
                    Int64 v = r_.Pixels();
                    // Joints: mostly free, now and then a join (or a refused one).
                    if (p->Name.find("ControlledBy") != std::string::npos)
                        v = r_.Chance(95) ? std::stoi(p->Name.substr(1, 2)) : r_.Int(-1, 17);
                    // Every value, joint numbers included, is clamped into the property's own
                    // bounds before it is written. A draw of −1000000 on a property with bounds 0
                    // … 100 is written as 0.
                    p->SetOrd(object, std::clamp(v, p->MinValue, p->MaxValue));
                });
                break;
            case TPropKind::Float: Try(path, name, [&] { p->SetFloat(object, r_.Number()); }); break;
            case TPropKind::Boolean: Try(path, name, [&] { p->SetOrd(object, r_.Chance(50) ? 1 : 0); }); break;
            // Any byte, including 0 and the values above 127.
            case TPropKind::Char: Try(path, name, [&] { p->SetOrd(object, r_.Int(0, 255)); }); break;
            case TPropKind::Enum: {
                // The enumeration's named values count from 0, so a listed value is drawn from 0
                // to count − 1.
                const int count = static_cast<int>(p->Enum->Names.size());
                // Now and then a value the enumeration does not name.
                Try(path, name, [&] { p->SetOrd(object, r_.Chance(3) ? r_.Int(0, 255) : r_.Int(0, count - 1)); });
                break;
            }
            case TPropKind::Set: {
                // One bit per named member: five names give the mask 0x1F, so a set never holds a
                // member outside the list.
                const std::uint32_t mask = (1u << p->Enum->Names.size()) - 1;
                Try(path, name, [&] { p->SetOrd(object, r_.Bits() & mask); });
                break;
            }
            case TPropKind::Color: Try(path, name, [&] { p->SetOrd(object, r_.Bits()); }); break;
            case TPropKind::String: Try(path, name, [&] { p->SetStr(object, r_.Text()); }); break;
            case TPropKind::Object:
                // Sub-objects are visited down to depth 3, and a null one is passed over. The path
                // gains the property name and a dot, so failures read as "Outer.Inner.Prop".
                if (depth < 3 && p->GetObj(object) != nullptr)
                    Settle(p->GetObj(object), path + name + ".", depth + 1, Percent);
                break;
            case TPropKind::Component:
                // Either the chart in other_ or nothing; when other_ is null both outcomes clear
                // the reference.
                Try(path, name, [&] { p->SetObj(object, r_.Chance(50) ? other_ : nullptr); });
                break;
            case TPropKind::Event: break;
            }
            // Runs after each size or position property at the top level, even if its setter
            // threw, because Try has already caught the error. It does not run when the property
            // was skipped by Percent.
            if (depth == 0 && (p->Name == "Width" || p->Name == "Height" || p->Name == "Left" || p->Name == "Top"))
                AfterSize();
        }
    }

    // Called after a size or position was set on the object settled at depth 0.
    virtual void AfterSize() {}
    virtual ~RandomSettler() = default;

    // Hands out the settler's own generator, so callers' draws and Settle's share one reproducible
    // sequence.
    RandomValues& Values() noexcept { return r_; }
    // The chart a Component property may be given.
    TPlotix* other_ = nullptr;

protected:
    // One list of properties per class, filled on its first use by PropsOf.
    std::map<const TClassInfo*, std::vector<const TPropInfo*>> props_;
    RandomValues r_;
};

// Random arguments for adding items and for text labels; like RandomValues, its sequence is fixed
// by the seed.
class RandomInput {
public:
    explicit RandomInput(std::uint32_t seed) : rng_(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    // Four draws in ten are edge values: zeros of both signs, huge values, denormals, NaN and
    // infinities. The rest are uniform in ±10^4.
    double D() {
        static const double values[] = {
            0.0, -0.0, 1e308, -1e308, 5e-324, 1e-310, std::numeric_limits<double>::max(),
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity()};
        return Chance(40) ? values[Int(0, int(std::size(values)) - 1)]
                          : std::uniform_real_distribution<double>(-1e4, 1e4)(rng_);
    }
    // Three draws in ten are edge values, including 255 and 256 and the Integer extremes; the rest
    // fall in −500 … 500.
    Integer I() {
        static const Integer values[] = {0, 1, -1, 255, 256, std::numeric_limits<Integer>::min(),
                                         std::numeric_limits<Integer>::max()};
        return Chance(30) ? values[Int(0, int(std::size(values)) - 1)] : Int(-500, 500);
    }
    TColor Color() { return static_cast<TColor>(std::uniform_int_distribution<std::uint32_t>()(rng_)); }
    template <class E>
    E Enum() { return static_cast<E>(Int(0, 255)); }
    // Short, long, with line breaks and control bytes, and now and then one of a few repeated
    // long texts so that the long-text tables both reuse entries and fill up.
    std::string Text() {
        // Only four repeated texts exist (#0 to #3), so repeats come often.
        if (Chance(20)) return "a repeated text, longer than seventeen #" + std::to_string(Int(0, 3));
        // Half the texts are 0 to 17 characters long and half are 18 to 300. Each character is
        // then overwritten with any byte, NUL included.
        std::string s(Chance(50) ? Int(0, 17) : Int(18, 300), ' ');
        for (char& c : s) c = static_cast<char>(Int(-128, 127));
        return s;
    }

private:
    std::mt19937 rng_;
};

inline void RandomAttributes(TPlotix& c, RandomInput& r) {
    static const Integer allocSizes[] = {0, -1, 1, 2, 7, 1000, 1000000, 1000001, std::numeric_limits<Integer>::min(),
                                         std::numeric_limits<Integer>::max()};
    c.SetAllocSize(allocSizes[r.Int(0, int(std::size(allocSizes)) - 1)]);
    c.SetClassDefault(static_cast<Byte>(r.Int(0, 255)));
    // The remainder keeps the dividend's sign, so the layer runs from −19 to 19. For example −1 %
    // 20 is −1, and the Integer minimum % 20 is −8.
    c.SetActiveLayer(r.I() % 20);
    c.SetDataTag(r.I());
    c.SetAnnotationMode(r.Chance(40));
    c.SetDataColor(r.Color());
    // Exactly one of the two colours is changed on each call.
    if (r.Chance(50)) c.SetFillColor(r.Color()); else c.SetTextBkColor(r.Color());
    c.SetPenStyle(r.Enum<TPenStyle>());
    c.SetLineWidth(static_cast<Byte>(r.Int(0, 255)));
}

inline void RandomItem(TPlotix& c, RandomInput& r) {
    // Both are drawn on every call, whichever case runs, so each call spends these draws before
    // the switch.
    const TFrameStyle fs = r.Enum<TFrameStyle>();
    const TAlignment al = r.Enum<TAlignment>();
    // Cases 0 to 47 are drawing items, and only 48 reaches the default, so a text item comes about
    // once in 49 calls.
    switch (r.Int(0, 48)) {
    case 0: c.MovePenTo(r.I(), r.I()); break;
    case 1: c.MovePenTo(r.D(), r.D()); break;
    case 2: c.MovePenTo(r.I(), r.D()); break;
    case 3: c.MovePenTo(r.D(), r.I()); break;
    case 4: c.DrawPenTo(r.I(), r.D()); break;
    case 5: c.DrawPenTo(r.D(), r.D()); break;
    case 6: c.DrawPenTo(r.I(), r.I()); break;
    case 7: c.DrawPenTo(r.D(), r.I()); break;
    case 8: c.MovePenRel(r.I(), r.I()); break;
    case 9: c.DrawPenRel(r.I(), r.I()); break;
    case 10: c.PixelVector(r.D(), r.D(), r.I(), r.I()); break;
    case 11: c.MarkAt(r.D(), r.D(), r.I()); break;
    case 12: c.MarkAt(r.I(), r.I(), r.I()); break;
    case 13: c.ErrorBarMark(r.D(), r.D(), r.D(), r.D(), r.I(), r.Chance(50)); break;
    case 14: c.PlusMark(r.D(), r.D(), r.D(), r.D()); break;
    case 15: c.PlusMark(r.I(), r.I(), r.I(), r.I()); break;
    case 16: c.PlusMark(r.D(), r.D(), r.I(), r.I()); break;
    case 17: c.Line(r.D(), r.D(), r.D(), r.D()); break;
    case 18: c.Line(r.I(), r.I(), r.I(), r.I()); break;
    case 19: c.Line(r.D(), r.D(), r.I(), r.I()); break;
    case 20: c.Line(r.I(), r.I(), r.D(), r.D()); break;
    case 21: c.ShiftedLine(r.D(), r.D(), r.D(), r.D(), r.I(), r.I()); break;
    case 22: c.VertLine(r.D()); break;
    case 23: c.VertLine(r.I()); break;
    case 24: c.HorizLine(r.D()); break;
    case 25: c.HorizLine(r.I()); break;
    case 26: c.Arrow(r.D(), r.D(), r.D(), r.D(), r.I(), r.Chance(50)); break;
    case 27: c.Arrow(r.I(), r.I(), r.I(), r.I(), r.I(), r.Chance(50)); break;
    case 28: c.Arrow(r.D(), r.D(), r.I(), r.I(), r.I()); break;
    case 29: c.Arrow(r.I(), r.I(), r.D(), r.D(), r.I()); break;
    case 30: c.Arrow(r.I(), r.D(), r.I(), r.D(), r.I()); break;
    case 31: c.Arrow(r.D(), r.I(), r.D(), r.I(), r.I()); break;
    case 32: c.DoubleArrow(r.D(), r.D(), r.D(), r.D(), r.I(), r.Chance(50)); break;
    case 33: c.DoubleArrow(r.I(), r.I(), r.I(), r.I(), r.I()); break;
    case 34: c.DoubleArrow(r.D(), r.D(), r.I(), r.I(), r.I()); break;
    case 35: c.DoubleArrow(r.I(), r.I(), r.D(), r.D(), r.I()); break;
    case 36: c.DoubleArrow(r.I(), r.D(), r.I(), r.D(), r.I()); break;
    case 37: c.DoubleArrow(r.D(), r.I(), r.D(), r.I(), r.I(), true); break;
    case 38: c.Rectangle(r.D(), r.D(), r.D(), r.D(), r.Chance(50)); break;
    case 39: c.Rectangle(r.I(), r.I(), r.I(), r.I(), r.Chance(50)); break;
    case 40: c.Rectangle(r.D(), r.D(), r.I(), r.I()); break;
    case 41: c.Rectangle(r.I(), r.I(), r.D(), r.D()); break;
    case 42: c.FramedBox(r.D(), r.D(), r.D(), r.D(), fs, r.Color(), r.Color()); break;
    // A nested choice of three mixes of Integer and double corners, all with the shared frame
    // style.
    case 43:
        switch (r.Int(0, 2)) {
        case 0: c.FramedBox(r.I(), r.I(), r.I(), r.I(), fs, r.Color(), r.Color()); break;
        case 1: c.FramedBox(r.D(), r.D(), r.I(), r.I(), fs, r.Color(), r.Color()); break;
        default: c.FramedBox(r.I(), r.I(), r.D(), r.D(), fs, r.Color(), r.Color()); break;
        }
        break;
    case 44: c.Bar3D(r.D(), r.D(), r.D(), r.D(), r.I(), r.I()); break;
    case 45:
        // Half the time an ellipse with a random flag, otherwise an arc with six double arguments.
        if (r.Chance(50)) c.EllipseAt(r.D(), r.D(), r.D(), r.D(), r.Chance(50));
        else c.ArcAt(r.D(), r.D(), r.D(), r.D(), r.D(), r.D());
        break;
    case 46: c.PixelBox(r.D(), r.D(), r.I(), r.I(), r.Chance(50)); break;
    case 47: {
        // A series of 1 to 300 points of any values, as pairs or evenly spaced.
        std::vector<double> x(static_cast<std::size_t>(r.Int(1, 300))), y(x.size());
        for (std::size_t k = 0; k < x.size(); ++k) {
            // The first point is always fresh. After that, eight points in ten step from the one
            // before, by −3 … 5 for x and ±5 for y. For example, x values of 2.5 then 2.5 + 4 =
            // 6.5. A NaN or infinity carries on along the steps that follow it.
            x[k] = r.Chance(80) && k > 0 ? x[k - 1] + r.Int(-3, 5) : r.D();
            y[k] = r.Chance(80) && k > 0 ? y[k - 1] + r.Int(-5, 5) : r.D();
        }
        if (r.Chance(50)) c.DrawSeries(x, y);
        else c.DrawSeries(r.D(), r.Chance(70) ? double(r.Int(-3, 3)) : r.D(), y);
        break;
    }
    default:
        // Four TextAt mixes of Integer and double positions, or OffsetText with pixel offsets; all
        // use the same random alignment.
        switch (r.Int(0, 4)) {
        case 0: c.TextAt(r.D(), r.D(), r.Text(), r.I(), al, r.I()); break;
        case 1: c.TextAt(r.I(), r.I(), r.Text(), r.I(), al, r.I()); break;
        case 2: c.TextAt(r.I(), r.D(), r.Text(), r.I(), al, r.I()); break;
        case 3: c.TextAt(r.D(), r.I(), r.Text(), r.I(), al, r.I()); break;
        default: c.OffsetText(r.D(), r.D(), r.I(), r.I(), r.Text(), r.I(), al, r.I()); break;
        }
        break;
    }
}

inline void Randomise(TTextLabel& l, RandomInput& r) {
    // Each call changes one of eighteen settings, so a label builds up random state over repeated
    // calls.
    switch (r.Int(0, 17)) {
    case 0: l.SetPosX(r.D()); break;
    case 1: l.SetPosY(r.D()); break;
    case 2: l.SetLayer(r.I()); break;
    case 3: l.SetAttachToData(r.Enum<TTxtLblAttachMode>()); break;
    case 4: l.SetColorBkg(r.Color()); break;
    case 5: l.SetColorBorder(r.Color()); break;
    case 6: l.SetColorShadow(r.Color()); break;
    case 7: l.SetShadowDx(r.I()); break;
    case 8: l.SetShadowDy(r.I()); break;
    case 9: l.SetTransparent(r.Chance(50)); break;
    case 10: l.SetAlignment(r.Enum<TAlignment>()); break;
    case 11: l.SetVerticalAlignment(r.Enum<TVerticalAlignment>()); break;
    case 12: l.SetMode(r.Enum<TTxtLblMode>()); break;
    case 13: l.SetVisible(r.Chance(50)); break;
    case 14: l.Font()->SetColor(r.Color()); break;
    // Sizes from −200 to 200, zero and negatives included.
    case 15: l.Font()->SetSize(r.Int(-200, 200)); break;
    case 16: {
        // A local font with a valid size from 1 to 72 and any colour, handed to SetFont by
        // address; it ends with this block.
        TFont font;
        font.SetSize(r.Int(1, 72));
        font.SetColor(r.Color());
        l.SetFont(&font);
        break;
    }
    default: l.SetCaption(r.Text()); break;
    }
}

// ShowItems changes no pixel outside the chart area (looked at in the control's first 400 × 400
// pixels) and, where no crosshair may cross it, leaves the area's frame whole. A paint it starts
// may end with the chart's logarithmic message.
inline void ShowItemsInTheAreaOnly(TPlotix& chart, bool frame = true) {
    // Handles pending messages first, so that a paint still waiting does not show up as a change
    // caused by ShowItems.
    Application()->ProcessMessages();
    const TChartGeometry& g = chart.Geometry();
    // Only the first 400 × 400 pixels are compared, so huge controls stay cheap to check.
    const Integer w = std::min<Integer>(chart.Width(), 400), h = std::min<Integer>(chart.Height(), 400);
    std::vector<TColor> before;
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) before.push_back(chart.Canvas()->Pixels(x, y));
    try {
        chart.ShowItems();
    } catch (const EKVBPlotixError& e) {
        // The logarithmic message is the only error allowed. Any other message fails the assertion
        // and returns from the helper.
        ASSERT_EQ(e.Message(), "Logarithmic axis must not be negative.");
    }
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) {
            const TColor now = chart.Canvas()->Pixels(x, y);
            // Every pixel outside the chart area must be exactly as it was before ShowItems.
            if (!g.InChartArea(x, y)) {
                ASSERT_EQ(now, before[std::size_t(y * w + x)]) << "outside the area at " << x << "," << y;
            } else if (frame && (x == g.MarginLeft || x == g.AreaRight() || y == g.MarginTop || y == g.AreaBottom())) {
                ASSERT_EQ(ColorToRGB(now), ColorToRGB(chart.ChartFrameColor())) << "the frame at " << x << "," << y;
            }
        }
}

}  // namespace kvb::test
