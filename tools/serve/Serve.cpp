#include "serve/Serve.h"

#include <httplib.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace zelua::serve {

namespace fs = std::filesystem;

namespace {

std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string WhitelistAnswer(const std::optional<std::string>& whitelistFile, const std::string& deviceId) {
    bool listed = false;
    if (whitelistFile && !deviceId.empty()) {
        std::ifstream in(*whitelistFile);
        std::string line;
        while (!listed && std::getline(in, line)) {
            const size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            listed = Trimmed(line) == deviceId;
        }
    }
    return nlohmann::json{{"nCanHotupdate", listed ? "1" : "0"}}.dump();
}

struct Server::Impl {
    ServeOptions options;
    httplib::Server http;
    int port = 0;
    std::thread thread;
};

Server::Server(ServeOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    Impl& d = *impl_;
    if (!fs::is_directory(d.options.root)) throw std::runtime_error("\"" + d.options.root + "\" is not a folder");
    if (!d.http.set_mount_point("/", d.options.root))
        throw std::runtime_error("cannot serve \"" + d.options.root + "\"");
    d.http.Get("/user/hotupdate", [&d](const httplib::Request& req, httplib::Response& res) {
        res.set_content(WhitelistAnswer(d.options.whitelistFile, req.get_param_value("sDeviceId")),
                        "application/json");
    });
    d.http.set_logger([&d](const httplib::Request& req, const httplib::Response& res) {
        if (!d.options.log) return;
        std::string target = req.path;
        if (!req.params.empty()) {
            target += '?';
            bool first = true;
            for (const auto& [k, v] : req.params) {
                if (!first) target += '&';
                target += k + "=" + v;
                first = false;
            }
        }
        d.options.log(req.method + " " + target + " " + std::to_string(res.status) + " " +
                      std::to_string(res.body.size()));
    });
    d.port = d.options.port > 0 ? (d.http.bind_to_port("127.0.0.1", d.options.port) ? d.options.port : -1)
                                : d.http.bind_to_any_port("127.0.0.1");
    if (d.port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(d.options.port));
}

Server::~Server() {
    Stop();
}

int Server::port() const {
    return impl_->port;
}

void Server::Start() {
    impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
    while (!impl_->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Server::Run() {
    impl_->http.listen_after_bind();
}

void Server::Stop() {
    impl_->http.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

namespace {

std::atomic<Server*> g_running{nullptr};

void OnSignal(int) {
    // Stop only flags the listener; the main thread returns from Run.
    if (Server* s = g_running.load()) s->Stop();
}

std::string Usage() {
    return "usage: zelua-serve SERVER_ROOT [--port P] [--whitelist FILE]\n";
}

}  // namespace

int Main(const std::vector<std::string>& args) {
    std::optional<std::string> root, whitelist;
    int port = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << Usage();
            return 0;
        }
        if (a == "--port" || a == "--whitelist") {
            if (i + 1 >= args.size()) {
                std::cerr << "zelua-serve: option " << a << " needs a value\n" << Usage();
                return 2;
            }
            const std::string& v = args[++i];
            if (a == "--whitelist") {
                whitelist = v;
                continue;
            }
            try {
                size_t used = 0;
                port = std::stoi(v, &used);
                if (used != v.size() || port < 1 || port > 65535) throw std::out_of_range(v);
            } catch (const std::exception&) {
                std::cerr << "zelua-serve: bad port \"" << v << "\"\n" << Usage();
                return 2;
            }
        } else if (a.rfind("--", 0) == 0 || root) {
            std::cerr << "zelua-serve: unexpected argument \"" << a << "\"\n" << Usage();
            return 2;
        } else {
            root = a;
        }
    }
    if (!root) {
        std::cerr << Usage();
        return 2;
    }
    try {
        static std::mutex outMutex;
        Server server({*root, port, whitelist, [](const std::string& line) {
                           std::lock_guard<std::mutex> lock(outMutex);
                           std::cout << line << std::endl;
                       }});
        std::cout << "zelua-serve: serving " << *root << " on http://127.0.0.1:" << server.port() << "/" << std::endl;
        g_running = &server;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        server.Run();
        g_running = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "zelua-serve: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zelua::serve
