// The plate reverb: decay times in octave bands at plate 25, 50 and 100, at
// 1x, 2x and 4x of 48 kHz; cost of process; memory of one unit.
// Run by hand: ./build/bench/vimbo_reverb_bench
#include "engine/dsp/DspUnit.h"
#include "engine/dsp/ReverbPart.h"

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    // Returns the left output for an impulse on the left input, after about half a second of
    // silence. The impulse is 0.01 high and the output is divided by 0.01, so the result is scaled
    // to a unit impulse.
    std::vector<double> impulseResponse (double rate, float amount, double seconds)
    {
        DspUnit unit (DspUnit::reverbKind);
        unit.prepare ({ rate, 512, 2 });
        unit.setParameter (amount);

        juce::AudioBuffer<double> buffer (2, 512);
        std::vector<double> ir;
        // Rounded down to whole blocks, 23552 samples at 48 kHz, because the impulse is sent only
        // when a block starts exactly here.
        const auto settle = (size_t) (0.5 * rate) / 512 * 512;
        const auto total = settle + (size_t) (seconds * rate);
        for (size_t start = 0; start < total; start += 512)
        {
            buffer.clear();
            if (start == settle)
                buffer.setSample (0, 0, 0.01);
            unit.process (buffer);
            if (start >= settle)
                for (int i = 0; i < 512; ++i)
                    ir.push_back (buffer.getSample (0, i) / 0.01);
        }
        // Left in, it would count in the total energy, and the -5 dB point would measure the drop
        // after the direct sound instead of the tail.
        ir[0] = 0.0; // the dry impulse
        return ir;
    }

    // T20 of the Schroeder integral, times 3; 0 when the band never falls 25 dB.
    double rt60 (const std::vector<double>& ir, double rate)
    {
        std::vector<double> energy (ir.size());
        double sum = 0.0;
        // Summed from the end, so energy[i] is what remains from sample i onwards and never rises
        // with i. The odd loop form counts an unsigned index down to 0.
        for (size_t i = ir.size(); i-- > 0;)
            energy[i] = (sum += ir[i] * ir[i]);
        size_t t5 = 0;
        for (size_t i = 0; i < energy.size(); ++i)
        {
            // The tiny offset keeps log10 away from zero once the remaining energy is nothing.
            const double db = 10.0 * std::log10 (energy[i] / energy[0] + 1e-300);
            // Zero doubles as "not found yet"; the level at index 0 is 0 dB, so it can't be the
            // crossing itself.
            if (t5 == 0 && db <= -5.0)
                t5 = i;
            // From -5 to -25 dB is 20 dB, and three times that is 60. A fall that takes 48000
            // samples at 48 kHz lasts 1 s and gives 3 s.
            if (db <= -25.0)
                return 3.0 * (double) (i - t5) / rate;
        }
        return 0.0;
    }

    // Two equal band-passes in series for steeper skirts. A Q of sqrt (2) is one octave wide:
    // around 1000 Hz the edges lie near 707 and 1414 Hz.
    std::vector<double> octaveBand (const std::vector<double>& x, double rate, double centre)
    {
        juce::dsp::IIR::Filter<double> a, b;
        a.coefficients = juce::dsp::IIR::Coefficients<double>::makeBandPass (rate, centre, std::sqrt (2.0));
        // The coefficients are shared by pointer; each filter still has its own state.
        b.coefficients = a.coefficients;
        std::vector<double> y (x.size());
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = b.processSample (a.processSample (x[i]));
        return y;
    }
}

int main()
{
    // A decaying tail runs into denormal numbers, which can slow the arithmetic greatly and
    // distort the timings.
    juce::ScopedNoDenormals noDenormals;
    const double bands[] = { 125, 250, 500, 1000, 2000, 4000, 8000 };

    std::printf ("RT60 (s) of the plate by octave band; the dispatch sends sqrt (plate / 100) x 100:\n");
    std::printf ("  rate    plate amount   broad ");
    for (double b : bands)
        std::printf (" %6.0f", b);
    std::printf ("\n");
    for (const double rate : { 48000.0, 96000.0, 192000.0 })
        for (const auto& [plate, amount] : { std::pair { 25, 50.0f }, { 50, 70.71f }, { 100, 100.0f } })
        {
            // One long response for each row; the broad figure and the seven bands are all taken
            // from it.
            const auto ir = impulseResponse (rate, amount, 14.0);
            std::printf ("  %6.0f  %3d  %6.2f   %6.2f", rate, plate, (double) amount, rt60 (ir, rate));
            for (double b : bands)
                std::printf (" %6.2f", rt60 (octaveBand (ir, rate, b), rate));
            std::printf ("\n");
        }

    std::printf ("\nprocess cost (stereo, plate 100), share of real time on one core:\n");
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        DspUnit unit (DspUnit::reverbKind);
        unit.prepare ({ rate, 512, 2 });
        unit.setParameter (100.0f);
        juce::AudioBuffer<double> buffer (2, 512);
        // A fixed seed, so each rate and each run gets the same noise sequence.
        juce::Random random (3);
        const int blocks = (int) (4.0 * rate / 512);
        const auto start = Clock::now();
        for (int b = 0; b < blocks; ++b)
        {
            // Filled again for each block, as process overwrites the buffer with its output.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.1 * (random.nextDouble() - 0.5));
            unit.process (buffer);
        }
        const double seconds = std::chrono::duration<double> (Clock::now() - start).count();
        // Time spent over the length of audio rendered. At 48 kHz the 375 blocks are 4 s, so 0.04
        // s of work prints 1 % and about 208 ns per frame.
        std::printf ("  %6.0f Hz  %5.2f %%  (%.0f ns per frame)\n", rate, 100.0 * seconds / (blocks * 512 / rate),
                     seconds / (blocks * 512.0) * 1e9);
    }

    // Read before the unit exists and subtracted while it is still alive, so the difference covers
    // what its construction left allocated.
    const size_t before = mallinfo2().uordblks;
    const auto start = Clock::now();
    auto unit = std::make_unique<DspUnit> (DspUnit::reverbKind);
    const double ms = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    std::printf ("\none reverb unit: built in %.2f ms, %.2f MB of heap (delay lines %.2f MB)\n", ms,
                 (double) (mallinfo2().uordblks - before) / 1048576.0,
                 (double) unit->getReverbPart()->getPlate().getPlate().getMemorySize() / 1048576.0);
    return 0;
}
