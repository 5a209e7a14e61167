// zelua_delay_proxy UPSTREAM_HOST:PORT DELAY_MS — a loopback HTTP proxy that holds every answer for
// DELAY_MS before forwarding the request to the upstream server, as a distant resource server would.
// Prints "proxy on 127.0.0.1:PORT" once it listens.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelua_delay_proxy UPSTREAM_HOST:PORT DELAY_MS\n");
        return 2;
    }
    const std::string upstream = argv[1];
    const auto delay = std::chrono::milliseconds(std::stoi(argv[2]));
    const std::string host = upstream.substr(0, upstream.find(':'));
    const int port = std::stoi(upstream.substr(upstream.find(':') + 1));

    httplib::Server server;
    server.set_keep_alive_max_count(100000);
    server.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        // One kept-alive upstream connection per proxy thread.
        thread_local std::unique_ptr<httplib::Client> client;
        if (!client) {
            client = std::make_unique<httplib::Client>(host, port);
            client->set_keep_alive(true);
        }
        // Bodies go out as the upstream sent them: the library would otherwise compress them itself
        // for a client that accepts it, which no file server in front of a CDN does.
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        std::this_thread::sleep_for(delay);
        auto answer = client->Get(req.target.c_str());
        if (!answer) {
            res.status = 502;
            return;
        }
        res.status = answer->status;
        res.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
    });
    const int listenPort = server.bind_to_any_port("127.0.0.1");
    std::printf("proxy on 127.0.0.1:%d\n", listenPort);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
