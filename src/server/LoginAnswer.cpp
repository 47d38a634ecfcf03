/*
 * Reads a login body in two gates, and the shape tells how far it got. The first needs a token and
 * a "data" object, the second the account fields; level and user name are optional extras that do
 * not change the shape.
 */
#include "server/LoginAnswer.h"

#include "server/ServerEnvelope.h"

LoginAnswer LoginAnswer::read(std::string_view body) {
    LoginAnswer answer(ServerEnvelope::parse(body));
    const ServerEnvelope& envelope = answer.envelope;
    const auto token = ServerEnvelope::text(envelope.member("access_token"));
    const engine::JsonValue data = envelope.data();
    // An empty token would leave the account unable to make any authorised request.
    if (!token || token->empty() || !data.isObject()) return answer;
    // Set before the account fields are checked, so a MissingAccount answer carries its token too.
    answer.accessToken = *token;

    const auto customerId = data.member("customer_id").asInt();
    const auto attempts = ServerEnvelope::integer(data.member("attempts_left"));
    const auto coinText = ServerEnvelope::text(data.member("coin_balance"));
    const auto coins = ServerEnvelope::decimalText(data.member("coin_balance"));
    const engine::JsonValue items = data.member("items");
    if (!customerId || !attempts || !coins || !items.isArray()) {
        answer.shape = Shape::MissingAccount;
        return answer;
    }
    answer.shape = Shape::Complete;
    answer.customerId = *customerId;
    answer.attempts = *attempts;
    // Safe to dereference: decimalText reads the same member through text, so coins cannot be set
    // without coinText.
    answer.coinText = *coinText;
    answer.coins = *coins;
    auto levelName = ServerEnvelope::text(data.member("level_name"));
    const auto levelId = ServerEnvelope::id(data.member("level_id"));
    const auto rating = ServerEnvelope::integer(data.member("rating"));
    if (levelName && levelId && rating) answer.level = Level{std::move(*levelName), *levelId, *rating};
    answer.userName = ServerEnvelope::text(data.member("user_name"));
    return answer;
}
