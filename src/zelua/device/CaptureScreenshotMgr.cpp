/*
 * Takes a screen picture in two stages: a request fixes the file name from the local time, then a
 * coroutine waits for the frame to end, reads and encodes the pixels, writes the file and passes
 * its path to the Android side. The component keeps only the latest name, while each coroutine
 * works on its own copy. The clock behind the names is shared by the whole process.
 */
#include "zelua/device/CaptureScreenshotMgr.h"

#include <filesystem>
#include <stdexcept>

#include "vanto/assets/Texture.h"
#include "vanto/base/Time.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "vanto/render/UIRenderer.h"
#include "zelua/channel/AndroidSDKHelper.h"

namespace App::UI {

CaptureScreenshotMgr* CaptureScreenshotMgr::GetCapMgr(vanto::Transform* oTran) {
    if (!oTran || !oTran->gameObject()) return nullptr;
    auto* m = oTran->gameObject()->GetComponent<CaptureScreenshotMgr>();
    return m ? m : oTran->gameObject()->AddComponent<CaptureScreenshotMgr>();
}

namespace {

// An empty function here means the system clock. The static inside the function is built on first
// use, so it does not depend on the start-up order of other files.
std::function<vanto::clock::LocalDateTime()>& Clock() {
    static std::function<vanto::clock::LocalDateTime()> clock;
    return clock;
}

vanto::clock::LocalDateTime NowLocal() {
    return Clock() ? Clock()() : vanto::clock::NowLocal();
}

}  // namespace

void CaptureScreenshotMgr::SetClock(std::function<vanto::clock::LocalDateTime()> clock) {
    Clock() = std::move(clock);
}

std::string CaptureScreenshotMgr::GetCurTime() {
    // No padding is added: 5 March 2024, 07:08:09 gives "202435789".
    return std::to_string(NowLocal().year) + std::to_string(NowLocal().month) + std::to_string(NowLocal().day) +
           std::to_string(NowLocal().hour) + std::to_string(NowLocal().minute) + std::to_string(NowLocal().second);
}

void CaptureScreenshotMgr::CaptureScreenshot() {
    _name = "Screenshot_" + GetCurTime() + ".png";
    StartCoroutine(CutImage(_name));
}

std::string CaptureScreenshotMgr::StorageRoot() {
    const std::string& data = vanto::Application::writablePath();
    size_t at = data.find("Android");
    // For "/storage/emulated/0/Android/data/app/files" this gives "/storage/emulated/0/".
    return at == std::string::npos ? data : data.substr(0, at);
}

std::string CaptureScreenshotMgr::StorageFolder() {
    return StorageRoot() + "/DCIM/CaptureScreenShotMgr/";
}

vanto::Routine CaptureScreenshotMgr::CutImage(std::string name) {
    int width = vanto::Screen::width(), height = vanto::Screen::height();
    co_await vanto::WaitFrameEnd{};
    // The drawn frame as a 24-bit picture: the alpha channel goes (opaque).
    vanto::PixelImage frame = vanto::render::ReadScreen();
    // The size was taken before the wait, so a frame read back with another size is replaced by
    // one rendered at exactly that size.
    if (frame.width != width || frame.height != height) frame = vanto::render::UIRenderer::RenderFrame(width, height);
    for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    std::vector<uint8_t> jpeg = vanto::EncodeJpeg(frame, 75);
    frame = {};

    std::string folder = StorageFolder();
    std::filesystem::create_directories(folder);
    std::string path = folder + name;
    {
        // The inner block closes the stream before ScanImageFile runs, so the Android side finds
        // the complete file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + path);
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    ScanImageFile(path);
    vanto::Debug::Log("图片保存地址" + StorageRoot());
}

void CaptureScreenshotMgr::ScanImageFile(const std::string& path) {
    GameChannel::AndroidSDKHelper::FuncCall("SaveTextureToLocal", {GameChannel::SdkValue(path)});
}

void CaptureScreenshotMgr::endWriter(const std::shared_ptr<std::ofstream>& end) {
    if (!end) return;
    end->flush();
    // The result is kept before closing, so that the stream is closed on both paths before the
    // exception leaves.
    bool failed = !*end;
    if (!failed) {
        vanto::Debug::Log("异步完成");
        IsWriting = false;
    }
    end->close();
    if (failed) throw std::runtime_error("the asynchronous write failed");
}

}  // namespace App::UI
