// The sixteen settings in the registry key "Software\Velmoth": read once at
// start-up, written whole after every change made in the panel and on close.
#include <iostream>
#include <string>
#include <vector>

#include "app/st.h"
#include "app/store_problems.h"
#include "settings/settings_layout.h"
#include "components/application.h"

namespace lumora {

namespace {

std::int32_t ReadIntegerOr(TRegistry& reg, const char* name, std::int32_t fallback) {
  return reg.ValueExists(name) ? reg.ReadInteger(name) : fallback;
}

TColorValue ReadColorOr(TRegistry& reg, const char* name, TColorValue fallback) {
  return reg.ValueExists(name) ? static_cast<TColorValue>(reg.ReadInteger(name)) : fallback;
}

bool ReadBoolOr(TRegistry& reg, const char* name, bool fallback) {
  return reg.ValueExists(name) ? reg.ReadBool(name) : fallback;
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
  // wrote them are done; then they go to disk in one piece.
  Application->AddFlushHandler([this] {
    if (Reg) Saves.Flush([this] { Reg->Flush(); });
  });
  // When the key cannot be opened no value exists and every save fails,
  // which the user then sees.
  Reg->OpenKey(settings::kKeyPath, true);
  if (Reg->CurrentKey()) {
    const std::vector<std::string> problems = Reg->CurrentKey()->Problems();
    // A save refused for a problem told here brings no second box.
    for (const std::string& problem : problems) Saves.Known(problem);
    ShowStoreProblems(problems, Application->GetBackend(), Application->Title, std::cerr);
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
  TRegistry& reg = *Reg;
  LineDelay = ReadIntegerOr(reg, "int", 333);
  Figure.PointCount = ReadIntegerOr(reg, "num", 7);
  Figure.StartCount = ReadIntegerOr(reg, "num", 7);
  Figure.EndCount = ReadIntegerOr(reg, "total", 128);
  BgColor = ReadColorOr(reg, "bgcolor", clBlack);
  FigureDelay = ReadIntegerOr(reg, "int2", 1500);
  DrawColor = ReadColorOr(reg, "drawcolor", clLime);
  FontColor = ReadColorOr(reg, "fontcolor", clWhite);
  RandomColor = ReadBoolOr(reg, "randomcolor", true);
  ShowNumber = ReadBoolOr(reg, "shownumber", true);
  Figure.PingPong = ReadBoolOr(reg, "pingpong", false);
  RandomNew = ReadBoolOr(reg, "randomnew", true);
  FrameAround = ReadBoolOr(reg, "framearound", false);
  DisplayTime = ReadBoolOr(reg, "displaytime", false);
  CloseOnMove = ReadBoolOr(reg, "closeonmove", false);
  CloseOnClick = ReadBoolOr(reg, "closeonclick", true);
  Figure.OnlyEven = ReadBoolOr(reg, "onlyeven", true);

  ShowValues();
  Figure.StartCount = Figure.PointCount;
}

void TForm1::RegSave() {
  if (!SaveSettings) return;
  Saves.Write([this] {
    TRegistry& reg = *Reg;
    reg.WriteInteger("int", LineDelay);
    reg.WriteInteger("num", Figure.StartCount);
    reg.WriteInteger("total", Figure.EndCount);
    reg.WriteInteger("bgcolor", static_cast<std::int32_t>(BgColor));
    reg.WriteInteger("drawcolor", static_cast<std::int32_t>(DrawColor));
    reg.WriteInteger("fontcolor", static_cast<std::int32_t>(FontColor));
    reg.WriteInteger("int2", FigureDelay);
    reg.WriteBool("randomcolor", RandomColor);
    reg.WriteBool("shownumber", ShowNumber);
    reg.WriteBool("pingpong", Figure.PingPong);
    reg.WriteBool("randomnew", RandomNew);
    reg.WriteBool("framearound", FrameAround);
    reg.WriteBool("displaytime", DisplayTime);
    reg.WriteBool("closeonmove", CloseOnMove);
    reg.WriteBool("closeonclick", CloseOnClick);
    reg.WriteBool("onlyeven", Figure.OnlyEven);
  });
}

// After the load and the panel's display of it, so that neither the panel nor
// a save ever sees these values.
void TForm1::ApplyOverrides() {
  const SettingsOverrides& o = Overrides;
  if (o.Points) {
    Figure.PointCount = *o.Points;
    Figure.StartCount = *o.Points;
  }
  if (o.EndPoints) Figure.EndCount = *o.EndPoints;
  if (o.LineDelay) LineDelay = *o.LineDelay;
  if (o.FigureDelay) FigureDelay = *o.FigureDelay;
  if (o.RandomColors) RandomColor = *o.RandomColors;
  if (o.PingPong) Figure.PingPong = *o.PingPong;
  if (o.OnlyEven) Figure.OnlyEven = *o.OnlyEven;
  if (o.ShowPoints) ShowNumber = *o.ShowPoints;
  if (o.Clock) DisplayTime = *o.Clock;
  if (o.Frame) FrameAround = *o.Frame;
}

}  // namespace lumora
