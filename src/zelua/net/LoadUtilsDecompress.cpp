/*
 * Unpacks a cached zip archive with libzip, one entry at a time. Each entry's name is cleaned and
 * confined to the target folder before its bytes are read whole into memory and written out. An
 * entry that cannot be used is skipped, so a true result means that the archive was opened, not
 * that every entry was written.
 */
#include <zip.h>

#include <filesystem>
#include <vector>

#include "vanto/base/Path.h"
#include "zelua/config/GameUtility.h"
#include "zelua/config/PathTools.h"
#include "zelua/log/Logger.h"
#include "zelua/net/LoadUtils.h"

using zelua::log::Logger;
using zelua::config::GameUtility;

namespace App::UI {

bool LoadUtils::Decompress(const std::string& url, const std::string& fileDir) {
    std::string archivePath = PathTools::GetSavePath(url, std::nullopt);
    std::string name = PathTools::GetFileName(url);
    std::error_code ec;
    // The error_code form makes a file system error count as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(archivePath, ec)) return false;
    Logger::LogError(name);

    int err = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &err);
    if (!archive) {
        Logger::LogError("Decompress: not a zip archive: " + archivePath);
        return false;
    }
    const std::string wrapper = name + "/";
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!raw) continue;
        std::string entry = raw;
        if (entry.empty() || entry.back() == '/') continue;  // folders
        // Only a leading folder named after the archive is dropped, never the same text further in.
        if (entry.rfind(wrapper, 0) == 0) entry.erase(0, wrapper.size());
        // Confinement is checked after the wrapper is dropped, so the path tested is the one
        // written. With wrapper "pack/", "pack/a/b.txt" is tested as "a/b.txt".
        auto target = vanto::path::JoinConfined(fileDir, entry);
        if (!target || entry.empty()) continue;  // absolute or climbing out of the folder
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) continue;
        std::vector<uint8_t> bytes;
        uint8_t buf[16384];
        zip_int64_t n;
        while ((n = zip_fread(file, buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        zip_fclose(file);
        // The loop ends at 0 for the end of the entry or below 0 for a read error; a partly read
        // entry is not written.
        if (n < 0) continue;
        GameUtility::SafeWriteAllBytes(*target, bytes);
    }
    zip_close(archive);
    return true;
}

}  // namespace App::UI
