/*
 * Hands each caller the text of KEEPUP_VERSION, unchanged.
 */
#include "server/AppVersion.h"

const char* installedAppVersion() { return KEEPUP_VERSION; }
