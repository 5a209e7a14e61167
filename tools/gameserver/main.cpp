// zelua-gameserver: the reference game server, for tests and the demo.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "gameserver/GameServer.h"

namespace {

// A signal handler may portably do little more than set a flag of this type. main polls it, so
// shutdown itself runs in ordinary code.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: zelua-gameserver --config FILE [--port N] [--packet-port N]\n"
                 "  Serves the game-server protocol on 127.0.0.1:N and the packet protocol on the\n"
                 "  packet port (0: any free port). Stops on SIGINT or SIGTERM.\n");
    // 2 marks a wrong command line; failures while reading the file or serving give 1.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string config;
    int port = 0, packetPort = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the next argument by moving i. If there is none it returns "", which std::stoi
        // rejects and which the check after the loop catches for --config.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        try {
            if (a == "--config")
                config = value();
            else if (a == "--port")
                port = std::stoi(value());
            else if (a == "--packet-port")
                packetPort = std::stoi(value());
            else
                return usage();
        } catch (const std::exception&) {
            return usage();
        }
    }
    // Checked before the casts to uint16_t below, where 65536 would wrap to 0 and silently ask for
    // any free port.
    if (config.empty() || port < 0 || port > 65535 || packetPort < 0 || packetPort > 65535) return usage();
    std::ifstream in(config, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zelua-gameserver: cannot read %s\n", config.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    // Installed before the server starts, so a signal during startup ends the wait loop at its
    // first check.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        // The callback runs on the server thread. std::endl flushes every line, so a program
        // reading through a pipe sees it at once.
        gameserver_tool::GameServer server(text.str(),
                                           [](const std::string& line) { std::cout << line << std::endl; });
        server.start(static_cast<uint16_t>(port), static_cast<uint16_t>(packetPort));
        // Printed after start() because with port 0 the real number is known only then.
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
