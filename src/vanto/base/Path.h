#pragma once
// Lexical path helpers with "/" as the separator ("\" is also read as one by the file-name helpers).
#include <optional>
#include <string>
#include <string_view>

namespace vanto::path {

// Joins with "/". A rooted `b` is read as relative to `a`, so the base is never dropped.
std::string Combine(std::string_view a, std::string_view b);
// `relative` under `base`, or nullopt when it would leave `base`: a ".." above it, an absolute or drive
// path, or a NUL byte. Backslashes count as separators. An empty or "." relative gives `base`.
std::optional<std::string> JoinConfined(std::string_view base, std::string_view relative);
// Collapses "//" and "./" and resolves ".." lexically; no trailing "/" except for the root.
// Leading ".." of a relative path are kept; ".." above the root of an absolute path is dropped.
std::string Normalize(std::string_view p);

std::string GetFileName(std::string_view p);
// The part before the last separator, without trailing separators; "/" for a file in the root, "" for
// a bare name or the root itself.
std::string GetDirectoryName(std::string_view p);
// From the last "." of the file name, dot included; "" when there is none or it is the last character.
std::string GetExtension(std::string_view p);
std::string GetFileNameWithoutExtension(std::string_view p);

}  // namespace vanto::path
