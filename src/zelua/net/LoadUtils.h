#pragma once
// The static front scripts call for small remote resources and their cached copies.
#include <string>

namespace App::UI {

class LoadUtils {
public:
    // Unpacks the cached copy of a zip archive (the web cache file of `url`) into `fileDir`; false when
    // there is no cached copy or it is no readable archive. Entries wrapped in a folder named after the
    // archive lose that folder; no entry is written outside `fileDir`.
    static bool Decompress(const std::string& url, const std::string& fileDir);
};

}  // namespace App::UI
