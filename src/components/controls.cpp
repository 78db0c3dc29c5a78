/*
 * Turns clicks and value changes into calls of the handlers set on the controls. The setters
 * return early on an equal value, otherwise store it and tell the peer. SetText and SetState then
 * run their handler through the application object, so Application must exist before they are
 * used.
 */
#include "components/controls.h"

#include "components/application.h"

namespace lumora {

void TButton::UserClick() {
  Application->Dispatch(*this, "OnClick", [this] {
    if (OnClick) OnClick();
  });
}

TEdit::TEdit(TComponent* owner) : TControl(owner) { SetColor(clWindow); }

void TEdit::SetText(const std::string& text) {
  if (text == Caption()) return;
  SetCaption(text);
  Application->Dispatch(*this, "OnChange", [this] {
    if (OnChange) OnChange();
  });
}

void TEdit::SetReadOnly(bool v) {
  if (v == readOnly_) return;
  readOnly_ = v;
  NotifyPeer(Prop::ReadOnly);
}

// The state is stored before the handler runs, so a handler that sets the same state again returns
// at once instead of recursing.
void TCheckBox::SetState(TCheckBoxState s) {
  if (s == state_) return;
  state_ = s;
  NotifyPeer(Prop::CheckState);
  Application->Dispatch(*this, "OnClick", [this] {
    if (OnClick) OnClick();
  });
}

// With AllowGrayed the order is unchecked, grayed, checked, unchecked. Without it a box that is
// already grayed still goes to checked.
void TCheckBox::UserClick() {
  if (!Enabled()) return;
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      SetState(AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbGrayed:
      SetState(TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked:
      SetState(TCheckBoxState::cbUnchecked);
      break;
  }
}

TMemo::TMemo(TComponent* owner) : TControl(owner) { SetColor(clWindow); }

void TMemo::SetLines(std::vector<std::string> lines) {
  if (lines == lines_) return;
  lines_ = std::move(lines);
  NotifyPeer(Prop::Lines);
}

// "a", CR LF, LF, "b" gives three lines, the middle one empty; an empty text gives none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Skips the LF of a CR LF pair, which would otherwise count as a second, empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The dialog works on a copy, so Color keeps its value when the backend returns false.
bool TColorDialog::Execute() {
  TColorValue chosen = Color;
  if (!Application->GetBackend().ExecuteColorDialog(chosen)) return false;
  Color = chosen;
  return true;
}

}  // namespace lumora
