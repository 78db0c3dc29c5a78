#pragma once
#include <functional>
#include <string>
#include <vector>

#include "components/component.h"

namespace lumora {

// Setting a control's value from code runs its handler exactly when the
// value changes, as a user's change would; setting it from inside its own
// handler runs the handler again, nested. Errors raised by a handler go to
// the application object.

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner) : TWinControl(owner) {}
};

class TStaticText : public TControl {
 public:
  explicit TStaticText(TComponent* owner) : TControl(owner) {}
};

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner) : TControl(owner) {}
  bool IsWindowed() const override { return false; }
};

class TButton : public TControl {
 public:
  explicit TButton(TComponent* owner) : TControl(owner) {}
  std::function<void()> OnClick;
  void UserClick();
};

class TEdit : public TControl {
 public:
  explicit TEdit(TComponent* owner);
  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& text);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  std::function<void()> OnChange;
  void UserChangedText(const std::string& text) { SetText(text); }

 private:
  bool readOnly_ = false;
};

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TComponent* owner) : TControl(owner) {}
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState s);
  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool v) { SetState(v ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  bool AllowGrayed = false;
  std::function<void()> OnClick;
  // A click cycles unchecked -> checked -> (grayed when allowed) -> unchecked.
  void UserClick();

 private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
};

// Text split into lines at CR LF, LF or CR; a final line break adds no line.
std::vector<std::string> SplitLines(const std::string& text);

class TMemo : public TControl {
 public:
  explicit TMemo(TComponent* owner);
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  bool WordWrap = true;
  bool VerticalScrollBar = false;
  bool ReadOnly = false;
  void UserChangedLines(std::vector<std::string> lines) { SetLines(std::move(lines)); }

 private:
  std::vector<std::string> lines_;
};

// One modal colour chooser; opens on Color, the colour it returned last.
class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent* owner) : TComponent(owner) {}
  TColorValue Color = clBlack;
  bool Execute();
};

}  // namespace lumora
