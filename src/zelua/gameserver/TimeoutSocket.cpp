/*
 * Turns the socket's asynchronous connect into a blocking call with a time limit. Connect starts
 * the attempt, sleeps until its completion signals or the time runs out, and then publishes the
 * outcome in process-wide fields. The two getters read those fields, so they describe the latest
 * attempt, whichever client made it.
 */
#include "zelua/gameserver/TimeoutSocket.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "zelua/gameserver/ClientSocket.h"

namespace zelua::gameserver {

namespace {

// attemptLock is held for the whole wait, fieldLock just for each field access, so the getters
// need not wait for a running attempt.
struct Shared {
    std::mutex attemptLock;  // one connect at a time
    std::mutex fieldLock;
    bool IsConnectionSuccessful = false;
    std::string socketexception;
};

Shared& shared() {
    static Shared s;
    return s;
}

// The event one attempt waits on; a completion after the time-out signals only its own attempt.
struct Attempt {
    std::mutex mutex;
    std::condition_variable TimeoutObject;
    bool signalled = false;
    bool success = false;
    std::string failure;
};

}  // namespace

bool TimeoutSocket::Connect(ClientSocket& socket, const std::string& host, int32_t port,
                            int32_t timeoutMSec) {
    std::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    // Thrown before any lock or field is touched, so the previous outcome stays readable.
    if (ec) throw std::invalid_argument(ec.message());

    Shared& s = shared();
    std::lock_guard attemptGuard(s.attemptLock);
    {
        std::lock_guard g(s.fieldLock);
        s.IsConnectionSuccessful = false;
        s.socketexception.clear();
    }
    // Shared with the completion handler, which may run after this function has timed out and
    // returned.
    auto attempt = std::make_shared<Attempt>();
    socket.asyncConnect(asio::ip::tcp::endpoint(address, static_cast<uint16_t>(port)),
                        [attempt](const std::error_code& ec) {
                            std::lock_guard g(attempt->mutex);
                            attempt->success = !ec;
                            if (ec) attempt->failure = ec.message();
                            attempt->signalled = true;
                            attempt->TimeoutObject.notify_all();
                        });
    bool ok;
    std::string failure;
    {
        std::unique_lock lock(attempt->mutex);
        // The predicate covers spurious wake-ups and a completion that came before the wait began.
        // A negative limit counts as 0.
        bool signalled = attempt->TimeoutObject.wait_for(
            lock, std::chrono::milliseconds(timeoutMSec < 0 ? 0 : timeoutMSec),
            [&] { return attempt->signalled; });
        ok = signalled && attempt->success;
        // Copied under the lock, since a late completion may still write to the attempt.
        failure = signalled ? attempt->failure : "Connection timed out";
    }
    if (!ok) socket.close();  // a late completion must not leave a connected socket behind
    std::lock_guard g(s.fieldLock);
    s.IsConnectionSuccessful = ok;
    s.socketexception = ok ? "" : failure;
    return ok;
}

bool TimeoutSocket::IsConnectionSuccessful() {
    std::lock_guard g(shared().fieldLock);
    return shared().IsConnectionSuccessful;
}

std::string TimeoutSocket::socketexception() {
    std::lock_guard g(shared().fieldLock);
    return shared().socketexception;
}

}  // namespace zelua::gameserver
