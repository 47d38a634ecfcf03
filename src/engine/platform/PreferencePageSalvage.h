#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

/// Reads the store's rows straight off the table pages of its file, without the header or the tree
/// above them: what is left when a damaged header or root page keeps SQLite from finding any row while
/// the pages holding them are intact. A cell that does not decode as a row of two texts is passed over;
/// a missing or unreadable file gives nothing. Deleted rows do not come back: SQLite here zeroes what
/// it deletes.
std::map<std::string, std::string> salvagedEntries(const std::filesystem::path& file);
/// The same, from the file's bytes.
std::map<std::string, std::string> salvagedEntries(std::string_view fileBytes);

}  // namespace engine
