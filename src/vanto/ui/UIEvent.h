#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vanto::ui {

// Listeners in the order they were added. Invoking runs a snapshot of the list, so a listener may add
// or remove listeners (even all of them) while it runs; removed ones that have not run yet do not run.
template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;
    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        int id = nextId_++;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    bool RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(Args... args) {
        auto snapshot = listeners_;
        for (auto& entry : snapshot) {
            if (!Contains(entry.id)) continue;
            (*entry.fn)(args...);
        }
    }

  private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };
    bool Contains(int id) const {
        for (auto& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace vanto::ui
