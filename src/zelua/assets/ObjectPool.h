#pragma once
// Objects handed back when their user is done and handed out again before new ones are made, so that
// the busy paths (loaders, requests, the asset cache's references) do not allocate each time.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace AssetBundles {

class PoolBase {
  public:
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    // Empties the pool and numbers the next object made 1 again.
    virtual void Reset() = 0;

  protected:
    PoolBase();
    ~PoolBase();
};

// Empties every pool and restarts their numbering (the state of a fresh process); for tests.
void ResetPools();

template <class T>
class ObjectPool final : public PoolBase {
  public:
    // `made` sees each new object with its number, counted from 1 since the last reset; `reset` runs on
    // every Reset, for state that belongs with the pool.
    ObjectPool() = default;
    explicit ObjectPool(std::function<void(T&, int)> made, std::function<void()> reset = nullptr)
        : made_(std::move(made)), reset_(std::move(reset)) {}

    // The oldest object handed back, or a new one.
    std::shared_ptr<T> Get() {
        if (!free_.empty()) {
            auto obj = std::move(free_.front());
            free_.pop_front();
            return obj;
        }
        auto obj = std::make_shared<T>();
        ++madeCount_;
        if (made_) made_(*obj, madeCount_);
        return obj;
    }
    void Recycle(std::shared_ptr<T> obj) { free_.push_back(std::move(obj)); }
    size_t Count() const { return free_.size(); }

    void Reset() override {
        free_.clear();
        madeCount_ = 0;
        if (reset_) reset_();
    }

  private:
    std::deque<std::shared_ptr<T>> free_;
    int madeCount_ = 0;
    std::function<void(T&, int)> made_;
    std::function<void()> reset_;
};

}  // namespace AssetBundles
