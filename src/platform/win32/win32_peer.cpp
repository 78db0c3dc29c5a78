/*
 * Ties each control to its window, carrying property changes to the window and the window's
 * messages back to the control. A window property holds a pointer to the peer, so a bare HWND from
 * a message leads to its control through PeerOf. Attach comes first; ApplyAll then copies the
 * whole state, and Changed follows up one property at a time. Colours and cursors are not stored
 * on the window but read from the control whenever the system asks.
 */
#include "platform/win32/win32_peer.h"

#include "platform/win32/gdi_resources.h"
#include "platform/win32/wide_text.h"

namespace lumora {

namespace {

const wchar_t kPeerProperty[] = L"LumoraPeer";

bool leftToProcessEnd = false;

}  // namespace

Win32Peer::~Win32Peer() {
  if (!hwnd_) return;
  // Messages sent while the window goes (focus, activation) must not reach
  // this peer any more.
  RemovePropW(hwnd_, kPeerProperty);
  // Destroying a parent window destroys its children too, so the handle may already be dead here.
  if (IsWindow(hwnd_) && !leftToProcessEnd) DestroyWindow(hwnd_);
}

void Win32Peer::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  // The property is a plain pointer that owns nothing; the destructor has to remove it.
  if (hwnd_) SetPropW(hwnd_, kPeerProperty, this);
}

Win32Peer* PeerOf(HWND hwnd) {
  return hwnd ? static_cast<Win32Peer*>(GetPropW(hwnd, kPeerProperty)) : nullptr;
}

HWND WindowOf(const TControl& control) {
  // The cast gives nullptr both for a control without a peer and for a peer of another kind.
  const auto* peer = dynamic_cast<const Win32Peer*>(control.Peer());
  return peer ? peer->Window() : nullptr;
}

HWND ParentWindowOf(const TControl& control) {
  return control.Parent() ? WindowOf(*control.Parent()) : nullptr;
}

void Win32Peer::Changed(Prop property) {
  // Changes before the window exists are dropped; ApplyAll reads them from the control later.
  if (!hwnd_) return;
  switch (property) {
    case Prop::Bounds:
      ApplyBounds();
      break;
    case Prop::Visible:
      ApplyVisible();
      break;
    case Prop::Enabled:
      EnableWindow(hwnd_, control_.Enabled());
      break;
    case Prop::Caption:
      ApplyCaption();
      break;
    case Prop::Color:
      InvalidateRect(hwnd_, nullptr, TRUE);
      break;
    case Prop::Font:
      ApplyFont();
      break;
    case Prop::Cursor:
      RefreshCursor(GetAncestor(hwnd_, GA_ROOT));
      break;
    case Prop::TabOrder:  // read when the Tab key is pressed
      break;
    default:
      ApplyOther(property);
      break;
  }
}

// Needs an attached window, as nothing here checks for one. Visibility comes last, so the window
// appears with its font, text and place already set.
void Win32Peer::ApplyAll() {
  ApplyFont();
  ApplyCaption();
  EnableWindow(hwnd_, control_.Enabled());
  ApplyExtras();
  ApplyBounds();
  ApplyVisible();
}

void Win32Peer::ApplyBounds() {
  SetWindowPos(hwnd_, nullptr, control_.Left(), control_.Top(), control_.Width(), control_.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Peer::ApplyVisible() {
  ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
  // Runs after the hiding, because KeepFocusVisible tests whether the focused window can still be
  // seen.
  if (!control_.Visible()) KeepFocusVisible(GetAncestor(hwnd_, GA_ROOT));
}

void Win32Peer::ApplyCaption() { SetWindowTextW(hwnd_, Wide(control_.Caption()).c_str()); }

void Win32Peer::ApplyFont() {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control_.Font())), TRUE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

HBRUSH Win32Peer::CtlColor(HDC dc) {
  SetTextColor(dc, ColorRefOf(control_.Font().Color));
  SetBkColor(dc, ColorRefOf(control_.Color()));
  return BrushOf(control_.Color());
}

bool RouteChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      // Commands from menus and accelerators carry no window in lParam, so they find no peer and
      // stay unhandled.
      Win32Peer* peer = PeerOf(reinterpret_cast<HWND>(lParam));
      if (!peer) return false;
      peer->Command(HIWORD(wParam));
      result = 0;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
      Win32Peer* peer = PeerOf(reinterpret_cast<HWND>(lParam));
      if (!peer) return false;
      result = reinterpret_cast<LRESULT>(peer->CtlColor(reinterpret_cast<HDC>(wParam)));
      return true;
    }
    default:
      return false;
  }
}

TCursor EffectiveCursor(const TControl& control) {
  for (const TControl* c = &control; c; c = c->Parent()) {
    // crNone counts as a cursor of its own and ends the walk: a crDefault label in a crCross panel
    // gets crCross, in a crNone panel none.
    if (c->Cursor() != TCursor::crDefault) return c->Cursor();
  }
  return TCursor::crDefault;
}

namespace {

void SetCursorOf(TCursor cursor) {
  switch (cursor) {
    case TCursor::crNone:
      SetCursor(nullptr);
      break;
    case TCursor::crCross:
      SetCursor(LoadCursorW(nullptr, IDC_CROSS));
      break;
    case TCursor::crDefault:
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      break;
  }
}

}  // namespace

bool ApplyCursorFor(HWND hwnd) {
  const Win32Peer* peer = PeerOf(hwnd);
  if (!peer) return false;
  const TControl& control = peer->Control();
  if (control.Cursor() == TCursor::crDefault && !peer->InheritsCursor()) return false;
  const TCursor cursor = EffectiveCursor(control);
  if (cursor == TCursor::crDefault) return false;
  SetCursorOf(cursor);
  return true;
}

void RefreshCursor(HWND form) {
  POINT at;
  if (!form || !GetCursorPos(&at)) return;
  HWND under = WindowFromPoint(at);
  // form must be a top-level window, since it is compared with a root.
  if (!under || GetAncestor(under, GA_ROOT) != form) return;
  // The window's own cursor (its class's, or its container's) as if the
  // pointer had just moved.
  SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void LeaveWindowsToProcessEnd(bool leave) { leftToProcessEnd = leave; }

bool WindowsLeftToProcessEnd() { return leftToProcessEnd; }

void KeepFocusVisible(HWND form) {
  HWND focus = GetFocus();
  if (!form || !focus || focus == form || !IsChild(form, focus)) return;
  // IsWindowVisible is also false when a container is hidden, so hiding a panel frees the focus of
  // an edit inside it.
  if (!IsWindowVisible(focus) && IsWindowVisible(form)) SetFocus(form);
}

}  // namespace lumora
