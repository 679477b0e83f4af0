// Encoding and decoding of save files, byte by byte; see README.md in this folder.
#include "game/save/SaveSerializer.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/data/Files.h"
#include "engine/platform/Process.h"
#include "engine/platform/UserFolders.h"

namespace save {
namespace {

// Every number in a save file goes through these Put helpers lowest byte first, whatever the byte
// order of the machine. The Get helpers below undo them, so a change to one side needs the same
// change on the other.
void PutU8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
void PutU16(std::string& out, std::uint16_t v) {
  PutU8(out, static_cast<std::uint8_t>(v & 0xff));
  PutU8(out, static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) PutU8(out, static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}
// Stores the bit pattern, not a decimal text, so a float comes back exactly: 1.0f is 0x3F800000
// and is written as 00 00 80 3F.
void PutF32(std::string& out, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  PutU32(out, u);
}
// Overwrites four bytes that are already there; `at` + 4 must not exceed the size of `out`.
// SaveOutput::End uses it to fill in a length that was unknown when the value began.
void SetU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}
// The Get helpers check no bounds. Callers must have compared the size of `b` with what they read,
// as Open, FixedSize, OpenArray and Decode do.
std::uint8_t GetU8(std::string_view b, std::size_t at) { return static_cast<std::uint8_t>(b[at]); }
std::uint16_t GetU16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(GetU8(b, at) | (GetU8(b, at + 1) << 8));
}
// Starts at the highest byte and shifts it up as the lower ones follow: 04 00 00 00 gives 4.
std::uint32_t GetU32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | GetU8(b, at + static_cast<std::size_t>(i));
  return v;
}
float GetF32(std::string_view b, std::size_t at) {
  std::uint32_t u = GetU32(b, at);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// One hook for all writers of the process. While it is empty, Commit writes with
// eng::WriteFileAtomic.
SaveWriter::WriteFunction& WriteHook() {
  static SaveWriter::WriteFunction fn;
  return fn;
}

// An empty path means that no override is set, and SaveFiles::Folder then answers with the user's
// data folder.
std::filesystem::path& FolderOverride() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::Bool:
      return "bool";
    case ValueType::Int:
      return "int";
    case ValueType::Float:
      return "float";
    case ValueType::Text:
      return "text";
    case ValueType::Vector3:
      return "3-vector";
    case ValueType::Quaternion:
      return "quaternion";
    case ValueType::Array:
      return "array";
    case ValueType::Record:
      return "record";
  }
  // Reached for a type byte from a file that matches no enumerator; error messages depend on
  // getting a printable name here too.
  return "unknown";
}

// The common reflected CRC-32, as used by zlib and PNG: "123456789" gives 0xCBF43926 and empty
// input gives 0. The table is built once, on the first call. Changing anything here makes existing
// files fail with "checksum mismatch".
std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xff] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// ---- SaveOutput -----------------------------------------------------------------------------

std::size_t SaveOutput::Begin(ValueType type) {
  // Starts a value: one type byte, then four bytes reserved for the body length. Returns the
  // position of those four bytes, which the caller must hand to End once the body is written.
  PutU8(m_bytes, static_cast<std::uint8_t>(type));
  std::size_t at = m_bytes.size();
  PutU32(m_bytes, 0);
  return at;
}

void SaveOutput::End(std::size_t lengthAt) {
  // The body is what follows the length field, hence the 4. For WriteInt into an empty output the
  // type is at 0, the length at 1 and the body at 5..8, so 9 - 1 - 4 = 4 is stored.
  SetU32(m_bytes, lengthAt, static_cast<std::uint32_t>(m_bytes.size() - lengthAt - 4));
}

void SaveOutput::WriteBool(bool v) {
  auto at = Begin(ValueType::Bool);
  PutU8(m_bytes, v ? 1 : 0);
  End(at);
}
void SaveOutput::WriteInt(std::int32_t v) {
  auto at = Begin(ValueType::Int);
  PutU32(m_bytes, static_cast<std::uint32_t>(v));
  End(at);
}
void SaveOutput::WriteFloat(float v) {
  auto at = Begin(ValueType::Float);
  PutF32(m_bytes, v);
  End(at);
}
void SaveOutput::WriteText(const std::string& v) {
  auto at = Begin(ValueType::Text);
  m_bytes += v;
  End(at);
}
void SaveOutput::WriteVector3(const eng::Vec3& v) {
  auto at = Begin(ValueType::Vector3);
  PutF32(m_bytes, v.x);
  PutF32(m_bytes, v.y);
  PutF32(m_bytes, v.z);
  End(at);
}
// The file order is x, y, z, w; ReadQuaternion relies on it when it reorders the parts for the
// constructor.
void SaveOutput::WriteQuaternion(const eng::Quat& v) {
  auto at = Begin(ValueType::Quaternion);
  PutF32(m_bytes, v.x);
  PutF32(m_bytes, v.y);
  PutF32(m_bytes, v.z);
  PutF32(m_bytes, v.w);
  End(at);
}

namespace {
// Array body: element type byte, 32-bit count, then the bare elements without a header of their
// own. Two ints take 1 + 4 + 8 = 13 bytes, or 18 with the array's own header. OpenArray checks
// exactly this layout.
template <class T, class F>
void WriteArrayOf(std::string& bytes, ValueType element, const std::vector<T>& v, F&& put) {
  PutU8(bytes, static_cast<std::uint8_t>(element));
  PutU32(bytes, static_cast<std::uint32_t>(v.size()));
  for (const T& e : v) put(e);
}
}  // namespace

void SaveOutput::WriteIntArray(const std::vector<int>& v) {
  auto at = Begin(ValueType::Array);
  WriteArrayOf(m_bytes, ValueType::Int, v, [&](int e) { PutU32(m_bytes, static_cast<std::uint32_t>(e)); });
  End(at);
}
// Same layout as WriteArrayOf, with a whole byte of 0 or 1 for each element, however the vector
// packs them in memory.
void SaveOutput::WriteBoolArray(const std::vector<bool>& v) {
  auto at = Begin(ValueType::Array);
  PutU8(m_bytes, static_cast<std::uint8_t>(ValueType::Bool));
  PutU32(m_bytes, static_cast<std::uint32_t>(v.size()));
  for (bool e : v) PutU8(m_bytes, e ? 1 : 0);
  End(at);
}
void SaveOutput::WriteFloatArray(const std::vector<float>& v) {
  auto at = Begin(ValueType::Array);
  WriteArrayOf(m_bytes, ValueType::Float, v, [&](float e) { PutF32(m_bytes, e); });
  End(at);
}
void SaveOutput::WriteVector3Array(const std::vector<eng::Vec3>& v) {
  auto at = Begin(ValueType::Array);
  WriteArrayOf(m_bytes, ValueType::Vector3, v, [&](const eng::Vec3& e) {
    PutF32(m_bytes, e.x);
    PutF32(m_bytes, e.y);
    PutF32(m_bytes, e.z);
  });
  End(at);
}
void SaveOutput::WriteQuaternionArray(const std::vector<eng::Quat>& v) {
  auto at = Begin(ValueType::Array);
  WriteArrayOf(m_bytes, ValueType::Quaternion, v, [&](const eng::Quat& e) {
    PutF32(m_bytes, e.x);
    PutF32(m_bytes, e.y);
    PutF32(m_bytes, e.z);
    PutF32(m_bytes, e.w);
  });
  End(at);
}

// The body holds a 16-bit name length, the name, and then the fields that `body` writes to an
// output of its own. The stored length covers all of it: type name "P" with one int field gives 2
// + 1 + 9 = 12.
void SaveOutput::WriteRecord(const std::string& typeName, const std::function<void(SaveOutput&)>& body) {
  auto at = Begin(ValueType::Record);
  PutU16(m_bytes, static_cast<std::uint16_t>(typeName.size()));
  m_bytes += typeName;
  SaveOutput inner;
  body(inner);
  m_bytes += inner.m_bytes;
  End(at);
}

// ---- SaveInput ------------------------------------------------------------------------------

SaveInput::SaveInput(std::string_view bytes, std::string context) : m_bytes(bytes), m_context(std::move(context)) {}

// Keeps the first error only, since later ones tend to be consequences of it. The constant false
// lets a reader write `return Fail(...)`.
bool SaveInput::Fail(const std::string& what) {
  if (m_error.empty()) m_error = m_context + ", value " + std::to_string(m_index + 1) + ": " + what;
  return false;
}

// Takes the next value's header, checks it and hands out the body as a view into the input, which
// is valid only as long as the underlying bytes. The position moves only when all checks pass, and
// nothing more is read once Ok() is false.
bool SaveInput::Open(ValueType expected, std::string_view& body) {
  if (!Ok()) return false;
  // Five bytes are the type and the length. The subtraction cannot wrap, because the position is
  // never moved past the end.
  if (m_bytes.size() - m_pos < 5) {
    return Fail(m_pos == m_bytes.size() ? std::string("ends before the expected ") + TypeName(expected)
                                        : std::string("cut short in a value header"));
  }
  auto type = static_cast<ValueType>(GetU8(m_bytes, m_pos));
  std::uint32_t length = GetU32(m_bytes, m_pos + 1);
  if (type != expected) {
    return Fail(std::string("expected ") + TypeName(expected) + ", found " + TypeName(type) + " (type code " +
                std::to_string(static_cast<int>(type)) + ")");
  }
  // Compares with the bytes left instead of adding to the position, so a huge length from a
  // damaged file cannot overflow the sum. With 9 bytes left, a length of 4 fits and 5 is refused.
  if (length > m_bytes.size() - m_pos - 5) {
    return Fail("length " + std::to_string(length) + " runs past the end (" +
                std::to_string(m_bytes.size() - m_pos - 5) + " bytes left)");
  }
  body = m_bytes.substr(m_pos + 5, length);
  m_pos += 5 + length;
  ++m_index;
  return true;
}

namespace {
/// Positions and rotations come back finite: not-a-number or infinity would spread through the
/// physics and the camera, and no write of the game makes them, so a file holding them is damaged.
bool Finite(SaveInput& in, const float* v, std::size_t n, ValueType t, const std::string& item) {
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isfinite(v[i])) continue;
    std::string shown;
    // The message shows all components, not just the bad one, for instance "(1, nan, 0)". A
    // separator and a %g number fit easily in 32 characters.
    for (std::size_t k = 0; k < n; ++k) {
      char part[32];
      std::snprintf(part, sizeof part, "%s%g", k ? ", " : "", static_cast<double>(v[k]));
      shown += part;
    }
    return in.Fail(item + std::string("a ") + TypeName(t) + " that is not finite (" + shown + ")");
  }
  return true;
}

// Open proves only that the body lies inside the input, not that it has the right size for its
// type. This must pass before the body is decoded, because the Get helpers would read beyond a
// shorter one.
bool FixedSize(SaveInput& in, std::string_view body, std::size_t n, ValueType t) {
  if (body.size() != n) {
    return in.Fail(std::string("a ") + TypeName(t) + " of " + std::to_string(body.size()) + " bytes instead of " +
                   std::to_string(n));
  }
  return true;
}
}  // namespace

bool SaveInput::ReadBool(bool& v) {
  std::string_view b;
  if (!Open(ValueType::Bool, b) || !FixedSize(*this, b, 1, ValueType::Bool)) return false;
  // The writer produces only 0 and 1, so another value is treated as damage instead of being taken
  // as true.
  if (GetU8(b, 0) > 1) return Fail("bool byte " + std::to_string(GetU8(b, 0)) + " is neither 0 nor 1");
  v = GetU8(b, 0) == 1;
  return true;
}
bool SaveInput::ReadInt(int& v) {
  std::string_view b;
  if (!Open(ValueType::Int, b) || !FixedSize(*this, b, 4, ValueType::Int)) return false;
  v = static_cast<std::int32_t>(GetU32(b, 0));
  return true;
}
// The bits are taken as they are; the check for finite numbers applies to vectors and quaternions.
bool SaveInput::ReadFloat(float& v) {
  std::string_view b;
  if (!Open(ValueType::Float, b) || !FixedSize(*this, b, 4, ValueType::Float)) return false;
  v = GetF32(b, 0);
  return true;
}
bool SaveInput::ReadText(std::string& v) {
  std::string_view b;
  if (!Open(ValueType::Text, b)) return false;
  v.assign(b.data(), b.size());
  return true;
}
bool SaveInput::ReadVector3(eng::Vec3& v) {
  std::string_view b;
  if (!Open(ValueType::Vector3, b) || !FixedSize(*this, b, 12, ValueType::Vector3)) return false;
  // Decoded into a local first, so that a refused vector leaves the caller's `v` as it was. Finite
  // walks three floats from &read.x, so x, y and z must stay side by side in eng::Vec3.
  const eng::Vec3 read{GetF32(b, 0), GetF32(b, 4), GetF32(b, 8)};
  if (!Finite(*this, &read.x, 3, ValueType::Vector3, "")) return false;
  v = read;
  return true;
}
bool SaveInput::ReadQuaternion(eng::Quat& v) {
  std::string_view b;
  if (!Open(ValueType::Quaternion, b) || !FixedSize(*this, b, 16, ValueType::Quaternion)) return false;
  const float xyzw[4] = {GetF32(b, 0), GetF32(b, 4), GetF32(b, 8), GetF32(b, 12)};
  if (!Finite(*this, xyzw, 4, ValueType::Quaternion, "")) return false;
  v = eng::Quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);  // glm takes w first
  return true;
}

// Opens an array and leaves in `body` just its elements, `count` of them at `elementSize` bytes
// each. The readers below index the body without further size checks on the strength of this.
bool SaveInput::OpenArray(ValueType element, std::size_t elementSize, std::uint32_t& count, std::string_view& body) {
  if (!Open(ValueType::Array, body)) return false;
  if (body.size() < 5) return Fail("array header cut short");
  auto type = static_cast<ValueType>(GetU8(body, 0));
  if (type != element) {
    return Fail(std::string("expected an array of ") + TypeName(element) + ", found an array of " + TypeName(type));
  }
  count = GetU32(body, 1);
  // Must come before the callers allocate `count` elements: a damaged count of billions is refused
  // here because the bytes are not there. Two 3-vectors need exactly 2 * 12 = 24 bytes after the
  // 5-byte array header. The cast widens the product where size_t has 64 bits.
  if ((body.size() - 5) != static_cast<std::size_t>(count) * elementSize) {
    return Fail("array of " + std::to_string(count) + " " + TypeName(element) + " holds " +
                std::to_string(body.size() - 5) + " bytes");
  }
  body.remove_prefix(5);
  return true;
}

bool SaveInput::ReadIntArray(std::vector<int>& v) {
  std::uint32_t n = 0;
  std::string_view b;
  if (!OpenArray(ValueType::Int, 4, n, b)) return false;
  std::vector<int> out(n);
  // The 32-bit offset cannot wrap: the whole array body has a length that fits the 32-bit field of
  // its header.
  for (std::uint32_t i = 0; i < n; ++i) out[i] = static_cast<std::int32_t>(GetU32(b, i * 4u));
  v = std::move(out);
  return true;
}
bool SaveInput::ReadBoolArray(std::vector<bool>& v) {
  std::uint32_t n = 0;
  std::string_view b;
  if (!OpenArray(ValueType::Bool, 1, n, b)) return false;
  // Filled on the side and moved over at the end, so one bad element leaves the caller's vector
  // untouched. The vector and quaternion readers do the same.
  std::vector<bool> out(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint8_t byte = GetU8(b, i);
    if (byte > 1) return Fail("bool " + std::to_string(i) + " of the array is " + std::to_string(byte));
    out[i] = byte == 1;
  }
  v = std::move(out);
  return true;
}
bool SaveInput::ReadFloatArray(std::vector<float>& v) {
  std::uint32_t n = 0;
  std::string_view b;
  if (!OpenArray(ValueType::Float, 4, n, b)) return false;
  std::vector<float> out(n);
  for (std::uint32_t i = 0; i < n; ++i) out[i] = GetF32(b, i * 4u);
  v = std::move(out);
  return true;
}
bool SaveInput::ReadVector3Array(std::vector<eng::Vec3>& v) {
  std::uint32_t n = 0;
  std::string_view b;
  if (!OpenArray(ValueType::Vector3, 12, n, b)) return false;
  std::vector<eng::Vec3> out(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    out[i] = {GetF32(b, i * 12u), GetF32(b, i * 12u + 4), GetF32(b, i * 12u + 8)};
    if (!Finite(*this, &out[i].x, 3, ValueType::Vector3, "item " + std::to_string(i) + " of the array is "))
      return false;
  }
  v = std::move(out);
  return true;
}
bool SaveInput::ReadQuaternionArray(std::vector<eng::Quat>& v) {
  std::uint32_t n = 0;
  std::string_view b;
  if (!OpenArray(ValueType::Quaternion, 16, n, b)) return false;
  std::vector<eng::Quat> out(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::size_t at = i * 16u;
    const float xyzw[4] = {GetF32(b, at), GetF32(b, at + 4), GetF32(b, at + 8), GetF32(b, at + 12)};
    if (!Finite(*this, xyzw, 4, ValueType::Quaternion, "item " + std::to_string(i) + " of the array is ")) return false;
    out[i] = eng::Quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
  }
  v = std::move(out);
  return true;
}

// Reads a record of exactly the named type. `body` gets an input limited to the fields and must
// consume all of them, in the order they were written; a reader with more or fewer fields than the
// file is refused.
bool SaveInput::ReadRecord(const std::string& typeName, const std::function<bool(SaveInput&)>& body) {
  std::string_view b;
  if (!Open(ValueType::Record, b)) return false;
  // The size test comes first because reading the name length itself needs two bytes.
  if (b.size() < 2 || b.size() - 2 < GetU16(b, 0)) return Fail("record type name cut short");
  std::string_view name = b.substr(2, GetU16(b, 0));
  if (name != typeName) return Fail("a record of type \"" + std::string(name) + "\", expected \"" + typeName + "\"");
  SaveInput inner(b.substr(2 + name.size()), m_context + ", record " + typeName);
  bool ok = body(inner) && inner.Ok();
  if (ok && !inner.AtEnd()) inner.Fail("unread values after the last field");
  if (!inner.Ok()) {
    // Copied without a prefix, since the inner context already begins with this input's own
    // context and adds the record name.
    m_error = inner.Error();
    return false;
  }
  // Covers a `body` that returned false without recording an error, so that a failure always has a
  // message.
  if (!ok) return Fail("record " + typeName + " refused");
  return true;
}

// ---- Record types ---------------------------------------------------------------------------

std::map<std::type_index, SaveTypes::Entry>& SaveTypes::Table() {
  // Created on the first call, so it is ready even for callers that run during static
  // initialisation.
  static std::map<std::type_index, Entry> table;
  return table;
}

// ---- Files ----------------------------------------------------------------------------------

std::filesystem::path SaveFiles::Folder() {
  return FolderOverride().empty() ? eng::UserFolders::DataDir() : FolderOverride();
}
void SaveFiles::SetFolder(const std::filesystem::path& folder) { FolderOverride() = folder; }

// Returns the reason for a refusal, or an empty string when the identifier is accepted.
// "data0.sav" passes and "a/b" does not; "." and ".." contain no separator and need their own
// test.
std::string SaveFiles::CheckIdentifier(const std::string& identifier) {
  if (identifier.empty()) return "empty file identifier";
  if (identifier.find_first_of("/\\") != std::string::npos) {
    return "file identifier \"" + identifier + "\" contains a path separator";
  }
  if (identifier == "." || identifier == "..") return "file identifier \"" + identifier + "\" names a folder";
  return {};
}

// Joins without checking; call CheckIdentifier first, as the methods here do.
std::filesystem::path SaveFiles::PathOf(const std::string& identifier) { return Folder() / identifier; }

bool SaveFiles::Exists(const std::string& identifier) {
  if (!CheckIdentifier(identifier).empty()) return false;
  std::error_code ec;
  // A folder of that name does not count, and a failed query gives false instead of an exception.
  return std::filesystem::is_regular_file(PathOf(identifier), ec);
}

bool SaveFiles::Delete(const std::string& identifier) {
  if (!CheckIdentifier(identifier).empty()) return false;
  std::error_code ec;
  std::filesystem::remove(PathOf(identifier), ec);
  // The result tells whether the file is gone, not whether this call removed it, so deleting an
  // absent file succeeds.
  return !std::filesystem::exists(PathOf(identifier), ec);
}

// Takes the process number out of a temporary file's name, or gives 0 when the name is not one of
// `file`. For "data3.sav", "data3.sav.tmp4711" gives 4711, while "data3.sav.tmp",
// "data3.sav.tmp07" and "data3.sav.tmp4x" give 0.
long SaveFiles::TemporaryWriter(const std::string& name, const std::string& file) {
  const std::string prefix = file + ".tmp";
  if (file.empty() || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string digits = name.substr(prefix.size());
  // Exactly as the writer prints a process number: decimal digits, no sign, no leading zero.
  if (digits.size() > 10 || digits[0] == '0') return 0;
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid <= 0x7fffffffL ? pid : 0;
}

std::vector<std::filesystem::path> SaveFiles::RemoveStaleTemporaries(const std::string& identifier) {
  if (!CheckIdentifier(identifier).empty()) return {};
  return RemoveStaleTemporaries(Folder(), {identifier});
}

// Finds the matching files first and deletes them afterwards, because changing a folder while
// iterating over it leaves open which entries the iterator still reports. A folder that cannot be
// opened yields an empty list.
std::vector<std::filesystem::path> SaveFiles::RemoveStaleTemporaries(const std::filesystem::path& folder,
                                                                     const std::vector<std::string>& files) {
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code sec;
    // Only plain files: a link or a folder of that name was not made by a write.
    if (!std::filesystem::is_regular_file(entry.symlink_status(sec))) continue;
    const std::string name = entry.path().filename().string();
    for (const std::string& file : files) {
      const long writer = TemporaryWriter(name, file);
      // A file whose writer is still running may be in the middle of a write and must stay.
      if (writer > 0 && !eng::ProcessRunning(writer)) {
        stale.push_back(entry.path());
        // Keeps an entry from being listed twice when `files` names the same file more than once.
        break;
      }
    }
  }
  std::vector<std::filesystem::path> removed;
  for (const auto& p : stale) {
    // False as well when the file has already vanished, for instance through another process, so
    // the result lists only what this call deleted.
    if (std::filesystem::remove(p, ec)) removed.push_back(p);
  }
  return removed;
}

// Gives an empty path when the identifier is refused or there is no such file.
std::filesystem::path SaveFiles::MoveAside(const std::string& identifier) {
  if (!Exists(identifier)) return {};
  return eng::MoveAside(PathOf(identifier));
}

// ---- SaveWriter -----------------------------------------------------------------------------

SaveWriter::SaveWriter(std::string identifier) : m_identifier(std::move(identifier)) {
  // A constructor cannot return the refusal, so it is kept here and reported by Commit.
  m_error = SaveFiles::CheckIdentifier(m_identifier);
}
// Does not commit: values of a writer destroyed without a Commit never reach the disk.
SaveWriter::~SaveWriter() { Close(); }

// Applies to all writers of the process; an empty function brings back the normal write.
void SaveWriter::SetWriteFunction(WriteFunction fn) { WriteHook() = std::move(fn); }

// A tag written twice keeps its place in the file but only its last value, because the output is
// replaced by an empty one. This matters to the reader, which refuses a file with a repeated tag.
SaveOutput& SaveWriter::Tag(const std::string& tag) {
  for (auto& [t, out] : m_values) {
    if (t == tag) {
      out = SaveOutput{};
      return out;
    }
  }
  m_values.emplace_back(tag, SaveOutput{});
  return m_values.back().second;
}

bool SaveWriter::Refuse(const std::string& why) {
  if (m_error.empty()) m_error = why;
  return false;
}

void SaveWriter::WriteBool(const std::string& tag, bool v) { Tag(tag).WriteBool(v); }
void SaveWriter::WriteInt(const std::string& tag, int v) { Tag(tag).WriteInt(v); }
void SaveWriter::WriteFloat(const std::string& tag, float v) { Tag(tag).WriteFloat(v); }
void SaveWriter::WriteText(const std::string& tag, const std::string& v) { Tag(tag).WriteText(v); }
void SaveWriter::WriteVector3(const std::string& tag, const eng::Vec3& v) { Tag(tag).WriteVector3(v); }
void SaveWriter::WriteQuaternion(const std::string& tag, const eng::Quat& v) { Tag(tag).WriteQuaternion(v); }

// Builds the file: magic, version at byte 4, payload length at 8, checksum at 12, payload from 16.
// The payload is a tag count, then for each tag a 16-bit length, the name and the value with its
// header. One int under "a" makes 4 + 2 + 1 + 9 = 16 payload bytes and a file of 32.
std::string SaveWriter::Encode() const {
  std::string payload;
  PutU32(payload, static_cast<std::uint32_t>(m_values.size()));
  for (const auto& [tag, out] : m_values) {
    PutU16(payload, static_cast<std::uint16_t>(tag.size()));
    payload += tag;
    payload += out.Bytes();
  }
  std::string file(kMagic, sizeof kMagic);
  PutU16(file, kFormatVersion);
  // Two zero bytes that keep the length at byte 8; Decode does not look at them.
  PutU16(file, 0);
  PutU32(file, static_cast<std::uint32_t>(payload.size()));
  PutU32(file, Crc32(payload));
  return file + payload;
}

// Writes all tags as one file. `error` is set only on failure. The writer stays open on success,
// so more values can be added and committed again.
bool SaveWriter::Commit(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = m_identifier + ": " + why;
    return false;
  };
  // Close has emptied the values; without this test a Commit after it would replace the file by
  // one with no tags.
  if (m_closed) return fail("writer already closed");
  if (!m_error.empty()) return fail(m_error);
  for (const auto& [tag, out] : m_values) {
    // The tag length is stored in 16 bits, so Encode relies on this limit.
    if (tag.empty() || tag.size() > 0xffff) return fail("tag of " + std::to_string(tag.size()) + " bytes");
  }
  std::string why;
  const std::filesystem::path path = SaveFiles::PathOf(m_identifier);
  const std::string bytes = Encode();
  bool ok = WriteHook() ? WriteHook()(path, bytes, &why) : eng::WriteFileAtomic(path, bytes, &why);
  if (!ok) return fail(why.empty() ? std::string("write failed") : why);
  // Cleans up only after a successful write, and the result is ignored: a leftover that cannot be
  // removed does not turn a good save into a failure.
  SaveFiles::RemoveStaleTemporaries(m_identifier);
  return true;
}

void SaveWriter::Close() {
  m_closed = true;
  m_values.clear();
}

// ---- SaveReader -----------------------------------------------------------------------------

SaveReader::SaveReader(std::string identifier) : m_identifier(std::move(identifier)) {}

bool SaveReader::Report(std::string* error, const std::string& why) const {
  if (error) *error = m_identifier + ": " + why;
  return false;
}

// Splits a file into tags and their still encoded values. The checks go from outside in, so the
// message names the most basic fault, and a truncated file is reported as such rather than as a
// checksum mismatch. After a failure `tags` may hold the entries read so far and must not be used.
bool SaveReader::Decode(const std::string& bytes, std::map<std::string, std::string>& tags, std::string& error) {
  tags.clear();
  if (bytes.size() < kHeaderSize) {
    error = "file of " + std::to_string(bytes.size()) + " bytes is shorter than the header";
    return false;
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a save file (wrong magic)";
    return false;
  }
  std::string_view b(bytes);
  std::uint16_t version = GetU16(b, 4);
  if (version == 0 || version > kFormatVersion) {
    error = "format version " + std::to_string(version) + " is not one this game reads (1.." +
            std::to_string(kFormatVersion) + ")";
    return false;
  }
  std::uint32_t length = GetU32(b, 8);
  if (length != bytes.size() - kHeaderSize) {
    error = "payload of " + std::to_string(bytes.size() - kHeaderSize) + " bytes, header says " +
            std::to_string(length) + " (truncated or padded)";
    return false;
  }
  std::string_view payload = b.substr(kHeaderSize);
  // The checksum covers the payload only; the header fields are checked one by one.
  if (Crc32(payload) != GetU32(b, 12)) {
    error = "checksum mismatch";
    return false;
  }
  if (payload.size() < 4) {
    error = "tag table cut short";
    return false;
  }
  std::uint32_t count = GetU32(payload, 0);
  std::size_t pos = 4;
  // The count is only an upper bound for the loop and allocates nothing, so one that is too large
  // ends in a "cut short" error.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (payload.size() - pos < 2 || payload.size() - pos - 2 < GetU16(payload, pos)) {
      error = "tag " + std::to_string(i + 1) + " cut short";
      return false;
    }
    std::uint16_t tagLength = GetU16(payload, pos);
    std::string tag(payload.substr(pos + 2, tagLength));
    pos += 2 + tagLength;
    // The value's length sits one byte behind its type, and the 5 is this header. The type itself
    // is not checked until the value is read through SaveInput::Open.
    if (payload.size() - pos < 5 || payload.size() - pos - 5 < GetU32(payload, pos + 1)) {
      error = "value of tag \"" + tag + "\" cut short";
      return false;
    }
    std::size_t valueLength = 5 + GetU32(payload, pos + 1);
    // The header is stored along with the body because SaveInput expects it. In the one-int
    // payload under "a" the value starts at 7 and is 5 + 4 = 9 long, so the position ends at 16,
    // the payload size.
    if (!tags.emplace(tag, std::string(payload.substr(pos, valueLength))).second) {
      error = "tag \"" + tag + "\" appears twice";
      return false;
    }
    pos += valueLength;
  }
  if (pos != payload.size()) {
    error = std::to_string(payload.size() - pos) + " bytes after the last tag";
    return false;
  }
  return true;
}

bool SaveReader::Open(std::string* error) {
  // Reset before anything can fail, so that a failed reopening does not leave the values of the
  // previous file readable.
  m_open = false;
  m_tags.clear();
  if (std::string bad = SaveFiles::CheckIdentifier(m_identifier); !bad.empty()) return Report(error, bad);
  if (!SaveFiles::Exists(m_identifier)) return Report(error, "no such file");
  std::string why;
  std::optional<std::string> bytes = eng::ReadFile(SaveFiles::PathOf(m_identifier), &why);
  if (!bytes) return Report(error, why);
  return OpenBytes(*bytes, error);
}

// Decodes bytes that are already in memory; the identifier then serves only for the error
// messages. The reader counts as open only after the whole file has decoded.
bool SaveReader::OpenBytes(const std::string& bytes, std::string* error) {
  m_open = false;
  std::string why;
  if (!Decode(bytes, m_tags, why)) return Report(error, why);
  m_open = true;
  return true;
}

// Each call starts a new input on the stored value, so tags can be read in any order and more than
// once, and a failed read does not affect the next.
bool SaveReader::WithTag(const std::string& tag, std::string* error, const std::function<bool(SaveInput&)>& fn) {
  if (!m_open) return Report(error, "reader not open");
  auto it = m_tags.find(tag);
  if (it == m_tags.end()) return Report(error, "no value under tag \"" + tag + "\"");
  SaveInput in(it->second, "tag \"" + tag + "\"");
  // An `fn` that returns true is still refused if its input recorded an error; one that returns
  // false without an error gets a general message.
  if (!fn(in) || !in.Ok()) return Report(error, in.Ok() ? "value refused" : in.Error());
  return true;
}

// On failure this and the readers below leave `v` as it was, so a caller can set a default
// beforehand.
bool SaveReader::ReadBool(const std::string& tag, bool& v, std::string* error) {
  return WithTag(tag, error, [&](SaveInput& in) { return in.ReadBool(v); });
}
bool SaveReader::ReadInt(const std::string& tag, int& v, std::string* error) {
  return WithTag(tag, error, [&](SaveInput& in) { return in.ReadInt(v); });
}
bool SaveReader::ReadFloat(const std::string& tag, float& v, std::string* error) {
  return WithTag(tag, error, [&](SaveInput& in) { return in.ReadFloat(v); });
}
bool SaveReader::ReadText(const std::string& tag, std::string& v, std::string* error) {
  return WithTag(tag, error, [&](SaveInput& in) { return in.ReadText(v); });
}
bool SaveReader::ReadVector3(const std::string& tag, eng::Vec3& v, std::string* error) {
  return WithTag(tag, error, [&](SaveInput& in) { return in.ReadVector3(v); });
}
bool SaveReader::ReadQuaternion(const std::string& tag, eng::Quat& v, std::string* error) {
  return WithTag(tag, error, [&](SaveInput& in) { return in.ReadQuaternion(v); });
}

void SaveReader::Close() {
  m_open = false;
  m_tags.clear();
}

}  // namespace save
