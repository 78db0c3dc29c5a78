#include "platform/qt/qt_form_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "components/tab_order.h"
#include "platform/common/click_tracker.h"
#include "platform/qt/qt_conversions.h"
#include "platform/qt/qt_peer_factory.h"

namespace lumora {

namespace {

// Keyboard order as Qt sees it: a control counts while its widget shows in
// its window and is enabled, and is a stop when that widget takes the focus
// by Tab.
const TabStopRules& QtTabStopRules() {
  static const TabStopRules rules{
      [](const TControl& control) {
        const QWidget* w = WidgetOf(control);
        return w && w->isVisibleTo(w->window()) && w->isEnabled();
      },
      [](const TControl& control) {
        const QWidget* w = WidgetOf(control);
        return w && (w->focusPolicy() & Qt::TabFocus);
      },
  };
  return rules;
}

// The innermost control whose widget is or holds widget; nullptr when none
// does. The widgets nest as their controls do.
const TControl* ControlHolding(const TWinControl& parent, const QWidget* widget) {
  if (!widget) return nullptr;
  for (const TControl* child : parent.Controls()) {
    const QWidget* w = WidgetOf(*child);
    if (!w || (w != widget && !w->isAncestorOf(widget))) continue;
    if (const auto* box = dynamic_cast<const TWinControl*>(child)) {
      if (const TControl* inner = ControlHolding(*box, widget)) return inner;
    }
    return child;
  }
  return nullptr;
}

// The widget of the control after (or before) the one holding from, round
// the form; the first (or last) one when from is in none of them.
QWidget* NextTabStopWidget(const TWinControl& form, const QWidget* from, bool forward) {
  const TControl* stop = NextTabStop(form, ControlHolding(form, from), forward, QtTabStopRules());
  return stop ? WidgetOf(*stop) : nullptr;
}

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& form) : QWidget(nullptr, Qt::Window), form_(form) {}

  // Set while the peer itself moves or resizes the window, so the events that
  // causes are not taken for the user's.
  bool Updating = false;
  // The window covers the screen: its geometry is the screen's, not the user's.
  bool FullScreenLayout = false;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (Updating || FullScreenLayout || !isVisible()) return;
    if (width() != form_.ClientWidth() || height() != form_.ClientHeight())
      form_.UserResized(width(), height());
  }

  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    if (Updating || FullScreenLayout || !isVisible()) return;
    const QPoint at = frameGeometry().topLeft();
    if (at.x() != form_.Left() || at.y() != form_.Top()) form_.UserMoved(at.x(), at.y());
  }

  // Tab and Shift+Tab follow the controls' TabOrder.
  bool focusNextPrevChild(bool next) override {
    QWidget* target = NextTabStopWidget(form_, focusWidget(), next);
    if (!target) return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }

  void keyPressEvent(QKeyEvent* event) override {
    // Keys a focused child control did not use come up here too; the form
    // only takes those typed while it has the focus itself.
    QWidget* focus = focusWidget();
    const int key = KeyChar(*event);
    if ((focus && focus != this && focus->isVisible()) || key < 0) {
      event->ignore();
      return;
    }
    event->accept();
    form_.UserKeyPress(static_cast<char>(key));
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) clicks_.Press(this);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && clicks_.Release(WidgetUnder(*this, *event)))
      form_.UserClick();
  }

  void closeEvent(QCloseEvent* event) override {
    // The form decides: closing it hides this window.
    event->ignore();
    if (form_.Visible()) form_.UserCloseRequest();
  }

 private:
  TForm& form_;
  ClickTracker<const QWidget*> clicks_;
};

class FormPeer : public QtPeer {
 public:
  FormPeer(TForm& form, Backend& backend) : QtPeer(form, backend), form_(form) {
    view_ = new FormWidget(form);
    SetWidget(view_);
  }

  void ApplyAll() override {
    view_->setFont(ToQFont(form_.Font()));
    ApplyColors();
    ApplyCaption();
    ApplyCursor();
    view_->setEnabled(form_.Enabled());
    view_->setWindowIcon(ToQIcon(form_.Icon));
    ApplyWindow();
  }

 protected:
  bool FillsSystemColor() const override { return true; }

  void ApplyCaption() override { view_->setWindowTitle(ToQString(form_.Caption())); }
  void ApplyBounds() override { ApplyWindow(); }
  void ApplyVisible() override { ApplyWindow(); }
  void ApplyOther(Prop property) override {
    if (property == Prop::BorderStyle) ApplyWindow();
    if (property == Prop::Icon) view_->setWindowIcon(ToQIcon(form_.Icon));
  }

 private:
  // Border, geometry and visibility together: each depends on the others.
  void ApplyWindow() {
    struct Guard {
      FormWidget* w;
      explicit Guard(FormWidget* widget) : w(widget) { w->Updating = true; }
      ~Guard() { w->Updating = false; }
    } guard(view_);

    // The full-screen layout must cover everything, panels included.
    const bool full = form_.CoversScreen(backend_.ScreenSize());
    view_->FullScreenLayout = full;
    Qt::WindowFlags flags = Qt::Window;
    if (form_.BorderStyle() == TBorderStyle::bsNone) flags |= Qt::FramelessWindowHint;
    if (form_.BorderStyle() == TBorderStyle::bsSingle) flags |= Qt::MSWindowsFixedSizeDialogHint;
    if (full) flags |= Qt::WindowStaysOnTopHint;
    // New flags hide the window; it is shown again below when it should be.
    if (view_->windowFlags() != flags) view_->setWindowFlags(flags);

    const int w = form_.ClientWidth();
    const int h = form_.ClientHeight();
    if (form_.BorderStyle() == TBorderStyle::bsSingle) {
      view_->setFixedSize(w, h);
    } else {
      view_->setMinimumSize(0, 0);
      view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    if (!form_.Visible()) {
      view_->hide();
      view_->move(form_.Left(), form_.Top());
      view_->resize(w, h);
      return;
    }
    if (full) {
      // Without a window manager the full-screen state does nothing, so the
      // geometry is set as well.
      view_->setGeometry(0, 0, w, h);
      if (!view_->isVisible() || !view_->isFullScreen()) {
        view_->showFullScreen();
        FocusFirstControl();
        view_->raise();
        view_->activateWindow();
      }
      return;
    }
    if (view_->isFullScreen()) view_->showNormal();
    view_->move(form_.Left(), form_.Top());  // the frame's corner
    view_->resize(w, h);                     // the client area
    if (!view_->isVisible()) {
      view_->show();
      FocusFirstControl();
      view_->raise();
      view_->activateWindow();
    }
  }

  // A window opens with the focus on its first control in keyboard order.
  void FocusFirstControl() {
    if (view_->focusWidget()) return;
    if (QWidget* first = NextTabStopWidget(form_, nullptr, true))
      first->setFocus(Qt::OtherFocusReason);
  }

  TForm& form_;
  FormWidget* view_;
};

}  // namespace

std::unique_ptr<QtPeer> CreateQtFormPeer(TForm& form, Backend& backend) {
  return std::make_unique<FormPeer>(form, backend);
}

}  // namespace lumora
