/*
 * Path work here is purely lexical: no function touches the file system, so links and existence
 * play no part. JoinConfined rewrites backslashes, refuses rooted and drive forms, lets Normalize
 * fold the dots, and hands what is left to Combine. The file-name helpers share LastSep and split
 * at either separator, while Normalize splits at "/" only.
 */
#include "vanto/base/Path.h"

#include <vector>

namespace vanto::path {

namespace {

bool IsSep(char c) {
    return c == '/' || c == '\\';
}

size_t LastSep(std::string_view p) {
    size_t i = p.find_last_of("/\\");
    return i;
}

}  // namespace

// Leading slashes of `b` go before the empty checks, so "a" with "/" gives plain "a".
std::string Combine(std::string_view a, std::string_view b) {
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    if (!IsSep(out.back())) out += '/';
    out += b;
    return out;
}

std::string Normalize(std::string_view p) {
    if (p.empty()) return {};
    const bool rooted = p.front() == '/';
    std::vector<std::string_view> parts;
    size_t start = 0;
    // `<=` lets a path that ends in "/" run one last round with an empty part, which is skipped.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        std::string_view part = p.substr(start, end - start);
        // "a/../../b" pushes "a", pops it, keeps the second ".." and yields "../b"; "/../b" has a
        // root to stop at and yields "/b".
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!rooted)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = rooted ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    if (out.empty()) out = ".";
    return out;
}

std::optional<std::string> JoinConfined(std::string_view base, std::string_view relative) {
    if (relative.find('\0') != std::string_view::npos) return std::nullopt;
    std::string rel(relative);
    for (char& c : rel)
        if (c == '\\') c = '/';
    if (!rel.empty() && rel.front() == '/') return std::nullopt;
    if (rel.size() >= 2 && rel[1] == ':') return std::nullopt;  // drive path
    std::string norm = Normalize(rel);
    // Testing after Normalize is enough, because unresolved ".." parts can then stand only at the
    // front. A name like "..a" still passes.
    if (norm == ".." || norm.starts_with("../")) return std::nullopt;
    if (norm.empty() || norm == ".") return std::string(base);
    return Combine(base, norm);
}

std::string GetFileName(std::string_view p) {
    size_t s = LastSep(p);
    return std::string(s == std::string_view::npos ? p : p.substr(s + 1));
}

std::string GetDirectoryName(std::string_view p) {
    size_t s = LastSep(p);
    if (s == std::string_view::npos) return {};
    std::string_view dir = p.substr(0, s);
    while (!dir.empty() && IsSep(dir.back())) dir.remove_suffix(1);
    if (dir.empty()) return IsSep(p.front()) && s + 1 < p.size() ? std::string(1, p.front()) : std::string();
    std::string out;
    for (char c : dir)
        if (!(IsSep(c) && !out.empty() && IsSep(out.back()))) out += c;
    return out;
}

std::string GetExtension(std::string_view p) {
    std::string name = GetFileName(p);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return {};
    return name.substr(dot);
}

std::string GetFileNameWithoutExtension(std::string_view p) {
    std::string name = GetFileName(p);
    size_t dot = name.rfind('.');
    // "a.tar.gz" gives "a.tar", and ".cfg" gives "" because its only dot comes first.
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace vanto::path
