#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiMesh.h"

namespace lr {

class Button;
class Canvas;
class GameObject;
class Graphic;
class InputField;
class Runtime;
class Selectable;
class UiPainter;

/// Keys the UI reacts to (keyboard navigation and text editing).
enum class UiKey { Up, Down, Left, Right, Enter, Backspace };

/// Runs the UI of one runtime: pointer and touch dispatch (down, up, click, drag, wheel),
/// keyboard navigation between buttons, text entry into the focused field, and drawing of
/// every live canvas through a painter. Each pointer id (mouse, every finger, automated
/// presses) presses its own control, so one finger can hold the accelerator while another
/// steers. Hit tests start at the canvas with the highest sorting order and take the last
/// drawn graphic first. Screen positions are pixels, origin top-left. Main thread only.
class UiSystem : public RuntimeSystem {
  public:
    /// The UI system of the current runtime, or null.
    static UiSystem* current();

    /// Pixels of the screen pointer positions refer to (kept up to date by draw()).
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

    // Pointer input, from the platform or from an adapter.
    void pointerDown(Vec2 screenPos, int id = -1);
    void pointerUp(Vec2 screenPos, int id = -1);
    void pointerMove(Vec2 screenPos, int id = -1);
    /// Mouse wheel at a position: positive scrolls content towards its top.
    void wheel(Vec2 screenPos, float notches);
    void keyDown(UiKey key);
    /// Text typed on the keyboard (UTF-8), for the focused field. False when no field has focus.
    bool feedText(std::string_view utf8);
    /// A field has focus and wants typed text (the platform starts text input for it).
    bool wantsTextInput() const;

    /// The object a pointer at this position would hit (a raycast-target graphic), or null.
    GameObject* hitTest(Vec2 screenPos) const;
    /// The object that receives the press for a hit: the nearest control above it, or itself.
    static GameObject* pressTarget(GameObject* hit);

    // Automation for scripts and tests: a button is found by its object name or by the name
    // of an operation bound to it; only live buttons count, and of several the one not covered
    // by another page. Presses go through the same dispatch as a real pointer, at the button's
    // centre (so a covered button is not hit). Names are looked up in an index of the live
    // buttons, built again when a button comes or goes and at the next frame, so a lookup
    // costs the same however many buttons there are and however many are asked for.
    Button* findButton(std::string_view name) const;
    /// The lookups' work: how often the index was built and how many buttons the lookups
    /// looked at besides (tests hold the cost of a lookup to what it finds).
    struct LookupWork {
        size_t indexBuilds = 0;
        size_t buttonsVisited = 0;
    };
    const LookupWork& lookupWork() const { return lookupWork_; }
    bool press(std::string_view name);
    bool release(std::string_view name);
    bool click(std::string_view name);
    /// Types into the focused field; false when none has focus.
    bool typeText(std::string_view text);

    /// The field being edited, or null.
    InputField* focusedField() const { return focused_.get(); }
    void setFocus(InputField* field);
    /// The button chosen with the arrow keys (null until the keyboard is used).
    Selectable* selected() const { return selected_.get(); }
    /// Chooses a button as the arrows would have (tests walk the pages from any button).
    void select(Selectable* s);
    /// Every button a finger could press now, on canvases the arrows walk, topmost first: what
    /// the arrow keys (a controller's d-pad) move between.
    std::vector<Selectable*> navigable() const;
    /// Live, interactable and not under anything else.
    bool reachable(const Selectable& s) const;

    /// The keys that move the selection up, down, left and right, and the one that presses
    /// the chosen button.
    static constexpr std::array<KeyCode, 4> kNavigationKeys = {KeyCode::UpArrow, KeyCode::DownArrow,
                                                               KeyCode::LeftArrow, KeyCode::RightArrow};
    static constexpr KeyCode kPressKey = KeyCode::Return;
    /// Pointer ids of the keyboard's Enter and the first automated press.
    static constexpr int kKeyboardPointer = -2;
    static constexpr int kFirstAutomatedPointer = 1000;
    /// Screen pixels a pointer moves before a press turns into a scroll drag.
    static constexpr float kDragThreshold = 10.0f;

    /// Whether an object clips what lies below it to its rectangle (a mask, a list's viewport).
    static bool clipsChildren(const GameObject& obj);

    /// Draws every live canvas in sorting order, then the focus ring.
    void draw(UiPainter& painter, int screenWidth, int screenHeight);

    void onInput(Runtime& rt) override;
    void onEndFrame(Runtime& rt) override;

  private:
    /// Live buttons by object name and by bound handler, each list in the order the lookup
    /// prefers: top canvas first, then tree order.
    struct ButtonIndex {
        bool valid = false;
        uint64_t buttonChanges = 0;
        std::unordered_map<std::string, std::vector<Ref<Button>>> byName, byHandler;
    };
    const ButtonIndex& buttonIndex() const;
    struct PointerState {
        Ref<GameObject> pressed;   // received the down
        Ref<GameObject> dragging;  // scroll bar or scroll view it may drag
        Vec2 pressPos{0.0f}, lastPos{0.0f};
        bool dragStarted = false;
    };
    enum class Release { Normal, ForceClick, Cancel };
    std::vector<Canvas*> sortedCanvases() const;
    void dispatchDown(GameObject* target, int id, Vec2 pos);
    void dispatchUp(int id, Vec2 pos, Release how);
    static bool targetInteractable(GameObject* target);
    void drawNode(UiPainter& painter, GameObject& obj, const UiDrawContext& parent, bool root,
                  const UiRect* clip);
    void hitNode(GameObject& obj, const UiDrawContext& parent, bool root, Vec2 pos, GameObject*& hit) const;
    // findButton, also telling what a press at the centre of the last button it tried reaches.
    Button* findButton(std::string_view name, GameObject** pressedAtCentre) const;
    void drawFocusRing(UiPainter& painter);
    void drawCaret(UiPainter& painter);
    /// Where Enter and the arrows start on what is shown: its default button, or its first.
    Selectable* firstChoice() const;
    void pressWithKey(Selectable& s);
    void moveSelection(Vec2 dir);
    /// Presses the topmost back control; true when something took the back key (that, or a
    /// screen that holds it).
    bool answerBackKey();
    void pollInput();

    int screenW_ = 1280, screenH_ = 720;
    std::map<int, PointerState> pointers_;
    std::map<std::string, int, std::less<>> automated_;  // button name -> pointer id holding it
    int nextAutomatedId_ = kFirstAutomatedPointer;
    Ref<InputField> focused_;
    Ref<Selectable> selected_;
    UiMesh mesh_;
    mutable ButtonIndex index_;
    mutable LookupWork lookupWork_;
};

}  // namespace lr
