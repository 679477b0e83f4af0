// File helpers that never leave half a file: writes go to a temporary file that is flushed and
// renamed over the old one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace eng {

/// Writes `bytes` to `path` atomically; on failure the old file is untouched and `error` says why.
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes, std::string* error = nullptr);
/// The whole file, or nothing (with `error`) when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);
/// Renames a damaged file out of the way ("name.corrupt", then "name.corrupt.1", ...) and returns
/// the new path, or an empty path when the rename failed.
std::filesystem::path MoveAside(const std::filesystem::path& path);

}  // namespace eng
