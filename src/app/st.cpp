#include "app/st.h"

#include <chrono>
#include <cstdlib>

#include "app/settings_table.h"
#include "app/st_shared.h"
#include "app/star_icon.h"
#include "base/arith.h"
#include "components/application.h"
#include "drawing/overlays.h"
#include "engine/line_delay.h"
#include "engine/star_colors.h"

namespace lumora {

TForm1* Form1 = nullptr;

TFont WindowFont() {
  TFont f;
  f.Name = "Terminal";
  f.Height = 13;
  f.Color = clWindowText;
  f.Charset = RUSSIAN_CHARSET;
  return f;
}

// The conversion is modulo 2^32, so a negative delay becomes a very long one: -1 gives 4294967295.
std::uint32_t IntervalOf(std::int32_t ms) { return static_cast<std::uint32_t>(ms); }

TForm1::TForm1(TComponent* owner, RegistryBackend& registry, RunMode mode,
               SettingsOverrides overrides, SettingsUse use)
    : TForm(owner),
      Overrides(overrides),
      SaveSettings(use == SettingsUse::LoadAndSave),
      ConfigMode(mode == RunMode::Configure),
      registry_(use == SettingsUse::DefaultsOnly ? noStore_ : registry) {
  Form1 = this;
  for (const Setting& setting : Settings()) setting.Field.Set(*this, setting.Value.Default);
  CreateComponents();
  DoCreate();
}

TForm1::~TForm1() {
  // Form1 may by now point to a form made later, which must keep its pointer.
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateComponents() {
  Name = "Form1";
  SetCaption("Lumora");
  SetBorderStyle(TBorderStyle::bsNone);
  // Designed at 96 pixels per inch: the window, the panel, its controls and
  // their fonts take the desktop's scale; the picture keeps device pixels.
  SetDesignBounds(154, 131, 542, 309);
  SetColor(clBtnFace);
  SetCursor(TCursor::crCross);
  SetDesignFont(WindowFont());
  Icon.Large = DrawStarIcon(32);
  Icon.Small = DrawStarIcon(16);

  Image1 = &Make<TImage>();
  Image1->Name = "Image1";
  Image1->SetParent(this);
  Image1->SetDesignBounds(280, 0, 249, 233);

  GroupBox1 = &Make<TGroupBox>();
  GroupBox1->Name = "GroupBox1";
  GroupBox1->SetParent(this);
  GroupBox1->SetDesignBounds(0, 0, 281, 297);
  GroupBox1->SetCaption("Options");
  GroupBox1->SetColor(clSilver);
  GroupBox1->SetDesignFont(WindowFont());

  CreatePanel();

  Timer1 = &Make<TTimer>();
  Timer1->Name = "Timer1";
  Timer2 = &Make<TTimer>();
  Timer2->Name = "Timer2";
  Timer3 = &Make<TTimer>();
  Timer3->Name = "Timer3";
  ColorDialog1 = &Make<TColorDialog>();
  ColorDialog1->Name = "ColorDialog1";

  // Wired last, so that a resize while the components are being built cannot reach FormResize,
  // which needs Image1 and Timer1.
  OnCreate = [this] { FormCreate(); };
  OnResize = [this] { FormResize(); };
  OnClose = [this] { FormClose(); };
  OnKeyPress = [this](char& key) { FormKeyPress(key); };
  OnClick = [this] { FormClick(); };
  Image1->OnClick = [this] { FormClick(); };
  Image1->OnMouseMove = [this](std::int32_t x, std::int32_t y) { FormMouseMove(x, y); };
  Timer1->OnTimer = [this] { Timer1Timer(); };
  Timer2->OnTimer = [this] { Timer2Timer(); };
  Timer3->OnTimer = [this] { Timer3Timer(); };
}

// ---- start-up and layouts ----

void TForm1::FormCreate() {
  Paused = false;
  // Configuration or full screen (ConfigMode) was set when the form was
  // made, from the switch ParseCommandLine read.
  RegLoad();
  ApplyOverrides();
  Formalize();
  if (!ConfigMode) Button1Click();
  if (DisplayTime) Timer3->SetInterval(125);
  SetCursor(ConfigMode ? TCursor::crCross : TCursor::crNone);
}

void TForm1::FormResize() {
  Formalize();
  // Formalize has wiped the half-drawn figure, so it starts over. Between figures Timer1 is
  // stopped, and the cleared picture waits for Timer2.
  if (Timer1->Running()) Button1Click();
}

void TForm1::FormClose() {
  // A click or a move that closes the full-screen run ends it, whatever its
  // save does: the run is over before the save, so that a failure goes to
  // standard error rather than into a box that would hold the screen.
  if (!ConfigMode) Application->Terminate();
  RegSave();
  // The configuration window keeps its box, modal to the form, before it
  // goes: it waits a moment for its save to reach the disk, so that a
  // refusal found there shows too.
  if (ConfigMode) Application->Settle(std::chrono::seconds(1));
}

void TForm1::Formalize() {
  if (ConfigMode) {
    Windowed();
  } else {
    Fullscreen();
  }
  // Read only after the layout above has sized Image1; the bitmap, the font and the figure's
  // geometry all follow from these. A height of 1080 gives a font height of 90.
  const std::int32_t w = Image1->Width();
  const std::int32_t h = Image1->Height();
  TBitmap& bitmap = Image1->Picture.Bitmap;
  bitmap.SetWidth(w);
  bitmap.SetHeight(h);
  if (RandomColor || RandomNew) {
    SetCol();
  } else {
    Canvas().Pen.Color = DrawColor;
  }
  Canvas().Brush.Color = BgColor;
  Canvas().Rectangle(0, 0, w, h);
  Canvas().Font.Name = "Times New Roman";
  Canvas().Font.Color = FontColor;
  Canvas().Font.Height = h / 12;
  Figure.SetGeometry(w, h);
  OverlayHeight = std::abs(Canvas().Font.Height);
}

void TForm1::Windowed() {
  SetBorderStyle(TBorderStyle::bsSizeable);
  GroupBox1->SetBounds(0, 0, GroupBox1->Width(), ClientHeight());
  Image1->SetBounds(GroupBox1->Width(), 0, arith::WrapSub(ClientWidth(), GroupBox1->Width()),
                    ClientHeight());
}

void TForm1::Fullscreen() {
  SetBounds(0, 0, Screen->Width(), Screen->Height());
  for (TComponent* c : Components()) {
    auto* control = dynamic_cast<TControl*>(c);
    if (control && control->IsWindowed()) control->Hide();
  }
  Image1->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

void TForm1::SetCol() {
  Canvas().Pen.Color = PickColor(Application->GetBackend().UtcMillisecondsSinceMidnight());
}

// Formalize leaves a random pen when either colour switch is on. With RandomColor alone,
// Timer2Timer comes here with false and gets DrawColor back, but Timer1Timer picks a new colour
// before each step anyway.
void TForm1::PenForNewFigure(bool randomPen) {
  if (randomPen) {
    SetCol();
  } else {
    Canvas().Pen.Color = DrawColor;
  }
}

// ---- the animation ----

void TForm1::Button1Click() {
  Button2->SetCaption("Pause");
  Paused = false;
  PausedIdle = false;
  Figure.BeginFigure();
  Formalize();
  WriteMe();
  PenForNewFigure(RandomNew || RandomColor);
  Timer1->SetInterval(IntervalOf(LineDelay));
}

void TForm1::Timer1Timer() {
  if (RandomColor) SetCol();
  const TickResult step = Figure.Tick();
  if (step.moveTo) Canvas().MoveTo(step.moveTo->x, step.moveTo->y);
  if (step.lineTo) Canvas().LineTo(step.lineTo->x, step.lineTo->y);
  if (step.completed) {
    Timer1->SetInterval(0);
    Timer2->SetInterval(IntervalOf(FigureDelay));
  }
}

void TForm1::Timer2Timer() {
  // Clearing comes first, as it would wipe the overlays. Unlike Button1Click, this does not call
  // BeginFigure: Figure goes on from where its last Tick left it.
  Formalize();
  WriteMe();
  PenForNewFigure(RandomNew);
  Timer1->SetInterval(IntervalOf(LineDelay));
  Timer2->SetInterval(0);
}

// ---- pause, stop and input ----

void TForm1::Button2Click() {
  if (Paused) {
    Paused = false;
    if (PausedIdle) {
      Timer1->SetInterval(0);
      PausedIdle = false;
      Timer2->SetInterval(1);  // the next figure begins at once
    } else {
      Timer1->SetInterval(IntervalOf(LineDelay));
      Timer2->SetInterval(0);
    }
    Button2->SetCaption("Pause");
  } else {
    Paused = true;
    // Must be asked before the next line stops Timer1. A stopped Timer1 means the pause fell
    // between figures, or after Button3Click, so resuming starts a new figure through Timer2
    // instead of going on with lines.
    if (!Timer1->Running()) PausedIdle = true;
    Timer1->SetInterval(0);
    Timer2->SetInterval(0);
    Button2->SetCaption("Resume");
  }
}

void TForm1::Button3Click() {
  Timer1->SetInterval(0);
  Timer2->SetInterval(0);
  Formalize();
  Figure.PointCount = Figure.StartCount;
}

void TForm1::FormKeyPress(char& key) {
  switch (key) {
    case 27:
      Application->Terminate();
      return;
    case ' ':
      Button2Click();
      return;
    case '-':
      LineDelay = SlowerLineDelay(LineDelay);
      break;
    case '+':
      LineDelay = FasterLineDelay(LineDelay);
      break;
    default:
      return;
  }
  // A store that writes in the background refuses later, and this handler
  // has gone on by then: the line timer takes the new delay all the same.
  if (SaveSettings) Reg->WriteInteger(LineDelaySetting().Value.Name, LineDelay);
  Timer1->SetInterval(IntervalOf(LineDelay));
}

void TForm1::FormMouseMove(std::int32_t x, std::int32_t y) {
  // The first position reported becomes the reference, so a move event that repeats it closes
  // nothing. Zero in both fields means not yet taken: a first report at (0, 0) leaves the next one
  // to set the reference.
  if (MouseX0 == 0 && MouseY0 == 0) {
    MouseX0 = x;
    MouseY0 = y;
  } else if (!ConfigMode && CloseOnMove && (x != MouseX0 || y != MouseY0)) {
    Close();
  }
}

void TForm1::FormClick() {
  if (!ConfigMode && CloseOnClick) Close();
}

// ---- overlays ----

void TForm1::WriteNumber() {
  if (ShowNumber) WriteNumberOn(Canvas(), OverlayHeight, FrameAround, Figure.PointCount);
}

void TForm1::WriteTime() {
  if (DisplayTime) {
    WriteTimeOn(Canvas(), Image1->Width(), Image1->Height(), OverlayHeight, FrameAround,
                Application->GetBackend().LongTimeText());
  }
}

void TForm1::WriteMe() {
  const TColorValue pen = Canvas().Pen.Color;
  const TPoint at = Canvas().PenPos();
  WriteNumber();
  WriteTime();
  Canvas().Pen.Color = pen;
  Canvas().MoveTo(at.x, at.y);
}

void TForm1::Timer3Timer() {
  // This can fall in the middle of a figure, where the next LineTo starts from the pen's position;
  // without the restore that edge would start at the clock.
  const TColorValue pen = Canvas().Pen.Color;
  const TPoint at = Canvas().PenPos();
  WriteTime();
  Canvas().Pen.Color = pen;
  Canvas().MoveTo(at.x, at.y);
}

// Does not look at ShowNumber, so it erases even once the switch is off.
void TForm1::EraseNumber() { EraseNumberOn(Canvas(), OverlayHeight); }

void TForm1::EraseTime() {
  EraseTimeOn(Canvas(), Image1->Width(), Image1->Height(), OverlayHeight);
}

}  // namespace lumora
