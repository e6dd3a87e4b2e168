#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace lr::services {

/// What a scriptable fake was asked to do, one line a call in the order they came, for tests
/// to check.
class CallLog {
  public:
    const std::vector<std::string>& calls() const { return calls_; }
    /// Number of recorded calls that start with `prefix`.
    int count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

  protected:
    void record(std::string call) { calls_.push_back(std::move(call)); }

  private:
    std::vector<std::string> calls_;
};

}  // namespace lr::services
