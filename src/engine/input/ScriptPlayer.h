#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/input/InputScript.h"

namespace lr {

class InputSystem;

/// Plays an InputScript against the runtime's unscaled clock (so it runs on while the game
/// is paused). Each frame's onInput applies every event that has come due, before any game
/// code of the frame: keys and tilt go straight to the InputSystem, button and text
/// actions to the handler the app sets. Main thread only.
///
/// A button action the handler cannot place (it returns false) is tried again every frame
/// for up to one second of script time, then dropped with a warning; later actions on the
/// same button wait behind it so they keep their order. One with "wait S" is tried for up to
/// S seconds while the rest of the script waits, and every later event then runs as much
/// later as it waited: a script can wait for a page whose moment depends on the ride.
class ScriptPlayer : public RuntimeSystem {
  public:
    /// action is "press", "release", "click" or "type"; arg the button name or the text.
    /// Returns false when the button (or a focused text field) is not there yet.
    using ButtonHandler = std::function<bool(const std::string& action, const std::string& arg)>;

    /// `input` may be null: the runtime's InputSystem is then looked up at the first frame.
    explicit ScriptPlayer(InputScript script, InputSystem* input = nullptr);

    void setButtonHandler(ButtonHandler handler) { handler_ = std::move(handler); }
    void onInput(Runtime& rt) override;

    /// Every event has been applied or given up on.
    bool finished() const { return next_ >= script_.events().size() && pending_.empty() && !waiting_; }
    size_t appliedCount() const { return applied_; }
    size_t droppedCount() const { return dropped_; }

    /// How long a button action is retried, in seconds of script time.
    static constexpr double kRetrySeconds = 1.0;

  private:
    bool tryButton(const ScriptEvent& e);
    void apply(const ScriptEvent& e);
    /// The waiting action, tried again; true when the script may go on.
    bool resolveWaiting(double now);

    InputScript script_;
    InputSystem* input_ = nullptr;
    ButtonHandler handler_;
    size_t next_ = 0;
    std::vector<ScriptEvent> pending_;  // times as due, waits included
    std::unordered_map<std::string, size_t> retrying_;  // button -> its button actions in pending_
    std::optional<ScriptEvent> waiting_;
    double shift_ = 0.0;  // seconds the script runs late after its waits
    size_t applied_ = 0;
    size_t dropped_ = 0;
};

}  // namespace lr
