/*
 * Runs a small question-and-answer state held in waiting_ and control_. A press on a row goes
 * through wait(), which records the control and what kind of input is expected; Update() then
 * polls for that input each frame and hands it to KeyBindings. A refused key leaves the question
 * open, an accepted one closes it. Captions are redrawn by Refresh(), which also notes the key
 * table's change count so that Update() can spot changes made elsewhere.
 */
#include "game/menu/Controlspage.h"

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/menu/Pageprotocol.h"
#include "game/menu/Settingspage.h"

lr::Ref<Controlspage> Controlspage::Obj;

namespace {

void setText(const lr::Ref<lr::Text>& t, const std::string& s) {
    if (lr::Text* text = t.get()) text->text = s;
}

std::string padName(KeyBindings::Remappable what, lr::PadButton b) {
    // B is the back key, and the back key pauses too.
    if (b == lr::PadButton::Count) return what == KeyBindings::Remappable::Pause ? "B" : "\u2014";
    return std::string(lr::padButtonName(b));
}

}  // namespace

void Controlspage::Awake() {
    // Obj is set before the page hides itself, so other pages can still reach it while it is
    // inactive.
    Obj = this;
    gameObject().SetActive(false);
}

void Controlspage::OnEnable() {
    // A question left open when the page was last closed is dropped here; otherwise the first key
    // pressed after reopening would be taken as its answer.
    waiting_ = Waiting::None;
    setText(Statustext, "Press a key or a button to move it");
    Refresh();
}

void Controlspage::Controlsup() {
    Pageprotocol::Open(*this, Setanim);
    Refresh();
}

void Controlspage::ControlsDown() {
    Pageprotocol::Slideout(Setanim);
    Closepopup();
}

void Controlspage::Closepopup() {
    Pageprotocol::Closepopup(*this);
}

void Controlspage::Disablenow() {
    gameObject().SetActive(false);
}

void Controlspage::Backtosettings() {
    ControlsDown();
    Pageprotocol::Openlater(Settingspage::Obj, "Settingsup");
}

void Controlspage::wait(const std::string& control, Waiting what) {
    KeyBindings::Remappable found = KeyBindings::Remappable::Count;
    // Finds the control by its stored name. For a controller button the entry must also have pad
    // set; an unknown name, or a control without a pad entry, leaves found at Count and the press
    // is ignored.
    for (const KeyBindings::Remap& r : KeyBindings::remaps())
        if (control == r.stored && (what == Waiting::Key || r.pad)) found = r.what;
    if (found == KeyBindings::Remappable::Count) return;
    // The same press again puts the question away.
    if (waiting_ == what && control_ == found) {
        waiting_ = Waiting::None;
        setText(Statustext, "Press a key or a button to move it");
        Refresh();
        return;
    }
    waiting_ = what;
    control_ = found;
    // Redraws all rows before the prompt is written, so a row asked about just before gets its key
    // name back and only one row shows a prompt.
    Refresh();
    for (const Row& row : Rows)
        if (row.what == found)
            setText(what == Waiting::Key ? row.key : row.pad, what == Waiting::Key ? "PRESS A KEY" : "PRESS");
    // The remaps are indexed by the enum's value, so their order must match the order of
    // Remappable.
    setText(Statustext,
            std::string(KeyBindings::remaps()[static_cast<size_t>(found)].title) +
                (what == Waiting::Key ? ": press its new key" : ": press its new controller button"));
}

void Controlspage::Waitforkey(const std::string& control) {
    wait(control, Waiting::Key);
}

void Controlspage::Waitforpad(const std::string& control) {
    wait(control, Waiting::Pad);
}

void Controlspage::Update() {
    if (waiting_ == Waiting::Key) {
        // Only the kind of input asked for is read: while a key is awaited, a controller button
        // does not answer. None means no key yet, and the question stays open.
        const lr::KeyCode k = lr::Input::keyboardKeyPressed();
        if (k == lr::KeyCode::None) return;
        // On a refusal waiting_ is left as it is, so the next key is tried for the same control
        // without another press on the row.
        if (!KeyBindings::remapKey(control_, k)) {
            setText(Statustext, KeyBindings::keyName(k) + " stays with the game: try another key");
            return;
        }
    } else if (waiting_ == Waiting::Pad) {
        const lr::PadButton b = lr::Input::padButtonPressed();
        if (b == lr::PadButton::Count) return;
        if (!KeyBindings::remapPad(control_, b)) {
            setText(Statustext,
                    std::string(lr::padButtonName(b)) + " stays with the game: try another button");
            return;
        }
    } else {
        // With no question open, a differing change count means the bindings were changed since
        // the last redraw. While a question is open this check is skipped, which keeps the prompt
        // from being overwritten.
        if (KeyBindings::changes() != shown_) Refresh();
        return;
    }
    waiting_ = Waiting::None;
    setText(Statustext, "Moved. Every hint shows the new one");
    Refresh();
}

void Controlspage::Resetcontrols() {
    KeyBindings::resetRemapping();
    waiting_ = Waiting::None;
    setText(Statustext, "Every control is back where the game ships it");
    Refresh();
}

void Controlspage::Refresh() {
    // Recording the count here keeps Update() from redrawing every frame. The field starts at the
    // largest 64-bit value, so a first count of 0 still counts as different.
    shown_ = KeyBindings::changes();
    for (const Row& row : Rows) {
        setText(row.key, KeyBindings::keyName(KeyBindings::remappedKey(row.what)));
        setText(row.pad, padName(row.what, KeyBindings::remappedPad(row.what)));
    }
    setText(Hinttext, KeyBindings::pagesHint() + "\n" + KeyBindings::raceHint());
}

const lr::OpTable* Controlspage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Controlspage>({
        {"Controlsup", &Controlspage::Controlsup},
        {"ControlsDown", &Controlspage::ControlsDown},
        {"Closepopup", &Controlspage::Closepopup},
        {"Disablenow", &Controlspage::Disablenow},
        {"Waitforkey", &Controlspage::Waitforkey},
        {"Waitforpad", &Controlspage::Waitforpad},
        {"Resetcontrols", &Controlspage::Resetcontrols},
        {"Backtosettings", &Controlspage::Backtosettings},
        {"Refresh", &Controlspage::Refresh},
    });
    return &table;
}
