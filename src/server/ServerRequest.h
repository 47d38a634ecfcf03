#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/HttpClient.h"
#include "engine/Task.h"

namespace engine {
class Engine;
}

/// One request to the game server or the web site as a step-wise task: sent at once, polled once per
/// frame, ended by its answer or by a time-out counted in scaled frame time (so a paused game holds it).
/// A request task reads top to bottom by awaiting it:
///
///     ServerRequest::Form form(serverURL + "check_up", ServerRequest::Access::Authorised);
///     form.addIfPresent("customer_id", APIManager::clientID);
///     const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
///
/// The HTTP request lives inside the awaiting task: a task stopped while it waits aborts and releases it.
class ServerRequest {
  public:
    static constexpr double kTimeoutSeconds = 20.0;

    enum class Outcome {
        TimedOut,   ///< no answer within the time-out; the request was aborted
        Failed,     ///< a network error or an HTTP error status (400 and above)
        Succeeded,  ///< an answer with a status below 400
    };

    /// What a GET fetches; each kind has its own bound on the answer's size, so that a broken or hostile
    /// peer cannot make the game hold, copy and parse tens of megabytes in a frame.
    enum class Fetch { Page, Picture };
    /// The server's JSON answers run to a few kilobytes, the longest leaderboard to some tens; reading
    /// the largest one accepted stays well inside a frame.
    static constexpr std::size_t kJsonAnswerLimit = 128 * 1024;
    /// Only reachability is read from a page.
    static constexpr std::size_t kPageAnswerLimit = 1024 * 1024;
    /// An ad picture is a thumbnail; a photo straight from a camera still fits.
    static constexpr std::size_t kPictureAnswerLimit = 8 * 1024 * 1024;

    /// Whether a request is made on behalf of the logged-in user.
    enum class Access { Public, Authorised };

    struct Answer {
        Outcome outcome = Outcome::TimedOut;
        long status = 0;   ///< 0 when no answer arrived
        std::string body;  ///< empty when no answer arrived
        Access access = Access::Public;

        bool timedOut() const { return outcome == Outcome::TimedOut; }
        bool failed() const { return outcome == Outcome::Failed; }
        bool succeeded() const { return outcome == Outcome::Succeeded; }
        /// A 401 to an authorised request: the account has logged in on another device.
        bool unauthorized() const { return failed() && access == Access::Authorised && status == 401; }
    };

    /// A URL-encoded form, its fields sent in the order added.
    class Form {
      public:
        Form(std::string url, Access access) : url_(std::move(url)), access_(access) {}

        void add(std::string name, std::string value) {
            fields_.push_back({std::move(name), std::move(value)});
        }
        /// Sent as decimal text.
        void add(std::string name, std::int32_t value) { add(std::move(name), std::to_string(value)); }
        void add(std::string name, std::int64_t value) { add(std::move(name), std::to_string(value)); }
        /// Sent only when the text exists and is not empty.
        void addIfPresent(std::string name, const std::optional<std::string>& value) {
            if (value && !value->empty()) add(std::move(name), *value);
        }

        const std::string& url() const { return url_; }
        Access access() const { return access_; }
        const engine::HttpFields& fields() const { return fields_; }

      private:
        std::string url_;
        Access access_;
        engine::HttpFields fields_;
    };

    /// POSTs the form with "Accept: application/json" and, for an authorised form, "Authorization:
    /// Bearer" + the login state's token when there is one.
    static engine::Task<Answer> post(engine::Engine& engine, Form form,
                                     double timeoutSeconds = kTimeoutSeconds);
    /// A plain GET of a page or a picture.
    static engine::Task<Answer> get(engine::Engine& engine, std::string url, double timeoutSeconds,
                                    Fetch fetch);

  private:
    static engine::Task<Answer> awaitAnswer(engine::Engine& engine,
                                            std::unique_ptr<engine::HttpRequest> request,
                                            double timeoutSeconds, Access access);
};
