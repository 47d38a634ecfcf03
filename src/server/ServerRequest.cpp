/*
 * Sends POST and GET requests and waits for them in one shared loop, awaitAnswer, which owns the
 * request. Each way out is an Answer value, so callers branch on its outcome. The parameters taken
 * by value live in the task's frame and stay valid across the frames it waits.
 */
#include "server/ServerRequest.h"

#include "engine/Engine.h"
#include "server/APIManager.h"

engine::Task<ServerRequest::Answer> ServerRequest::post(engine::Engine& engine, Form form,
                                                        double timeoutSeconds) {
    engine::HttpFields headers{{"Accept", "application/json"}};
    const auto& token = APIManager::accessToken;
    // Without a token an authorised form is still sent, just without the header.
    if (form.access() == Access::Authorised && token && !token->empty())
        headers.push_back({"Authorization", "Bearer " + *token});
    const engine::HttpRequestSpec spec{form.url(), std::move(headers), kJsonAnswerLimit};
    co_return co_await awaitAnswer(engine, engine.http().postForm(spec, form.fields()), timeoutSeconds,
                                   form.access());
}

engine::Task<ServerRequest::Answer> ServerRequest::get(engine::Engine& engine, std::string url,
                                                       double timeoutSeconds, Fetch fetch) {
    const engine::HttpRequestSpec spec{
        std::move(url), {}, fetch == Fetch::Picture ? kPictureAnswerLimit : kPageAnswerLimit};
    // Marked Public, so a 401 from a page counts as failed but never as unauthorized().
    co_return co_await awaitAnswer(engine, engine.http().get(spec), timeoutSeconds, Access::Public);
}

engine::Task<ServerRequest::Answer> ServerRequest::awaitAnswer(engine::Engine& engine,
                                                               std::unique_ptr<engine::HttpRequest> request,
                                                               double timeoutSeconds, Access access) {
    Answer answer;
    answer.access = access;
    // The clock starts when the request is sent and runs only in frames that find it still waiting.
    double waited = 0.0;
    while (!request->done()) {
        co_await engine::nextFrame();
        // An answer that came during this frame wins, even if adding the frame's time would have
        // reached the limit.
        if (request->done()) break;
        waited += engine.time().deltaTime;
        // With a limit of 6 seconds and frames of 0.5, the twelfth frame that finds it waiting
        // aborts.
        if (waited >= timeoutSeconds) {
            request->abort();
            // Still holds its defaults: TimedOut, status 0 and an empty body.
            co_return answer;
        }
    }
    const engine::HttpResult& result = request->result();
    answer.status = result.status;
    // Copied for failures too, because an error answer's body can carry the code and message the
    // callers read.
    answer.body = result.body;
    answer.outcome = result.isNetworkError() || result.status >= 400 ? Outcome::Failed : Outcome::Succeeded;
    co_return answer;
}
