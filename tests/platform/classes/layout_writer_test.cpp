/*
 * Checks WriteLayout against ReadLayout. A layout read into a TTestForm is written back in a fixed
 * text form, and reading that text gives a tree that writes the identical text again. The other
 * tests round-trip floats bit for bit, including NaN and infinities, and strings holding every
 * byte value. They also check that references or handlers the reader could not resolve are
 * dropped, and that values equal to a declared default are left out. Each test builds components
 * owned by a TTestForm, writes them, reads the text into a fresh form and compares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "TestComponents.h"
#include "platform/classes/Layout.h"

namespace kvb::test {
namespace {

// The input covers doubled quotes and #n escapes, a forward reference (Main = Second comes before
// Second is declared), dotted sub-object paths, events naming form methods, a nested object and a
// set listed out of order.
const char* const kLayout = R"(object Form1: TTestForm
  Title = 'It''s'#9'tabbed'
  OnShow = FormShow
  Main = Second
  object First: TTestItem
    Count = -5
    Ratio = 0.1
    Caption = 'caf'#233#0
    Kind = tkThird
    Styles = [tsItalic, tsBold]
    Color = 14540253
    Sub.Color = clBtnFace
    Sub.Inner.Value = -7.000000000000000000
    Buddy = Second
    OnClick = ItemClick
    object Nested: TTestItem
      Letter = #10
      Sub.OnChange = ItemClick
    end
  end
  object Second: TTestItem
    Color = $FF00FFFF
  end
end
)";

TEST(LayoutWriter, WritesTheFormatTheReaderReads) {
    TTestForm form;
    ReadLayout(kLayout, &form);
    const std::string text = WriteLayout(&form);
    // One block per component, nested as read, properties in published order.
    const std::vector<std::string> inOrder = {
        "object Form1: TTestForm\n  Title = 'It''s'#9'tabbed'\n  Main = Second\n  OnShow = FormShow\n",
        "  object First: TTestItem\n    Count = -5\n    Small = 0\n    Ratio = 0.1\n    Precise = 0\n"
        "    Caption = 'caf'#233#0\n    Letter = 'x'\n    Kind = tkThird\n    Styles = [tsBold, tsItalic]\n"
        "    Color = 14540253\n    Enabled = True\n    Sub.Color = clBtnFace\n    Sub.Size = 8\n    Sub.Style = []\n"
        "    Sub.Inner.Value = -7\n    Sub.Inner.Single = 0\n    Buddy = Second\n    OnClick = ItemClick\n",
        "    object Nested: TTestItem\n",
        "      Letter = #10\n",
        "      Sub.OnChange = ItemClick\n",
        "    end\n  end\n  object Second: TTestItem\n",
        "    Color = $FF00FFFF\n",
        "  end\nend\n"};
    // Each part is searched from the end of the previous match, so the parts must come in this
    // order. Gaps are allowed, for example Nested's Count = 0 and Small = 0 lines before Letter.
    std::size_t at = 0;
    for (const std::string& part : inOrder) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order:\n" << part << "\nin:\n" << text;
        at = found + part.size();
    }
    // Nothing may follow the final "end".
    EXPECT_EQ(at, text.size());

    // A second read and write must reproduce the text exactly: written output is a fixed point.
    TTestForm again;
    ReadLayout(text, &again);
    EXPECT_EQ(WriteLayout(&again), text);
    auto* first = dynamic_cast<TTestItem*>(again.FindComponent("First"));
    auto* nested = dynamic_cast<TTestItem*>(again.FindComponent("Nested"));
    ASSERT_TRUE(first && nested);
    EXPECT_EQ(nested->GetParentComponent(), first);
    // The length 5 is needed so the embedded zero byte is kept rather than ending the literal.
    EXPECT_EQ(first->Caption(), std::string("caf\xE9\0", 5));
    // Main resolves even though Second was declared after it.
    EXPECT_EQ(again.Main(), again.FindComponent("Second"));
    // Sub.OnChange was bound by name to the form's ItemClick, so calling it records nested as the
    // sender.
    ASSERT_TRUE(nested->Sub()->OnChange());
    nested->Sub()->OnChange()(nested);
    EXPECT_EQ(again.clicks, std::vector<TObject*>{nested});
}

// The values include negative zero, the smallest subnormal and largest finite double, and long
// double extremes. The i % size indexing cycles the six long doubles and four floats across the
// ten iterations.
TEST(LayoutWriter, FloatsReadBackExactly) {
    const double doubles[] = {0.1, 1.0 / 3, -0.0, 4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                              123456789.125, 1e-10, -7, 9007199254740993.0};
    const long double extendeds[] = {1.0L / 3, 0.1L, 3.6451995318824746025e-4951L, 1.18973149535723176502e+4932L,
                                     -2.5L, std::numeric_limits<long double>::epsilon()};
    const float singles[] = {0.1f, 1e-45f, 3.4028235e38f, 16777217.0f};
    for (std::size_t i = 0; i < std::size(doubles); ++i) {
        TTestForm form;
        auto* item = new TTestItem(&form);
        item->SetName("A");
        item->SetRatio(doubles[i]);
        item->SetPrecise(extendeds[i % std::size(extendeds)]);
        item->Sub()->Inner()->SetSingle(singles[i % std::size(singles)]);
        TTestForm back;
        ReadLayout(WriteLayout(&form), &back);
        auto* b = dynamic_cast<TTestItem*>(back.FindComponent("A"));
        // The bits are compared because == would accept 0.0 for a written -0.0.
        EXPECT_EQ(std::memcmp(&doubles[i], &(const double&)b->Ratio(), sizeof(double)), 0) << doubles[i];
        EXPECT_EQ(b->Precise(), item->Precise()) << static_cast<double>(item->Precise());
        EXPECT_EQ(b->Sub()->Inner()->Single(), item->Sub()->Inner()->Single());
    }
    // Values no number can spell.
    TTestForm form;
    auto* item = new TTestItem(&form);
    item->SetName("A");
    item->SetRatio(std::numeric_limits<double>::quiet_NaN());
    item->SetPrecise(-std::numeric_limits<long double>::infinity());
    // NaN and infinity have no numeric spelling, so they must be written as the words NAN and INF.
    const std::string text = WriteLayout(&form);
    EXPECT_NE(text.find("Ratio = NAN\n"), std::string::npos);
    EXPECT_NE(text.find("Precise = -INF\n"), std::string::npos);
    TTestForm back;
    ReadLayout(text, &back);
    auto* b = dynamic_cast<TTestItem*>(back.FindComponent("A"));
    EXPECT_TRUE(std::isnan(b->Ratio()));
    EXPECT_TRUE(std::isinf(b->Precise()) && b->Precise() < 0);
}

// The title is all 256 byte values, two quotes, then all 256 again.
TEST(LayoutWriter, StringsOfEveryByteReadBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    TTestForm form;
    form.SetTitle(all + "''" + all);
    const std::string text = WriteLayout(&form);
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        // Every byte outside 32..126 must be escaped, which leaves only printable ASCII and line
        // ends.
        EXPECT_TRUE(b == '\n' || (b >= 32 && b < 127)) << "byte " << int(b) << " written raw";
    }
    TTestForm back;
    ReadLayout(text, &back);
    EXPECT_EQ(back.Title(), form.Title());
}

// Each unresolvable value is dropped rather than written. The unnamed component is still written
// as a bare "object TTestItem" and reads back, so the reread form has A plus one unnamed item: two
// components.
TEST(LayoutWriter, LeavesOutWhatCannotBeReadBack) {
    TTestForm form;
    TTestForm stranger;
    auto* outside = new TTestItem(&stranger);
    outside->SetName("Outside");
    auto* a = new TTestItem(&form);
    a->SetName("A");
    a->SetBuddy(outside);                       // not among the root's components
    a->SetOnClick([](TObject*) {});             // a handler set in code has no method name
    auto* unnamed = new TTestItem(&form);       // a component without a name
    unnamed->SetCount(3);
    const std::string text = WriteLayout(&form);
    EXPECT_EQ(text.find("Buddy"), std::string::npos) << text;
    EXPECT_EQ(text.find("OnClick"), std::string::npos) << text;
    EXPECT_NE(text.find("  object TTestItem\n    Count = 3\n"), std::string::npos) << text;
    TTestForm back;
    ReadLayout(text, &back);
    EXPECT_EQ(back.ComponentCount(), 2);
    delete a;  // a refers to a component of another owner: free it before that owner goes
}

// The block of one component: its property lines only.
std::string BlockOf(const std::string& text, const std::string& name) {
    // Returns "" when no such object exists.
    const std::size_t head = text.find("object " + name + ":");
    if (head == std::string::npos) return "";
    const std::size_t start = text.find('\n', head) + 1;
    // Ends at the first two-space "end" after the header, so this suits only a top-level child
    // with no nested objects, like D.
    return text.substr(start, text.find("  end\n", start) - start);
}

TEST(LayoutWriter, LeavesOutValuesEqualToTheirDeclaredDefault) {
    TTestForm form;
    auto* d = new TTestDefaults(&form);
    d->SetName("D");
    // Every property at its declared default: only the one without a declared default stays.
    EXPECT_EQ(BlockOf(WriteLayout(&form), "D"), "    Plain = 0\n");

    // Each value off its default by the smallest step the kind has is written.
    d->SetCount(8);
    d->SetEnabled(false);
    d->SetLetter('\xEA');
    d->SetKind(tkThird);
    d->SetStyles({tsBold});
    d->SetColor(clBtnShadow);
    // This is the next double above 0.25. It is written as 0.25000000000000006, the shortest
    // decimal that reads back to the same double.
    d->SetRatio(std::nextafter(0.25, 1.0));
    // The trailing space alone makes the string differ from its default "none".
    d->SetCaption("none ");
    const std::string text = WriteLayout(&form);
    EXPECT_EQ(BlockOf(text, "D"),
              "    Count = 8\n    Enabled = False\n    Letter = #234\n    Kind = tkThird\n"
              "    Styles = [tsBold]\n    Color = clBtnShadow\n    Ratio = 0.25000000000000006\n"
              "    Caption = 'none '\n    Plain = 0\n");

    TTestForm back;
    ReadLayout(text, &back);
    auto* e = dynamic_cast<TTestDefaults*>(back.FindComponent("D"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Count(), 8);
    EXPECT_FALSE(e->Enabled());
    EXPECT_EQ(e->Letter(), '\xEA');
    EXPECT_EQ(e->Kind(), tkThird);
    EXPECT_EQ(e->Styles(), TTestStyles{tsBold});
    EXPECT_EQ(e->Color(), clBtnShadow);
    EXPECT_EQ(e->Ratio(), std::nextafter(0.25, 1.0));
    EXPECT_EQ(e->Caption(), "none ");

    // NaN equals nothing, so it is always written.
    d->SetRatio(std::numeric_limits<double>::quiet_NaN());
    // Comparing NaN to the default 0.25 never finds them equal.
    EXPECT_NE(BlockOf(WriteLayout(&form), "D").find("Ratio = NAN"), std::string::npos);
}

}  // namespace
}  // namespace kvb::test
