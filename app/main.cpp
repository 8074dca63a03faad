// filterdemo: the FFT low-pass filter window.
//
//   filterdemo                          the window, until File > Exit or closing it
//   filterdemo --screenshot FILE        renders the window off screen into a PNG and ends
//              [--cutoff N]             with the scroll bar at N (0 … 256) first
//   KVB_FILTERDEMO_STARTUP=1            prints "first-frame <ns since the epoch>" once the first
//                                       frame has been presented, and ends (bench/app/startup.sh)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/ufilter.h"
#include "platform/hosts/qt/QtHost.h"

namespace {

// Takes "--cutoff N" out of the arguments. Answers false (with a message) for a value that is
// not a whole number.
bool TakeCutoff(int& argc, char** argv, std::optional<int>& cutoff) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cutoff") != 0) continue;
        char* end = nullptr;
        const long v = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
        if (i + 1 >= argc || end == argv[i + 1] || *end != '\0') {
            std::fprintf(stderr, "filterdemo: --cutoff needs a whole number\n");
            return false;
        }
        cutoff = static_cast<int>(v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : v);
        for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        return true;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kvb;
    std::optional<int> cutoff;
    if (!TakeCutoff(argc, argv, cutoff)) return 1;
    const char* startup = std::getenv("KVB_FILTERDEMO_STARTUP");
    const bool timing = startup != nullptr && *startup == '1';
    return RunQtApplication(argc, argv, [&cutoff, timing] {
        InitializeSharedUnits();
        Application()->Initialize();
        auto* form = Application()->CreateForm<TFrmFilter>();
        // The scroll bar keeps the position inside its range, as it does for the user.
        if (cutoff) form->SBFreqLimit->SetPosition(*cutoff);
        if (timing)
            if (auto* qt = dynamic_cast<TQtHost*>(Application()->Host()))
                qt->SetOnFirstPresent([] {
                    const auto now = std::chrono::system_clock::now().time_since_epoch();
                    std::printf("first-frame %lld\n",
                                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                    std::fflush(stdout);
                    Application()->Terminate();
                });
    });
}
