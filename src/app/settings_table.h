#pragma once
// The sixteen settings, each described once: how the store keeps it, the
// field of the main window that holds it, the command-line option that sets
// it for one run, and the panel control that shows it. RegLoad, RegSave, the
// panel's value display, the command-line options and --help all read this
// table, and the main window's fields start at its defaults.
//
// Adding a setting, all of it:
//  1. st.h: the field of TForm1 that holds it (an int32, a TColorValue or a
//     bool; or a field of FigureSequencer), and the control that edits it
//     (an Edit, CheckBox or Button pointer) with its handler (Edit<n>Change,
//     CheckBox<n>Click, Button<n>Click).
//  2. settings_table.cpp: its row, at its place in RegLoad's order, with its
//     registry name, kind, default, step in RegSave's order and, for an edit
//     or check box, its step in the value display (renumber the later
//     steps); kSettingCount below. RowsAgree() refuses to compile a table
//     whose steps clash or whose control does not fit the kind.
//  3. st_panel.cpp, CreatePanel: the control's place in the options panel
//     (name, caption, bounds, tab order) and its handler wired after the
//     designed values are in; the handler itself, which sets the field,
//     calls RegSave and applies the change (ShowValues runs it at the load).
//  4. What the setting changes: its use in st.cpp (the layouts, the timers,
//     the overlays).
//  5. data/lumora.xml: its control in XScreenSaver's settings, with the
//     option and the default of its row (tests/e2e/xml_e2e.sh checks them
//     against --help and counts the settings).
//  6. The tests that name every setting: tests/settings/value_names.h (both
//     orders), tests/app/settings_test.cpp (the first save),
//     tests/app/panel_test.cpp (the panel's controls),
//     tests/app/handoff_test.cpp (when it becomes the last one RegLoad
//     reads), the value names of tests/fuzz/settings_document_fuzzer.cpp and
//     tests/fuzz/reg.dict, and the complete file
//     tests/e2e/hostile_store_e2e.sh starts from.
//  7. The docs: README.md (the settings and options tables), the OPTIONS of
//     data/lumora.6, and the controls table of docs/architecture.md; each
//     says "sixteen" too.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

class TButton;
class TCheckBox;
class TEdit;
class TForm1;

// The key below HKEY_CURRENT_USER that holds the settings.
constexpr const char* kSettingsKey = "Software\\Velmoth";

enum class SettingKind {
  Integer,  // a count, or a delay in ms
  Color,    // a TColorValue number
  Switch,   // written as 0 or 1; any value but 0 reads as on
};

// How the store keeps a setting.
struct SettingValue {
  const char* Name;  // the value's name in the key
  SettingKind Kind;
  std::int32_t Default;  // the field's value when the store has none
  // Its place among RegSave's writes, from 1. The rows are in the order
  // RegLoad reads them, which differs.
  int SaveStep;
};

// The field, as the store sees it: integers as they are, colours as their
// number, switches as 0 or 1.
struct SettingField {
  std::int32_t (*Get)(const TForm1&);
  void (*Set)(TForm1&, std::int32_t);
};

// The option that sets it for one run: "--name VALUE", or "--name" and
// "--no-name" for a switch.
struct SettingOption {
  const char* Name;
  const char* Argument;  // what --help calls the value; nullptr for a switch
  const char* Needs;     // what a refused value should have been
  std::int32_t Least;    // the smallest number an Integer option takes
  const char* Help;
};

// The control of the options panel that edits it. The value display shows
// an edit box's text or a check box's state, in the order of ShowStep; a
// colour button shows nothing.
struct SettingControl {
  TEdit* TForm1::*Edit;
  TCheckBox* TForm1::*CheckBox;
  TButton* TForm1::*Button;
  int ShowStep;  // from 1; 0 for a colour button
};

struct Setting {
  SettingValue Value;
  SettingField Field;
  SettingOption Option;
  SettingControl Control;
};

constexpr std::size_t kSettingCount = 16;

// Every setting, in the order RegLoad reads them.
const std::array<Setting, kSettingCount>& Settings();
// The same settings in the order RegSave writes them.
const std::vector<const Setting*>& SaveOrder();
// The settings the value display shows, in its order (colours are not shown).
const std::vector<const Setting*>& ShowOrder();

// The line delay's row: the speed keys save it alone.
const Setting& LineDelaySetting();

// The row of a setting, from 0 in RegLoad's order.
std::size_t IndexOf(const Setting& setting);
// The setting stored under name; throws std::out_of_range for no setting.
const Setting& SettingNamed(const std::string& name);

// A setting's value as the user reads it: a number, a colour's palette name
// or #RRGGBB, on or off.
std::string ValueText(const Setting& setting, std::int32_t value);

}  // namespace lumora
