/*
 * Reads the Android version from the parsed envelope. The iOS version is merely required to exist;
 * its value is not looked at.
 */
#include "server/VersionAnswer.h"

#include "server/ServerEnvelope.h"

std::optional<std::string> publishedAndroidVersion(std::string_view body) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    if (!answer.hasTypeAndData() || !answer.typeIs("success")) return std::nullopt;
    const engine::JsonValue data = answer.data();
    if (!data.member("ios_version").exists()) return std::nullopt;
    return ServerEnvelope::text(data.member("android_version"));
}
