// Atomic writes with POSIX calls: write, fsync, rename, fsync of the folder.
#include "engine/data/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Random.h"

namespace eng {

// Reads files whole, replaces them through a flushed temporary file, and renames damaged ones out
// of the way. This helper takes its reason from errno, so it has to run before close or unlink can
// change that value.
static bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

bool WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // The temporary file sits beside the target because rename cannot cross file systems; the
  // process id keeps two processes from sharing one, as in save.json.tmp42.
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + tmp.string());
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(error, "cannot write " + tmp.string());
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    // A write may take only part of the bytes: if 100 are left and 60 go out, the next round
    // starts at the 61st with 40 left.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    Fail(error, "cannot flush " + tmp.string());
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Fail(error, "cannot replace " + path.string());
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself is durable only once the folder is flushed.
  std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file yields an empty string, not nothing: copying no characters marks the failure on
  // ss, while only the state of in is tested.
  if (in.bad()) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return ss.str();
}

std::filesystem::path MoveAside(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  target += ".corrupt";
  std::error_code ec;
  // Takes the first free name: with .corrupt and .corrupt.1 present the target is .corrupt.2. The
  // bound ends the search at .corrupt.999.
  for (int i = 1; std::filesystem::exists(target, ec) && i < 1000; ++i) {
    target = path;
    target += ".corrupt." + std::to_string(i);
  }
  std::filesystem::rename(path, target, ec);
  return ec ? std::filesystem::path{} : target;
}

}  // namespace eng
