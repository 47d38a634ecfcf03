#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Answer.h"
#include "FormBody.h"
#include "Services.h"

namespace devserver {

/// One public request as the endpoints see it.
struct Call {
    const httplib::Request& request;
    FormBody form;
    std::optional<std::int64_t> account;  // the bearer token's account, when the token is valid
    std::string siteUrl;                  // "http://host:port" as the client addressed us
};

/// The one way in for every public route: reads the form, checks the bearer token where the endpoint
/// needs one, applies injected faults, notes the request for the admin surface and writes the answer.
class Gateway {
  public:
    enum class Access { Public, Authorised };
    using Endpoint = std::function<Answer(const Call&)>;

    explicit Gateway(Services& services) : services_(services) {}

    httplib::Server::Handler wrap(Access access, Endpoint endpoint);

  private:
    Answer answer(Access access, const Endpoint& endpoint, const Call& call);
    void send(const Answer& answer, Fault::Damage damage, httplib::Response& response);

    Services& services_;
};

}  // namespace devserver
