// Seeded random sequences of joining, leaving, adding through owners and users, growth past
// AllocSize, ClearItems, ShowItems, copies between charts of a group, resets and destruction in
// random order, against a model that gives each chart the items its relation says it shows:
// a user its owner's, a chart that left or lost its owner a copy of what it saw, a copy its
// source's. After every step each live chart's relation, count and items must match the model;
// ASan checks that no step reaches a destroyed chart or freed items.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chart/KVB_plotix.h"
#include "platform/hosts/headless/Headless.h"

namespace kvb {
namespace {

using Items = std::vector<double>;

struct ModelChart {
    TPlotix* Chart = nullptr;  // nullptr once destroyed
    std::shared_ptr<Items> Shows = std::make_shared<Items>();
    int Owner = -1;            // the chart whose items this one uses
    std::vector<int> Sharers;  // in joining order
};

class Sequence {
public:
    Sequence(std::uint32_t seed, THeadlessHost& host) : rng_(seed), host_(host) {
        for (int i = 0; i < 4; ++i) Create();
    }
    ~Sequence() {
        for (ModelChart& m : charts_) delete m.Chart;
    }

    void Step() {
        const int x = Live();
        switch (Pick(0, 19)) {
        case 0: case 1: case 2: Join(x, Pick(0, 4) == 0 ? -1 : Live()); break;
        case 3: Join(x, x); break;
        case 4: case 5: case 6: case 7: Add(x); break;
        case 8: Clear(x); break;
        case 9: charts_[x].Chart->SetAllocSize(Pick(0, 3) == 0 ? 1000 : Pick(1, 40)); break;
        case 10: charts_[x].Chart->ShowItems(); break;
        case 11: case 12: Copy(x, Pick(0, 1) == 0 ? GroupMate(x) : Live()); break;
        case 13: Reset(x); break;
        case 14: case 15: Destroy(x); break;
        case 16: if (LiveCount() < 8) Create(); break;
        default: Add(GroupMate(x)); break;
        }
        // Never run out of charts to work with.
        while (LiveCount() < 2) Create();
    }

    // Every live chart against the model.
    void Check(const std::string& where) {
        for (std::size_t i = 0; i < charts_.size(); ++i) {
            const ModelChart& m = charts_[i];
            if (m.Chart == nullptr) continue;
            SCOPED_TRACE(where + ", chart " + std::to_string(i));
            TPlotix* owner = m.Owner >= 0 ? charts_[static_cast<std::size_t>(m.Owner)].Chart : nullptr;
            ASSERT_EQ(m.Chart->UseDataOf(), owner);
            ASSERT_EQ(m.Chart->SharerCount(), static_cast<Integer>(m.Sharers.size()));
            for (std::size_t s = 0; s < m.Sharers.size(); ++s)
                ASSERT_EQ(m.Chart->Sharer(static_cast<Integer>(s) + 1), charts_[static_cast<std::size_t>(m.Sharers[s])].Chart);
            if (owner != nullptr) {
                ASSERT_EQ(&m.Chart->DataItems(), &owner->DataItems()) << "a user holds its owner's container";
            }
            ASSERT_EQ(m.Chart->ItemCount(), static_cast<Integer>(m.Shows->size()));
            ASSERT_GE(m.Chart->ItemCapacity(), m.Chart->ItemCount());
            const auto items = m.Chart->DataItems().Items();
            for (std::size_t k = 0; k < m.Shows->size(); ++k) ASSERT_EQ(items[k].X, (*m.Shows)[k]) << "item " << k;
        }
    }

private:
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int LiveCount() const {
        return static_cast<int>(std::count_if(charts_.begin(), charts_.end(), [](const ModelChart& m) { return m.Chart; }));
    }
    int Live() {
        for (;;) {
            const int i = Pick(0, static_cast<int>(charts_.size()) - 1);
            if (charts_[static_cast<std::size_t>(i)].Chart != nullptr) return i;
        }
    }
    ModelChart& M(int i) { return charts_[static_cast<std::size_t>(i)]; }
    // A chart of x's group (its owner or one of the owner's users), or x itself.
    int GroupMate(int x) {
        const int owner = M(x).Owner >= 0 ? M(x).Owner : x;
        std::vector<int> group{owner};
        group.insert(group.end(), M(owner).Sharers.begin(), M(owner).Sharers.end());
        return group[static_cast<std::size_t>(Pick(0, static_cast<int>(group.size()) - 1))];
    }
    void Unlist(int user) {
        std::vector<int>& list = M(M(user).Owner).Sharers;
        list.erase(std::find(list.begin(), list.end(), user));
        M(user).Owner = -1;
    }
    // Each user keeps what it showed, as its own.
    void ReleaseUsers(int owner) {
        for (int s : M(owner).Sharers) {
            M(s).Owner = -1;
            M(s).Shows = std::make_shared<Items>(*M(s).Shows);
        }
        M(owner).Sharers.clear();
    }

    void Create() {
        ModelChart m;
        m.Chart = new TPlotix(nullptr);
        charts_.push_back(m);
    }

    void Join(int x, int y) {
        host_.ClearMessages();
        std::string expected;
        ModelChart& c = M(x);
        if (y < 0) {
            if (c.Owner >= 0) {
                Unlist(x);
                c.Shows = std::make_shared<Items>(*c.Shows);
            }
        } else if (y == x) {
            expected = "Plotix: Cannot share data with myself";
        } else if (!c.Sharers.empty()) {
            expected = "Plotix: Cannot use foreign data. Other Plotixs are using my own data.";
        } else {
            const int owner = M(y).Owner >= 0 ? M(y).Owner : y;
            if (owner != c.Owner) {
                if (M(owner).Sharers.size() == 4) {
                    expected = "Plotix: Max. number of data shares exceeded";
                } else {
                    if (c.Owner >= 0) Unlist(x);
                    c.Owner = owner;
                    M(owner).Sharers.push_back(x);
                    c.Shows = M(owner).Shows;
                }
            }
        }
        c.Chart->SetUseDataOf(y < 0 ? nullptr : M(y).Chart);
        if (expected.empty()) {
            ASSERT_TRUE(host_.Messages().empty());
        } else {
            ASSERT_EQ(host_.Messages().size(), 1u);
            ASSERT_EQ(host_.Messages()[0].Text, expected);
        }
    }

    void Add(int x) {
        // Mostly a few, now and then enough to pass a small AllocSize many times.
        const int n = Pick(0, 9) == 0 ? Pick(100, 400) : Pick(1, 12);
        for (int k = 0; k < n; ++k) {
            M(x).Chart->DrawPenTo(next_, 0.0);
            M(x).Shows->push_back(next_++);
        }
    }

    void Clear(int x) {
        M(x).Chart->ClearItems();
        M(x).Shows->clear();
    }

    void Copy(int x, int y) {
        if (x != y) {
            auto copy = std::make_shared<Items>(*M(y).Shows);
            if (M(x).Owner >= 0) Unlist(x);
            M(x).Shows = copy;
            for (int s : M(x).Sharers) M(s).Shows = copy;
        }
        M(x).Chart->Assign(M(y).Chart);
    }

    void Reset(int x) {
        if (M(x).Owner >= 0) Unlist(x);
        ReleaseUsers(x);
        M(x).Shows = std::make_shared<Items>();
        M(x).Chart->ResetChart();
    }

    void Destroy(int x) {
        if (M(x).Owner >= 0) Unlist(x);
        ReleaseUsers(x);
        delete M(x).Chart;
        M(x).Chart = nullptr;
    }

    std::mt19937 rng_;
    THeadlessHost& host_;
    std::vector<ModelChart> charts_;
    double next_ = 0;
};

TEST(SharingLifetime, RandomSequencesKeepEveryChartOnTheItemsItShows) {
    THeadlessHost host;
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
        Sequence s(seed, host);
        for (int step = 0; step < 30; ++step) {
            s.Step();
            s.Check("seed " + std::to_string(seed) + ", step " + std::to_string(step));
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace kvb
