#pragma once
// A raw TCP connection to a server of the test on 127.0.0.1, for tests that speak to it byte by byte.
// Header-only, without test-framework dependencies, so that a benchmark can use it as well.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace zelua_test {

// Connects a socket the caller made (before, say, it ran the process out of descriptors).
inline bool ConnectToLoopback(int fd, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

// The connected socket, or -1. `bufferBytes` > 0 shrinks both socket buffers first, so that a client
// that does not read holds back the server's writes at once; `ioTimeoutSeconds` > 0 bounds each
// blocking send and receive.
inline int ConnectLoopback(int port, int bufferBytes = 0, double ioTimeoutSeconds = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (bufferBytes > 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    }
    if (ioTimeoutSeconds > 0) {
        const auto whole = static_cast<time_t>(ioTimeoutSeconds);
        const timeval tv{whole, static_cast<suseconds_t>((ioTimeoutSeconds - double(whole)) * 1e6)};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }
    if (!ConnectToLoopback(fd, port)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends all of `data` on a blocking socket; false when the peer is gone or the send timed out.
inline bool SendAll(int fd, const std::string& data) {
    for (size_t sent = 0; sent < data.size();) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace zelua_test
