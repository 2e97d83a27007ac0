#pragma once
// What stands between a sample and a receiver that may be slow or gone: a
// bounded queue that drops its oldest item when full (and counts it), and the
// back-off between failed deliveries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace airv::exports {

template <class T>
class BoundedQueue {
  public:
    explicit BoundedQueue(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

    std::size_t Size() const { return items_.size(); }
    std::size_t Capacity() const { return capacity_; }
    bool Empty() const { return items_.empty(); }
    // Items thrown away so far because the queue was full.
    std::uint64_t Dropped() const { return dropped_; }

    // Appends; when full, the oldest item makes room. The newest readings
    // matter most to a dashboard.
    void Push(T item) {
        if (items_.size() >= capacity_) {
            items_.pop_front();
            ++dropped_;
        }
        items_.push_back(std::move(item));
    }

    // Removes and returns up to `n` items from the front (oldest first).
    std::vector<T> TakeFront(std::size_t n) {
        n = std::min(n, items_.size());
        std::vector<T> out;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(std::move(items_.front()));
            items_.pop_front();
        }
        return out;
    }

    // Puts items that could not be delivered back in front, in their order.
    // What no longer fits is dropped, oldest first, and counted.
    void ReturnFront(std::vector<T> items) {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (items_.size() >= capacity_) {
                // The queue is full of newer items: everything older goes.
                dropped_ += static_cast<std::uint64_t>(items.rend() - it);
                break;
            }
            items_.push_front(std::move(*it));
        }
    }

    // Counts items given up for another reason (a receiver refused them).
    void CountDropped(std::uint64_t n) { dropped_ += n; }

  private:
    std::size_t capacity_;
    std::deque<T> items_;
    std::uint64_t dropped_ = 0;
};

// Doubling delays between retries, from `firstMs` up to `maxMs`.
class Backoff {
  public:
    Backoff(std::int64_t firstMs = 500, std::int64_t maxMs = 30'000)
        : firstMs_(std::max<std::int64_t>(firstMs, 1)), maxMs_(std::max(maxMs, firstMs_)) {}
    // The wait before the next try after one more failure.
    std::int64_t NextDelayMs() {
        std::int64_t d = firstMs_;
        for (int i = 0; i < failures_ && d < maxMs_; ++i) d *= 2;
        ++failures_;
        return std::min(d, maxMs_);
    }
    void Reset() { failures_ = 0; }
    int Failures() const { return failures_; }

  private:
    std::int64_t firstMs_;
    std::int64_t maxMs_;
    int failures_ = 0;
};

}  // namespace airv::exports
