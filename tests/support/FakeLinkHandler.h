#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/TempFolder.h"

/// Stands in for the desktop's link handler: while it lives, PATH names only a folder whose `xdg-open`
/// exits with `exitCode` (none there at all without one), as on a desktop without a browser.
class FakeLinkHandler {
  public:
    explicit FakeLinkHandler(std::optional<int> exitCode) {
        if (const char* path = getenv("PATH")) savedPath_ = path;
        if (exitCode) {
            const std::filesystem::path program = folder_ / "xdg-open";
            std::ofstream(program) << "#!/bin/sh\nexit " << *exitCode << "\n";
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
        setenv("PATH", folder_.path().c_str(), 1);
    }
    ~FakeLinkHandler() {
        if (savedPath_)
            setenv("PATH", savedPath_->c_str(), 1);
        else
            unsetenv("PATH");
    }
    FakeLinkHandler(const FakeLinkHandler&) = delete;
    FakeLinkHandler& operator=(const FakeLinkHandler&) = delete;

  private:
    TempFolder folder_;
    std::optional<std::string> savedPath_;
};
