// One chart copied onto another: what is taken over and what the receiver keeps, the handlers,
// the capacity of the copied items and their independence, the axes' own settings, sharing
// links, refusals, running out of memory, copying onto itself, and the repaints.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chart/KVB_plotix.h"
#include "platform/classes/Layout.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

// A source with many settings away from their defaults, read from a layout as a form would.
constexpr const char* kSourceLayout = R"(object Form1: TForm
  object Src: TPlotix
    Left = 4
    Top = 5
    Width = 417
    Height = 169
    AvoidDuplicateMarks = True
    AllocSize = 250
    AutoRedraw = False
    MarginLeft = 70
    MarginRight = 15
    MarginTop = 22
    MarginBottom = 44
    MinDupMarkDist = 2
    BackGroundImg.AreaMode = bamHStripe
    BackGroundImg.AreaTop = 2.5
    BackGroundImg.AreaColor = clYellow
    ClassDefault = 9
    GridStyle = gsDotLines
    GridDx = -2
    GridDy = 0.5
    DataColor = clNavy
    PenStyle = psDot
    ChartFrameColor = clMaroon
    FillColor = clRed
    ChartColor = clInfoBk
    WindColor = clAqua
    GridColor = clGreen
    JointLayers.L02xControlledBy = 1
    JointLayers.L03yControlledBy = 4
    LineWidth = 3
    Caption = 'Chart'#10'two'
    CaptionPosX = 7
    CaptionPosY = -9
    CaptionAlignment = taCenter
    CaptionAnchorHoriz = cahChartLeft
    CaptionAnchorVert = cavChartBottom
    CaptionTrim = 40
    MouseTraceColor = clPurple
    MouseTraceInvert = False
    CrossHair2.Mode = chBoth
    CrossHair2.PosX = 0.25
    CrossHair4.Color = clLime
    MouseAction = maZoomWind
    MouseCursorFixed = False
    PanGridDx = 0.5
    PanGridDy = 0.25
    Scale1X.Caption = 'time'
    Scale1X.RangeLow = 1
    Scale1X.RangeHigh = 1000
    Scale1X.Logarithmic = True
    Scale1X.Font.Height = -20
    Scale1X.DateFormat.DateOrder = doYYMMDD
    Scale1X.MouseAction = maPan
    Scale1X.ScaleLocation = slTop
    Scale2Y.Visible = True
    Scale2Y.ScaleLocation = slRight
    Scale2Y.ScalePos = 12
    Scale3Y.DecPlaces = 3
    ShadowWidth = 6
    ShadowStyle = ssBox
    ShadowColor = clNavy
    ShadowBakColor = clWhite
    TextFontStyle = [fsBold]
    TextBkStyle = tbSolid
    TextAlignment = taRightJustify
  end
end
)";

// Each test gets a form of 1000 × 700 holding the chart Src read from kSourceLayout and a blank
// chart Dst at 450, 5, sized 500 × 300, so the two sit side by side. Tests copy Src onto Dst and
// compare them.
class Copy : public ::testing::Test {
protected:
    // The host member is built before this body runs, because members are constructed first. So
    // the form, the layout reading and Show all run with the headless host already in place.
    Copy() {
        form = new TForm(Application());
        form->SetBounds(0, 0, 1000, 700);
        ReadLayout(kSourceLayout, form);
        // The source is the layout's chart, found by its component name; later tests may point src
        // at another chart.
        src = dynamic_cast<TPlotix*>(form->FindComponent("Src"));
        dst = new TPlotix(form);
        dst->SetName("Dst");
        dst->SetParent(form);
        // These bounds are checked at the end of the first test (width 500) and are repeated for
        // the hand-made chart of the mapping test.
        dst->SetBounds(450, 5, 500, 300);
        form->Show();
    }
    // Collects the X of every item in stored order, from the data items or, with annotations set,
    // from the annotation items, so that two charts' contents can be compared as plain lists.
    static std::vector<double> Xs(const TCustomPlotix& c, bool annotations = false) {
        std::vector<double> xs;
        for (const TqxChartItem& it : (annotations ? c.AnnotationItems() : c.DataItems()).Items()) xs.push_back(it.X);
        return xs;
    }
    // Adds n items through DrawPenTo at x = from, from + 1, …, all at y 1; for example from 50 and
    // n 2 gives the Xs 50 and 51 checked further down.
    static void Add(TCustomPlotix& c, double from, int n) {
        for (int i = 0; i < n; ++i) c.DrawPenTo(from + i, 1.0);
    }

    // Declared first so that it is constructed before the form and charts and destroyed after
    // them.
    THeadlessHost host;
    TForm* form = nullptr;
    TPlotix* src = nullptr;
    TPlotix* dst = nullptr;
};

// The published properties a copy leaves alone: the control's own, the pan grid, the mouse
// trace's, the sharing link, and each axis' MouseAction and ScaleLocation.
bool KeptByTheReceiver(const std::string& path) {
    // Built once on first use. Names here must match the full path ForEachValue passes, so only
    // top-level properties are matched.
    static const std::set<std::string> kept = {
        "Name", "Left", "Top", "Width", "Height", "Visible", "Align", "PopupMenu", "ShowHint", "Anchors",
        "DragKind", "DragCursor", "DragMode", "Cursor", "Hint", "Color", "PanGridDx", "PanGridDy",
        "PanGridOffsX", "PanGridOffsY", "MouseTraceColor", "MouseTraceInvert", "UseDataOf"};
    if (kept.count(path) != 0) return true;
    // rfind(prefix, 0) == 0 is a starts-with test, so every nested property of the font and the
    // constraints counts as kept.
    for (const char* prefix : {"Font.", "Constraints."})
        if (path.rfind(prefix, 0) == 0) return true;
    // For example "Scale1X.MouseAction" and "Scale2Y.ScaleLocation" are kept, while
    // "Scale1X.Caption" is taken from the source.
    return path.rfind("Scale", 0) == 0 && (path.ends_with(".MouseAction") || path.ends_with(".ScaleLocation"));
}

// Every published value of a and b under prefix, events and references left aside.
void ForEachValue(const TPersistent* a, const TPersistent* b, const std::string& prefix,
                  const std::function<void(const std::string&, const std::string&, const std::string&)>& f) {
    // Walks a's published properties and reads the same names from b, so a and b must be of one
    // class. Object-valued properties are entered recursively with a dotted path, such as
    // "Scale1X.Font.Height", and each leaf is passed as text.
    for (const TPropInfo* p : a->ClassInfo().AllProps()) {
        const std::string path = prefix + p->Name;
        if (p->Kind == TPropKind::Event || p->Kind == TPropKind::Component) continue;
        if (p->Kind == TPropKind::Object) {
            ForEachValue(p->GetObj(a), p->GetObj(b), path + ".", f);
            continue;
        }
        // GetPropText is given the bare name because a and b are already the nested objects at
        // this depth; only the reported path carries the prefix.
        f(path, GetPropText(a, p->Name), GetPropText(b, p->Name));
    }
}

TEST_F(Copy, TakesOverEveryPublishedSettingButWhatTheReceiverKeeps) {
    // The receiver's kept settings are moved off their defaults first, so that keeping them is
    // observable after the copy.
    dst->SetPanGridDx(3.0);
    dst->SetPanGridOffsY(-2.0);
    dst->SetMouseTraceColor(clFuchsia);
    dst->Font()->SetColor(clRed);
    dst->LayerScaleX(1)->SetMouseAction(maZoom);
    dst->LayerScaleY(2)->SetScaleLocation(slLeft);
    // What the receiver must keep, read before the copy.
    std::vector<std::pair<std::string, std::string>> own;
    // Reads dst against itself only to collect its own values; the third argument is ignored.
    ForEachValue(dst, dst, "", [&](const std::string& path, const std::string& value, const std::string&) {
        if (KeptByTheReceiver(path)) own.emplace_back(path, value);
    });
    // Guards the test's strength: with fewer than about 60 differing settings, the equality checks
    // below would prove little.
    int differed = 0;
    ForEachValue(src, dst, "", [&](const std::string& path, const std::string& s, const std::string& d) {
        if (!KeptByTheReceiver(path) && s != d) ++differed;
    });
    ASSERT_GT(differed, 60) << "the source must differ from the receiver in many settings";

    dst->Assign(src);
    ForEachValue(src, dst, "", [&](const std::string& path, const std::string& s, const std::string& d) {
        if (!KeptByTheReceiver(path)) {
            EXPECT_EQ(d, s) << path;
        }
    });
    // Each kept value read before the copy must still be there, as text, after it.
    for (const auto& [path, value] : own) EXPECT_EQ(GetPropText(dst, path), value) << path;
    EXPECT_EQ(dst->PanGridDx(), 3.0);
    EXPECT_EQ(dst->MouseTraceColor(), clFuchsia);
    EXPECT_EQ(dst->Width(), 500);
    EXPECT_EQ(dst->Name(), "Dst");
    // The geometry mixes both charts: the width comes from the receiver's bounds, and the left
    // margin of 70 from the source's layout.
    EXPECT_EQ(dst->Geometry().Width, 500) << "the receiver's size, with the source's margins";
    EXPECT_EQ(dst->Geometry().MarginLeft, 70);
}

// A source without joined layers, so that re-applying the ranges at the end of the copy pushes
// no history of its own.
TEST_F(Copy, TakesOverTheStateThatIsNotPublished) {
    // A chart with no joined layers, owned by the form; src now points at it, while the layout's
    // chart stays on the form unused.
    TPlotix plain(form);
    src = &plain;
    src->SetCaption("plain");
    src->TextFont()->SetStyle(TFontStyles{fsBold});
    src->CrossHair2()->SetMode(chBoth);
    src->CrossHair4()->SetColor(clLime);
    src->SetTag(77);
    src->SetActiveLayer(3);
    src->SetClassVisible(5, false);
    src->SetAnnotClassVisible(200, false);
    src->SetLayerVisible(9, false);
    src->SetDataTextCount(2);
    src->SetDataText(2, "second long text of the data table");
    src->SetAnnotText(50, "last annotation text");
    src->SetAnnotationMode(true);
    src->SetRangeLimits(-5, -6, 7, 8);
    // Two range changes on layer 2 fill the zoom history; the second one, with RangeHigh 30, is
    // what the receiver must end up with.
    src->SetLayerRange(2, true, false, -1, -2, 3, 4);
    src->SetLayerRange(2, true, false, -10, -20, 30, 40);
    dst->Assign(src);
    EXPECT_EQ(dst->Tag(), 77);
    EXPECT_EQ(dst->ActiveLayer(), 3);
    EXPECT_FALSE(dst->ClassVisible(5));
    EXPECT_TRUE(dst->ClassVisible(6));
    EXPECT_FALSE(dst->AnnotClassVisible(200));
    EXPECT_FALSE(dst->LayerVisible(9));
    EXPECT_TRUE(dst->LayerVisible(8));
    EXPECT_EQ(dst->DataTextCount(), 2);
    EXPECT_EQ(dst->DataText(2), "second long text of the data table");
    EXPECT_EQ(dst->AnnotText(50), "last annotation text");
    EXPECT_TRUE(dst->AnnotationMode());
    EXPECT_EQ(dst->RangeLimits(), (TRangeLimits{-5, -6, 7, 8}));
    EXPECT_EQ(dst->ZoomHistoryIndex(), src->ZoomHistoryIndex());
    // Slots are numbered from 1 through SlotCount inclusive; comparing them one by one names the
    // slot that differs before the whole history is compared.
    for (Integer slot = 1; slot <= TZoomHistory::SlotCount; ++slot)
        EXPECT_EQ(dst->ZoomHistory().Slot(slot), src->ZoomHistory().Slot(slot)) << slot;
    EXPECT_EQ(dst->ZoomHistory(), src->ZoomHistory());
    EXPECT_EQ(dst->LayerScaleX(2)->RangeHigh(), 30.0);
    EXPECT_EQ(dst->StandardLayout(), src->StandardLayout());
    // The text font's attributes, the crosshairs' and the labels' settings.
    EXPECT_EQ(dst->TextFont()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(dst->CrossHair2()->Mode(), chBoth);
    EXPECT_EQ(dst->CrossHair4()->Color(), clLime);
}

TEST_F(Copy, TheMappingFollowsTheReceiversOwnSize) {
    dst->Assign(src);
    // A chart of the receiver's size with the source's settings, made by hand from the layout.
    TForm other(nullptr);
    ReadLayout(kSourceLayout, &other);
    auto* expected = dynamic_cast<TPlotix*>(other.FindComponent("Src"));
    expected->SetBounds(450, 5, 500, 300);
    // Both the scale factor and the offset of every layer's X and Y mapping must match exactly.
    for (Integer layer = 1; layer <= TCustomPlotix::LayerCount; ++layer) {
        EXPECT_EQ(dst->LayerMapping(layer).X.K, expected->LayerMapping(layer).X.K) << layer;
        EXPECT_EQ(dst->LayerMapping(layer).X.D, expected->LayerMapping(layer).X.D) << layer;
        EXPECT_EQ(dst->LayerMapping(layer).Y.K, expected->LayerMapping(layer).Y.K) << layer;
        EXPECT_EQ(dst->LayerMapping(layer).Y.D, expected->LayerMapping(layer).Y.D) << layer;
    }
}

// ---- handlers -------------------------------------------------------------------------------

TEST_F(Copy, FifteenHandlersComeAlongAndOnBeforeRenderTextDoesNot) {
    // Records the order in which handlers fire.
    std::vector<std::string> called;
    // mark returns a generic variadic lambda, so one factory fits every handler signature; it
    // captures the name pointer, which refers to a string literal that outlives the test.
    const auto mark = [&](const char* name) { return [&called, name](auto&&...) { called.push_back(name); }; };
    src->SetOnMouseMoveInChart(mark("MouseMoveInChart"));
    src->SetOnZoomPan(mark("ZoomPan"));
    src->SetOnSelectRect(mark("SelectRect"));
    src->SetOnRubberBand(mark("RubberBand"));
    src->SetOnScaleTickDrawn(mark("ScaleTickDrawn"));
    src->SetOnBeforeTickLabel(mark("BeforeTickLabel"));
    src->SetOnBeforeRenderChartItem(mark("BeforeRenderChartItem"));
    src->SetOnDataRendered(mark("DataRendered"));
    src->SetOnBeforeRenderData(mark("BeforeRenderData"));
    src->SetOnBeforeCrossHairMove(mark("BeforeCrossHairMove"));
    src->SetOnScalesRendered(mark("ScalesRendered"));
    src->SetOnCrossHairMove(mark("CrossHairMove"));
    src->SetOnTextLabelMove(mark("TextLabelMove"));
    src->SetOnMouseLeave(mark("MouseLeave"));
    src->SetOnMouseEnter(mark("MouseEnter"));
    src->SetOnBeforeRenderText(mark("BeforeRenderText"));
    src->SetOnClick(mark("Click"));
    // A receiver with no owner and no handler of its own, next to dst, which is given its own
    // BeforeRenderText handler before the copy.
    TPlotix bare(nullptr);
    for (TPlotix* receiver : {dst, &bare}) {
        receiver->SetOnBeforeRenderText(receiver == dst ? TBeforeRenderTextEvent(mark("own text")) : nullptr);
        receiver->Assign(src);
        // Cleared after Assign, because the copy's repaint may already fire some handlers; only
        // the direct calls below are counted.
        called.clear();
        TqxChartItem item;
        std::string text;
        bool allow = true;
        // Each handler is called directly with dummy arguments, in the same order as the expected
        // list, so the list also shows that none of them was swapped.
        receiver->OnMouseMoveInChart()(receiver, true, {}, 0, 0);
        receiver->OnZoomPan()(receiver);
        receiver->OnSelectRect()(receiver, 1, 0, 0, 1, 1);
        receiver->OnRubberBand()(receiver, 1, 0, 0, 1, 1);
        receiver->OnScaleTickDrawn()(receiver, nullptr, sctXT, 0, 0, 0);
        receiver->OnBeforeTickLabel()(receiver, sctXT, 0, text);
        receiver->OnBeforeRenderChartItem()(receiver, item, 0, false);
        receiver->OnDataRendered()(receiver, nullptr, 0, 0);
        receiver->OnBeforeRenderData()(receiver, nullptr, 0, 0);
        receiver->OnBeforeCrossHairMove()(receiver, nullptr, 0, 0, allow);
        receiver->OnScalesRendered()(receiver, nullptr, 0, 0);
        receiver->OnCrossHairMove()(receiver, nullptr);
        receiver->OnTextLabelMove()(receiver, nullptr);
        receiver->OnMouseLeave()(receiver);
        receiver->OnMouseEnter()(receiver);
        EXPECT_EQ(called, (std::vector<std::string>{
                              "MouseMoveInChart", "ZoomPan", "SelectRect", "RubberBand", "ScaleTickDrawn",
                              "BeforeTickLabel", "BeforeRenderChartItem", "DataRendered", "BeforeRenderData",
                              "BeforeCrossHairMove", "ScalesRendered", "CrossHairMove", "TextLabelMove",
                              "MouseLeave", "MouseEnter"}));
        // OnClick was set on the source but is not carried over, so the receiver's stays empty.
        EXPECT_FALSE(receiver->OnClick()) << "a framework event";
        // The receiver keeps its own BeforeRenderText handler, and the bare chart keeps having
        // none, whatever the source had.
        if (receiver == dst) {
            called.clear();
            receiver->OnBeforeRenderText()(receiver, text, 0, false);
            EXPECT_EQ(called, std::vector<std::string>{"own text"});
        } else {
            EXPECT_FALSE(receiver->OnBeforeRenderText());
        }
    }
}

// The axis scales come with the copy, but they report to the receiver and draw on its bitmap:
// the source may be gone long since.
TEST_F(Copy, TheAxisScalesReportToTheReceiverAfterTheSourceIsGone) {
    std::vector<const TObject*> senders;
    // Both handlers record only the sender they are given.
    src->SetOnScaleTickDrawn([&](TObject* sender, TCanvas*, TScaleType, double, Integer, Integer) {
        senders.push_back(sender);
    });
    src->SetOnBeforeTickLabel([&](TObject* sender, TScaleType, double, std::string&) { senders.push_back(sender); });
    dst->Assign(src);
    // The source is destroyed right after the copy, and src is nulled so that nothing later in the
    // test uses the freed pointer.
    delete src;
    src = nullptr;
    // The copy's closing Paint has drawn the axes already; only the calls below are looked at.
    senders.clear();
    std::string label;
    // The first and the last layer; two calls per layer give the four expected senders.
    for (Integer layer : {1, 16}) {
        // The axis is passed as sender, yet the copied handler must see the receiver, which shows
        // the axis forwards to its own chart and not to the deleted source.
        dst->AxisScaleX(layer)->OnScaleTickDrawn()(dst->AxisScaleX(layer), nullptr, sctXT, 1.0, 0, 0);
        dst->AxisScaleY(layer)->OnBeforeTickLabel()(dst->AxisScaleY(layer), sctYR, 1.0, label);
    }
    EXPECT_EQ(senders, (std::vector<const TObject*>{dst, dst, dst, dst}));
    // The axis settings' changes reach the receiver's ScaleSettingsChanged.
    dst->LayerScaleX(1)->SetRangeHigh(500);
    EXPECT_EQ(dst->AxisScaleX(1)->RangeHigh(), 500.0);
    dst->AxisScaleX(1)->OnZoomPan()(dst->AxisScaleX(1));
}

// ---- items ----------------------------------------------------------------------------------

TEST_F(Copy, DataCapacityFollowsTheCopiedAllocSize) {
    // Each row fits capacity = (items / allocSize + 1) × allocSize with integer division; for
    // example 2000 items at 1000 give (2 + 1) × 1000 = 3000, and 3 items at 1 give 4.
    struct Case {
        Integer allocSize, items, capacity;
    };
    for (const Case& k : {Case{1000, 1500, 2000}, Case{1000, 2000, 3000}, Case{1000, 0, 1000}, Case{1000, 999, 1000},
                          Case{7, 20, 21}, Case{1, 3, 4}}) {
        SCOPED_TRACE(std::to_string(k.allocSize) + "/" + std::to_string(k.items));
        // The source is emptied per case, so that the case's AllocSize alone decides the capacity.
        src->ClearItems();
        src->SetAllocSize(k.allocSize);
        Add(*src, 0, k.items);
        // In annotation mode each MovePenTo adds one annotation, so the annotations match the data
        // count and their capacity must follow the same rule.
        src->SetAnnotationMode(true);
        src->ClearAnnotations();
        for (Integer i = 0; i < k.items; ++i) src->MovePenTo(i, 0);
        src->SetAnnotationMode(false);
        dst->Assign(src);
        EXPECT_EQ(dst->ItemCount(), k.items);
        EXPECT_EQ(dst->ItemCapacity(), k.capacity);
        EXPECT_EQ(dst->AnnotationCount(), k.items);
        EXPECT_EQ(dst->AnnotationCapacity(), k.capacity);
        EXPECT_EQ(Xs(*dst), Xs(*src));
        EXPECT_EQ(Xs(*dst, true), Xs(*src, true));
    }
}

// The source's capacity came from another step than the AllocSize it has now: the copy's
// capacity is the length it was given, and adding goes on from there.
TEST_F(Copy, ACapacityNeverExceedsTheLengthGiven) {
    // The source's capacity is (1500 / 1000 + 1) × 1000 = 2000. After AllocSize becomes 300, the
    // copy gets (1500 / 300 + 1) × 300 = 1800, not 2000.
    src->SetAllocSize(1000);
    Add(*src, 0, 1500);
    ASSERT_EQ(src->ItemCapacity(), 2000);
    src->SetAllocSize(300);
    dst->Assign(src);
    EXPECT_EQ(dst->ItemCapacity(), 1800);
    // 301 more items give 1801; the capacity grows by one AllocSize step to 2100, and item 1800
    // holds X 1500 + 300 = 1800.
    Add(*dst, 1500, 301);
    EXPECT_EQ(dst->ItemCount(), 1801);
    EXPECT_EQ(dst->ItemCapacity(), 2100);
    EXPECT_EQ(dst->DataItems().Item(1800)->X, 1800.0);
}

TEST_F(Copy, TheCopysItemsAreItsOwn) {
    Add(*src, 0, 10);
    dst->Assign(src);
    // The first ten items must be byte-for-byte equal right after the copy.
    ASSERT_EQ(std::memcmp(dst->DataItems().Items().data(), src->DataItems().Items().data(), 10 * sizeof(TqxChartItem)),
              0);
    // From here on, additions and clearing on either side must not show on the other: the
    // receiver's item 10 is the first one it added, at X 100.
    Add(*dst, 100, 5);
    EXPECT_EQ(src->ItemCount(), 10);
    Add(*src, 200, 1);
    EXPECT_EQ(dst->ItemCount(), 15);
    EXPECT_EQ(dst->DataItems().Item(10)->X, 100.0);
    src->ClearItems();
    EXPECT_EQ(dst->ItemCount(), 15);
}

// ---- sharing links --------------------------------------------------------------------------

TEST_F(Copy, AReceiverUsingAnotherChartStopsAndItsOwnerKeepsItsItems) {
    // dst shows owner's items before the copy; the copy must unlink it and leave owner's four
    // items as they were.
    TPlotix owner(nullptr);
    Add(owner, 0, 4);
    dst->SetUseDataOf(&owner);
    Add(*src, 50, 2);
    dst->Assign(src);
    EXPECT_EQ(dst->UseDataOf(), nullptr);
    EXPECT_EQ(owner.SharerCount(), 0);
    EXPECT_EQ(Xs(owner), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(Xs(*dst), (std::vector<double>{50, 51}));
}

// user shows dst's items; after the copy it shows the copied items, and an item added through user
// lands in dst's items but not in the source's.
TEST_F(Copy, AnOwnerKeepsItsUsersWhoShowTheCopiedItems) {
    TPlotix user(nullptr);
    user.SetUseDataOf(dst);
    Add(*dst, 0, 4);
    Add(*src, 50, 2);
    dst->Assign(src);
    EXPECT_EQ(dst->SharerCount(), 1);
    EXPECT_EQ(user.UseDataOf(), dst);
    EXPECT_EQ(Xs(user), (std::vector<double>{50, 51}));
    Add(user, 52, 1);
    EXPECT_EQ(Xs(*dst), (std::vector<double>{50, 51, 52}));
    EXPECT_EQ(src->ItemCount(), 2);
}

TEST_F(Copy, TheSourcesLinksAreNotTaken) {
    TPlotix owner(nullptr), user(nullptr);
    // The source has one user; the copy must not take that user.
    user.SetUseDataOf(src);
    dst->Assign(src);
    EXPECT_EQ(dst->SharerCount(), 0);
    EXPECT_EQ(src->SharerCount(), 1);
    // The user is unlinked, then src becomes a user of owner; copying src must not make dst a user
    // of owner, and owner's only sharer stays src.
    user.SetUseDataOf(nullptr);
    src->SetUseDataOf(&owner);
    dst->Assign(src);
    EXPECT_EQ(dst->UseDataOf(), nullptr);
    EXPECT_EQ(owner.SharerCount(), 1);
    EXPECT_EQ(owner.Sharer(1), src);
}

// Copies between the charts of one group: every chart ends up showing what its relation says.
TEST_F(Copy, ChartsOfOneGroupCopiedOntoEachOther) {
    // a owns the items; b and c both show them.
    TPlotix a(nullptr), b(nullptr), c(nullptr);
    b.SetUseDataOf(&a);
    c.SetUseDataOf(&a);
    Add(a, 0, 3);
    b.Assign(&c);  // a user from another user: it leaves with a copy
    EXPECT_EQ(b.UseDataOf(), nullptr);
    EXPECT_EQ(Xs(b), (std::vector<double>{0, 1, 2}));
    a.Assign(&c);  // the owner from its user: the group shows the copy
    EXPECT_EQ(c.UseDataOf(), &a);
    // Adding through c lands in a's items, while b keeps its detached copy of three.
    Add(c, 3, 1);
    EXPECT_EQ(Xs(a), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(Xs(b), (std::vector<double>{0, 1, 2}));
}

// ---- refusals, failures, itself --------------------------------------------------------------

TEST_F(Copy, ANonChartSourceRaisesAndLeavesTheReceiverUntouched) {
    // The receiver's state is captured as items, grid color, the whole form's layout text and its
    // paint count, so that any partial change or repaint shows.
    Add(*dst, 0, 3);
    dst->SetGridColor(clRed);
    const std::string before = WriteLayout(form);
    const Integer paints = dst->PaintCount();
    TFont font;
    TScale scale(nullptr);
    TBakGndImg image;
    // Three non-chart objects and a null source; for null the message names "nil".
    for (TPersistent* source : std::initializer_list<TPersistent*>{&font, &scale, &image, nullptr}) {
        try {
            dst->Assign(source);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            const std::string from = source == nullptr ? "nil" : source->ClassName();
            EXPECT_EQ(e.Message(), "Cannot assign a " + from + " to a TPlotix");
        }
    }
    EXPECT_EQ(WriteLayout(form), before);
    EXPECT_EQ(Xs(*dst), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(dst->PaintCount(), paints);
}

TEST_F(Copy, AssignToHandsOverToAChartOnly) {
    Add(*src, 0, 2);
    src->AssignTo(dst);
    // clGreen is the layout's GridColor, so the settings went across along with the two items.
    EXPECT_EQ(dst->GridColor(), clGreen);
    EXPECT_EQ(dst->ItemCount(), 2);
    TFont font;
    EXPECT_THROW(src->AssignTo(&font), EConvertError);
    TScale scale(nullptr);
    EXPECT_THROW(src->AssignTo(&scale), EConvertError);
}

// A lack of memory for the items ends the copy: the plain settings before them are taken, the
// receiver's items and everything after them are as they were.
TEST_F(Copy, RunningOutOfMemoryForTheItemsEndsTheCopy) {
    Add(*src, 0, 5);
    src->SetDataTextCount(4);
    // The allocation fails at the first or second allocation of the copy; -1 is set right after,
    // so the checks and the second Assign below run with allocation working.
    for (int failAfter : {0, 1}) {
        SCOPED_TRACE(failAfter);
        TPlotix receiver(nullptr);
        Add(receiver, 100, 3);
        receiver.SetAnnotationMode(true);
        receiver.MovePenTo(9, 9);
        receiver.SetAnnotationMode(false);
        plotix_testing::FailAllocationAfter(failAfter);
        EXPECT_THROW(receiver.Assign(src), EOutOfMemory);
        plotix_testing::FailAllocationAfter(-1);
        // Steps before the items.
        EXPECT_EQ(receiver.GridColor(), clGreen);
        EXPECT_EQ(receiver.Caption(), "Chart\ntwo");
        EXPECT_EQ(receiver.AllocSize(), 250);
        EXPECT_FALSE(receiver.AutoRedraw());
        EXPECT_EQ(receiver.TextAlignment(), taRightJustify);
        // The items, with their counts and capacities.
        EXPECT_EQ(Xs(receiver), (std::vector<double>{100, 101, 102}));
        // The receiver keeps its own capacity of 1000, not the 250 the source's AllocSize would
        // give.
        EXPECT_EQ(receiver.ItemCapacity(), 1000);
        EXPECT_EQ(receiver.AnnotationCount(), 1);
        // Steps after them.
        EXPECT_EQ(receiver.DataTextCount(), 0);
        EXPECT_EQ(receiver.CrossHair2()->Mode(), chOff);
        EXPECT_EQ(receiver.Scale1X()->Caption(), "");
        // And a second attempt completes.
        receiver.Assign(src);
        EXPECT_EQ(receiver.ItemCount(), 5);
    }
}

// The self-copy must leave everything as it was: the layout text, the items and a capacity of (5 /
// 250 + 1) × 250 = 250, and it must not repaint either.
TEST_F(Copy, OntoItselfChangesNothing) {
    Add(*src, 0, 5);
    const std::string before = WriteLayout(form);
    const Integer paints = src->PaintCount();
    src->Assign(src);
    src->AssignTo(src);
    EXPECT_EQ(WriteLayout(form), before);
    EXPECT_EQ(Xs(*src), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(src->ItemCapacity(), 250);
    EXPECT_EQ(src->PaintCount(), paints);
}

// ---- repaints -------------------------------------------------------------------------------

TEST_F(Copy, PaintsOnlyAtTheEndAndTakesSuppressPaintOver) {
    // With AutoRedraw on, the copy paints twice, as the message says; with it off, only the
    // closing Paint runs.
    src->SetAutoRedraw(true);
    Integer before = dst->PaintCount();
    dst->Assign(src);
    EXPECT_EQ(dst->PaintCount(), before + 2) << "ScaleSettingsChanged, then Paint";
    // With AutoRedraw false only the final Paint.
    src->SetAutoRedraw(false);
    before = dst->PaintCount();
    dst->Assign(src);
    EXPECT_EQ(dst->PaintCount(), before + 1);
    // A source that holds its paints passes that on: nothing paints until it is lifted.
    src->SetAutoRedraw(true);
    // SuppressPaint is copied: the copy paints nothing, and lifting it on the receiver then paints
    // once.
    src->SetSuppressPaint(true);
    before = dst->PaintCount();
    dst->Assign(src);
    EXPECT_EQ(dst->PaintCount(), before);
    EXPECT_TRUE(dst->SuppressPaint());
    dst->SetSuppressPaint(false);
    EXPECT_EQ(dst->PaintCount(), before + 1);
}

}  // namespace
}  // namespace kvb
