// zelua-gameserver: the reference game server, for tests, the demo and load trials.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "gameserver/GameServer.h"

namespace {

// Parses the command line, reads the whole configuration file and runs a GameServer until SIGINT
// or SIGTERM arrives. Options are checked before the file is opened, so a bad command line ends
// with the usage text and exit code 2, while an unreadable file or an exception from the server
// gives 1. The server works on its own threads; meanwhile the main thread polls g_stop, which the
// signal handler sets.
volatile std::sig_atomic_t g_stop = 0;
// Sets a flag and nothing more, since very little may be done inside a signal handler; main stops
// the server.
void onSignal(int) {
    g_stop = 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: zelua-gameserver --config FILE [--port N] [--packet-port N] [options]\n"
                 "  Serves the game-server protocol on 127.0.0.1:N and the packet protocol on the\n"
                 "  packet port (0: any free port). Stops on SIGINT or SIGTERM.\n"
                 "  --threads N            event loops (default: one per core)\n"
                 "  --log-packets          log every package sent and received\n"
                 "  --test-commands        obey the packet port's \"!\" test commands\n"
                 "  --max-package BYTES    largest package a client may send (default 1048576)\n"
                 "  --max-queued BYTES     bytes waiting for one client before it is dropped (default 4194304)\n"
                 "  --max-buffered BYTES   received bytes held for all clients (default 268435456)\n"
                 "  --handshake-timeout S  seconds a connection has to send its handshake (default 10, 0: none)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string config;
    int port = 0, packetPort = 0;
    gameserver_tool::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so the loop does not take it for an option. The throw is turned
        // into the usage text by the catch below.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        auto count = [&]() -> size_t {
            std::string v = value();
            size_t used = 0;
            unsigned long long n = std::stoull(v, &used);
            // stoull stops at the first non-digit and wraps negative numbers, so both need a
            // check: "10k" leaves used at 2 with a length of 3.
            if (used != v.size() || v[0] == '-') throw std::invalid_argument(a);
            return static_cast<size_t>(n);
        };
        try {
            if (a == "--config")
                config = value();
            else if (a == "--port")
                port = std::stoi(value());
            else if (a == "--packet-port")
                packetPort = std::stoi(value());
            else if (a == "--threads")
                options.threads = static_cast<unsigned>(count());
            else if (a == "--log-packets")
                options.logPackets = true;
            else if (a == "--test-commands")
                options.testCommands = true;
            else if (a == "--max-package")
                options.maxPackageBytes = count();
            else if (a == "--max-queued")
                options.maxQueuedBytes = count();
            else if (a == "--max-buffered")
                options.maxBufferedBytes = count();
            else if (a == "--handshake-timeout")
                options.handshakeSeconds = std::stod(value());
            else
                return usage();
        } catch (const std::exception&) {
            return usage();
        }
    }
    // The ports are held as int so that this check comes before the cast to uint16_t, which would
    // turn 65536 into 0, any free port.
    if (config.empty() || port < 0 || port > 65535 || packetPort < 0 || packetPort > 65535 ||
        options.handshakeSeconds < 0)
        return usage();
    std::ifstream in(config, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zelua-gameserver: cannot read %s\n", config.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    // Installed before the server exists, so a signal during start-up is remembered and ends the
    // wait loop at once.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        gameserver_tool::GameServer server(
            text.str(), [](const std::string& line) { std::cout << line << '\n' << std::flush; }, options);
        server.start(static_cast<uint16_t>(port), static_cast<uint16_t>(packetPort));
        // Asked from the server, because port 0 leaves the choice to the system. endl flushes, so
        // a program reading through a pipe sees the line immediately.
        std::cout << "zelua-gameserver: messages on 127.0.0.1:" << server.messagePort() << std::endl;
        std::cout << "zelua-gameserver: packets on 127.0.0.1:" << server.packetPort() << std::endl;
        while (!g_stop) ::usleep(50000);
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelua-gameserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
