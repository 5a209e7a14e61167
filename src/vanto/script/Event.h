#pragma once
// A list of handlers that scripts and C++ can subscribe to. Script subscriptions are keyed by the Lua
// function so that `Remove(fn)` finds the handler `Add(fn)` made.
#include <functional>
#include <utility>
#include <vector>

namespace vanto {

template <class... A>
class Event {
public:
    using Handler = std::function<void(A...)>;
    struct Key {
        const void* a = nullptr;
        const void* b = nullptr;
        bool operator==(const Key&) const = default;
    };

    int Add(Handler h, Key key = {}) {
        handlers_.push_back({++lastId_, key, std::move(h)});
        return lastId_;
    }
    bool Remove(int id) {
        return Erase([&](const Entry& e) { return e.id == id; });
    }
    // Removes the most recent subscription made under `key` (a handler added twice needs two removes).
    bool RemoveKey(Key key) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (key.a && it->key == key) {
                handlers_.erase(std::next(it).base());
                return true;
            }
        return false;
    }
    // Handlers may add or remove subscriptions while the event runs; the call sees the list as it was.
    void Invoke(A... a) const {
        auto copy = handlers_;
        for (auto& e : copy) e.fn(a...);
    }
    void Clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

private:
    struct Entry {
        int id;
        Key key;
        Handler fn;
    };
    template <class P>
    bool Erase(P pred) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (pred(*it)) {
                handlers_.erase(it);
                return true;
            }
        return false;
    }
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

}  // namespace vanto
