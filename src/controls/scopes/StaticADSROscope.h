#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ScopeMaths.h"

// The outline of an attack-decay-sustain-release envelope, drawn from the
// four values the panel pushes in. Message thread only.
class StaticADSROscope : public juce::Component
{
public:
    StaticADSROscope() = default;

    // Parameter values: attack 0.11..10000 ms, decay and release 1..20000 ms,
    // sustain 0..1. Repaints.
    void setEnvelope (float attack, float decay, float sustain, float release);

    const vimbo::scopes::EnvelopeDisplay& getEnvelope() const noexcept { return envelope; }

    void paint (juce::Graphics& g) override;

private:
    vimbo::scopes::EnvelopeDisplay envelope;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StaticADSROscope)
};
