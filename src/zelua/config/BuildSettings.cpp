/*
 * Turns JSON build settings into a checked BuildSettings object and holds the current one.
 * LoadFile reads the text and passes it to FromJsonText, which runs BuildSettingsParser over the
 * parsed tree; the first problem is thrown and comes back as a failed result, so a partly filled
 * object is not returned. Loading leaves the current settings alone until SetCurrent stores new
 * ones. Getters answer an empty or default value for an unknown host group, suffix or channel, and
 * the setters store values without the parser's checks.
 */
#include "zelua/config/BuildSettings.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "vanto/base/Path.h"
#include "vanto/core/Application.h"
#include "zelua/config/ChannelType.h"

namespace zelua::config {

using nlohmann::json;
using NSGameConfig::HotUpdateEndpoint;
using NSGameConfig::ServerType;

namespace {

// Compares plain ASCII ranges, so the answer does not depend on the locale, as std::isalnum would.
bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsBase64Char(char c) {
    return IsAlnum(c) || c == '+' || c == '/';
}

bool ValidHostName(std::string_view h) {
    // Between the brackets only hexadecimal digits, ':' and '.' are accepted, and at least one is
    // needed: "[::1]" passes, "[]" does not.
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {  // IPv6 literal
        std::string_view inner = h.substr(1, h.size() - 2);
        if (inner.empty()) return false;
        for (char c : inner)
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
        return true;
    }
    if (h.empty() || h.size() > 253) return false;
    size_t start = 0;
    // Checks one label between dots per round. An empty label is refused, so "a..b", ".a" and a
    // trailing dot as in "a." all fail; so does a label that begins or ends with '-'.
    while (true) {
        size_t dot = h.find('.', start);
        std::string_view label =
            h.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!IsAlnum(c) && c != '-') return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool ValidPort(std::string_view p) {
    // Five digits at most keep v at 99999 or below, so the sum cannot overflow before the range
    // check. Leading zeros count as digits: "0080" gives 80, while "0" is refused.
    if (p.empty() || p.size() > 5) return false;
    int v = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 65535;
}

// Splits "host[:port]"; the port of a bracketed IPv6 host follows the closing bracket.
bool ValidAuthority(std::string_view a, bool portRequired) {
    // Position of the colon before the port, or npos without a port. For "[::1]:80" the bracket
    // closes at 4, so the colon is at 5, the host is "[::1]" and the port "80".
    size_t colon = std::string_view::npos;
    if (!a.empty() && a.front() == '[') {
        size_t close = a.find(']');
        if (close == std::string_view::npos) return false;
        if (close + 1 < a.size()) {
            if (a[close + 1] != ':') return false;
            colon = close + 1;
        }
    } else {
        colon = a.find(':');
        // A second colon without brackets is refused, because the split between address and port
        // would be unclear; an IPv6 address must therefore be written in brackets.
        if (colon != std::string_view::npos && a.find(':', colon + 1) != std::string_view::npos) return false;
    }
    // Without a colon the whole text is the host, which passes only where the port is optional. A
    // bare trailing colon, as in "host:", fails later because ValidPort refuses an empty text.
    if (colon == std::string_view::npos) return !portRequired && ValidHostName(a);
    return ValidHostName(a.substr(0, colon)) && ValidPort(a.substr(colon + 1));
}

// Drops the "; last read: '...'" part of a parser message: it can quote a secret of the file.
std::string ParserMessage(const json::parse_error& e) {
    std::string m = e.what();
    size_t at = m.find("; last read:");
    if (at != std::string::npos) m.erase(at);
    return m;
}

// Rows that share a class collapse into one name, since the result is a set.
std::set<std::string, std::less<>> ChannelClassNames() {
    std::set<std::string, std::less<>> names;
    for (const auto& row : GameChannel::ChannelTypes::All()) names.insert(row.channelClass);
    return names;
}

}  // namespace

namespace {
// Unwinds the parser from the first problem to FromJsonText, which turns it into the failure.
struct SettingsProblem {
    // Complete message, with the source name already in front.
    std::string reason;
};
}  // namespace

// Walks the JSON tree and writes straight into the fields of `out`. Each section is checked before
// its values are stored, and every refusal goes through Fail, so code after a check may rely on
// it.
struct BuildSettingsParser {
    std::string source;
    BuildSettings out;

    // Does not return, which is why callers use an iterator right after testing it without an else
    // branch.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw SettingsProblem{"build settings \"" + source + "\": " + problem};
    }

    // Builds the dotted name used in messages: "cryptoPrefs" and "key" give "cryptoPrefs.key", and
    // an empty path gives the key alone.
    static std::string Join(std::string_view path, std::string_view key) {
        return path.empty() ? std::string(key) : std::string(path) + "." + std::string(key);
    }

    // The returned reference points into the parsed tree, so it is valid only while the root value
    // lives.
    const json& Object(const json& parent, std::string_view path, std::string_view key) const {
        const std::string p = Join(path, key);
        auto it = parent.find(key);
        if (it == parent.end()) Fail("missing key \"" + p + "\"");
        if (!it->is_object()) Fail("key \"" + p + "\" must be an object");
        return *it;
    }

    std::string String(const json& parent, std::string_view path, std::string_view key) const {
        const std::string p = Join(path, key);
        auto it = parent.find(key);
        if (it == parent.end()) Fail("missing key \"" + p + "\"");
        if (!it->is_string()) Fail("key \"" + p + "\" must be a string");
        return it->get<std::string>();
    }

    // Refusing unknown keys brings spelling mistakes to light; a misspelt optional key would
    // otherwise be ignored and its default used silently.
    void OnlyKeys(const json& obj, std::string_view path,
                  std::initializer_list<std::string_view> allowed) const {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (auto a : allowed) known = known || it.key() == a;
            if (!known) Fail("unknown key \"" + Join(path, it.key()) + "\"");
        }
    }

    void Parse(const json& root) {
        // Must come before OnlyKeys, whose it.key() throws the library's own exception on an
        // array, and FromJsonText does not catch that one.
        if (!root.is_object()) Fail("the top level must be a JSON object");
        OnlyKeys(root, "",
                 {"updateHosts", "hotUpdateEndpoints", "resourceCipher", "cryptoPrefs", "defaultProductName",
                  "channels", "manifestVerificationKey", "downloadStallSeconds", "releaseTrialSeconds",
                  "startInstalledAfterFailures", "maxAnswerBytes", "minTransferRate"});
        ParseHosts(Object(root, "", "updateHosts"));
        ParseEndpoints(Object(root, "", "hotUpdateEndpoints"));
        ParseCipher(Object(root, "", "resourceCipher"));
        ParsePrefs(Object(root, "", "cryptoPrefs"));
        out.defaultProductName_ = String(root, "", "defaultProductName");
        ParseChannels(Object(root, "", "channels"));
        // From here on the keys are optional: an absent one leaves the value that a new
        // BuildSettings starts with, but one that is present must be valid.
        if (root.contains("manifestVerificationKey"))
            out.manifestKey_ = String(root, "", "manifestVerificationKey");
        // Zero is refused here, while releaseTrialSeconds below accepts it; fractions are fine for
        // both.
        if (auto it = root.find("downloadStallSeconds"); it != root.end()) {
            if (!it->is_number() || !(it->get<double>() > 0) || it->get<double>() > 86400)
                Fail("key \"downloadStallSeconds\" must be a number of seconds above 0 and at most 86400");
            out.stallSeconds_ = it->get<double>();
        }
        if (auto it = root.find("releaseTrialSeconds"); it != root.end()) {
            if (!it->is_number() || !(it->get<double>() >= 0) || it->get<double>() > 86400)
                Fail("key \"releaseTrialSeconds\" must be a number of seconds from 0 to 86400");
            out.trialSeconds_ = it->get<double>();
        }
        if (auto it = root.find("startInstalledAfterFailures"); it != root.end()) {
            // A value written as 3.0 is refused because it is not an integer in JSON terms.
            // Unsigned values too large for long long turn negative and fail the first bound, and
            // the upper bound makes the cast to int lossless.
            if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000)
                Fail("key \"startInstalledAfterFailures\" must be a whole number from 0 to 1000");
            out.startInstalledAfter_ = static_cast<int>(it->get<long long>());
        }
        if (auto it = root.find("maxAnswerBytes"); it != root.end()) {
            if (!it->is_number() || !(it->get<double>() >= 1024) || it->get<double>() > 1e12)
                Fail("key \"maxAnswerBytes\" must be a number of bytes from 1024 to 1e12");
            out.maxAnswerBytes_ = it->get<double>();
        }
        if (auto it = root.find("minTransferRate"); it != root.end()) {
            // The second lookup goes through Object to reuse its type check and message.
            const json& rate = Object(root, "", "minTransferRate");
            OnlyKeys(rate, "minTransferRate", {"bytesPerSecond", "seconds"});
            // Unlike the section itself, both of its numbers are required: a missing one fails the
            // same test as one of the wrong type or out of range.
            const auto number = [&](const char* key, double low, double high) {
                auto v = rate.find(key);
                if (v == rate.end() || !v->is_number() || !(v->get<double>() >= low) || v->get<double>() > high)
                    Fail(std::string("key \"minTransferRate.") + key + "\" must be a number from " +
                         std::to_string(static_cast<long long>(low)) + " to " +
                         std::to_string(static_cast<long long>(high)));
                return v->get<double>();
            };
            out.minRate_ = number("bytesPerSecond", 0, 1e9);
            out.minRateSeconds_ = number("seconds", 1, 86400);
        }
    }

    void ParseHosts(const json& hosts) {
        // Keys are compared with the plain decimal text of each group number, so "01" is unknown
        // although "1" is valid.
        for (auto it = hosts.begin(); it != hosts.end(); ++it) {
            bool known = false;
            for (int g = 1; g <= BuildSettings::kUpdateHostGroups; ++g)
                known = known || it.key() == std::to_string(g);
            if (!known)
                Fail("unknown key \"updateHosts." + it.key() + "\" (host groups are \"1\" to \"17\")");
        }
        // Every group needs a host; leaving one out fails in String as a missing key.
        for (int g = 1; g <= BuildSettings::kUpdateHostGroups; ++g) {
            const std::string key = std::to_string(g);
            std::string host = String(hosts, "updateHosts", key);
            if (!ValidAuthority(host, false))
                Fail("key \"updateHosts." + key + "\": \"" + host +
                     "\" is not a host name with an optional port (like \"update1.example.com\" or "
                     "\"192.168.1.20:8080\"), without scheme or path");
            // Groups count from 1 and the array from 0, so group 1 is stored in hosts_[0];
            // UpdateHost applies the same shift.
            out.hosts_[g - 1] = std::move(host);
        }
    }

    void ParseEndpoints(const json& eps) {
        OnlyKeys(eps, "hotUpdateEndpoints", {"A", "B", "C"});
        // All three endpoints are required and, unlike the update hosts, must carry a port. The
        // enum value is the array index, as in HotUpdateEndpointText.
        for (auto e : {HotUpdateEndpoint::A, HotUpdateEndpoint::B, HotUpdateEndpoint::C}) {
            const std::string key = NSGameConfig::HotUpdateEndpointName(e);
            std::string ep = String(eps, "hotUpdateEndpoints", key);
            if (!ValidAuthority(ep, true))
                Fail("key \"hotUpdateEndpoints." + key + "\": \"" + ep +
                     "\" is not \"host:port\" (like \"update1.example.com:3001\")");
            out.endpoints_[static_cast<size_t>(e)] = std::move(ep);
        }
    }

    void ParseCipher(const json& cipher) {
        OnlyKeys(cipher, "resourceCipher", {"keyByte", "nameSuffixes"});
        auto it = cipher.find("keyByte");
        if (it == cipher.end()) Fail("missing key \"resourceCipher.keyByte\"");
        // Zero would leave scrambled bundles plain and let them pass for plain ones.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 1 || it->get<std::int64_t>() > 255)
            Fail("key \"resourceCipher.keyByte\" must be an integer from 1 to 255");
        // The range check above makes this narrowing lossless.
        out.keyByte_ = static_cast<std::uint8_t>(it->get<std::int64_t>());

        const json& suffixes = Object(cipher, "resourceCipher", "nameSuffixes");
        const std::string path = "resourceCipher.nameSuffixes";
        for (auto s = suffixes.begin(); s != suffixes.end(); ++s) {
            auto type = NSGameConfig::ServerTypes::Parse(s.key());
            // The key must equal the type's own name. Another spelling that Parse accepts would
            // pass as known, yet the loop below looks suffixes up by row name and would not find
            // it.
            if (!type || s.key() != NSGameConfig::ServerTypes::Name(*type))
                Fail("unknown key \"" + path + "." + s.key() + "\": no server type of that name");
            if (!NSGameConfig::ServerTypes::InfoOf(*type).useChangeHash)
                Fail("key \"" + path + "." + s.key() + "\": that server type does not hash bundle names");
        }
        // Each server type that hashes bundle names must have a suffix, so a missing one fails
        // here at load time and not later as an empty suffix.
        for (const auto& row : NSGameConfig::ServerTypes::All()) {
            if (!row.useChangeHash) continue;
            std::string suffix = String(suffixes, path, row.name);
            // The size is tested first, so suffix[0] is not read from an empty text. "_abc123def"
            // passes: an underscore and nine characters, ten in all.
            bool ok = suffix.size() == 10 && suffix[0] == '_';
            for (size_t i = 1; ok && i < suffix.size(); ++i)
                ok = (suffix[i] >= 'a' && suffix[i] <= 'z') || (suffix[i] >= '0' && suffix[i] <= '9');
            if (!ok)
                Fail("key \"" + path + "." + row.name +
                     "\" must be \"_\" followed by nine lower-case letters and digits");
            out.suffixes_[row.type] = std::move(suffix);
        }
    }

    void ParsePrefs(const json& prefs) {
        OnlyKeys(prefs, "cryptoPrefs", {"key", "iv"});
        std::string key = String(prefs, "cryptoPrefs", "key");
        // The 32 characters are checked and stored as text, not decoded; '=' is not in the
        // accepted set. The messages here name the key but leave out its value, unlike those for
        // hosts, so that no secret reaches a log.
        bool ok = key.size() == 32;
        for (char c : key) ok = ok && IsBase64Char(c);
        if (!ok) Fail("key \"cryptoPrefs.key\" must be 32 characters of the Base64 alphabet");
        std::string iv = String(prefs, "cryptoPrefs", "iv");
        // Sixteen bytes take 24 Base64 characters: six groups of four stand for 18 bytes, less two
        // for the "==" padding. That leaves 22 characters to check, and `ok` stops the loop from
        // indexing a text of the wrong length.
        ok = iv.size() == 24 && iv.ends_with("==");
        for (size_t i = 0; ok && i < 22; ++i) ok = IsBase64Char(iv[i]);
        if (!ok) Fail("key \"cryptoPrefs.iv\" must be the 24-character Base64 text of 16 bytes");
        out.prefsKey_ = std::move(key);
        out.prefsIV_ = std::move(iv);
    }

    void ParseChannels(const json& channels) {
        const auto known = ChannelClassNames();
        // Goes through the classes present in the file, so a known class may be left out; Channel
        // then answers with the default product name.
        for (auto it = channels.begin(); it != channels.end(); ++it) {
            const std::string path = "channels." + it.key();
            if (!known.contains(it.key()))
                Fail("unknown key \"" + path + "\": no channel class of that name");
            if (!it->is_object()) Fail("key \"" + path + "\" must be an object");
            // This class has a second bundle id, which is required for it and an unknown key for
            // the others.
            const bool drisk = it.key() == "OnlineDriskChannel";
            if (drisk)
                OnlyKeys(*it, path, {"productName", "bundleId", "bundleIdAlt"});
            else
                OnlyKeys(*it, path, {"productName", "bundleId"});
            BuildSettings::ChannelSettings c;
            c.productName = String(*it, path, "productName");
            c.bundleId = String(*it, path, "bundleId");
            if (drisk) c.bundleIdAlt = String(*it, path, "bundleIdAlt");
            out.channels_[it.key()] = std::move(c);
        }
    }
};

// Fail throws SettingsProblem from inside the inner handlers; their sibling handlers do not see
// it, so it reaches the outer catch along with the problems found by Parse.
vanto::Result<BuildSettings> BuildSettings::FromJsonText(std::string_view text, std::string_view sourceName) {
    BuildSettingsParser p;
    p.source = std::string(sourceName);
    try {
        json root;
        try {
            root = json::parse(text.begin(), text.end());
        } catch (const json::parse_error& e) {
            p.Fail("invalid JSON: " + ParserMessage(e));
        } catch (const json::out_of_range& e) {
            // A number beyond a double ("1e553") is refused by the parser with this error, not a parse_error.
            p.Fail("invalid JSON: a number out of range");
        }
        p.Parse(root);
    } catch (const SettingsProblem& problem) {
        return vanto::Fail(problem.reason);
    }
    p.out.source_ = p.source;
    // A member of a local is not moved implicitly, so without std::move the settings would be
    // copied.
    return std::move(p.out);
}

vanto::Result<BuildSettings> BuildSettings::LoadFile(const std::string& path) {
    std::error_code ec;
    // The error_code overloads report trouble through ec and do not throw. A directory exists but
    // is not a regular file, so it gets its own message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        const char* what = std::filesystem::exists(path, ec) ? "not a regular file" : "file not found";
        return vanto::Fail("build settings \"" + path + "\": " + what);
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail state on `text`, not on `in`, so it passes the check below and
    // is reported by the parser as invalid JSON.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        return vanto::Fail("build settings \"" + path + "\": cannot read the file (" + std::strerror(errno) +
                           ")");
    }
    return FromJsonText(text.str(), path);
}

std::string BuildSettings::DefaultPath() {
    return vanto::path::Combine(vanto::Application::packagedPath(), kDefaultRelativePath);
}

namespace {
// The object is created on the first call, so other static initialisers can use it; until
// SetCurrent runs it holds a default-constructed BuildSettings.
BuildSettings& CurrentStore() {
    static BuildSettings s;
    return s;
}
// Gives the getters something lasting to refer to when a value is absent.
const std::string& Empty() {
    static const std::string e;
    return e;
}
}  // namespace

const BuildSettings& BuildSettings::Current() {
    return CurrentStore();
}

// Replaces the contents in place: a reference from Current stays valid and shows the new settings,
// but references to single values taken earlier should not be kept across this call.
void BuildSettings::SetCurrent(BuildSettings settings) {
    CurrentStore() = std::move(settings);
}

// A group outside the range, such as 0, gives an empty text and not an error, so callers have to
// check for empty.
const std::string& BuildSettings::UpdateHost(int group) const {
    if (group < 1 || group > kUpdateHostGroups) return Empty();
    return hosts_[group - 1];
}

// A value outside the array makes at() throw std::out_of_range, in contrast to the empty answer of
// UpdateHost.
const std::string& BuildSettings::HotUpdateEndpointText(HotUpdateEndpoint e) const {
    return endpoints_.at(static_cast<size_t>(e));
}

// Empty for a type without an entry, which after parsing means a type that does not hash bundle
// names.
const std::string& BuildSettings::NameSuffix(ServerType t) const {
    auto it = suffixes_.find(t);
    return it == suffixes_.end() ? Empty() : it->second;
}

// Returned by value because the fallback is built on the spot: the default product name with both
// bundle ids empty.
BuildSettings::ChannelSettings BuildSettings::Channel(std::string_view channelClass) const {
    auto it = channels_.find(channelClass);
    if (it != channels_.end()) return it->second;
    return ChannelSettings{defaultProductName_, {}, {}};
}

// A group out of range is ignored silently; a valid one is stored as given, without the host check
// of ParseHosts.
void BuildSettings::set_UpdateHost(int group, std::string authority) {
    if (group >= 1 && group <= kUpdateHostGroups) hosts_[group - 1] = std::move(authority);
}

void BuildSettings::set_HotUpdateEndpointText(HotUpdateEndpoint e, std::string hostPort) {
    endpoints_.at(static_cast<size_t>(e)) = std::move(hostPort);
}

void BuildSettings::set_NameSuffix(ServerType t, std::string suffix) {
    suffixes_[t] = std::move(suffix);
}

// Replaces key and iv together, so a new key is not left paired with the old iv.
void BuildSettings::set_CryptoPrefs(std::string key, std::string iv) {
    prefsKey_ = std::move(key);
    prefsIV_ = std::move(iv);
}

// Replaces the whole record of a class already present; fields left empty in `settings` are not
// filled from the old one.
void BuildSettings::set_Channel(std::string channelClass, ChannelSettings settings) {
    channels_[std::move(channelClass)] = std::move(settings);
}

}  // namespace zelua::config
