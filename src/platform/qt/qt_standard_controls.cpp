#include "platform/qt/qt_standard_controls.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "components/controls.h"
#include "platform/qt/qt_conversions.h"

namespace lumora {

namespace {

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

}  // namespace

std::unique_ptr<QtPeer> CreateQtStandardControlPeer(TControl& control, Backend& backend) {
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
    return std::make_unique<LabelPeer>(control, backend);
  return std::make_unique<PlainPeer>(control, backend);
}

}  // namespace lumora
