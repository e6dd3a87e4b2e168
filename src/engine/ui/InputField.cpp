/*
 * Edits one line of UTF-8 text that grows and shrinks only at its end. Text set by code and text
 * typed pass through the same filter, and a change updates the linked text and placeholder before
 * listeners hear of it. Typing and backspace work only between activate and deactivate, which also
 * take and give back the UI system's focus.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace lr {

namespace {
size_t limitOf(int characterLimit) {
    return characterLimit > 0 ? static_cast<size_t>(characterLimit) : SIZE_MAX;
}

// Keeps at most `limit` code points, dropping broken UTF-8 and control characters: a name
// field holds one line of printable text.
std::string sanitise(std::string_view in, size_t limit) {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < in.size() && count < limit;) {
        size_t n = utf8::sequenceLength(in, i);
        if (n == 0) {
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (n == 1 && (c < 0x20 || c == 0x7F)) {
            ++i;
            continue;
        }
        out.append(in.substr(i, n));
        // Dropped bytes don't use up the limit: with limit 2, "a", a tab, "b", "c" gives "ab".
        ++count;
        i += n;
    }
    return out;
}
}  // namespace

void InputField::setText(const std::string& s) {
    std::string next = sanitise(s, limitOf(characterLimit));
    // Compared after filtering, so input that differs only in dropped characters fires nothing.
    if (next == text_) return;
    text_ = std::move(next);
    refresh();
    onValueChanged.invoke(text_);
}

void InputField::activate() {
    if (focused_ || !isInteractable()) return;
    focused_ = true;
    if (UiSystem* ui = UiSystem::current()) ui->setFocus(this);
}

void InputField::deactivate() {
    if (!focused_) return;
    // Cleared before the calls below, so a nested deactivate returns at once and onEndEdit fires
    // once.
    focused_ = false;
    if (UiSystem* ui = UiSystem::current(); ui && ui->focusedField() == this) ui->setFocus(nullptr);
    onEndEdit.invoke(text_);
}

int InputField::feedText(std::string_view utf8Text) {
    if (!focused_ || !isInteractable()) return 0;
    size_t have = utf8::length(text_), limit = limitOf(characterLimit);
    // Also keeps limit - have from wrapping round when the limit was lowered below the present
    // length.
    if (have >= limit) return 0;
    std::string add = sanitise(utf8Text, limit - have);
    if (add.empty()) return 0;
    text_ += add;
    refresh();
    onValueChanged.invoke(text_);
    return static_cast<int>(utf8::length(add));
}

void InputField::backspace() {
    if (!focused_ || text_.empty()) return;
    text_.erase(utf8::lastStart(text_));
    refresh();
    onValueChanged.invoke(text_);
}

void InputField::refresh() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Text* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::OnPointerDown(const PointerEvent&) {
    activate();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    deactivate();
}

void InputField::Start() {
    refresh();
}

}  // namespace lr
