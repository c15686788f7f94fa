// The window's size policy: its first size from the stored size and the
// screen, its resize limits and fixed ratio, and limits that follow a move to
// another display. scripts/test.sh runs this suite on a 1920 x 1080 and on a
// 1280 x 720 screen; each real-window test takes the rows of the screen it finds.

#include "EditorTestSupport.h"
#include "editor/WindowSizing.h"

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;
    namespace sizing = vimbo::windowSizing;

    // Checks the sizing rules at three levels. Plain table tests call firstSize and resizeLimits
    // with invented areas, the on-screen tests open a real window on whatever screen is present,
    // and the last fixture replaces the display list so that moves between displays can be tested
    // anywhere. The window tests read the limits back from the editor's constrainer and the stored
    // size from the processor's extra state. That state has to be set up before the editor is
    // opened, because the opening size depends on it.
    struct FirstSizeRow
    {
        const char* what;
        float storedW, storedH;
        int areaW, areaH;
        int expectedW, expectedH;
    };

    // The limits on a 1920 x 1080 and on a 1280 x 720 user area.
    const sizing::Limits big { 1033, 654, 1728, 972 }, small { 1023, 648, 1152, 648 };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    TEST (EditorSize, FirstSizeFromTheStoredSizeAndTheArea)
    {
        // The design size 1033 x 654 has a ratio of about 1.5795, and a first size may take up to
        // 90 % of the area. For 2000 x 1266 on 1920 x 1080 the height is held at 972 and the width
        // becomes 972 * 1.5795 = 1535. An accepted size that fits is kept as stored, so 1200 x 800
        // is not pulled to the design ratio. The row beyond any screen has a usable ratio of 1.58,
        // yet falls back to the design size instead of being clamped.
        const FirstSizeRow rows[] {
            { "ratio 1.58 is used",                       1400.0f, 886.0f,  1920, 1080, 1400, 886 },
            { "ratio 2.0 is ignored",                     1400.0f, 700.0f,  1920, 1080, 1033, 654 },
            { "nothing stored",                           0.0f, 0.0f,       1920, 1080, 1033, 654 },
            { "ratio 1.5 is the lowest used",             1200.0f, 800.0f,  1920, 1080, 1200, 800 },
            { "ratio 1.6 is too wide",                    1280.0f, 800.0f,  1920, 1080, 1033, 654 },
            { "fractions are truncated",                  1100.9f, 696.9f,  1920, 1080, 1100, 696 },
            { "too wide for 90 %: the width limits",      2000.0f, 1266.0f, 1920, 1080, 1535, 972 },
            { "design size too high on 1280 x 720",       0.0f, 0.0f,       1280, 720,  1023, 648 },
            { "stored 1400 x 886 on 1280 x 720",          1400.0f, 886.0f,  1280, 720,  1023, 648 },
            { "a narrow display limits the width first",  1400.0f, 886.0f,  1000, 2000, 900, 569 },
            { "negative sizes are ignored",               -1400.0f, -886.0f, 1920, 1080, 1033, 654 },
            { "not a number",                             nan, 654.0f,      1920, 1080, 1033, 654 },
            { "infinite",                                 inf, inf,         1920, 1080, 1033, 654 },
            { "beyond any screen",                        1.0e30f, 6.33e29f, 1920, 1080, 1033, 654 },
            { "no display known clamps nothing",          1400.0f, 886.0f,  0, 0,       1400, 886 },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.what);
            // An empty area stands for an unknown display: the stored size is then returned
            // without any 90 % clamp.
            const auto size = sizing::firstSize (row.storedW, row.storedH, { 0, 0, row.areaW, row.areaH });
            EXPECT_EQ (size, juce::Point<int> (row.expectedW, row.expectedH));
        }
    }

    TEST (EditorSize, LimitsKeepEachMinimumWithinTheRatioAtTheOtherMaximum)
    {
        struct Row { int areaW, areaH; sizing::Limits expected; };
        // The maximum is 90 % of the area and the minimum is normally 1033 x 654. On 800 x 600 the
        // maximum is 720 x 540, so the minimum width drops to 720 and the minimum height to 720 /
        // 1.5795 = 455, rounded down. On 2560 x 1440 there is room enough and the minimum stays
        // whole.
        const Row rows[] {
            { 1920, 1080, { 1033, 654, 1728, 972 } },
            // 90 % is 1152 x 648: the height's maximum allows only 1023 at the ratio.
            { 1280, 720,  { 1023, 648, 1152, 648 } },
            { 800, 600,   { 720, 455, 720, 540 } },
            { 2560, 1440, { 1033, 654, 2304, 1296 } },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (row.areaW) + " x " + juce::String (row.areaH));
            const auto limits = sizing::resizeLimits ({ 0, 0, row.areaW, row.areaH });
            EXPECT_EQ (limits.minWidth, row.expected.minWidth);
            EXPECT_EQ (limits.minHeight, row.expected.minHeight);
            EXPECT_EQ (limits.maxWidth, row.expected.maxWidth);
            EXPECT_EQ (limits.maxHeight, row.expected.maxHeight);
            // Every limit pair leaves room for a window at the fixed ratio.
            EXPECT_LE ((float) limits.minWidth, (float) limits.maxHeight * sizing::aspectRatio + 1.0f);
            // The extra pixel leaves room for rounding when the limits are cut to integers.
            EXPECT_LE ((float) limits.minHeight, (float) limits.maxWidth / sizing::aspectRatio + 1.0f);
        }
    }

    //==========================================================================
    class EditorSizeOnScreen : public EditorTest
    {
    protected:
        // Takes vars so that a row's type reaches the state as it is: double, int or text.
        void storeSize (const juce::var& w, const juce::var& h)
        {
            setExtra (tk_vmb_width, w);
            setExtra (tk_vmb_height, h);
        }
    };

    struct ScreenRow
    {
        int screenW, screenH;
        const char* what;
        // Holding invalidValue in storedW marks a row that starts with no stored size at all.
        juce::var storedW, storedH;
        int expectedW, expectedH;
        sizing::Limits limits;
    };

    TEST_F (EditorSizeOnScreen, TheWindowOpensAtTheSizeOfItsScreensRow)
    {
        // A size can pass the ratio check and still be moved by the limits: 800 x 506 has a ratio
        // of 1.58 but is raised to 1033 x 654, and 1800 x 1139 is cut to 1535 x 972. Text that
        // reads as a number counts like the number.
        const ScreenRow rows[] {
            { 1920, 1080, "the Default preset's size", 1033.0, 654.0, 1033, 654, big },
            { 1920, 1080, "a stored 1400 x 886",       1400.0, 886.0, 1400, 886, big },
            { 1920, 1080, "a stored 1400 x 700",       1400.0, 700.0, 1033, 654, big },
            { 1920, 1080, "no stored size",            invalidValue, invalidValue, 1033, 654, big },
            { 1920, 1080, "stored as text",            "1400", "886", 1400, 886, big },
            { 1920, 1080, "below the minimum",         800, 506, 1033, 654, big },
            { 1920, 1080, "beyond 90 %",               1800, 1139, 1535, 972, big },
            { 1280, 720,  "the Default preset's size", 1033.0, 654.0, 1023, 648, small },
            { 1280, 720,  "a stored 1400 x 886",       1400.0, 886.0, 1023, 648, small },
            { 1280, 720,  "no stored size",            invalidValue, invalidValue, 1023, 648, small },
        };

        const auto screen = screenUserArea();
        int used = 0;
        for (const auto& row : rows)
        {
            // Only the rows written for the present screen size can hold, so the others are passed
            // over and the rest are counted.
            if (row.screenW != screen.getWidth() || row.screenH != screen.getHeight())
                continue;

            SCOPED_TRACE (row.what);
            ++used;
            // The processor lives through the whole loop, so a row without a stored size must
            // first remove what earlier rows and their windows left in the state.
            if (row.storedW.toString() == invalidValue)
                clearExtraState();
            else
                storeSize (row.storedW, row.storedH);

            // Opened after the state is ready and destroyed at the end of the pass, so each row
            // gets a window of its own.
            auto editor = openEditor();
            EXPECT_EQ (editor->getWidth(), row.expectedW);
            EXPECT_EQ (editor->getHeight(), row.expectedH);

            auto* constrainer = editor->getConstrainer();
            ASSERT_NE (constrainer, nullptr);
            EXPECT_EQ (constrainer->getMinimumWidth(), row.limits.minWidth);
            EXPECT_EQ (constrainer->getMinimumHeight(), row.limits.minHeight);
            EXPECT_EQ (constrainer->getMaximumWidth(), row.limits.maxWidth);
            EXPECT_EQ (constrainer->getMaximumHeight(), row.limits.maxHeight);
            // 1033 / 654 in single precision.
            EXPECT_EQ (constrainer->getFixedAspectRatio(), 1.5795106887817383);
            EXPECT_TRUE (editor->isResizable());
        }

        // With no matching row the loop has checked nothing, so the test reports itself as skipped
        // instead of passed.
        if (used == 0)
            GTEST_SKIP() << "no rows for a " << screen.toString() << " screen";
    }

    TEST_F (EditorSizeOnScreen, TheSizeIsStoredAsIntegersAsItChangesAndOnCloseAndSurvivesReopening)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        // The largest window at the design ratio that the screen allows.
        const auto limits = sizing::resizeLimits (screenUserArea());
        const int h = limits.maxHeight;
        // On 1920 x 1080 this gives 1535 x 972 and on 1280 x 720 it gives 1023 x 648. Both lie
        // within the limits, so setSize should keep them unchanged.
        const int w = juce::jmin (limits.maxWidth, (int) ((float) h * sizing::aspectRatio));

        {
            auto editor = openEditor();
            editor->setSize (w, h);
            // Stored at once: a host saves the state with the window open.
            EXPECT_EQ ((int) extra (tk_vmb_width), w);
            EXPECT_EQ ((int) extra (tk_vmb_height), h);
        }

        // The window is gone by now, so these lines check what closing left behind. The type is
        // tested separately because the casts to int would accept a stored double as well.
        EXPECT_TRUE (extra (tk_vmb_width).isInt());
        EXPECT_TRUE (extra (tk_vmb_height).isInt());
        EXPECT_EQ ((int) extra (tk_vmb_width), w);
        EXPECT_EQ ((int) extra (tk_vmb_height), h);

        // Uses the same processor, so the new window finds the size the first one stored.
        auto reopened = openEditor();
        EXPECT_EQ (reopened->getBounds(), juce::Rectangle<int> (0, 0, w, h));
    }

    //==========================================================================
    class EditorSizeAcrossDisplays : public EditorTest
    {
    protected:
        // A large display and a small one to its right.
        ScopedDisplays displays { juce::Array<vimbo::DisplayArea> {
            vimbo::DisplayArea { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1080 } },
            vimbo::DisplayArea { { 1920, 0, 1280, 720 }, { 1920, 0, 1280, 720 } } } };

        // Fills the fields in the order of sizing::Limits, minimum pair first, so the result can
        // be compared directly with the two constants. The editor must have a constrainer.
        static sizing::Limits limitsOf (PluginEditor& editor)
        {
            const auto* c = editor.getConstrainer();
            return { c->getMinimumWidth(), c->getMinimumHeight(), c->getMaximumWidth(), c->getMaximumHeight() };
        }
    };

    TEST_F (EditorSizeAcrossDisplays, LimitsFollowAMoveToADisplayWithOtherAreasOnly)
    {

        auto editor = openEditor();
        // The fixture installs its two displays before the test body runs, so the window opens
        // with the large display's limits whatever the real screen is.
        ASSERT_EQ (limitsOf (*editor), big);
        editor->setSize (1400, 886);

        // Within the large display: nothing changes.
        editor->setTopLeftPosition (300, 100);
        // At 300, 100 the window ends at 1700, 986 and still lies wholly within 1920 x 1080.
        EXPECT_EQ (limitsOf (*editor), big);
        EXPECT_EQ (editor->getWidth(), 1400);

        // Mostly on the small display: its limits, and the window fits them at once.
        editor->setTopLeftPosition (1900, 20);
        // The small display begins at x = 1920, so only 20 columns of the window remain on the
        // large one and the small one has the greater overlap.
        EXPECT_EQ (limitsOf (*editor), small);
        // The height of 886 is above the new maximum of 648, so the window must shrink during the
        // move itself, without a resize by the user.
        EXPECT_LE (editor->getHeight(), 648);
        EXPECT_GE (editor->getWidth(), 1023);
        EXPECT_LE (editor->getWidth(), 1152);

        // Within the small display.
        const auto size = editor->getBounds().getBottomRight() - editor->getPosition();
        editor->setTopLeftPosition (1950, 40);
        EXPECT_EQ (limitsOf (*editor), small);
        // The limits did not change with this move, so the size must not change either.
        EXPECT_EQ (editor->getBounds().getBottomRight() - editor->getPosition(), size);

        // Back on the large one.
        editor->setTopLeftPosition (10, 10);
        // Only the limits are checked here. Whether the window grows back to its former size is
        // left open.
        EXPECT_EQ (limitsOf (*editor), big);
    }

    TEST_F (EditorSizeAcrossDisplays, AWindowOutsideEveryDisplayTakesTheirCommonArea)
    {
        // Neither display is overlapped: the union of their user areas (3200 x 1080) counts.
        auto editor = openEditor();
        editor->setTopLeftPosition (5000, 5000);
        // Limits taken from the common area would allow a width of 90 % of 3200, which is 2880.
        // Finding 1728 still in place shows that the move did not apply them.
        EXPECT_EQ (limitsOf (*editor), big) << "a move that finds no display keeps the limits";

        EXPECT_EQ (vimbo::findUserArea ({ 5000, 5000, 10, 10 }), juce::Rectangle<int> (0, 0, 3200, 1080));
        // This rectangle has 20 columns on the large display and 80 on the small one. The greater
        // overlap decides, not the display that holds the top left corner.
        EXPECT_EQ (vimbo::findUserArea ({ 1900, 0, 100, 100 }), juce::Rectangle<int> (1920, 0, 1280, 720));
    }
}
