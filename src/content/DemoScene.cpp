/*
 * Builds the whole demo scene in code and runs it. The builder passed to the scene registry makes
 * sure a UiSystem exists, then builds the world, then the screen, and last a director object that
 * is handed both. The director keeps Refs to the bike, the sparks, the gauge and the button, and
 * tests each one before use. Its frame update turns the bike and drives the gauge from the clock,
 * while a click on the button sets off sparks, horn and a tween. The world's other objects are set
 * up once and not touched again here.
 */
#include "content/DemoScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"

namespace {

using namespace lr;

// The bike is one mesh merged from parts, coloured per vertex: one draw call.
std::shared_ptr<Mesh> bikeMesh() {
    const Color paint = hexColor(0xE8462B), dark = hexColor(0x24262B), chrome = hexColor(0xC9CED6),
                tyre = hexColor(0x1A1A1C), seat = hexColor(0x3A2A22), glass = hexColor(0xFFF3C4);
    Mesh m;
    Mesh wheel = MeshBuilder::torus(0.34f, 0.1f, 14, 6);
    Mesh hub = MeshBuilder::cylinder(0.12f, 0.14f, 8);
    // The tyre's ring radius 0.34 plus its tube 0.1 gives 0.44, so wheels centred at that height
    // touch y = 0 and the mesh's origin lies at ground level. The turn of 90 degrees about z lays
    // the axles along x, and the bike faces +z.
    for (float z : {-0.72f, 0.74f}) {
        MeshBuilder::append(m, wheel, math::trs({0, 0.44f, z}, {0, 0, 90}), tyre);
        MeshBuilder::append(m, hub, math::trs({0, 0.44f, z}, {0, 0, 90}), chrome);
    }
    MeshBuilder::append(m, MeshBuilder::box({0.3f, 0.34f, 0.8f}), math::trs({0, 0.72f, 0.02f}, {-8, 0, 0}),
                        dark);  // engine
    MeshBuilder::append(m, MeshBuilder::box({0.12f, 0.1f, 1.3f}), math::trs({0, 0.9f, 0.0f}, {-10, 0, 0}),
                        dark);  // frame
    MeshBuilder::append(m, MeshBuilder::box({0.4f, 0.28f, 0.66f}), math::trs({0, 1.02f, 0.24f}, {-6, 0, 0}),
                        paint);  // tank
    MeshBuilder::append(m, MeshBuilder::wedge({0.34f, 0.22f, 0.5f}), math::trs({0, 1.02f, 0.62f}, {0, 0, 0}),
                        paint);  // nose
    MeshBuilder::append(m, MeshBuilder::box({0.3f, 0.1f, 0.6f}), math::trs({0, 1.02f, -0.34f}), seat);
    MeshBuilder::append(m, MeshBuilder::wedge({0.3f, 0.16f, 0.5f}), math::trs({0, 1.0f, -0.72f}, {0, 180, 0}),
                        paint);  // tail
    MeshBuilder::append(m, MeshBuilder::cylinder(0.035f, 0.95f, 6), math::trs({0, 0.86f, 0.64f}, {-25, 0, 0}),
                        chrome);  // fork
    MeshBuilder::append(m, MeshBuilder::cylinder(0.03f, 0.7f, 6), math::trs({0, 1.28f, 0.5f}, {0, 0, 90}),
                        chrome);  // bars
    MeshBuilder::append(m, MeshBuilder::cylinder(0.09f, 0.08f, 10), math::trs({0, 1.12f, 0.9f}, {90, 0, 0}),
                        glass);
    MeshBuilder::append(m, MeshBuilder::cylinder(0.06f, 0.7f, 8),
                        math::trs({0.2f, 0.58f, -0.45f}, {100, 0, 0}),
                        chrome);  // pipe
    // Named before the move: afterwards the contents belong to the shared mesh and m must not be
    // used.
    m.name = "DemoBike";
    return MeshBuilder::share(std::move(m));
}

// The origin is at the foot of the trunk, which spans 0 to 1.2, so a tree scaled about its origin
// stays on the ground.
std::shared_ptr<Mesh> treeMesh() {
    Mesh m;
    MeshBuilder::append(m, MeshBuilder::cylinder(0.18f, 1.2f, 6), math::trs({0, 0.6f, 0}),
                        hexColor(0x6B4A2E));
    MeshBuilder::append(m, MeshBuilder::cone(1.1f, 2.2f, 7), math::trs({0, 2.0f, 0}), hexColor(0x2F8F4E));
    MeshBuilder::append(m, MeshBuilder::cone(0.8f, 1.6f, 7), math::trs({0, 2.9f, 0}), hexColor(0x3BA55C));
    return MeshBuilder::share(std::move(m));
}

// The position is local to the parent. Mesh and material are shared pointers, so many objects can
// hold the same pair, as the trees and the hills do.
GameObject* meshObject(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                       const Vec3& pos, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(pos);
    g->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return g;
}

struct DemoWorld {
    GameObject* bike = nullptr;
    ParticleSystem* sparks = nullptr;
};

DemoWorld buildWorld() {
    // Must come before the assignments below, which it would otherwise undo. It also clears what
    // an earlier scene may have set and this one does not.
    RenderSettings::reset();
    RenderSettings::skyTop = hexColor(0x2F6FD6);
    RenderSettings::skyHorizon = hexColor(0xF4D9B8);
    RenderSettings::skyBottom = hexColor(0x8A9A7A);
    RenderSettings::fog = true;
    // The same colour as the sky's horizon, so that the far end of the road melts into the sky
    // without an edge.
    RenderSettings::fogColor = hexColor(0xF4D9B8);
    RenderSettings::fogStartDistance = 25.0f;
    RenderSettings::fogEndDistance = 190.0f;
    RenderSettings::ambientLight = Color(0.42f, 0.45f, 0.55f, 1.0f);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition({-3.4f, 1.75f, -4.4f});
    cam->transform().lookAt({0.2f, 0.75f, 0.9f});
    cam->AddComponent<Camera>()->fieldOfView = 46.0f;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform().setEulerAngles({42.0f, 35.0f, 0.0f});
    auto* light = sun->AddComponent<Light>();
    light->color = hexColor(0xFFF1DC);
    light->intensity = 0.95f;

    // White, so that the vertex colours show unchanged. One material serves every mesh here that
    // carries its own colours; ground and road have plain materials instead.
    auto vertexColoured = Material::create(Color(1.0f), "VertexColour");
    meshObject("Ground", MeshBuilder::share(MeshBuilder::plane({600, 600}, 1, 1)),
               Material::create(hexColor(0x7DB35A), "Grass"), {0, -0.02f, 200});
    // The slab is 0.04 thick and centred on y = 0, so its top is at 0.02, above the ground at
    // -0.02. The markings, 0.02 thick and centred at 0.03, rest exactly on that top; at equal
    // heights the surfaces would flicker against each other.
    meshObject("Road", MeshBuilder::share(MeshBuilder::box({10, 0.04f, 600})),
               Material::create(hexColor(0x3C3F45)), {0, 0, 200});
    Mesh dashes;
    // Each dash is 3 long and they start every 10, which leaves gaps of 7. Dashes and edge lines
    // are merged into one mesh, so all the markings are a single object.
    for (int i = 0; i < 60; ++i)
        for (float x : {-1.7f, 1.7f})
            MeshBuilder::append(dashes, MeshBuilder::box({0.15f, 0.02f, 3.0f}),
                                math::trs({x, 0.03f, -30.0f + i * 10.0f}), hexColor(0xF2F2F2));
    for (float x : {-4.7f, 4.7f})
        MeshBuilder::append(dashes, MeshBuilder::box({0.2f, 0.02f, 600.0f}), math::trs({x, 0.03f, 200.0f}),
                            hexColor(0xF2C94C));
    meshObject("Lane markings", MeshBuilder::share(std::move(dashes)), vertexColoured, {0, 0, 0});

    // Trees: one shared mesh, drawn as one instanced batch.
    auto tree = treeMesh();
    for (int i = 0; i < 40; ++i)
        for (int side : {-1, 1}) {
            // The right-hand row is shifted by half the spacing of 9, so trees alternate across
            // the road. For i = 1 the left tree stands at z = -11 and the right one at -6.5.
            float z = -20.0f + i * 9.0f + (side > 0 ? 4.5f : 0.0f);
            // Arithmetic stands in for random numbers, so the scene is the same on every run. The
            // remainder is 0 to 4, which puts trunks 8.5 to 12.5 from the middle, clear of the
            // road's half width of 5. For i = 1 the left tree gets 7 % 5 = 2 and x = -10.5.
            float x = side * (8.5f + float((i * 7 + (side > 0 ? 3 : 0)) % 5));
            GameObject* t = meshObject("Tree", tree, vertexColoured, {x, 0, z});
            // Five sizes from 0.8 to 1.2; i = 3 gives 9 % 5 = 4 and so 1.2.
            float s = 0.8f + 0.1f * float((i * 3) % 5);
            t->transform().setLocalScale(Vec3(s));
            // 37 shares no factor with 360, so the 40 trees of a row all face different ways and
            // the shared mesh looks less repeated.
            t->transform().setLocalEulerAngles({0, float(i * 37 % 360), 0});
        }

    Mesh table;
    MeshBuilder::append(table, MeshBuilder::cylinder(1.8f, 0.1f, 24), math::trs({0, 0.05f, 0}),
                        hexColor(0x6F7886));
    MeshBuilder::append(table, MeshBuilder::cylinder(1.6f, 0.08f, 24), math::trs({0, 0.13f, 0}),
                        hexColor(0x9CA4B1));
    meshObject("Turntable", MeshBuilder::share(std::move(table)), vertexColoured, {0, 0, 0.6f});

    // Hills far off: half lost in the fog, they give the horizon a shape.
    auto hill = MeshBuilder::share(MeshBuilder::cone(1.0f, 1.0f, 7, hexColor(0x6E8F7A)));
    // Each entry packs x, z, radius and height into a Vec4's x, y, z and w; note that y is the
    // distance along the road, not a height.
    const Vec4 hills[] = {{-70, 150, 60, 26}, {-20, 175, 45, 18},  {35, 165, 70, 30},
                          {95, 150, 50, 22},  {-120, 140, 55, 24}, {140, 170, 65, 28}};
    for (const Vec4& h : hills) {
        // The cone is one unit high about its middle, so half the height less 0.5 sinks the base
        // half a unit into the ground. A height of 26 gives y = 12.5 and a base at -0.5.
        GameObject* g = meshObject("Hill", hill, vertexColoured, {h.x, h.w * 0.5f - 0.5f, h.y});
        g->transform().setLocalScale({h.z, h.w, h.z * 0.8f});
    }
    DemoWorld out;
    // 0.17 is the top of the turntable's upper disc (0.13 plus half of 0.08), so the tyres rest on
    // it. x and z match the turntable's, which keeps the spin centred.
    out.bike = meshObject("Bike", bikeMesh(), vertexColoured, {0, 0.17f, 0.6f});

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform().setPosition({0, 0.2f, 0.6f});
    sparks->transform().setEulerAngles({-90, 0, 0});  // emit upwards
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // 40 a second living about 1.6 seconds keeps some 64 sparks in the air; honk() adds its burst
    // to this same system.
    ps->emissionRate = 40.0f;
    ps->lifetime = 1.6f;
    ps->lifetimeVariation = 0.4f;
    ps->startSpeed = 2.6f;
    ps->startSpeedVariation = 0.3f;
    ps->startSize = 0.16f;
    ps->coneAngle = 35.0f;
    // Just inside the upper disc's radius of 1.6, so sparks rise from the turntable and not from
    // the road.
    ps->shapeRadius = 1.5f;
    ps->gravityModifier = 0.25f;
    ps->startColor = hexColor(0xFFB43B);
    ps->colorOverLifeEnd = Color(1.0f, 0.4f, 0.2f, 0.0f);
    ps->sizeOverLife = {1.0f, 0.3f};
    ps->blend = ParticleBlend::Additive;
    out.sparks = ps;
    return out;
}

struct DemoUi {
    Ref<Image> gauge;
    Ref<Text> gaugeLabel;
    Ref<GameObject> button;
};

// Callers here give the same corner as anchor and pivot, so the anchored position they set
// afterwards is simply the margin from that screen corner: {40, -30} at the upper left means 40 in
// and 30 down.
GameObject* uiObject(const char* name, GameObject* parent, Vec2 anchor, Vec2 size,
                     Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorAt(anchor, size);
    rt->pivot = pivot;
    return g;
}

// The text box stretches over its parent, so the parent's size and the alignment alone place the
// words.
Text* label(GameObject* parent, const char* name, const std::string& s, int size, TextAnchor align,
            bool bold) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<RectTransform>()->stretch();
    auto* t = g->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->bold = bold;
    // Keeps the words from catching the press meant for the button they cover.
    t->raycastTarget = false;
    return t;
}

DemoUi buildUi() {
    DemoUi ui;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();

    GameObject* title = uiObject("Title", canvas, {0.0f, 1.0f}, {700, 130}, {0.0f, 1.0f});
    title->GetComponent<RectTransform>()->setAnchoredPosition({40, -30});
    Text* t = label(title, "Name", "LANERUSH", 64, TextAnchor::UpperLeft, true);
    t->shadow = true;
    t->shadowColor = Color(0, 0, 0, 0.35f);
    t->shadowDistance = {3, 3};
    Text* sub = label(title, "Tagline", "renderer, UI and sound demo", 26, TextAnchor::LowerLeft, false);
    sub->color = Color(1, 1, 1, 0.9f);
    sub->shadow = true;

    // Gauge: a rounded track and a bar that fills.
    GameObject* gauge = uiObject("Gauge", canvas, {0.0f, 0.0f}, {460, 34}, {0.0f, 0.0f});
    gauge->GetComponent<RectTransform>()->setAnchoredPosition({40, 48});
    auto* track = gauge->AddComponent<Image>();
    // 17 is half the track's height of 34, which makes its ends full half circles.
    track->sprite = Sprites::roundedRect(17);
    track->type = Image::Type::Sliced;
    track->color = Color(0.08f, 0.1f, 0.14f, 0.6f);
    GameObject* fill = GameObject::Create("Fill", gauge);
    auto* fillRt = fill->AddComponent<RectTransform>();
    fillRt->stretch();
    // On a stretched rect this is relative to the parent: the bar is 8 smaller each way, 452 by
    // 26, and the track shows around it.
    fillRt->sizeDelta = {-8, -8};
    auto* bar = fill->AddComponent<Image>();
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->color = hexColor(0x4CD07D);
    bar->setFillAmount(0.0f);
    bar->raycastTarget = false;
    ui.gauge = bar;
    GameObject* gaugeText = uiObject("GaugeLabel", canvas, {0.0f, 0.0f}, {460, 40}, {0.0f, 0.0f});
    gaugeText->GetComponent<RectTransform>()->setAnchoredPosition({40, 86});
    ui.gaugeLabel = label(gaugeText, "Text", "BOOST 0%", 24, TextAnchor::LowerLeft, true);
    ui.gaugeLabel->shadow = true;

    // The button pops in with a tween after a short pause.
    GameObject* button = uiObject("HonkButton", canvas, {1.0f, 0.0f}, {280, 92}, {1.0f, 0.0f});
    button->GetComponent<RectTransform>()->setAnchoredPosition({-48, 40});
    auto* bg = button->AddComponent<Image>();
    bg->sprite = Sprites::roundedRect(26);
    bg->type = Image::Type::Sliced;
    bg->color = hexColor(0xFF7A2F);
    button->AddComponent<Button>();
    Text* bt = label(button, "Label", "HONK!", 40, TextAnchor::MiddleCenter, true);
    bt->color = Color(1.0f);
    bt->shadow = true;
    bt->shadowColor = Color(0.5f, 0.15f, 0.0f, 0.5f);
    // Hidden at zero scale through the tween's delay of 0.5 seconds; without this the button would
    // show at full size first. The easing runs a little past 1 before it settles.
    button->transform().setLocalScale(Vec3(0.0f));
    Tween::ScaleTo(button,
                   {{"scale", Vec3(1.0f)}, {"time", 0.6f}, {"delay", 0.5f}, {"easetype", Ease::EaseOutBack}});
    ui.button = button;
    return ui;
}

// Turns the bike, fills the gauge and answers the button.
class DemoDirector : public Behaviour {
  public:
    Ref<GameObject> bike;
    Ref<ParticleSystem> sparks;
    Ref<AudioSource> speaker;
    DemoUi ui;

    // The listener is added here and not on construction, because buildDemo() fills in the handles
    // only after AddComponent returns. The lambda holds a bare this, so the director must live as
    // long as the button can be clicked.
    void Start() override {
        if (auto* b = ui.button.get()) b->GetComponent<Button>()->onClick.add([this] { honk(); });
    }

    void Update() override {
        float dt = Runtime::current().time().deltaTime();
        // 40 degrees a second whatever the frame rate, so a full turn takes 9 seconds.
        if (auto* b = bike.get()) b->transform().rotate(Vec3(0.0f, 40.0f * dt, 0.0f));
        // The label rounds to the nearest percent, so it can read 100% just before the bar is full
        // and the chime sounds.
        if (auto* g = ui.gauge.get()) {
            // Fills over four seconds, holds a moment, starts again.
            float cycle = math::repeat(float(Runtime::current().time().time()), 5.0f);
            // The clamp makes the hold: at 2 seconds the cycle gives 0.5, and from 4 to 5 it stays
            // at 1.
            float fill = math::clamp01(cycle / 4.0f);
            // A chime each time the gauge tops up.
            if (fill >= 1.0f && g->fillAmount() < 1.0f)
                if (auto* s = speaker.get()) s->PlayOneShot(SoundBank::get(SoundBank::kCoin), 0.8f);
            // Must follow the chime's test, which reads the amount left by the previous frame. Set
            // earlier, the two would be equal and the chime would not sound; this way it sounds
            // once per filling, not on each frame of the hold.
            g->setFillAmount(fill);
            // Slides from green to amber; half full gives 0.65 red and 0.77 green.
            g->color = Color(math::lerp(0.3f, 1.0f, fill), math::lerp(0.82f, 0.72f, fill), 0.35f, 1.0f);
            if (auto* l = ui.gaugeLabel.get())
                l->text = "BOOST " + std::to_string(int(fill * 100.0f + 0.5f)) + "%";
        }
    }

  private:
    void honk() {
        if (auto* p = sparks.get()) p->emit(60);
        if (auto* s = speaker.get()) s->PlayOneShot(SoundBank::get(SoundBank::kHorn));
        if (auto* b = ui.button.get()) {
            // Set before the tween so that it starts from the enlarged size. The same easing dips
            // slightly below 1 on the way back, which gives the button its bounce.
            b->transform().setLocalScale(Vec3(1.15f));
            Tween::ScaleTo(b, {{"scale", Vec3(1.0f)}, {"time", 0.35f}, {"easetype", Ease::EaseOutBack}});
        }
    }
};

void buildDemo() {
    // The demo brings the UI it shows (the game's scenes find theirs set up by the program).
    Runtime& rt = Runtime::current();
    // Checked first, so that a runtime which already has the system does not get a second one.
    if (!rt.system<UiSystem>()) rt.addSystem(std::make_unique<UiSystem>());
    DemoWorld world = buildWorld();
    DemoUi ui = buildUi();
    GameObject* director = GameObject::Create("Demo");
    auto* d = director->AddComponent<DemoDirector>();
    // The speaker sits on the director's own object and plays both the chime and the horn.
    d->speaker = director->AddComponent<AudioSource>();
    // Held from creation: objects still being built are not found by name yet.
    d->bike = world.bike;
    d->sparks = world.sparks;
    d->ui = ui;
}

}  // namespace

void registerDemoScene(lr::Runtime& runtime) {
    // Hands over the builder without calling it, so no scene object is made at this point.
    runtime.scenes().registerScene("Demo", -1, buildDemo);
}
