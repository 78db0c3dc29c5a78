#include "platform/qt/qt_peer.h"

#include <QColor>
#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/qt/qt_conversions.h"
#include "platform/qt/qt_peer_factory.h"

namespace lumora {

namespace {

// Sets a palette colour. A disabled control's text is the classic gray
// instead, which stays readable on the silver panel (Qt's own disabled text
// is nearly silver itself).
void SetRole(QWidget* w, QPalette::ColorRole role, const QColor& color, bool foreground) {
  QPalette palette = w->palette();
  if (foreground) {
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
  } else {
    palette.setColor(role, color);
  }
  w->setPalette(palette);
}

}  // namespace

QtPeer::~QtPeer() {
  // A widget whose QApplication is gone can no longer be freed safely; one
  // freed together with its parent window has already gone. Signals sent
  // while it is torn down must not reach the control any more.
  if (widget_ && QCoreApplication::instance()) {
    widget_->blockSignals(true);
    delete widget_.data();
  }
}

void QtPeer::Changed(Prop property) {
  if (!widget_) return;
  switch (property) {
    case Prop::Bounds:
      ApplyBounds();
      break;
    case Prop::Visible:
      ApplyVisible();
      if (control_.Visible()) ShowChildren(control_);
      break;
    case Prop::Enabled:
      widget_->setEnabled(control_.Enabled());
      break;
    case Prop::Caption:
      ApplyCaption();
      break;
    case Prop::Color:
      ApplyColors();
      break;
    case Prop::Font:
      widget_->setFont(ToQFont(control_.Font()));
      ApplyColors();
      break;
    case Prop::Cursor:
      ApplyCursor();
      break;
    case Prop::TabOrder:  // read when the Tab key is pressed
      break;
    default:
      ApplyOther(property);
      break;
  }
}

void QtPeer::ApplyAll() {
  widget_->setFont(ToQFont(control_.Font()));
  ApplyColors();
  ApplyCaption();
  ApplyCursor();
  widget_->setEnabled(control_.Enabled());
  ApplyExtras();
  ApplyBounds();
  ApplyVisible();
}

void QtPeer::ChangedFittingText(Prop property) {
  QtPeer::Changed(property);
  if (widget_ && (property == Prop::Caption || property == Prop::Font)) ApplyBounds();
}

void QtPeer::ApplyBounds() {
  widget_->setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
}

void QtPeer::ApplyVisible() {
  widget_->setVisible(control_.Visible());
  // A hidden control keeps no focus: with nothing else to take it, the
  // keys go to the form again.
  QWidget* focus = widget_->window()->focusWidget();
  if (focus && !focus->isVisibleTo(widget_->window())) focus->clearFocus();
}

void QtPeer::ApplyCursor() {
  switch (control_.Cursor()) {
    case TCursor::crNone:
      widget_->setCursor(Qt::BlankCursor);
      break;
    case TCursor::crCross:
      widget_->setCursor(Qt::CrossCursor);
      break;
    case TCursor::crDefault:
      widget_->unsetCursor();  // the parent's
      break;
  }
}

void QtPeer::ApplyColors() {
  const TColorValue color = control_.Color();
  if (FillsBackground()) {
    const bool fill = FillsSystemColor() || !IsSystemColor(color);
    if (AutoFill()) widget_->setAutoFillBackground(fill);
    if (fill) SetRole(widget_, widget_->backgroundRole(), ToQColor(color), false);
  }
  SetRole(widget_, TextRole(), ToQColor(control_.Font().Color), true);
}

QWidget* ParentWidgetOf(const TControl& control) {
  return control.Parent() ? WidgetOf(*control.Parent()) : nullptr;
}

const QWidget* WidgetUnder(const QWidget& widget, const QMouseEvent& event) {
  return widget.rect().contains(event.position().toPoint()) ? &widget : nullptr;
}

}  // namespace lumora
