/*
 * Sends real requests through ServerRequest to peers on the local machine and checks how they are
 * encoded, classified, bounded in size, timed out and aborted. RequestHost awaits a request in a
 * task and stores the answer, which stays empty until the task resumes. Two clocks are at work:
 * the network needs real time, while the time-out counts game time, which advances by kFrame per
 * frame. answered() spends both and untilArrived() real time alone, which is what lets the
 * time-out cases count exact frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "server/APIManager.h"
#include "server/ServerRequest.h"
#include "support/GameStatics.h"
#include "support/HangUpPeer.h"
#include "support/LoopbackPeer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Access = ServerRequest::Access;

/// Awaits one request as a game task would and keeps what came back.
class RequestHost : public engine::Component {
  public:
    // Has to be reset before the host is used again: answered() returns as soon as a value is
    // present and would hand out the old one.
    std::optional<ServerRequest::Answer> answer;
    // Kept so that a test can stop the task, which aborts the request while it is under way.
    engine::TaskHandle task;

    void post(ServerRequest::Form form, double timeout = ServerRequest::kTimeoutSeconds) {
        task = startTask(awaitPost(std::move(form), timeout));
    }
    void get(std::string url, ServerRequest::Fetch fetch) {
        task = startTask(awaitGet(std::move(url), fetch));
    }

  private:
    // Takes the URL by value because a coroutine keeps its parameters in its own frame: a
    // reference to the caller's string could dangle while the request is awaited.
    engine::Task<> awaitGet(std::string url, ServerRequest::Fetch fetch) {
        answer = co_await ServerRequest::get(engine(), std::move(url), ServerRequest::kTimeoutSeconds, fetch);
    }
    engine::Task<> awaitPost(ServerRequest::Form form, double timeout) {
        answer = co_await ServerRequest::post(engine(), std::move(form), timeout);
    }
};

// Holds one scene with one host object. The game statics are reset on both sides of a case because
// the access token lives in a static that authorised requests read.
class ServerRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGameStatics();
        engine.log().setEcho(false);
        engine.scenes().registerScene(0, [](engine::Scene& scene) { scene.create("Host"); });
        engine.scenes().loadScene(0);
        // loadScene leaves the load pending; it has to be applied before there is a Host to find.
        engine.scenes().applyPendingLoad();
        host = &engine.scenes().activeScene().find("Host")->addComponent<RequestHost>();
    }
    void TearDown() override { resetGameStatics(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.frame(kFrame);
    }
    /// Frames with a short real pause between them, until the request has an answer (bounded).
    const ServerRequest::Answer& answered() {
        // 5000 rounds are at least 5 s of real time but about 83 s of game time (5000 / 60), so a
        // request with a shorter time-out ends with a timed-out answer before the loop gives up.
        for (int i = 0; i < 5000 && !host->answer; ++i) {
            engine.frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(host->answer) << "the request never ended";
        // The static empty answer gives the returned reference something lasting to refer to after
        // a failure, which EXPECT records without stopping the test.
        static const ServerRequest::Answer none;
        return host->answer ? *host->answer : none;
    }
    /// Polls the client without running frames, so no game time passes while the request travels.
    bool untilArrived(std::size_t requests) {
        for (int i = 0; i < 5000 && peer.received().size() < requests; ++i) {
            engine.http().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return peer.received().size() >= requests;
    }

    // Members are destroyed in reverse order, so the engine with its HTTP client goes before the
    // peer it talks to.
    test::LoopbackPeer peer;
    engine::Engine engine{1};
    RequestHost* host = nullptr;
};

TEST_F(ServerRequestTest, FormFieldsInOrderWithAcceptAndTheTokenOnlyWhenAuthorisedAndKnown) {
    struct Case {
        Access access;
        std::optional<std::string> token;
        std::string authorization;  ///< expected header, empty for none
    };
    // An empty token counts as none, and Access::Public withholds even a known one.
    const std::vector<Case> cases = {
        {Access::Authorised, "tok.en-1", "Bearer tok.en-1"},
        {Access::Authorised, "", ""},
        {Access::Authorised, std::nullopt, ""},
        {Access::Public, "tok.en-1", ""},
    };
    peer.answer("/game/api/check_up", 200, R"({"type":"success","data":{}})");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        APIManager::accessToken = cases[i].token;
        ServerRequest::Form form(peer.url("/game/api/check_up"), cases[i].access);
        form.add("customer_id", "42");
        // addIfPresent skips an empty string just as it skips nullopt, so neither field is in the
        // expected list. The email's + must survive form encoding, where a bare + would be read
        // back as a space.
        form.addIfPresent("user_name", std::optional<std::string>(""));
        form.addIfPresent("absent", std::nullopt);
        form.add("item1", std::int32_t{14});
        form.addIfPresent("email", std::optional<std::string>("a+b@example.test"));
        host->answer.reset();
        host->post(std::move(form));
        EXPECT_TRUE(answered().succeeded());

        const test::ReceivedRequest sent = peer.received().at(i);
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(sent.header("Accept"), "application/json");
        EXPECT_EQ(sent.header("Authorization"), cases[i].authorization) << "case " << i;
        EXPECT_EQ(test::formFields(sent.body),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"customer_id", "42"}, {"item1", "14"}, {"email", "a+b@example.test"}}));
    }
}

TEST_F(ServerRequestTest, AnswersAreClassifiedByTransportAndStatus) {
    struct Case {
        int status;
        Access access;
        ServerRequest::Outcome outcome;
        bool unauthorized;
    };
    // 201 and 202 succeed like 200. A 401 counts as unauthorized for an Authorised request but not
    // for a Public one, which carries no token, and a 403 does not count. The body is kept even
    // when the status means failure.
    for (const Case& c : {
             Case{200, Access::Authorised, ServerRequest::Outcome::Succeeded, false},
             Case{201, Access::Public, ServerRequest::Outcome::Succeeded, false},
             Case{202, Access::Public, ServerRequest::Outcome::Succeeded, false},
             Case{400, Access::Public, ServerRequest::Outcome::Failed, false},
             Case{401, Access::Authorised, ServerRequest::Outcome::Failed, true},
             Case{401, Access::Public, ServerRequest::Outcome::Failed, false},
             Case{403, Access::Authorised, ServerRequest::Outcome::Failed, false},
             Case{500, Access::Authorised, ServerRequest::Outcome::Failed, false},
         }) {
        peer.answer("/api/x", c.status, R"({"type":"error","message":"m"})");
        host->answer.reset();
        host->post(ServerRequest::Form(peer.url("/api/x"), c.access));
        const ServerRequest::Answer& answer = answered();
        EXPECT_EQ(answer.outcome, c.outcome) << c.status;
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.unauthorized(), c.unauthorized) << c.status;
        EXPECT_EQ(answer.body, R"({"type":"error","message":"m"})");
    }
}

TEST_F(ServerRequestTest, EachKindOfRequestRefusesAnAnswerPastItsOwnBound) {
    using Fetch = ServerRequest::Fetch;
    // The bound is inclusive: exactly kJsonAnswerLimit bytes pass and one more fails. The same
    // /api/over body passes as a Page, and /page-over passes as a Picture, so the bounds grow from
    // JSON to page to picture.
    const std::size_t json = ServerRequest::kJsonAnswerLimit;
    peer.answer("/api/fits", 200, std::string(json, 'a'));
    peer.answer("/api/over", 200, std::string(json + 1, 'a'));
    peer.answer("/page-over", 200, std::string(ServerRequest::kPageAnswerLimit + 1, 'p'), "text/html");
    peer.answer("/picture", 200, std::string(ServerRequest::kPictureAnswerLimit, 'i'), "image/png");
    // A length far past every bound, announced up front, and a body that streams on without one.
    peer.on("/api/announced", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(120u << 20, "application/json",
                                      [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          const std::string piece(64 * 1024, 'x');
                                          return sink.write(piece.data(), piece.size());
                                      });
    });
    peer.on("/api/streamed", [](const httplib::Request&, httplib::Response& response) {
        // The provider never signals an end, so the transfer stops when the client gives up past
        // its bound and the connection closes.
        response.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
            const std::string piece(64 * 1024, 'x');
            return sink.write(piece.data(), piece.size());
        });
    });
    struct Case {
        std::string path;
        std::optional<Fetch> fetch;  ///< a POST of a form without one
        bool succeeds;
    };
    for (const Case& c :
         {Case{"/api/fits", std::nullopt, true}, Case{"/api/over", std::nullopt, false},
          Case{"/api/announced", std::nullopt, false}, Case{"/api/streamed", std::nullopt, false},
          Case{"/api/over", Fetch::Page, true}, Case{"/page-over", Fetch::Page, false},
          Case{"/page-over", Fetch::Picture, true}, Case{"/picture", Fetch::Picture, true}}) {
        SCOPED_TRACE(c.path);
        host->answer.reset();
        if (c.fetch)
            host->get(peer.url(c.path), *c.fetch);
        else
            host->post(ServerRequest::Form(peer.url(c.path), Access::Public));
        const ServerRequest::Answer& answer = answered();
        EXPECT_EQ(answer.succeeded(), c.succeeds);
        if (!c.succeeds) {
            EXPECT_TRUE(answer.body.empty());
        }
    }
}

TEST_F(ServerRequestTest, DroppedOrRefusedConnectionsFailWithoutStatusOrBody) {
    std::string refused;
    {
        // This peer lives just for the block: it is gone by the time its URL is used, so
        // connecting is refused, while hangUp below is still there when its request comes.
        test::HangUpPeer closed;
        refused = closed.url("/api/x");
    }
    test::HangUpPeer hangUp;
    for (const std::string& url : {hangUp.url("/api/x"), refused}) {
        host->answer.reset();
        host->post(ServerRequest::Form(url, Access::Authorised));
        const ServerRequest::Answer& answer = answered();
        EXPECT_TRUE(answer.failed()) << url;
        EXPECT_FALSE(answer.unauthorized());
        EXPECT_EQ(answer.status, 0);
        EXPECT_TRUE(answer.body.empty());
    }
}

TEST_F(ServerRequestTest, TimeOutAbortsOnTheFrameTheWaitedGameTimeReachesItAndALateAnswerChangesNothing) {
    peer.hold("/api/slow");
    peer.answer("/api/slow", 200, R"({"type":"success","data":{}})");
    host->post(ServerRequest::Form(peer.url("/api/slow"), Access::Public), 2.0);
    // Polling instead of running frames keeps the waited game time at zero, which the frame count
    // below relies on.
    ASSERT_TRUE(untilArrived(1));

    frames(119);  // 119 frames of 1/60 s: just under 2 s waited
    EXPECT_FALSE(host->answer);
    EXPECT_EQ(engine.http().inFlight(), 1u);
    frames(1);
    ASSERT_TRUE(host->answer);
    EXPECT_TRUE(host->answer->timedOut());
    EXPECT_EQ(host->answer->status, 0);
    EXPECT_EQ(engine.http().inFlight(), 0u) << "the request is aborted and released";

    peer.releaseHeld();
    // Real time for the late answer to travel; the frames after it would deliver it if the request
    // were still alive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    frames(5);
    EXPECT_TRUE(host->answer->timedOut());
}

TEST_F(ServerRequestTest, PausedGameTimeHoldsTheTimeOut) {
    peer.hold("/api/slow");
    host->post(ServerRequest::Form(peer.url("/api/slow"), Access::Public), 1.0);
    ASSERT_TRUE(untilArrived(1));
    frames(30);
    // Half of the 1 s has been waited. At scale 0 the 600 frames add nothing, so 29 more make
    // 59/60 and the next one completes the second.
    engine.setTimeScale(0.0f);
    frames(600);
    EXPECT_FALSE(host->answer) << "ten paused seconds count nothing";
    engine.setTimeScale(1.0f);
    frames(29);
    EXPECT_FALSE(host->answer);
    frames(1);
    ASSERT_TRUE(host->answer);
    EXPECT_TRUE(host->answer->timedOut());
}

TEST_F(ServerRequestTest, StoppingTheTaskAbortsTheRequestInFlight) {
    peer.hold("/api/slow");
    host->post(ServerRequest::Form(peer.url("/api/slow"), Access::Public));
    ASSERT_TRUE(untilArrived(1));
    frames(2);
    EXPECT_EQ(engine.http().inFlight(), 1u);
    // One frame after the stop the client must have nothing in flight. The answer stays empty
    // because the stopped coroutine never gets past its co_await.
    host->stopTask(host->task);
    frames(1);
    EXPECT_EQ(engine.http().inFlight(), 0u);
    EXPECT_FALSE(host->answer);
}

}  // namespace
