// The demo's recompute cycle on the headless host.
//   BM_ScrollStep: one step of the scroll bar with the window shown: Recompute with its three
//     ShowItems, which draw the charts' areas (target at most 500 µs).
//   BM_Recompute: Recompute of a form never shown, so ShowItems has no window to draw on: the
//     samples, both transforms and the 1,268 items.
//   BM_TransformsOnly: the FFT part alone, for comparison.
// Times are the thread's processor time (the machine is shared).
#include <benchmark/benchmark.h>

#include <ctime>

#include "app/ufilter.h"
#include "platform/hosts/headless/Headless.h"

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_ScrollStep(benchmark::State& state) {
    kvb::THeadlessHost host;
    kvb::InitializeSharedUnits();
    kvb::Application()->Initialize();
    auto* form = kvb::Application()->CreateForm<kvb::TFrmFilter>();
    form->Show();
    kvb::Application()->ProcessMessages();
    int position = 256;
    double seconds = 0;
    for (auto _ : state) {
        position = position == 256 ? 255 : 256;
        const double t0 = ThreadSeconds();
        form->SBFreqLimit->SetPosition(position);  // OnChange: Recompute
        seconds += ThreadSeconds() - t0;
    }
    benchmark::DoNotOptimize(form->QXFilt->ItemCount());
    state.counters["step_us"] = 1e6 * seconds / double(state.iterations());
}

void BM_Recompute(benchmark::State& state) {
    kvb::THeadlessHost host;
    kvb::InitializeSharedUnits();
    kvb::Application()->Initialize();
    auto* form = kvb::Application()->CreateForm<kvb::TFrmFilter>();
    for (auto _ : state) form->Recompute();
    benchmark::DoNotOptimize(form->QXFilt->ItemCount());
}

void BM_TransformsOnly(benchmark::State& state) {
    kvb::TFastFourier fft(nullptr);
    fft.SetSpectrumSize(1024);
    for (auto _ : state) {
        fft.ForwardTransform();
        fft.BackwardTransform();
    }
}

}  // namespace

BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Recompute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformsOnly)->Unit(benchmark::kMicrosecond);
