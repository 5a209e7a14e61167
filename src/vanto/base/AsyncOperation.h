#pragma once
// Something a step routine can wait on: it resumes in the first frame in which IsDone() is true.
namespace vanto {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
    // Called when a routine is about to wait for it: an operation that can finish now (a local read
    // queued behind nothing) does, and the routine goes on in the same frame.
    virtual void AdvanceNow() const {}
};

}  // namespace vanto
