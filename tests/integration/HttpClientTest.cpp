/*
 * Tests the asynchronous HTTP client over real sockets, against peers on the loopback interface. A
 * request is a handle owned by the caller, and its transfer moves forward while the client's
 * poll() is called, so the tests poll in a loop until the handle reports done(). The outcome is
 * either an answer with status and body, whatever the status, or a network error with a reason,
 * status 0 and an empty body. The cases cover encoding, redirects, size and time limits, aborting,
 * lifetimes of handles and clients, and TLS checks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/HttpClient.h"
#include "support/HangUpPeer.h"
#include "support/LoopbackPeer.h"
#include "support/SelfSignedCertificate.h"

namespace {

using engine::HttpClient;
using engine::HttpFields;
using engine::HttpRequest;
using engine::HttpResult;

/// Runs frames (poll, then a short sleep) until `condition` holds; gives up after a bounded number.
bool pollUntil(HttpClient& client, const std::function<bool()>& condition) {
    // With at least 1 ms of sleep per frame, 5000 frames give a request about five seconds or
    // more. Polling comes before the check, so the condition sees the newest state.
    for (int frame = 0; frame < 5000; ++frame) {
        client.poll();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The result belongs to the request, so the request must stay alive while the returned reference
// is in use. If the request never finishes, a failure is recorded and the test goes on with
// whatever result() holds.
const HttpResult& finish(HttpClient& client, const HttpRequest& request) {
    EXPECT_TRUE(pollUntil(client, [&] { return request.done(); })) << "request never finished";
    return request.result();
}

/// A loopback port nobody listens on.
int closedPort() { return test::HangUpPeer().port(); }

// Members are destroyed in reverse order, so the client goes before the peer it may still be
// connected to.
class HttpClientTest : public ::testing::Test {
  protected:
    test::LoopbackPeer peer;
    HttpClient client;
};

TEST_F(HttpClientTest, FormPostSendsFieldsInOrderPercentEncodedWithHeaders) {
    peer.answer("/api/login", 200, R"({"type":"success"})");
    // The fields cover what encoding can get wrong: spaces, the separators & and =, a plus sign, a
    // character outside ASCII, an empty value, and a name used twice whose order and both values
    // must survive.
    const engine::HttpFields fields = {{"user name", "Ada Lovelace"},
                                       {"a&b=c", "x&y=z"},
                                       {"sum", "1+1"},
                                       {"price", "₦500"},
                                       {"empty", ""},
                                       {"sum", "again"}};
    auto request = client.postForm(peer.url("/api/login"), fields,
                                   {{"Accept", "application/json"}, {"Authorization", "Bearer abc.def"}});

    const HttpResult& result = finish(client, *request);
    EXPECT_FALSE(result.isNetworkError()) << result.networkError;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, R"({"type":"success"})");

    const auto received = peer.received();
    ASSERT_EQ(received.size(), 1u);
    const test::ReceivedRequest& sent = received[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/login");
    // A space is sent as %20 and a plus as %2B, since a bare + in a form would be read back as a
    // space and turn 1+1 into "1 1". The currency sign becomes its three UTF-8 bytes, E2 82 A6.
    EXPECT_EQ(sent.body,
              "user%20name=Ada%20Lovelace&a%26b%3Dc=x%26y%3Dz&sum=1%2B1&price=%E2%82%A6500&empty=&sum=again");
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& field : fields) expected.emplace_back(field.name, field.value);
    EXPECT_EQ(test::formFields(sent.body), expected);
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.header("Accept"), "application/json");
    EXPECT_EQ(sent.header("Authorization"), "Bearer abc.def");
    // libcurl can add an Expect header to a POST and then wait for the server's go-ahead before it
    // sends the body. No such header may go out here.
    EXPECT_EQ(sent.headers.count("Expect"), 0u);
}

TEST_F(HttpClientTest, GetDeliversABinaryBodyByteForByte) {
    // The length is given because the data contains zero bytes. Without it the string would end at
    // the first one, after 8 of the 22 bytes.
    const std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\0tail", 22);
    peer.answer("/ads/1.png", 200, picture, "image/png");

    auto request = client.get(peer.url("/ads/1.png"), {{"Accept", "image/*"}});
    const HttpResult& result = finish(client, *request);

    EXPECT_FALSE(result.isNetworkError()) << result.networkError;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, picture);
    EXPECT_EQ(result.bytes(), std::vector<std::uint8_t>(picture.begin(), picture.end()));
    const auto received = peer.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].header("Accept"), "image/*");
    EXPECT_TRUE(received[0].body.empty());
}

TEST_F(HttpClientTest, AnswersOfEveryStatusAreAnswersNotNetworkErrors) {
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {{"/ok", 200, "fine"},
                                     {"/unauthorised", 401, R"({"message":"Unauthenticated."})"},
                                     {"/broken", 500, "<h1>Server Error</h1>"}};
    for (const Case& c : cases) peer.answer(c.path, c.status, c.body);

    // A 401 or 500 must arrive with its own status and body, so that callers can tell a refusal by
    // the server from a lost connection.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = client.postForm(peer.url(c.path), {{"customer_id", "7"}});
        const HttpResult& result = finish(client, *request);
        EXPECT_FALSE(result.isNetworkError()) << result.networkError;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.body, c.body);
    }
    // No answer was set for this path, so the peer replies 404, which also counts as an answer.
    auto missing = client.get(peer.url("/nowhere"));
    const HttpResult& result = finish(client, *missing);
    EXPECT_FALSE(result.isNetworkError());
    EXPECT_EQ(result.status, 404);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithinLimitsAndToWebAddresses) {
    // The inner lambda keeps its own copy of the address, because the peer calls it long after
    // redirectTo() has returned.
    auto redirectTo = [](std::string location) {
        return [location](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(location);
        };
    };
    peer.on("/old", redirectTo("/new"));
    peer.answer("/new", 200, "moved here");
    peer.on("/loop", redirectTo("/loop"));
    peer.on("/to-file", redirectTo("file:///etc/passwd"));
    peer.on("/to-ftp", redirectTo("ftp://127.0.0.1:" + std::to_string(peer.port()) + "/"));

    auto followed = client.get(peer.url("/old"));
    const HttpResult& moved = finish(client, *followed);
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, "moved here");

    // Each entry pairs a path with a word that the error must contain. Only a fragment is
    // compared, so the full wording of the message is left open.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"/loop", "redirects"}, {"/to-file", "file"}, {"/to-ftp", "ftp"}};
    for (const auto& [path, reason] : refused) {
        SCOPED_TRACE(path);
        auto request = client.get(peer.url(path));
        const HttpResult& result = finish(client, *request);
        EXPECT_NE(result.networkError.find(reason), std::string::npos) << result.networkError;
        // The peer did send a redirect status, but a chain that was not completed must not pass
        // for an answer.
        EXPECT_EQ(result.status, 0);
    }
}

TEST_F(HttpClientTest, RedirectsLeadOnlyToTheAddressAskedFor) {
    test::LoopbackPeer otherPort;
    test::LoopbackPeer otherHost("127.0.0.2");
    // Each target echoes the method and body it receives, so the client's result shows in what
    // form a redirected request arrived.
    for (test::LoopbackPeer* target : {&peer, &otherPort, &otherHost})
        target->on("/api/login", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.method + " " + request.body, "text/plain");
        });
    struct Target {
        const char* what;
        test::LoopbackPeer* peer;
    };
    const Target targets[] = {
        {"same address", &peer}, {"other port", &otherPort}, {"other host", &otherHost}};
    const HttpFields form = {{"email", "a@b.c"}, {"password", "secret"}};

    // Three statuses, three targets and two methods make 18 combinations. Only the target with the
    // same host and port may be reached.
    for (const int status : {302, 307, 308}) {
        for (const Target& target : targets) {
            for (const bool post : {false, true}) {
                SCOPED_TRACE(std::to_string(status) + " to " + target.what +
                             (post ? " after POST" : " after GET"));
                const std::string from = "/moved-" + std::to_string(status);
                const std::string to = target.peer->url("/api/login");
                // Registered again in every round, so the same path points at the current target.
                // The address and status are captured by value, since the handler can outlive the
                // round.
                peer.on(from, [status, to](const httplib::Request&, httplib::Response& response) {
                    response.set_redirect(to, status);
                });
                const std::size_t foreignBefore = otherPort.received().size() + otherHost.received().size();
                auto request = post ? client.postForm(peer.url(from), form) : client.get(peer.url(from));
                const HttpResult& result = finish(client, *request);
                if (target.peer == &peer) {
                    // A 302 turns a POST into a GET, as browsers do; 307 and 308 keep the method and the
                    // body.
                    const bool keepsBody = post && status != 302;
                    EXPECT_EQ(result.status, 200) << result.networkError;
                    // After a 302 the echoed text is "GET " with nothing behind the space, because
                    // the form was dropped along with the POST.
                    EXPECT_EQ(result.body, keepsBody ? "POST email=a%40b.c&password=secret" : "GET ");
                } else {
                    EXPECT_EQ(result.networkError, "redirect to another address refused");
                    EXPECT_TRUE(result.body.empty());
                }
                // Refusing the answer would not be enough: the email and password in the form must
                // not have been sent to the other address at all.
                EXPECT_EQ(otherPort.received().size() + otherHost.received().size(), foreignBefore);
            }
        }
    }
    EXPECT_TRUE(otherPort.received().empty());
    EXPECT_TRUE(otherHost.received().empty());

    // A redirect with nowhere to go is no answer either.
    peer.answer("/nowhere", 307, "{}");
    // This 307 carries no Location header, so there is no address to compare or to follow.
    auto stranded = client.postForm(peer.url("/nowhere"), form);
    EXPECT_EQ(finish(client, *stranded).networkError, "redirect not followed");
}

TEST(HttpClientNetworkErrors, NoAnswerIsANetworkErrorWithCurlsReason) {
    test::HangUpPeer hangUp;
    HttpClient client;
    struct Case {
        std::string what;
        std::string url;
    };
    // closedPort() asks a temporary peer for its port and the peer is gone when the call returns,
    // so connecting there is refused. The last two entries fail on the address itself: a scheme
    // other than web, and a bracket that is never closed.
    const std::vector<Case> cases = {
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/"},
        {"connection dropped", hangUp.url("/api/check_up")},
        {"scheme not allowed", "file:///etc/passwd"},
        {"malformed address", "http://[127.0.0.1/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = client.postForm(c.url, {{"customer_id", "7"}});
        const HttpResult& result = finish(client, *request);
        EXPECT_TRUE(result.isNetworkError());
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.body.empty());
        // A failed request must also leave the client's count, or it would be taken for one that
        // is still running.
        EXPECT_EQ(client.inFlight(), 0u);
    }
    // Shows that the dropped case really connected to the peer and did not fail earlier for some
    // other reason.
    EXPECT_GE(hangUp.accepted(), 1);
}

TEST_F(HttpClientTest, AnAnswerLongerThanTheCapIsANetworkError) {
    engine::HttpClientOptions options;
    // The cap is inclusive: 1024 bytes are delivered in full and 1025 are refused.
    options.maxBodyBytes = 1024;
    HttpClient capped(options);
    peer.answer("/exact", 200, std::string(1024, 'a'));
    peer.answer("/sized", 200, std::string(1025, 'b'));
    // Without a length up front, the cap must hold while the body streams in.
    peer.on("/streamed", [](const httplib::Request&, httplib::Response& response) {
        // Eight pieces of 512 bytes make 4096. The third piece brings the total to 1536 and
        // crosses the cap. The client then stops reading, so a write may fail, and the provider
        // gives up by returning false.
        response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
            const std::string piece(512, 'c');
            for (int i = 0; i < 8; ++i)
                if (!sink.write(piece.data(), piece.size())) return false;
            sink.done();
            return true;
        });
    });

    auto exact = capped.get(peer.url("/exact"));
    EXPECT_EQ(finish(capped, *exact).body.size(), 1024u);
    for (const std::string path : {"/sized", "/streamed"}) {
        SCOPED_TRACE(path);
        auto request = capped.get(peer.url(path));
        const HttpResult& result = finish(capped, *request);
        EXPECT_EQ(result.networkError, "response too large");
        // The part that came in before the cap was crossed is not handed out.
        EXPECT_TRUE(result.body.empty());
    }
}

TEST_F(HttpClientTest, AbortStopsASlowAnswerAndALateAnswerChangesNothing) {
    peer.hold("/slow");
    peer.answer("/slow", 200, "too late");
    auto request = client.postForm(peer.url("/slow"), {{"score", "12"}});
    // Waits until the peer holds the request, so the abort hits a transfer under way and not one
    // that has yet to start.
    ASSERT_TRUE(pollUntil(client, [&] { return peer.waiting() == 1; }));
    EXPECT_FALSE(request->done());
    EXPECT_EQ(client.inFlight(), 1u);

    request->abort();
    // No poll() comes between the abort and these checks: the request is finished as soon as
    // abort() returns.
    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->result().networkError, "aborted");
    EXPECT_EQ(client.inFlight(), 0u);

    peer.releaseHeld();
    // Gives the released answer at least 50 ms to come in and be polled, so a late result would
    // have its chance to overwrite "aborted".
    for (int frame = 0; frame < 50; ++frame) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Aborting a finished request has no effect, and the first outcome stays.
    request->abort();
    EXPECT_EQ(request->result().networkError, "aborted");
    EXPECT_EQ(request->result().status, 0);
    EXPECT_TRUE(request->result().body.empty());
}

TEST_F(HttpClientTest, ATransferNobodyAbortsEndsAtTheSafetyLimit) {
    peer.hold("/never");
    engine::HttpClientOptions options;
    // 200 ms lie far below the five seconds or so that finish() waits, so it is this limit that
    // ends the request.
    options.totalTimeoutMs = 200;
    HttpClient limited(options);
    auto request = limited.get(peer.url("/never"));
    const HttpResult& result = finish(limited, *request);
    // The reason is searched for a fragment, as libcurl's time-out messages can also contain
    // elapsed times and byte counts.
    EXPECT_NE(result.networkError.find("timed out"), std::string::npos) << result.networkError;
    EXPECT_EQ(limited.inFlight(), 0u);
}

TEST_F(HttpClientTest, CompressionIsOfferedOnlyWhenAskedForAndDecodedTransparently) {
    // A long run of one character shrinks a great deal when compressed, yet both clients must hand
    // over the same 20000 bytes.
    const std::string page(20000, 'k');
    peer.answer("/", 200, page, "text/html");
    engine::HttpClientOptions options;
    options.acceptCompression = true;
    HttpClient compressing(options);

    auto plain = client.get(peer.url("/"));
    auto compressed = compressing.get(peer.url("/"));
    // The plain request is finished before the other client is polled, so received[0] below is the
    // plain one and received[1] the compressed one.
    EXPECT_EQ(finish(client, *plain).body, page);
    EXPECT_EQ(finish(compressing, *compressed).body, page);

    const auto received = peer.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].headers.count("Accept-Encoding"), 0u);
    EXPECT_NE(received[1].header("Accept-Encoding").find("gzip"), std::string::npos);
}

TEST_F(HttpClientTest, DroppingARequestInFlightReleasesItAndSparesTheOthers) {
    peer.hold("/slow");
    peer.answer("/slow", 200, "answer");
    auto dropped = client.get(peer.url("/slow"));
    auto kept = client.get(peer.url("/slow"));
    ASSERT_TRUE(pollUntil(client, [&] { return peer.waiting() == 2; }));

    // Destroying the handle cancels its transfer, so the count falls from 2 to 1 without a poll.
    // The other request waits on the same path and must still get its answer.
    dropped.reset();
    EXPECT_EQ(client.inFlight(), 1u);
    peer.releaseHeld();
    const HttpResult& result = finish(client, *kept);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "answer");
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, RequestsOutlivingTheirClientEndWithANetworkError) {
    peer.hold("/slow");
    std::unique_ptr<HttpRequest> request;
    {
        // The client lives only in this inner block while the handle is declared outside, so the
        // client is destroyed with a request still in flight.
        HttpClient shortLived;
        request = shortLived.get(peer.url("/slow"));
        ASSERT_TRUE(pollUntil(shortLived, [&] { return peer.waiting() == 1; }));
    }
    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->result().networkError, "client closed");
    // The client no longer exists at this point, so abort() on the finished request has to manage
    // without it.
    request->abort();
    peer.releaseHeld();
}

TEST_F(HttpClientTest, ManyRequestsAreInFlightAtOnce) {
    constexpr int kCount = 20;
    std::vector<std::unique_ptr<HttpRequest>> requests;
    for (int i = 0; i < kCount; ++i) {
        const std::string path = "/n/" + std::to_string(i);
        peer.hold(path);
        // Each body is the square of the request's number, for example "49" for request 7, so
        // answers handed to the wrong request would be noticed.
        peer.answer(path, 200, std::to_string(i * i));
        requests.push_back(client.get(peer.url(path)));
    }
    // Requests count as in flight from the moment they are made, before the first poll.
    EXPECT_EQ(client.inFlight(), std::size_t{kCount});
    // Every one of them reaches the peer before any is answered.
    ASSERT_TRUE(pollUntil(client, [&] { return peer.waiting() == kCount; }));
    EXPECT_EQ(client.inFlight(), std::size_t{kCount});

    peer.releaseHeld();
    ASSERT_TRUE(pollUntil(client, [&] { return client.inFlight() == 0; }));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(requests[i]->done());
        EXPECT_EQ(requests[i]->result().status, 200);
        EXPECT_EQ(requests[i]->result().body, std::to_string(i * i));
    }
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentFailAtOnceWithoutReachingThePeer) {
    peer.answer("/", 200, "home");
    // Reachability is looked at when a request is created. It is switched back on before the
    // results are read, and the two requests made in between still fail.
    client.setNetworkReachable(false);
    auto offlineGet = client.get(peer.url("/"));
    auto offlinePost = client.postForm(peer.url("/"), {{"a", "b"}});
    client.setNetworkReachable(true);
    // The line break inside the value would end the Authorization header and add a second header
    // of its own. The value is refused as a whole instead of being cut or cleaned.
    auto smuggling = client.get(peer.url("/"), {{"Authorization", "Bearer x\r\nX-Admin: 1"}});

    // Nothing has been polled since these were created, so they must have been finished already
    // when get() and postForm() returned.
    for (const HttpRequest* request : {offlineGet.get(), offlinePost.get(), smuggling.get()}) {
        EXPECT_TRUE(request->done());
        EXPECT_TRUE(request->result().isNetworkError());
    }
    EXPECT_EQ(offlineGet->result().networkError, "network unreachable");
    EXPECT_EQ(offlinePost->result().networkError, "network unreachable");
    EXPECT_EQ(smuggling->result().networkError, "invalid header");
    EXPECT_EQ(client.inFlight(), 0u);

    auto online = client.get(peer.url("/"));
    EXPECT_EQ(finish(client, *online).body, "home");
    // One request in total: the three failed ones never reached the peer, only the last one did.
    EXPECT_EQ(peer.received().size(), 1u);
}

/// An https peer whose certificate names `subjectAltName`, and a client that trusts exactly that
/// certificate.
struct TlsSetup {
    explicit TlsSetup(const std::string& subjectAltName)
        : certificate(subjectAltName),
          caFile(std::filesystem::temp_directory_path() /
                 ("keepup-http-ca-" + std::to_string(::getpid()) + ".pem")),
          peer(std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key()), "https") {
        // The client reads its trusted certificate from this file, so it has to exist before a
        // test creates a client with trustOnly().
        certificate.writePem(caFile);
        peer.answer("/", 200, "secure");
    }
    ~TlsSetup() { std::filesystem::remove(caFile); }

    // The order of these members matters: they are initialised as declared, and the peer's server
    // is built from the certificate.
    test::SelfSignedCertificate certificate;
    std::filesystem::path caFile;
    test::LoopbackPeer peer;
};

// Options that name this file as the source of trusted certificates and leave the other settings
// at their defaults.
engine::HttpClientOptions trustOnly(const std::filesystem::path& caFile) {
    engine::HttpClientOptions options;
    options.caFile = caFile.string();
    return options;
}

TEST(HttpClientTls, CertificateAndHostNameAreVerified) {
    {
        // The inner block ends this setup before the next begins. The file name depends only on
        // the process id, so two setups alive together would share one file, and the first to end
        // would delete it for both.
        TlsSetup tls("IP:127.0.0.1");
        HttpClient trusting(trustOnly(tls.caFile));
        auto request = trusting.get(tls.peer.url("/"));
        const HttpResult& result = finish(trusting, *request);
        EXPECT_FALSE(result.isNetworkError()) << result.networkError;
        EXPECT_EQ(result.body, "secure");

        // The same peer and certificate, but a client with default options that has not been told
        // to trust it. The connection must fail.
        HttpClient systemTrust;
        auto unknown = systemTrust.get(tls.peer.url("/"));
        EXPECT_TRUE(finish(systemTrust, *unknown).isNetworkError()) << "an unknown certificate was accepted";
    }
    // This certificate is trusted but names another host, while the peer is reached by its
    // loopback address. The mismatch of names is thus the one thing left to refuse.
    TlsSetup otherHost("DNS:elsewhere.test");
    HttpClient trusting(trustOnly(otherHost.caFile));
    auto request = trusting.get(otherHost.peer.url("/"));
    EXPECT_TRUE(finish(trusting, *request).isNetworkError()) << "a certificate for another host was accepted";
    // The check fails during the handshake, so the request itself is never sent to the peer.
    EXPECT_TRUE(otherHost.peer.received().empty());
}

}  // namespace
