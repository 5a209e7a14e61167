/*
 * Hands byte arrays between threads under one mutex. MoveTo passes the held arrays on in arrival
 * order, so the taker can work through its batch without holding the lock.
 */
#include "zelua/gameserver/MessageQueue.h"

#include "zelua/gameserver/StreamBufferPool.h"

namespace zelua::gameserver::Networks {

void MessageQueue::Add(CustomDataStruct::ByteArray msg) {
    std::lock_guard lock(mMutex);
    mMessageList.push_back(std::move(msg));
}

void MessageQueue::MoveTo(std::vector<CustomDataStruct::ByteArray>& list) {
    std::lock_guard lock(mMutex);
    for (auto& m : mMessageList) list.push_back(std::move(m));
    mMessageList.clear();
}

bool MessageQueue::Empty() {
    std::lock_guard lock(mMutex);
    return mMessageList.empty();
}

void MessageQueue::Dispose() {
    // The arrays are swapped out under the lock and recycled after it is released, so other
    // threads do not wait for the buffer pool.
    std::vector<CustomDataStruct::ByteArray> held;
    {
        std::lock_guard lock(mMutex);
        if (disposedValue) return;
        disposedValue = true;
        held.swap(mMessageList);
    }
    for (auto& m : held) CustomDataStruct::StreamBufferPool::RecycleBuffer(std::move(m));
}

}  // namespace zelua::gameserver::Networks
