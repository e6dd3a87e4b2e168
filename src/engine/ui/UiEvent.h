#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace lr {

class Behaviour;

/// The button events a listener can be bound to.
enum class UiEvent { PointerDown, PointerUp, Click };

/// An ordered list of listeners. Each is a function, or a binding to a named operation of a
/// behaviour (called through callOperation, with an optional string argument); binding a
/// name the behaviour does not list is a fault (reportFault), and a binding whose behaviour
/// was destroyed is skipped. Listeners added while the list runs wait for
/// the next run. Main thread only.
class UiEventList {
  public:
    void add(std::function<void()> fn);
    void bind(Behaviour* target, std::string operation, std::string arg = {});
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    /// Calls every listener in order.
    void invoke() const;
    /// Names of the bound operations, in order.
    std::vector<std::string> boundNames() const;
    bool hasBinding(std::string_view operation) const;

  private:
    struct Entry {
        std::function<void()> fn;
        Ref<Behaviour> target;
        std::string operation, arg;
    };
    std::vector<Entry> entries_;
};

/// A list of listeners taking a value (text fields, scroll bars).
template <class T>
class UiValueEvent {
  public:
    void add(std::function<void(const T&)> fn) { fns_.push_back(std::move(fn)); }
    void clear() { fns_.clear(); }
    size_t size() const { return fns_.size(); }
    void invoke(const T& v) const {
        auto copy = fns_;
        for (auto& f : copy) f(v);
    }

  private:
    std::vector<std::function<void(const T&)>> fns_;
};

}  // namespace lr
