// The settings file store exists where the platform has no registry.
#ifndef _WIN32
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/settings_table.h"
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

}  // namespace

#endif  // _WIN32
