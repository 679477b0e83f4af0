// The save record in memory and its ten slot files "data0.sav" .. "data9.sav".
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "game/save/KestrelSaveData.h"

class SaveManager {
 public:
  static constexpr int savefileversion = 1;
  static constexpr int kFirstSlot = 0;
  static constexpr int kLastSlot = 9;
  static constexpr const char* kTag = "data";

  /// The current record; null until the first Init or successful Load of the process.
  static std::unique_ptr<KestrelSaveData> m_data;

  /// Replaces m_data by a new record with the initial values of a new game.
  static void Init();
  /// Sets m_data's SaveDataTime to the local date and time, "2026/3/5  9:7" (no leading zeros).
  static void SetTimeData();
  /// Writes m_data to slot `no` and makes it the record's slot. False, with the reason logged and
  /// in `error`, when the slot is outside 0..9, there is no record or the write fails; the file
  /// on disk is then unchanged.
  static bool Save(int no, std::string* error = nullptr);
  /// As Save, to the record's own slot FileNo.
  static bool OnGameSave(std::string* error = nullptr);
  /// Reads slot `no` into a new record that becomes m_data. A file that cannot be read is renamed
  /// aside ("data3.sav.corrupt", its name in `keptAs`) and "error Remove File" is logged; m_data is
  /// then unchanged.
  static bool Load(int no, std::string* error = nullptr, std::string* keptAs = nullptr);
  /// The slot file exists (false for a slot outside 0..9).
  static bool IsGameFile(int no);
  /// Deletes the slot file; false for a slot outside 0..9 or when the file stays.
  static bool RemoveGameFile(int no);

  /// Removes what writes cut short (a crash, a kill) left in the data folder: the temporary files
  /// of the ten slot files and of the preference store whose writing process has ended. Nothing
  /// else is touched, a live writer's file neither. Each file removed is logged; returns the count.
  static int SweepStaleTemporaries();

  /// "data" + no + ".sav".
  static std::string FileName(int no);
  static bool IsSlot(int no) { return no >= kFirstSlot && no <= kLastSlot; }

  /// The serializer's writer and reader for one record, without slot rules (tools and tests).
  static bool WriteRecord(const std::string& identifier, const KestrelSaveData& record, std::string* error);
  static std::unique_ptr<KestrelSaveData> ReadRecord(const std::string& identifier, std::string* error);

  /// The source of the local time written into SaveDataTime; null restores the system clock.
  static void SetLocalTimeSource(std::function<std::tm()> source);
  /// Forgets the record (tests: back to process start).
  static void ResetForTests();

  /// The placement row of student i (i mod 15): position and yaw in degrees.
  struct Placement {
    float x, y, z, turn;
  };
  static const Placement& InitialPlacement(int student);
};
