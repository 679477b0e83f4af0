// Cost of the save record: encoding and decoding it, and a whole slot write and read on disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/UserFolders.h"
#include "game/save/SaveManager.h"
#include "game/save/SaveSerializer.h"

namespace {

// Points the save code at a folder of its own for the length of one benchmark. The process id in
// the name keeps two runs at once apart, and the folder is in place before SaveManager::Init runs.
struct TempSaves {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kw-save-bench-" + std::to_string(::getpid()));
  TempSaves() {
    eng::Log::SetEcho(false);
    std::filesystem::create_directories(dir);
    save::SaveFiles::SetFolder(dir);
    SaveManager::Init();
  }
  ~TempSaves() {
    save::SaveFiles::SetFolder({});
    // The error_code form reports a failed removal here instead of throwing, which inside a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_EncodeRecord(benchmark::State& state) {
  TempSaves t;
  for (auto _ : state) {
    // The writer is built anew in each pass, so the time covers filling the record as well as
    // encoding it.
    save::SaveWriter w("bench.sav");
    w.Write(SaveManager::kTag, *SaveManager::m_data);
    std::string bytes = w.Encode();
    benchmark::DoNotOptimize(bytes.data());
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
  TempSaves t;
  save::SaveWriter w("bench.sav");
  w.Write(SaveManager::kTag, *SaveManager::m_data);
  // Encoded once outside the loop, so only decoding is timed.
  const std::string bytes = w.Encode();
  for (auto _ : state) {
    std::map<std::string, std::string> tags;
    std::string err;
    bool ok = save::SaveReader::Decode(bytes, tags, err);
    save::SaveInput in(tags[SaveManager::kTag], "bench");
    KestrelSaveData d;
    // The record is parsed only if the outer decode succeeded.
    ok = ok && in.ReadRecord("KestrelSaveData",
                             [&](save::SaveInput& body) { return KestrelSaveDataSerializer::Read(body, d); });
    if (!ok) state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(d.Money);
  }
}
BENCHMARK(BM_DecodeRecord);

/// A whole in-game save and a slot load: atomic write with its flushes, then read and check.
void BM_SlotWriteAndRead(benchmark::State& state) {
  TempSaves t;
  for (auto _ : state) {
    // Load runs only after a successful Save, and each pass overwrites the same slot.
    if (!SaveManager::Save(3) || !SaveManager::Load(3)) state.SkipWithError("slot round trip failed");
  }
}
BENCHMARK(BM_SlotWriteAndRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
