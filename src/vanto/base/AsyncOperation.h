#pragma once
// Something a step routine can wait on: it resumes in the first frame in which IsDone() is true.
namespace vanto {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

}  // namespace vanto
