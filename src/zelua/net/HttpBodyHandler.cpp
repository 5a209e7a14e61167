#include "zelua/net/HttpBodyHandler.h"

namespace zelua::net {

const std::vector<uint8_t>& HttpBodyHandler::data() const {
    static const std::vector<uint8_t> noBytes;
    return request_ ? request_->data() : noBytes;
}

}  // namespace zelua::net
