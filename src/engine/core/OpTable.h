#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lr {

class Behaviour;

/// The operations a behaviour class can be called by name: timers (Invoke), SendMessage,
/// animation events and button bindings. Each class lists them once, in a static table.
class OpTable {
public:
    using Fn = std::function<void(Behaviour&, const std::string&)>;

    template <class T>
    struct Entry {
        std::string name;
        Fn fn;
        Entry(std::string n, void (T::*m)()) : name(std::move(n)) {
            fn = [m](Behaviour& b, const std::string&) { (static_cast<T&>(b).*m)(); };
        }
        Entry(std::string n, void (T::*m)(std::string)) : name(std::move(n)) {
            fn = [m](Behaviour& b, const std::string& a) { (static_cast<T&>(b).*m)(a); };
        }
        Entry(std::string n, void (T::*m)(const std::string&)) : name(std::move(n)) {
            fn = [m](Behaviour& b, const std::string& a) { (static_cast<T&>(b).*m)(a); };
        }
        Entry(std::string n, void (T::*m)(int)) : name(std::move(n)) {
            fn = [m](Behaviour& b, const std::string& a) { (static_cast<T&>(b).*m)(parseInt(a)); };
        }
    };

    OpTable() = default;
    /// Builds a table for class T; `base` (optional) is searched after T's own entries.
    template <class T>
    static OpTable of(std::initializer_list<Entry<T>> entries, const OpTable* base = nullptr) {
        OpTable t;
        t.base_ = base;
        for (auto& e : entries) t.ops_.emplace_back(e.name, e.fn);
        return t;
    }

    const Fn* find(std::string_view name) const {
        for (auto& [n, f] : ops_)
            if (n == name) return &f;
        return base_ ? base_->find(name) : nullptr;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& [n, f] : ops_) out.push_back(n);
        return out;
    }

private:
    static int parseInt(const std::string& s) {
        try {
            return s.empty() ? 0 : std::stoi(s);
        } catch (...) {
            return 0;
        }
    }
    std::vector<std::pair<std::string, Fn>> ops_;
    const OpTable* base_ = nullptr;
};

}  // namespace lr
