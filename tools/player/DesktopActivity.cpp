#include "player/DesktopActivity.h"

#include "vanto/base/Path.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "vanto/web/WebRequest.h"
#include "zelua/launch/GameUtility.h"

namespace zelua::player {

using vanto::android::JavaException;
using vanto::android::JavaType;
using vanto::android::JavaValue;

namespace {

// Watches one download on the main thread and reports it as the SDK would.
class PackageDownload : public vanto::Behaviour {
  public:
    std::shared_ptr<vanto::WebRequest> request;
    std::string listener, path;
    std::function<void(const std::string&)> onSaved;

  protected:
    void Update() override {
        const int percent = static_cast<int>(request->downloadProgress() * 100);
        if (percent != lastPercent_ && !request->IsDone()) {
            lastPercent_ = percent;
            vanto::MainThread::SendMessage(listener, "DownloadGameProgressValueChangeCallback", std::to_string(percent));
        }
        if (!request->IsDone()) return;
        bool ok = request->error().empty() && GameUtility::SafeWriteAllBytes(path, request->data());
        if (ok) {
            vanto::MainThread::SendMessage(listener, "DownloadGameProgressValueChangeCallback", "100");
            if (onSaved) onSaved(path);
        } else {
            vanto::Debug::LogError("DesktopActivity: package download failed: " +
                                   (request->error().empty() ? "cannot write " + path : request->error()));
        }
        vanto::MainThread::SendMessage(listener, "DownloadGameCallback", ok ? "0" : "1");
        request->Dispose();
        vanto::Object::Destroy(gameObject());
    }

  private:
    int lastPercent_ = -1;
};

std::string TextArg(std::span<const JavaValue> args, size_t i) {
    if (i < args.size())
        if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    return {};
}

}  // namespace

DesktopActivity::DesktopActivity(std::string listenerObject) : listener_(std::move(listenerObject)) {}

JavaValue DesktopActivity::Call(const std::string& method, std::span<const JavaValue> args, JavaType result) {
    auto noSuchMethod = [&] {
        return JavaException("java.lang.NoSuchMethodError", vanto::android::JavaSignatureText(method, args, result));
    };
    if (result != JavaType::Void) throw noSuchMethod();
    if (method == "DownloadGame" && args.size() == 2) {
        StartDownload(TextArg(args, 0), TextArg(args, 1));
    } else if (method == "InstallApk" && args.empty()) {
        vanto::MainThread::SendMessage(listener_, "InstallApkCallback", "0");
    } else if (method == "QuitApp" && args.size() == 1) {
        vanto::Application::Quit(0);
    } else if (method == "RestartApp" && args.empty()) {
        restartRequested_ = true;
        vanto::Application::Quit(0);
    } else {
        throw noSuchMethod();
    }
    return {};
}

void DesktopActivity::StartDownload(const std::string& url, const std::string& saveName) {
    // The save name is built from the server's version text: it may not leave the data directory.
    std::string relative = saveName;
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    const std::optional<std::string> path = vanto::path::JoinConfined(vanto::Application::persistentDataPath(), relative);
    if (url.empty() || relative.empty() || !path) {
        vanto::Debug::LogError("DesktopActivity: refused package download \"" + url + "\" as \"" + saveName + "\"");
        vanto::MainThread::SendMessage(listener_, "DownloadGameCallback", "1");
        return;
    }
    auto* watcher = vanto::GameObject::Create("DesktopPackageDownload")->AddComponent<PackageDownload>();
    vanto::Object::DontDestroyOnLoad(watcher->gameObject());
    watcher->request = vanto::WebRequest::Get(url);
    watcher->request->SendWebRequest();
    watcher->listener = listener_;
    watcher->path = *path;
    watcher->onSaved = [this](const std::string& p) { downloaded_ = p; };
}

}  // namespace zelua::player
