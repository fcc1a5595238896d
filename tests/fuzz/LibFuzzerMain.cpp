// One libFuzzer program per target: KALVORO_FUZZ_TARGET names it.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

// Looks up the target named by KALVORO_FUZZ_TARGET once, on the first input, and aborts if none
// has that name. After that it hands every input straight to the target and returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Fuzz::Entry run = [] {
        const Fuzz::Entry e = Fuzz::Find(KALVORO_FUZZ_TARGET);
        if (!e) {
            std::fprintf(stderr, "no fuzz target %s\n", KALVORO_FUZZ_TARGET);
            std::abort();
        }
        return e;
    }();
    run(data, size);
    return 0;
}
