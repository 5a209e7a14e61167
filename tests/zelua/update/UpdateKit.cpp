#include "UpdateKit.h"

#include <fstream>
#include <sstream>

#include "support/HttpServer.h"
#include "vanto/android/Activity.h"
#include "vanto/core/Engine.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIModule.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetsReset.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/V2URAVozavur.h"
#include "zelua/config/GameConfig.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/launch/AllBindings.h"
#include "zelua/launch/GameLaunch.h"
#include "zelua/log/Logger.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/NoticeTip.h"

using zelua::launch::GameLaunch;
using zelua::update::NoticeTip;

namespace zelua_update_test {

namespace fs = std::filesystem;

namespace {

using zelua::crypto::AESTool;
using zelua::log::Logger;

using zelua_test::ReadFile;
using zelua_test::WriteFile;

}  // namespace

std::string MakeGame(const std::string& dir, const std::string& tag, int dataBundles, size_t dataBytes) {
    const fs::path sample = fs::path(SourceDir()) / "samples/game";
    const fs::path out = dir;
    fs::remove_all(out);
    fs::create_directories(out);
    fs::copy(sample / "AssetsPackage", out / "AssetsPackage", fs::copy_options::recursive);
    const fs::path main = out / "AssetsPackage/Lua/App/GameMain.lua";
    std::string script = ReadFile(main);
    const std::string start = "function GameMain.Start()\n";
    const size_t at = script.find(start);
    if (at != std::string::npos) script.insert(at + start.size(), "    Game.Log(\"running build " + tag + "\")\n");
    WriteFile(main, script);
    WriteFile(out / "AssetsPackage/Config/Game.json",
              "{\"title\": \"Zelua sample\", \"build\": \"" + tag + "\"}\n");
    for (int i = 0; i < dataBundles; ++i) {
        std::string data(dataBytes, '\0');
        std::uint32_t x = 2166136261u ^ static_cast<std::uint32_t>(i * 7919);
        for (char c : tag) x = (x ^ static_cast<unsigned char>(c)) * 16777619u;
        for (auto& ch : data) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            ch = static_cast<char>('a' + x % 26);
        }
        char name[32];
        std::snprintf(name, sizeof name, "Data/blob%03d.txt", i);
        WriteFile(out / "AssetsPackage" / name, data);
    }
    WriteFile(out / "rules.json", R"({"bundles": [
  {"path": "Lua", "pack": "subtree"},
  {"path": "Config", "pack": "subtree"},
  {"path": "Prefabs", "pack": "children"},
  {"path": "Data", "pack": "files"}
]})");
    return out.string();
}

zelua::pack::BuildResult BuildGame(const std::string& gameDir, const std::string& outDir, const std::string& channel) {
    // The options are filled by position, so this order has to follow the field order of the
    // struct that Build takes.
    return zelua::pack::Build({gameDir + "/AssetsPackage", outDir, channel, gameDir + "/rules.json", {}});
}

zelua::config::BuildSettings Settings(const std::string& hostPort, const std::string& verificationKey) {
    zelua::config::BuildSettings s;
    for (int g = 1; g <= zelua::config::BuildSettings::kUpdateHostGroups; ++g) s.set_UpdateHost(g, hostPort);
    for (auto e : {NSGameConfig::HotUpdateEndpoint::A, NSGameConfig::HotUpdateEndpoint::B,
                   NSGameConfig::HotUpdateEndpoint::C})
        s.set_HotUpdateEndpointText(e, hostPort);
    s.set_CipherKeyByte(kKeyByte);
    s.set_CryptoPrefs("Zq3kP9xV2mLw7RtB4nYc8HdJ6sFgA1eU", "q1W2e3R4t5Y6u7I8o9P0aQ==");
    s.set_DefaultProductName("Corvix");
    s.set_ManifestVerificationKey(verificationKey);
    return s;
}

std::vector<std::uint8_t> PlainBundle(const std::string& buildDir, const std::string& name) {
    std::vector<std::uint8_t> bytes = ReadBytes(buildDir + "/" + name);
    std::vector<std::uint8_t> plain = bytes;
    // XOR with the same byte undoes itself, so a bundle that is already plain must be skipped:
    // applying the byte to it would scramble it.
    if (!AESTool::IsPlain(plain)) AESTool::XorInPlace(plain, kKeyByte);
    return plain;
}

FaultServer::FaultServer(std::string root) : root_(std::move(root)) {
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Fault fault;
        bool faulty = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(req.path);
            targets_.push_back(req.target);
            ranges_.emplace_back(req.path, req.get_header_value("Range"));
            ifRanges_.emplace_back(req.path, req.get_header_value("If-Range"));
            auto it = faults_.find(req.path);
            if (it != faults_.end() && it->second.times != 0) {
                fault = it->second;
                faulty = true;
                if (it->second.times > 0) --it->second.times;
            }
        }
        if (faulty) {
            if (fault.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
            if (fault.status) {
                res.status = fault.status;
                res.set_content(fault.body.value_or(""), "text/plain");
                return;
            }
            if (fault.body) {
                res.set_content(*fault.body, "application/octet-stream");
                return;
            }
        }
        const fs::path served = fs::path(root_) / req.path.substr(1);
        if (req.path == "/user/hotupdate") {
            res.set_content(whitelisted_ ? R"({"nCanHotupdate":"1"})" : R"({"nCanHotupdate":"0"})",
                            "application/json");
            return;
        }
        const fs::path& file = served;
        if (req.path.find("..") != std::string::npos || !fs::is_regular_file(file)) {
            res.status = 404;
            return;
        }
        // Files carry a validator; a range is answered (by the library) only while it still matches.
        const std::string etag = "\"" + std::to_string(fs::file_size(file)) + "-" +
                                 std::to_string(fs::last_write_time(file).time_since_epoch().count()) + "\"";
        res.set_header("ETag", etag);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            etags_.emplace_back(req.path, etag);
        }
        if (req.has_header("If-Range") && req.get_header_value("If-Range") != etag)
            const_cast<httplib::Request&>(req).ranges.clear();
        if (faulty && fault.stallAfter > 0) {
            auto body = std::make_shared<std::string>(ReadFile(file));
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body, fault](size_t offset, size_t length, httplib::DataSink& sink) {
                                         const size_t first = std::min(length, fault.stallAfter);
                                         sink.write(body->data() + offset, first);
                                         std::this_thread::sleep_for(std::chrono::milliseconds(fault.stallMs));
                                         return first == length && sink.is_writable();
                                     });
            return;
        }
        if (faulty && fault.trickle > 0) {
            auto body = std::make_shared<std::string>(ReadFile(file));
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body, fault](size_t offset, size_t length, httplib::DataSink& sink) {
                                         for (size_t sent = 0; sent < length;) {
                                             const size_t n = std::min(fault.trickle, length - sent);
                                             // A client that went away ends the answer.
                                             if (!sink.write(body->data() + offset + sent, n)) return false;
                                             sent += n;
                                             std::this_thread::sleep_for(std::chrono::milliseconds(fault.trickleGapMs));
                                         }
                                         return true;
                                     });
            return;
        }
        res.set_content(ReadFile(file), "application/octet-stream");
    });
    port_ = zelua_test::ServeOnLoopback(server_, thread_);
}

FaultServer::~FaultServer() {
    // Stopping is what makes the listening call return; joining first would wait forever. The join
    // also ensures the thread no longer uses the members when they are destroyed.
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void FaultServer::SetFault(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second fault for the same path replaces the first, along with what was left of its count.
    faults_[path] = std::move(fault);
}

namespace {
std::vector<std::string> Of(const std::vector<std::pair<std::string, std::string>>& seen, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& [p, value] : seen)
        if (p == path) out.push_back(value);
    return out;
}
}  // namespace

std::vector<std::string> FaultServer::RangeHeaders(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Of(ranges_, path);
}

std::vector<std::string> FaultServer::IfRangeHeaders(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Of(ifRanges_, path);
}

std::vector<std::string> FaultServer::ETagsSent(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Of(etags_, path);
}

void FaultServer::ClearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The request records are kept, so counts continue across this call.
    faults_.clear();
}

std::vector<std::string> FaultServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::string> FaultServer::Targets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
}

int FaultServer::CountRequests(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Paths are compared without their query, so requests that differ only in a cache breaker
    // count together.
    return static_cast<int>(std::count(requests_.begin(), requests_.end(), path));
}

void ResetFramework() {
    // State left by an earlier launch is dropped first, including the singletons and the current
    // activity; the component and binding registrations follow.
    zelua_test::ResetAssetsState();
    GameChannel::ChannelManager::Release();
    App::GameSDKTool::V2URAVozavur::Release();
    NoticeTip::ResetClass();
    Logger::clientVerstion.clear();
    vanto::android::AndroidPlayer::set_currentActivity(nullptr);
    vanto::ui::RegisterUIComponents();
    zelua::launch::RegisterAllBindings();
    Logger::ResetTakeTime();
}

GameLaunch* StartLaunch() {
    // The UI root and its layer are in place before the launch component is added, so they exist
    // when the launch begins on the next frame.
    auto* uiRoot = vanto::GameObject::CreateUI("UIRoot");
    auto* layer = vanto::GameObject::CreateUI("LuanchLayer");
    layer->transform()->SetParent(uiRoot->transform());
    return vanto::GameObject::Create("GameLaunch")->AddComponent<GameLaunch>();
}

namespace {

// Null while there is no tip or it has no object yet; the callers treat both as no dialog.
vanto::GameObject* Dialog() {
    NoticeTip* tip = NoticeTip::Peek();
    return tip ? tip->UIGameObject() : nullptr;
}

// A missing dialog, node or Text component gives an empty string, just like an empty text. The
// text is read even from a hidden dialog, so check NoticeShowing as well.
std::string DialogText(const char* path) {
    vanto::GameObject* d = Dialog();
    vanto::Transform* t = d ? d->transform()->Find(path) : nullptr;
    auto* text = t ? t->gameObject()->GetComponent<vanto::ui::Text>() : nullptr;
    return text ? text->text() : std::string();
}

}  // namespace

bool NoticeShowing() {
    NoticeTip* tip = NoticeTip::Peek();
    return tip && tip->IsShowing() && Dialog() && Dialog()->activeSelf();
}

std::string NoticeTitle() {
    return DialogText("_Root/_Text_Title");
}

std::string NoticeContent() {
    return DialogText("_Root/_Content/_Text_Content");
}

bool ClickNotice(int index) {
    vanto::GameObject* d = Dialog();
    if (!d || !NoticeShowing()) return false;
    // Index 0 is the first button; any other value means the second.
    vanto::Transform* t =
        d->transform()->Find(index == 0 ? "_Root/_GroupButton/_Button_Select1" : "_Root/_GroupButton/_Button_Select2");
    // The whole chain of parents counts here, so a button that is active itself but sits in a
    // hidden group is refused.
    if (!t || !t->gameObject()->activeInHierarchy()) return false;
    auto* button = t->gameObject()->GetComponent<vanto::ui::Button>();
    return button && button->Click();
}

}  // namespace zelua_update_test
