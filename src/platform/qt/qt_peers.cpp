#include "platform/qt/qt_peers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "components/controls.h"
#include "components/form.h"
#include "components/image.h"
#include "components/tab_order.h"
#include "platform/common/click_tracker.h"

namespace lumora {

QColor ToQColor(TColorValue color) {
  if (IsSystemColor(color)) {
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
      case clWindow:
        return palette.color(QPalette::Base);
      case clWindowText:
        return palette.color(QPalette::Text);
      default:  // button face and whatever else: the dialog background
        return palette.color(QPalette::Window);
    }
  }
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TColorValue FromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return MakeColor(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                   static_cast<std::uint8_t>(rgb.blue()));
}

namespace {

QFont::StyleHint HintFor(const std::string& face) {
  QString name = ToQString(face).toLower();
  if (name == "terminal" || name.contains("courier") || name.contains("mono") ||
      name.contains("fixedsys") || name.contains("console"))
    return QFont::Monospace;
  if (name.contains("times") || (name.contains("serif") && !name.contains("sans")))
    return QFont::Serif;
  return QFont::SansSerif;
}

}  // namespace

namespace {

// The face to ask Qt for: MS Sans Serif, a Windows bitmap face, is asked for
// as Arial, which fontconfig resolves to a metric-compatible face (Liberation
// Sans); asked for by its own name it would fall back to a much wider one.
QString FamilyFor(const std::string& face) {
  const QString name = ToQString(face);
  const QString lower = name.toLower();
  if (lower == "ms sans serif" || lower == "microsoft sans serif") return "Arial";
  return name;
}

}  // namespace

QFont ToQFont(const TFont& font) {
  QFont result(FamilyFor(font.Name));
  result.setStyleHint(HintFor(font.Name));
  // The magnitude in 64 bits: the most negative height has none in 32.
  const std::int64_t pixels = std::llabs(static_cast<long long>(font.Height));
  if (pixels > 0) result.setPixelSize(static_cast<int>(std::min<std::int64_t>(pixels, 4096)));
  return result;
}

int KeyChar(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    default:
      break;
  }
  const QString text = event.text();
  if (text.size() != 1) return -1;
  const char16_t unit = text.at(0).unicode();
  // One byte per character: Latin-1 passes, the rest types nothing.
  return unit < 256 ? static_cast<unsigned char>(unit) : -1;
}

namespace {

class QtPeer;

QtPeer* QtPeerOf(const TControl& control);
// Gives the widgets of the children that show now, once their parent shows.
void ShowChildren(const TControl& control);

QWidget* ParentWidgetOf(const TControl& control) {
  return control.Parent() ? WidgetOf(*control.Parent()) : nullptr;
}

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

// The widget of one control. The control holds the state; the peer copies it
// onto the widget whenever a property changes.
class QtPeer : public ControlPeer {
 public:
  QtPeer(TControl& control, Backend& backend) : control_(control), backend_(backend) {}
  ~QtPeer() override {
    // A widget whose QApplication is gone can no longer be freed safely; one
    // freed together with its parent window has already gone. Signals sent
    // while it is torn down must not reach the control any more.
    if (widget_ && QCoreApplication::instance()) {
      widget_->blockSignals(true);
      delete widget_.data();
    }
  }

  QWidget* Widget() const { return widget_.data(); }

  void Changed(Prop property) override {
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

  // Copies every property; called once the peer is complete.
  virtual void ApplyAll() {
    widget_->setFont(ToQFont(control_.Font()));
    ApplyColors();
    ApplyCaption();
    ApplyCursor();
    widget_->setEnabled(control_.Enabled());
    ApplyExtras();
    ApplyBounds();
    ApplyVisible();
  }

 protected:
  void SetWidget(QWidget* widget) { widget_ = widget; }
  // For widgets sized to their text: a new caption or font may need new bounds.
  void ChangedFittingText(Prop property) {
    QtPeer::Changed(property);
    if (widget_ && (property == Prop::Caption || property == Prop::Font)) ApplyBounds();
  }

  virtual void ApplyBounds() {
    widget_->setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
  }
  virtual void ApplyVisible() {
    widget_->setVisible(control_.Visible());
    // A hidden control keeps no focus: with nothing else to take it, the
    // keys go to the form again.
    QWidget* focus = widget_->window()->focusWidget();
    if (focus && !focus->isVisibleTo(widget_->window())) focus->clearFocus();
  }
  virtual void ApplyCaption() {}
  virtual void ApplyOther(Prop) {}
  // Properties of one kind of control only, at creation.
  virtual void ApplyExtras() {}

  void ApplyCursor() {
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

  void ApplyColors() {
    const TColorValue color = control_.Color();
    if (FillsBackground()) {
      const bool fill = FillsSystemColor() || !IsSystemColor(color);
      if (AutoFill()) widget_->setAutoFillBackground(fill);
      if (fill) SetRole(widget_, widget_->backgroundRole(), ToQColor(color), false);
    }
    SetRole(widget_, TextRole(), ToQColor(control_.Font().Color), true);
  }

  TControl& control_;
  Backend& backend_;

 private:
  QPointer<QWidget> widget_;
};

// The widget a button is released over: Qt sends the release to the widget
// it was pressed on, wherever the pointer is; nullptr when it is outside it.
const QWidget* WidgetUnder(const QWidget& widget, const QMouseEvent& event) {
  return widget.rect().contains(event.position().toPoint()) ? &widget : nullptr;
}

// ---- forms ----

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

QIcon ToQIcon(const TIcon& icon) {
  QIcon result;
  for (const ArgbImage* picture : {&icon.Large, &icon.Small}) {
    if (picture->Width <= 0 || picture->Height <= 0) continue;
    const QImage image(reinterpret_cast<const uchar*>(picture->Pixels.data()), picture->Width,
                       picture->Height, static_cast<qsizetype>(picture->Width) * 4,
                       QImage::Format_ARGB32);
    result.addPixmap(QPixmap::fromImage(image.copy()));
  }
  return result;
}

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

// ---- the drawing surface ----

class ImageWidget : public QWidget {
 public:
  ImageWidget(TImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    // Every pixel is painted below: no background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
  }

  std::function<void()> OnPainted;

 protected:
  static constexpr int kBandRows = 64;

  void paintEvent(QPaintEvent* event) override {
    if (OnPainted) OnPainted();
    QPainter painter(this);
    const Raster& raster = image_.Picture.Bitmap.Pixels();
    const QRect picture(0, 0, raster.Width(), raster.Height());
    QImage image;
    if (!picture.isEmpty()) {
      // The raster's pixels are already in Qt's RGB32 layout: shown in place.
      image = QImage(reinterpret_cast<const uchar*>(raster.Data()), raster.Width(), raster.Height(),
                     static_cast<qsizetype>(raster.Width()) * 4, QImage::Format_RGB32);
    }
    const QColor background = palette().color(QPalette::Window);
    for (const QRect& rect : event->region()) {
      const QRect inside = rect & picture;
      // In bands of a few rows: Qt hands taller copies to worker threads,
      // which for a copy this cheap costs more in wake-ups than it saves.
      for (int top = inside.top(); top <= inside.bottom(); top += kBandRows) {
        const QRect band(inside.left(), top, inside.width(),
                         std::min(kBandRows, inside.bottom() + 1 - top));
        painter.drawImage(band.topLeft(), image, band);
      }
      for (const QRect& outside : QRegion(rect).subtracted(QRegion(picture)))
        painter.fillRect(outside, background);
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const QPointF at = event->position();
    image_.UserMouseMove(static_cast<std::int32_t>(std::floor(at.x())),
                         static_cast<std::int32_t>(std::floor(at.y())));
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) clicks_.Press(this);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && clicks_.Release(WidgetUnder(*this, *event)))
      image_.UserClick();
  }

 private:
  TImage& image_;
  ClickTracker<const QWidget*> clicks_;
};

class ImagePeer : public QtPeer {
 public:
  ImagePeer(TImage& image, PacedBackend& backend) : QtPeer(image, backend), frames_(backend) {
    auto* widget = new ImageWidget(image, ParentWidgetOf(image));
    widget->OnPainted = [this] { awaitingPaint_ = false; };
    SetWidget(widget);
  }
  ~ImagePeer() override { frames_.ForgetFrame(this); }

  // Only the changed part is repainted: an edge, an overlay box. The
  // changes wait for the frame the backend shows them in: changes that come
  // faster than frames (edges at a line delay of a few milliseconds) are
  // shown together.
  void Invalidate(const TRect& rect) override {
    if (rect.IsEmpty() || !Widget()) return;
    const QRect changed(rect.left, rect.top, rect.Width(), rect.Height());
    // Shown but not painted yet: it goes into that same repaint.
    if (awaitingPaint_) {
      Widget()->update(changed);
      return;
    }
    if (pending_.isEmpty()) frames_.ShowAtNextFrame(this, [this] { Show(); });
    pending_ += changed;
  }

 protected:
  bool FillsBackground() const override { return false; }

 private:
  void Show() {
    if (Widget() && !pending_.isEmpty()) {
      Widget()->update(pending_);
      awaitingPaint_ = true;
    }
    pending_ = QRegion();
  }

  PacedBackend& frames_;
  QRegion pending_;
  bool awaitingPaint_ = false;
};

// ---- standard controls ----

// A group box whose inside is its own colour, as a classic one is: the
// style draws its title, and the frame is two etched lines. (Fusion's frame
// shades the inside a little darker, and the check boxes, which leave the
// box showing through, would then not be on the panel's silver.)
class PlainGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_GroupBoxLabel;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    const QRect label =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const int top = title().isEmpty() ? 0 : label.bottom() + 1;
    const QRect frame(0, top, width() - 1, height() - 1 - top);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
  }
};

class GroupBoxPeer : public QtPeer {
 public:
  GroupBoxPeer(TGroupBox& box, Backend& backend) : QtPeer(box, backend) {
    view_ = new PlainGroupBox(ParentWidgetOf(box));
    SetWidget(view_);
  }

 protected:
  bool FillsSystemColor() const override { return true; }
  void ApplyCaption() override { view_->setTitle(ToQString(control_.Caption())); }

 private:
  QGroupBox* view_;
};

// Places a widget at its control's bounds, grown where needed to what the
// widget needs to show its whole text in the face this system has.
void SetGeometryFittingText(QWidget& widget, const TControl& control) {
  const QSize text = widget.sizeHint();
  widget.setGeometry(control.Left(), control.Top(), std::max(control.Width(), text.width()),
                     std::max(control.Height(), text.height()));
}

// Labels size themselves to their text, as the classic ones do: never
// smaller than their bounds, but wide enough for the whole text.
class LabelPeer : public QtPeer {
 public:
  LabelPeer(TControl& control, Backend& backend) : QtPeer(control, backend) {
    view_ = new QLabel(ParentWidgetOf(control));
    view_->setTextFormat(Qt::PlainText);
    view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetWidget(view_);
  }

  void Changed(Prop property) override { ChangedFittingText(property); }

 protected:
  void ApplyCaption() override { view_->setText(ToQString(control_.Caption())); }
  void ApplyBounds() override { SetGeometryFittingText(*view_, control_); }

 private:
  QLabel* view_;
};

class ButtonPeer : public QtPeer {
 public:
  ButtonPeer(TButton& button, Backend& backend) : QtPeer(button, backend) {
    view_ = new QPushButton(ParentWidgetOf(button));
    SetWidget(view_);
    QObject::connect(view_, &QPushButton::clicked, view_, [&button] { button.UserClick(); });
  }

  void Changed(Prop property) override {
    QtPeer::Changed(property);
    if (property == Prop::Font) FitCaption();
  }

 protected:
  QPalette::ColorRole TextRole() const override { return QPalette::ButtonText; }
  bool AutoFill() const override { return false; }
  void ApplyCaption() override {
    view_->setText(ToQString(control_.Caption()));
    FitCaption();
  }
  void ApplyBounds() override {
    QtPeer::ApplyBounds();
    FitCaption();
  }

 private:
  // The window's font is a wide monospace face here: a caption that does not
  // fit its button is set a little smaller rather than cut off.
  void FitCaption() {
    QFont font = ToQFont(control_.Font());
    const int room = control_.Width() - 6;
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(view_->text()) > room) {
      font.setPixelSize(font.pixelSize() - 1);
    }
    view_->setFont(font);
  }

  QPushButton* view_;
};

class EditPeer : public QtPeer {
 public:
  EditPeer(TEdit& edit, Backend& backend) : QtPeer(edit, backend), edit_(edit) {
    view_ = new QLineEdit(ParentWidgetOf(edit));
    SetWidget(view_);
    // textEdited comes from the user only, never from setText.
    QObject::connect(view_, &QLineEdit::textEdited, view_,
                     [&edit](const QString& text) { edit.UserChangedText(text.toStdString()); });
  }

 protected:
  QPalette::ColorRole TextRole() const override { return QPalette::Text; }
  bool AutoFill() const override { return false; }
  bool FillsSystemColor() const override { return true; }

  void ApplyCaption() override {
    // The text the user just typed comes back unchanged: leave the widget
    // (and its cursor) alone then.
    const QString text = ToQString(edit_.Text());
    if (view_->text() != text) view_->setText(text);
  }
  void ApplyExtras() override { view_->setReadOnly(edit_.ReadOnly()); }
  void ApplyOther(Prop property) override {
    if (property == Prop::ReadOnly) view_->setReadOnly(edit_.ReadOnly());
  }

 private:
  TEdit& edit_;
  QLineEdit* view_;
};

// A check box whose click does not change its own state: the control decides
// the next state, and the peer then shows it.
class CheckBoxWidget : public QCheckBox {
 public:
  CheckBoxWidget(TCheckBox& box, QWidget* parent) : QCheckBox(parent), box_(box) {}

  void ShowState() {
    switch (box_.State()) {
      case TCheckBoxState::cbUnchecked:
        setCheckState(Qt::Unchecked);
        break;
      case TCheckBoxState::cbChecked:
        setCheckState(Qt::Checked);
        break;
      case TCheckBoxState::cbGrayed:
        setCheckState(Qt::PartiallyChecked);
        break;
    }
  }

 protected:
  void nextCheckState() override {
    QPointer<CheckBoxWidget> self(this);
    box_.UserClick();
    if (self) ShowState();
  }

 private:
  TCheckBox& box_;
};

class CheckBoxPeer : public QtPeer {
 public:
  CheckBoxPeer(TCheckBox& box, Backend& backend) : QtPeer(box, backend) {
    view_ = new CheckBoxWidget(box, ParentWidgetOf(box));
    SetWidget(view_);
  }

  void Changed(Prop property) override { ChangedFittingText(property); }

 protected:
  // The panel's silver shows through: rows of the design overlap by a few
  // pixels ("Draw frame" and "Close On Mouse Move" by three, more where the
  // face needs a taller box), and a box filled over the row above would
  // hide the bottom of its text.
  bool AutoFill() const override { return false; }
  void ApplyCaption() override { view_->setText(ToQString(control_.Caption())); }
  // Like the labels, a check box is never narrower than its caption.
  void ApplyBounds() override { SetGeometryFittingText(*view_, control_); }
  void ApplyExtras() override { view_->ShowState(); }
  void ApplyOther(Prop property) override {
    if (property == Prop::CheckState) view_->ShowState();
  }

 private:
  CheckBoxWidget* view_;
};

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}

class MemoPeer : public QtPeer {
 public:
  MemoPeer(TMemo& memo, Backend& backend) : QtPeer(memo, backend), memo_(memo) {
    view_ = new QPlainTextEdit(ParentWidgetOf(memo));
    view_->setTabChangesFocus(true);
    SetWidget(view_);
    QObject::connect(view_, &QPlainTextEdit::textChanged, view_, [this] {
      if (!settingText_) memo_.UserChangedLines(SplitLines(view_->toPlainText().toStdString()));
    });
  }

 protected:
  QPalette::ColorRole TextRole() const override { return QPalette::Text; }
  bool AutoFill() const override { return false; }
  bool FillsSystemColor() const override { return true; }

  void ApplyExtras() override {
    view_->setLineWrapMode(memo_.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    view_->setVerticalScrollBarPolicy(memo_.VerticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAsNeeded);
    view_->setReadOnly(memo_.ReadOnly);
    ShowLines();
  }
  void ApplyOther(Prop property) override {
    if (property == Prop::Lines) ShowLines();
  }

 private:
  void ShowLines() {
    // Lines the user just typed come back as they are: the widget keeps its
    // text, cursor and a trailing line break the lines cannot hold.
    if (SplitLines(view_->toPlainText().toStdString()) == memo_.Lines()) return;
    settingText_ = true;
    view_->setPlainText(ToQString(JoinLines(memo_.Lines())));
    settingText_ = false;
  }

  TMemo& memo_;
  QPlainTextEdit* view_;
  bool settingText_ = false;
};

// Anything else is an empty area in the control's colour.
class PlainPeer : public QtPeer {
 public:
  PlainPeer(TControl& control, Backend& backend) : QtPeer(control, backend) {
    SetWidget(new QWidget(ParentWidgetOf(control)));
  }
};

template <class Peer, class Control>
std::unique_ptr<QtPeer> Make(Control& control, PacedBackend& backend) {
  return std::make_unique<Peer>(control, backend);
}

// Whether the control shows on its form: it and every container up to the
// form are visible.
bool Showing(const TControl& control) {
  for (const TControl* c = &control; c; c = c->Parent()) {
    if (dynamic_cast<const TForm*>(c)) return true;
    if (!c->Visible()) return false;
  }
  return true;
}

std::unique_ptr<QtPeer> MakeQtPeer(TControl& control, PacedBackend& backend) {
  std::unique_ptr<QtPeer> peer;
  if (auto* form = dynamic_cast<TForm*>(&control))
    peer = Make<FormPeer>(*form, backend);
  else if (auto* image = dynamic_cast<TImage*>(&control))
    peer = Make<ImagePeer>(*image, backend);
  else if (auto* box = dynamic_cast<TGroupBox*>(&control))
    peer = Make<GroupBoxPeer>(*box, backend);
  else if (auto* edit = dynamic_cast<TEdit*>(&control))
    peer = Make<EditPeer>(*edit, backend);
  else if (auto* check = dynamic_cast<TCheckBox*>(&control))
    peer = Make<CheckBoxPeer>(*check, backend);
  else if (auto* button = dynamic_cast<TButton*>(&control))
    peer = Make<ButtonPeer>(*button, backend);
  else if (auto* memo = dynamic_cast<TMemo*>(&control))
    peer = Make<MemoPeer>(*memo, backend);
  else if (dynamic_cast<TStaticText*>(&control) || dynamic_cast<TLabel*>(&control))
    peer = Make<LabelPeer>(control, backend);
  else
    peer = Make<PlainPeer>(control, backend);
  peer->ApplyAll();
  return peer;
}

// The peer of a control that does not show yet: its widget is made when it
// first shows, with every property as it then stands. A full-screen run never
// shows the options panel, so it never pays for the panel's widgets.
class DeferredPeer : public ControlPeer {
 public:
  DeferredPeer(TControl& control, PacedBackend& backend) : control_(control), backend_(backend) {}

  QtPeer* Real() const { return real_.get(); }

  void Changed(Prop property) override {
    if (real_) {
      real_->Changed(property);
    } else if (property == Prop::Visible) {
      Show();
    }
  }

  void Invalidate(const TRect& rect) override {
    if (real_) real_->Invalidate(rect);
  }

  // The widget once the control shows, then those of its children.
  void Show() {
    if (real_) return;
    if (!Showing(control_)) return;
    real_ = MakeQtPeer(control_, backend_);
    ShowChildren(control_);
  }

 private:
  TControl& control_;
  PacedBackend& backend_;
  std::unique_ptr<QtPeer> real_;
};

QtPeer* QtPeerOf(const TControl& control) {
  if (auto* deferred = dynamic_cast<DeferredPeer*>(control.Peer())) return deferred->Real();
  return dynamic_cast<QtPeer*>(control.Peer());
}

void ShowChildren(const TControl& control) {
  const auto* container = dynamic_cast<const TWinControl*>(&control);
  if (!container) return;
  for (TControl* child : container->Controls()) {
    if (!child->Visible()) continue;
    if (auto* deferred = dynamic_cast<DeferredPeer*>(child->Peer()))
      deferred->Show();
    else if (child->Peer())
      ShowChildren(*child);
  }
}

}  // namespace

QWidget* WidgetOf(const TControl& control) {
  QtPeer* peer = QtPeerOf(control);
  return peer ? peer->Widget() : nullptr;
}

std::unique_ptr<ControlPeer> CreateQtPeer(TControl& control, PacedBackend& backend) {
  // Forms and images always get their window; other controls once they show.
  if (!dynamic_cast<TForm*>(&control) && !dynamic_cast<TImage*>(&control) && !Showing(control))
    return std::make_unique<DeferredPeer>(control, backend);
  return MakeQtPeer(control, backend);
}

}  // namespace lumora
