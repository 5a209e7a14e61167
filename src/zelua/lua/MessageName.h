#pragma once
// Event names of the message relay.
namespace zelua::lua {

class MessageName {
  public:
    static constexpr const char* MN_TEST_MSG = "TestMsg";
};

}  // namespace zelua::lua
