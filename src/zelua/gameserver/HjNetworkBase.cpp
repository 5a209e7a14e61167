/*
 * Connects a TCP socket on a background thread, reads it on another and hands the results to the
 * main thread. Connect() closes the old socket and starts ConnectThread(), which on success starts
 * the worker threads and queues a connect event. ReceiveThread() gathers bytes, CutPackets()
 * splits them, and UpdateNetwork() delivers packets and events to the callbacks. mClosing and
 * mReceiveWork tell the threads to end, and Close() joins them before the descriptor is released.
 */
#include "zelua/gameserver/HjNetworkBase.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "zelua/gameserver/IPv6SupportMidleware.h"
#include "zelua/gameserver/StreamBufferPool.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace zelua::gameserver::Networks {

using CustomDataStruct::ByteArray;
using CustomDataStruct::StreamBufferPool;

namespace {

// How often a blocked thread looks at its run flag.
constexpr int kPollMs = 50;

// Each byte is widened to unsigned before its shift, so a high top byte cannot overflow a signed
// int. 2C 01 00 00 gives 300; four FF bytes give -1, which CutPackets() rejects.
int32_t readInt32LE(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

}  // namespace

HjNetworkBase::HjNetworkBase(int32_t maxBytesOnceSent, int32_t maxReceiveBuffer)
    : mMaxBytesOnceSent(maxBytesOnceSent), mMaxReceiveBuffer(maxReceiveBuffer) {
    mNetworkEvtList.reserve(10);
    mTempMsgList.reserve(10);
}

// Virtual calls made from here reach only this class's StopAllThread(), so a derived class must
// stop its own threads in its own destructor.
HjNetworkBase::~HjNetworkBase() {
    Close();
    if (mConnectThread.joinable()) mConnectThread.join();
}

void HjNetworkBase::SetHostPort(const std::string& ip, int32_t port) {
    mIp = ip;
    mPort = port;
}

// If a socket was open, its -5 close event is queued ahead of the new attempt's result. An
// exception, such as a failed socket(), becomes a -4 connect event instead of reaching the caller.
void HjNetworkBase::Connect() {
    try {
        Close();
        DoConnect();
    } catch (const std::exception& e) {
        mStatus = SOCKSTAT::CLOSED;
        ReportConnect(-4, e.what());
    }
}

void HjNetworkBase::DoConnect() {
    auto [host, family] = IPv6SupportMidleware::getIPType(mIp, std::to_string(mPort));
    int af = family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET;
    int fd = ::socket(af, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) throw std::runtime_error(std::strerror(errno));
    // Assigning to a std::thread that is still joinable ends the program, so an earlier thread is
    // joined first.
    if (mConnectThread.joinable()) mConnectThread.join();
    mClosing = false;
    mClientSocket = fd;
    mStatus = SOCKSTAT::CONNECTING;
    mConnectThread = std::thread([this, host = host, af] { ConnectThread(host, mPort, af); });
}

void HjNetworkBase::ConnectThread(std::string host, int32_t port, int family) {
    int fd = mClientSocket;
    // Silent during a close, because Close() queues its own -5 event.
    auto fail = [&](const std::string& msg) {
        if (mClosing) return;
        mStatus = SOCKSTAT::CLOSED;
        ReportConnect(-4, msg);
    };
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res);
    if (rc != 0 || !res) {
        fail(::gai_strerror(rc));
        return;
    }
    // Non-blocking, so that a Close during the connect is noticed at once.
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    rc = ::connect(fd, res->ai_addr, res->ai_addrlen);
    ::freeaddrinfo(res);
    int err = rc == 0 ? 0 : errno;
    // EINPROGRESS is the normal answer of a non-blocking connect; the loop then waits in steps of
    // kPollMs so that it can look at mClosing.
    if (rc != 0 && err == EINPROGRESS) {
        err = 0;
        for (;;) {
            if (mClosing) return;
            pollfd p{fd, POLLOUT, 0};
            int n = ::poll(&p, 1, kPollMs);
            if (n < 0 && errno != EINTR) {
                err = errno;
                break;
            }
            if (n > 0) {
                // Writable only means that the attempt has ended. SO_ERROR tells how: 0 for
                // connected, otherwise the error number.
                socklen_t len = sizeof err;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                break;
            }
        }
    }
    if (err != 0) {
        fail(std::strerror(err));
        return;
    }
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (mClosing) return;
    OnConnected();
}

void HjNetworkBase::OnConnected() {
    // Connected before the threads start, so the send thread never finds a queued send unsendable.
    mStatus = SOCKSTAT::CONNECTED;
    // Virtual, so a derived class starts its threads here too, on the connect thread and before
    // the success event is queued.
    StartAllThread();
    ReportConnect(0, "Connect successfully");
}

void HjNetworkBase::StartAllThread() {
    if (mReceiveThread.joinable()) return;
    mReceiveWork = true;
    mReceiveThread = std::thread([this] { ReceiveThread(); });
}

// Joins the receive thread, so it must not be called from that thread. An idle one sees the
// cleared flag within one poll step.
void HjNetworkBase::StopAllThread() {
    mReceiveMsgQueue.Dispose();
    mReceiveWork = false;
    if (mReceiveThread.joinable()) mReceiveThread.join();
}

void HjNetworkBase::Close() {
    // Makes a repeated Close() harmless: the first sets the descriptor to -1, so only one -5 event
    // is queued.
    if (mClientSocket < 0) return;
    mStatus = SOCKSTAT::CLOSED;
    DoClose();
    ReportClosed(-5, "Disconnected!");
}

void HjNetworkBase::DoClose() {
    // The threads stop before the descriptor is released, so none of them can use a reused number;
    // the shutdown wakes a thread blocked in a read or write.
    mClosing = true;
    int fd = mClientSocket;
    ::shutdown(fd, SHUT_RDWR);
    if (mConnectThread.joinable()) mConnectThread.join();
    StopAllThread();
    ::close(fd);
    mClientSocket = -1;
}

void HjNetworkBase::Dispose() {
    Close();
}

void HjNetworkBase::ReceiveThread() {
    auto stream = StreamBufferPool::GetStream(mMaxReceiveBuffer, false, true);
    uint8_t* buf = stream->GetBuffer().data();
    const int32_t size = stream->size();
    int32_t held = 0;
    auto fail = [&](int32_t code, const std::string& msg) {
        // A read that fails because of a shutdown in progress is not reported as an error.
        if (!mClosing && mReceiveWork) ReportClosed(code, msg);
    };
    while (mReceiveWork) {
        int fd = mClientSocket;
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, kPollMs);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        // New bytes go behind the incomplete packet kept from earlier reads.
        ssize_t n = ::recv(fd, buf + held, static_cast<size_t>(size - held), 0);
        if (n == 0) {
            fail(-3, "receive from server 0 bytes,closed it");
            break;
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            fail(errno == EBADF || errno == ENOTSOCK ? -3 : -4, std::strerror(errno));
            break;
        }
        held += static_cast<int32_t>(n);
        if (vanto::Status received = DoReceive(*stream, held); !received) {
            fail(-4, received.reason());
            break;
        }
        // With no room left, the next recv would ask for 0 bytes and return 0, which would look
        // like a close by the server.
        if (held == size) {
            fail(-4, "Receive from sever no enough buff size:" + std::to_string(held));
            break;
        }
    }
    StreamBufferPool::RecycleStream(std::move(stream));
    SOCKSTAT connected = SOCKSTAT::CONNECTED;
    // Only CONNECTED changes to CLOSED; another status is left alone. The descriptor stays open
    // until Close() runs.
    mStatus.compare_exchange_strong(connected, SOCKSTAT::CLOSED);
}

// For held = 11 with a 3-byte packet and then the length 5, the first packet takes 4 + 3 bytes and
// offset becomes 7. The second has 11 - 7 - 4 = 0 of its 5 bytes, so the loop stops, the 4 length
// bytes move to the front and held becomes 4. A length of 0 hands on an empty array.
vanto::Status HjNetworkBase::CutPackets(uint8_t* buf, int32_t& held, int32_t maxReceiveBuffer,
                                        const std::function<void(ByteArray&&)>& onPacket) {
    int32_t offset = 0;
    bool taken = false;
    while (held - offset >= 4) {
        int32_t length = readInt32LE(buf + offset);
        // A length the buffer can never hold (or a negative one) would only fill the buffer or read
        // outside it: the connection ends here.
        if (length < 0 || length > maxReceiveBuffer - 4)
            return vanto::Fail("Receive from sever no enough buff size:" + std::to_string(held));
        if (held - offset - 4 < length) break;
        ByteArray packet;
        if (length > 0) {
            packet = StreamBufferPool::GetBuffer(length);
            std::memcpy(packet.data(), buf + offset + 4, static_cast<size_t>(length));
        }
        onPacket(std::move(packet));
        offset += length + 4;
        taken = true;
    }
    if (taken) {
        // One move after the loop instead of one per packet; the ranges can overlap, hence
        // memmove.
        std::memmove(buf, buf + offset, static_cast<size_t>(held - offset));
        held -= offset;
    }
    return {};
}

vanto::Status HjNetworkBase::DoReceive(CustomDataStruct::StreamBuffer& stream, int32_t& held) {
    try {
        stream.ResetStream();
        return CutPackets(stream.GetBuffer().data(), held, mMaxReceiveBuffer,
                          [this](ByteArray&& p) { mReceiveMsgQueue.Add(std::move(p)); });
    } catch (const std::exception& e) {
        Logger::LogErrorToMainThread("Tcp receive package err : {0}\n {1}", e.what(), "");
    }
    return {};
}

void HjNetworkBase::AddNetworkEvt(HjNetworkEvt evt) {
    std::lock_guard lock(mNetworkEvtLock);
    mNetworkEvtList.push_back(std::move(evt));
}

void HjNetworkBase::ReportConnect(int32_t result, const std::string& msg) {
    AddNetworkEvt({HjNetworkEvt::Slot::Connect, this, result, msg, nullptr});
}

void HjNetworkBase::ReportClosed(int32_t result, const std::string& msg) {
    AddNetworkEvt({HjNetworkEvt::Slot::Closed, this, result, msg, nullptr});
}

// Packets go first, so data taken in this update reaches its handler before a close event does. A
// handler that throws ends its own loop: the later packets or events of that batch are not
// delivered.
void HjNetworkBase::UpdateNetwork() {
    if (!mReceiveMsgQueue.Empty()) {
        mReceiveMsgQueue.MoveTo(mTempMsgList);
        try {
            for (auto& pkt : mTempMsgList)
                if (ReceivePkgHandle) ReceivePkgHandle(pkt);
        } catch (const std::exception& e) {
            Logger::LogError(std::string("Got the fucking exception :") + e.what());
        }
        // Buffers go back to the pool here, so a ReceivePkgHandle that needs the bytes later must
        // copy them.
        for (auto& pkt : mTempMsgList) StreamBufferPool::RecycleBuffer(std::move(pkt));
        mTempMsgList.clear();
    }
    std::vector<HjNetworkEvt> events;
    {
        std::lock_guard lock(mNetworkEvtLock);
        // Events queued while the handlers run land in the emptied list and wait for the next
        // update.
        events.swap(mNetworkEvtList);
    }
    // Called outside the lock: a handler that closes or reconnects joins threads that queue events.
    try {
        for (auto& evt : events) {
            // Looked up at delivery, so a callback set after the event was queued still receives
            // it.
            evt.evtHandle = evt.slot == HjNetworkEvt::Slot::Connect ? OnConnect : OnClosed;
            if (evt.evtHandle) evt.evtHandle(evt.sender, evt.result, evt.msg);
        }
    } catch (const std::exception& e) {
        Logger::LogError(std::string("Got the fucking exception :") + e.what());
    }
}

}  // namespace zelua::gameserver::Networks
