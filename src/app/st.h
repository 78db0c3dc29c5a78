#pragma once
// Unit st: the main window. It owns all state of the program as plain fields
// and keeps figures coming: start-up, the two layouts, the scene reset, the
// timers that draw edge by edge, the overlays, and the keys and mouse rules
// that pause, stop and close it.
#include <cstdint>
#include <memory>

#include "app/command_line.h"
#include "base/color.h"
#include "components/controls.h"
#include "components/form.h"
#include "components/image.h"
#include "components/timer.h"
#include "engine/figure_sequencer.h"
#include "settings/memory_registry.h"
#include "settings/registry.h"

namespace lumora {

// Where a run's settings come from, and whether they go back.
enum class SettingsUse {
  LoadAndSave,   // the user's store: loaded at the start, saved on every change
  LoadOnly,      // loaded, never written: a run given settings of its own
  DefaultsOnly,  // neither: the built-in defaults, whatever the store holds
};

class TForm1 : public TForm {
 public:
  // The settings live in the current user's registry that registry stands
  // for, used as use says. mode is what the command line asked for
  // (ParseCommandLine); overrides replace the loaded settings for this run.
  TForm1(TComponent* owner, RegistryBackend& registry, RunMode mode, SettingsOverrides overrides,
         SettingsUse use);
  ~TForm1() override;

  // Components.
  TImage* Image1 = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TTimer* Timer1 = nullptr;  // line timer: one edge per tick
  TTimer* Timer2 = nullptr;  // figure timer: the pause between figures
  TTimer* Timer3 = nullptr;  // clock timer
  TColorDialog* ColorDialog1 = nullptr;

  // The options panel, inside GroupBox1.
  TStaticText* StaticText1 = nullptr;
  TEdit* Edit1 = nullptr;  // start number of points
  TStaticText* StaticText2 = nullptr;
  TEdit* Edit3 = nullptr;  // line delay
  TStaticText* StaticText3 = nullptr;
  TEdit* Edit4 = nullptr;  // figure delay
  TStaticText* StaticText4 = nullptr;
  TEdit* Edit2 = nullptr;          // end number of points
  TCheckBox* CheckBox9 = nullptr;  // only even
  TCheckBox* CheckBox3 = nullptr;  // ping-pong
  TCheckBox* CheckBox1 = nullptr;  // random colours
  TCheckBox* CheckBox4 = nullptr;  // random new star colour
  TCheckBox* CheckBox2 = nullptr;  // display number of points
  TCheckBox* CheckBox6 = nullptr;  // display time
  TCheckBox* CheckBox5 = nullptr;  // draw frame
  TCheckBox* CheckBox7 = nullptr;  // close on mouse move
  TCheckBox* CheckBox8 = nullptr;  // close on mouse click
  TButton* Button1 = nullptr;      // Start
  TButton* Button2 = nullptr;      // Pause / Resume
  TButton* Button3 = nullptr;      // Stop
  TButton* Button6 = nullptr;      // Help/About
  TButton* Button7 = nullptr;      // font colour
  TButton* Button5 = nullptr;      // lines colour
  TButton* Button4 = nullptr;      // background colour
  TStaticText* StaticText5 = nullptr;

  // The open settings key, held for the life of the program.
  std::unique_ptr<TRegistry> Reg;
  // Settings given on the command line, applied after the load.
  SettingsOverrides Overrides;
  // False for a run whose settings must stay as stored.
  bool SaveSettings = true;

  // The figure being drawn and the rule for the next count.
  FigureSequencer Figure;

  // Settings (with StartCount, EndCount, PingPong and OnlyEven of the
  // figure). They start at the defaults of the settings table.
  std::int32_t LineDelay = 0;
  std::int32_t FigureDelay = 0;
  TColorValue BgColor = clBlack;
  TColorValue DrawColor = clBlack;
  TColorValue FontColor = clBlack;
  bool RandomColor = false;
  bool RandomNew = false;
  bool ShowNumber = false;
  bool DisplayTime = false;
  bool FrameAround = false;
  bool CloseOnMove = false;
  bool CloseOnClick = false;

  // Run state. ConfigMode: the run is the configuration window (the command
  // line's /c), not the full-screen run; fixed when the form is made.
  bool ConfigMode = false;
  std::int32_t OverlayHeight = 0;
  bool Paused = false;
  bool PausedIdle = false;
  std::int32_t MouseX0 = 0;
  std::int32_t MouseY0 = 0;

  // Window events.
  void FormCreate();
  void FormResize();
  void FormClose();
  void FormKeyPress(char& key);
  void FormMouseMove(std::int32_t x, std::int32_t y);
  void FormClick();

  // Scene and layouts.
  void Formalize();
  void Windowed();
  void Fullscreen();
  void SetCol();

  // Start, Pause/Resume, Stop.
  void Button1Click();
  void Button2Click();
  void Button3Click();

  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();

  // Overlays: the point count top left, the clock bottom right.
  void WriteNumber();
  void WriteTime();
  void WriteMe();
  void EraseNumber();
  void EraseTime();

  // Settings store.
  void RegLoad();
  void RegSave();
  void ApplyOverrides();

  // Options panel.
  void Edit1Change();
  void Edit2Change();
  void Edit3Change();
  void Edit4Change();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void CheckBox5Click();
  void CheckBox6Click();
  void CheckBox7Click();
  void CheckBox8Click();
  void CheckBox9Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();

 private:
  void CreateComponents();
  void CreatePanel();
  void ShowValues();
  void ShowEndCountEditable(bool editable);
  void PenForNewFigure(bool randomPen);
  TCanvas& Canvas() { return Image1->Canvas(); }

  // The store of a run on the built-in defaults: empty, and never written.
  MemoryRegistry noStore_;
  RegistryBackend& registry_;
};

extern TForm1* Form1;

}  // namespace lumora
