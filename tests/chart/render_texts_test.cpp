// Item texts and text labels: where their lines and boxes go, by the rules with metrics read
// from a canvas of our own, and what they look like, against a picture drawn by hand.
#include <cmath>
#include <limits>

#include "chart/RenderFixture.h"

namespace kvb {
namespace {

using test::CallRecorder;
using test::Pts;
using test::RenderStage;
using C = TCanvasProbe;

// Text metrics of a font, measured on a canvas of the test's own.
struct Metrics {
    // Only 1×1: the bitmap exists to give the canvas a font to measure with.
    TBitmap Bmp;
    Metrics(const std::string& name, Integer size, TFontStyles style = {}) {
        Bmp.SetSize(1, 1);
        Bmp.Canvas()->Font()->SetName(name);
        Bmp.Canvas()->Font()->SetSize(size);
        Bmp.Canvas()->Font()->SetStyle(style);
    }
    // Points the canvas at the given font, so measurements follow that label's own name, size and
    // style.
    explicit Metrics(const TFont* font) {
        Bmp.SetSize(1, 1);
        Bmp.Canvas()->SetFont(const_cast<TFont*>(font));
    }
    Integer W(const std::string& s) { return Bmp.Canvas()->TextWidth(s); }
    // A single line's height is measured on "Xg". Item texts add 1 to this for their line pitch;
    // labels use it as it is.
    Integer H() { return Bmp.Canvas()->TextHeight("Xg"); }
};

// Takes the first point of each TextOut, in the order the recorder captured the calls.
std::vector<TPoint> TextPositions(const CallRecorder& r) {
    std::vector<TPoint> out;
    for (const auto& c : r.Of(C::cTextOut)) out.push_back(c.Points[0]);
    return out;
}

// Every differing pixel is counted, but only the first five are reported.
void ExpectSamePicture(const TBitmap& a, const TBitmap& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    int wrong = 0;
    for (Integer y = 0; y < a.Height(); ++y)
        for (Integer x = 0; x < a.Width(); ++x)
            if (a.Canvas()->Pixels(x, y) != b.Canvas()->Pixels(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
}

// ---- item texts -----------------------------------------------------------------------------

TEST(RenderTexts, CentredTwoLineTextWithSolidBackground) {
    RenderStage s;
    s.Bitmap.SetSize(140, 90);
    s.Clear();
    TqxChartItem& it = s.AddAnnotation(ikText, 70, 40);
    it.ShortText.Assign("Wide line\nab");
    it.IntParam1 = 10;  // size
    it.IntParam2 = 1;   // solid background
    it.IntParam3 = 2;   // centre
    it.Color = clRed;
    it.FillColor = clYellow;
    s.Render();

    Metrics m("MS Sans Serif", 10);
    // Item-text line pitch is the text height plus one. The lines are laid out within W, the width
    // of the widest line.
    const Integer w0 = m.W("Wide line"), w1 = m.W("ab"), W = std::max(w0, w1), H = m.H() + 1;
    // The first line must be the wider one. Otherwise the centring expected for the second line
    // would not apply.
    ASSERT_GT(w0, w1);
    // Centring by halves: with W = 60 and H = 14, x = 40 and y = 33. The vertical anchor centres a
    // single line's height, not the two-line block.
    const Integer x = 70 - W / 2, y = 40 - H / 2;
    const auto fills = s.Recorder.Of(C::cFillRect);
    ASSERT_EQ(fills.size(), 1u);
    // The background pads the block by 4 pixels left and right and by 2 pixels above and below.
    EXPECT_EQ(fills[0].Points, Pts({{x - 4, y - 2}, {x + W + 4, y + 2 * H + 2}}));
    EXPECT_EQ(TextPositions(s.Recorder), Pts({{x, y}, {x + (W - w1) / 2, y + H}}));

    // The picture by hand: the box, then the two lines in red on yellow.
    TBitmap ref;
    ref.SetSize(140, 90);
    TCanvas* c = ref.Canvas();
    c->Brush()->SetColor(clYellow);
    c->FillRect(Rect(x - 4, y - 2, x + W + 4, y + 2 * H + 2));
    c->Font()->SetName("MS Sans Serif");
    c->Font()->SetSize(10);
    c->Font()->SetColor(clRed);
    c->TextOut(x, y, "Wide line");
    c->TextOut(x + (W - w1) / 2, y + H, "ab");
    ExpectSamePicture(s.Bitmap, ref);
    // The background reaches 4 pixels beyond the widest line on both sides.
    EXPECT_EQ(s.Bitmap.Canvas()->Pixels(x - 4, y), clYellow);
    // FillRect excludes its right and bottom edges, so x + W + 4 stays white while x + W + 3 is
    // yellow.
    EXPECT_EQ(s.Bitmap.Canvas()->Pixels(x - 5, y), clWhite);
    EXPECT_EQ(s.Bitmap.Canvas()->Pixels(x + W + 3, y), clYellow);
    EXPECT_EQ(s.Bitmap.Canvas()->Pixels(x + W + 4, y), clWhite);
}

// The previous item leaves a 7-pixel dashed pen set. The background box must be filled only, with
// no outline drawn with that pen.
TEST(RenderTexts, BackgroundBoxIgnoresThePenTheItemBeforeLeft) {
    RenderStage s;
    TqxChartItem& wide = s.AddAnnotation(ikLine, 0, 0, 1, 0);
    wide.LineWidth = 7;
    wide.PenStyle = psDash;
    TqxChartItem& it = s.AddAnnotation(ikText, 50, 40);
    it.ShortText.Assign("a\nb");
    it.IntParam2 = 1;
    it.FillColor = clYellow;
    s.Render();
    // Size 0 is the default that IntParam1 has when it is not set.
    Metrics m("MS Sans Serif", 0);
    const Integer W = std::max(m.W("a"), m.W("b")), H = m.H() + 1;
    // IntParam3 is left unset, giving left alignment, so the block starts at the anchor x.
    const Integer x = 50, y = 40 - H / 2;
    for (Integer py = 0; py < s.Bitmap.Height(); ++py)
        for (Integer px = 0; px < s.Bitmap.Width(); ++px) {
            const bool inBox = px >= x - 4 && px < x + W + 4 && py >= y - 2 && py < y + 2 * H + 2;
            // Rows up to 10 are skipped because the wide line drawn at y = 0 covers them.
            if (!inBox && py > 10) {
                EXPECT_EQ(s.Bitmap.Canvas()->Pixels(px, py), clWhite) << px << "," << py;
            }
        }
}

TEST(RenderTexts, AnchorsAlignmentsAndTheOffsetTextsRounding) {
    Metrics m("MS Sans Serif", 9);
    // One line of "Text" at size 9. Each case's expected TextOut point is derived from W and H.
    const Integer W = m.W("Text"), H = m.H() + 1;
    struct Case {
        const char* Name;
        Byte Kind, Mode;
        double X, Y, X2, Y2;
        Integer Align;
        TPoint Expected;
    };
    const Case cases[] = {
        {"world, left", ikText, qcmWorld, 30, 50, 0, 0, 0, {30, 30 - H / 2}},
        {"pixel, right", ikText, qcmPixel, 60, 20, 0, 0, 1, {60 - W, 20 - H / 2}},
        {"x pixel y world, centre", ikText, qcmPixelXWorldY, 60, 50, 0, 0, 2, {60 - W / 2, 30 - H / 2}},
        // control (60 + 5.5, 50 − 3): 65.5 rounds to the even 66, canvas 56.
        {"offset text, half up to even", ikOffsetText, qcmWorld, 50, 40, 5.5, -3, 0, {56, 37 - H / 2}},
        // 64.5 rounds to the even 64.
        {"offset text, half down to even", ikOffsetText, qcmPixel, 50, 40, 4.5, 0, 1, {54 - W, 40 - H / 2}},
        {"offset text, far", ikOffsetText, qcmWorld, 50, 40, 1e300, -1e300, 0, {30000 - 10, -30000 - 10 - H / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        TqxChartItem& it = s.Add(c.Kind, c.X, c.Y, c.X2, c.Y2);
        it.CoordMode = c.Mode;
        it.ShortText.Assign("Text");
        it.IntParam1 = 9;
        it.IntParam3 = c.Align;
        s.Render();
        const auto outs = s.Recorder.Of(C::cTextOut);
        ASSERT_EQ(outs.size(), 1u);
        EXPECT_EQ(outs[0].Points, Pts({c.Expected}));
        // Without a background the text is drawn with a clear brush.
        EXPECT_EQ(outs[0].BrushStyle, bsClear);
    }
}

TEST(RenderTexts, TextComesFromItsContainersTableOrShortTextAndTheEventMayReplaceIt) {
    RenderStage s;
    s.DataTexts[2] = "data entry three";
    s.AnnotTexts[2] = "annotation entry three";
    s.Add(ikText, 10, 10).LineWidth = 3;
    s.Add(ikText, 10, 10).ShortText.Assign("short");
    s.Add(ikText, 10, 10).LineWidth = 51;  // no such entry
    TqxChartItem& a = s.AddAnnotation(ikText, 10, 10);
    a.LineWidth = 3;
    TqxChartItem& replaced = s.AddAnnotation(ikText, 90, 10);
    replaced.ShortText.Assign("x");
    replaced.IntParam3 = 1;  // right: the measured width shows what was drawn
    std::vector<std::tuple<std::string, Integer, bool>> seen;
    // Records each call and replaces "x" with "XYZ".
    s.In.OnBeforeRenderText = [&](std::string& text, Integer index, bool annotation) {
        seen.push_back({text, index, annotation});
        if (text == "x") text = "XYZ";
    };
    s.Render();
    // The index counts items separately within each container, and data items come before
    // annotations. An item whose table entry does not exist still reaches the handler, with an
    // empty string.
    EXPECT_EQ(seen, (std::vector<std::tuple<std::string, Integer, bool>>{{"data entry three", 0, false},
                                                                        {"short", 1, false},
                                                                        {"", 2, false},
                                                                        {"annotation entry three", 0, true},
                                                                        {"x", 1, true}}));
    Metrics m("MS Sans Serif", 0);
    // The right-aligned position uses the width of "XYZ". The replacement is therefore made before
    // the text is measured.
    EXPECT_EQ(TextPositions(s.Recorder).back().X, 90 - m.W("XYZ"));
}

TEST(RenderTexts, FontNameAndStyleComeFromTheChartAndTheSizeFromTheItem) {
    RenderStage s;
    s.In.TextFontName = "DejaVu Serif";
    s.In.TextFontStyle = TFontStyles{} + fsBold;
    TqxChartItem& it = s.Add(ikText, 10, 10);
    it.ShortText.Assign("T");
    it.IntParam1 = 14;
    it.Color = clBlue;
    it.FillColor = clYellow;
    it.IntParam2 = 1;
    s.Render();
    // Reads the font left on the rendered canvas: name and style come from the input, size and
    // colour from the item.
    const TFont* f = s.Bitmap.Canvas()->Font();
    EXPECT_EQ(f->Name(), "DejaVu Serif");
    EXPECT_EQ(f->Style(), TFontStyles{} + fsBold);
    EXPECT_EQ(f->Size(), 14);
    EXPECT_EQ(f->Color(), clBlue);
    // IntParam2 = 1 draws the text on a solid brush in the item's FillColor.
    EXPECT_EQ(s.Recorder.Of(C::cTextOut).at(0).Brush, clYellow);
    EXPECT_EQ(s.Recorder.Of(C::cTextOut).at(0).BrushStyle, bsSolid);
}

TEST(RenderTexts, MeasureTextSplitsAtLineFeeds) {
    TBitmap b;
    b.SetSize(1, 1);
    Metrics m("MS Sans Serif", 0);
    // Empty lines between line feeds are kept as lines of their own.
    const TTextMeasure t = TItemRenderer::MeasureText("ab\n\ncdef", b.Canvas());
    EXPECT_EQ(t.Lines, (std::vector<std::string>{"ab", "", "cdef"}));
    EXPECT_EQ(t.MaxWidth, m.W("cdef"));
    EXPECT_EQ(t.LineHeight, m.H() + 1);
    // Three lines at a pitch of text height plus one each.
    EXPECT_EQ(t.TotalHeight, 3 * (m.H() + 1));
    const TTextMeasure empty = TItemRenderer::MeasureText("", b.Canvas());
    // An empty string still yields one empty line: width 0, height one line pitch.
    EXPECT_EQ(empty.Lines, std::vector<std::string>{""});
    EXPECT_EQ(empty.MaxWidth, 0);
    EXPECT_EQ(empty.TotalHeight, m.H() + 1);
}

// ---- text labels ----------------------------------------------------------------------------

TTextLabel& Label(RenderStage& s, int number, TTxtLblMode mode, const std::string& caption) {
    // Labels are numbered 1..50 and stored from index 0.
    TTextLabel& l = *s.Labels[number - 1];
    l.SetMode(mode);
    l.SetCaption(caption);
    l.SetPosX(60);  // control pixels: canvas (50, 40)
    l.SetPosY(50);
    l.SetAlignment(taLeftJustify);
    l.SetVerticalAlignment(vaBottom);
    l.SetColorBorder(clRed);
    l.SetColorBkg(clYellow);
    l.SetColorShadow(clGray);
    return l;
}

TEST(RenderLabels, EachModeDrawsItsBoxThenTheCaption) {
    RenderStage probe;
    Metrics m(probe.Labels[0]->Font());
    // Label lines are spaced by the text height alone, without the extra pixel that item texts
    // add.
    const Integer W = m.W("Label"), h = m.H();
    const Integer x = 50, y = 40;
    // vaBottom puts the text's bottom at y, so its top is at y - h. The box extends 4 pixels left
    // and right and 2 pixels above and below the text.
    const std::vector<TPoint> box = Pts({{x - 4, y - h - 2}, {x + W + 4, y + 2}});
    struct Case {
        const char* Name;
        TTxtLblMode Mode;
        bool Transparent;
        std::vector<CallRecorder::Call> Expected;  // drawing calls with pen and brush
    };
    using Call = CallRecorder::Call;
    const Case cases[] = {
        {"simple", tlsimple, false,
         {Call{C::cRectangle, box, clYellow, psSolid, 1, clYellow, bsSolid},
          Call{C::cTextOut, Pts({{x, y - h}}), clYellow, psSolid, 1, clYellow, bsSolid}}},
        {"simple, transparent", tlsimple, true, {Call{C::cTextOut, Pts({{x, y - h}}), clRed, psSolid, 1, clYellow, bsClear}}},
        {"box", tlBox, false,
         {Call{C::cRectangle, box, clRed, psSolid, 1, clYellow, bsSolid},
          Call{C::cTextOut, Pts({{x, y - h}}), clRed, psSolid, 1, clYellow, bsSolid}}},
        {"box, transparent", tlBox, true,
         {Call{C::cRectangle, box, clRed, psSolid, 1, clYellow, bsClear},
          Call{C::cTextOut, Pts({{x, y - h}}), clRed, psSolid, 1, clYellow, bsClear}}},
        {"underline", tlUnderline, false,
         {Call{C::cRectangle, box, clYellow, psSolid, 1, clYellow, bsSolid},
          Call{C::cLineTo, Pts({{x + W, y}}), clRed, psSolid, 1, clYellow, bsSolid},
          Call{C::cTextOut, Pts({{x, y - h}}), clRed, psSolid, 1, clYellow, bsSolid}}},
        {"shadow", tlShadow, false,
         {Call{C::cRectangle, Pts({{x - 4 + 3, y - h - 2 - 2}, {x + W + 4 + 3, y + 2 - 2}}), clGray, psSolid, 1, clGray, bsSolid},
          Call{C::cRectangle, box, clRed, psSolid, 1, clYellow, bsSolid},
          Call{C::cTextOut, Pts({{x, y - h}}), clRed, psSolid, 1, clYellow, bsSolid}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        // An item with a wide dashed pen first: labels draw with a solid pen of width 1.
        TqxChartItem& wide = s.AddAnnotation(ikLine, 0, 0, 1, 0);
        wide.LineWidth = 5;
        wide.PenStyle = psDash;
        TTextLabel& l = Label(s, 7, c.Mode, "Label");
        l.SetTransparent(c.Transparent);
        l.SetShadowDx(3);
        l.SetShadowDy(-2);
        s.Render();
        std::vector<Call> drawing = s.Recorder.Drawing();
        // The wide dashed line is the first drawing call; removing it leaves only the label's
        // calls.
        drawing.erase(drawing.begin());  // the wide line
        ASSERT_EQ(drawing.size(), c.Expected.size());
        for (std::size_t i = 0; i < drawing.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(drawing[i].What, c.Expected[i].What);
            EXPECT_EQ(drawing[i].Points, c.Expected[i].Points);
            EXPECT_EQ(drawing[i].Pen, c.Expected[i].Pen);
            EXPECT_EQ(drawing[i].Style, c.Expected[i].Style);
            EXPECT_EQ(drawing[i].Width, c.Expected[i].Width);
            EXPECT_EQ(drawing[i].Brush, c.Expected[i].Brush);
            EXPECT_EQ(drawing[i].BrushStyle, c.Expected[i].BrushStyle);
        }
        if (c.Mode == tlUnderline) {
            // The underline starts with a MoveTo at the anchor and ends with the LineTo to x + W.
            EXPECT_EQ(s.Recorder.Of(C::cMoveTo).back().Points, Pts({{x, y}}));
        }
    }
}

TEST(RenderLabels, ShadowLabelPictureByHand) {
    RenderStage s;
    TTextLabel& l = Label(s, 1, tlShadow, "Shadow\nhas two lines");
    l.SetShadowDx(3);
    l.SetShadowDy(3);
    l.SetAlignment(taCenter);
    l.SetVerticalAlignment(vaCenter);
    l.Font()->SetColor(clBlue);
    s.Render();
    Metrics m(l.Font());
    const Integer w0 = m.W("Shadow"), w1 = m.W("has two lines"), W = std::max(w0, w1), h = m.H();
    // With vaCenter the block's bottom lies half the block height below the anchor. For h = 13
    // that gives y = 53, with the lines at 27 and 40.
    const Integer x = 50 - W / 2, y = 40 + (2 * h) / 2;
    TBitmap ref;
    ref.SetSize(s.Bitmap.Width(), s.Bitmap.Height());
    TCanvas* c = ref.Canvas();
    c->Brush()->SetColor(clGray);
    // The shadow is filled without an outline, shifted by (3, 3) from the box.
    c->FillRect(Rect(x - 4 + 3, y - 2 * h - 2 + 3, x + W + 4 + 3, y + 2 + 3));
    c->Brush()->SetColor(clYellow);
    c->Pen()->SetColor(clRed);
    // The box is drawn with a red outline and a yellow fill over the shadow.
    c->Rectangle(x - 4, y - 2 * h - 2, x + W + 4, y + 2);
    c->SetFont(l.Font());
    // Each line is centred within the widest line's width.
    c->TextOut(x + (W - w0) / 2, y - 2 * h, "Shadow");
    c->TextOut(x + (W - w1) / 2, y - h, "has two lines");
    ExpectSamePicture(s.Bitmap, ref);
}

TEST(RenderLabels, PositionsByAttachModeAndAlignment) {
    RenderStage probe;
    Metrics m(probe.Labels[0]->Font());
    const Integer W = m.W("ab"), W2 = m.W("cdef"), h = m.H();
    struct Case {
        const char* Name;
        TTxtLblAttachMode Attach;
        double X, Y;
        TAlignment Align;
        TVerticalAlignment VAlign;
        std::string Caption;
        std::vector<TPoint> Expected;
    };
    // Every anchor lands on canvas (50, 40); layer 2 maps world (25, 20) there.
    const Case cases[] = {
        {"none", tlamNone, 60, 50, taLeftJustify, vaBottom, "ab", Pts({{50, 40 - h}})},
        {"x only", tlamXOnly, 25, 50, taLeftJustify, vaBottom, "ab", Pts({{50, 40 - h}})},
        {"y only", tlamYOnly, 60, 20, taLeftJustify, vaBottom, "ab", Pts({{50, 40 - h}})},
        {"both", tlamBoth, 25, 20, taLeftJustify, vaBottom, "ab", Pts({{50, 40 - h}})},
        {"half pixels round to even", tlamNone, 60.5, 49.5, taLeftJustify, vaBottom, "ab", Pts({{50, 40 - h}})},
        {"right, top", tlamNone, 60, 50, taRightJustify, vaTop, "ab", Pts({{50 - W, 40}})},
        {"centre, centre", tlamNone, 60, 50, taCenter, vaCenter, "ab", Pts({{50 - W / 2, 40 + h / 2 - h}})},
        {"two lines, centre", tlamNone, 60, 50, taCenter, vaBottom, "ab\ncdef",
         Pts({{50 - W2 / 2 + (W2 - W) / 2, 40 - 2 * h}, {50 - W2 / 2, 40 - h}})},
        {"two lines, right, top", tlamNone, 60, 50, taRightJustify, vaTop, "ab\ncdef",
         Pts({{50 - W2 + (W2 - W), 40}, {50 - W2, 40 + h}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RenderStage s;
        TTextLabel& l = Label(s, 3, tlBox, c.Caption);
        l.SetLayer(2);
        l.SetAttachToData(c.Attach);
        l.SetPosX(c.X);
        l.SetPosY(c.Y);
        l.SetAlignment(c.Align);
        l.SetVerticalAlignment(c.VAlign);
        s.Render();
        EXPECT_EQ(TextPositions(s.Recorder), c.Expected);
    }
}

// Only labels 1, 2 and 50 can draw. Off, invisible, a hidden layer and a NaN position each
// suppress their label's text.
TEST(RenderLabels, DrawnFromFiftyDownToOneAndOnlyWhenShown) {
    RenderStage s;
    Label(s, 1, tlsimple, "one").SetPosX(20);
    Label(s, 2, tlsimple, "two").SetPosX(40);
    Label(s, 50, tlsimple, "fifty").SetPosX(60);
    Label(s, 10, tlOff, "off");
    Label(s, 11, tlBox, "invisible").SetVisible(false);
    Label(s, 12, tlBox, "hidden layer").SetLayer(4);
    Label(s, 13, tlBox, "nowhere").SetPosX(std::numeric_limits<double>::quiet_NaN());
    // Layer numbers count from 1, so index 3 hides layer 4.
    s.In.LayerVisible[3] = false;
    s.Render();
    std::vector<Integer> xs;
    for (const TPoint& p : TextPositions(s.Recorder)) xs.push_back(p.X);
    // Positions 60, 40 and 20 map to canvas 50, 30 and 10. Their order shows label 50 drawn first
    // and label 1 last.
    EXPECT_EQ(xs, (std::vector<Integer>{50, 30, 10}));
}

}  // namespace
}  // namespace kvb
