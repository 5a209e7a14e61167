// The whitelist answer of the hot-update host: any body says listed or not.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "UpdateAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    zfuzz::WhitelistedBy(std::string(zfuzz::Text(data, size)));
    return 0;
}
