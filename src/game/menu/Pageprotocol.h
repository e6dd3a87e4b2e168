#pragma once
#include <string_view>

#include "engine/core/Engine.h"

namespace lr {
class Animator;
}

/// The steps every menu page shares. A page opens by becoming active and firing "Setin" on
/// its animation controller; it closes by firing "Setout" and going inactive a second later,
/// once its slide-out has played. Navigation closes the current page at once and opens the
/// next one half a second later, by name, on that page's object (the timer runs although the
/// page is still inactive). Main thread only.
class Pageprotocol {
  public:
    static constexpr float Opendelay = 0.5f;     // seconds from a press to the next page opening
    static constexpr float Disabledelay = 1.0f;  // seconds a closing page stays up for its slide-out

    /// Active and "Setin". A close still pending from a moment ago is dropped, so a page opened
    /// again within its slide-out does not vanish when that close comes due.
    static void Open(lr::Behaviour& page, const lr::Ref<lr::Animator>& setanim);
    /// "Setout" only; the page's own Closepopup follows.
    static void Slideout(const lr::Ref<lr::Animator>& setanim);
    /// The transition overlay, and the page's own Disablenow a second later.
    static void Closepopup(lr::Behaviour& page);

    /// Schedules `operation` on the page behind `target`, if there is one.
    template <class P>
    static void Openlater(const lr::Ref<P>& target, std::string_view operation) {
        if (P* p = target.get()) p->Invoke(operation, Opendelay);
    }
};
