#pragma once
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "components/backend.h"
#include "components/component.h"

class QMouseEvent;

namespace lumora {

// The widget of one control. The control holds the state; the peer copies it
// onto the widget whenever a property changes.
class QtPeer : public ControlPeer {
 public:
  QtPeer(TControl& control, Backend& backend) : control_(control), backend_(backend) {}
  ~QtPeer() override;

  QWidget* Widget() const { return widget_.data(); }

  void Changed(Prop property) override;
  // Copies every property; called once the peer is complete.
  virtual void ApplyAll();

 protected:
  void SetWidget(QWidget* widget) { widget_ = widget; }
  // For widgets sized to their text: a new caption or font may need new bounds.
  void ChangedFittingText(Prop property);

  virtual void ApplyBounds();
  virtual void ApplyVisible();
  virtual void ApplyCaption() {}
  virtual void ApplyOther(Prop) {}
  // Properties of one kind of control only, at creation.
  virtual void ApplyExtras() {}

  void ApplyCursor();

  // Where the font's colour goes on this widget; the control's colour goes
  // to the widget's own background role (Window, Button or Base).
  virtual QPalette::ColorRole TextRole() const { return QPalette::WindowText; }
  // Whether the widget is filled with its background by Qt (windows, group
  // boxes, labels, check boxes) or paints it itself (edits, buttons).
  virtual bool AutoFill() const { return true; }
  // Windows, group boxes and edits show their colour whatever it is; labels
  // and check boxes only a colour of their own, and otherwise show their
  // parent, as a system colour there means "like the dialog".
  virtual bool FillsSystemColor() const { return false; }
  virtual bool FillsBackground() const { return true; }

  void ApplyColors();

  TControl& control_;
  Backend& backend_;

 private:
  QPointer<QWidget> widget_;
};

// The widget the control's widget goes into: its parent control's; nullptr
// for a form.
QWidget* ParentWidgetOf(const TControl& control);

// The widget a button is released over: Qt sends the release to the widget
// it was pressed on, wherever the pointer is; nullptr when it is outside it.
const QWidget* WidgetUnder(const QWidget& widget, const QMouseEvent& event);

}  // namespace lumora
