/*
 * Implements the device queries, text conversions, host look-up, web image and folder opening that
 * scripts reach as static calls. The class keeps no state, so calls need no order among
 * themselves. Base64ToString and UnEscapeURL collect raw bytes first and pass them through one
 * UTF-8 repair step, so both return well-formed text. Failures differ by method: bad Base64 and a
 * failed host look-up throw, an unusable image request gives null, and an unsupported platform for
 * folder opening is only logged.
 */
#include "zelua/device/DeviceUtil.h"

#include <netdb.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <regex>
#include <stdexcept>

#include "vanto/assets/Texture.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "vanto/crypto/Crypto.h"
#include "vanto/web/WebFetch.h"
#include "zelua/channel/AndroidSDKHelper.h"

// posix_spawnp takes the environment as an argument, and POSIX leaves declaring this variable to
// the program.
extern char** environ;

namespace App::UI {

namespace {

using GameChannel::AndroidSDKHelper;

// Bytes as UTF-8 text, every ill-formed sequence replaced by U+FFFD.
std::string Utf8Text(std::string_view bytes) {
    // Well-formed input, the common case, is copied whole; only other input goes through the
    // decoding loop.
    if (vanto::text::IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t len = 0;
        vanto::text::AppendUtf8(out, vanto::text::DecodeUtf8(bytes, pos, len));
        // DecodeUtf8 reports through len how many bytes it used; the loop advances by nothing
        // else, so it ends only while len stays above zero.
        pos += len;
    }
    return out;
}

// True for bytes EscapeURL must write as %xx: control bytes, everything above "~" (126) and the
// listed marks. The unsigned parameter matters: a UTF-8 byte such as 0xC3 compares as 195, not as
// a negative number.
bool Forbidden(unsigned char b) {
    static constexpr std::string_view kForbidden = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    return b < 32 || b > 126 || kForbidden.find(static_cast<char>(b)) != std::string_view::npos;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 marks a non-digit, which UnEscapeURL tests before it uses the value.
    return -1;
}

const char* PlatformName(vanto::RuntimePlatform p) {
    using P = vanto::RuntimePlatform;
    // There is no default label, so compiler warnings can point out an enumerator added later;
    // until then such a value falls through to "Unknown".
    switch (p) {
        case P::OSXEditor:
            return "OSXEditor";
        case P::OSXPlayer:
            return "OSXPlayer";
        case P::WindowsPlayer:
            return "WindowsPlayer";
        case P::WindowsEditor:
            return "WindowsEditor";
        case P::IPhonePlayer:
            return "IPhonePlayer";
        case P::Android:
            return "Android";
        case P::LinuxPlayer:
            return "LinuxPlayer";
        case P::LinuxEditor:
            return "LinuxEditor";
    }
    return "Unknown";
}

// Runs a program without a shell (the argument needs no quoting then) and waits for it; both folder
// browsers hand the window over and return at once.
void Launch(const std::string& program, const std::string& argument) {
    std::vector<std::string> args{program, argument};
    // argv holds pointers into the strings of args, so args must stay alive and unchanged until
    // the spawn call returns. The closing null pointer marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for the program and returns an error number instead of setting
    // errno. On failure there is no child, hence the return before waitpid.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        vanto::Debug::LogError("Cannot start " + program);
        return;
    }
    int status = 0;
    // Collects the finished child, which would otherwise remain as a zombie process. Its exit
    // status is not examined, so a program that starts and then fails goes unreported.
    waitpid(pid, &status, 0);
}

}  // namespace

std::string DeviceUtil::DeviceIdentifier() {
    return vanto::SystemInfo::deviceIdentifier();
}
std::string DeviceUtil::DeviceModel() {
    return vanto::SystemInfo::deviceModel();
}

std::string DeviceUtil::GetMD5Hash(const std::string& key) {
    return vanto::crypto::Md5Hex(key);
}

std::string DeviceUtil::GetBase64Str(const std::string& sText) {
    return vanto::crypto::Base64Encode(vanto::crypto::AsBytes(sText));
}

std::string DeviceUtil::Base64ToString(const std::string& sBase64Text) {
    auto bytes = vanto::crypto::Base64Decode(sBase64Text);
    if (!bytes) throw std::invalid_argument("The input is not a valid Base-64 string.");
    return Utf8Text(vanto::crypto::ToString(*bytes));
}

std::string DeviceUtil::EscapeURL(const std::string& sCheckWord) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Works on bytes, not characters, so one character may give several escapes: "é" is C3 A9 in
    // UTF-8 and becomes "%c3%a9". The unsigned type also keeps b >> 4 within 0 to 15 as an index
    // into kHex.
    for (unsigned char b : sCheckWord) {
        if (b == ' ') {
            out += '+';
        } else if (Forbidden(b)) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string DeviceUtil::UnEscapeURL(const std::string& sCheckWord) {
    std::string bytes;
    for (size_t i = 0; i < sCheckWord.size(); ++i) {
        const char c = sCheckWord[i];
        if (c == '+') {
            // Both digits must exist and be hexadecimal; otherwise the "%" is kept as it stands,
            // so "%4" at the end and "%zz" come back unchanged. The length test comes first to
            // keep the two look-aheads inside the string.
            bytes += ' ';
        } else if (c == '%' && i + 2 < sCheckWord.size() && HexValue(sCheckWord[i + 1]) >= 0 &&
                   HexValue(sCheckWord[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A".
            bytes += static_cast<char>(HexValue(sCheckWord[i + 1]) * 16 + HexValue(sCheckWord[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    // Converted only once all bytes are collected, because a character may span several escapes;
    // "%c3%a9" checked byte by byte would be ill-formed.
    return Utf8Text(bytes);
}

bool DeviceUtil::IsValidIP(const std::string& ip) {
    static const std::regex kPattern("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}");
    if (!std::regex_search(ip, kPattern)) return false;
    const auto parts = vanto::text::Split(ip, '.');
    if (parts.size() != 4 && parts.size() != 6) return false;
    for (size_t i = 0; i < 4; ++i) {
        auto n = vanto::text::ParseInt32(parts[i]);
        if (!n || *n >= 256) return false;
    }
    return true;
}

std::string DeviceUtil::GetHostEntry(const std::string& sAddress) {
    if (IsValidIP(sAddress)) return sAddress;
    addrinfo hints{};
    // Either address family is accepted, so the result may be an IPv6 address. Fixing the socket
    // type keeps the look-up from listing the same address once per type.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(sAddress.c_str(), nullptr, &hints, &list);
    if (rc != 0 || !list)
        throw std::runtime_error("No such host is known: " + sAddress + " (" + gai_strerror(rc) + ")");
    char text[NI_MAXHOST] = {};
    // NI_NUMERICHOST asks for the address in digits instead of a reverse look-up of its name.
    const int nrc =
        getnameinfo(list->ai_addr, list->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    // Freed before nrc is checked, so the throwing path does not leak the list; nothing below may
    // use it.
    freeaddrinfo(list);
    if (nrc != 0)
        throw std::runtime_error("No such host is known: " + sAddress + " (" + gai_strerror(nrc) + ")");
    return text;
}

std::shared_ptr<vanto::Sprite> DeviceUtil::GetNetWorkImage(const vanto::WebFetch* tWinfo) {
    // The null test must come first, since the other two read through the pointer.
    if (!tWinfo || !tWinfo->isDone() || !tWinfo->error().empty()) return nullptr;
    // A failed decode and an empty texture both end up as a null pointer, so one test covers them.
    auto texture = vanto::Texture2D::Decode(tWinfo->url(), tWinfo->bytes()).value_or(nullptr);
    if (!texture) return nullptr;
    const vanto::Rect whole{0, 0, static_cast<float>(texture->width()),
                            static_cast<float>(texture->height())};
    return std::make_shared<vanto::Sprite>(tWinfo->url(), texture, whole, vanto::Vector2{0, 0});
}

std::optional<std::vector<std::int32_t>> DeviceUtil::GetBattery() {
    return AndroidSDKHelper::FuncCallByT<std::optional<std::vector<std::int32_t>>>("GetMonitorBatteryState");
}

std::int32_t DeviceUtil::GetNetStatus() {
    return AndroidSDKHelper::FuncCallByInt("GetNetworkState");
}

void DeviceUtil::ExplorerFolder(const std::string& folder) {
    const auto platform = vanto::Application::platform();
    if (platform == vanto::RuntimePlatform::OSXEditor) {
        Launch("open", folder);
    } else if (platform == vanto::RuntimePlatform::WindowsEditor) {
        // Explorer expects backslashes: "C:/logs/a" is passed as "C:\logs\a".
        Launch("Explorer.exe", vanto::text::ReplaceAll(folder, "/", "\\"));
    } else {
        vanto::Debug::LogError(
            vanto::text::Fmt("Not support open folder on '{0}' platform.", PlatformName(platform)));
    }
}

}  // namespace App::UI
