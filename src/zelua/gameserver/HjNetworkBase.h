#pragma once
// The threaded packet connection: a receive thread cuts the stream into packets by a 4-byte
// little-endian length; packets and connection events wait for the scripts' UpdateNetwork on the main
// thread, where every callback runs.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vanto/base/Result.h"
#include "zelua/gameserver/MessageQueue.h"
#include "zelua/gameserver/StreamBuffer.h"

namespace zelua::gameserver::Networks {

enum class SOCKSTAT : int32_t { CLOSED = 0, CONNECTING = 1, CONNECTED = 2 };

class HjNetworkBase;
using NetworkEventCallback = std::function<void(HjNetworkBase* sender, int32_t result, const std::string& msg)>;

struct HjNetworkEvt {
    // Which callback the event is for; resolved on the main thread, where the scripts set them.
    enum class Slot { Connect, Closed } slot = Slot::Closed;
    HjNetworkBase* sender = nullptr;
    int32_t result = 0;
    std::string msg;
    NetworkEventCallback evtHandle;
};

class HjNetworkBase {
  public:
    HjNetworkBase(int32_t maxBytesOnceSent, int32_t maxReceiveBuffer);
    // Closes the connection and joins every thread.
    virtual ~HjNetworkBase();
    HjNetworkBase(const HjNetworkBase&) = delete;
    HjNetworkBase& operator=(const HjNetworkBase&) = delete;

    NetworkEventCallback OnConnect;
    NetworkEventCallback OnClosed;
    std::function<void(const CustomDataStruct::ByteArray&)> ReceivePkgHandle;

    void SetHostPort(const std::string& ip, int32_t port);
    // Closes any open socket, then connects in the background; the outcome is an OnConnect event.
    void Connect();
    // Main thread: delivers the received packets, then the queued events.
    void UpdateNetwork();
    bool IsConnect() const { return mStatus == SOCKSTAT::CONNECTED; }
    SOCKSTAT status() const { return mStatus; }
    virtual void StartAllThread();
    virtual void StopAllThread();
    // Closes an open socket and reports −5 "Disconnected!"; nothing without a socket.
    void Close();
    virtual void Dispose();

    // Cuts the whole packets at the front of `buf[0, held)` (4-byte little-endian length, then the
    // packet), hands each to `onPacket` in order and moves the rest to the front. Fails when a length
    // can never fit a buffer of `maxReceiveBuffer` bytes.
    static vanto::Status CutPackets(uint8_t* buf, int32_t& held, int32_t maxReceiveBuffer,
                                    const std::function<void(CustomDataStruct::ByteArray&&)>& onPacket);

  protected:
    void AddNetworkEvt(HjNetworkEvt evt);
    void ReportConnect(int32_t result, const std::string& msg);
    void ReportClosed(int32_t result, const std::string& msg);
    int socketFd() const { return mClientSocket; }
    // Whether a thread's failure is the connection's own (not a close in progress).
    bool closing() const { return mClosing; }

    int32_t mMaxBytesOnceSent;
    int32_t mMaxReceiveBuffer;
    std::atomic<SOCKSTAT> mStatus{SOCKSTAT::CLOSED};

  private:
    void DoConnect();
    void ConnectThread(std::string host, int32_t port, int family);
    void OnConnected();
    void DoClose();
    void ReceiveThread();
    // Cuts whole packets from the held bytes; fails when the connection must end.
    vanto::Status DoReceive(CustomDataStruct::StreamBuffer& stream, int32_t& held);

    std::mutex mNetworkEvtLock;
    std::vector<HjNetworkEvt> mNetworkEvtList;
    std::atomic<int> mClientSocket{-1};
    std::string mIp;
    int32_t mPort = 0;
    std::thread mConnectThread;
    std::atomic<bool> mClosing{false};
    std::thread mReceiveThread;
    std::atomic<bool> mReceiveWork{false};
    std::vector<CustomDataStruct::ByteArray> mTempMsgList;  // one update's packets; kept for its storage
    MessageQueue mReceiveMsgQueue{10};
};

}  // namespace zelua::gameserver::Networks
