#include "platform/win32/standard_controls.h"

#include <algorithm>
#include <string>
#include <vector>

#include "components/controls.h"
#include "platform/win32/gdi_resources.h"
#include "platform/win32/visual_theme.h"
#include "platform/win32/wide_text.h"

namespace lumora {

namespace {

const wchar_t kSingleLineEdit[] = L"LumoraSingleLine";

HWND MakeControl(const wchar_t* windowClass, DWORD style, DWORD exStyle, const TControl& c) {
  return CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_CLIPSIBLINGS | style, c.Left(),
                         c.Top(), c.Width(), c.Height(), ParentWindowOf(c), nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// The size the window's caption takes in the control's font.
SIZE TextExtent(HWND hwnd, const TControl& control) {
  SIZE size{0, 0};
  HDC dc = GetDC(hwnd);
  if (!dc) return size;
  HGDIOBJ old = SelectObject(dc, FontOf(control.Font()));
  const std::wstring text = Wide(control.Caption());
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // Room for the overhang of the last glyph, which the extent leaves out.
  TEXTMETRICW metrics;
  if (GetTextMetricsW(dc, &metrics)) size.cx += metrics.tmAveCharWidth / 2 + metrics.tmOverhang;
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size;
}

// ---- group box ----

// A group box sends its controls' notifications to nobody: its window
// procedure is replaced by one that hands them to their peers, and that fills
// the inside with the box's colour (the native box paints only its frame).
class GroupBoxPeer : public Win32Peer {
 public:
  GroupBoxPeer(TGroupBox& box, Backend& backend) : Win32Peer(box, backend) {
    Attach(MakeControl(L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, 0, box));
    UseClassicLook(Window());
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }

  ~GroupBoxPeer() override {
    if (Window() && original_)
      SetWindowLongPtrW(Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = dynamic_cast<GroupBoxPeer*>(PeerOf(hwnd));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT routed = 0;
    if (RouteChildMessage(message, wParam, lParam, routed)) return routed;
    if (message == WM_ERASEBKGND) {
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, BrushOf(self->Control().Color()));
      return 1;
    }
    return CallWindowProcW(self->original_, hwnd, message, wParam, lParam);
  }

  WNDPROC original_ = nullptr;
};

// ---- text ----

// Static texts and labels: at least their designed size, and wide enough
// for their whole caption in the face this system has.
class TextPeer : public Win32Peer {
 public:
  TextPeer(TControl& control, Backend& backend) : Win32Peer(control, backend) {
    // One line, as designed: a caption a little wider than its bounds must
    // not wrap its last word out of sight.
    Attach(MakeControl(L"STATIC", SS_LEFTNOWORDWRAP, 0, control));
  }

  void Changed(Prop property) override {
    Win32Peer::Changed(property);
    if (property == Prop::Caption || property == Prop::Font) ApplyBounds();
  }

 protected:
  void ApplyBounds() override {
    const SIZE text = TextExtent(Window(), control_);
    SetWindowPos(Window(), nullptr, control_.Left(), control_.Top(),
                 std::max<LONG>(control_.Width(), text.cx),
                 std::max<LONG>(control_.Height(), text.cy), SWP_NOZORDER | SWP_NOACTIVATE);
  }
};

// ---- buttons ----

class ButtonPeer : public Win32Peer {
 public:
  ButtonPeer(TButton& button, Backend& backend) : Win32Peer(button, backend), button_(button) {
    Attach(MakeControl(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, button));
  }

  void Command(WORD code) override {
    if (code == BN_CLICKED) button_.UserClick();
  }
  bool InheritsCursor() const override { return false; }

 private:
  TButton& button_;
};

// A check box whose click does not change its own state (BS_3STATE, not an
// automatic one): the control decides the next state, and the peer shows it.
class CheckBoxPeer : public Win32Peer {
 public:
  CheckBoxPeer(TCheckBox& box, Backend& backend) : Win32Peer(box, backend), box_(box) {
    Attach(MakeControl(L"BUTTON", BS_3STATE | WS_TABSTOP, 0, box));
    // Themed, a check box draws its text in the theme's colour whatever the
    // parent answers; the panel's navy on silver needs the classic look.
    UseClassicLook(Window());
  }

  void Changed(Prop property) override {
    Win32Peer::Changed(property);
    if (property == Prop::Caption || property == Prop::Font) ApplyBounds();
  }

  void Command(WORD code) override {
    if (code == BN_CLICKED || code == BN_DOUBLECLICKED) box_.UserClick();
  }
  bool InheritsCursor() const override { return false; }

 protected:
  void ApplyExtras() override { ShowState(); }
  void ApplyOther(Prop property) override {
    if (property == Prop::CheckState) ShowState();
  }
  // Never narrower than the box and its caption.
  void ApplyBounds() override {
    const SIZE text = TextExtent(Window(), control_);
    const LONG needed = text.cx + GetSystemMetrics(SM_CXMENUCHECK) + 6;
    SetWindowPos(Window(), nullptr, control_.Left(), control_.Top(),
                 std::max<LONG>(control_.Width(), needed), control_.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

 private:
  void ShowState() {
    WPARAM check = BST_UNCHECKED;
    if (box_.State() == TCheckBoxState::cbChecked) check = BST_CHECKED;
    if (box_.State() == TCheckBoxState::cbGrayed) check = BST_INDETERMINATE;
    SendMessageW(Window(), BM_SETCHECK, check, 0);
  }

  TCheckBox& box_;
};

// ---- edits ----

// Text set from the program is marked, so that only the user's edits reach
// the control as such.
class EditPeer : public Win32Peer {
 public:
  EditPeer(TEdit& edit, Backend& backend) : Win32Peer(edit, backend), edit_(edit) {
    Attach(MakeControl(L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, edit));
    SetPropW(Window(), kSingleLineEdit, reinterpret_cast<HANDLE>(1));
  }

  ~EditPeer() override {
    if (Window()) RemovePropW(Window(), kSingleLineEdit);
  }

  void Command(WORD code) override {
    if (code == EN_CHANGE && !settingText_) edit_.UserChangedText(WindowText(Window()));
  }
  bool InheritsCursor() const override { return false; }

 protected:
  void ApplyCaption() override {
    // The text the user just typed comes back unchanged: the window (and
    // its caret) is left alone then.
    if (WindowText(Window()) == edit_.Text()) return;
    settingText_ = true;
    SetWindowTextW(Window(), Wide(edit_.Text()).c_str());
    settingText_ = false;
  }
  void ApplyExtras() override { ApplyReadOnly(); }
  void ApplyOther(Prop property) override {
    if (property == Prop::ReadOnly) ApplyReadOnly();
  }

 private:
  void ApplyReadOnly() {
    SendMessageW(Window(), EM_SETREADONLY, edit_.ReadOnly() ? TRUE : FALSE, 0);
    InvalidateRect(Window(), nullptr, TRUE);
  }

  TEdit& edit_;
  bool settingText_ = false;
};

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

class MemoPeer : public Win32Peer {
 public:
  MemoPeer(TMemo& memo, Backend& backend) : Win32Peer(memo, backend), memo_(memo) {
    DWORD style = ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP;
    if (memo.VerticalScrollBar) style |= WS_VSCROLL;
    if (!memo.WordWrap) style |= ES_AUTOHSCROLL | WS_HSCROLL;  // without both, lines wrap
    if (memo.ReadOnly) style |= ES_READONLY;
    Attach(MakeControl(L"EDIT", style, WS_EX_CLIENTEDGE, memo));
    // The whole readme, however long: the default limit is 32 K characters.
    SendMessageW(Window(), EM_SETLIMITTEXT, 0, 0);
  }

  void Command(WORD code) override {
    if (code == EN_CHANGE && !settingText_)
      memo_.UserChangedLines(SplitLines(WindowText(Window())));
  }
  bool InheritsCursor() const override { return false; }

 protected:
  void ApplyCaption() override {}
  void ApplyExtras() override { ShowLines(); }
  void ApplyOther(Prop property) override {
    if (property == Prop::Lines) ShowLines();
  }

 private:
  void ShowLines() {
    // Lines the user just typed come back as they are: the window keeps its
    // text, caret and a trailing line break the lines cannot hold.
    if (SplitLines(WindowText(Window())) == memo_.Lines()) return;
    settingText_ = true;
    SetWindowTextW(Window(), Wide(JoinLines(memo_.Lines())).c_str());
    settingText_ = false;
  }

  TMemo& memo_;
  bool settingText_ = false;
};

}  // namespace

bool IsSingleLineEdit(HWND hwnd) { return hwnd && GetPropW(hwnd, kSingleLineEdit) != nullptr; }

std::unique_ptr<Win32Peer> CreateStandardControlPeer(TControl& control, Backend& backend) {
  if (auto* box = dynamic_cast<TGroupBox*>(&control))
    return std::make_unique<GroupBoxPeer>(*box, backend);
  if (auto* edit = dynamic_cast<TEdit*>(&control))
    return std::make_unique<EditPeer>(*edit, backend);
  if (auto* check = dynamic_cast<TCheckBox*>(&control))
    return std::make_unique<CheckBoxPeer>(*check, backend);
  if (auto* button = dynamic_cast<TButton*>(&control))
    return std::make_unique<ButtonPeer>(*button, backend);
  if (auto* memo = dynamic_cast<TMemo*>(&control))
    return std::make_unique<MemoPeer>(*memo, backend);
  if (dynamic_cast<TStaticText*>(&control) || dynamic_cast<TLabel*>(&control))
    return std::make_unique<TextPeer>(control, backend);
  return nullptr;
}

}  // namespace lumora
