/*
 * Steps the engine's frame loop by hand and checks which hooks run, when, and in what order. Probe
 * behaviours write their hook calls to the Recorder behind a file-wide pointer, which the fixture
 * sets before a test body starts. Objects made inside a BuildScope get their Awake when the scope
 * closes; Start then waits for the next tick. The last test works on runtime systems instead and
 * needs no Recorder.
 */
#include <gtest/gtest.h>

#include "support/CaughtFaults.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::Recorder;
using lr::test::TestWorld;

namespace {

// Points at the current fixture's recorder. Probe's hooks use it without a null check, so a Probe
// may only be created in a RuntimeTest.
Recorder* rec = nullptr;

// Records its hooks as "tag.Hook". The three that repeat every frame are recorded on their first
// call only, and the flags are never reset, so the expected lists stay the same length however
// many frames run.
struct Probe : Behaviour {
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { rec->add(tag + ".Awake"); }
    void OnEnable() override { rec->add(tag + ".OnEnable"); }
    void Start() override { rec->add(tag + ".Start"); }
    void FixedUpdate() override {
        if (!fixedSeen) rec->add(tag + ".FixedUpdate");
        fixedSeen = true;
    }
    void Update() override {
        if (!updateSeen) rec->add(tag + ".Update");
        updateSeen = true;
    }
    void LateUpdate() override {
        if (!lateSeen) rec->add(tag + ".LateUpdate");
        lateSeen = true;
    }
    void OnDisable() override { rec->add(tag + ".OnDisable"); }
    void OnDestroy() override { rec->add(tag + ".OnDestroy"); }
    bool fixedSeen = false, updateSeen = false, lateSeen = false;
};

struct RuntimeTest : ::testing::Test {
    Recorder r;  // outlives the world: tearing the world down still records OnDisable/OnDestroy
    TestWorld w;
    RuntimeTest() { rec = &r; }
};

TEST_F(RuntimeTest, LifecycleOrderOfActiveObject) {
    GameObject* g;
    {
        BuildScope scope;
        g = GameObject::Create("a");
        g->AddComponent<Probe>("a");
        EXPECT_TRUE(r.calls.empty()) << "Awake waits for the end of the build";
    }
    // Closing the scope has already run both hooks; no tick was needed.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    w.tick();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}))
        << "a 1/60 s frame runs no fixed step yet";
    // Two frames add up to 2/60 s, enough for the first fixed step. Update and LateUpdate run
    // again but are no longer recorded, so FixedUpdate is the last entry although it runs before
    // them in the frame.
    w.tick();
    EXPECT_EQ(r.calls.back(), "a.FixedUpdate");
    r.clear();
    g->SetActive(false);
    g->SetActive(true);
    Destroy(g);
    // Switching the object off and on repeats OnEnable but not Awake. Destroy calls OnDisable and
    // then OnDestroy at once, without waiting for a tick.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
    r.clear();
    w.frames(3);
    EXPECT_TRUE(r.calls.empty()) << "a destroyed behaviour gets no further hooks";
}

TEST_F(RuntimeTest, ObjectCreatedInactiveAwakesOnFirstActivation) {
    GameObject* g;
    {
        BuildScope scope;
        g = GameObject::Create("b");
        g->AddComponent<Probe>("b");
        // Switched off before the scope closes, so Awake has not run yet, and not even an
        // OnDisable is recorded.
        g->SetActive(false);
    }
    w.frames(5);
    EXPECT_TRUE(r.calls.empty());
    g->SetActive(true);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    w.tick();
    EXPECT_EQ(r.calls.at(2), "b.Start");
}

TEST_F(RuntimeTest, ChildFollowsParentActivationAndStartPrecedesFirstFixedStep) {
    GameObject *parent, *child;
    {
        BuildScope scope;
        parent = GameObject::Create("parent");
        parent->AddComponent<Probe>("P");
        child = GameObject::Create("child", parent);
        child->AddComponent<Probe>("C");
    }
    // The parent finishes both Awake and OnEnable before the child gets its Awake.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    r.clear();
    w.rt.tick(0.05f);  // two fixed steps before the first Update
    ASSERT_GE(r.calls.size(), 4u);
    // Every pending Start runs before the first fixed step, so a FixedUpdate can rely on what
    // Start has set up, in other objects too.
    EXPECT_EQ(r.calls[0], "P.Start");
    EXPECT_EQ(r.calls[1], "C.Start");
    EXPECT_EQ(r.calls[2], "P.FixedUpdate");
    parent->SetActive(false);
    // A child is active in the hierarchy only while its parent is; its own flag is left alone, so
    // it can come back with the parent.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(RuntimeTest, SpawnerCanChangeFreshObjectBeforeStart) {
    struct Marked : Behaviour {
        bool oncoming = false;
        bool sawOncomingAtStart = false;
        void Start() override { sawOncomingAtStart = oncoming; }
    };
    w.rt.resources().registerPrefab("Thing", [] {
        GameObject* g = GameObject::Create("Thing");
        g->AddComponent<Marked>();
        return g;
    });
    GameObject* g = Instantiate("Thing", Vec3(1, 2, 3));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->transform().position(), Vec3(1, 2, 3));
    // Instantiate has returned but Start waits for the next tick, so a spawner may set fields here
    // and Start will see them.
    g->GetComponent<Marked>()->oncoming = true;
    w.tick();
    EXPECT_TRUE(g->GetComponent<Marked>()->sawOncomingAtStart);
    // A prefab name that was not registered gives null, so callers using names from data have to
    // check.
    EXPECT_EQ(Instantiate("Missing"), nullptr);
}

TEST_F(RuntimeTest, RefEmptiesWhenSceneUnloadsAndDontDestroyOnLoadSurvives) {
    Ref<GameObject> sceneObj, keeper;
    int loads = 0;
    w.rt.scenes().registerScene("First", 0, [&] {
        sceneObj = GameObject::Create("sceneObj");
        keeper = GameObject::Create("keeper");
        DontDestroyOnLoad(keeper.get());
    });
    w.rt.scenes().registerScene("Menu", 1, [&] { GameObject::Create("menuObj"); });
    w.rt.scenes().addSceneLoadedListener(nullptr, [&](const SceneInfo&) { ++loads; });
    // True means that the request was accepted; the scene's build function runs during the next
    // tick.
    ASSERT_TRUE(Scenes::LoadScene(0));
    w.tick();
    EXPECT_TRUE(sceneObj);
    EXPECT_EQ(Scenes::GetActiveScene().name, "First");
    ASSERT_TRUE(Scenes::LoadScene("Menu"));
    EXPECT_TRUE(sceneObj) << "the load happens at the end of the frame";
    w.tick();
    EXPECT_FALSE(sceneObj);
    EXPECT_TRUE(keeper);
    EXPECT_NE(GameObject::Find("menuObj"), nullptr);
    // One call for each completed load, First and Menu.
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(Scenes::LoadScene("Nowhere"));
    // The level clock restarts with a load, and Menu was loaded at the end of the last tick, so no
    // time has passed since.
    EXPECT_NEAR(w.rt.time().timeSinceLevelLoad(), 0.0, 1e-9);
}

TEST_F(RuntimeTest, SendMessageCallsNamedOperation) {
    struct Receiver : Behaviour {
        std::string got;
        int plain = 0;
        void Take(const std::string& s) { got = s; }
        void Poke() { ++plain; }
        const OpTable* operations() const override {
            // One table serves all instances of the class. It is static because the caller gets a
            // pointer to it, which must stay valid after this function returns.
            static const OpTable t = OpTable::of<Receiver>({{"Take", &Receiver::Take}, {"Poke", &Receiver::Poke}});
            return &t;
        }
    };
    GameObject* g = GameObject::Create("r");
    auto* recv = g->AddComponent<Receiver>();
    g->SendMessage("Take", "hello");
    g->SendMessage("Poke");
    EXPECT_EQ(recv->got, "hello");
    EXPECT_EQ(recv->plain, 1);
}

// A call by a name the class does not list is a wiring fault, whichever way it is made: play
// logs it and goes on, tests fail on it. The names the class does list raise nothing.
TEST_F(RuntimeTest, EveryByNameCallToAMissingNameIsAFault) {
    struct Receiver : Behaviour {
        int poked = 0;
        void Poke() { ++poked; }
        const OpTable* operations() const override {
            static const OpTable t = OpTable::of<Receiver>({{"Poke", &Receiver::Poke}});
            return &t;
        }
    };
    struct Case {
        const char* how;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*call)(Receiver&, std::string_view);
    };
    const Case cases[] = {
        {"call", [](Receiver& r, std::string_view n) { r.callOperation(n); }},
        {"Invoke", [](Receiver& r, std::string_view n) { r.Invoke(n, 0.0f); }},
        {"InvokeRepeating", [](Receiver& r, std::string_view n) { r.InvokeRepeating(n, 0.0f, 1.0f); }},
        {"CancelInvoke", [](Receiver& r, std::string_view n) { r.CancelInvoke(n); }},
        {"IsInvoking", [](Receiver& r, std::string_view n) { (void)r.IsInvoking(n); }},
        {"SendMessage", [](Receiver& r, std::string_view n) { r.gameObject().SendMessage(n); }},
        {"BroadcastMessage",
         [](Receiver& r, std::string_view n) { r.gameObject().transform().parent()->gameObject().BroadcastMessage(n); }},
    };
    GameObject* parent = GameObject::Create("parent");
    GameObject* g = GameObject::Create("receiver");
    // BroadcastMessage is sent from the parent, so that case passes only if the message travels
    // down to a child.
    g->transform().setParent(&parent->transform());
    auto* recv = g->AddComponent<Receiver>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Made anew for each case, so the fault count starts from zero.
        lr::test::CaughtFaults faults;
        c.call(*recv, "Poke");
        // Invoke and InvokeRepeating with a delay of 0 call Poke during this frame, not at the
        // request itself.
        w.frames(1);
        EXPECT_TRUE(faults.lines.empty());
        c.call(*recv, "Pokes");
        w.frames(1);
        // Counted after a further frame: a missing name is reported once, and does not raise a
        // second fault when the delayed call would be due.
        ASSERT_EQ(faults.lines.size(), 1u);
        EXPECT_NE(faults.lines[0].find("'Pokes'"), std::string::npos) << faults.lines[0];
        // Ends the repeating call, so no case leaves a pending one to the next.
        recv->CancelInvoke();
    }
    // Five of the seven ways run Poke; CancelInvoke and IsInvoking only look the name up.
    EXPECT_EQ(recv->poked, 5) << "call, Invoke, InvokeRepeating, SendMessage and BroadcastMessage";
}

TEST_F(RuntimeTest, DestroyDuringUpdateIsSafe) {
    struct Killer : Behaviour {
        GameObject* victim = nullptr;
        void Update() override {
            if (victim) Destroy(victim);
            victim = nullptr;
        }
    };
    struct Counter : Behaviour {
        int updates = 0;
        void Update() override { ++updates; }
    };
    // Creation order decides update order here, so the killer has its turn before its victim.
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* k = a->AddComponent<Killer>();
    auto* c = b->AddComponent<Counter>();
    Ref<Counter> ref(c);
    w.tick();
    EXPECT_EQ(c->updates, 1);
    k->victim = b;
    w.tick();  // a updates before b: b is destroyed before its turn
    // From here on only the Ref is asked, since the raw pointer may no longer point at a live
    // object.
    EXPECT_FALSE(ref);
    w.frames(2);
    EXPECT_EQ(w.rt.objectCount(), 1u);
}

}  // namespace

namespace {

struct Late : lr::RuntimeSystem {
    int renders = 0;
    void onRender(lr::Runtime&) override { ++renders; }
};
// Adds its systems while the runtime is going through the ones it has. Forty in a row are enough
// to make a growing array move its storage, so the runtime must not hold on to positions in it
// across a hook.
struct Adder : lr::RuntimeSystem {
    bool added = false;
    void onInput(lr::Runtime& rt) override {
        // A service call-back may create a system (the tween system of a first pop-up) mid-frame.
        if (!added)
            for (int i = 0; i < 40; ++i) rt.addSystem(std::make_unique<Late>());
        added = true;
    }
};

TEST(RuntimeSystems, SystemAddedFromAHookJoinsTheFrame) {
    lr::test::TestWorld w;
    w.rt.addSystem(std::make_unique<Adder>());
    w.tick();
    // Input comes before rendering in a frame, so a system added in onInput already renders once
    // in that same tick.
    EXPECT_EQ(w.rt.system<Late>()->renders, 1);
}

}  // namespace
