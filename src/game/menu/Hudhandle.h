#pragma once
#include <string>

#include "engine/core/Engine.h"

class Hudlayoutpage;

/// On a riding button shown behind the layout page: a press chooses it, a drag carries it.
/// Main thread only.
class Hudhandle : public lr::Behaviour {
  public:
    std::string Id;  // the button's id in the layouts
    lr::Ref<Hudlayoutpage> Page;

    void OnPointerDown(const lr::PointerEvent& e) override;
    void OnPointerDrag(const lr::PointerEvent& e) override;
    void OnPointerUp(const lr::PointerEvent& e) override;
};
