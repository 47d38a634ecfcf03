#pragma once

namespace engine {

/// Says that files in the data folder were just written. Where a write is durable once it returns (the
/// desktop) this does nothing; the browser copies the folder to its lasting storage.
void filesWritten();

}  // namespace engine
