/*
 * Runs HttpClient against a loopback server that answers, redirects, sends too much or stalls, and
 * checks how each transfer ends. Requests are used in two ways: held by the test and moved on by
 * poll(), or awaited in a routine while world ticks drive a client added as a system. The fixture
 * starts a fresh server for each test from one shared route table. Loops that wait for the network
 * stop after ten seconds, so a request that never ends becomes a failed assertion instead of a
 * hang.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "LocalHttpServer.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::LocalHttpServer;
using lr::test::Route;
using lr::test::TestWorld;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kDoc = "<GameData><Coins RateCoins=\"50\"/></GameData>";

std::map<std::string, Route> routes() {
    // 200 x 1024 is 204800 bytes, well above the 65536-byte cap set in OutcomesOfTransfers, so
    // both big routes have to be cut off there.
    std::string big(200 * 1024, 'x');
    // Without a Content-Length only the closed connection marks the end of a body, so the client
    // has to count what arrives to notice the cap. The stall route promises 100 bytes and sends
    // none, which keeps its transfer open.
    return {
        {"/doc", LocalHttpServer::ok(kDoc)},
        {"/missing", LocalHttpServer::status(404, "Not Found")},
        {"/big-announced", LocalHttpServer::ok(big, "text/plain")},
        {"/big-unannounced", Route{"HTTP/1.1 200 OK\r\nConnection: close", big}},
        {"/stall", Route{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close", {}, true}},
        {"/to-doc", LocalHttpServer::redirect("/doc")},
        {"/loop", LocalHttpServer::redirect("/loop")},
    };
}

struct HttpTest : ::testing::Test {
    // A proxy configured in the environment could otherwise receive the loopback requests. The
    // final 1 overwrites a value that is already set.
    HttpTest() { setenv("no_proxy", "127.0.0.1", 1); }
    // As a fixture member it outlives the clients created in a test body, and its destructor lets
    // go of connections that still stall.
    LocalHttpServer server{routes()};
};

// Polls until every request is over, bounded in real time.
void drain(HttpClient& c, const std::vector<std::shared_ptr<HttpRequest>>& rs) {
    auto end = Clock::now() + std::chrono::seconds(10);
    auto pending = [&] {
        for (auto& r : rs)
            if (!r->done()) return true;
        return false;
    };
    // A request still pending at the limit is left as it is, so callers assert done() on each one
    // afterwards.
    while (pending() && Clock::now() < end) {
        c.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(HttpTest, OutcomesOfTransfers) {
    struct Case {
        std::string url;
        bool ok;
        long status;              // 0: no answer
        std::string bodyOrError;  // the body when ok, else a part of the error text
    };
    // The port differs from run to run. Cutting the 17 characters of the fixed prefix from the
    // base address leaves just its digits, for the ftp case below.
    const std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
    const std::vector<Case> cases = {
        {server.url("/doc"), true, 200, kDoc},
        {server.url("/missing"), false, 404, "404"},
        // larger than the cap, with and without a Content-Length announcing it
        {server.url("/big-announced"), false, 200, "larger than 65536 bytes"},
        {server.url("/big-unannounced"), false, 200, "larger than 65536 bytes"},
        {server.url("/to-doc"), true, 200, kDoc},
        // a redirect loop stops after three hops
        {server.url("/loop"), false, 302, ""},
        // other schemes are refused up front, no transfer starts
        {"ftp://127.0.0.1:" + port + "/doc", false, 0, "only http and https"},
        {"file:relative.xml", false, 0, "only http and https"},
    };
    HttpClient client;
    HttpOptions small;
    small.maxBytes = 64 * 1024;
    std::vector<std::shared_ptr<HttpRequest>> rs;
    // Requests are pushed in the order of the cases, so index i pairs a request with its
    // expectation further down. All of them are in flight together.
    for (auto& c : cases) rs.push_back(client.get(c.url, small));
    drain(client, rs);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(rs[i]->done());
        HttpResponse r = rs[i]->response();
        EXPECT_EQ(r.ok, cases[i].ok) << r.error;
        // The status is what the server sent, even when the transfer failed: an oversized body
        // gives 200 with ok false. Callers must therefore test ok, not the status.
        EXPECT_EQ(r.status, cases[i].status);
        if (cases[i].ok) {
            EXPECT_EQ(r.body, cases[i].bodyOrError);
        } else {
            EXPECT_FALSE(r.error.empty());
            EXPECT_NE(r.error.find(cases[i].bodyOrError), std::string::npos) << r.error;
            EXPECT_TRUE(r.body.empty()) << "an error brings no half document";
        }
    }
    EXPECT_EQ(server.hits("/loop"), 4) << "the first request and three redirects";
    EXPECT_EQ(client.activeCount(), 0u);
}

// The first address is plain http and passes the check made up front, so the target of a redirect
// has to be checked as well.
TEST_F(HttpTest, RedirectNeverSwitchesScheme) {
    LocalHttpServer other{{{"/up", LocalHttpServer::redirect("https://127.0.0.1:1/doc")},
                           {"/ftp", LocalHttpServer::redirect("ftp://127.0.0.1:1/doc")}}};
    HttpClient client;
    std::vector<std::shared_ptr<HttpRequest>> rs{client.get(other.url("/up")), client.get(other.url("/ftp"))};
    drain(client, rs);
    for (auto& r : rs) {
        ASSERT_TRUE(r->done());
        EXPECT_FALSE(r->response().ok);
        // Leaving out the first letter lets the match succeed with either an upper-case or a
        // lower-case initial.
        EXPECT_NE(r->response().error.find("rotocol"), std::string::npos) << r->response().error;
    }
}

// A routine that awaits one transfer and notes what came back.
struct Fetcher : Behaviour {
    // Tests fill this in after AddComponent has returned, so they depend on Start running in a
    // later tick.
    std::string url;
    HttpOptions options;
    bool finished = false;
    HttpResponse result;
    Coroutine run() {
        // The routine is suspended here until the transfer is over. The result is stored before
        // finished is raised, so a test that sees finished may read result.
        result = co_await HttpGet{nullptr, url, options};
        finished = true;
    }
    void Start() override { StartCoroutine(run()); }
};

TEST_F(HttpTest, StalledServerEndsByTimeoutWhileFramesGoOn) {
    TestWorld w;
    auto* client = w.rt.addSystem(std::make_unique<HttpClient>());
    ASSERT_EQ(HttpClient::current(), client);
    auto* f = GameObject::Create("fetch")->AddComponent<Fetcher>();
    f->url = server.url("/stall");
    f->options.timeoutSeconds = 1.0;

    const auto start = Clock::now();
    Clock::duration longestFrame{};
    int frames = 0;
    while (!f->finished && Clock::now() - start < std::chrono::seconds(10)) {
        auto t0 = Clock::now();
        w.tick();
        // Only the tick is timed, not the sleep below. A tick that blocked for the whole
        // one-second time-out would break the 0.5-second limit checked at the end.
        longestFrame = std::max(longestFrame, Clock::now() - t0);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(f->finished) << "the time-out must end a stalled transfer";
    EXPECT_FALSE(f->result.ok);
    EXPECT_NE(f->result.error.find("timed out"), std::string::npos) << f->result.error;
    // The lower bound catches a transfer that fails early for another reason; the upper one leaves
    // room for a slow machine.
    EXPECT_GE(waited, 0.95);
    EXPECT_LT(waited, 5.0);
    EXPECT_GT(frames, 20) << "frames kept ticking while the routine waited";
    EXPECT_LT(std::chrono::duration<double>(longestFrame).count(), 0.5) << "no frame waits for the network";
}

TEST_F(HttpTest, RoutineGetsDocumentAndDroppedRoutineCancelsItsTransfer) {
    TestWorld w;
    auto* client = w.rt.addSystem(std::make_unique<HttpClient>());
    auto* good = GameObject::Create("good")->AddComponent<Fetcher>();
    good->url = server.url("/doc");
    GameObject* stuckObj = GameObject::Create("stuck");
    auto* stuck = stuckObj->AddComponent<Fetcher>();
    stuck->url = server.url("/stall");
    w.tick();
    // A single tick is enough to start both routines and their transfers.
    ASSERT_EQ(client->activeCount(), 2u);

    auto end = Clock::now() + std::chrono::seconds(10);
    while (!good->finished && Clock::now() < end) {
        w.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(good->finished);
    EXPECT_TRUE(good->result.ok) << good->result.error;
    EXPECT_EQ(good->result.body, kDoc);

    // The routine is still suspended in its await at this point. Destroying its object and running
    // one tick must end the transfer too, long before the server would let go of it.
    Destroy(stuckObj);
    w.tick();
    EXPECT_EQ(client->activeCount(), 0u) << "the stopped routine's transfer is cancelled";
}

TEST_F(HttpTest, CancelAndMissingClient) {
    HttpClient client;
    auto r = client.get(server.url("/stall"));
    client.poll();
    // Cancelling takes effect at once: the request is done and no longer counted, with no poll()
    // in between.
    r->cancel();
    EXPECT_TRUE(r->done());
    EXPECT_EQ(r->response().error, "cancelled");
    EXPECT_EQ(client.activeCount(), 0u);

    TestWorld w;  // a runtime without a client
    // The client above is still alive, yet current() is null, because it was never added to a
    // runtime as a system.
    EXPECT_EQ(HttpClient::current(), nullptr);
    auto* f = GameObject::Create("f")->AddComponent<Fetcher>();
    f->url = server.url("/doc");
    // The await must not wait for a client to appear: within this one tick the routine resumes
    // with a failed result and an error text.
    w.tick();
    ASSERT_TRUE(f->finished) << "without a client the routine goes on at once";
    EXPECT_FALSE(f->result.ok);
    EXPECT_FALSE(f->result.error.empty());
}

}  // namespace
