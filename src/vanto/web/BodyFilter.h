#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vanto {

// Changes a body on the transfer thread before it is written. One filter serves one file: a resumed
// download goes on with the state the filter reached in the attempt it continues.
class BodyFilter {
  public:
    virtual ~BodyFilter() = default;
    // Bytes held back at the start of a file until the filter has seen them.
    virtual size_t HeadLength() const { return 0; }
    // At the start of every new file, with its first HeadLength() bytes (fewer when the body is shorter).
    virtual void Begin(std::span<const uint8_t> head) {}
    // Consecutive pieces of the body, head included, changed in place.
    virtual void Apply(std::span<uint8_t> piece) = 0;
    // After Begin: one line of text from which RestoreState in another process goes on in the same way.
    virtual std::string SaveState() const { return {}; }
    // Instead of Begin, for a file resumed by another process; false for a state it cannot take.
    virtual bool RestoreState(std::string_view state) { return state.empty(); }
};

}  // namespace vanto
