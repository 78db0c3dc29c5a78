// The settings file store exists where the platform has no registry.
#ifndef _WIN32
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings_table.h"
#include "settings/reg_document.h"
#include "settings/reg_file_backend.h"
#include "settings/registry.h"

namespace {

namespace fs = std::filesystem;

// A settings file in a fresh directory under the temporary directory.
class SettingsDir {
 public:
  SettingsDir() {
    std::string name = (fs::temp_directory_path() / "lumora-bench-XXXXXX").string();
    if (::mkdtemp(&name[0])) dir_ = name;
  }
  ~SettingsDir() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string File() const { return (dir_ / "lumora" / "settings.reg").string(); }

 private:
  fs::path dir_;
};

// What the first start writes: the panel's value display runs six handlers,
// each saving all sixteen values. flushEvery is how many writes go to the
// file together: 96 is one burst with one flush, 1 a flush after each write.
void RunStartUpWrites(benchmark::State& state, int flushEvery) {
  SettingsDir dir;
  std::ostringstream warnings;
  lumora::RegFileBackend backend(dir.File(), warnings);
  lumora::TRegistry reg(backend);
  reg.OpenKey(lumora::kSettingsKey, true);
  std::int32_t value = 0;
  for (auto _ : state) {
    int written = 0;
    for (int save = 0; save < 6; ++save) {
      for (const lumora::Setting* setting : lumora::SaveOrder()) {
        reg.WriteInteger(setting->Value.Name, value++);
        if (++written % flushEvery == 0) reg.Flush();
      }
    }
    reg.Flush();
  }
  state.SetItemsProcessed(state.iterations() * 96);
  state.counters["flushes/burst"] = benchmark::Counter(static_cast<double>(backend.Flushes()) /
                                                       static_cast<double>(state.iterations()));
}

// One burst of 96 store writes against a file on disk, with its flush.
void BM_BurstOf96StoreWrites(benchmark::State& state) { RunStartUpWrites(state, 96); }
BENCHMARK(BM_BurstOf96StoreWrites)->Unit(benchmark::kMillisecond);

// The same 96 writes, each replacing the file: the cost without bursts.
void BM_96StoreWritesFlushedEach(benchmark::State& state) { RunStartUpWrites(state, 1); }
BENCHMARK(BM_96StoreWritesFlushedEach)->Unit(benchmark::kMillisecond);

// A settings file of nearly `bytes` bytes (never more): the sixteen values
// among many others in the key, and as many other keys with their values.
std::string LargeSettingsText(std::size_t bytes) {
  bytes -= 64;  // room for the last line and a changed value
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n";
  for (const lumora::Setting* setting : lumora::SaveOrder()) {
    text += "\"" + std::string(setting->Value.Name) + "\"=dword:00000001\r\n";
  }
  for (int i = 0; text.size() < bytes / 2; ++i)
    text += "\"extra" + std::to_string(i) + "\"=dword:00000002\r\n";
  for (int i = 0; text.size() < bytes; ++i) {
    text += "\r\n[HKEY_CURRENT_USER\\Software\\Other" + std::to_string(i) +
            "]\r\n\"v\"=hex:01,02,03\r\n";
  }
  return text;
}

// A start and a change with a large file: open, read the sixteen values,
// save them with the first one changed, flush. Reading and writing stay linear
// in the file's size up to the bound (the complexity shows it).
void BM_StartAndChangeWithALargeFile(benchmark::State& state) {
  SettingsDir dir;
  fs::create_directories(fs::path(dir.File()).parent_path());
  std::ofstream(dir.File(), std::ios::binary)
      << LargeSettingsText(static_cast<std::size_t>(state.range(0)));
  std::int32_t value = 0;
  for (auto _ : state) {
    std::ostringstream warnings;
    lumora::RegFileBackend backend(dir.File(), warnings);
    lumora::TRegistry reg(backend);
    reg.OpenKey(lumora::kSettingsKey, true);
    for (const lumora::Setting& setting : lumora::Settings()) {
      benchmark::DoNotOptimize(reg.ReadInteger(setting.Value.Name));
    }
    const std::vector<const lumora::Setting*>& order = lumora::SaveOrder();
    reg.WriteInteger(order[0]->Value.Name, ++value);
    for (std::size_t i = 1; i < order.size(); ++i) reg.WriteInteger(order[i]->Value.Name, 1);
    reg.Flush();
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartAndChangeWithALargeFile)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Whether a key exists, in a file where many keys are made and then deleted
// (each deletion once compared against every key made before it).
void BM_KeyExistsAmongDeletedKeys(benchmark::State& state) {
  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
  for (int i = 0; i < state.range(0); ++i)
    text += "[HKEY_CURRENT_USER\\A\\K" + std::to_string(i) + "]\r\n";
  for (int i = 0; i < state.range(0); ++i)
    text += "[-HKEY_CURRENT_USER\\B\\K" + std::to_string(i) + "]\r\n";
  const lumora::RegDocument doc = lumora::RegDocument::Parse(text, "bench.reg");
  for (auto _ : state) benchmark::DoNotOptimize(doc.KeyExists("A"));
  state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_KeyExistsAmongDeletedKeys)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

#endif  // _WIN32
