#pragma once

#include <filesystem>
#include <memory>

#include "engine/platform/PreferenceStore.h"

namespace engine {

class DebugLog;

/// Opens the store at `file` as the game does at start: a damaged or foreign file, or a folder in its
/// place, does not stop the game. It is moved aside as "<file>.damaged" (then "-2", "-3", … so no
/// earlier one is overwritten), together with its write-ahead log, a fresh store takes its place
/// holding every entry that SQLite could still read from it or that survives on its table pages, and
/// one line naming both files goes to `log`. A write-ahead log that is not the file's own (the file
/// opens soundly without it) is set aside alone as "<file>-wal.damaged", and the store is kept. Throws
/// PreferenceStoreError only when no store can be opened at all (no folder, no access).
std::unique_ptr<PreferenceStore> openPreferenceStoreRecovering(const std::filesystem::path& file,
                                                               DebugLog& log);

}  // namespace engine
