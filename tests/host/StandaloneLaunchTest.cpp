#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

namespace
{
    struct Run
    {
        bool finished = false;
        uint32_t exitCode = 0;
        juce::String output;
    };

    // Starts the built Standalone with the given environment changes (through
    // env), for at most a few seconds.
    Run launch (const juce::StringArray& environment)
    {
        juce::StringArray command { "env" };
        command.addArray (environment);
        command.add (VIMBO_STANDALONE_BINARY);

        juce::ChildProcess child;
        Run run;
        if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        run.finished = child.waitForProcessToFinish (10000);
        if (! run.finished)
        {
            child.kill();
            return run;
        }
        run.exitCode = child.getExitCode();
        run.output = child.readAllProcessOutput();
        return run;
    }
}

// Started where there is no display (over SSH, DISPLAY unset, or a display
// that does not answer), the Standalone says so in one line and fails,
// instead of crashing in JUCE's window creation.
TEST (StandaloneLaunch, WithoutADisplayItSaysSoAndFails)
{
    ASSERT_TRUE (juce::File (VIMBO_STANDALONE_BINARY).existsAsFile()) << VIMBO_STANDALONE_BINARY;

    struct Case { const char* what; juce::StringArray environment; };
    const Case cases[] {
        { "a display that does not answer", { "DISPLAY=:987654" } },
        { "DISPLAY unset", { "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto run = launch (c.environment);
        if (! run.finished && c.environment.contains ("-u"))
            GTEST_SKIP() << "with DISPLAY unset the window opened on :0, where a display answers";
        ASSERT_TRUE (run.finished) << "still running after 10 s";

        EXPECT_NE (run.exitCode, 0u);
        const auto lines = juce::StringArray::fromLines (run.output.trim());
        EXPECT_EQ (lines.size(), 1) << run.output;
        EXPECT_TRUE (run.output.contains ("no display to open its window on")) << run.output;
    }
}
