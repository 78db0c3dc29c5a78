#pragma once
// Unit st: the main window. It owns all state of the program as plain fields
// and keeps figures coming: start-up, the two layouts, the scene reset, the
// timers that draw edge by edge, the overlays, and the keys and mouse rules
// that pause, stop and close it.
#include <cstdint>

#include "drawing/color.h"
#include "engine/figure_sequencer.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/timer.h"

namespace lumora {

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* owner);
  ~TForm1() override;

  // Components.
  TImage* Image1;
  TGroupBox* GroupBox1;
  TTimer* Timer1;  // line timer: one edge per tick
  TTimer* Timer2;  // figure timer: the pause between figures
  TTimer* Timer3;  // clock timer
  TButton* Button1;  // Start
  TButton* Button2;  // Pause / Resume
  TButton* Button3;  // Stop
  TColorDialog* ColorDialog1;

  // The figure being drawn and the rule for the next count.
  FigureSequencer Figure;

  // Settings.
  std::int32_t LineDelay = 333;
  std::int32_t FigureDelay = 1500;
  TColorValue BgColor = clBlack;
  TColorValue DrawColor = clLime;
  TColorValue FontColor = clWhite;
  bool RandomColor = true;
  bool RandomNew = true;
  bool ShowNumber = true;
  bool DisplayTime = false;
  bool FrameAround = false;
  bool CloseOnMove = false;
  bool CloseOnClick = true;

  // Run state.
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

 private:
  void CreateComponents();
  void PenForNewFigure(bool randomPen);
  TCanvas& Canvas() { return Image1->Canvas(); }
};

extern TForm1* Form1;

}  // namespace lumora
