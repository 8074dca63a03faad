// Charts that share their data: joining and its refusals, what users see and when they repaint,
// leaving, clearing, growth through different charts, destruction and reset in either role, and
// a relation read from a stored layout.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "chart/KVB_plotix.h"
#include "platform/classes/Layout.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

// The three refusal texts; ExpectOneMessage compares one of them whole against the single box a
// refused SetUseDataOf shows.
constexpr const char* kWithMyself = "Plotix: Cannot share data with myself";
constexpr const char* kForeign = "Plotix: Cannot use foreign data. Other Plotixs are using my own data.";
constexpr const char* kTooMany = "Plotix: Max. number of data shares exceeded";

// Six charts on a shown form; nothing pumps the host's messages, so every paint counted is one
// a chart made itself.
class Sharing : public ::testing::Test {
protected:
    // Charts get names 'A' + i and sit three to a row in 300-pixel cells; chart 4 (E), for
    // example, lands at left 300, top 300. Tests take their PaintCount baselines after this
    // constructor, so the paints made while showing the form are not counted.
    Sharing() {
        form = new TForm(Application());
        form->SetBounds(0, 0, 900, 700);
        for (std::size_t i = 0; i < charts.size(); ++i) {
            charts[i] = new TPlotix(form);
            charts[i]->SetParent(form);
            charts[i]->SetName(std::string(1, static_cast<char>('A' + i)));
            charts[i]->SetBounds(static_cast<Integer>(i % 3) * 300, static_cast<Integer>(i / 3) * 300, 280, 200);
        }
        form->Show();
    }
    // Each accessor dereferences its slot. A test that deletes a chart nulls the slot first and
    // must not call that accessor again.
    TPlotix& A() { return *charts[0]; }
    TPlotix& B() { return *charts[1]; }
    TPlotix& C() { return *charts[2]; }
    TPlotix& D() { return *charts[3]; }
    TPlotix& E() { return *charts[4]; }
    TPlotix& F() { return *charts[5]; }

    // The X values of a chart's data items, in order.
    static std::vector<double> Xs(const TCustomPlotix& c) {
        // Reads DataItems() directly, so for a user it reads the owner's container, not a copy.
        std::vector<double> xs;
        for (const TqxChartItem& it : c.DataItems().Items()) xs.push_back(it.X);
        return xs;
    }
    // Adds n items at X = from, from + 1, and so on, with Y 1.0. Range(from, n) builds the same X
    // values, so Xs(c) == Range(from, n) checks both count and order.
    static void Add(TCustomPlotix& c, double from, int n) {
        for (int i = 0; i < n; ++i) c.DrawPenTo(from + i, 1.0);
    }
    static std::vector<double> Range(double from, int n) {
        std::vector<double> xs;
        for (int i = 0; i < n; ++i) xs.push_back(from + i);
        return xs;
    }
    static std::vector<TCustomPlotix*> Sharers(const TCustomPlotix& c) {
        // Sharer is 1-based: indices 1 to SharerCount give the users in joining order, and index 0
        // or one past the count gives nullptr.
        std::vector<TCustomPlotix*> s;
        for (Integer i = 1; i <= c.SharerCount(); ++i) s.push_back(c.Sharer(i));
        return s;
    }
    // The one message box shown since the last call, which must be an information box with an
    // OK button alone.
    void ExpectOneMessage(const std::string& text) {
        // The ASSERT stops the test on a wrong count before Messages()[0] is read. The
        // ClearMessages at the end lets the next call count from zero.
        ASSERT_EQ(host.Messages().size(), 1u);
        EXPECT_EQ(host.Messages()[0].Text, text);
        EXPECT_EQ(host.Messages()[0].Type, mtInformation);
        EXPECT_EQ(host.Messages()[0].Buttons, TMsgDlgButtons{mbOK});
        host.ClearMessages();
    }

    // Declared before form, so the host exists before the constructor body creates the form and
    // its charts.
    THeadlessHost host;
    TForm* form = nullptr;
    std::array<TPlotix*, 6> charts{};
};

// ---- joining ------------------------------------------------------------------------------

TEST_F(Sharing, FourUsersJoinInOrderAndTheFifthIsRefused) {
    // Each of the four joins is silent and sets the owner at once; the owner's list keeps the
    // joining order.
    for (TPlotix* c : {&B(), &C(), &D(), &E()}) {
        EXPECT_NO_THROW(c->SetUseDataOf(&A()));
        EXPECT_EQ(c->UseDataOf(), &A());
    }
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(Sharers(A()), (std::vector<TCustomPlotix*>{&B(), &C(), &D(), &E()}));
    EXPECT_EQ(A().Sharer(0), nullptr);
    EXPECT_EQ(A().Sharer(5), nullptr);

    // The fifth join is refused: F keeps no owner and A's count stays at 4.
    EXPECT_NO_THROW(F().SetUseDataOf(&A()));
    ExpectOneMessage(kTooMany);
    EXPECT_EQ(F().UseDataOf(), nullptr);
    EXPECT_EQ(A().SharerCount(), 4);
    // Named through one of the users, the owner is still full.
    F().SetUseDataOf(&C());
    ExpectOneMessage(kTooMany);
    EXPECT_EQ(F().UseDataOf(), nullptr);
}

TEST_F(Sharing, AChartJoiningAUserJoinsItsOwner) {
    // C names B, which is itself a user, so C becomes A's second user; B gets no sharers, and an
    // item drawn through A is counted by C.
    B().SetUseDataOf(&A());
    C().SetUseDataOf(&B());
    EXPECT_EQ(C().UseDataOf(), &A());
    EXPECT_EQ(Sharers(A()), (std::vector<TCustomPlotix*>{&B(), &C()}));
    EXPECT_EQ(B().SharerCount(), 0);
    A().DrawPenTo(1.0, 2.0);
    EXPECT_EQ(C().ItemCount(), 1);
}

// Every refusal shows its box and leaves the relation, the containers and the counts alone.
TEST_F(Sharing, RefusalsShowTheirMessageAndChangeNothing) {
    B().SetUseDataOf(&A());
    Add(A(), 0, 3);
    Add(D(), 100, 2);
    // Snapshot per chart of name, owner, sharer count, item count and container address. Equal
    // snapshots before and after show a refusal changed neither the relation nor which container
    // each chart holds.
    const auto state = [&] {
        std::vector<std::string> s;
        for (TPlotix* c : charts) {
            s.push_back(c->Name() + ":" + (c->UseDataOf() ? c->UseDataOf()->Name() : "-") + ":" +
                        std::to_string(c->SharerCount()) + ":" + std::to_string(c->ItemCount()) + ":" +
                        std::to_string(reinterpret_cast<std::uintptr_t>(&c->DataItems())));
        }
        return s;
    };
    const auto before = state();
    struct Case {
        TPlotix* chart;
        TPlotix* value;
        const char* message;
    };
    // Both self cases are refused as self. A, which has a user, is refused as foreign whether it
    // names the unrelated D or its own user B.
    for (const Case& k : {Case{&A(), &A(), kWithMyself}, Case{&B(), &B(), kWithMyself},
                          Case{&A(), &D(), kForeign}, Case{&A(), &B(), kForeign}}) {
        SCOPED_TRACE(k.chart->Name() + " := " + k.value->Name());
        EXPECT_NO_THROW(k.chart->SetUseDataOf(k.value));
        ExpectOneMessage(k.message);
        EXPECT_EQ(state(), before);
    }
}

TEST_F(Sharing, NoneOnAChartOfNoGroupAndOnAnOwnerChangesNothingQuietly) {
    B().SetUseDataOf(&A());
    // C belongs to no group, so leaving none does not repaint it. A is an owner, so being told to
    // use none leaves its list and shows no box.
    const Integer paints = C().PaintCount();
    C().SetUseDataOf(nullptr);
    EXPECT_EQ(C().PaintCount(), paints);
    A().SetUseDataOf(nullptr);
    EXPECT_TRUE(host.Messages().empty()) << "an owner told to use none is not refused";
    EXPECT_EQ(Sharers(A()), (std::vector<TCustomPlotix*>{&B()}));
    // Naming its owner again through another user changes nothing either, even with the owner
    // full.
    for (TPlotix* c : {&C(), &D(), &E()}) c->SetUseDataOf(&A());
    // E is already A's fourth user, so naming B (whose owner is A) is no new join and gives no
    // too-many box.
    E().SetUseDataOf(&B());
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(Sharers(A()), (std::vector<TCustomPlotix*>{&B(), &C(), &D(), &E()}));
}

TEST_F(Sharing, JoiningAndLeavingRepaintTheChart) {
    // With AutoRedraw each join and each leave adds exactly one paint; with AutoRedraw false the
    // join adds none.
    const Integer before = B().PaintCount();
    B().SetUseDataOf(&A());
    EXPECT_EQ(B().PaintCount(), before + 1);
    B().SetUseDataOf(nullptr);
    EXPECT_EQ(B().PaintCount(), before + 2);
    B().SetAutoRedraw(false);
    B().SetUseDataOf(&A());
    EXPECT_EQ(B().PaintCount(), before + 2) << "AutoRedraw false";
}

// ---- what the group sees --------------------------------------------------------------------

TEST_F(Sharing, UsersSeeTheOwnersItemsAndRepaintWhenItShowsThem) {
    B().SetUseDataOf(&A());
    C().SetUseDataOf(&A());
    // Set before the baselines are read, so the later comparison isolates the AutoRedraw rule for
    // users.
    C().SetAutoRedraw(false);
    const Integer a = A().PaintCount(), b = B().PaintCount(), c = C().PaintCount();
    Add(A(), 0, 10);
    EXPECT_EQ(B().ItemCount(), 10) << "published after each item";
    EXPECT_EQ(B().PaintCount(), b) << "adding never paints";
    A().ShowItems();
    EXPECT_EQ(B().ItemCount(), 10);
    EXPECT_EQ(Xs(B()), Range(0, 10));
    EXPECT_EQ(&B().DataItems(), &A().DataItems()) << "one container, shared by reference";
    EXPECT_EQ(A().PaintCount(), a) << "with AutoRedraw, ShowItems draws the chart area without a Paint";
    EXPECT_EQ(B().PaintCount(), b + 1);
    EXPECT_EQ(C().PaintCount(), c) << "a user with AutoRedraw false does not repaint";
    EXPECT_EQ(D().ItemCount(), 0);
}

TEST_F(Sharing, ShowItemsOnAUserRepaintsTheOwnerAndEveryUserItselfIncluded) {
    B().SetUseDataOf(&A());
    C().SetUseDataOf(&A());
    const Integer a = A().PaintCount(), b = B().PaintCount(), c = C().PaintCount(), d = D().PaintCount();
    // The call on user B repaints A, B and C once each; D, outside the group, stays put.
    B().ShowItems();
    EXPECT_EQ(A().PaintCount(), a + 1);
    EXPECT_EQ(B().PaintCount(), b + 1) << "its own chart area without a Paint, then the group's request";
    EXPECT_EQ(C().PaintCount(), c + 1);
    EXPECT_EQ(D().PaintCount(), d);
}

TEST_F(Sharing, AHiddenChartShowsNothingButStillAsksTheGroup) {
    B().SetUseDataOf(&A());
    // Hidden A does not paint, but its user B still repaints on A's ShowItems.
    A().SetVisible(false);
    const Integer a = A().PaintCount(), b = B().PaintCount();
    A().ShowItems();
    EXPECT_EQ(A().PaintCount(), a);
    EXPECT_EQ(B().PaintCount(), b + 1);
}

TEST_F(Sharing, AddingThroughAnyChartGrowsTheOneContainerForAll) {
    // Steps of 5, 2 and 1000. Five items through A fill capacity 5. One more through B grows it by
    // B's step to 7. Of the two through C, the first fills slot 7 and the second grows by C's step
    // to 1007. The item through A then fits.
    A().SetAllocSize(5);
    B().SetAllocSize(2);
    C().SetAllocSize(1000);
    B().SetUseDataOf(&A());
    C().SetUseDataOf(&A());
    Add(A(), 0, 5);
    EXPECT_EQ(B().ItemCapacity(), 5);
    Add(B(), 5, 1);  // full: B's own step
    for (TPlotix* c : {&A(), &B(), &C()}) {
        EXPECT_EQ(c->ItemCapacity(), 7) << c->Name();
        EXPECT_EQ(c->ItemCount(), 6);
    }
    Add(C(), 6, 2);  // full after one: C's step
    Add(A(), 8, 1);
    for (TPlotix* c : {&A(), &B(), &C()}) {
        EXPECT_EQ(c->ItemCapacity(), 1007) << c->Name();
        EXPECT_EQ(Xs(*c), Range(0, 9));
    }
}

TEST_F(Sharing, ALeavingUserKeepsTheItemsItSawAsItsOwn) {
    B().SetUseDataOf(&A());
    C().SetUseDataOf(&A());
    // With step 4, six items give capacity 8 (4, then 8). B leaves holding a copy of count 6 and
    // capacity 8.
    A().SetAllocSize(4);
    Add(A(), 0, 6);
    B().SetUseDataOf(nullptr);
    EXPECT_EQ(Sharers(A()), (std::vector<TCustomPlotix*>{&C()}));
    EXPECT_EQ(B().UseDataOf(), nullptr);
    EXPECT_EQ(B().ItemCount(), 6);
    EXPECT_EQ(B().ItemCapacity(), 8);
    EXPECT_EQ(Xs(B()), Range(0, 6));
    // The two go their own ways, in either order of adding.
    Add(A(), 6, 5);
    // B has room for two more at capacity 8. Its third item grows it by its own step, giving the
    // 1008 checked below, while A and C keep their own container.
    Add(B(), 100, 3);
    Add(A(), 11, 1);
    EXPECT_EQ(Xs(A()), Range(0, 12));
    EXPECT_EQ(Xs(C()), Range(0, 12));
    std::vector<double> b = Range(0, 6), extra = Range(100, 3);
    b.insert(b.end(), extra.begin(), extra.end());
    EXPECT_EQ(Xs(B()), b);
    EXPECT_EQ(B().ItemCapacity(), 8 + 1000) << "its own step from the capacity it had";
    // Clearing the owner leaves the former user alone.
    A().ClearItems();
    EXPECT_EQ(Xs(B()), b);
}

TEST_F(Sharing, AUserThatLeftFirstAddsFirstAndTheOwnerGoesOnUnharmed) {
    // B leaves and adds first; A's later items must not show 50 or 51, and B must not see 3 or 4.
    B().SetUseDataOf(&A());
    Add(A(), 0, 3);
    B().SetUseDataOf(nullptr);
    Add(B(), 50, 2);
    Add(A(), 3, 2);
    EXPECT_EQ(Xs(A()), Range(0, 5));
    EXPECT_EQ(Xs(B()), (std::vector<double>{0, 1, 2, 50, 51}));
}

TEST_F(Sharing, ClearItemsOnAnyChartEmptiesTheGroupsView) {
    B().SetUseDataOf(&A());
    C().SetUseDataOf(&A());
    // One round clears through the owner and one through a user. Either way all three show count
    // and capacity 0, an item added through C reaches A, and A is cleared so the next round starts
    // from empty.
    for (TPlotix* clearing : {&A(), &B()}) {
        Add(A(), 0, 1500);
        ASSERT_EQ(C().ItemCount(), 1500);
        clearing->ClearItems();
        for (TPlotix* c : {&A(), &B(), &C()}) {
            EXPECT_EQ(c->ItemCount(), 0) << clearing->Name() << " cleared, " << c->Name();
            EXPECT_EQ(c->ItemCapacity(), 0);
        }
        Add(C(), 7, 1);
        EXPECT_EQ(Xs(A()), (std::vector<double>{7}));
        A().ClearItems();
    }
}

TEST_F(Sharing, AnnotationsAndLongTextsStayPerChart) {
    // The MovePenTo in annotation mode and the long text stay with A alone. B counts one item, so
    // the text's item itself is shared.
    B().SetUseDataOf(&A());
    A().SetAnnotationMode(true);
    A().MovePenTo(10, 20);
    A().SetAnnotationMode(false);
    A().TextAt(1.0, 2.0, "a text longer than seventeen characters");
    EXPECT_EQ(B().AnnotationCount(), 0);
    EXPECT_EQ(B().ItemCount(), 1);
    EXPECT_EQ(A().DataTextCount(), 1);
    EXPECT_EQ(B().DataTextCount(), 0);
}

// ---- destruction and reset ------------------------------------------------------------------

TEST_F(Sharing, ADestroyedOwnerLeavesItsUsersTheirItemsWithoutRepainting) {
    B().SetUseDataOf(&A());
    C().SetUseDataOf(&A());
    Add(A(), 0, 4);
    const Integer b = B().PaintCount();
    // The slot is nulled before delete so A() is no longer reached.
    TPlotix* a = &A();
    charts[0] = nullptr;
    delete a;
    EXPECT_EQ(B().UseDataOf(), nullptr);
    EXPECT_EQ(C().UseDataOf(), nullptr);
    EXPECT_EQ(B().PaintCount(), b);
    EXPECT_EQ(Xs(B()), Range(0, 4));
    // And each on its own from now on.
    Add(B(), 10, 2);
    Add(C(), 20, 1);
    EXPECT_EQ(Xs(B()), (std::vector<double>{0, 1, 2, 3, 10, 11}));
    EXPECT_EQ(Xs(C()), (std::vector<double>{0, 1, 2, 3, 20}));
    // B now uses C, so it shows C's five items in place of its own six.
    B().SetUseDataOf(&C());
    EXPECT_EQ(Xs(B()), Xs(C()));
}

TEST_F(Sharing, ADestroyedUserLeavesItsOwnersList) {
    // Deleting C leaves B and D in their joining order, and D still sees what A shows.
    for (TPlotix* c : {&B(), &C(), &D()}) c->SetUseDataOf(&A());
    TPlotix* c = &C();
    charts[2] = nullptr;
    delete c;
    EXPECT_EQ(Sharers(A()), (std::vector<TCustomPlotix*>{&B(), &D()}));
    Add(A(), 0, 2);
    A().ShowItems();
    EXPECT_EQ(D().ItemCount(), 2);
}

// A chart whose destructor runs its own code while it still owns the group's data, after
// raising csDestroying as the framework's destructors do.
class TChartFeedingOnExit : public TPlotix {
public:
    using TPlotix::TPlotix;
    // Destroying() comes first, so the chart is marked as going before it feeds. While this body
    // runs B is still a user, so its 1500 items land in the group container. A joiner then names
    // this chart while it is being destroyed.
    ~TChartFeedingOnExit() override {
        Destroying();
        if (feed != nullptr) {
            for (int i = 0; i < 1500; ++i) feed->DrawPenTo(1000.0 + i, 0.0);
            feed->ShowItems();
        }
        if (joiner != nullptr) joiner->SetUseDataOf(this);
    }
    TPlotix* feed = nullptr;
    TPlotix* joiner = nullptr;
};

// Hears of a component's end and adds to a chart then.
class TFeeder : public TComponent {
public:
    TFeeder(TComponent* watched, TPlotix* target) : TComponent(nullptr), target_(target) {
        // Registers this component to hear of the removal of watched; that removal triggers the
        // 2500 items added below.
        watched->FreeNotification(this);
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // Only the removal notice adds items, so heard counts removals alone.
        if (Operation != opRemove) return;
        for (int i = 0; i < 2500; ++i) target_->DrawPenTo(5000.0 + i, 0.0);
        target_->ShowItems();
        ++heard;
    }
    int heard = 0;

private:
    TPlotix* target_;
};

TEST_F(Sharing, AUserAddedToWhileItsOwnerIsBeingDestroyed) {
    auto* owner = new TChartFeedingOnExit(form);
    owner->SetParent(form);
    // Step 100, so the 250 items grow the container several times before the group breaks.
    owner->SetAllocSize(100);
    B().SetUseDataOf(owner);
    C().SetUseDataOf(owner);
    Add(*owner, 0, 250);
    owner->feed = &B();
    TFeeder feeder(owner, &B());
    const Integer c = C().PaintCount();
    // By the expectations below, the subclass body runs while the group stands: C gets the 1500
    // items and one paint through B's ShowItems. The removal notice comes after the group is gone,
    // so the 2500 reach B alone.
    delete owner;
    EXPECT_EQ(feeder.heard, 1);
    EXPECT_EQ(B().UseDataOf(), nullptr);
    EXPECT_EQ(C().UseDataOf(), nullptr);
    EXPECT_EQ(C().PaintCount(), c + 1) << "asked by B's ShowItems while the group stood";
    // B saw the first 250, took 1500 more while the group still stood (so C holds them too),
    // then 2500 as a chart of its own.
    std::vector<double> group = Range(0, 250), tail = Range(1000, 1500);
    group.insert(group.end(), tail.begin(), tail.end());
    EXPECT_EQ(Xs(C()), group);
    std::vector<double> b = group, more = Range(5000, 2500);
    b.insert(b.end(), more.begin(), more.end());
    EXPECT_EQ(Xs(B()), b);
    EXPECT_EQ(B().ItemCount(), 4250);
    EXPECT_GE(B().ItemCapacity(), B().ItemCount());
}

TEST_F(Sharing, AChartBeingDestroyedIsNotJoined) {
    auto* going = new TChartFeedingOnExit(form);
    // D tries to join from inside the destructor. The join is dropped with no box, and D stays
    // without an owner.
    going->joiner = &D();
    delete going;
    EXPECT_EQ(D().UseDataOf(), nullptr);
    EXPECT_TRUE(host.Messages().empty()) << "ignored, not refused";
}

TEST_F(Sharing, ResetLeavesTheGroupInEitherRole) {
    B().SetUseDataOf(&A());
    C().SetUseDataOf(&A());
    Add(A(), 0, 3);
    // B's reset makes it leave with no items, and A keeps its three. A's reset then empties A,
    // shows no box and releases C with the three items it showed.
    B().ResetChart();
    EXPECT_EQ(B().UseDataOf(), nullptr);
    EXPECT_EQ(B().ItemCount(), 0);
    EXPECT_EQ(Xs(A()), Range(0, 3)) << "a user's reset leaves its owner's items";
    EXPECT_EQ(Sharers(A()), (std::vector<TCustomPlotix*>{&C()}));
    A().ResetChart();
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(A().SharerCount(), 0);
    EXPECT_EQ(A().ItemCount(), 0);
    EXPECT_EQ(C().UseDataOf(), nullptr);
    EXPECT_EQ(Xs(C()), Range(0, 3)) << "an owner's reset leaves its users what they showed";
}

// A stored layout names a chart defined further down; the relation it sets is a working group.
TEST(SharingLayout, UseDataOfNamingALaterChartIsResolved) {
    THeadlessHost host;
    auto* form = new TForm(Application());
    // Zoomed names Overview, which is defined further down. Second names Zoomed, a user, so it
    // joins Overview too, which gives Overview two sharers. An item drawn through Overview is then
    // counted by both.
    ReadLayout(R"(object Form1: TForm
  object Zoomed: TPlotix
    UseDataOf = Overview
  end
  object Second: TPlotix
    UseDataOf = Zoomed
  end
  object Overview: TPlotix
  end
end
)",
               form);
    auto* zoomed = dynamic_cast<TPlotix*>(form->FindComponent("Zoomed"));
    auto* second = dynamic_cast<TPlotix*>(form->FindComponent("Second"));
    auto* overview = dynamic_cast<TPlotix*>(form->FindComponent("Overview"));
    ASSERT_TRUE(zoomed != nullptr && second != nullptr && overview != nullptr);
    EXPECT_EQ(zoomed->UseDataOf(), overview);
    EXPECT_EQ(overview->SharerCount(), 2);
    EXPECT_TRUE(host.Messages().empty());
    overview->DrawPenTo(1.0, 2.0);
    EXPECT_EQ(zoomed->ItemCount(), 1);
    EXPECT_EQ(second->ItemCount(), 1);
}

}  // namespace
}  // namespace kvb
