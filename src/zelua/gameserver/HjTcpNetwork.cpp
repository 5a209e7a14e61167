/*
 * Writes queued byte arrays to the base class's socket from a thread of its own. SendMessage
 * stores an array and raises the semaphore; the send thread wakes, takes the whole queue as one
 * batch and sends it in order. Both sides share the queue, the semaphore and the mSendWork flag.
 */
#include "zelua/gameserver/HjTcpNetwork.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>

#include "zelua/gameserver/StreamBufferPool.h"

namespace zelua::gameserver::Networks {

using CustomDataStruct::ByteArray;
using CustomDataStruct::StreamBufferPool;

HjTcpNetwork::HjTcpNetwork(int32_t maxBytesOnceSent, int32_t maxReceiveBuffer)
    : HjNetworkBase(maxBytesOnceSent, maxReceiveBuffer) {}

HjTcpNetwork::~HjTcpNetwork() {
    // Here, while the send thread is still this class's to stop.
    Close();
}

void HjTcpNetwork::SendMessage(ByteArray bytes) {
    // Queued before the unit is produced, so the thread it wakes finds the array.
    mSendMsgQueue.Add(std::move(bytes));
    mSendSemaphore.ProduceResrouce(1);
}

void HjTcpNetwork::StartAllThread() {
    HjNetworkBase::StartAllThread();
    if (mSendThread.joinable()) return;
    mSendWork = true;
    mSendThread = std::thread([this] { SendThread(); });
}

void HjTcpNetwork::StopAllThread() {
    HjNetworkBase::StopAllThread();
    mSendMsgQueue.Dispose();
    // Cleared before the extra unit, which wakes a waiting thread to see the flag and leave;
    // without that unit the join could wait forever.
    mSendWork = false;
    mSendSemaphore.ProduceResrouce(1);
    if (mSendThread.joinable()) mSendThread.join();
}

void HjTcpNetwork::Dispose() {
    mSendMsgQueue.Dispose();
    Close();
}

void HjTcpNetwork::SendThread() {
    std::vector<ByteArray> work;
    work.reserve(10);
    bool failed = false;
    while (mSendWork && !failed) {
        mSendSemaphore.WaitResource(1);
        if (!mSendWork) break;
        int fd = socketFd();
        if (fd < 0 || mStatus != SOCKSTAT::CONNECTED) continue;
        // One batch can take the arrays of several units, so a later unit may find nothing left.
        if (mSendMsgQueue.Empty()) continue;
        mSendMsgQueue.MoveTo(work);
        for (auto& bytes : work) {
            if (!mSendWork) break;
            size_t sent = 0;
            while (sent < bytes.size()) {
                // A call may take only part: with 60 of 100 bytes taken, the next one starts at
                // byte 60. MSG_NOSIGNAL turns a broken connection into EPIPE instead of a signal.
                ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    int err = n < 0 ? errno : EPIPE;
                    if (!closing() && mSendWork)
                        ReportClosed(err == EBADF || err == ENOTSOCK ? -1 : -2, std::strerror(err));
                    failed = true;
                    break;
                }
                sent += static_cast<size_t>(n);
            }
            if (failed) break;
        }
        for (auto& bytes : work) StreamBufferPool::RecycleBuffer(std::move(bytes));
        work.clear();
    }
    SOCKSTAT connected = SOCKSTAT::CONNECTED;
    // Only CONNECTED becomes CLOSED, so a CONNECTING set meanwhile is kept.
    mStatus.compare_exchange_strong(connected, SOCKSTAT::CLOSED);
}

}  // namespace zelua::gameserver::Networks
