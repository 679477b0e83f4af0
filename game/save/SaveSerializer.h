// The typed save serializer: values under tags in one file per identifier, records of registered
// types, written atomically. The container format is documented in game/save/README.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"

namespace save {

inline constexpr char kMagic[4] = {'K', 'W', 'S', 'V'};
/// The container version written; a file with a higher one is refused, a lower one read.
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 16;

/// Type codes of values in the file.
enum class ValueType : std::uint8_t {
  Bool = 1,
  Int = 2,
  Float = 3,
  Text = 4,
  Vector3 = 5,
  Quaternion = 6,
  Array = 16,   ///< followed by the element type and the element count
  Record = 32,  ///< followed by the registered type name and the record's values
};
const char* TypeName(ValueType type);

/// Typed values appended in order, little-endian, each with its type and byte length.
class SaveOutput {
 public:
  void WriteBool(bool v);
  void WriteInt(std::int32_t v);
  void WriteFloat(float v);
  void WriteText(const std::string& v);
  void WriteVector3(const eng::Vec3& v);
  void WriteQuaternion(const eng::Quat& v);
  void WriteIntArray(const std::vector<int>& v);
  void WriteBoolArray(const std::vector<bool>& v);
  void WriteFloatArray(const std::vector<float>& v);
  void WriteVector3Array(const std::vector<eng::Vec3>& v);
  void WriteQuaternionArray(const std::vector<eng::Quat>& v);
  /// A value that is itself a record: its type name, then what `body` writes.
  void WriteRecord(const std::string& typeName, const std::function<void(SaveOutput&)>& body);

  const std::string& Bytes() const { return m_bytes; }

 private:
  std::size_t Begin(ValueType type);
  void End(std::size_t lengthAt);
  std::string m_bytes;
};

/// Reads the values a SaveOutput wrote, in the same order. The first problem stops reading: every
/// later read fails too, and Error() names the value and what was wrong with it.
class SaveInput {
 public:
  SaveInput(std::string_view bytes, std::string context);

  bool ReadBool(bool& v);
  bool ReadInt(int& v);
  bool ReadFloat(float& v);
  bool ReadText(std::string& v);
  bool ReadVector3(eng::Vec3& v);
  bool ReadQuaternion(eng::Quat& v);
  bool ReadIntArray(std::vector<int>& v);
  bool ReadBoolArray(std::vector<bool>& v);
  bool ReadFloatArray(std::vector<float>& v);
  bool ReadVector3Array(std::vector<eng::Vec3>& v);
  bool ReadQuaternionArray(std::vector<eng::Quat>& v);
  /// Opens a record value of type `typeName` and gives `body` a reader over its values; the body
  /// must read all of them.
  bool ReadRecord(const std::string& typeName, const std::function<bool(SaveInput&)>& body);

  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }
  bool AtEnd() const { return m_pos == m_bytes.size(); }
  /// Records a problem found by the caller (a value out of range) with this reader's position.
  bool Fail(const std::string& what);

 private:
  bool Open(ValueType expected, std::string_view& body);
  bool OpenArray(ValueType element, std::size_t elementSize, std::uint32_t& count, std::string_view& body);
  std::string_view m_bytes;
  std::size_t m_pos = 0;
  std::size_t m_index = 0;  ///< number of values read, for messages
  std::string m_context;
  std::string m_error;
};

/// Record types the serializer can write and read by name.
class SaveTypes {
 public:
  template <class T>
  static void Register(const std::string& name, void (*write)(const T&, SaveOutput&), bool (*read)(SaveInput&, T&)) {
    Entry e;
    e.name = name;
    e.write = [write](const void* v, SaveOutput& out) { write(*static_cast<const T*>(v), out); };
    e.read = [read](SaveInput& in, void* v) { return read(in, *static_cast<T*>(v)); };
    Table()[typeid(T)] = std::move(e);
  }
  struct Entry {
    std::string name;
    std::function<void(const void*, SaveOutput&)> write;
    std::function<bool(SaveInput&, void*)> read;
  };
  template <class T>
  static const Entry* Find() {
    auto it = Table().find(typeid(T));
    return it == Table().end() ? nullptr : &it->second;
  }

 private:
  static std::map<std::type_index, Entry>& Table();
};

/// Files of the serializer: one per identifier ("data3.sav") in one folder.
class SaveFiles {
 public:
  /// The folder of save files: the user's data folder unless set.
  static std::filesystem::path Folder();
  static void SetFolder(const std::filesystem::path& folder);
  /// Empty when the identifier is usable, else why not (empty, a path, a dot name).
  static std::string CheckIdentifier(const std::string& identifier);
  static std::filesystem::path PathOf(const std::string& identifier);
  static bool Exists(const std::string& identifier);
  /// Deletes the file; true when it is gone afterwards.
  static bool Delete(const std::string& identifier);
  /// Renames a damaged file to identifier + ".corrupt" (or ".corrupt.1" ...); the new path, or
  /// empty when there was nothing to move or the rename failed.
  static std::filesystem::path MoveAside(const std::string& identifier);
  /// The writer's process number when `name` is the temporary file of an atomic write of the
  /// file `file` (eng::WriteFileAtomic names it `file` + ".tmp" + that number in decimal); 0 when
  /// the name is anything else.
  static long TemporaryWriter(const std::string& name, const std::string& file);
  /// Removes the temporary files of `identifier` that writes cut short (a crash, a kill) left
  /// beside it: those whose writing process has ended. A temporary of a process still running is
  /// a write in progress and stays. Every successful commit does this. Returns the files removed.
  static std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::string& identifier);
  /// The same for the files `files` of `folder`; no other file of the folder is touched.
  static std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& folder,
                                                                   const std::vector<std::string>& files);
};

/// Collects tagged values and writes them to the file of `identifier` in one atomic step.
class SaveWriter {
 public:
  explicit SaveWriter(std::string identifier);
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void WriteBool(const std::string& tag, bool v);
  void WriteInt(const std::string& tag, int v);
  void WriteFloat(const std::string& tag, float v);
  void WriteText(const std::string& tag, const std::string& v);
  void WriteVector3(const std::string& tag, const eng::Vec3& v);
  void WriteQuaternion(const std::string& tag, const eng::Quat& v);
  /// A record of a registered type; false (and nothing written) for an unregistered one.
  template <class T>
  bool Write(const std::string& tag, const T& record) {
    const SaveTypes::Entry* e = SaveTypes::Find<T>();
    if (!e) return Refuse("record type not registered for tag \"" + tag + "\"");
    Tag(tag).WriteRecord(e->name, [&](SaveOutput& out) { e->write(&record, out); });
    return true;
  }

  /// Writes the file: temporary file, flush, rename. False, with `error`, when any step fails;
  /// the previous file is then untouched.
  bool Commit(std::string* error = nullptr);
  /// Drops what was not committed. Safe to call twice.
  void Close();

  /// The file's bytes as Commit would write them (tests and tools).
  std::string Encode() const;

  /// Replaces the atomic file write (tests simulate failing disks with it); null restores it.
  using WriteFunction = std::function<bool(const std::filesystem::path&, const std::string&, std::string*)>;
  static void SetWriteFunction(WriteFunction fn);

 private:
  SaveOutput& Tag(const std::string& tag);
  bool Refuse(const std::string& why);
  std::string m_identifier;
  std::vector<std::pair<std::string, SaveOutput>> m_values;  ///< in write order; a repeated tag replaces
  std::string m_error;
  bool m_closed = false;
};

/// Reads the file of `identifier`: checks the header and checksum on Open, then values by tag.
class SaveReader {
 public:
  explicit SaveReader(std::string identifier);

  /// Reads and checks the whole file. False, with `error`, for a missing file, a wrong magic, a
  /// newer format version, a bad length or checksum, or a damaged tag table.
  bool Open(std::string* error = nullptr);
  /// As Open, over the bytes of a file already read (tools, tests and the fuzz target).
  bool OpenBytes(const std::string& bytes, std::string* error = nullptr);
  bool HasTag(const std::string& tag) const { return m_tags.count(tag) > 0; }

  bool ReadBool(const std::string& tag, bool& v, std::string* error = nullptr);
  bool ReadInt(const std::string& tag, int& v, std::string* error = nullptr);
  bool ReadFloat(const std::string& tag, float& v, std::string* error = nullptr);
  bool ReadText(const std::string& tag, std::string& v, std::string* error = nullptr);
  bool ReadVector3(const std::string& tag, eng::Vec3& v, std::string* error = nullptr);
  bool ReadQuaternion(const std::string& tag, eng::Quat& v, std::string* error = nullptr);
  /// Fills `record` from a record of a registered type under `tag`.
  template <class T>
  bool Read(const std::string& tag, T& record, std::string* error = nullptr) {
    const SaveTypes::Entry* e = SaveTypes::Find<T>();
    if (!e) return Report(error, "record type not registered for tag \"" + tag + "\"");
    return WithTag(tag, error, [&](SaveInput& in) {
      return in.ReadRecord(e->name, [&](SaveInput& body) { return e->read(body, &record); });
    });
  }
  void Close();

  /// Checks bytes as Open would (tests and tools).
  static bool Decode(const std::string& bytes, std::map<std::string, std::string>& tags, std::string& error);

 private:
  bool WithTag(const std::string& tag, std::string* error, const std::function<bool(SaveInput&)>& fn);
  bool Report(std::string* error, const std::string& why) const;
  std::string m_identifier;
  std::map<std::string, std::string> m_tags;  ///< tag -> the bytes of its value
  bool m_open = false;
};

/// CRC-32 (the common reflected polynomial 0xEDB88320) of `bytes`.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace save
