#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ScopeMaths.h"

#include <array>

// A few cycles of a periodic shape that morphs from saw through square and
// triangle to sine, or a scrolling row of random steps. Drawn from the values
// the panel pushes in; no audio is read. Message thread only.
class StaticOscope : public juce::Component,
                     private juce::Timer
{
public:
    // The random history is seeded randomly; the second form takes a seed.
    StaticOscope() : StaticOscope (juce::Random().nextInt64()) {}
    explicit StaticOscope (juce::int64 seed);
    ~StaticOscope() override;

    // Speed sets the cycles shown (and the random scroll rate); level is the
    // amplitude 0..1, morph the shape 0..1 and width the square's duty cycle.
    void setShape (float speed, float level, float morph, float width);

    // 0 triangle, 1 sine, 2 square, 3 random steps; other values do nothing.
    void setNoiseMode (int mode);

    bool isRandomMode() const noexcept { return randomMode; }
    const std::array<float, vimbo::scopes::historySize>& getHistory() const noexcept { return history; }

    void paint (juce::Graphics& g) override;

    // Public so that the owner (or a test) can step the animation itself.
    void timerCallback() override;

    static constexpr int timerIntervalMs = 33;
    // Places the history may scroll in one tick; more is a full refill.
    static constexpr int maxShiftPerTick = vimbo::scopes::historySize;

private:
    void refillHistory();
    float nextHistoryValue() { return 2.0f * random.nextFloat() - 1.0f; }

    float speed = 1.0f;
    float level = 1.0f;
    float morph = 1.0f;
    float width = 0.5f;
    bool randomMode = false;
    float scrollPhase = 0.0f;
    std::array<float, vimbo::scopes::historySize> history {};
    juce::Random random;
    juce::Path path;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StaticOscope)
};
