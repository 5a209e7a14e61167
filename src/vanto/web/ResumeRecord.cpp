/*
 * Reads back the text record that FileSink::WriteRecord writes, one "key value" pair to a line.
 * Unknown keys are skipped, and a repeated key takes its last value.
 */
#include "vanto/web/ResumeRecord.h"

#include <fstream>
#include <sstream>

#include "vanto/web/FileSink.h"

namespace vanto {

std::optional<ResumeRecord> ResumeRecord::Read(const std::string& recordPath) {
    std::ifstream in(recordPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().size() > 4096) return std::nullopt;
    ResumeRecord record;
    bool haveValidator = false, haveLength = false, haveFilter = false;
    std::string line;
    while (std::getline(text, line)) {
        // Split at the first space only, so a validator that contains spaces stays whole.
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (key == "validator") {
            record.validator = value;
            haveValidator = !value.empty();
        } else if (key == "length") {
            const std::optional<uint64_t> n = web_detail::ParseCount(value);
            record.length = n.value_or(0);
            haveLength = n.has_value();
        } else if (key == "filter") {
            record.filterState = value;
            haveFilter = true;
        }
    }
    // An empty filter value is valid, as is length 0, but all three lines must be present and the
    // validator must not be empty.
    if (!haveValidator || !haveLength || !haveFilter) return std::nullopt;
    return record;
}

}  // namespace vanto
