/*
 * Checks delayed calls and coroutines against a clock that the tests advance by hand. Invoke()
 * queues a call by its name in the behaviour's operations() table, and a later tick runs it once
 * its time has come. Timers and WaitForSeconds follow scaled time, whereas WaitForSecondsRealtime
 * ignores the time scale. Deactivating an object ends its coroutines but leaves its timers
 * running; destroying it ends the timers too.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

struct Ticker : Behaviour {
    int hits = 0;
    std::vector<double> at;
    void Hit() {
        ++hits;
        // Keeps the game time of each hit, so that the repeating test can check the spacing as
        // well as the count.
        at.push_back(Runtime::current().time().time());
    }
    void Other() {}
    const OpTable* operations() const override {
        static const OpTable t = OpTable::of<Ticker>({{"Hit", &Ticker::Hit}, {"Other", &Ticker::Other}});
        return &t;
    }
};

// Members are built in the order declared, so w has to stay first: g is created in the world it
// sets up.
struct TimerTest : ::testing::Test {
    TestWorld w;
    GameObject* g = GameObject::Create("t");
    Ticker* t = g->AddComponent<Ticker>();
};

TEST_F(TimerTest, DueExactlyAndNotBefore) {
    // Two frames of 0.05f add up to exactly 0.1f, so the second tick lands on the due time without
    // a rounding error.
    w.frame = 0.05f;
    t->Invoke("Hit", 0.1f);
    w.tick();
    EXPECT_EQ(t->hits, 0) << "after 0.05 s";
    w.tick();
    EXPECT_EQ(t->hits, 1) << "exactly due at 0.1 s";
    w.frames(4);
    EXPECT_EQ(t->hits, 1);
    EXPECT_FALSE(t->IsInvoking("Hit"));
}

TEST_F(TimerTest, RunsWhileObjectInactiveAndEndsWithIt) {
    // The counter lives in the test because the behaviour is gone by the time of the last check.
    int calls = 0;
    struct Counting : Behaviour {
        int* calls = nullptr;
        void Hit() { ++*calls; }
        const OpTable* operations() const override {
            static const OpTable t = OpTable::of<Counting>({{"Hit", &Counting::Hit}});
            return &t;
        }
    };
    auto* c = g->AddComponent<Counting>();
    c->calls = &calls;
    c->Invoke("Hit", 0.1f);
    g->SetActive(false);
    w.run(0.2);
    EXPECT_EQ(calls, 1);
    c->Invoke("Hit", 0.1f);
    Destroy(g);  // frees the behaviour at the end of the frame
    w.run(0.2);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, CancelByNameLeavesOthers) {
    t->Invoke("Hit", 0.1f);
    t->Invoke("Other", 0.1f);
    EXPECT_TRUE(t->IsInvoking("Hit"));
    t->CancelInvoke("Hit");
    EXPECT_FALSE(t->IsInvoking("Hit"));
    EXPECT_TRUE(t->IsInvoking("Other"));
    w.run(0.2);
    EXPECT_EQ(t->hits, 0);
}

TEST_F(TimerTest, RepeatingPeriod) {
    w.frame = 0.01f;
    t->InvokeRepeating("Hit", 1.0f, 0.5f);
    // The fifth hit is due at 1.0 + 4 * 0.5 = 3.0. Half a frame extra keeps rounding in the summed
    // frames from missing it.
    w.run(3.0 + 0.005);
    ASSERT_EQ(t->hits, 5);  // 1.0, 1.5, 2.0, 2.5, 3.0
    // A hit may come up to one 0.01 s frame late, and that delay must not add up from one period
    // to the next.
    for (size_t i = 0; i < t->at.size(); ++i) EXPECT_NEAR(t->at[i], 1.0 + 0.5 * static_cast<double>(i), 0.011);
}

TEST_F(TimerTest, ZeroDelayRunsAtNextPassNotAtOnce) {
    t->Invoke("Hit", 0.0f);
    EXPECT_EQ(t->hits, 0);
    w.tick();
    EXPECT_EQ(t->hits, 1);
}

TEST_F(TimerTest, TimeScaleZeroFreezesTimersAndScaledWaitsButNotRealtime) {
    int scaledDone = 0, realDone = 0;
    struct Waiter : Behaviour {
        int* scaled;
        int* real;
        Coroutine scaledWait() {
            co_await WaitForSeconds{0.5f};
            ++*scaled;
        }
        Coroutine realWait() {
            co_await WaitForSecondsRealtime{0.5f};
            ++*real;
        }
    };
    auto* wt = g->AddComponent<Waiter>();
    wt->scaled = &scaledDone;
    wt->real = &realDone;
    wt->StartCoroutine(wt->scaledWait());
    wt->StartCoroutine(wt->realWait());
    t->Invoke("Hit", 0.5f);
    w.run(0.2);
    w.rt.time().setTimeScale(0.0f);
    w.run(2.0);
    EXPECT_EQ(t->hits, 0);
    EXPECT_EQ(scaledDone, 0);
    EXPECT_EQ(realDone, 1);
    w.rt.time().setTimeScale(1.0f);
    // Scaled time stood at 0.2 s during the freeze; another 0.35 s takes it past the 0.5 s that
    // the timer and the scaled wait need.
    w.run(0.35);
    EXPECT_EQ(t->hits, 1);
    EXPECT_EQ(scaledDone, 1);
}

TEST_F(TimerTest, CoroutineEndsOnDeactivationAndNestedRoutinesRun) {
    std::vector<std::string> log;
    struct Co : Behaviour {
        std::vector<std::string>* log;
        Coroutine inner() {
            log->push_back("inner-start");
            co_await NextFrame{};
            log->push_back("inner-end");
        }
        Coroutine outer() {
            log->push_back("outer-start");
            co_await inner();
            log->push_back("outer-after-inner");
            co_await WaitForSeconds{1.0f};
            log->push_back("outer-late");
        }
    };
    auto* c = g->AddComponent<Co>();
    c->log = &log;
    c->StartCoroutine(c->outer());
    // StartCoroutine() runs the routine at once up to its first real wait, which lies inside
    // inner().
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"}));
    w.tick();
    EXPECT_EQ(log.back(), "outer-after-inner");
    g->SetActive(false);
    g->SetActive(true);
    // Longer than the 1 s wait, so a routine that had survived would have logged outer-late by
    // now.
    w.run(2.0);
    EXPECT_EQ(log.back(), "outer-after-inner") << "deactivation ended the routine";
    EXPECT_EQ(w.rt.coroutines().size(), 0u);
}

TEST_F(TimerTest, TimerAddedDuringPassWaitsForNextPass) {
    struct Chain : Behaviour {
        int n = 0;
        void Again() {
            ++n;
            // Queues itself again with no delay from inside its own call. If the running pass
            // picked that up, the pass would not end.
            Invoke("Again", 0.0f);
        }
        const OpTable* operations() const override {
            static const OpTable t = OpTable::of<Chain>({{"Again", &Chain::Again}});
            return &t;
        }
    };
    auto* c = g->AddComponent<Chain>();
    c->Invoke("Again", 0.0f);
    w.frames(3);
    EXPECT_EQ(c->n, 3);
}

}  // namespace
