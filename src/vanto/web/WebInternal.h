#pragma once
// Shared between WebRequest and WebService only; keeps curl out of the public headers.
#include <optional>
#include <string>

#include "vanto/web/FileSink.h"
#include "vanto/web/Job.h"
#include "vanto/web/Outcome.h"
#include "vanto/web/ServiceCore.h"

namespace vanto::web_detail {

const char* StandardReasonPhrase(long code);

// A local file's contents as a finished transfer, into `sink` when there is one.
Outcome ReadLocalFile(const std::string& path, FileSink* sink);
// "file://" URLs and bare paths: the path to read; nothing for a URL of another scheme.
std::optional<std::string> LocalPathOf(const std::string& url);

}  // namespace vanto::web_detail
