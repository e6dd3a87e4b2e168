/*
 * Feeds a timed script into the game, one cursor moving through its events as the clock reaches
 * them. Key and tilt events are done at once; a button or text action the handler refuses joins
 * pending_, while a button action with a wait is held in waiting_ and stops the cursor. Each frame
 * serves pending_ first, then waiting_, then newly due events, so older actions get their try
 * before younger ones.
 */
#include "engine/input/ScriptPlayer.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace lr {
namespace {

const char* actionName(ScriptEvent::Action a) {
    switch (a) {
        case ScriptEvent::Action::Press:
            return "press";
        case ScriptEvent::Action::Release:
            return "release";
        case ScriptEvent::Action::Click:
            return "click";
        case ScriptEvent::Action::Type:
            return "type";
        case ScriptEvent::Action::Tilt:
            return "tilt";
        case ScriptEvent::Action::Key:
            return "key";
    }
    return "?";
}

bool isButtonAction(ScriptEvent::Action a) {
    return a == ScriptEvent::Action::Press || a == ScriptEvent::Action::Release ||
           a == ScriptEvent::Action::Click;
}

}  // namespace

ScriptPlayer::ScriptPlayer(InputScript script, InputSystem* input)
    : script_(std::move(script)), input_(input) {}

bool ScriptPlayer::tryButton(const ScriptEvent& e) {
    return handler_ && handler_(actionName(e.action), e.arg);
}

void ScriptPlayer::apply(const ScriptEvent& e) {
    switch (e.action) {
        case ScriptEvent::Action::Key:
            if (input_) input_->feedKey(e.key, e.down);
            ++applied_;
            return;
        case ScriptEvent::Action::Tilt:
            if (input_) input_->setTilt(e.tilt);
            ++applied_;
            return;
        default:
            break;
    }
    // A button action waits behind an earlier one on the same button that is still retrying.
    const bool button = isButtonAction(e.action);
    const bool blocked = button && retrying_.count(e.arg) > 0;
    if (!blocked && tryButton(e)) {
        ++applied_;
        return;
    }
    // The count must match the button entries in pending_: onInput takes one off as each lands or
    // is dropped, and a leftover would block the button for good.
    if (button) ++retrying_[e.arg];
    pending_.push_back(e);
}

void ScriptPlayer::onInput(Runtime& rt) {
    if (!input_) input_ = rt.system<InputSystem>();
    double now = rt.time().unscaledTime();

    // First the retries, oldest first, so their order holds: one that lands or is given up
    // frees its button for the next one on it. Each costs one try, however many wait.
    std::unordered_set<std::string_view> stillWaiting;  // buttons of the entries kept so far
    // Entries are only marked in this loop and removed after it, because stillWaiting holds views
    // into their arg strings.
    std::vector<char> done(pending_.size(), 0);
    for (size_t i = 0; i < pending_.size(); ++i) {
        const ScriptEvent& e = pending_[i];
        const bool button = isButtonAction(e.action);
        const bool blocked = button && stillWaiting.count(e.arg) > 0;
        // The try comes before the age check, so an unblocked entry due at 2.0 gets a last attempt
        // in the first frame past 3.0 before it is dropped.
        if (!blocked && tryButton(e)) {
            ++applied_;
            done[i] = 1;
        } else if (now - e.time > kRetrySeconds) {
            std::string where = script_.sourceName() + ":" + std::to_string(e.line) + ": ";
            if (e.action == ScriptEvent::Action::Type)
                Log::warning(where + "no text field took '" + e.arg + "' within 1 s; skipped");
            else
                Log::warning(where + "no button '" + e.arg + "' to " + actionName(e.action) +
                             " within 1 s; skipped");
            ++dropped_;
            done[i] = 1;
        } else if (button) {
            stillWaiting.insert(e.arg);
        }
        if (done[i] && button) {
            auto it = retrying_.find(e.arg);
            if (it != retrying_.end() && --it->second == 0) retrying_.erase(it);
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < pending_.size(); ++i)
        if (!done[i]) {
            if (kept != i) pending_[kept] = std::move(pending_[i]);
            ++kept;
        }
    pending_.resize(kept);

    if (!resolveWaiting(now)) return;
    const auto& events = script_.events();
    // The small margin lets an event run on time when rounding in the sum leaves it a hair past
    // now.
    while (next_ < events.size() && events[next_].time + shift_ <= now + 1e-9) {
        ScriptEvent e = events[next_++];
        // From here the event carries its real due time, so the retry and wait limits count from
        // when it was due, not from the time written in the script.
        e.time += shift_;
        if (e.wait > 0.0 && isButtonAction(e.action)) {
            waiting_ = std::move(e);
            if (!resolveWaiting(now)) return;
            continue;
        }
        apply(e);
    }
}

bool ScriptPlayer::resolveWaiting(double now) {
    if (!waiting_) return true;
    const ScriptEvent& e = *waiting_;
    if (tryButton(e)) {
        ++applied_;
        // Due at 5.0 and landing at 7.5 adds 2.5, so with no earlier shift an event written for
        // 6.0 runs at 8.5.
        shift_ += now - e.time;
    } else if (now - e.time > e.wait) {
        Log::warning(script_.sourceName() + ":" + std::to_string(e.line) + ": no button '" + e.arg + "' to " +
                     actionName(e.action) + " within " + std::to_string(static_cast<int>(e.wait)) +
                     " s; skipped");
        ++dropped_;
        // Only the wait itself is added, not the part of a frame by which the limit was overshot.
        shift_ += e.wait;
    } else {
        return false;
    }
    waiting_.reset();
    return true;
}

}  // namespace lr
