#pragma once

#include <cstdint>
#include <string>

namespace stk
{
// The error type of the DSP classes; thrown by DSPContext::handleError for
// error types of 3 and above, never caught inside the program.
class StkError
{
public:
    enum Type : int32_t { status = 0, warning = 1, debugPrint = 2, functionArgument = 5 };

    StkError (std::string message, int32_t type);
    virtual ~StkError() = default;

    virtual void print() const;
    virtual int32_t getType() const noexcept { return type; }
    virtual const std::string& getMessage() const noexcept { return message; }
    virtual const char* getMessageText() const noexcept { return message.c_str(); }

private:
    std::string message;
    int32_t type;
};
} // namespace stk
