/*
 * Creates the starting folder of a game project from built-in templates, generated pictures and
 * fresh random keys. NewGame first makes sure the folder is empty, then writes scripts,
 * configuration and pictures, then makes the signing key, and last writes the settings, since
 * their text carries the public key and the project name. DevelopmentSettingsText assembles those
 * settings as ordered JSON and parses the result back before returning it. Failures throw, so a
 * run that stops halfway leaves the files written so far in place.
 */
#include "pack/New.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "pack/Files.h"
#include "pack/NewTemplates.h"
#include "pack/Pack.h"
#include "vanto/assets/Texture.h"
#include "vanto/crypto/Crypto.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/ChannelType.h"

namespace zelua::pack {

namespace fs = std::filesystem;

namespace {

// Each random byte picks one character by its remainder, so `alphabet` must not be empty.
std::string RandomText(size_t length, std::string_view alphabet) {
    std::vector<unsigned char> bytes(length);
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) throw PackError("no random bytes");
    std::string out;
    // 256 is a multiple of neither alphabet's size; the slight bias does not matter for these values.
    for (unsigned char b : bytes) out += alphabet[b % alphabet.size()];
    return out;
}

// A plain picture for the launch screen: a vertical blend between two colours (RGBA).
vanto::PixelImage Picture(int width, int height, std::array<uint8_t, 4> top, std::array<uint8_t, 4> bottom) {
    vanto::PixelImage image;
    image.width = width;
    image.height = height;
    image.rgba.reserve(static_cast<size_t>(width) * height * 4);
    // Rows run from `top` to `bottom`: over 64 rows a channel going from 20 to 44 is 20 at y 0, 20
    // + 24 * 32 / 63 = 32 at y 32 and 44 at y 63. The arithmetic is in int, so a channel may also
    // fall. The std::max keeps a picture of one row from dividing by zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                image.rgba.push_back(static_cast<uint8_t>(top[c] + (bottom[c] - top[c]) * y / std::max(1, height - 1)));
    return image;
}

}  // namespace

std::string DevelopmentSettingsText(const std::string& productName, const std::string& loopbackHost,
                                    const std::string& verificationKey) {
    nlohmann::ordered_json doc;
    for (int g = 1; g <= config::BuildSettings::kUpdateHostGroups; ++g)
        doc["updateHosts"][std::to_string(g)] = loopbackHost;
    for (const char* e : {"A", "B", "C"}) doc["hotUpdateEndpoints"][e] = loopbackHost;
    // Zero is drawn again, so the key byte written is 1 to 255.
    unsigned char keyByte = 0;
    while (keyByte == 0)
        if (RAND_bytes(&keyByte, 1) != 1) throw PackError("no random bytes");
    doc["resourceCipher"]["keyByte"] = keyByte;
    // Drawn once because two channel types below share this suffix; the five in the loop each get
    // their own.
    const std::string pelor = "_" + RandomText(9, "abcdefghijklmnopqrstuvwxyz0123456789");
    for (const char* type : {"nOnlineVomuRussian", "nOnlineEnglish", "nOnlineBraltZhiBo", "nOnlineDrisk",
                             "nOnlinePelor005"})
        doc["resourceCipher"]["nameSuffixes"][type] = "_" + RandomText(9, "abcdefghijklmnopqrstuvwxyz0123456789");
    doc["resourceCipher"]["nameSuffixes"]["nOnlinePelor"] = pelor;
    doc["resourceCipher"]["nameSuffixes"]["nOnlinePelor2"] = pelor;
    doc["cryptoPrefs"]["key"] =
        RandomText(32, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    unsigned char iv[16];
    if (RAND_bytes(iv, sizeof iv) != 1) throw PackError("no random bytes");
    doc["cryptoPrefs"]["iv"] = vanto::crypto::Base64Encode(std::span<const std::uint8_t>(iv, sizeof iv));
    doc["defaultProductName"] = productName;
    doc["channels"] = nlohmann::ordered_json::object();
    doc["manifestVerificationKey"] = verificationKey;
    const std::string text = doc.dump(2) + "\n";
    // A slip here is ours: fail loudly.
    if (auto checked = config::BuildSettings::FromJsonText(text, "development settings"); !checked)
        throw std::logic_error(checked.reason());
    return text;
}

void NewGame(const std::string& dirText) {
    if (dirText.empty()) throw PackError("no folder given");
    const fs::path dir = dirText;
    std::error_code ec;
    // is_empty gives false when the folder cannot be read, so such a folder is refused too.
    if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec)))
        throw PackError("\"" + dirText + "\" exists and is not an empty folder");
    // The outcome is judged by the next check rather than by `ec`, which also covers a folder that
    // was already there.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) throw PackError("cannot create \"" + dirText + "\"");

    const fs::path pkg = dir / "AssetsPackage";
    WriteText(pkg / "Lua/App/Common/Main.lua", templates::kCommonMain);
    WriteText(pkg / "Lua/App/GameMain.lua", templates::kGameMain);
    WriteText(pkg / "Lua/Zelua/HotfixMain.lua", templates::kHotfixMain);
    WriteText(pkg / "Config/Language.json", templates::kLanguage);
    WriteText(pkg / "Config/Game.json", templates::kGameConfig);
    WriteText(pkg / "Prefabs/SceneLaunch/Launch.prefab", templates::LaunchPrefab());
    WriteText(pkg / "Prefabs/CommonView/NoticeTip.prefab", templates::NoticeTipPrefab());
    WriteText(dir / "DontAB/Tip.json", templates::kTip);
    // The launch screen's pictures, which the updater reads from DontAB/ by these names.
    WriteBytes(dir / "DontAB/LoadingBg.jpg", vanto::EncodeJpeg(Picture(64, 64, {20, 26, 41, 255}, {44, 62, 96, 255})));
    WriteBytes(dir / "DontAB/logo.png", vanto::EncodePng(Picture(32, 16, {230, 180, 50, 255}, {200, 130, 30, 255})));
    WriteBytes(dir / "DontAB/di_denglu_01.png", vanto::EncodePng(Picture(16, 4, {60, 60, 70, 255}, {60, 60, 70, 255})));
    WriteBytes(dir / "DontAB/di_denglu_02.png", vanto::EncodePng(Picture(16, 4, {90, 200, 120, 255}, {60, 170, 90, 255})));
    WriteText(dir / "README.md", templates::kReadme);
    WriteText(dir / ".gitignore", ".zelua/\nmanifest_sign_key.pem\n");
    const std::string publicKey = KeyGen((dir / "manifest_sign_key.pem").string());
    // "." becomes a path such as "/work/game/" once absolute and normal, whose file name is empty,
    // so the parent path's name "game" is taken. For the root folder both are empty and the
    // fallback title applies.
    std::string name = fs::absolute(dir).lexically_normal().filename().string();
    if (name.empty()) name = fs::absolute(dir).lexically_normal().parent_path().filename().string();
    WriteText(dir / "zelua_settings.json", DevelopmentSettingsText(name.empty() ? "My Game" : name,
                                                               "127.0.0.1:8000", publicKey));
}

}  // namespace zelua::pack
