#pragma once
// An operation whose result is known when it is made but, as scripts expect of a load, is seen done
// only once a frame has ended after that (at once without a running engine).
#include "vanto/base/AsyncOperation.h"

namespace vanto {

class NextFrameOperation : public AsyncOperation {
  public:
    bool IsDone() const override;

  protected:
    NextFrameOperation();

  private:
    int createdFrame_;
};

}  // namespace vanto
