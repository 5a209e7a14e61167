#pragma once
// A locked list of byte arrays between the packet connection's threads and the main thread.
#include <mutex>
#include <vector>

#include "zelua/gameserver/IMessageQueue.h"
#include "zelua/gameserver/StreamBuffer.h"

namespace zelua::gameserver::Networks {

class MessageQueue : public IMessageQueue {
  public:
    explicit MessageQueue(size_t capacity = 10) { mMessageList.reserve(capacity); }
    void Add(CustomDataStruct::ByteArray msg) override;
    // Appends every held array to `list`, in order, and empties the queue.
    void MoveTo(std::vector<CustomDataStruct::ByteArray>& list) override;
    bool Empty() override;
    // Returns every held array to the buffer pool; the queue stays usable.
    void Dispose() override;

  private:
    std::mutex mMutex;
    std::vector<CustomDataStruct::ByteArray> mMessageList;
    bool disposedValue = false;
};

}  // namespace zelua::gameserver::Networks
