#pragma once

#include <deque>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace lr {

class Text;
class GameObject;

/// Short messages, one after another, each for `duration` seconds of real time (they keep
/// going while the game is paused). A toast stands low in the middle of the screen unless a
/// control is there, then high in the middle or halfway down, wherever it covers least, and it
/// moves when a page opens under it. The overlay builds itself on the first message and
/// survives scene loads. Main thread only.
class Toasts : public Behaviour {
  public:
    static constexpr float duration = 2.5f;
    /// Queues a message on the current runtime's overlay (built on first use).
    static void show(const std::string& text);
    /// The overlay of the current runtime, or null before the first message.
    static Toasts* instance();

    /// The message on screen now (empty when none).
    const std::string& current() const { return current_; }
    size_t queued() const { return queue_.size(); }

    void Update() override;

  private:
    void enqueue(const std::string& text);
    void showNext();
    /// Puts the toast where it hides nothing it can keep clear of; `fresh` for a new message.
    void place(bool fresh);
    std::deque<std::string> queue_;
    std::string current_;
    float left_ = 0.0f;
    size_t slot_ = 0;
    Ref<GameObject> panel_;
    Ref<Text> label_;
};

}  // namespace lr
