#include "vanto/prefs/PrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "vanto/base/Result.h"
#include "vanto/core/Debug.h"

namespace vanto {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;

PrefsStore*& CurrentSlot() {
    static PrefsStore* current = nullptr;
    return current;
}

// JSON has no NaN or infinities; they are kept as text so that every float survives a save.
json FloatToJson(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(v);
}

Result<float> FloatFromJson(const json& j) {
    if (j.is_number()) return static_cast<float>(j.get<double>());
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    return Fail("bad float value");
}

json ToJson(const PrefsStore::Value& v) {
    json e = json::object();
    if (auto* s = std::get_if<std::string>(&v)) {
        e["type"] = "string";
        e["value"] = *s;
    } else if (auto* i = std::get_if<int32_t>(&v)) {
        e["type"] = "int";
        e["value"] = *i;
    } else {
        e["type"] = "float";
        e["value"] = FloatToJson(std::get<float>(v));
    }
    return e;
}

// Entries whose fields are missing or of the wrong JSON kind throw the JSON library's error, which the
// file's reader reports like any other.
Result<PrefsStore::Value> FromJson(const json& e) {
    const auto& type = e.at("type").get_ref<const std::string&>();
    const json& value = e.at("value");
    if (type == "string") return PrefsStore::Value(value.get<std::string>());
    if (type == "int") {
        if (!value.is_number_integer()) return Fail("bad int value");
        auto n = value.get<int64_t>();
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            return Fail("int value out of range");
        return PrefsStore::Value(static_cast<int32_t>(n));
    }
    if (type == "float") {
        auto f = FloatFromJson(value);
        if (!f) return Fail(f.reason());
        return PrefsStore::Value(*f);
    }
    return Fail("unknown entry type '" + type + "'");
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// The first of "<path>.corrupt", "<path>.corrupt.1", ... that does not exist yet.
std::string AsideName(const std::string& path) {
    std::string name = path + ".corrupt";
    std::error_code ec;
    for (int i = 1; fs::exists(name, ec) && i < 1000; ++i) name = path + ".corrupt." + std::to_string(i);
    return name;
}

using Entries = std::map<std::string, PrefsStore::Value, std::less<>>;

// The entries of an existing preferences file, all or none.
Result<Entries> ReadEntries(const std::string& path, const fs::file_status& status, std::error_code ec) {
    if (ec) return Fail(ec.message());
    if (!fs::is_regular_file(status)) return Fail("not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(ErrnoText());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Fail("read error");
    try {
        json doc = json::parse(text.str());
        if (!doc.is_object() || doc.value("version", 0) != kFormatVersion)
            return Fail("not a preferences file of this version");
        Entries loaded;
        for (auto& [key, e] : doc.at("entries").items()) {
            auto value = FromJson(e);
            if (!value) return Fail(value.reason());
            loaded.emplace(key, std::move(*value));
        }
        return loaded;
    } catch (const json::exception& e) {
        return Fail(e.what());
    }
}

// Writes `data` to `path` through a temporary file in the same folder, flushed and renamed over it.
Status WriteAtomically(const std::string& path, const std::string& data) {
    fs::path target(path);
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);

    // Created private (0600): preferences are the user's own data. Named "<file>.tmp-<pid>-<n>", the
    // pattern of every atomic write, so a later start can tell one abandoned by a kill and remove it.
    static std::atomic<unsigned> counter{0};
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    ::unlink(tmp.c_str());  // one of an earlier process that had this id
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    auto fail = [&](const std::string& what) {
        std::string reason = what + ": " + ErrnoText();
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return Fail(reason);
    };
    if (fd < 0) return Fail("cannot create a temporary file: " + ErrnoText());
    if (!WriteAll(fd, data)) return fail("write");
    if (::fsync(fd) != 0) return fail("fsync");
    if (::close(fd) != 0) {
        fd = -1;
        return fail("close");
    }
    fd = -1;
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
    // The rename itself is only durable once the folder's entry is on disk.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) Load();
}

PrefsStore::~PrefsStore() {
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

PrefsStore* PrefsStore::Current() {
    return CurrentSlot();
}
void PrefsStore::SetCurrent(PrefsStore* store) {
    CurrentSlot() = store;
}

void PrefsStore::Load() {
    std::error_code ec;
    auto status = fs::status(path_, ec);
    if (status.type() == fs::file_type::not_found) return;
    auto loaded = ReadEntries(path_, status, ec);
    if (loaded) {
        entries_ = std::move(*loaded);
        return;
    }

    // Nothing of a damaged file is trusted, but it is kept for whoever wants to look at it.
    std::string aside = AsideName(path_);
    fs::rename(path_, aside, ec);
    std::string kept = ec ? "it could not be moved aside (" + ec.message() + ")" : "it is kept as " + aside;
    Debug::LogWarning("Preferences file " + path_ + " is damaged or unreadable (" + loaded.reason() +
                      "); starting with empty preferences; " + kept);
}

void PrefsStore::SetString(const std::string& key, std::string value) {
    entries_[key] = std::move(value);
}
void PrefsStore::SetInt(const std::string& key, int32_t value) {
    entries_[key] = value;
}
void PrefsStore::SetFloat(const std::string& key, float value) {
    entries_[key] = value;
}

std::string PrefsStore::GetString(const std::string& key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it != entries_.end())
        if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

int32_t PrefsStore::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = entries_.find(key);
    if (it != entries_.end())
        if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = entries_.find(key);
    if (it != entries_.end())
        if (auto* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

bool PrefsStore::HasKey(const std::string& key) const {
    return entries_.count(key) > 0;
}
void PrefsStore::DeleteKey(const std::string& key) {
    entries_.erase(key);
}
void PrefsStore::DeleteAll() {
    entries_.clear();
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (auto& [k, v] : entries_) keys.push_back(k);
    return keys;
}

Status PrefsStore::Save() const {
    if (path_.empty()) return {};
    json entries = json::object();
    for (auto& [k, v] : entries_) entries[k] = ToJson(v);
    json doc = {{"version", kFormatVersion}, {"entries", std::move(entries)}};
    std::string data;
    try {
        // Keys and values may be any bytes a caller passed; invalid UTF-8 is replaced, not fatal.
        data = doc.dump(1, '\t', false, json::error_handler_t::replace);
    } catch (const std::exception& e) {
        Debug::LogWarning("Preferences file " + path_ + " not saved: " + e.what());
        return Fail(e.what());
    }
    data.push_back('\n');
    Status written = WriteAtomically(path_, data);
    if (!written) Debug::LogWarning("Preferences file " + path_ + " not saved (" + written.reason() + ")");
    return written;
}

}  // namespace vanto
