// The player's window as a person sees it: a virtual X server started here, the window driven with
// xdotool, and its pixels read back from the X server with xwd.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "support/Files.h"
#include "support/LiveProcess.h"
#include "support/Process.h"
#include "support/ServedPort.h"
#include "support/TempDir.h"
#include "support/Text.h"
#include "support/ToolPaths.h"
#include "vanto/assets/Texture.h"
#include "vanto/audio/WavFile.h"

namespace zelua_test {
bool SendWindowClose(const std::string& display, unsigned long window);
}

namespace {

using namespace zelua_test;
using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& program) {
    return RunProcess("/bin/sh", {"-c", "command -v " + program}).exitCode == 0;
}

using Child = zelua_test::LoggedProcess;

// An X server's screen as xwd writes it.
struct Capture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
    std::array<int, 3> At(int x, int y) const {
        const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

uint32_t Be32(const std::string& d, size_t at) {
    return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) | (uint32_t(uint8_t(d[at + 2])) << 8) |
           uint32_t(uint8_t(d[at + 3]));
}

// The header fields are 32-bit big-endian words; pixels are 24 or 32 bits in the server's byte order.
std::optional<Capture> ParseXwd(const std::string& d) {
    if (d.size() < 100) return std::nullopt;
    const uint32_t headerSize = Be32(d, 0), width = Be32(d, 16), height = Be32(d, 20), byteOrder = Be32(d, 28);
    const uint32_t bitsPerPixel = Be32(d, 44), bytesPerLine = Be32(d, 48), redMask = Be32(d, 56),
                   colours = Be32(d, 76);
    const size_t offset = headerSize + static_cast<size_t>(colours) * 12;
    const int bpp = static_cast<int>(bitsPerPixel / 8);
    if ((bpp != 3 && bpp != 4) || d.size() < offset + static_cast<size_t>(bytesPerLine) * height) return std::nullopt;
    Capture c;
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    c.rgb.resize(static_cast<size_t>(width) * height * 3);
    const bool redHigh = redMask == 0xFF0000;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(d.data()) + offset + y * bytesPerLine + x * bpp;
            uint32_t v = 0;
            for (int i = 0; i < bpp; ++i) v |= uint32_t(p[byteOrder == 0 ? i : bpp - 1 - i]) << (8 * i);
            uint8_t* o = c.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            o[0] = redHigh ? (v >> 16) & 255 : v & 255;
            o[1] = (v >> 8) & 255;
            o[2] = redHigh ? v & 255 : (v >> 16) & 255;
        }
    }
    return c;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

class WindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { StartServer({}); }
    // A virtual X server with `extra` arguments, for the whole suite.
    static void StartServer(std::vector<std::string> extra) {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!OnPath(tool)) missing_ += std::string(missing_.empty() ? "" : ", ") + tool;
        if (!missing_.empty()) return;
        // Xvfb picks a free display itself and writes its number to the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = new Child;
        xvfb_->pid = fork();
        if (xvfb_->pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                             "1280x1024x24", "-nolisten", "tcp"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char ch;
        auto end = Clock::now() + std::chrono::seconds(20);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        while (Clock::now() < end) {
            ssize_t n = read(fds[0], &ch, 1);
            if (n == 1) {
                if (ch == '\n') break;
                number += ch;
            } else if (n == 0) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
    }
    static void TearDownTestSuite() {
        delete xvfb_;  // stops the server by its id
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (!missing_.empty()) GTEST_SKIP() << "not installed: " << missing_ << " (scripts/install-deps.sh installs them)";
    }

    // The sample game packed and staged for `channel`; `updateHost` names the update service.
    std::string Stage(const std::string& channel, const std::string& updateHost = "") {
        std::string root = SourceDir(), settings = root + "/samples/settings/zelua_settings.json";
        std::string bundles = dir_ / ("bundles-" + channel), streaming = dir_ / ("streaming-" + channel);
        auto built = RunProcess(kPack, {"build", root + "/samples/game/AssetsPackage", bundles, "--channel", channel,
                                        "--rules", root + "/samples/game/rules.json", "--settings", settings});
        EXPECT_EQ(built.exitCode, 0) << built.err;
        std::vector<std::string> stage = {"stage", bundles, streaming, "--channel", channel, "--app-version", "1.0.0",
                                          "--res-version", "1.0.0", "--settings", settings, "--dont-ab",
                                          root + "/samples/game/DontAB"};
        if (!updateHost.empty()) stage.insert(stage.end(), {"--update-host", updateHost});
        auto staged = RunProcess(kPack, stage);
        EXPECT_EQ(staged.exitCode, 0) << staged.err;
        return streaming;
    }

    std::map<std::string, std::optional<std::string>> Env() const {
        // The desktop libraries SDL loads (D-Bus, the X input method) keep allocations to the end.
        return {{"DISPLAY", display_}, {"WAYLAND_DISPLAY", std::nullopt}, {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
    }

    void StartPlayer(const std::string& streaming, const std::string& name, const std::vector<std::string>& more = {},
                     const std::map<std::string, std::optional<std::string>>& moreEnv = {}) {
        std::vector<std::string> args = {"--streaming-assets", streaming, "--persistent-data", dir_ / (name + "-data")};
        args.insert(args.end(), more.begin(), more.end());
        StartPlayerWith(std::move(args), name, moreEnv);
    }
    void StartPlayerWith(std::vector<std::string> args, const std::string& name,
                         const std::map<std::string, std::optional<std::string>>& moreEnv = {}) {
        log_ = dir_ / (name + ".log");
        args.insert(args.begin(), kPlayer);
        args.insert(args.end(), {"--window", "--resolution", "540x1200", "--fps", "30", "--timeout", "120"});
        auto env = Env();
        for (const auto& [k, v] : moreEnv) env[k] = v;
        player_ = std::make_unique<Child>(Child::Start(args, log_, env));
        ASSERT_TRUE(WaitFor([&] { return FindWindow(); }, 60))
            << "no window on " << display_ << ": " << Xdo({"search", "--classname", "zelua-player"}).err << " player "
            << (player_->Wait(0) ? "exited " + std::to_string(player_->exitCode()) : std::string("running")) << "\n"
            << ReadFile(log_);
    }

    zelua_test::ProcessResult Xdo(const std::vector<std::string>& args) {
        std::vector<std::string> cmd = {"-c", "DISPLAY=" + display_ + " xdotool \"$@\"", "xdotool"};
        cmd.insert(cmd.end(), args.begin(), args.end());
        return RunProcess("/bin/sh", cmd, 30);
    }

    bool FindWindow() {
        auto found = Xdo({"search", "--classname", "zelua-player"});
        if (found.exitCode != 0 || found.out.empty()) return false;
        windowId_ = found.out.substr(0, found.out.find('\n'));
        return Geometry();
    }

    bool Geometry() {
        auto g = Xdo({"getwindowgeometry", windowId_});
        int x = 0, y = 0, w = 0, h = 0;
        auto pos = g.out.find("Position: "), geo = g.out.find("Geometry: ");
        if (pos == std::string::npos || geo == std::string::npos) return false;
        if (std::sscanf(g.out.c_str() + pos, "Position: %d,%d", &x, &y) != 2) return false;
        if (std::sscanf(g.out.c_str() + geo, "Geometry: %dx%d", &w, &h) != 2) return false;
        window_ = {x, y, w, h};
        return w > 0 && h > 0;
    }

    Capture Screen() {
        auto r = RunProcess("/bin/sh", {"-c", "DISPLAY=" + display_ + " xwd -root -silent"}, 30);
        auto c = ParseXwd(r.out);
        EXPECT_TRUE(c.has_value()) << r.err;
        return c.value_or(Capture{});
    }

    // A screen point of the game's pixel (gx, gy from the top), through the window's letterbox.
    std::pair<int, int> ToScreen(double gx, double gy) const {
        double s = std::min(window_.w / 540.0, window_.h / 1200.0);
        double ox = (window_.w - 540 * s) / 2, oy = (window_.h - 1200 * s) / 2;
        return {window_.x + static_cast<int>(ox + gx * s), window_.y + static_cast<int>(oy + gy * s)};
    }

    // The game area `r` (game pixels from the top) of the current screen as bytes.
    std::string Region(const Capture& c, Rect r) {
        std::string out;
        auto [x0, y0] = ToScreen(r.x, r.y);
        auto [x1, y1] = ToScreen(r.x + r.w, r.y + r.h);
        for (int y = std::max(0, y0); y < std::min(c.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(c.width, x1); ++x) {
                auto p = c.At(x, y);
                out.append({char(p[0]), char(p[1]), char(p[2])});
            }
        return out;
    }

    static bool WaitFor(const std::function<bool()>& done, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return done();
    }

    bool RegionChanges(Rect r, const std::string& before, double seconds) {
        return WaitFor([&] { return Region(Screen(), r) != before; }, seconds);
    }

    // `presenting`: how the player's log must say the window presents.
    void ExpectTheLaunchScreenAsHeadless(const std::string& presenting);

    void CloseWindow() { ASSERT_TRUE(zelua_test::SendWindowClose(display_, std::stoul(windowId_))); }

    // Closing the window ends the run as a quit does: exit status 0.
    void CloseAndExpectExitZero() {
        ASSERT_NO_FATAL_FAILURE(CloseWindow());
        ASSERT_TRUE(player_->Wait(30)) << ReadFile(log_);
        EXPECT_EQ(player_->exitCode(), 0) << ReadFile(log_);
    }
    // The sample's play screen is up once its button shows its blue.
    void WaitForThePlayScreen() {
        ASSERT_TRUE(WaitFor(
            [&] {
                auto [x, y] = ToScreen(140, 200);
                auto p = Screen().At(x, y);
                return p[2] > 150 && p[0] < 120;
            },
            60))
            << ReadFile(log_);
    }
    // A left click on the game's pixel (gx, gy from the top).
    void ClickAt(double gx, double gy) {
        auto [x, y] = ToScreen(gx, gy);
        Xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }

    static inline std::string missing_;
    static inline std::string display_;
    static inline Child* xvfb_ = nullptr;
    zelua_test::TempDir dir_;
    std::unique_ptr<Child> player_;
    std::string log_;
    std::string windowId_;
    Rect window_;
};

// The play screen of the sample game (540x1200 is the 1080x2400 layout at half scale): a click
// counter, a list in a scroll view, a name field with the weighted limiter.
constexpr Rect kCaption{125, 185, 290, 70};
constexpr Rect kList{60, 335, 420, 380};
constexpr Rect kField{74, 800, 392, 50};

TEST_F(WindowTest, TheSampleGamePlaysWithMouseAndKeyboardAndQuitsWhenClosed) {
    std::string streaming = Stage("CloseHotUpdate");
    ASSERT_NO_FATAL_FAILURE(StartPlayer(streaming, "play"));
    // The play screen is up once the button shows its blue.
    ASSERT_NO_FATAL_FAILURE(WaitForThePlayScreen());

    // A click on the button changes its caption.
    std::string caption = Region(Screen(), kCaption);
    ClickAt(270, 220);
    EXPECT_TRUE(RegionChanges(kCaption, caption, 30)) << "the caption did not change";

    // A drag upwards moves the list.
    std::string list = Region(Screen(), kList);
    auto [lx, ly] = ToScreen(270, 680);
    auto [lx2, ly2] = ToScreen(270, 420);
    Xdo({"mousemove", std::to_string(lx), std::to_string(ly), "mousedown", "1"});
    for (int i = 1; i <= 4; ++i) Xdo({"mousemove", std::to_string(lx), std::to_string(ly + (ly2 - ly) * i / 4)});
    Xdo({"mouseup", "1"});
    EXPECT_TRUE(RegionChanges(kList, list, 30)) << "the list did not move";

    // Typed text lands in the field; the limiter keeps ten narrow units (a CJK character is two).
    std::string field = Region(Screen(), kField);
    auto [fx, fy] = ToScreen(270, 825);
    Xdo({"mousemove", std::to_string(fx), std::to_string(fy), "click", "1"});
    EXPECT_TRUE(RegionChanges(kField, field, 30)) << "the field did not take the focus";
    field = Region(Screen(), kField);
    // xdotool types a character outside the keyboard map through a temporary key mapping, which may
    // already point at the next character when the window reads the key: which CJK characters arrive
    // can vary, how many the limiter keeps cannot.
    Xdo({"type", "--delay", "150", "一二"});
    EXPECT_TRUE(RegionChanges(kField, field, 30)) << "the typed text did not show";
    Xdo({"type", "abcdefghijkl"});
    Xdo({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return ReadFile(log_).find("[game] name entered: ") != std::string::npos; }, 30));
    std::string entered = ReadFile(log_);
    entered = entered.substr(entered.find("[game] name entered: "));
    entered = entered.substr(0, entered.find('\n'));
    const std::string prefix = "[game] name entered: ";
    ASSERT_EQ(entered.substr(0, prefix.size()), prefix);
    std::string name = entered.substr(prefix.size());
    size_t wide = 0;
    while (wide * 3 < name.size() && (static_cast<uint8_t>(name[wide * 3]) & 0xF0) == 0xE0) ++wide;
    EXPECT_GE(wide, 1u) << entered;
    // Each wide character weighs two of the ten units; the letters fill the rest.
    EXPECT_EQ(name.substr(wide * 3), std::string("abcdefghijkl").substr(0, 10 - 2 * wide)) << entered;

    // A resized window keeps the game's aspect: a 270-pixel-wide picture centred in 800x600.
    Xdo({"windowsize", windowId_, "800", "600"});
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Geometry() || window_.w != 800 || window_.h != 600) return false;
            Capture c = Screen();
            int row = window_.y + 300, first = -1, last = -1;
            for (int x = window_.x; x < window_.x + window_.w; ++x) {
                auto p = c.At(x, row);
                if (p[0] + p[1] + p[2] > 30) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            return first >= 0 && std::abs((last - first + 1) - 270) <= 3 &&
                   std::abs((first - window_.x) - (800 - 270) / 2) <= 3;
        },
        30))
        << "the picture is not letterboxed to the game's aspect";

    // Closing the window quits as Application.Quit() does.
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitZero());
    std::string out = ReadFile(log_);
    auto quit = out.find("[game] GameMain.OnApplicationQuit");
    ASSERT_NE(quit, std::string::npos) << out;
    EXPECT_EQ(out.find("[game] GameMain.OnApplicationQuit", quit + 1), std::string::npos) << "quit hook ran twice";
}

// The click of the sample's button in a window goes to the sound device (SDL's dummy driver stands in
// for one, pulling at the device's pace) and is written as it went out; with no usable device the log
// has one warning and the game plays on, its mix made as headless.
TEST_F(WindowTest, TheClickSoundGoesToTheSoundDeviceOrTheGameRunsSilent) {
    std::string streaming = Stage("CloseHotUpdate");
    for (std::string driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        std::string wav = dir_ / (driver + ".wav");
        ASSERT_NO_FATAL_FAILURE(StartPlayer(streaming, driver, {"--audio-out", wav}, {{"SDL_AUDIODRIVER", driver}}));
        ASSERT_NO_FATAL_FAILURE(WaitForThePlayScreen());
        ClickAt(270, 220);
        ASSERT_TRUE(WaitFor([&] { return ReadFile(log_).find("[game] click sound at") != std::string::npos; }, 30))
            << ReadFile(log_);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the click's 90 ms go out
        ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitZero());
        std::string out = ReadFile(log_);
        EXPECT_EQ(zelua_test::Count(out, "audio: no sound device"), driver == "dummy" ? 0u : 1u) << out;
        auto mix = vanto::audio::ReadWav(wav);
        ASSERT_TRUE(mix) << mix.reason();
        int peak = 0;
        for (int16_t v : mix->samples) peak = std::max(peak, std::abs(int(v)));
        // The blip peaks near 0.52 of full scale at the source's volume.
        EXPECT_GT(peak, 12000) << "no click in the mix of " << mix->frames() << " frames";
        EXPECT_LT(peak, 20000);
    }
}

// The bottom of the play screen: a pad where a ball follows the pointer, and a reward dialog that
// fades out with its children when claimed and comes back. The list above springs back when pulled
// past its top.
constexpr Rect kListTop{60, 335, 420, 120};

TEST_F(WindowTest, TheBallFollowsThePointerTheListSpringsBackAndTheDialogFades) {
    std::string streaming = Stage("CloseHotUpdate");
    ASSERT_NO_FATAL_FAILURE(StartPlayer(streaming, "showcase"));
    auto yellow = [](const std::array<int, 3>& p) { return p[0] > 200 && p[1] > 150 && p[2] < 110; };
    auto pixel = [&](int gx, int gy) {
        auto [x, y] = ToScreen(gx, gy);
        return Screen().At(x, y);
    };
    // The ball starts in the middle of the pad (game pixels 10..260 by 965..1175).
    ASSERT_TRUE(WaitFor([&] { return yellow(pixel(135, 1070)); }, 60)) << ReadFile(log_);

    // Pulled down at its top, the list stretches while held and springs back once let go.
    std::string rest;
    ASSERT_TRUE(WaitFor([&] { std::string now = Region(Screen(), kListTop); return std::exchange(rest, now) == now; }, 30));
    auto [lx, ly] = ToScreen(270, 400);
    auto [lx2, ly2] = ToScreen(270, 600);
    Xdo({"mousemove", std::to_string(lx), std::to_string(ly), "mousedown", "1"});
    for (int i = 1; i <= 4; ++i) Xdo({"mousemove", std::to_string(lx), std::to_string(ly + (ly2 - ly) * i / 4)});
    EXPECT_TRUE(RegionChanges(kListTop, rest, 30)) << "the list did not stretch past its top";
    Xdo({"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return Region(Screen(), kListTop) == rest; }, 30)) << "the list did not spring back";

    // The ball goes where the pointer goes over the pad, and stays when the pointer leaves it.
    for (auto [gx, gy] : {std::pair{50, 1110}, std::pair{220, 990}}) {
        auto [x, y] = ToScreen(gx, gy);
        Xdo({"mousemove", std::to_string(x), std::to_string(y)});
        EXPECT_TRUE(WaitFor([&] { return yellow(pixel(gx, gy)); }, 30)) << "no ball at " << gx << "," << gy;
    }
    EXPECT_FALSE(yellow(pixel(50, 1110))) << "the ball did not leave its first place";
    // The wheel resizes it: five steps away from the user make it half as big again (60 pixels).
    ASSERT_FALSE(yellow(pixel(220 + 25, 990))) << "the ball is bigger than it should be";
    for (int i = 0; i < 5; ++i) Xdo({"click", "4"});
    EXPECT_TRUE(WaitFor([&] { return yellow(pixel(220 + 25, 990)); }, 30)) << "the wheel did not resize the ball";
    // The secondary button held turns it blue, released yellow again.
    auto blue = [](const std::array<int, 3>& p) { return p[2] > 200 && p[0] < 120; };
    Xdo({"mousedown", "3"});
    EXPECT_TRUE(WaitFor([&] { return blue(pixel(220, 990)); }, 30)) << "the right button did not show";
    Xdo({"mouseup", "3"});
    EXPECT_TRUE(WaitFor([&] { return yellow(pixel(220, 990)); }, 30));
    auto [ox, oy] = ToScreen(270, 220);
    Xdo({"mousemove", std::to_string(ox), std::to_string(oy)});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(yellow(pixel(220, 990))) << "the ball followed the pointer off the pad";

    // Claimed, the dialog fades out with its title and icon, leaving the background, then comes back.
    auto light = [](const std::array<int, 3>& p) { return p[0] > 180 && p[1] > 180 && p[2] > 180; };
    ASSERT_TRUE(light(pixel(285, 970)));
    const auto icon = pixel(405, 1060);
    ClickAt(405, 1135);
    EXPECT_TRUE(WaitFor([&] { auto p = pixel(285, 970), q = pixel(405, 1060); return p[0] < 60 && q[0] < 60; }, 30))
        << "the dialog and its icon did not fade out (icon was " << icon[0] << "," << icon[1] << "," << icon[2] << ")\n"
        << ReadFile(log_);
    EXPECT_TRUE(WaitFor([&] { return light(pixel(285, 970)); }, 30)) << "the dialog did not come back";
    EXPECT_NE(ReadFile(log_).find("[game] the reward dialog is back"), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitZero());
}

// The README's way of playing the sample in a window: straight from its folder (a copy here, so that
// the work folder is not written into the source tree), no update server needed.
TEST_F(WindowTest, TheSamplePlaysFromItsFolderInAWindow) {
    const std::string game = dir_ / "sample";
    std::filesystem::copy(SourceDir() + "/samples/game", game, std::filesystem::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(StartPlayerWith({"--dev", game}, "dev"));
    ASSERT_NO_FATAL_FAILURE(WaitForThePlayScreen());
    std::string caption = Region(Screen(), kCaption);
    ClickAt(270, 220);
    EXPECT_TRUE(RegionChanges(kCaption, caption, 30)) << "the caption did not change";
    EXPECT_EQ(ReadFile(log_).find("网络异常"), std::string::npos) << ReadFile(log_);
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitZero());
}

// The window against the headless screenshot of the same screen, scaled to it.
void WindowTest::ExpectTheLaunchScreenAsHeadless(const std::string& presenting) {
    // An update service that is not there: the launch screen stays on its network notice.
    std::string streaming = Stage("OnlineVomu", "127.0.0.1:9");
    std::string shot = dir_ / "headless.png";
    auto headless = RunProcess(kPlayer, {"--streaming-assets", streaming, "--persistent-data", dir_ / "headless-data",
                                         "--resolution", "540x1200", "--fps", "60", "--max-frames", "90",
                                         "--screenshot", shot},
                               120);
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    std::string png = ReadFile(shot);
    auto frame = vanto::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(frame && frame->width == 540 && frame->height == 1200);

    ASSERT_NO_FATAL_FAILURE(StartPlayer(streaming, "launch"));
    // Mean difference per channel between the window and the screenshot scaled to it.
    auto difference = [&] {
        Capture c = Screen();
        double s = std::min(window_.w / 540.0, window_.h / 1200.0);
        double sum = 0;
        long n = 0;
        for (int y = 4; y < static_cast<int>(1200 * s) - 4; y += 2)
            for (int x = 4; x < static_cast<int>(540 * s) - 4; x += 2) {
                auto [sx, sy] = ToScreen(x / s, y / s);
                if (sx >= c.width || sy >= c.height) continue;
                auto p = c.At(sx, sy);
                int fx = std::min(539, static_cast<int>((x + 0.5) / s)), fy = std::min(1199, static_cast<int>((y + 0.5) / s));
                const uint8_t* q = frame->rgba.data() + (static_cast<size_t>(fy) * 540 + fx) * 4;
                sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                n += 3;
            }
        return n ? sum / n : 255.0;
    };
    double last = 255;
    EXPECT_TRUE(WaitFor([&] { return (last = difference()) < 6; }, 60)) << "mean difference " << last;
    EXPECT_NE(ReadFile(log_).find(presenting), std::string::npos) << "not presented the expected way\n"
                                                                  << ReadFile(log_);
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitZero());
}

TEST_F(WindowTest, TheLaunchScreenShowsAsInTheHeadlessScreenshot) {
    ExpectTheLaunchScreenAsHeadless("window: presenting through x11 shared images");
}

// The hot update's prompt to download, answered by mouse as a person would: both buttons show, and
// the first one (accept) starts the download.
TEST_F(WindowTest, TheUpdatePromptIsAcceptedByMouseAndTheDownloadStarts) {
    const std::string root = SourceDir(), settings = root + "/samples/settings/zelua_settings.json";
    const std::string server = dir_ / "server";
    std::filesystem::create_directories(server);
    zelua_test::LiveProcess serve(kServe, {server});
    const int servedPort = zelua_test::ServedPort(serve);
    ASSERT_NE(servedPort, 0) << serve.out() << serve.err();
    const std::string port = std::to_string(servedPort);

    // Resources 1.0.1 differ from the installed 1.0.0 in their configuration.
    const std::string changed = dir_ / "changed";
    std::filesystem::copy(root + "/samples/game/AssetsPackage", changed,
                          std::filesystem::copy_options::recursive);
    zelua_test::WriteFile(changed + "/Config/Game.json", R"({"title": "Updated"})");
    auto built = RunProcess(kPack, {"build", changed, dir_ / "build-1.0.1", "--channel", "OnlineVomu",
                                    "--rules", root + "/samples/game/rules.json", "--settings", settings});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    auto published = RunProcess(
        kPack, {"publish", dir_ / "build-1.0.1", server, "--channel", "OnlineVomu", "--app-version", "1.0.0",
                "--res-version", "1.0.1", "--base-url", "http://127.0.0.1:" + port + "/"});
    ASSERT_EQ(published.exitCode, 0) << published.err;

    ASSERT_NO_FATAL_FAILURE(StartPlayer(Stage("OnlineVomu", "127.0.0.1:" + port), "update"));
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log_).find("  [2] ") != std::string::npos; }, 60))
        << ReadFile(log_);

    // The buttons' blue, as spans of the most blue row of the window.
    auto buttons = [&] {
        const Capture c = Screen();
        std::vector<std::pair<int, int>> best;
        int bestRow = 0;
        size_t bestCount = 0;
        for (int y = window_.y; y < std::min(c.height, window_.y + window_.h); ++y) {
            std::vector<std::pair<int, int>> spans;
            size_t count = 0;
            for (int x = window_.x; x < std::min(c.width, window_.x + window_.w); ++x) {
                auto p = c.At(x, y);
                if (std::abs(p[0] - 77) > 40 || std::abs(p[1] - 128) > 40 || std::abs(p[2] - 230) > 40)
                    continue;
                ++count;
                if (!spans.empty() && x - spans.back().second <= 4)
                    spans.back().second = x;
                else
                    spans.push_back({x, x});
            }
            if (count > bestCount) bestCount = count, best = spans, bestRow = y;
        }
        return std::make_pair(best, bestRow);
    };
    std::vector<std::pair<int, int>> spans;
    int row = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            std::tie(spans, row) = buttons();
            return spans.size() >= 2;
        },
        30))
        << spans.size() << " button(s) visible\n"
        << ReadFile(log_);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(ReadFile(log_).find("resources to update..."), std::string::npos)
        << "the download began unasked";
    Xdo({"mousemove", std::to_string((spans[0].first + spans[0].second) / 2), std::to_string(row), "click",
         "1"});
    EXPECT_TRUE(
        WaitFor([&] { return ReadFile(log_).find("resources to update...") != std::string::npos; }, 30))
        << ReadFile(log_);
    EXPECT_TRUE(player_->Running()) << "the click quit the game\n" << ReadFile(log_);
    CloseWindow();
    ASSERT_TRUE(player_->Wait(30));
}

// A server that cannot share memory with the player (as a remote display): the window falls back
// to SDL's own window pixels and shows the same picture.
class WindowWithoutSharedMemoryTest : public WindowTest {
  protected:
    static void SetUpTestSuite() { StartServer({"-extension", "MIT-SHM"}); }
};

TEST_F(WindowWithoutSharedMemoryTest, TheLaunchScreenShowsAsInTheHeadlessScreenshot) {
    ExpectTheLaunchScreenAsHeadless("window: presenting through x11 window surface (shared images refused: ");
}

// A game run from its folder: a script error shows over the game until the next successful reload.
TEST_F(WindowTest, AScriptErrorShowsOverTheGameUntilTheNextGoodReload) {
    const std::string game = dir_ / "game";
    ASSERT_EQ(RunProcess(kPack, {"new", game}).exitCode, 0);
    auto save = [&](const std::string& text) {
        // Written beside under a hidden name and moved in, as editors save.
        const std::string folder = game + "/AssetsPackage/Lua/App/";
        zelua_test::WriteFile(folder + ".GameMain.lua.part", text);
        std::filesystem::rename(folder + ".GameMain.lua.part", folder + "GameMain.lua");
    };
    const std::string good = "GameMain = GameMain or {}\nfunction GameMain.Start() Game.Log('window game up') end\n"
                             "function GameMain.OnReload(name) Game.Log('reloaded ' .. name) end\n"
                             "function GameMain.OnApplicationQuit() end\n";
    save(good);
    log_ = dir_ / "dev.log";
    player_ = std::make_unique<Child>(Child::Start({kPlayer, "--dev", game, "--window", "--resolution", "540x1200",
                                                    "--fps", "30", "--timeout", "120"},
                                                   log_, Env()));
    ASSERT_TRUE(WaitFor([&] { return FindWindow() && ReadFile(log_).find("[game] window game up") != std::string::npos; },
                        60))
        << "no window on " << display_ << ": " << Xdo({"search", "--classname", "zelua-player"}).err << " player "
        << (player_->Wait(0) ? "exited " + std::to_string(player_->exitCode()) : std::string("running")) << "\n"
        << ReadFile(log_);
    constexpr Rect kWhole{0, 0, 540, 1200};
    std::string clean;
    // Two equal captures in a row: the first frames are up.
    ASSERT_TRUE(WaitFor([&] { std::string now = Region(Screen(), kWhole); return std::exchange(clean, now) == now; }, 30));

    save(good + "function GameMain.Broken(");
    EXPECT_TRUE(RegionChanges(kWhole, clean, 30)) << "no error overlay\n" << ReadFile(log_);
    EXPECT_NE(ReadFile(log_).find("script reload failed: App.GameMain"), std::string::npos);

    save(good + "-- fixed\n");
    EXPECT_TRUE(WaitFor([&] { return Region(Screen(), kWhole) == clean; }, 30)) << "the overlay stayed\n" << ReadFile(log_);
    EXPECT_NE(ReadFile(log_).find("[game] reloaded App.GameMain"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitZero());
}

TEST(WindowWithoutDisplayTest, FailsAtOnceWithExitTwo) {
    auto r = RunProcess("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", kPlayer, "--streaming-assets", "/nonexistent",
                                         "--persistent-data", "/tmp/unused", "--window"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--window needs a desktop display"), std::string::npos) << r.err;
}

}  // namespace
