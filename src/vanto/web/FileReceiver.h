#pragma once
// The file kind of web request: the body of a successful answer is written to a file as it arrives, on
// the transfer thread, through an optional filter, and digested (SHA-256) on the way; nothing of it is
// held in memory. An error answer (status 400 or above) keeps its body in memory as usual.
//
// Resuming: with ResumeFrom, the request asks for the rest of the file ("Range: bytes=N-") on condition
// that the served file still has the validator given ("If-Range"). A 206 answer continues the file; a
// full answer (the server has no ranges, or the file changed) starts it again.
//
// Across processes: with RecordResumeAt, a small record beside the file names what a later process needs
// to go on (the validator, the body's full length, the filter's state) from the moment the body starts
// going to the file; the bytes so far are the file itself.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "vanto/web/BodyFilter.h"
#include "vanto/web/ResumeRecord.h"
#include "vanto/web/WebRequest.h"

namespace vanto {

namespace web_detail {
struct FileSink;
}

class FileReceiver : public BodyReceiver {
  public:
    // A GET of `url` into `path` (created, or replaced as a whole unless resumed), not yet sent.
    static std::shared_ptr<WebRequest> Get(std::string url, std::string path,
                                           std::shared_ptr<BodyFilter> filter = nullptr);
    // The handler of a request made by Get, or null.
    static FileReceiver* Of(const WebRequest& request);

    FileReceiver(std::string path, std::shared_ptr<BodyFilter> filter);
    ~FileReceiver() override;

    // Before sending: the file's first `offset` bytes are the body's already; ask for the rest while the
    // served file's ETag or Last-Modified is still `validator`.
    void ResumeFrom(uint64_t offset, std::string validator);
    // Before sending: keep the record at `recordPath` while the body goes to the file. Written once the
    // filter has seen the head of an answer that carries a validator; an answer without one, or one that
    // starts the file again, removes an older record first.
    void RecordResumeAt(std::string recordPath);

    Status OnComplete(std::vector<uint8_t>& body) override;

    // After the request is done.
    const std::string& path() const;
    uint64_t size() const;                   // bytes in the file
    std::array<uint8_t, 32> sha256() const;  // of the file's bytes, for a successful request
    bool resumed() const;                    // the answer continued the bytes already in the file

  private:
    friend class WebService;
    friend class WebRequest;
    std::shared_ptr<web_detail::FileSink> sink_;
};

}  // namespace vanto
