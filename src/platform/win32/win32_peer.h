#pragma once
#include <windows.h>

#include <memory>

#include "components/backend.h"
#include "components/component.h"

namespace lumora {

// The window of one control. The control holds the state; the peer copies it
// onto the window whenever a property changes, and turns what the window
// reports (commands, colour questions) into calls on the control.
class Win32Peer : public ControlPeer {
 public:
  Win32Peer(TControl& control, Backend& backend) : control_(control), backend_(backend) {}
  ~Win32Peer() override;

  HWND Window() const { return hwnd_; }
  TControl& Control() const { return control_; }

  void Changed(Prop property) override;
  // Copies every property; called once the window exists.
  virtual void ApplyAll();

  // A notification the window sent to its parent (WM_COMMAND's code).
  virtual void Command(WORD /*code*/) {}
  // The answer to WM_CTLCOLOR*: text in the font's colour on the control's.
  virtual HBRUSH CtlColor(HDC dc);
  // Whether the control takes the cursor of its container when it has none
  // of its own; native controls keep their class's cursor (an I-beam in an
  // edit) instead.
  virtual bool InheritsCursor() const { return true; }

 protected:
  // Makes the window and ties it to this peer.
  void Attach(HWND hwnd);

  virtual void ApplyBounds();
  virtual void ApplyVisible();
  virtual void ApplyCaption();
  virtual void ApplyFont();
  virtual void ApplyOther(Prop) {}
  // Properties of one kind of control only, at creation.
  virtual void ApplyExtras() {}

  TControl& control_;
  Backend& backend_;

 private:
  HWND hwnd_ = nullptr;
};

// The peer a window belongs to, nullptr for windows of no control.
Win32Peer* PeerOf(HWND hwnd);
// The window showing a control; nullptr before its peer exists.
HWND WindowOf(const TControl& control);
// The window the control's window goes into: its parent control's.
HWND ParentWindowOf(const TControl& control);

// What a container window does for the controls inside it: passes their
// notifications and colour questions to their peers. True when handled.
bool RouteChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The cursor shown over a control: its own, or its container's when it has
// none; crDefault when no container has one either.
TCursor EffectiveCursor(const TControl& control);
// Sets the cursor for WM_SETCURSOR over the window; false to leave it to
// the window's class.
bool ApplyCursorFor(HWND hwnd);
// Shows the right cursor at once when the pointer is over one of the form's
// windows (a new cursor property would otherwise wait for the next move).
void RefreshCursor(HWND form);

// A hidden control keeps no focus: with nothing else to take it, the keys go
// to the form itself again.
void KeepFocusVisible(HWND form);

// Once the run is over, its windows stay as they are until the process
// ends, which takes them down with it: hiding or destroying a window that
// covers the screen first only keeps the ended run waiting on the window
// system (wine on an X server without a window manager waits 2 s for each).
// Peers that go then leave their windows to the process.
void LeaveWindowsToProcessEnd(bool leave);
bool WindowsLeftToProcessEnd();

}  // namespace lumora
