/*
 * Stores the connections, settings and output use counts of a block that computes no samples. Port
 * numbers are not contiguous, so input and outputIndex translate them to array positions, and the
 * other methods treat a port without a position as nothing to do.
 */
#include "OscControlBlock.h"

OscControlBlock::OscControlBlock() noexcept
{
    for (auto& in : lists)
        in.clear (&silent.record);
}

ModInput* OscControlBlock::input (int32_t port) noexcept
{
    switch (port)
    {
        case 7:  return &lists[0];
        case 8:  return &lists[1];
        case 9:  return &lists[2];
        case 12: return &lists[3];
        case 13: return &lists[4];
        default: return nullptr;
    }
}

const ModInput* OscControlBlock::findInput (int32_t port) const noexcept
{
    // The cast only lets both versions share one port table; input changes nothing, and the result
    // is const again.
    return const_cast<OscControlBlock*> (this)->input (port);
}

int32_t OscControlBlock::outputIndex (int32_t port) const noexcept
{
    if (port >= 0 && port <= 5)
        return port;
    // Port 11 follows 0 to 5 directly, as entry 6.
    return port == 11 ? 6 : -1;
}

int32_t OscControlBlock::connect (int32_t port, const PortRecord* source, uint32_t sourceId, uint32_t kind, uint32_t add) noexcept
{
    if (port == 6)
    {
        // A record of another type is not ignored: it clears the sync source held so far.
        syncInput = (source != nullptr && source->type == PortRecord::syncType) ? source : nullptr;
        return 0;
    }
    if (port == 14)
    {
        // The flag is set even for a null source, so test the pointer as well as the flag.
        directInput = source;
        directConnected = 1;
        return 0;
    }
    auto* in = input (port);
    return in != nullptr ? in->connect (sourceId, source, kind, add) : 0;
}

void OscControlBlock::disconnect (int32_t port, uint32_t sourceId) noexcept
{
    // Ports 6 and 14 hold a single record, so sourceId is not compared and whatever is there goes.
    if (port == 6)
        syncInput = nullptr;
    else if (port == 14)
    {
        directInput = nullptr;
        directConnected = 0;
    }
    else if (auto* in = input (port))
        in->disconnect (sourceId);
}

void OscControlBlock::setAmount (int32_t port, uint32_t sourceId, float amount) noexcept
{
    if (auto* in = input (port))
        in->setAmount (sourceId, amount);
}

PortRecord* OscControlBlock::getOutput (int32_t port) noexcept
{
    const int32_t i = outputIndex (port);
    if (i < 0)
        return nullptr;
    // Each successful call counts one use, to be given back through releaseSource; peekOutput
    // reads without counting.
    activity.take (useCounts[i]);
    if ((port >= 1 && port <= 4) || port == 11)
        requestedLevels[i] = outputLevels[i];
    return &outputs[i].record;
}

void OscControlBlock::releaseSource (int32_t port) noexcept
{
    const int32_t i = outputIndex (port);
    if (i >= 0)
        activity.give (useCounts[i]);
}

const PortRecord* OscControlBlock::peekOutput (int32_t port) const noexcept
{
    const int32_t i = outputIndex (port);
    return i >= 0 ? &outputs[i].record : nullptr;
}

void OscControlBlock::setWave (float value, float a, float b) noexcept
{
    wave = value;
    waveOptionA = a;
    waveOptionB = b;
}

void OscControlBlock::setShapeValues (const float (&values)[9]) noexcept
{
    for (int i = 0; i < 9; ++i)
        shape[i] = values[i];
}

void OscControlBlock::setOutputLevel (float value, int32_t port) noexcept
{
    const int32_t i = outputIndex (port);
    if (i >= 0 && port != 5)
        outputLevels[i] = value;
}
