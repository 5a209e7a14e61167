#pragma once
// A multicast event whose handlers may be added and removed while it is raised. Copies share the
// handler list, so a pump can keep raising it after its owner is gone.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace zelua::gameserver {

template <class... A>
class SharedEvent {
  public:
    using Handler = std::function<void(A...)>;

    // Returns the id that Remove takes.
    int Add(Handler h) {
        std::lock_guard lock(impl->mutex);
        impl->handlers.emplace_back(impl->nextId, std::move(h));
        return impl->nextId++;
    }
    void Remove(int id) {
        std::lock_guard lock(impl->mutex);
        std::erase_if(impl->handlers, [id](const auto& e) { return e.first == id; });
    }
    // Identifies this handler list for as long as it lives (copies share it).
    std::weak_ptr<const void> token() const { return impl; }
    bool HasHandlers() const {
        std::lock_guard lock(impl->mutex);
        return !impl->handlers.empty();
    }
    // Handlers run outside the lock, in subscription order, on the caller's thread.
    void Raise(A... args) const {
        std::vector<std::pair<int, Handler>> snapshot;
        {
            std::lock_guard lock(impl->mutex);
            snapshot = impl->handlers;
        }
        for (auto& [id, h] : snapshot)
            if (h) h(args...);
    }

  private:
    struct Impl {
        mutable std::mutex mutex;
        std::vector<std::pair<int, Handler>> handlers;
        int nextId = 1;
    };
    std::shared_ptr<Impl> impl = std::make_shared<Impl>();
};

}  // namespace zelua::gameserver
