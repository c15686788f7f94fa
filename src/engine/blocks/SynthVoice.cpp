/*
 * Runs one voice as a set of blocks that are reached in two ways: by engine-wide port id for
 * routing and by block number for parameter values. Routing calls turn the id into block kind,
 * instance and local port, then dispatch on the kind; an id the voice does not own does nothing or
 * yields 0 or null. The rest is gate logic: requestGate records what was asked for, updateState
 * runs the envelopes and keeps the gate open while envelope 0 runs, and render processes the
 * stages of an active voice. In each block updateState has to come before render, because render
 * ends by taking over the gate for the next block.
 */
#include "SynthVoice.h"
#include "EngineRandom.h"

namespace
{
    // Local index -> port for blocks whose even locals take the first ports
    // in order and whose odd locals take the ports after them.
    int32_t interleavedPort (int32_t local, int32_t firstOddPort) noexcept
    {
        // With firstOddPort 4, locals 0, 2, 4, 6 give ports 0..3 and locals 1, 3, 5 give ports
        // 4..6. firstOddPort must equal the number of even locals, or ports would collide or be
        // left out.
        return (local % 2 == 0) ? local / 2 : firstOddPort + local / 2;
    }
}

// Finds the owner of an input id. The id ranges do not overlap, so the order of the tests has no
// effect on the result, and an id between ranges falls through to the empty target. The last field
// tells setAmount whether the port accepts an amount.
SynthVoice::InputTarget SynthVoice::resolveInput (int32_t id) noexcept
{
    if (id >= 0 && id <= 10)
    {
        // Ids 7 and 8, ports 6 and 14, are the two oscillator inputs without an amount.
        static constexpr int32_t ports[] = { 7, 8, 9, 15, 16, 17, 18, 6, 14, 12, 13 };
        return { BlockKind::osc, 0, ports[id], id != 7 && id != 8 };
    }
    if (id >= 80 && id <= 100)
    {
        // Three ids per gain block, with the last two ports swapped: id 84 is block 1, local 1,
        // port 2, and id 85 is block 1, local 2, port 1.
        static constexpr int32_t ports[] = { 0, 2, 1 };
        return { BlockKind::gain, (id - 80) / 3, ports[(id - 80) % 3], true };
    }
    if (id >= 101 && id <= 105)
        return { BlockKind::m3, 0, interleavedPort (id - 101, 3), true };
    // Seven ids per mix block. Id 139 is 8 past the start, so it is block 1, local 1, and as the
    // first odd local it gets port 4.
    if (id >= 131 && id <= 144)
        return { BlockKind::mix, (id - 131) / 7, interleavedPort ((id - 131) % 7, 4), true };
    if (id >= 173 && id <= 181)
        return { BlockKind::m5, 0, interleavedPort (id - 173, 5), true };
    if (id >= 191 && id <= 203)
        return { BlockKind::m6, 0, interleavedPort (id - 191, 7), true };
    if (id >= 217 && id <= 252)
    {
        // Twelve ids per envelope. The first four, ports 20..23, take no amount. Id 231 is 14 past
        // the start: envelope 1, local 2, port 23.
        static constexpr int32_t ports[] = { 21, 20, 23, 22, 15, 13, 14, 12, 17, 18, 16, 19 };
        const int32_t local = (id - 217) % 12;
        return { BlockKind::envelope, (id - 217) / 12, ports[local], local >= 4 };
    }
    if (id >= 292 && id <= 301)
    {
        // Five ids per LFO, with the last two ports swapped and without amounts. Id 300 is 8 past
        // the start: LFO 1, local 3, port 4.
        static constexpr int32_t ports[] = { 0, 1, 2, 4, 3 };
        const int32_t local = (id - 292) % 5;
        return { BlockKind::lfo, (id - 292) / 5, ports[local], local <= 2 };
    }
    if (id == 325)
        return { BlockKind::m9, 0, 0, true };
    // The ids map to ports 1..4; no id leads to port 0 of this block.
    if (id >= 328 && id <= 331)
        return { BlockKind::m10, 0, id - 327, true };
    if (id >= 357 && id <= 358)
        return { BlockKind::m11, 0, id - 357, true };
    return {};
}

// Finds the owner of an output id. Blocks with a single output get port 0, which the callers below
// do not use.
SynthVoice::OutputTarget SynthVoice::resolveOutput (int32_t id) noexcept
{
    if (id >= 0 && id <= 5)
        return { BlockKind::osc, 0, id };
    if (id >= 42 && id <= 48)
        return { BlockKind::gain, id - 42, 0 };
    if (id == 49)
        return { BlockKind::m3, 0, 0 };
    if (id == 55 || id == 56)
        return { BlockKind::mix, id - 55, 0 };
    if (id == 61)
        return { BlockKind::m5, 0, 0 };
    if (id == 63)
        return { BlockKind::m6, 0, 0 };
    // Four ids per envelope, counted up from rawOut: id 70 is envelope 1, port rawOut + 1. The
    // envelope's output constants must therefore stay consecutive and in this order.
    if (id >= 65 && id <= 76)
        return { BlockKind::envelope, (id - 65) / 4, EnvelopeBlock::rawOut + (id - 65) % 4 };
    if (id >= 127 && id <= 136)
    {
        // The LFO outputs go through a table, so their constants may have any values. Id 133 is 6
        // past the start: LFO 1, sine output.
        static constexpr int32_t ports[] = { LfoBlock::mainOut, LfoBlock::sineOut, LfoBlock::squareOut,
                                             LfoBlock::sawOut, LfoBlock::triangleOut };
        return { BlockKind::lfo, (id - 127) / 5, ports[(id - 127) % 5] };
    }
    if (id == 155)
        return { BlockKind::m9, 0, 0 };
    if (id == 158)
        return { BlockKind::m10, 0, 0 };
    if (id == 167)
        return { BlockKind::m11, 0, 0 };
    return {};
}

// Only the input id is resolved; outputId is handed on as a plain number beside the source
// pointer. A source from outside the voice, such as the engine's note-on strobe, can thus feed an
// input here. An input id the voice does not own returns 0, otherwise the block's own result is
// returned.
int32_t SynthVoice::connect (int32_t inputId, uint32_t outputId, const PortRecord* source, uint32_t kind, uint32_t add) noexcept
{
    const auto t = resolveInput (inputId);
    // This switch and the ones below have no default, so a compiler with switch warnings enabled
    // points at each of them when a block kind is added.
    switch (t.kind)
    {
        case BlockKind::osc:      return osc.connect (t.port, source, outputId, kind, add);
        case BlockKind::gain:     return gains[t.instance].connect (t.port, source, outputId, kind, add);
        case BlockKind::m3:       return blockM3.connect (t.port, source, outputId, kind, add);
        case BlockKind::mix:      return mixes[t.instance].connect (t.port, source, outputId, kind, add);
        case BlockKind::m5:       return blockM5.connect (t.port, source, outputId, kind, add);
        case BlockKind::m6:       return blockM6.connect (t.port, source, outputId, kind, add);
        case BlockKind::envelope: return envelopes[t.instance].connect (t.port, source, outputId, kind, add);
        case BlockKind::lfo:      return lfos[t.instance].connect (t.port, source, outputId, kind, add);
        case BlockKind::m9:       return blockM9.connect (t.port, source, outputId, kind, add);
        case BlockKind::m10:      return blockM10.connect (t.port, source, outputId, kind, add);
        case BlockKind::m11:      return blockM11.connect (t.port, source, outputId, kind, add);
        case BlockKind::none:     break;
    }
    return 0;
}

void SynthVoice::setAmount (int32_t inputId, uint32_t outputId, uint32_t offset, float amount) noexcept
{
    const auto t = resolveInput (inputId);
    // Ports such as the LFO trigger inputs have no amount, and a call for one is ignored.
    if (! t.takesAmount)
        return;

    // The route is identified by the sum, while connect and disconnect pass outputId alone. Offset
    // 0 therefore addresses the route that connect made under the same id.
    const uint32_t id = outputId + offset;
    switch (t.kind)
    {
        case BlockKind::osc:      osc.setAmount (t.port, id, amount); break;
        case BlockKind::gain:     gains[t.instance].setAmount (t.port, id, amount); break;
        case BlockKind::m3:       blockM3.setAmount (t.port, id, amount); break;
        case BlockKind::mix:      mixes[t.instance].setAmount (t.port, id, amount); break;
        case BlockKind::m5:       blockM5.setAmount (t.port, id, amount); break;
        case BlockKind::m6:       blockM6.setAmount (t.port, id, amount); break;
        case BlockKind::envelope: envelopes[t.instance].setAmount (t.port, id, amount); break;
        case BlockKind::lfo:      lfos[t.instance].setAmount (t.port, id, amount); break;
        case BlockKind::m9:       blockM9.setAmount (t.port, id, amount); break;
        case BlockKind::m10:      blockM10.setAmount (t.port, id, amount); break;
        case BlockKind::m11:      blockM11.setAmount (t.port, id, amount); break;
        case BlockKind::none:     break;
    }
}

void SynthVoice::disconnect (int32_t inputId, uint32_t outputId) noexcept
{
    const auto t = resolveInput (inputId);
    switch (t.kind)
    {
        case BlockKind::osc:      osc.disconnect (t.port, outputId); break;
        case BlockKind::gain:     gains[t.instance].disconnect (t.port, outputId); break;
        case BlockKind::m3:       blockM3.disconnect (t.port, outputId); break;
        case BlockKind::mix:      mixes[t.instance].disconnect (t.port, outputId); break;
        case BlockKind::m5:       blockM5.disconnect (t.port, outputId); break;
        case BlockKind::m6:       blockM6.disconnect (t.port, outputId); break;
        case BlockKind::envelope: envelopes[t.instance].disconnect (t.port, outputId); break;
        case BlockKind::lfo:      lfos[t.instance].disconnect (t.port, outputId); break;
        case BlockKind::m9:       blockM9.disconnect (t.port, outputId); break;
        case BlockKind::m10:      blockM10.disconnect (t.port, outputId); break;
        case BlockKind::m11:      blockM11.disconnect (t.port, outputId); break;
        case BlockKind::none:     break;
    }
}

// Shares resolveOutput with releaseSource and peekOutput, so an id names the same port in all
// three. Gives null for an id the voice does not own.
PortRecord* SynthVoice::getOutput (int32_t outputId) noexcept
{
    const auto t = resolveOutput (outputId);
    switch (t.kind)
    {
        case BlockKind::osc:      return osc.getOutput (t.port);
        case BlockKind::gain:     return gains[t.instance].getOutput();
        case BlockKind::m3:       return blockM3.getOutput();
        case BlockKind::mix:      return mixes[t.instance].getOutput();
        case BlockKind::m5:       return blockM5.getOutput();
        case BlockKind::m6:       return blockM6.getOutput();
        case BlockKind::envelope: return envelopes[t.instance].getOutput (t.port);
        case BlockKind::lfo:      return lfos[t.instance].getOutput (t.port);
        case BlockKind::m9:       return blockM9.getOutput();
        case BlockKind::m10:      return blockM10.getOutput();
        case BlockKind::m11:      return blockM11.getOutput();
        case BlockKind::none:     break;
    }
    return nullptr;
}

void SynthVoice::releaseSource (int32_t outputId) noexcept
{
    const auto t = resolveOutput (outputId);
    switch (t.kind)
    {
        case BlockKind::osc:      osc.releaseSource (t.port); break;
        case BlockKind::gain:     gains[t.instance].releaseSource(); break;
        case BlockKind::m3:       blockM3.releaseSource(); break;
        case BlockKind::mix:      mixes[t.instance].releaseSource(); break;
        case BlockKind::m5:       blockM5.releaseSource(); break;
        case BlockKind::m6:       blockM6.releaseSource(); break;
        case BlockKind::envelope: envelopes[t.instance].releaseSource (t.port); break;
        case BlockKind::lfo:      lfos[t.instance].releaseSource (t.port); break;
        case BlockKind::m9:       blockM9.releaseSource(); break;
        case BlockKind::m10:      blockM10.releaseSource(); break;
        case BlockKind::m11:      blockM11.releaseSource(); break;
        case BlockKind::none:     break;
    }
}

const ModInput* SynthVoice::findInput (int32_t inputId) const noexcept
{
    const auto t = resolveInput (inputId);
    switch (t.kind)
    {
        case BlockKind::osc:      return osc.findInput (t.port);
        case BlockKind::gain:     return gains[t.instance].findInput (t.port);
        case BlockKind::m3:       return blockM3.findInput (t.port);
        case BlockKind::mix:      return mixes[t.instance].findInput (t.port);
        case BlockKind::m5:       return blockM5.findInput (t.port);
        case BlockKind::m6:       return blockM6.findInput (t.port);
        case BlockKind::envelope: return envelopes[t.instance].findInput (t.port);
        case BlockKind::lfo:      return lfos[t.instance].findInput (t.port);
        case BlockKind::m9:       return blockM9.findInput (t.port);
        case BlockKind::m10:      return blockM10.findInput (t.port);
        case BlockKind::m11:      return blockM11.findInput (t.port);
        case BlockKind::none:     break;
    }
    return nullptr;
}

// The const counterpart of getOutput. Blocks with one output hand back a reference whose address
// is taken, while oscillator, envelopes and LFOs are asked for a pointer by port.
const PortRecord* SynthVoice::peekOutput (int32_t outputId) const noexcept
{
    const auto t = resolveOutput (outputId);
    switch (t.kind)
    {
        case BlockKind::osc:      return osc.peekOutput (t.port);
        case BlockKind::gain:     return &gains[t.instance].peekOutput();
        case BlockKind::m3:       return &blockM3.peekOutput();
        case BlockKind::mix:      return &mixes[t.instance].peekOutput();
        case BlockKind::m5:       return &blockM5.peekOutput();
        case BlockKind::m6:       return &blockM6.peekOutput();
        case BlockKind::envelope: return envelopes[t.instance].peekOutput (t.port);
        case BlockKind::lfo:      return lfos[t.instance].peekOutput (t.port);
        case BlockKind::m9:       return &blockM9.peekOutput();
        case BlockKind::m10:      return &blockM10.peekOutput();
        case BlockKind::m11:      return &blockM11.peekOutput();
        case BlockKind::none:     break;
    }
    return nullptr;
}

// Passes the gate to the gain and mix blocks; envelopes and LFOs are not affected. The callers
// test gate first, so the blocks are told of a change and not of a repeated state.
void SynthVoice::switchStages (int32_t on) noexcept
{
    for (auto& g : gains)
        g.setGate (on);
    for (auto& m : mixes)
        m.setGate (on);
}

void SynthVoice::setGate (int32_t on) noexcept
{
    if (on != 0)
    {
        if (gate == 0)
            switchStages (1);
        // Must be read before active is overwritten, so that wasActive tells whether the voice was
        // already running when the gate opened.
        wasActive = active;
        // Set at once, so a voice opened in updateState is rendered in the same block.
        active = 1;
        gate = 1;
    }
    else
    {
        if (gate != 0)
            switchStages (0);
        // active stays as it is. A voice that was active is processed once more by render, which
        // then copies the closed gate into active.
        gate = 0;
    }
}

void SynthVoice::requestGate (int32_t on) noexcept
{
    if (gateLocked != 0)
        return;
    // Keeps the request apart from the gate itself. A held request stops updateState from closing
    // the gate when envelope 0 ends. After a request of 0 the gate closes here, but the next
    // updateState opens it again if envelope 0 is still running, for example in its release.
    heldGate = on;
    setGate (on);
}

// The envelope setters check eg themselves and ignore anything outside 0..2, so callers can pass a
// parameter number on unchecked.
void SynthVoice::setEnvelopeSustain (int32_t eg, float v) noexcept { if (eg >= 0 && eg < 3) envelopes[eg].setSustain (v); }
void SynthVoice::setEnvelopeRestart (int32_t eg, int32_t f) noexcept { if (eg >= 0 && eg < 3) envelopes[eg].setRestartFromFloor (f); }
void SynthVoice::setEnvelopeAdditive (int32_t eg, int32_t f) noexcept { if (eg >= 0 && eg < 3) envelopes[eg].setAdditiveMode (f); }
void SynthVoice::setEnvelopeAttack (int32_t eg, float ms) noexcept { if (eg >= 0 && eg < 3) envelopes[eg].setAttack (ms); }
void SynthVoice::setEnvelopeDecay (int32_t eg, float ms) noexcept { if (eg >= 0 && eg < 3) envelopes[eg].setDecay (ms); }
void SynthVoice::setEnvelopeRelease (int32_t eg, float ms) noexcept { if (eg >= 0 && eg < 3) envelopes[eg].setRelease (ms); }

void SynthVoice::setEnvelopeShape (int32_t eg, int32_t a2, int32_t d2, int32_t r2, int32_t a, int32_t b,
                                   double overshoot, double decayUnder, double releaseUnder, double threshold) noexcept
{
    if (eg >= 0 && eg < 3)
        envelopes[eg].setShape (a2, d2, r2, a, b, overshoot, decayUnder, releaseUnder, threshold);
}

// The LFO setters work the same way for the two LFOs, 0 and 1.
void SynthVoice::setLfoTimes (int32_t lfo, float a, float b) noexcept { if (lfo >= 0 && lfo < 2) lfos[lfo].setDelay (a, b); }
void SynthVoice::setLfoRate (int32_t lfo, float r, double m) noexcept { if (lfo >= 0 && lfo < 2) lfos[lfo].setRate (r, m); }
void SynthVoice::setLfoTempo (int32_t lfo, int32_t on, float bpm) noexcept { if (lfo >= 0 && lfo < 2) lfos[lfo].setSync (on, bpm); }

void SynthVoice::setLfoFlags (int32_t lfo, int32_t sine, int32_t tri, int32_t sawDown, int32_t sawUp, int32_t square, int32_t random) noexcept
{
    if (lfo >= 0 && lfo < 2)
        lfos[lfo].setWaves (sine, tri, sawDown, sawUp, square, random);
}

void SynthVoice::setLfoShape (int32_t lfo, float width, float value) noexcept
{
    if (lfo >= 0 && lfo < 2)
    {
        lfos[lfo].setWidth (width);
        lfos[lfo].setDepth (value);
    }
}

void SynthVoice::setLfoSync (int32_t lfo, const LfoBlock::SharedState& s) noexcept { if (lfo >= 0 && lfo < 2) lfos[lfo].setSharedState (s); }

// Returns the state by value, and a default state for an LFO number out of range, so the caller
// has no failure to test for.
LfoBlock::SharedState SynthVoice::getLfoSync (int32_t lfo) const noexcept
{
    return (lfo >= 0 && lfo < 2) ? lfos[lfo].getSharedState() : LfoBlock::SharedState {};
}

void SynthVoice::processLfo (int32_t lfo) noexcept { if (lfo >= 0 && lfo < 2) lfos[lfo].processBlock(); }
void SynthVoice::processLfos() noexcept
{
    // The quiet flags have to be current before the pair is processed. processLfo does not refresh
    // them, so it works with whatever was set last.
    markLfosQuiet();
    LfoBlock::processPair (lfos[0], lfos[1]);
}

void SynthVoice::markLfosQuiet() noexcept
{
    // Reads the active state as it is now. A gate opened earlier in the block already counts, and
    // a gate that has just closed counts only after the next render.
    for (auto& l : lfos)
        l.setQuiet (getActive() == 0);
}

void SynthVoice::processLfosOfTwo (SynthVoice& a, SynthVoice& b) noexcept
{
    // Each voice marks its own LFOs first, because one voice may be active while the other is not;
    // all four are then processed in one call.
    a.markLfosQuiet();
    b.markLfosQuiet();
    LfoBlock::processTwoPairs (a.lfos[0], a.lfos[1], b.lfos[0], b.lfos[1]);
}

// A voice has one oscillator block, so the oscillator setters act on number 0 and ignore other
// numbers.
void SynthVoice::setOscPitchBase (int32_t o, float v) noexcept { if (o == 0) osc.setPitchBase (v); }
void SynthVoice::setOscPitchScale (int32_t o, float v) noexcept { if (o == 0) osc.setPitchScale (v); }
void SynthVoice::setOscPitchMode (int32_t o, int32_t mode) noexcept { if (o == 0) osc.setPitchMode (mode); }
void SynthVoice::setOscWave (int32_t o, float v, float a, float b) noexcept { if (o == 0) osc.setWave (v, a, b); }
void SynthVoice::setOscWidth (int32_t o, float v) noexcept { if (o == 0) osc.setWidth (v); }
void SynthVoice::setOscShape (int32_t o, const float (&values)[9]) noexcept { if (o == 0) osc.setShapeValues (values); }
void SynthVoice::setOscOption (int32_t o, float v, float a) noexcept { if (o == 0) osc.setOption (v, a); }

void SynthVoice::setMasterTune (float ratio, float offset) noexcept
{
    masterTuneRatio = ratio;
    masterTuneOffset = offset;
}

// The block number is checked here, but stage goes to the gain block as given.
void SynthVoice::setGainValue (int32_t block, float value, int32_t stage) noexcept
{
    if (block >= 0 && block < gainBlockCount)
        gains[block].setGain (value, stage);
}

void SynthVoice::setGainModes (int32_t block, int32_t flag, int32_t mult) noexcept
{
    if (block >= 0 && block < gainBlockCount)
        gains[block].setModes (flag, mult);
}

void SynthVoice::setMixValue (int32_t block, float value, int32_t index) noexcept
{
    if (block >= 0 && block < 2)
        mixes[block].setValue (value, index);
}

void SynthVoice::setMixModes (int32_t block, int32_t flag, int32_t mult) noexcept
{
    if (block >= 0 && block < 2)
        mixes[block].setModes (flag, mult);
}

void SynthVoice::setM10Value (int32_t slot, float cutoff, float resonance, float unused, int32_t type, float level, float option, int32_t flag) noexcept
{
    if (slot == 0)
        blockM10.setFilter (cutoff, resonance, unused, type, level, option, flag);
}

// Covers the same four groups of blocks as allocate and free. A new block that depends on the
// sample rate or owns buffers has to be added to all three.
void SynthVoice::setSampleRate (float sr) noexcept
{
    for (auto& e : envelopes) e.setSampleRate (sr);
    for (auto& g : gains) g.setSampleRate (sr);
    for (auto& m : mixes) m.setSampleRate (sr);
    for (auto& l : lfos) l.setSampleRate (sr);
}

void SynthVoice::allocate (float sr, const SharedTable* sineTable) noexcept
{
    for (auto& e : envelopes) e.allocate (sr, engineBlockSize);
    for (auto& g : gains) g.allocate (sr, engineBlockSize);
    for (auto& m : mixes) m.allocate (sr, engineBlockSize);
    for (auto& l : lfos) l.allocate (sr, sineTable, engineBlockSize);

    // The value is dropped; the call counts for its step in the random sequence. Without it, later
    // draws would receive different values.
    EngineRandom::nextVoiceValue();
    // The flags are cleared directly and not through setGate, so a voice starts closed, unlocked
    // and with no request pending.
    gate = active = wasActive = heldGate = gateLocked = envelopeRunning = 0;
}

// The gate flags keep their values here; allocate is the place that clears them.
void SynthVoice::free() noexcept
{
    for (auto& e : envelopes) e.free();
    for (auto& g : gains) g.free();
    for (auto& m : mixes) m.free();
    for (auto& l : lfos) l.free();
}

void SynthVoice::applyDrift (float amount) noexcept
{
    // One draw is dropped and the second one is used, so removing this line would change the drift
    // each voice gets.
    EngineRandom::nextVoiceValue();
    const double x2 = EngineRandom::nextVoiceValue();
    // One offset serves all blocks of the voice. A draw of 0.5 with amount 0.2 gives -0.05, and
    // amount 0 gives no drift.
    const float offset = (float) (-0.5 * x2 * amount);

    for (auto& e : envelopes) e.setTimeScale (offset);
    for (auto& g : gains) g.setGainScale ((int32_t) offset);
    for (auto& m : mixes) m.setGainScale ((int32_t) offset);
    for (auto& l : lfos) l.setDetune (offset);
}

int32_t SynthVoice::updateState() noexcept
{
    envelopeRunning = 0;
    // Envelope 0 alone decides whether the voice is still running. Envelopes 1 and 2 are processed
    // as well, but their states are not looked at.
    const int32_t s = envelopes[0].processBlock();
    if (s != EnvelopeBlock::finished && s != EnvelopeBlock::idle)
        envelopeRunning = 1;
    envelopes[1].processBlock();
    envelopes[2].processBlock();

    // With a held request the gate is left alone. Otherwise it follows envelope 0: a running
    // envelope opens it, even if it had just been closed, and a finished or idle one closes it.
    if (heldGate == 0)
    {
        if (envelopeRunning != 0)
        {
            setGate (1);
        }
        else if (gate != 0)
        {
            // Envelopes 1 and 2 may have longer releases and still be running. The voice ends with
            // envelope 0, so all three are forced to idle before the stages are closed.
            for (auto& e : envelopes)
                e.forceIdle (1);
            switchStages (0);
            gate = 0;
        }
    }
    return envelopeRunning;
}

void SynthVoice::render() noexcept
{
    if (active != 0)
    {
        // Mixes run before gains, so a gain block fed by a mix works with the output of this block
        // and not of the one before.
        for (auto& m : mixes)
            if (m.isActive() != 0)
                m.processBlock();
        for (auto& g : gains)
            if (g.isActive() != 0)
                g.processBlock();
    }
    // These two lines must follow the processing. If the gate closes in block 5, active is still 1
    // and block 5 is rendered; then active becomes 0 and wasActive 1, and block 6 is skipped.
    wasActive = active;
    active = gate;
}

void SynthVoice::reset() noexcept
{
    // The envelopes are reset even when the gate is held, so this has to stand before the early
    // return.
    for (auto& e : envelopes)
        e.reset();
    // A held gate (the mono voices) stays open, or the voice never renders
    // again: nothing but a new request would reopen it.
    if (heldGate != 0)
        return;
    // active is not cleared here, so a voice that was active goes through one more render before
    // it stops.
    if (gate != 0)
        switchStages (0);
    gate = 0;
}
