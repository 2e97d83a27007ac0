#pragma once
// Delivery latencies of an export: the median of the recent ones and the
// worst of all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace airv::exports {

class LatencyStats {
  public:
    explicit LatencyStats(std::size_t window = 4096) : window_(std::max<std::size_t>(window, 1)) {}

    void Add(std::int64_t ms) {
        if (recent_.size() < window_)
            recent_.push_back(ms);
        else
            recent_[next_] = ms;
        next_ = (next_ + 1) % window_;
        worst_ = count_ == 0 ? ms : std::max(worst_, ms);
        ++count_;
    }
    std::uint64_t Count() const { return count_; }
    std::int64_t Worst() const { return worst_; }
    // Median of the last `window` values (the lower one of an even count); 0 when empty.
    std::int64_t Median() const {
        if (recent_.empty()) return 0;
        std::vector<std::int64_t> v = recent_;
        const auto mid = v.begin() + static_cast<std::ptrdiff_t>((v.size() - 1) / 2);
        std::nth_element(v.begin(), mid, v.end());
        return *mid;
    }

  private:
    std::size_t window_;
    std::vector<std::int64_t> recent_;
    std::size_t next_ = 0;
    std::uint64_t count_ = 0;
    std::int64_t worst_ = 0;
};

}  // namespace airv::exports
