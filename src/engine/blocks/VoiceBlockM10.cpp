/*
 * Stores the filter settings as given, except option, which is rescaled.
 */
#include "VoiceBlockM10.h"

void VoiceBlockM10::setFilter (float cutoff, float resonance, float, int32_t type, float level, float option, int32_t flag) noexcept
{
    filter.cutoff = cutoff;
    filter.resonance = resonance;
    filter.type = type;
    filter.level = level;
    // Maps 0..1 to 0.1..9.0; 0.5 becomes 4.55.
    filter.option = option * 8.9f + 0.1f;
    filter.flag = flag;
}
