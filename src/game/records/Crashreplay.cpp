/*
 * Plays a recorded crash clip on copies of the bike and traffic, seen by a second camera while the
 * race camera is off. Playreplay builds the copies, swaps the cameras, fades the HUD and puts the
 * playhead at the clip's start. From then on LateUpdate first looks after the pages, which may end
 * the replay, then advance moves the playhead and pose places actors, marker and camera from it.
 * Closereplay swaps the cameras back and destroys the copies. Playback runs on unscaled time, so
 * the game's time scale does not change its speed.
 */
#include "game/records/Crashreplay.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/Camfollow.h"
#include "game/race/Gamecontrol.h"
#include "game/records/Ghostrider.h"
#include "game/records/Visualcopy.h"
#include "game/traffic/AIcontrol.h"
#include "game/traffic/AIvehilcecontrol.h"

using lr::Vec3;

lr::Ref<Crashreplay> Crashreplay::Obj;

namespace {

constexpr float kHoldSeconds = 2.0f;  // on the contact before it plays again
// The chase view: behind and above the bike, swinging out to the side for the contact.
const Vec3 kBehind(0.0f, 2.6f, -8.0f);
// Both offsets are added to the bike's position in world axes; they do not turn with the bike.
const Vec3 kBeside(3.6f, 1.9f, -5.2f);
constexpr float kMarkerPulse = 6.0f;   // radians a second
constexpr float kWidestView = 100.0f;  // degrees, up and down

// A frame owns the slice first .. first + count of the clip's shared traffic array. The result
// points into that array, so it is good only while the clip stays as it is; null means the frame
// did not see the vehicle.
const Trafficpose* find(const Crashclip& clip, const Ringframe& f, uint16_t vehicle) {
    for (uint32_t i = 0; i < f.count; ++i)
        if (clip.traffic[f.first + i].vehicle == vehicle) return &clip.traffic[f.first + i];
    return nullptr;
}

// Smoothstep: flat at both ends, so the camera swing starts and stops without a jerk. 0.25 gives
// 0.156, 0.5 gives 0.5.
float smooth01(float x) {
    x = lr::math::clamp01(x);
    return x * x * (3.0f - 2.0f * x);
}

}  // namespace

void Crashreplay::Awake() {
    Obj = this;
}

void Crashreplay::OnDestroy() {
    // Cleared only while it still names this object, so a newer instance that has taken the slot
    // keeps it.
    if (Obj.get() == this) Obj.reset();
}

void Crashreplay::Playreplay() {
    const Ridelog* log = Ridelog::Obj.get();
    if (!log || log->lastCrash().empty()) {
        lr::Log::info("replay: no crash to play");
        return;
    }
    // Closing first destroys the old copies and puts the cards back; otherwise saved_ would be
    // reset below while the cards still sat in the corner.
    if (playing_) Closereplay();
    clip_ = log->lastCrash();
    AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get();
    lr::Camera* cam = Replaycamera.get();
    Gamecontrol* bike = Gamecontrol::Obj.get();
    if (!cam || !bike) return;

    // The actors: copies of the bike and of every vehicle the clip saw, as they look now.
    bike_ = copyVisuals(Ridelog::bodyOf(*bike)->gameObject(), "Replaybike");
    // One copy per vehicle, however many frames it appears in.
    std::vector<uint16_t> seen;
    for (const Trafficpose& p : clip_.traffic)
        if (std::find(seen.begin(), seen.end(), p.vehicle) == seen.end()) seen.push_back(p.vehicle);
    for (uint16_t v : seen) {
        // The recorded number is an index into the spawner's list. A number past its end, or an
        // empty slot, gets no copy and the replay runs without that vehicle.
        if (!spawner || v >= spawner->Allvehiclesrigidbodies.size()) continue;
        lr::Rigidbody* body = spawner->Allvehiclesrigidbodies[v].get();
        if (!body) continue;
        traffic_.push_back({v, copyVisuals(body->gameObject(), "Replayvehicle")});
    }

    // The camera sees the road as it is, less the race's own bike, traffic, rival and ghost.
    cam->hiddenRoots.clear();
    cam->hiddenRoots.emplace_back(&bike->gameObject());
    if (spawner)
        for (const auto& root : spawner->Allvehilces) cam->hiddenRoots.push_back(root);
    if (AIcontrol* rival = AIcontrol::Obj.get()) cam->hiddenRoots.emplace_back(&rival->gameObject());
    if (Ghostrider* g = Ghostrider::Obj.get(); g && g->ghost()) cam->hiddenRoots.emplace_back(g->ghost());
    if (Camfollow* follow = Camfollow::Obj.get()) raceCamera_ = follow->_Camobj;
    // With no race camera, fieldOfView_ keeps the value it had, 60 at first.
    if (lr::Camera* race = raceCamera_.get()) {
        fieldOfView_ = race->fieldOfView;
        cam->farClipPlane = race->farClipPlane;
        race->setEnabled(false);
    }
    cam->setEnabled(true);

    playing_ = true;
    playhead_ = clip_.start();
    held_ = 0.0f;
    // The eye starts on its mark; pose only eases it, so it would otherwise glide in from where an
    // earlier replay left it.
    eye_ = clip_.bikeAt(playhead_).position + kBehind;
    if (lr::GameObject* o = Overlay.get()) o->SetActive(true);
    // Must come before keepPagesAside, which indexes saved_ by page number.
    saved_.assign(Pages.size(), Saved{});
    fadeHud(true);
    keepPagesAside();
    pose();
    lr::Log::info("replay: the last " +
                  std::to_string(static_cast<int>(std::lround(clip_.end() - clip_.start()))) +
                  " s before the crash");
}

void Crashreplay::Closereplay() {
    // A second call does nothing, so callers need not check first.
    if (!playing_) return;
    playing_ = false;
    if (lr::Camera* cam = Replaycamera.get()) {
        cam->setEnabled(false);
        cam->hiddenRoots.clear();
    }
    if (lr::Camera* race = raceCamera_.get()) race->setEnabled(true);
    if (lr::GameObject* o = Overlay.get()) o->SetActive(false);
    if (lr::GameObject* m = Contactmarker.get()) m->SetActive(false);
    restorePages();
    fadeHud(false);
    destroyActors();
}

void Crashreplay::fadeHud(bool out) {
    for (auto& part : Hudparts)
        if (lr::CanvasGroup* g = part.get()) {
            // Fixed values both ways: nothing is saved, and a part comes back fully opaque and
            // touchable.
            g->alpha = out ? 0.0f : 1.0f;
            g->interactable = g->blocksRaycasts = !out;
        }
}

void Crashreplay::destroyActors() {
    if (lr::GameObject* b = bike_.get()) lr::Destroy(b);
    for (Actor& a : traffic_)
        if (lr::GameObject* g = a.copy.get()) lr::Destroy(g);
    bike_.reset();
    traffic_.clear();
}

// Spends the watched seconds piece by piece, so a long frame can cross from full speed into slow
// motion and on into the hold. With 0.1 s left before the slow part and 0.2 s to spend, the first
// pass uses 0.1 s at full rate and the second moves the playhead 0.025 s. The last second of the
// clip thus takes 4 s to watch.
void Crashreplay::advance(float seconds) {
    if (!playing_) return;
    const float slowFrom = clip_.end() - kSlowSeconds;
    while (seconds > 0.0f) {
        if (playhead_ >= clip_.end()) {
            // All the time left over goes to the hold. Once it reaches two seconds the clip starts
            // again, and any surplus is dropped.
            held_ += seconds;
            if (held_ >= kHoldSeconds) {
                playhead_ = clip_.start();
                held_ = 0.0f;
            }
            break;
        }
        const float rate = playhead_ < slowFrom ? 1.0f : kSlowRate;
        const float until = playhead_ < slowFrom ? slowFrom : clip_.end();
        // Seconds of watching, not of clip: the distance to the next boundary is divided by the
        // rate.
        const float step = std::min(seconds, (until - playhead_) / rate);
        // The clamp lands exactly on the boundary, so rounding cannot carry the playhead past it.
        playhead_ = std::min(until, playhead_ + step * rate);
        seconds -= step;
        // A zero step would leave seconds unchanged and the loop would not end.
        if (step <= 0.0f) break;
    }
    pose();
}

void Crashreplay::pose() {
    if (clip_.empty()) return;
    const float t = playhead_;
    const Bikepose b = clip_.bikeAt(t);
    if (lr::GameObject* g = bike_.get()) g->transform().setPositionAndRotation(b.position, b.rotation);

    // The two frames either side of the playhead.
    const auto& frames = clip_.frames;
    // The first frame at or after t, held to the last one. At the very start both indices are 0
    // and k is 1; with frames at 10.0 and 10.1 and t at 10.025, k is 0.25.
    size_t j = static_cast<size_t>(std::lower_bound(frames.begin(), frames.end(), t,
                                                    [](const Ringframe& f, float v) { return f.time < v; }) -
                                   frames.begin());
    j = std::min(j, frames.size() - 1);
    const size_t i = j > 0 ? j - 1 : 0;
    const Ringframe &fa = frames[i], &fb = frames[j];
    const float k = fb.time > fa.time ? lr::math::clamp01((t - fa.time) / (fb.time - fa.time)) : 1.0f;
    for (Actor& a : traffic_) {
        lr::GameObject* g = a.copy.get();
        if (!g) continue;
        const Trafficpose* pa = find(clip_, fa, a.vehicle);
        const Trafficpose* pb = find(clip_, fb, a.vehicle);
        // A vehicle in neither frame is hidden, not destroyed, as a later frame or the next loop
        // may show it again. One seen in a single frame stands at that pose without blending.
        g->SetActive(pa || pb);
        if (!pa && !pb) continue;
        if (!pa) pa = pb;
        if (!pb) pb = pa;
        g->transform().setPositionAndRotation(glm::mix(pa->pose.position, pb->pose.position, k),
                                              lr::math::nlerp(pa->pose.rotation, pb->pose.rotation, k));
    }

    // 0 until the last second of the clip, 1 at the contact. It drives the marker, the label and
    // the camera swing together.
    const float slow = smooth01((t - (clip_.end() - kSlowSeconds)) / kSlowSeconds);
    if (lr::GameObject* m = Contactmarker.get()) {
        m->SetActive(slow > 0.0f);
        const float pulse =
            1.0f +
            0.2f * std::sin(static_cast<float>(lr::Runtime::current().time().unscaledTime()) * kMarkerPulse);
        m->transform().setPosition(clip_.contact);
        m->transform().setLocalScale(Vec3(pulse));
    }
    // Off again during the hold, when the playhead rests on the end.
    if (lr::Text* r = Ratetext.get()) r->gameObject().SetActive(slow > 0.0f && t < clip_.end());
    if (lr::Camera* cam = Replaycamera.get()) {
        // As wide across as on a landscape screen, however narrow this one is.
        const float aspect = lr::Camera::screenAspect(), landscape = 16.0f / 9.0f;
        // The field of view is vertical, so a narrower screen needs a taller one to show the same
        // width. 60 degrees at aspect 1 becomes about 91.5; at 9:16 it would be about 123, and the
        // cap makes it 100.
        float fov = fieldOfView_;
        if (aspect > 0.0f && aspect < landscape)
            fov = 2.0f * std::atan(std::tan(0.5f * fov * lr::math::kDeg2Rad) * landscape / aspect) *
                  lr::math::kRad2Deg;
        cam->fieldOfView = std::min(fov, kWidestView);
        const Vec3 want = b.position + glm::mix(kBehind, kBeside, slow);
        const float dt = lr::Runtime::current().time().unscaledDeltaTime();
        // Exponential easing, so the pace hardly depends on the frame rate: about a tenth of the
        // gap closes in 1/60 s. When the clip loops, the eye glides back to the start instead of
        // cutting.
        eye_ = glm::mix(eye_, want, lr::math::clamp01(1.0f - std::exp(-6.0f * dt)));
        cam->transform().setPosition(eye_);
        // Looks a little ahead of the bike, then up to 60% of the way towards the contact point.
        cam->transform().lookAt(glm::mix(b.position + Vec3(0.0f, 0.8f, 4.0f), clip_.contact, slow * 0.6f));
    }
}

void Crashreplay::LateUpdate() {
    const Ridelog* log = Ridelog::Obj.get();
    const bool any = log && !log->lastCrash().empty();
    // Runs with no replay on too, as this is what shows the buttons once a crash is recorded.
    for (auto& b : Replaybuttons)
        if (lr::GameObject* g = b.get(); g && g->activeSelf() != any) g->SetActive(any);
    if (!playing_) return;
    keepPagesAside();
    // keepPagesAside closes the replay when no page shows any more, so the flag is read again.
    if (!playing_) return;
    advance(lr::Runtime::current().time().unscaledDeltaTime());
}

void Crashreplay::keepPagesAside() {
    bool anyShowing = false;
    for (size_t i = 0; i < Pages.size(); ++i) {
        lr::GameObject* page = Pages[i].page.get();
        lr::RectTransform* card = Pages[i].card.get();
        Saved& s = saved_[i];
        const bool showing = page && page->activeInHierarchy();
        anyShowing = anyShowing || showing;
        // A page without a card still counts as showing and keeps the replay open.
        if (!card) continue;
        // The aside flag lets the layout be saved once per showing; saving again the next frame
        // would overwrite it with the corner layout.
        if (showing && !s.aside) {
            s = {card->anchorMin,
                 card->anchorMax,
                 card->pivot,
                 card->anchoredPosition(),
                 card->transform().localScale(),
                 Pages[i].shade ? Pages[i].shade->color : lr::Color(0.0f),
                 true};
            // In the corner, small, over a clear view.
            card->anchorMin = card->anchorMax = lr::Vec2(1.0f, 0.0f);
            // Anchor and pivot share one corner, so the card shrinks towards it and the offset is
            // the gap to the edges whatever the card's size.
            card->pivot = lr::Vec2(1.0f, 0.0f);
            card->setAnchoredPosition(lr::Vec2(-24.0f, 24.0f));
            card->transform().setLocalScale(Vec3(0.55f, 0.55f, 1.0f));
            if (lr::Image* shade = Pages[i].shade.get()) shade->color.a = 0.08f;
        } else if (!showing && s.aside) {
            restorePage(i);
        }
    }
    // The race went on (a video bought a resume) or left the scene: the race view is back.
    if (!anyShowing) Closereplay();
}

void Crashreplay::restorePage(size_t i) {
    Saved& s = saved_[i];
    lr::RectTransform* card = Pages[i].card.get();
    // Without the flag the saved values are blank, and writing them would wreck the card's layout.
    if (!s.aside || !card) return;
    card->anchorMin = s.anchorMin;
    card->anchorMax = s.anchorMax;
    card->pivot = s.pivot;
    card->setAnchoredPosition(s.position);
    card->transform().setLocalScale(s.scale);
    if (lr::Image* shade = Pages[i].shade.get()) shade->color = s.shade;
    s.aside = false;
}

void Crashreplay::restorePages() {
    // Bounded by both lists, since saved_ has the size Pages had when the replay began.
    for (size_t i = 0; i < Pages.size() && i < saved_.size(); ++i) restorePage(i);
}

const lr::OpTable* Crashreplay::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Crashreplay>({
        {"Playreplay", &Crashreplay::Playreplay},
        {"Closereplay", &Crashreplay::Closereplay},
    });
    return &table;
}
