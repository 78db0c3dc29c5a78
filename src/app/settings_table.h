#pragma once
// The sixteen settings, each described once: how the store keeps it, the
// field of the main window that holds it, the command-line option that sets
// it for one run, and the panel control that shows it. RegLoad, RegSave, the
// panel's value display, the command-line options and --help all read this
// table; adding a setting is adding a field and a row.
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
