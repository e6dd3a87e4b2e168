#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace lr {

class Text;

/// A one-line text entry. A click focuses it; typed text (UTF-8, from the platform's text
/// input) is appended up to `characterLimit` characters (0: no limit; characters, not
/// bytes); backspace removes the last character; Enter or a click elsewhere ends editing.
/// Control characters and broken UTF-8 are dropped. The placeholder shows while empty.
class InputField : public Selectable {
  public:
    /// Shows the typed text (a child Text, usually).
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Text> placeholder;
    int characterLimit = 0;

    UiValueEvent<std::string> onValueChanged;
    UiValueEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    /// Sets the text (cut to the limit) without ending editing; fires onValueChanged on change.
    void setText(const std::string& s);

    bool isFocused() const { return focused_; }
    void activate();
    /// Ends editing: fires onEndEdit with the text.
    void deactivate();

    /// Appends typed text at the end. Ignored unless focused. Returns the characters taken.
    int feedText(std::string_view utf8);
    void backspace();

    void OnPointerDown(const PointerEvent& e) override;
    void OnDisable() override;
    void Start() override;

  private:
    void refresh();
    std::string text_;
    bool focused_ = false;
};

}  // namespace lr
