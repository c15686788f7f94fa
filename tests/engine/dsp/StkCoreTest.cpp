/*
 * Exercises the small DSP parts one by one: the context with its rate changes and warnings,
 * buffers, oscillator, random sources, delay line, smoother, mix and one-pole filters. Each test
 * builds its own objects and reads them back through their public calls, so the tests share
 * nothing but the process-wide sine table. Contexts start at 44100 Hz, and many expected values
 * build on that. Within a test the order of calls matters, because later checks continue from the
 * state and warning counts left by earlier ones. Exact comparisons pin the rounding as well as the
 * value.
 */
#include "engine/dsp/DelayL.h"
#include "engine/dsp/Effect.h"
#include "engine/dsp/Noise.h"
#include "engine/dsp/OnePoleHP.h"
#include "engine/dsp/OnePoleLP.h"
#include "engine/dsp/ParamSmoother.h"
#include "engine/dsp/Random15.h"
#include "engine/dsp/Random15Lanes.h"
#include "engine/dsp/SineWave.h"
#include "helpers/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Records every rate change it is told of.
    struct RecordingClient : stk::DSPClient
    {
        RecordingClient (stk::DSPContext* c, std::vector<std::string>& l, std::string n)
            : stk::DSPClient (c), log (l), name (std::move (n)) {}

        void onSampleRateChanged (double newRate, double oldRate) override
        {
            log.push_back (name + ":" + std::to_string ((int) newRate) + "<-" + std::to_string ((int) oldRate));
        }

        // A reference, so that several clients write into one list and their relative order shows.
        // The list has to outlive them.
        std::vector<std::string>& log;
        std::string name;
    };

    struct QuietContext : stk::DSPContext
    {
        // Only the printing is turned off; handleError still throws.
        QuietContext() { echoErrors = false; }
    };

    // f has to return normally, since the capture ends only after it. Code that is expected to
    // throw captures by hand instead.
    std::string stderrOf (const std::function<void()>& f)
    {
        testing::internal::CaptureStderr();
        f();
        return testing::internal::GetCapturedStderr();
    }
}

TEST (StkCoreDSPContext, NotifiesRegisteredClientsOnceInOrderOnlyForANewPositiveRate)
{
    stk::DSPContext context;
    std::vector<std::string> log;
    RecordingClient a (&context, log, "a"), b (&context, log, "b");
    context.registerClient (&a);
    context.registerClient (&b);
    // A repeated registration is ignored: the count stays at 2 and "a" appears once per change in
    // the log.
    context.registerClient (&a);
    EXPECT_EQ (context.getNumClients(), 2u);

    // 44100 is the rate the context already has, so it counts as no change; zero and negative
    // rates are refused.
    for (double ignored : { 0.0, -48000.0, 44100.0 })
        context.setSampleRate (ignored);
    EXPECT_TRUE (log.empty());

    context.setSampleRate (88200.0);
    EXPECT_EQ (log, (std::vector<std::string> { "a:88200<-44100", "b:88200<-44100" }));

    // Removing a client that was never passed to registerClient must leave the others registered.
    RecordingClient stranger (&context, log, "x");
    context.unregisterClient (&stranger);
    context.unregisterClient (&a);
    log.clear();
    context.setSampleRate (48000.0);
    EXPECT_EQ (log, (std::vector<std::string> { "b:48000<-88200" }));
}

// Warnings come from the render path: counted, never printed, no memory
// taken. Errors (from construction) print when asked and throw.
TEST (StkCoreDSPContext, WarningsAreCountedQuietlyAndErrorsThrow)
{
    stk::DSPContext context;
    for (const int type : { (int) stk::StkError::warning, (int) stk::StkError::status, (int) stk::StkError::debugPrint })
    {
        // The context is shared by all three types, so the check is on the difference. A debug
        // print adds nothing to the count.
        const auto before = context.getWarningCount();
        size_t allocations = 0;
        const auto printed = stderrOf ([&]
        {
            // Lives inside the lambda, so the strings the capture itself allocates are not
            // counted.
            vimbo::test::ScopedAllocationCounter counter;
            context.handleError ("careful", type);
            allocations = counter.count();
        });
        EXPECT_EQ (printed, "") << type;
        EXPECT_EQ (allocations, 0u) << type;
        EXPECT_EQ (context.getWarningCount(), before + (type == stk::StkError::debugPrint ? 0u : 1u)) << type;
    }

    std::string printed;
    try
    {
        testing::internal::CaptureStderr();
        context.handleError ("broken", stk::StkError::functionArgument);
        FAIL() << "an error must throw";
    }
    catch (const stk::StkError& e)
    {
        printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ (e.getMessage(), "broken");
        EXPECT_STREQ (e.getMessageText(), "broken");
        EXPECT_EQ (e.getType(), 5);
    }
    EXPECT_EQ (printed, "\nbroken\n\n");

    context.echoErrors = false;
    testing::internal::CaptureStderr();
    EXPECT_THROW (context.handleError ("quiet", 3), stk::StkError);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
}

TEST (StkCoreFrameBuffer, GrowsOnlyBeyondItsCapacityAndFillsOnRequest)
{
    stk::FrameBuffer b (4, 2);
    EXPECT_EQ (b.getSize(), 8u);
    for (size_t i = 0; i < b.getSize(); ++i)
        EXPECT_EQ (b[i], 0.0);

    // Samples are interleaved: frame 3, channel 1 of two channels lands at 3 x 2 + 1 = 7.
    b (3, 1) = 7.0;
    EXPECT_EQ (b[7], 7.0);

    const double* before = b.getData();
    // Four values fit in the eight already held, so the storage must not move. Pointers taken
    // earlier stay valid.
    b.resize (2, 2);
    EXPECT_EQ (b.getData(), before);
    EXPECT_EQ (b.getCapacity(), 8u);
    EXPECT_EQ (b.getSize(), 4u);

    // Ten values exceed the capacity of eight, so the storage grows; the third argument fills it.
    b.resize (10, 1, 0.5);
    EXPECT_EQ (b.getCapacity(), 10u);
    EXPECT_EQ (b (9, 0), 0.5);

    stk::FrameBuffer empty (0, 1);
    EXPECT_EQ (empty.getData(), nullptr);
}

TEST (StkCoreSineWave, KeepsItsPitchAcrossRateChangesUnlessTheContextIgnoresThem)
{
    stk::DSPContext context;
    stk::SineWave sine (&context);
    sine.setFrequency (440.0);
    // The rate is in table steps per sample: 2048 x 440 / 44100 is about 20.43, and half that at
    // 88200 Hz.
    EXPECT_DOUBLE_EQ (sine.getRate(), 2048.0 * 440.0 / 44100.0);

    context.setSampleRate (88200.0);
    EXPECT_DOUBLE_EQ (sine.getRate(), 2048.0 * 440.0 / 88200.0);

    context.ignoreRateChanges = true;
    // The context's rate changes, but the sine keeps its step of about 10.22.
    context.setSampleRate (44100.0);
    EXPECT_DOUBLE_EQ (sine.getRate(), 2048.0 * 440.0 / 88200.0);
}

TEST (StkCoreSineWave, SharesOneTableAndInterpolatesIt)
{
    const auto& table = stk::SineWave::getTable();
    // One period is 2048 steps; the extra point gives the last step a right-hand neighbour to
    // interpolate towards.
    ASSERT_EQ (table.getFrames(), 2049u);
    EXPECT_EQ (table[0], 0.0);
    // The last point is computed, not copied from the first, so it is a tiny non-zero value.
    EXPECT_EQ (table[2048], std::sin (6.28318530717958));
    EXPECT_EQ (table[512], std::sin (512 * 6.28318530717958 * 0.00048828125));

    stk::DSPContext context;
    stk::SineWave a (&context), b (&context);
    EXPECT_EQ (&stk::SineWave::getTable(), &table);

    // A quarter-table step reads the peaks; a step of 0.5 table samples interpolates.
    a.setFrequency (44100.0 / 4.0);
    // The step is 2048 / 4 = 512. The output is read before the phase advances, so the first call
    // gives table[0].
    EXPECT_DOUBLE_EQ (a.process(), 0.0);
    EXPECT_DOUBLE_EQ (a.process(), table[512]);
    b.setFrequency (44100.0 / 4096.0);
    b.process();
    // The second call reads position 0.5, halfway between table[0], which is 0, and table[1].
    EXPECT_DOUBLE_EQ (b.process(), 0.5 * table[1]);

    // Unregisters when destroyed.
    const size_t clients = context.getNumClients();
    {
        stk::SineWave c (&context);
        EXPECT_EQ (context.getNumClients(), clients + 1);
    }
    EXPECT_EQ (context.getNumClients(), clients);
}

TEST (StkCoreSineWave, TableBuiltByConcurrentFirstUsersIsComplete)
{
    // In a fresh process the first constructions race for the table.
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so each thread can write its own element
    // without a lock.
    std::vector<double> sums (8, 0.0);
    for (size_t t = 0; t < sums.size(); ++t)
        threads.emplace_back ([&sums, t]
        {
            stk::DSPContext context;
            stk::SineWave s (&context);
            const auto& table = stk::SineWave::getTable();
            for (size_t i = 0; i <= 512; ++i)
                sums[t] += table[i];
        });
    for (auto& t : threads)
        t.join();
    for (double s : sums)
        EXPECT_DOUBLE_EQ (s, sums[0]);
    // A quarter period sums to about 2048 / (2 pi) = 326, so a table read while partly filled
    // would fall short.
    EXPECT_GT (sums[0], 300.0);
}

TEST (StkCoreNoise, StaysInItsRangeAndIsReproducibleFromItsSeed)
{
    stk::DSPContext context;
    stk::Noise a (&context, 1234), b (&context, 1234);
    double low = 1.0, high = -1.0, sum = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i)
    {
        const double v = a.process();
        ASSERT_EQ (v, b.process());
        low = std::min (low, v);
        high = std::max (high, v);
        sum += v;
    }
    // The range includes -1 but not 1.
    EXPECT_EQ (low, -1.0);
    EXPECT_LT (high, 1.0);
    EXPECT_GT (high, 0.9999);
    EXPECT_NEAR (sum / n, 0.0, 0.01);
}

TEST (StkCoreRandom15, CoversFifteenBitsUniformly)
{
    stk::Random15 r (7);
    std::vector<int> histogram (16, 0);
    int low = 32767, high = 0;
    const int n = 320000;
    for (int i = 0; i < n; ++i)
    {
        const int v = r.next();
        ASSERT_GE (v, 0);
        ASSERT_LE (v, 32767);
        low = std::min (low, v);
        high = std::max (high, v);
        // Dropping 11 bits leaves 16 bins of 2048 values each; 32767 falls in bin 15. Each bin
        // expects 20000 hits, give or take 2000.
        ++histogram[(size_t) (v >> 11)];
    }
    EXPECT_EQ (low, 0);
    EXPECT_EQ (high, 32767);
    for (int count : histogram)
        EXPECT_NEAR (count, n / 16, n / 160);
}

TEST (StkCoreRandom15, FourLanesGiveEachGeneratorsOwnSequence)
{
    // Odd and even lengths (the two-step pairs and the one left over), and
    // fills that continue where the last one stopped.
    for (const int32_t n : { 1, 2, 7, 44, 64 })
    {
        SCOPED_TRACE (n);
        const uint32_t seeds[] = { 1u, 0xFFFFFFFFu, 123456789u, 0x80000000u };
        stk::Random15 lanes[4], alone[4];
        for (int k = 0; k < 4; ++k)
        {
            lanes[k].seed (seeds[k]);
            alone[k].seed (seeds[k]);
        }

        // No reseeding between rounds: each fill has to resume from the state the last one stored.
        for (int round = 0; round < 3; ++round)
        {
            double out[64][4];
            // Scale and offset map 0 to 32767 onto -0.25 to 0.25.
            stk::Random15Lanes::fill (lanes, out, n, 0.5 / 32767.0, -0.25);
            for (int32_t i = 0; i < n; ++i)
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ (out[i][k], (double) alone[k].next() * (0.5 / 32767.0) - 0.25) << "lane " << k << ", value " << i;
            // Equal outputs alone would miss a state that ran on too far, for instance by a whole
            // pair when n is odd.
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ (lanes[k].getState(), alone[k].getState()) << "lane " << k;
        }
    }
}

TEST (StkCoreDelayL, DelaysWithLinearInterpolation)
{
    stk::DSPContext context;
    stk::DelayL line (&context, 2.5, 16);
    std::vector<double> out;
    for (int i = 0; i < 6; ++i)
        out.push_back (line.process (i == 0 ? 1.0 : 0.0));
    // A delay of 2.5 splits the impulse equally between samples 2 and 3.
    EXPECT_EQ (out, (std::vector<double> { 0, 0, 0.5, 0.5, 0, 0 }));

    line.setGain (2.0);
    line.setDelay (0.0);
    EXPECT_EQ (line.process (0.25), 0.5);
    EXPECT_EQ (line.getLastOutput(), 0.5);
    EXPECT_EQ (line.readTap (0), 0.5);
    // The impulse written six samples ago still reads 1.0, not 2.0: the gain is applied on
    // writing, so changing it leaves stored samples alone.
    EXPECT_EQ (line.readTap (6), 1.0);
}

TEST (StkCoreDelayL, ClampsOutOfRangeDelaysWithAWarning)
{
    stk::DSPContext context;
    stk::DelayL line (&context, 0.0, 9);

    EXPECT_EQ (stderrOf ([&] { line.setDelay (50.0); }), "");
    EXPECT_EQ (line.getDelay(), 9.0);
    EXPECT_EQ (context.getWarningCount(), 1u);

    line.setDelay (-3.0);
    EXPECT_EQ (line.getDelay(), 0.0);
    EXPECT_EQ (context.getWarningCount(), 2u);

    line.setDelay (std::nan (""));
    EXPECT_EQ (line.getDelay(), 0.0);

    // The constructor throws for a negative delay, a zero maximum or a delay above the maximum,
    // where setDelay clamps.
    EXPECT_THROW (stk::DelayL (&context, -1.0, 10), stk::StkError);
    EXPECT_THROW (stk::DelayL (&context, 0.0, 0), stk::StkError);
    EXPECT_THROW (stk::DelayL (&context, 11.0, 10), stk::StkError);
}

TEST (StkCoreDelayL, MaximumDelayOnlyGrowsAndZeroesTheRing)
{
    QuietContext context;
    stk::DelayL line (&context, 3.0, 8);
    // Fills the line with ones so that a cleared ring can be told from an untouched one.
    for (int i = 0; i < 8; ++i)
        line.process (1.0);

    line.setMaximumDelay (4);
    EXPECT_EQ (line.getMaximumDelay(), 8u);
    EXPECT_EQ (line.readTap (0), 1.0);

    line.setMaximumDelay (100);
    EXPECT_EQ (line.getMaximumDelay(), 100u);
    for (uint32_t t = 0; t < 100; ++t)
        EXPECT_EQ (line.readTap (t), 0.0);
}

TEST (StkCoreDelayL, SmoothedTargetGlidesAndLandsExactly)
{
    stk::DSPContext context;
    stk::DelayL line (&context, 0.0, 4095);
    line.prepare ({ 44100.0, 256, 1 });
    line.smoothing = true;

    // Setting the target moves nothing yet; the delay advances by one smoothing step per processed
    // sample.
    line.setTargetDelay (100.0);
    EXPECT_EQ (line.getDelay(), 0.0);

    ParamSmoother reference;
    reference.prepare ({ 44100.0, 256, 1 });
    // The float's value widened to double differs slightly from 0.001, enough to fail the
    // comparison below.
    reference.setTime ((double) 0.001f);
    for (int i = 0; i < 3; ++i)
    {
        line.process (0.0);
        EXPECT_DOUBLE_EQ (line.getDelay(), reference.next (100.0));
    }

    // The gap shrinks by a thousandth per sample, from 100 to 1e-6 in about 18400 samples, so the
    // bound leaves ample room for the final snap.
    for (int i = 0; i < 40000 && line.getDelay() != 100.0; ++i)
        line.process (0.0);
    EXPECT_EQ (line.getDelay(), 100.0);
}

TEST (StkCoreParamSmoother, FractionScalesWithRateAndIsClamped)
{
    ParamSmoother s;
    s.prepare ({ 88200.0, 256, 1 });
    s.setTime (0.001);
    EXPECT_NEAR (s.next (1.0), 0.002, 1e-9);

    s.setTime (0.5);
    // 0.5 is cut to 0.1 before the rate factor 88200 / 44100 = 2 applies, giving 0.2. A negative
    // fraction afterwards leaves it there.
    EXPECT_DOUBLE_EQ (s.getCoefficient(), (double) 0.1f * 2.0);

    s.setTime (-1.0);
    EXPECT_DOUBLE_EQ (s.getCoefficient(), (double) 0.1f * 2.0);

    ParamSmoother snap;
    snap.prepare ({ 44100.0, 256, 1 });
    snap.setTime (0.1);
    // A plain step of 0.1 would leave 9e-7 of the gap, so equality needs the snap to the target.
    snap.setCurrent (1.0 - 1e-6);
    EXPECT_EQ (snap.next (1.0), 1.0);
}

TEST (StkCoreEffect, MixIsClampedWithWarnings)
{
    struct Mix : stk::Effect
    {
        using stk::Effect::Effect;
        void clear() override {}
    };

    stk::DSPContext context;
    Mix e (&context);
    EXPECT_EQ (stderrOf ([&] { e.setEffectMix (-0.5); }), "");
    EXPECT_EQ (e.getEffectMix(), 0.0);
    EXPECT_EQ (context.getWarningCount(), 1u);
    e.setEffectMix (1.5);
    EXPECT_EQ (e.getEffectMix(), 1.0);
    EXPECT_EQ (context.getWarningCount(), 2u);
    e.setEffectMix (0.25);
    EXPECT_EQ (e.getEffectMix(), 0.25);
    EXPECT_EQ (context.getWarningCount(), 2u);
}

TEST (StkCoreOnePole, LowpassSettlesOnDcAndHighpassRemovesIt)
{
    stk::DSPContext context;
    OnePoleLP lp (&context);
    OnePoleHP hp (&context);
    lp.setCutoff (10.0, 44100.0);
    hp.setCutoff (10.0, 44100.0);
    EXPECT_EQ (lp.coefficient, (float) std::exp (-2.0 * 3.141592653589793 * 10.0 / 44100.0));

    // Both start away from their expected results, so the filters have to move them there.
    double l = 0.0, h = 1.0;
    // One second at a 10 Hz cutoff shrinks the transient by exp (-62.8), so only float rounding
    // remains.
    for (int i = 0; i < 44100; ++i)
    {
        l = lp.process (1.0);
        h = hp.process (1.0);
    }
    // The float state stalls within a few float steps of the input.
    EXPECT_NEAR (l, 1.0, 1e-4);
    EXPECT_NEAR (h, 0.0, 1e-4);
}
