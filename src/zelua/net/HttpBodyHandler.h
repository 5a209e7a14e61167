#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vanto/web/WebRequest.h"

namespace zelua::net {

// The response body of a web request, as its callback sees it: text and bytes, no status.
class HttpBodyHandler {
public:
    explicit HttpBodyHandler(const vanto::WebRequest* request) : request_(request) {}
    std::string text() const { return request_ ? request_->text() : std::string(); }
    const std::vector<uint8_t>& data() const;
    // The request behind the body (a texture download's carries its texture), or null.
    const vanto::WebRequest* request() const { return request_; }

private:
    const vanto::WebRequest* request_;
};

}  // namespace zelua::net
