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
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vanto/web/WebRequest.h"

namespace vanto {

namespace web_detail {
struct FileSink;
}

// Changes a body on the transfer thread before it is written. One filter serves one file: a resumed
// download goes on with the state the filter reached in the attempt it continues.
class BodyFilter {
  public:
    virtual ~BodyFilter() = default;
    // Bytes held back at the start of a file until the filter has seen them.
    virtual size_t HeadLength() const { return 0; }
    // At the start of every new file, with its first HeadLength() bytes (fewer when the body is shorter).
    virtual void Begin(std::span<const uint8_t> head) {}
    // Consecutive pieces of the body, head included, changed in place.
    virtual void Apply(std::span<uint8_t> piece) = 0;
    // After Begin: one line of text from which RestoreState in another process goes on in the same way.
    virtual std::string SaveState() const { return {}; }
    // Instead of Begin, for a file resumed by another process; false for a state it cannot take.
    virtual bool RestoreState(std::string_view state) { return state.empty(); }
};

// What RecordResumeAt keeps beside a partial file.
struct ResumeRecord {
    std::string validator;  // the served file's strong ETag, else its Last-Modified
    uint64_t length = 0;    // of the whole body; 0 when the answer did not say
    std::string filterState;

    static std::optional<ResumeRecord> Read(const std::string& recordPath);
};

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

    bool OnComplete(std::vector<uint8_t>& body, std::string& error) override;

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
