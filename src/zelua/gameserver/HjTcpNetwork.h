#pragma once
// The packet connection with its send thread: arrays passed to SendMessage leave whole and in order.
#include <atomic>
#include <cstdint>
#include <thread>

#include "zelua/gameserver/HjNetworkBase.h"
#include "zelua/gameserver/HjSemaphore.h"

namespace zelua::gameserver::Networks {

class HjTcpNetwork : public HjNetworkBase {
  public:
    HjTcpNetwork(int32_t maxBytesOnceSent, int32_t maxReceiveBuffer);
    ~HjTcpNetwork() override;

    // Queues the bytes, sent exactly as given; they return to the buffer pool once sent.
    void SendMessage(CustomDataStruct::ByteArray bytes);
    void StartAllThread() override;
    void StopAllThread() override;
    // Releases the arrays still waiting to be sent, then closes.
    void Dispose() override;

  private:
    void SendThread();

    std::thread mSendThread;
    std::atomic<bool> mSendWork{false};
    HjSemaphore mSendSemaphore;
    MessageQueue mSendMsgQueue{10};
};

}  // namespace zelua::gameserver::Networks
