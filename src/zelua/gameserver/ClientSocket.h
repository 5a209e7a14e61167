#pragma once
// The client's TCP socket and its completion thread. Internal to this module: only its .cpp files
// include it, so asio stays out of the public headers.
//
// Every socket operation runs on the completion thread, so the main thread, the timer thread and the
// completions never touch the socket at once, and sends leave one at a time, whole and in order.
#include <asio.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace zelua::gameserver {

class ClientSocket {
  public:
    using Bytes = std::vector<uint8_t>;

    ClientSocket();
    ~ClientSocket() { stop(); }
    // Closes the socket and joins the completion thread (never call it from that thread); no
    // completion runs afterwards.
    void stop();
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    // Starts a connect; `done` runs on the completion thread with its outcome.
    void asyncConnect(const asio::ip::tcp::endpoint& endpoint,
                      std::function<void(const std::error_code&)> done);
    bool connected() const { return isConnected; }

    // Keeps one receive outstanding until the socket closes or `onData` returns false. `onData` and
    // `onError` run on the completion thread; `onError` gets the error and the byte count.
    void startReceive(std::function<bool(std::span<const uint8_t>)> onData,
                      std::function<void(const std::error_code&, size_t)> onError);
    // Queues a whole package; packages are written one after another. `sending` mirrors whether a
    // write is outstanding.
    void send(Bytes package);
    // Shuts down both directions and closes; later sends are dropped.
    void close();

    bool inCompletionThread() const { return std::this_thread::get_id() == thread.get_id(); }

    std::atomic<bool> sending{false};
    std::atomic<bool> receiving{false};

  private:
    void issueReceive();
    void writeNext();

    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    asio::ip::tcp::socket socket;
    std::thread thread;
    std::atomic<bool> isConnected{false};
    bool closed = false;  // completion thread only

    std::deque<Bytes> outgoing;  // completion thread only
    std::vector<uint8_t> receiveBuffer;
    std::function<bool(std::span<const uint8_t>)> onData;
    std::function<void(const std::error_code&, size_t)> onError;
};

}  // namespace zelua::gameserver
