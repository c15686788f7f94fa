/*
 * Spreads sample rate changes to the registered clients and sorts reported problems by type into
 * counted, dropped and thrown.
 */
#include "DSPContext.h"
#include "DSPClient.h"
#include "StkError.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace stk
{
DSPContext::DSPContext()
{
    clients.reserve (8);
}

void DSPContext::setSampleRate (double rate)
{
    // The negated test also turns away NaN, for which rate > 0.0 is false.
    if (! (rate > 0.0) || rate == sampleRate)
        return;

    const double oldRate = sampleRate;
    // Stored before the loop, so a client that calls getSampleRate while being notified gets the
    // new rate.
    sampleRate = rate;

    // The count is re-read on each step: a client may unregister another.
    for (size_t i = 0; i < clients.size(); ++i)
        clients[i]->onSampleRateChanged (sampleRate, oldRate);
}

void DSPContext::registerClient (DSPClient* client)
{
    // Registering twice has no effect, so one unregisterClient call removes the client.
    if (std::find (clients.begin(), clients.end(), client) == clients.end())
        clients.push_back (client);
}

void DSPContext::unregisterClient (DSPClient* client)
{
    const auto it = std::find (clients.begin(), clients.end(), client);
    if (it != clients.end())
        clients.erase (it);
}

void DSPContext::handleError (const char* message, int type)
{
    if (type == StkError::status || type == StkError::warning)
    {
        warnings.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    if (type == StkError::debugPrint)
        return;

    // Building a std::string from a null pointer is undefined, so null becomes empty text.
    std::string text (message != nullptr ? message : "");
    if (echoErrors)
        std::cerr << '\n' << text << '\n' << std::endl;

    throw StkError (std::move (text), type);
}
} // namespace stk
