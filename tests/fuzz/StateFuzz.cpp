// Any bytes as a host's saved state: the processor either takes the state or
// keeps its own, and either way it is left valid and renders finite samples.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vimbo::fuzz::processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace vimbo::fuzz;

    processor().setStateInformation (data, (int) size);
    checkStateIsValid();
    checkRendersFinite();
    return 0;
}
