/*
 * Couples a web request to a FileSink, which does the actual file work. Get builds the request and
 * installs a receiver; the setters only store values in the sink, so they must run before the
 * request is sent. The accessors read the same sink without a lock and mean something only once
 * the request is done.
 */
#include "vanto/web/FileReceiver.h"

#include "vanto/web/FileSink.h"

namespace vanto {

std::shared_ptr<WebRequest> FileReceiver::Get(std::string url, std::string path,
                                              std::shared_ptr<BodyFilter> filter) {
    auto request = WebRequest::Get(std::move(url));
    request->SetBodyReceiver(std::make_shared<FileReceiver>(std::move(path), std::move(filter)));
    return request;
}

// A request without a receiver, or with one of another kind, gives null through the cast.
FileReceiver* FileReceiver::Of(const WebRequest& request) {
    return dynamic_cast<FileReceiver*>(request.bodyReceiver().get());
}

FileReceiver::FileReceiver(std::string path, std::shared_ptr<BodyFilter> filter)
    : sink_(std::make_shared<web_detail::FileSink>()) {
    sink_->path = std::move(path);
    sink_->filter = std::move(filter);
}

FileReceiver::~FileReceiver() = default;

void FileReceiver::ResumeFrom(uint64_t offset, std::string validator) {
    sink_->resumeFrom = offset;
    sink_->ifRange = std::move(validator);
}

void FileReceiver::RecordResumeAt(std::string recordPath) {
    sink_->recordPath = std::move(recordPath);
}

// A body that could not go to its file has already ended the request; nothing is left to do.
Status FileReceiver::OnComplete(std::vector<uint8_t>&) {
    return {};
}

const std::string& FileReceiver::path() const {
    return sink_->path;
}
uint64_t FileReceiver::size() const {
    return sink_->size;
}
// All zeros until the sink's Finish has closed the digest.
std::array<uint8_t, 32> FileReceiver::sha256() const {
    return sink_->digest;
}
bool FileReceiver::resumed() const {
    return sink_->resumed;
}

}  // namespace vanto
