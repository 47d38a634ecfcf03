#include <optional>
#include <string>

#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "server/ServerRequest.h"
#include "server/VersionAnswer.h"

void APIManager::checkUpdate() {
    if (!ContinueAPI::online(false)) return;
    stopTask(versionQuery_);
    versionQuery_ = startTask(askVersion());
}

engine::Task<> APIManager::askVersion() {
    ServerRequest::Form form(serverURL + "get_version", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", clientID);
    const ServerRequest::Answer answer =
        co_await ServerRequest::post(engine(), std::move(form), kVersionTimeoutSeconds);
    // A failure of any kind, 401 included, waits silently for the next check.
    if (!answer.succeeded()) co_return;
    const std::optional<std::string> published = publishedAndroidVersion(answer.body);
    // Any difference at all counts: the versions are compared as text, not by order.
    if (published && *published != appVersion && MessageManager::insta)
        MessageManager::insta->showMessageBox("New game update available to download");
}
