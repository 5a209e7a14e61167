/*
 * Runs one TCP connection on a private thread that drives the io_context. Public calls hand their
 * work to that thread, which is why the queue and the closed flag need no lock. After a successful
 * connect, startReceive arms one read after another, while send fills a queue that writeNext
 * drains. Closing is final, since nothing sets the closed flag back.
 */
#include "zelua/gameserver/ClientSocket.h"

namespace zelua::gameserver {

namespace {
constexpr size_t BufferSize = 65536;
}

ClientSocket::ClientSocket() : work(asio::make_work_guard(io)), socket(io) {
    // The work guard keeps run() from returning while no operation is pending, so the thread
    // outlives idle periods.
    thread = std::thread([this] { io.run(); });
}

void ClientSocket::stop() {
    if (!thread.joinable()) return;
    asio::post(io, [this] {
        closed = true;  // completions of the close below report nothing
        isConnected = false;
        std::error_code ec;
        socket.close(ec);
        // Without this reset run() would never return and the join below would wait forever;
        // handlers of cancelled operations still run first.
        work.reset();
    });
    if (inCompletionThread())
        thread.detach();  // cannot happen through the client; kept as a guard
    else
        thread.join();
}

void ClientSocket::asyncConnect(const asio::ip::tcp::endpoint& endpoint,
                                std::function<void(const std::error_code&)> done) {
    asio::post(io, [this, endpoint, done = std::move(done)]() mutable {
        std::error_code ec;
        socket.open(endpoint.protocol(), ec);
        if (ec) {
            done(ec);
            return;
        }
        socket.async_connect(endpoint, [this, done = std::move(done)](const std::error_code& ec) {
            if (!ec && !closed) {
                isConnected = true;
                // Small packages leave at once: a request must not wait for the acknowledgement of
                // the package before it.
                std::error_code ignored;
                socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            }
            // A connect that succeeds after the flag was set is reported as aborted, so the caller
            // never takes a closed socket for a live one.
            done(closed && !ec ? asio::error::operation_aborted : ec);
        });
    });
}

void ClientSocket::startReceive(std::function<bool(std::span<const uint8_t>)> data,
                                std::function<void(const std::error_code&, size_t)> error) {
    asio::post(io, [this, data = std::move(data), error = std::move(error)]() mutable {
        onData = std::move(data);
        onError = std::move(error);
        receiveBuffer.resize(BufferSize);
        issueReceive();
    });
}

void ClientSocket::issueReceive() {
    if (closed) return;
    receiving = true;
    socket.async_read_some(asio::buffer(receiveBuffer), [this](const std::error_code& ec, size_t n) {
        receiving = false;
        if (closed) return;
        if (ec || n == 0) {
            onError(ec, n);
            return;
        }
        // The next read starts only after onData returns, because it overwrites the same buffer;
        // the span is valid during the call alone.
        if (onData(std::span<const uint8_t>(receiveBuffer.data(), n))) issueReceive();
    });
}

void ClientSocket::send(Bytes package) {
    asio::post(io, [this, package = std::move(package)]() mutable {
        if (closed || !isConnected) return;
        outgoing.push_back(std::move(package));
        // A size of 1 means the queue was empty and no write is outstanding. With more, the
        // running write's completion picks up this package.
        if (outgoing.size() == 1) writeNext();
    });
}

void ClientSocket::writeNext() {
    sending = true;
    asio::async_write(socket, asio::buffer(outgoing.front()), [this](const std::error_code& ec, size_t) {
        // The package stays at the front until now because asio::buffer only refers to its bytes.
        outgoing.pop_front();
        sending = false;
        // A failed write shows up as a receive failure as well; the receive side reports the loss.
        if (ec || closed) {
            outgoing.clear();
            return;
        }
        if (!outgoing.empty()) writeNext();
    });
}

void ClientSocket::close() {
    asio::dispatch(io, [this] {
        if (closed) return;
        closed = true;
        isConnected = false;
        std::error_code ec;
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        socket.close(ec);
    });
}

}  // namespace zelua::gameserver
