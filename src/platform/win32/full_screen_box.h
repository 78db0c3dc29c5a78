#pragma once
// A message box over a form that covers the screen. It is not modal to the
// form: the form stays enabled, so its clicks and its pointer's movements
// still end the run, an Escape typed into the box reaches the form too, and
// a click on the form does not bring the form above the box.
#include <windows.h>

namespace lumora {

class TForm;

class FullScreenBox {
 public:
  // For the life of this object, while the box's own loop runs.
  explicit FullScreenBox(TForm& form);
  ~FullScreenBox();
  FullScreenBox(const FullScreenBox&) = delete;
  FullScreenBox& operator=(const FullScreenBox&) = delete;

  // Whether such a box is open now: the form's window then answers a click
  // without becoming active.
  static bool Open();

 private:
  HHOOK hook_ = nullptr;
};

}  // namespace lumora
