#include "engine/dsp/OnePoleHP.h"
#include "engine/dsp/OnePoleLP.h"
#include "engine/dsp/OnePoleMatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;

    // Magnitude in dB of an impulse response at hz.
    double levelAt (const std::vector<double>& response, double hz, double sampleRate)
    {
        std::complex<double> sum;
        for (size_t n = 0; n < response.size(); ++n)
            sum += response[n] * std::polar (1.0, -2.0 * 3.141592653589793 * hz * (double) n / sampleRate);
        return 20.0 * std::log10 (std::abs (sum));
    }

    std::vector<double> impulseResponse (size_t length, const std::function<double (double)>& step)
    {
        std::vector<double> out (length);
        for (size_t n = 0; n < length; ++n)
            out[n] = step (n == 0 ? 1.0 : 0.0);
        return out;
    }

    // A line read between two samples along a straight line, at a fixed fraction.
    struct StraightRead
    {
        double fraction, previous = 0.0;
        double operator() (double x)
        {
            const double y = (1.0 - fraction) * x + fraction * previous;
            previous = x;
            return y;
        }
    };

    constexpr double bandTop = 16000.0, bandStep = 500.0;
}

// The matched lowpass at 48 kHz sounds, from DC to 16 kHz, as the one-pole
// does at the full rate, alone and followed by lines read along a straight
// line there.
TEST (OnePoleMatch, LowpassFollowsTheOnePoleAtTheFullRate)
{
    struct Case { int32_t multiple; double hz; std::vector<double> fractions; };
    const Case cases[] = {
        { 4, 6000.0, {} },  { 2, 6000.0, {} },          { 4, 2000.0, {} },         { 2, 3080.0, {} },
        { 4, 12000.0, {} }, { 2, 5000.0, { 0.5, 0.3 } }, { 4, 6000.0, { 0.5, 0.5, 0.2, 0.9 } },
        { 2, 2000.0, { 0.4, 0.1, 0.7, 0.5 } },
    };
    for (const auto& c : cases)
    {
        const double full = rate * c.multiple;
        OnePoleLP engine (nullptr);
        engine.setCutoff (c.hz, full);
        std::vector<StraightRead> reads;
        for (double f : c.fractions)
            reads.push_back ({ f });
        const auto expected = impulseResponse (16384, [&] (double x)
        {
            double y = engine.process (x);
            for (auto& r : reads)
                y = r (y);
            return y;
        });

        OnePoleMatch match;
        match.prepare (rate, c.multiple);
        std::vector<double> spreads;
        for (double f : c.fractions)
            spreads.push_back (f * (1.0 - f));
        const auto m = match.lowpass (c.hz, match.lossThrough (spreads));
        OnePoleLP matched (nullptr);
        matched.coefficient = m.pole;
        matched.zero = m.zero;
        const auto heard = impulseResponse (4096, [&] (double x) { return matched.processWithZero (x); });

        for (double hz = 0.0; hz <= bandTop; hz += bandStep)
            EXPECT_NEAR (levelAt (heard, hz, rate), levelAt (expected, hz, full), 0.1)
                << c.multiple << "x, " << c.hz << " Hz, " << c.fractions.size() << " reads, at " << hz << " Hz";
    }
}

// Behind the matched gain, the one-pole highpass at 48 kHz sounds as it does at
// the full rate, 50 Hz to 16 kHz, over the low cut's range.
TEST (OnePoleMatch, HighpassGainFollowsTheOnePoleAtTheFullRate)
{
    for (const int32_t multiple : { 2, 4 })
        for (const double hz : { 20.0, 532.0, 820.0 })
        {
            OnePoleHP engine (nullptr), host (nullptr);
            engine.setCutoff (hz, rate * multiple);
            host.setCutoff (hz, rate);
            OnePoleMatch match;
            match.prepare (rate, multiple);
            const double gain = match.highpassGain (hz, host.coefficient);
            const auto expected = impulseResponse (1 << 16, [&] (double x) { return engine.process (x); });
            const auto heard = impulseResponse (1 << 14, [&] (double x) { return gain * host.process (x); });
            for (const double at : { 50.0, 125.0, 1000.0, 4000.0, 16000.0 })
                EXPECT_NEAR (levelAt (heard, at, rate), levelAt (expected, at, rate * multiple), 0.02)
                    << multiple << "x, " << hz << " Hz, at " << at << " Hz";
        }
}
