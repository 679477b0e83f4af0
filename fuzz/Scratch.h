// The fuzz targets' scratch folders: one per process, in memory where the system has it, since
// inputs are written to files many thousand times a second.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/Process.h"

namespace kwfuzz {

inline std::filesystem::path ScratchFolder() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

/// A fresh folder `prefix` + this process's number. A run stopped by a signal or a crash leaves
/// its folder behind: folders of the prefix whose process has ended are swept first.
inline std::filesystem::path MakeScratch(const std::string& prefix) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string pid = name.substr(prefix.size());
    if (pid.empty() || pid.size() > 18 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (!eng::ProcessRunning(std::stol(pid))) std::filesystem::remove_all(entry.path(), ec);
  }
  return ScratchFolder() / (prefix + std::to_string(::getpid()));
}

}  // namespace kwfuzz
