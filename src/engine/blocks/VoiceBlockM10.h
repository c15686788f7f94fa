#pragma once

#include "PassiveBlock.h"

// Passive voice block with input ports 1..4 and one output; it keeps the
// filter settings the engine sends for filter 0.
class VoiceBlockM10 : public PassiveBlock<5>
{
public:
    struct FilterSettings
    {
        float cutoff = 0.0f;
        float resonance = 0.0f;
        int32_t type = 0;
        float level = 0.0f;
        float option = 0.0f;
        int32_t flag = 0;
    };

    void setFilter (float cutoff, float resonance, float unused, int32_t type, float level, float option, int32_t flag) noexcept;
    const FilterSettings& getFilter() const noexcept { return filter; }

private:
    FilterSettings filter;
};
