// The sixteen settings of the settings table in their registry key: read
// once at start-up, written whole after every change made in the panel and on
// close.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_table.h"
#include "app/st.h"
#include "app/store_problems.h"
#include "components/application.h"

namespace lumora {

namespace {

// The stored value of a setting as its field takes it, or its default when
// the store has none. Throws when the value has another type.
std::int32_t ReadOrDefault(TRegistry& reg, const Setting& setting) {
  const char* name = setting.Value.Name;
  if (!reg.ValueExists(name)) return setting.Value.Default;
  if (setting.Value.Kind == SettingKind::Switch) return reg.ReadBool(name) ? 1 : 0;
  return reg.ReadInteger(name);
}

std::string UnreadableSettingsNote(const std::vector<std::string>& warnings) {
  // A box must fit on the screen whatever the file holds; the store prints
  // every line to standard error.
  constexpr std::size_t kShown = 10;
  std::string note = "Some settings could not be read and were left as they are:\n";
  for (std::size_t i = 0; i < warnings.size() && i < kShown; ++i) note += warnings[i] + "\n";
  if (warnings.size() > kShown) {
    note += "and " + std::to_string(warnings.size() - kShown) +
            " more (all of them are on standard error)\n";
  }
  return note;
}

}  // namespace

void TForm1::RegLoad() {
  Reg = std::make_unique<TRegistry>(registry_);
  // The store may hold the values of a save back until the handlers that
  // wrote them are done; then they go to disk in one piece, on the store's
  // own time: a refusal it finds later is reported at a later flush, as the
  // error of the user's save it refused, unless it refused the same saves
  // again with no new save since.
  TApplication::FlushHandler flush;
  flush.Flush = [this] {
    if (Reg) Reg->Flush();
  };
  flush.Pending = [this] { return Reg && Reg->Pending(); };
  flush.Wait = [this](std::chrono::milliseconds wait) {
    if (Reg) Reg->Wait(wait);
  };
  flush.Source = [](const std::exception& e) {
    const auto* refused = dynamic_cast<const SaveError*>(&e);
    return refused && refused->Again() ? ErrorSource::Writer : ErrorSource::UserAction;
  };
  Application->AddFlushHandler(std::move(flush));
  // When the key cannot be opened no value exists and every save fails,
  // which the user then sees.
  Reg->OpenKey(kSettingsKey, true);
  if (Reg->CurrentKey()) {
    ShowStoreProblems(Reg->CurrentKey()->Problems(), Application->GetBackend(), Application->Title);
  }
  if (ConfigMode && Reg->CurrentKey()) {
    const std::vector<std::string> warnings = Reg->CurrentKey()->Warnings();
    if (!warnings.empty()) {
      Application->GetBackend().ShowMessageBox(Application->Title, UnreadableSettingsNote(warnings),
                                               TMessageIcon::Information);
    }
  }

  // Each value read in turn; a value of the wrong type ends the load here and
  // the fields after it keep what they had.
  for (const Setting& setting : Settings()) setting.Field.Set(*this, ReadOrDefault(*Reg, setting));

  ShowValues();
  Figure.StartCount = Figure.PointCount;
}

void TForm1::RegSave() {
  if (!SaveSettings) return;
  for (const Setting* setting : SaveOrder()) {
    const std::int32_t value = setting->Field.Get(*this);
    if (setting->Value.Kind == SettingKind::Switch) {
      Reg->WriteBool(setting->Value.Name, value != 0);
    } else {
      Reg->WriteInteger(setting->Value.Name, value);
    }
  }
}

// After the load and the panel's display of it, so that neither the panel nor
// a save ever sees these values.
void TForm1::ApplyOverrides() {
  for (const Setting& setting : Settings()) {
    if (const std::optional<std::int32_t>& value = Overrides[setting]) {
      setting.Field.Set(*this, *value);
    }
  }
}

}  // namespace lumora
