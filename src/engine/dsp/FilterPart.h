#pragma once

#include "BandpassBlock.h"
#include "FilterBlock.h"
#include "HighpassBlock.h"
#include "NotchpassBlock.h"
#include "DSPContext.h"

// The kind-2 part of a DspUnit: the filter block and its three output blocks
// on a context of their own.
class FilterPart
{
public:
    FilterPart();

    stk::DSPContext context;
    R_618B::FilterBlock block { &context };
    R_618B::HighpassBlock highpass { &context, &block };
    R_618B::BandpassBlock bandpass { &context, &block };
    R_618B::NotchpassBlock notch { &context, &block };
};
