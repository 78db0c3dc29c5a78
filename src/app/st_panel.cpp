// The options panel: its controls as designed, the display of the loaded
// values, and the handlers that apply and save every change at once.
#include <string>

#include "app/h.h"
#include "app/settings_table.h"
#include "app/st.h"
#include "app/st_shared.h"
#include "components/application.h"
#include "engine/int_text.h"

namespace lumora {

namespace {

// The labels and check boxes: the window's size and character set, in
// navy Times New Roman.
TFont PanelTextFont() {
  // This is a copy of the window's font, so the changes below don't reach the edit boxes and
  // buttons, which take WindowFont() as it is.
  TFont f = WindowFont();
  f.Name = "Times New Roman";
  f.Color = clNavy;
  return f;
}

// The text as a signed 32-bit integer, or the fallback when it is none.
std::int32_t IntegerOr(const std::string& text, std::int32_t fallback) {
  std::int32_t value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}

}  // namespace

// Builds each control through a small factory lambda, which creates it, hands it to place, then
// adds its caption or text, font and colour. The order has two stages: first all controls with
// their designed values, then the handlers. The numbers in braces are left, top, width, height and
// tab position. The tab positions run from 0 to 24 with each used once, so a new control needs 25
// or a renumbering.
void TForm1::CreatePanel() {
  struct Placement {
    std::int32_t left, top, width, height, tab;
  };
  // Shared by the four factories below. The parent is always GroupBox1, so left and top count from
  // the group box and not from the window.
  auto place = [this](TControl* c, const char* name, const Placement& p) {
    c->Name = name;
    c->SetParent(GroupBox1);
    c->SetDesignBounds(p.left, p.top, p.width, p.height);
    c->SetTabOrder(p.tab);
  };
  auto staticText = [&](const char* name, const char* caption, const Placement& p) {
    auto* t = &Make<TStaticText>();
    place(t, name, p);
    t->SetCaption(caption);
    t->SetDesignFont(PanelTextFont());
    t->SetColor(clSilver);
    return t;
  };
  auto edit = [&](const char* name, const char* text, const Placement& p) {
    auto* e = &Make<TEdit>();
    place(e, name, p);
    e->SetDesignFont(WindowFont());
    e->SetText(text);
    return e;
  };
  auto checkBox = [&](const char* name, const char* caption, const Placement& p) {
    auto* b = &Make<TCheckBox>();
    place(b, name, p);
    b->SetCaption(caption);
    b->SetDesignFont(PanelTextFont());
    b->SetColor(clSilver);
    return b;
  };
  auto button = [&](const char* name, const char* caption, const Placement& p) {
    auto* b = &Make<TButton>();
    place(b, name, p);
    b->SetCaption(caption);
    b->SetDesignFont(WindowFont());
    return b;
  };

  // The tab position doesn't follow the order of creation: Edit1 comes first with 0, Edit2 second
  // with 1, while this label, made before both, has 10.
  StaticText1 = staticText("StaticText1", "Start number of points", {16, 18, 123, 19, 10});
  Edit1 = edit("Edit1", "7", {216, 16, 57, 24, 0});
  StaticText2 = staticText("StaticText2", "Delay between drawing lines", {16, 42, 157, 19, 11});
  Edit3 = edit("Edit3", "320", {216, 40, 57, 24, 6});
  StaticText3 =
      staticText("StaticText3", "Delay between drawing new figure", {15, 66, 188, 19, 12});
  Edit4 = edit("Edit4", "1500", {216, 64, 57, 24, 9});
  StaticText4 = staticText("StaticText4", "End Number of Points", {16, 88, 121, 19, 19});
  Edit2 = edit("Edit2", "100", {216, 88, 57, 24, 1});
  CheckBox9 = checkBox("CheckBox9", "Only even numbers of Points", {16, 104, 177, 17, 24});
  CheckBox9->SetChecked(true);
  CheckBox3 = checkBox("CheckBox3", "\"Ping-Pong\" mode", {16, 120, 129, 17, 3});
  CheckBox1 = checkBox("CheckBox1", "Random Colors", {16, 138, 113, 17, 2});
  CheckBox4 = checkBox("CheckBox4", "Random New Star Color", {16, 156, 145, 17, 5});
  // The gray state must be allowed before the next line can sensibly choose it; no other box here
  // has three states.
  CheckBox4->AllowGrayed = true;
  CheckBox4->SetState(TCheckBoxState::cbGrayed);
  CheckBox2 = checkBox("CheckBox2", "Display Number of Points", {16, 174, 161, 17, 4});
  CheckBox6 = checkBox("CheckBox6", "Display Time", {16, 192, 97, 17, 8});
  CheckBox5 = checkBox("CheckBox5", "Draw frame", {16, 210, 89, 17, 7});
  CheckBox7 = checkBox("CheckBox7", "Close On Mouse Move", {16, 224, 153, 17, 21});
  CheckBox8 = checkBox("CheckBox8", "Close On Mouse Click", {16, 240, 161, 17, 22});
  Button1 = button("Button1", "Start", {200, 140, 75, 25, 15});
  Button2 = button("Button2", "Pause", {200, 164, 75, 25, 16});
  Button3 = button("Button3", "Stop", {200, 188, 75, 25, 17});
  Button6 = button("Button6", "Help/About", {200, 212, 75, 25, 18});
  Button7 = button("Button7", "Font Color", {200, 236, 75, 25, 20});
  Button5 = button("Button5", "Lines Color", {6, 260, 83, 25, 13});
  Button4 = button("Button4", "Background color", {88, 260, 113, 25, 14});
  StaticText5 = staticText("StaticText5", "------------------", {202, 264, 76, 19, 23});

  // Handlers are attached once the designed values are in place, as a
  // loaded form has them.
  Edit1->OnChange = [this] { Edit1Change(); };
  // Every handler holds a bare pointer to the form, so the form must still exist whenever a
  // control calls one.
  Edit2->OnChange = [this] { Edit2Change(); };
  Edit3->OnChange = [this] { Edit3Change(); };
  Edit4->OnChange = [this] { Edit4Change(); };
  CheckBox1->OnClick = [this] { CheckBox1Click(); };
  CheckBox2->OnClick = [this] { CheckBox2Click(); };
  CheckBox3->OnClick = [this] { CheckBox3Click(); };
  CheckBox4->OnClick = [this] { CheckBox4Click(); };
  CheckBox5->OnClick = [this] { CheckBox5Click(); };
  CheckBox6->OnClick = [this] { CheckBox6Click(); };
  CheckBox7->OnClick = [this] { CheckBox7Click(); };
  CheckBox8->OnClick = [this] { CheckBox8Click(); };
  CheckBox9->OnClick = [this] { CheckBox9Click(); };
  Button1->OnClick = [this] { Button1Click(); };
  Button2->OnClick = [this] { Button2Click(); };
  Button3->OnClick = [this] { Button3Click(); };
  Button4->OnClick = [this] { Button4Click(); };
  Button5->OnClick = [this] { Button5Click(); };
  Button6->OnClick = [this] { Button6Click(); };
  Button7->OnClick = [this] { Button7Click(); };
}

// Copies the fields to the controls, the opposite way to the handlers below. RegLoad calls it once
// the fields are filled from the store.
void TForm1::ShowValues() {
  // Edit texts in decimal, then the check states, by their display steps.
  for (const Setting* setting : ShowOrder()) {
    const std::int32_t value = setting->Field.Get(*this);
    // Control.Edit and Control.CheckBox are pointers to members of the form. An empty Edit means
    // the setting has a check box, so a setting in ShowOrder() must have one of the two.
    if (setting->Control.Edit) {
      (this->*setting->Control.Edit)->SetText(IntToStr(value));
    } else {
      (this->*setting->Control.CheckBox)->SetChecked(value != 0);
    }
  }
  // These two lines only take away: with ping-pong on or random colours off, the controls are
  // expected to be still usable, as CreatePanel left them.
  if (!Figure.PingPong) ShowEndCountEditable(false);
  if (RandomColor) CheckBox4->SetEnabled(false);
}

// The end count can be typed only in ping-pong mode. Otherwise the box keeps its text but turns
// silver, like the labels, and refuses input.
void TForm1::ShowEndCountEditable(bool editable) {
  Edit2->SetColor(editable ? clWhite : clSilver);
  Edit2->SetReadOnly(!editable);
}

// ---- edit boxes ----

void TForm1::Edit1Change() {
  // An interval of 0 stops the timer, so drawing does not tick on while the count changes.
  Timer1->SetInterval(0);
  // An emptied box or a plain 0 becomes 1 before the text is read. Text that is no number gives 7
  // below.
  if (Edit1->Text().empty() || Edit1->Text() == "0") Edit1->SetText("1");
  Figure.PointCount = IntegerOr(Edit1->Text(), 7);
  // The two counts are set together, as RegLoad does after a load.
  Figure.StartCount = Figure.PointCount;
  RegSave();
}

void TForm1::Edit2Change() {
  Timer1->SetInterval(0);
  if (Edit2->Text().empty()) Edit2->SetText("0");
  // RegSave writes the fields and not the controls, so each handler must set its field before it
  // saves.
  Figure.EndCount = IntegerOr(Edit2->Text(), 128);
  RegSave();
}

void TForm1::Edit3Change() {
  if (Edit3->Text().empty()) Edit3->SetText("0");
  LineDelay = IntegerOr(Edit3->Text(), 320);
  // The box is rewritten with the number really taken: "007" turns into "7", and "abc" into "320".
  Edit3->SetText(IntToStr(LineDelay));
  // Only a running timer gets the new delay at once; typing here must not start a stopped one.
  if (Timer1->Running()) Timer1->SetInterval(IntervalOf(LineDelay));
  RegSave();
}

void TForm1::Edit4Change() {
  if (Edit4->Text().empty()) Edit4->SetText("0");
  // Unlike the line delay, this one touches no timer here and is just stored.
  FigureDelay = IntegerOr(Edit4->Text(), 1500);
  Edit4->SetText(IntToStr(FigureDelay));
  RegSave();
}

// ---- check boxes ----

void TForm1::CheckBox1Click() {
  RandomColor = CheckBox1->Checked();
  RegSave();
  // With random colours on, the choice for new stars is locked; ShowValues sets the same state
  // after a load.
  CheckBox4->SetEnabled(!RandomColor);
}

void TForm1::CheckBox2Click() {
  ShowNumber = CheckBox2->Checked();
  RegSave();
  // The change shows at once instead of waiting for the next figure.
  if (ShowNumber) {
    WriteMe();
  } else {
    EraseNumber();
  }
}

void TForm1::CheckBox3Click() {
  Figure.PingPong = CheckBox3->Checked();
  RegSave();
  // The same rule as in ShowValues, but here it works both ways, since the user can switch the
  // mode on again.
  ShowEndCountEditable(Figure.PingPong);
}

void TForm1::CheckBox4Click() {
  // Checked() knows just two states, so gray is not kept as a value of its own.
  RandomNew = CheckBox4->Checked();
  RegSave();
}

void TForm1::CheckBox5Click() {
  FrameAround = CheckBox5->Checked();
  // Without a running timer the new setting is only stored.
  if (Timer1->Running()) WriteMe();
  RegSave();
}

void TForm1::CheckBox6Click() {
  DisplayTime = CheckBox6->Checked();
  if (DisplayTime) {
    // 125 ms makes eight ticks a second; 0 below stops the timer before the time is erased.
    Timer3->SetInterval(125);
  } else {
    Timer3->SetInterval(0);
    EraseTime();
  }
  RegSave();
}

void TForm1::CheckBox7Click() {
  CloseOnMove = CheckBox7->Checked();
  RegSave();
}

void TForm1::CheckBox8Click() {
  CloseOnClick = CheckBox8->Checked();
  RegSave();
}

void TForm1::CheckBox9Click() {
  Figure.OnlyEven = CheckBox9->Checked();
  RegSave();
}

// ---- colour buttons and help ----

void TForm1::Button4Click() {
  // Cancelling the dialog keeps the old colour, but Formalize and the save run either way.
  if (ColorDialog1->Execute()) BgColor = ColorDialog1->Color;
  Formalize();
  RegSave();
}

void TForm1::Button5Click() {
  // The line colour is the one colour button that does without Formalize.
  if (ColorDialog1->Execute()) DrawColor = ColorDialog1->Color;
  RegSave();
}

void TForm1::Button7Click() {
  if (ColorDialog1->Execute()) FontColor = ColorDialog1->Color;
  Formalize();
  RegSave();
}

void TForm1::Button6Click() { HelpForm->Show(); }

}  // namespace lumora
