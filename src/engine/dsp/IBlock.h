#pragma once

#include "DSPClient.h"
#include "TickContext.h"

// A node of the filter's pull-driven graph (see TickContext).
class IBlock : public stk::DSPClient
{
public:
    explicit IBlock (stk::DSPContext* c) noexcept : stk::DSPClient (c) {}
    ~IBlock() override = default;

    virtual double pull (const TickContext& tick) = 0;
    virtual double lastValue() const = 0;
    virtual int reserved() const { return 0; }
};
