// Finds every label and check box of the configuration window's options
// panel whole in a screenshot of it:
//
//   panel_labels SCREENSHOT.png X Y OUT-PREFIX
//
// X, Y: where the window's client area lies in the screenshot. Run on the
// display the window shows on, with the same desktop scale (Xft.dpi) and
// empty settings, as lumora-config was. The panel is laid out by the
// program's own main window (not shown); each of its labels and check boxes
// is then shown alone, through the program's own Qt peers, in a window of
// its own, and every pixel of its text and box must show in the screenshot
// at the control's place (within a shade: the panel's silver may be a little
// darker than the lone window's). A control that another one covers in part
// fails. Prints one line per control and saves OUT-PREFIX-NAME-alone.png
// and, for a failure, OUT-PREFIX-NAME-seen.png. Exit status 1 when any
// control fails.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "app/st.h"
#include "components/application.h"
#include "components/controls.h"
#include "components/form.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_conversions.h"
#include "platform/qt/qt_peer_factory.h"
#include "settings/memory_registry.h"

namespace {

using namespace lumora;

// How far two colours lie apart: the largest difference of a channel.
int Distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

// The control alone, in a window of the panel's colour, as the program
// shows it.
QImage Alone(TApplication& app, const TControl& original, TColorValue panel) {
  TForm& lone = app.Make<TForm>();
  lone.SetBorderStyle(TBorderStyle::bsNone);
  lone.SetColor(panel);
  lone.SetBounds(0, 0, original.Width() + 200, original.Height() + 40);
  TControl* copy = nullptr;
  if (const auto* box = dynamic_cast<const TCheckBox*>(&original)) {
    auto& check = lone.Make<TCheckBox>();
    check.AllowGrayed = box->AllowGrayed;
    check.SetState(box->State());
    copy = &check;
  } else {
    copy = &lone.Make<TStaticText>();
  }
  copy->SetParent(&lone);
  copy->SetBounds(0, 0, original.Width(), original.Height());
  copy->SetCaption(original.Caption());
  copy->SetFont(original.Font());
  copy->SetColor(original.Color());
  copy->SetEnabled(original.Enabled());
  lone.Show();
  QApplication::processEvents();
  QImage image = WidgetOf(*copy)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  lone.Hide();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: panel_labels SCREENSHOT.png X Y OUT-PREFIX\n");
    return 2;
  }
  const std::string out = argv[4];
  const int originX = std::atoi(argv[2]);
  const int originY = std::atoi(argv[3]);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  std::unique_ptr<Backend> backend = CreateQtBackend(qtArgc, qtArgv);
  const QImage screenshot = QImage(argv[1]).convertToFormat(QImage::Format_RGB32);
  if (screenshot.isNull()) {
    std::fprintf(stderr, "panel_labels: cannot read %s\n", argv[1]);
    return 2;
  }
  MemoryRegistry registry;
  std::unique_ptr<TApplication> app = CreateProgram(*backend, registry, ParseCommandLine({"/c"}));
  const TForm1& form = *Form1;
  const QColor panel = ToQColor(form.GroupBox1->Color());
  int failures = 0;
  for (const TControl* control : form.GroupBox1->Controls()) {
    if (!dynamic_cast<const TCheckBox*>(control) && !dynamic_cast<const TStaticText*>(control))
      continue;
    const QImage alone = Alone(*app, *control, form.GroupBox1->Color());
    alone.save(QString::fromStdString(out + "-" + control->Name + "-alone.png"));
    const int left = originX + form.GroupBox1->Left() + control->Left();
    const int top = originY + form.GroupBox1->Top() + control->Top();
    int ink = 0;
    int missing = 0;
    for (int y = 0; y < alone.height(); ++y) {
      for (int x = 0; x < alone.width(); ++x) {
        const QRgb drawn = alone.pixel(x, y);
        if (Distance(drawn, panel.rgb()) <= 32) continue;  // the background, or nearly
        ++ink;
        const QPoint at(left + x, top + y);
        if (!screenshot.rect().contains(at) || Distance(screenshot.pixel(at), drawn) > 48)
          ++missing;
      }
    }
    if (ink > 0 && missing == 0) {
      std::printf("ok: %s \"%s\": all %d pixels of its text and box show\n", control->Name.c_str(),
                  control->Caption().c_str(), ink);
      continue;
    }
    ++failures;
    std::printf("FAIL: %s \"%s\": %d of its %d pixels do not show at (%d, %d)\n",
                control->Name.c_str(), control->Caption().c_str(), missing, ink, left, top);
    screenshot.copy(left, top, alone.width(), alone.height())
        .save(QString::fromStdString(out + "-" + control->Name + "-seen.png"));
  }
  app.reset();
  backend.reset();
  return failures ? 1 : 0;
}
