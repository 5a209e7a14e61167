#pragma once
// Event names of the message relay.
class MessageName {
  public:
    static constexpr const char* MN_TEST_MSG = "TestMsg";
};
