/*
 * Runs the shared opening and closing steps on the page passed in; Closepopup starts a
 * "Disablenow" timer that Open cancels, so both must use the same name.
 */
#include "game/menu/Pageprotocol.h"

#include "engine/anim/Animator.h"
#include "game/menu/Menupage.h"

void Pageprotocol::Open(lr::Behaviour& page, const lr::Ref<lr::Animator>& setanim) {
    page.CancelInvoke("Disablenow");
    page.gameObject().SetActive(true);
    if (lr::Animator* a = setanim.get()) a->SetTrigger("Setin");
}

void Pageprotocol::Slideout(const lr::Ref<lr::Animator>& setanim) {
    if (lr::Animator* a = setanim.get()) a->SetTrigger("Setout");
}

void Pageprotocol::Closepopup(lr::Behaviour& page) {
    Menupage::Showfadeobj();
    page.Invoke("Disablenow", Disabledelay);
}
