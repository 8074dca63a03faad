// Sharing and copying charts. PublishItems of a group (an owner and four users) with 10 and with
// 1,000,000 items: a reference per chart, so both sizes are to cost the same. Assign of a chart
// holding 1,000,000 items onto another, against BM_PlainCopy, which copies the same bytes into
// freshly obtained memory the plain way (malloc, memcpy, free of the previous copy): the copy is
// to stay within 1.5 × that. BM_CopyIntoPresentMemory shows the floor, a copy into memory that
// is already there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "chart/KVB_plotix.h"

namespace {

constexpr int kMillion = 1'000'000;

void Fill(kvb::TPlotix& chart, int n) {
    for (int i = 0; i < n; ++i) chart.DrawPenTo(i, 0.5 * i);
}

// Through the owner and through a user, as adding an item does.
void BM_PublishItems(benchmark::State& state) {
    kvb::TPlotix owner(nullptr);
    std::vector<std::unique_ptr<kvb::TPlotix>> users;
    for (int i = 0; i < 4; ++i) {
        users.push_back(std::make_unique<kvb::TPlotix>(nullptr));
        users.back()->SetUseDataOf(&owner);
    }
    Fill(owner, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        owner.PublishItems();
        users[2]->PublishItems();
        benchmark::ClobberMemory();
    }
    state.counters["items"] = static_cast<double>(owner.ItemCount());
}

void BM_AssignMillion(benchmark::State& state) {
    kvb::TPlotix source(nullptr), receiver(nullptr);
    Fill(source, kMillion);
    for (auto _ : state) {
        receiver.Assign(&source);
        benchmark::DoNotOptimize(receiver.DataItems().Items().data());
    }
    state.SetBytesProcessed(state.iterations() * kMillion * static_cast<std::int64_t>(sizeof(kvb::TqxChartItem)));
}

void BM_PlainCopy(benchmark::State& state) {
    kvb::TPlotix source(nullptr);
    Fill(source, kMillion);
    const std::size_t bytes = kMillion * sizeof(kvb::TqxChartItem);
    void* copy = nullptr;
    for (auto _ : state) {
        void* next = std::malloc(bytes);
        std::memcpy(next, source.DataItems().Items().data(), bytes);
        std::free(copy);
        copy = next;
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
    std::free(copy);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// The floor: the same bytes into memory that is already there and faulted in.
void BM_CopyIntoPresentMemory(benchmark::State& state) {
    kvb::TPlotix source(nullptr);
    Fill(source, kMillion);
    const std::size_t bytes = kMillion * sizeof(kvb::TqxChartItem);
    std::vector<unsigned char> copy(bytes, 1);
    for (auto _ : state) {
        std::memcpy(copy.data(), source.DataItems().Items().data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_PublishItems)->Arg(10)->Arg(kMillion);
BENCHMARK(BM_AssignMillion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyIntoPresentMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
