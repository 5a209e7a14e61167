/*
 * Answers the calls a game makes to its Android activity with desktop behaviour. Call sends
 * methods with a result to DesktopAnswer and carries out the void ones itself; what neither knows
 * ends in a NoSuchMethodError. A download gets its own game object, whose PackageDownload polls
 * the request each frame, saves the data and messages the listener object by name.
 */
#include "player/DesktopActivity.h"

#include "vanto/base/Path.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "vanto/web/WebRequest.h"
#include "zelua/config/GameUtility.h"

using zelua::config::GameUtility;

namespace zelua::player {

using vanto::android::JavaException;
using vanto::android::JavaType;
using vanto::android::JavaValue;

namespace {

// Watches one download on the main thread and reports it as the SDK would.
class PackageDownload : public vanto::Behaviour {
  public:
    // StartDownload fills these in after AddComponent has returned, so code running inside
    // AddComponent would find them empty.
    std::shared_ptr<vanto::WebRequest> request;
    std::string listener, path;
    std::function<void(const std::string&)> onSaved;

  protected:
    void Update() override {
        const int percent = static_cast<int>(request->downloadProgress() * 100);
        // Sends a message only when the whole percent changes; 0.426 counts as 42. As lastPercent_
        // starts at -1, even 0 is reported once.
        if (percent != lastPercent_ && !request->IsDone()) {
            lastPercent_ = percent;
            vanto::MainThread::SendMessage(listener, "DownloadGameProgressValueChangeCallback", std::to_string(percent));
        }
        if (!request->IsDone()) return;
        // Nothing is written when the request failed. An empty request error further down
        // therefore means that the write was what failed.
        bool ok = request->error().empty() && GameUtility::SafeWriteAllBytes(path, request->data());
        if (ok) {
            vanto::MainThread::SendMessage(listener, "DownloadGameProgressValueChangeCallback", "100");
            // The path is recorded before the listener hears the result, so it is in place by the
            // time the game reacts.
            if (onSaved) onSaved(path);
        } else {
            vanto::Debug::LogError("DesktopActivity: package download failed: " +
                                   (request->error().empty() ? "cannot write " + path : request->error()));
        }
        // "0" stands for success and "1" for failure, also in the refusal in StartDownload.
        vanto::MainThread::SendMessage(listener, "DownloadGameCallback", ok ? "0" : "1");
        request->Dispose();
        // Ends the polling: without it the next Update would find the request done and report the
        // result again.
        vanto::Object::Destroy(gameObject());
    }

  private:
    int lastPercent_ = -1;
};

// A missing argument or one of another type reads as empty text, which StartDownload refuses for
// both of its arguments.
std::string TextArg(std::span<const JavaValue> args, size_t i) {
    if (i < args.size())
        if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    return {};
}

}  // namespace

std::optional<JavaValue> DesktopActivity::DesktopAnswer(const std::string& method, std::span<const JavaValue> args,
                                                        JavaType result) const {
    std::string name = method;
    // "IsNotch_Old" is answered like "IsNotch". Only this copy is cut, so an exception from Call
    // still shows the name that was asked for.
    if (vanto::text::EndsWith(name, "_Old")) name.resize(name.size() - 4);  // the older SDK's twins
    if (!args.empty()) return name == "CheckAppInstallByUrl" && result == JavaType::Int && args.size() == 1
                                  ? std::optional<JavaValue>(std::int32_t{0})  // no store apps on a desktop
                                  : std::nullopt;
    // The name has to fit the requested result type too: "IsNotch" asked for as an Int finds no
    // answer, and Call throws.
    switch (result) {
        case JavaType::Bool:
            // A desktop screen has no cut-out.
            if (name == "IsNotchSupportVersion" || name == "IsNotch" || name == "IsNotch_AndroidP") return false;
            break;
        case JavaType::Int:
            if (name == "GetAndroidPHeight") return std::int32_t{0};
            if (name == "GetNetworkState")
                return static_cast<std::int32_t>(vanto::Application::internetReachability());
            break;
        case JavaType::IntArray:
            if (name == "GetNotchSize") return std::vector<std::int32_t>{0, 0};
            if (name == "GetMonitorBatteryState") return std::vector<std::int32_t>{100};  // mains power
            break;
        case JavaType::String:
            if (name == "getBrand") return std::string("desktop");
            // This is the text last given to setClipBoardString on this object, not the system's
            // clipboard.
            if (name == "getClipBoardString") return clipboard_;
            break;
        default:
            break;
    }
    return std::nullopt;
}

DesktopActivity::DesktopActivity(std::string listenerObject) : listener_(std::move(listenerObject)) {}

JavaValue DesktopActivity::Call(const std::string& method, std::span<const JavaValue> args, JavaType result) {
    // Builds the exception without throwing it, so both places that need it throw the same one
    // with the full signature.
    auto noSuchMethod = [&] {
        return JavaException("java.lang.NoSuchMethodError", vanto::android::JavaSignatureText(method, args, result));
    };
    if (result != JavaType::Void) {
        if (auto answer = DesktopAnswer(method, args, result)) return *answer;
        throw noSuchMethod();
    }
    // Name and argument count must both match; a known name with the wrong count falls through to
    // the exception.
    if (method == "setClipBoardString" && args.size() == 1) {
        clipboard_ = TextArg(args, 0);
    } else if (method == "DownloadGame" && args.size() == 2) {
        StartDownload(TextArg(args, 0), TextArg(args, 1));
    } else if (method == "InstallApk" && args.empty()) {
        vanto::MainThread::SendMessage(listener_, "InstallApkCallback", "0");
    } else if (method == "QuitApp" && args.size() == 1) {
        vanto::Application::Quit(0);
    } else if (method == "RestartApp" && args.empty()) {
        // Set before Quit because the host reads the flag once the engine has stopped, to tell a
        // restart from a plain exit.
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
    // Leading slashes are gone by now, so "/game.apk" is joined as "game.apk" below the writable
    // path. No result means the name would leave that folder.
    const std::optional<std::string> path = vanto::path::JoinConfined(vanto::Application::writablePath(), relative);
    if (url.empty() || relative.empty() || !path) {
        vanto::Debug::LogError("DesktopActivity: refused package download \"" + url + "\" as \"" + saveName + "\"");
        // A refusal is reported like a failed download, so a listener waiting for the result still
        // gets one.
        vanto::MainThread::SendMessage(listener_, "DownloadGameCallback", "1");
        return;
    }
    vanto::ObjectCreator::Framework platform;  // the download outlives a Lua restart
    auto* watcher = vanto::GameObject::Create("DesktopPackageDownload")->AddComponent<PackageDownload>();
    // Keeps the watcher through scene changes, so a download under way still reports its end.
    vanto::Object::DontDestroyOnLoad(watcher->gameObject());
    watcher->request = vanto::WebRequest::Get(url);
    watcher->request->SendWebRequest();
    watcher->listener = listener_;
    watcher->path = *path;
    // The callback holds `this`: the activity must stay alive for as long as a download can still
    // finish.
    watcher->onSaved = [this](const std::string& p) { downloaded_ = p; };
}

}  // namespace zelua::player
