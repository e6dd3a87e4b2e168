/*
 * Connects a Button's click to the subclass's Clicked. The listener checks both the component and
 * the hub at each click, not when it is added.
 */
#include "game/engagement/HubButton.h"

#include "engine/ui/Button.h"
#include "game/engagement/AdManager.h"

void HubButton::Start() {
    lr::Button* button = gameObject().GetComponent<lr::Button>();
    if (!button) {
        lr::Log::warning("HubButton on '" + gameObject().name + "': no Button on the object");
        return;
    }
    lr::Ref<HubButton> self(this);
    button->onClick.add([self] {
        HubButton* h = self.get();
        if (h && AdManager::instance) h->Clicked();
    });
}
