#pragma once

/// The version text of this build, the one version number of the whole project.
const char* installedAppVersion();
