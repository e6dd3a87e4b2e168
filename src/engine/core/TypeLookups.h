#pragma once
#include <typeinfo>
#include <utility>
#include <vector>

namespace lr {

/// Answers of earlier by-type searches (a component of an object, a system of the runtime),
/// kept until what was searched changes: a search by dynamic_cast walks each candidate's
/// class tree and compares type names, which added up to a fifth of a race's time. Its owner
/// forgets them whenever an entry is added, removed or destroyed. Main thread only.
class TypeLookups {
  public:
    /// The answer kept for T, or false when there is none yet.
    template <class T>
    bool find(T*& out) const {
        const std::type_info* key = &typeid(T);
        for (const auto& [type, found] : entries_)
            if (type == key) {
                out = static_cast<T*>(found);
                return true;
            }
        return false;
    }
    template <class T>
    T* remember(T* found) {
        entries_.emplace_back(&typeid(T), const_cast<void*>(static_cast<const void*>(found)));
        return found;
    }
    void forget() { entries_.clear(); }

  private:
    std::vector<std::pair<const std::type_info*, void*>> entries_;
};

}  // namespace lr
