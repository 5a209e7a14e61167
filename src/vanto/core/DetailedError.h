#pragma once
#include <string>

namespace vanto {

// An exception that carries more than its message, such as a script error's traceback. Wherever the
// engine logs an escaped exception it writes the detail under the message.
class DetailedError {
public:
    virtual ~DetailedError() = default;
    virtual std::string detail() const = 0;
};

}  // namespace vanto
