// The on/off parameters as a host sees them: exactly 0 or 1, and told so.
#include "processor/PluginProcessor.h"
#include "processor/parameters/ToggleParameter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Keeps the callbacks in arrival order, so a test can compare a whole gesture event by event;
    // begin and end carry 0 as a filler value.
    struct HostView final : juce::AudioProcessorListener
    {
        struct Event { char kind; int index; float value; };   // 'v' value, 'b' begin, 'e' end
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.push_back ({ 'v', index, value }); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index, 0.0f }); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index, 0.0f }); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<Event> events;
    };

    // The correction reaches the host from the message thread, so a test must run the dispatch
    // loop before it looks at the events.
    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

TEST (ToggleParameter, EverySwitchIsOne)
{
    PluginProcessor p;
    int toggles = 0;
    for (auto* parameter : p.getParameters())
        toggles += dynamic_cast<ToggleParameter*> (parameter) != nullptr ? 1 : 0;
    EXPECT_EQ (toggles, 26);
    EXPECT_NE (dynamic_cast<ToggleParameter*> (p.getBypassParameter()), nullptr);
}

TEST (ToggleParameter, ReadsExactlyZeroOrOneWhateverItIsSent)
{
    PluginProcessor p;
    auto* toggle = p.getValueTreeState().getParameter (tk_vmb_vco1tof1_b);
    ASSERT_NE (dynamic_cast<ToggleParameter*> (toggle), nullptr);
    const auto* plain = p.getValueTreeState().getRawParameterValue (tk_vmb_vco1tof1_b);

    // A switch turns on at half, inclusive: 0.5 reads as 1 while 0.4999 reads as 0.
    const std::pair<float, float> cases[] { { 0.64f, 1.0f }, { 0.26f, 0.0f }, { 0.5f, 1.0f }, { 0.4999f, 0.0f },
                                            { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 0.999f, 1.0f }, { 0.001f, 0.0f } };
    for (const auto& [sent, held] : cases)
    {
        toggle->setValueNotifyingHost (sent);
        EXPECT_EQ (toggle->getValue(), held) << sent;
        EXPECT_EQ (static_cast<juce::AudioParameterBool*> (toggle)->get(), held == 1.0f) << sent;
        EXPECT_EQ (plain->load(), held) << sent;
        // The text must follow the held value too. The bare onOff rule turns 0.5 into "OFF", yet
        // the switch sent 0.5 holds 1 and shows "ON", so snapping has to come before formatting.
        EXPECT_EQ (toggle->getText (toggle->getValue(), 16), toggle->getText (sent, 16)) << sent;
    }
}

// A value in between reaches the host back as the value held, within a few
// message-thread ticks, as one gesture; an exact value is left alone.
TEST (ToggleParameter, TheHostIsToldTheValueTheSwitchHolds)
{
    PluginProcessor p;
    HostView host;
    p.addListener (&host);
    auto* toggle = p.getValueTreeState().getParameter (tk_vmb_arpon_b);
    const int index = toggle->getParameterIndex();

    struct Case { float sent; std::vector<HostView::Event> told; };
    const Case cases[] {
        { 0.64f, { { 'b', index, 0.0f }, { 'v', index, 1.0f }, { 'e', index, 0.0f } } },
        { 0.3f, { { 'b', index, 0.0f }, { 'v', index, 0.0f }, { 'e', index, 0.0f } } },
        { 1.0f, {} },
        { 0.0f, {} },
    };
    for (const auto& c : cases)
    {
        toggle->setValueNotifyingHost (c.sent);
        // Clearing after the set drops the notification that setValueNotifyingHost sends at once,
        // leaving just what the message loop delivers: for 0.64, begin, value 1, end.
        host.events.clear();
        pumpMessages (60);

        // ASSERT ends the test on a wrong count, so the loop below cannot index past the recorded
        // events.
        ASSERT_EQ (host.events.size(), c.told.size()) << c.sent;
        for (size_t i = 0; i < c.told.size(); ++i)
        {
            EXPECT_EQ (host.events[i].kind, c.told[i].kind) << c.sent;
            EXPECT_EQ (host.events[i].index, c.told[i].index) << c.sent;
            EXPECT_EQ (host.events[i].value, c.told[i].value) << c.sent;
        }
    }
    // The host is declared after the processor and so destroyed first; the processor has to drop
    // its pointer before that.
    p.removeListener (&host);
}
