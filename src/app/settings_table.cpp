/*
 * Holds the settings as one compile-time table and derives from it the save order, the display
 * order, the lookups and the display texts. Each row carries plain function pointers, made from
 * templates over a member pointer, that turn a form field into a 32-bit number and back. The rows
 * stand in load order; the other two orders are lists of pointers into the same rows, sorted by
 * step on first use. A check at compile time vouches for the steps those sorts rely on. Callers
 * receive the rows themselves, so a row's address gives its position.
 */
#include "app/settings_table.h"

#include <algorithm>
#include <stdexcept>

#include "app/st.h"
#include "base/color_text.h"

namespace lumora {

namespace {

// A field's value as the store sees it, and back.
std::int32_t Stored(std::int32_t value) { return value; }
std::int32_t Stored(TColorValue value) { return static_cast<std::int32_t>(value); }
std::int32_t Stored(bool value) { return value ? 1 : 0; }
void Assign(std::int32_t& field, std::int32_t value) { field = value; }
void Assign(TColorValue& field, std::int32_t value) { field = static_cast<TColorValue>(value); }
// Any number but 0 turns a switch on, and reading the field back then gives 1: a stored 5 comes
// back as 1.
void Assign(bool& field, std::int32_t value) { field = value != 0; }

// The member is a template argument rather than a captured value, so each instance is an ordinary
// function whose address fits SettingField and can sit in a constexpr table.
template <auto Member>
std::int32_t GetOfForm(const TForm1& form) {
  // The field's declared type picks the Stored overload, so no row has to say how its field
  // converts.
  return Stored(form.*Member);
}
template <auto Member>
void SetOfForm(TForm1& form, std::int32_t value) {
  Assign(form.*Member, value);
}
// A FigureSequencer member cannot be applied to the form itself, so this pair goes through
// form.Figure.
template <auto Member>
std::int32_t GetOfFigure(const TForm1& form) {
  return Stored(form.Figure.*Member);
}
template <auto Member>
void SetOfFigure(TForm1& form, std::int32_t value) {
  Assign(form.Figure.*Member, value);
}

// A field of the main window, or of the figure it draws.
template <auto Member>
constexpr SettingField Field() {
  // Both functions come from the same Member, so a row cannot read one field and write another.
  return {&GetOfForm<Member>, &SetOfForm<Member>};
}
template <auto Member>
constexpr SettingField FigureField() {
  return {&GetOfFigure<Member>, &SetOfFigure<Member>};
}

// The start number of points is saved from StartCount, but the load (and an
// option) gives the value to the count of the figure on screen as well: it
// is read into PointCount and into StartCount, which one read does for both.
constexpr SettingField kStartCount = {[](const TForm1& form) { return form.Figure.StartCount; },
                                      [](TForm1& form, std::int32_t value) {
                                        // A value of 7 sets both counts to 7. Get reads StartCount
                                        // alone, the count that Button3Click puts back into
                                        // PointCount.
                                        form.Figure.PointCount = value;
                                        form.Figure.StartCount = value;
                                      }};

// Holds a pointer to member, not a control, because the table exists before any form does; it must
// be applied to a form to reach the edit box.
constexpr SettingControl EditBox(TEdit* TForm1::*edit, int showStep) {
  return {edit, nullptr, nullptr, showStep};
}
constexpr SettingControl CheckBox(TCheckBox* TForm1::*box, int showStep) {
  return {nullptr, box, nullptr, showStep};
}
// Step 0 makes SortedBy leave the row out of ShowOrder.
constexpr SettingControl ColorButton(TButton* TForm1::*button) {
  return {nullptr, nullptr, button, 0};
}

constexpr SettingKind kInteger = SettingKind::Integer;
constexpr SettingKind kColor = SettingKind::Color;
constexpr SettingKind kSwitch = SettingKind::Switch;
constexpr const char* kCount = "a number of points";
constexpr const char* kDelay = "a delay in milliseconds";
constexpr const char* kColorText = "a colour";

// In RegLoad's order. Each row: the stored value (name, kind, default, place
// in RegSave), the field, the option, the panel control (place in the value
// display).
constexpr std::array<Setting, kSettingCount> kSettings = {{
    {{"int", kInteger, 333, 1},
     Field<&TForm1::LineDelay>(),
     {"--line-delay", "MS", kDelay, 0, "delay between drawing lines"},
     EditBox(&TForm1::Edit3, 2)},
    {{"num", kInteger, 7, 2},
     kStartCount,
     {"--points", "N", kCount, 1, "start number of points"},
     EditBox(&TForm1::Edit1, 3)},
    {{"total", kInteger, 128, 3},
     FigureField<&FigureSequencer::EndCount>(),
     {"--end-points", "N", kCount, 1, "end number of points, for ping-pong"},
     EditBox(&TForm1::Edit2, 4)},
    {{"bgcolor", kColor, static_cast<std::int32_t>(clBlack), 4},
     Field<&TForm1::BgColor>(),
     {"--background-color", "COLOR", kColorText, 0, "background colour"},
     ColorButton(&TForm1::Button4)},
    {{"int2", kInteger, 1500, 7},
     Field<&TForm1::FigureDelay>(),
     {"--figure-delay", "MS", kDelay, 0, "delay between drawing new figures"},
     EditBox(&TForm1::Edit4, 1)},
    {{"drawcolor", kColor, static_cast<std::int32_t>(clLime), 5},
     Field<&TForm1::DrawColor>(),
     {"--line-color", "COLOR", kColorText, 0, "line colour, when not random"},
     ColorButton(&TForm1::Button5)},
    {{"fontcolor", kColor, static_cast<std::int32_t>(clWhite), 6},
     Field<&TForm1::FontColor>(),
     {"--font-color", "COLOR", kColorText, 0, "colour of the number and the time"},
     ColorButton(&TForm1::Button7)},
    {{"randomcolor", kSwitch, 1, 8},
     Field<&TForm1::RandomColor>(),
     {"--random-colors", nullptr, nullptr, 0, "a new random colour for every edge"},
     CheckBox(&TForm1::CheckBox1, 5)},
    {{"shownumber", kSwitch, 1, 9},
     Field<&TForm1::ShowNumber>(),
     {"--show-points", nullptr, nullptr, 0, "display the number of points"},
     CheckBox(&TForm1::CheckBox2, 6)},
    {{"pingpong", kSwitch, 0, 10},
     FigureField<&FigureSequencer::PingPong>(),
     {"--ping-pong", nullptr, nullptr, 0, "count back down from the end number"},
     CheckBox(&TForm1::CheckBox3, 7)},
    {{"randomnew", kSwitch, 1, 11},
     Field<&TForm1::RandomNew>(),
     {"--random-star-color", nullptr, nullptr, 0, "a new random colour for every figure"},
     CheckBox(&TForm1::CheckBox4, 8)},
    {{"framearound", kSwitch, 0, 12},
     Field<&TForm1::FrameAround>(),
     {"--frame", nullptr, nullptr, 0, "a frame around the number and the time"},
     CheckBox(&TForm1::CheckBox5, 9)},
    {{"displaytime", kSwitch, 0, 13},
     Field<&TForm1::DisplayTime>(),
     {"--clock", nullptr, nullptr, 0, "display the time"},
     CheckBox(&TForm1::CheckBox6, 10)},
    {{"closeonmove", kSwitch, 0, 14},
     Field<&TForm1::CloseOnMove>(),
     {"--close-on-move", nullptr, nullptr, 0, "close on a mouse movement"},
     CheckBox(&TForm1::CheckBox7, 11)},
    {{"closeonclick", kSwitch, 1, 15},
     Field<&TForm1::CloseOnClick>(),
     {"--close-on-click", nullptr, nullptr, 0, "close on a mouse click"},
     CheckBox(&TForm1::CheckBox8, 12)},
    {{"onlyeven", kSwitch, 1, 16},
     FigureField<&FigureSequencer::OnlyEven>(),
     {"--only-even", nullptr, nullptr, 0, "after an even number, move on by two"},
     CheckBox(&TForm1::CheckBox9, 13)},
}};

// Each save step is taken by exactly one row, so that no setting is written
// twice or left out; the display steps likewise, by the rows with an edit or
// check box. Each kind has its control: numbers an edit box, switches a check
// box, colours a button.
constexpr bool RowsAgree() {
  // Steps count from 1, so the extra element gives step 16 a slot and element 0 stays unused.
  bool saved[kSettingCount + 1] = {};
  bool shown[kSettingCount + 1] = {};
  for (const Setting& s : kSettings) {
    const int save = s.Value.SaveStep;
    const int show = s.Control.ShowStep;
    // The range tests must come before saved[save], which would otherwise index outside the array.
    // Sixteen rows with distinct steps from 1 to 16 leave no step untaken.
    if (save < 1 || save > static_cast<int>(kSettingCount) || saved[save]) return false;
    saved[save] = true;
    const bool control = s.Value.Kind == SettingKind::Integer  ? s.Control.Edit != nullptr
                         : s.Value.Kind == SettingKind::Switch ? s.Control.CheckBox != nullptr
                                                               : s.Control.Button != nullptr;
    if (!control || s.Value.Name == nullptr || s.Option.Name == nullptr) return false;
    if (s.Value.Kind == SettingKind::Color) {
      if (show != 0) return false;
      continue;
    }
    // Only range and duplicates are tested here. The 13 rows that are not colours use 1 to 13; a
    // gap would pass, and would not disturb the sorted order.
    if (show < 1 || show > static_cast<int>(kSettingCount) || shown[show]) return false;
    shown[show] = true;
  }
  return true;
}
static_assert(RowsAgree(),
              "every step taken once, every setting with its name, option and control");

// The rows that have a step, in the order of their steps.
std::vector<const Setting*> SortedBy(int (*step)(const Setting&)) {
  std::vector<const Setting*> sorted;
  for (const Setting& s : kSettings) {
    // Save steps start at 1, so the save order keeps all 16 rows, while the display order drops
    // the three colours.
    if (step(s) != 0) sorted.push_back(&s);
  }
  // std::sort does not keep equal elements in order, but RowsAgree has ruled out equal steps.
  std::sort(sorted.begin(), sorted.end(),
            [step](const Setting* a, const Setting* b) { return step(*a) < step(*b); });
  return sorted;
}

}  // namespace

// LineDelaySetting takes row 0 by position, and FormKeyPress writes LineDelay under that row's
// name. A row inserted above it stops the build instead of sending the delay to another setting's
// value.
static_assert(kSettings[0].Field.Get == &GetOfForm<&TForm1::LineDelay>,
              "the line delay's row comes first");

const std::array<Setting, kSettingCount>& Settings() { return kSettings; }

const Setting& LineDelaySetting() { return kSettings[0]; }

const std::vector<const Setting*>& SaveOrder() {
  // Built on the first call and kept until the program exits, so the returned reference stays
  // valid. The list departs from the rows after bgcolor: drawcolor (5) and fontcolor (6) come
  // before int2 (7).
  static const std::vector<const Setting*> order =
      SortedBy([](const Setting& s) { return s.Value.SaveStep; });
  return order;
}

const std::vector<const Setting*>& ShowOrder() {
  // Starts with int2 (1), int (2), num (3) and total (4), then the check boxes.
  static const std::vector<const Setting*> order =
      SortedBy([](const Setting& s) { return s.Control.ShowStep; });
  return order;
}

std::size_t IndexOf(const Setting& setting) {
  // Pointer subtraction holds only for an element of kSettings, so pass a row by reference and
  // never a copy of it. Rows reached through SaveOrder or ShowOrder qualify, as those lists point
  // into the table; num gives 1.
  return static_cast<std::size_t>(&setting - kSettings.data());
}

const Setting& SettingNamed(const std::string& name) {
  for (const Setting& s : kSettings) {
    // Compares the text with the stored name exactly, including case; option names such as
    // --points do not match.
    if (name == s.Value.Name) return s;
  }
  throw std::out_of_range("no setting named '" + name + "'");
}

std::string ValueText(const Setting& setting, std::int32_t value) {
  switch (setting.Value.Kind) {
    case SettingKind::Color:
      return ColorToText(static_cast<TColorValue>(value));
    case SettingKind::Switch:
      // Tests against 0 as Assign does, so a raw stored 5 reads as "on" even before it has passed
      // through a field.
      return value != 0 ? "on" : "off";
    case SettingKind::Integer:
      break;
  }
  // Integers leave the switch to end here, so 333 becomes "333"; the return also covers a Kind
  // outside the three cases.
  return std::to_string(value);
}

}  // namespace lumora
