/*
 * Forwards pointer presses, drags and releases to the layout page together with this button's Id;
 * without a page they are ignored.
 */
#include "game/menu/Hudhandle.h"

#include "engine/ui/PointerEvent.h"
#include "game/menu/Hudlayoutpage.h"

void Hudhandle::OnPointerDown(const lr::PointerEvent& e) {
    if (Hudlayoutpage* p = Page.get()) p->Pick(Id, e.position);
}

void Hudhandle::OnPointerDrag(const lr::PointerEvent& e) {
    if (Hudlayoutpage* p = Page.get()) p->Drag(Id, e.position);
}

void Hudhandle::OnPointerUp(const lr::PointerEvent&) {
    if (Hudlayoutpage* p = Page.get()) p->Drop(Id);
}
