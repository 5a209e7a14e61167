#pragma once

namespace vanto {

// Whose scene objects are being made: 0 for the engine and the framework, otherwise the mark of the
// script machine that is running (set by the Lua bridge), so that a machine's objects can go with it.
class ObjectCreator {
public:
    static int Current() { return current_; }
    static void Set(int creator) { current_ = creator; }
    // Objects made in this scope are the framework's own, even when a script asked for them (a manager
    // made on first use, a helper object shared by every caller).
    class Framework {
    public:
        Framework() : previous_(current_) { current_ = 0; }
        ~Framework() { current_ = previous_; }
        Framework(const Framework&) = delete;
        Framework& operator=(const Framework&) = delete;

    private:
        int previous_;
    };

private:
    static inline thread_local int current_ = 0;
};

}  // namespace vanto
