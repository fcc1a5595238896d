#pragma once
// The entry functions of the fuzzers: each takes one input as libFuzzer hands
// it over and aborts (qFatal) when an invariant of the format breaks. The same
// functions run the kept findings in the normal test build (gt_fuzz_regressions).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Fuzz {

using Entry = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name; // also the folder of its seeds and its kept findings
    Entry run;
};

const std::vector<Target>& Targets();
// nullptr when there is no target of that name.
Entry Find(const char* name);

} // namespace Fuzz
