#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace vanto {

// Any thread may post; the tasks run on the main thread at the start of the next frame, in order.
class MainThread {
public:
    static void Post(std::function<void()> task);
    // A message to the scene object named `objectName`, delivered to the behaviours that registered
    // `methodName`. An object or method that is not there is a warning in the engine log.
    static void SendMessage(std::string objectName, std::string methodName, std::string text);
    static bool IsMainThread();

private:
    friend class Engine;
    // The engine's thread becomes the main thread.
    static void Adopt();
    // The tasks posted so far, taken out of the queue; none made when nothing was posted, so an idle
    // frame allocates nothing.
    static std::optional<std::deque<std::function<void()>>> TakePosted();
    static void DropPosted();
};

}  // namespace vanto
