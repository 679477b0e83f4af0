// A throwaway content folder for tests that read scene and template files.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/Content.h"

// Points the content root at a fresh temporary folder for the object's lifetime, then restores the
// old root and deletes the folder. Nested instances must end in reverse order, since each restores
// the root it found.
struct TempContent {
  std::filesystem::path root;
  std::filesystem::path previous;
  TempContent() {
    root = std::filesystem::temp_directory_path() /
           ("kw-test-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    previous = eng::Content::Root();
    eng::Content::SetRoot(root);
  }
  ~TempContent() {
    eng::Content::SetRoot(previous);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << text;
    // The stream is a temporary, already closed here, so clearing the cache lets later loads see
    // the full new text.
    eng::Content::ClearCache();
  }
};
