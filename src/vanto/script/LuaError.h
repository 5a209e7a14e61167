#pragma once
#include <stdexcept>
#include <string>

#include "vanto/core/DetailedError.h"

namespace vanto::script {

// A Lua error seen from C++: the error's message and the traceback taken where it was raised.
class LuaError : public std::runtime_error, public vanto::DetailedError {
public:
    LuaError(std::string message, std::string traceback)
        : std::runtime_error(message), message_(std::move(message)), traceback_(std::move(traceback)) {}
    std::string detail() const override { return traceback_; }
    const std::string& message() const { return message_; }
    const std::string& traceback() const { return traceback_; }

private:
    std::string message_;
    std::string traceback_;
};

}  // namespace vanto::script
