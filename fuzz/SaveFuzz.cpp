// A save slot of outside bytes, read the way the game loads a slot. Each input is read twice: as
// it is (the header checks), and with its header's length and checksum made right, so that the
// tag table and the story record behind them are reached. A record that reads must write and
// read back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/save/KestrelSaveData.h"
#include "game/save/SaveSerializer.h"

namespace {

// The tag the game keeps its record under (SaveManager::kTag).
constexpr const char* kTag = "data";

void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

void ReadSlot(const std::string& bytes) {
  save::SaveReader reader("fuzz.sav");
  if (!reader.OpenBytes(bytes)) return;
  KestrelSaveData record;
  if (!reader.Read(kTag, record)) return;
  save::SaveWriter writer("fuzz.sav");
  if (!writer.Write(kTag, record)) std::abort();
  save::SaveReader again("fuzz.sav");
  KestrelSaveData copy;
  if (!again.OpenBytes(writer.Encode()) || !again.Read(kTag, copy)) std::abort();
  if (copy.MaleName != record.MaleName || copy.Money != record.Money || copy.StudentWeapon != record.StudentWeapon ||
      copy.bKill != record.bKill)
    std::abort();
  writer.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadSlot(bytes);
  if (bytes.size() >= save::kHeaderSize) {
    std::string fixed = bytes;
    std::memcpy(fixed.data(), save::kMagic, sizeof save::kMagic);
    PutU32(fixed, 8, static_cast<std::uint32_t>(fixed.size() - save::kHeaderSize));
    PutU32(fixed, 12, save::Crc32(std::string_view(fixed).substr(save::kHeaderSize)));
    ReadSlot(fixed);
  }
  return 0;
}
