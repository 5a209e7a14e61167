#pragma once
// Runs every web request of the engine: one libcurl multi handle on one background transfer thread.
// The thread queues finished transfers and progress; the main thread applies them only inside
// DeliverCompletions, which the frame loop calls once per frame.
#include <cstddef>
#include <memory>
#include <thread>

namespace vanto {

class WebRequest;
namespace web_detail {
struct ServiceCore;
}

class WebService {
  public:
    WebService();
    // Stops the thread and aborts every transfer; requests still running end at once as
    // ConnectionError "Request aborted". Unregisters itself when it is Current().
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    static WebService* Current();
    static void SetCurrent(WebService* service);

    // Main thread: applies queued progress and completions (body receivers run here).
    void DeliverCompletions();

    // Finished transfers waiting for the next delivery.
    std::size_t PendingCompletionCount() const;
    // Requests sent to this service and not yet delivered.
    std::size_t ActiveRequestCount() const;

  private:
    friend class WebRequest;
    void Submit(const std::shared_ptr<WebRequest>& request);

    std::shared_ptr<web_detail::ServiceCore> core_;
    std::thread thread_;
};

}  // namespace vanto
