/*
 * Draws forms into a window that was not made here, so all of them share that window's one writer.
 * Handle turns an exposure into damage on the shown forms, a size change into a resize of the
 * forms that filled the window, and the window's destruction into an exception. NoSuchWindow
 * throws the same error when it is given this window's id.
 */
#include "platform/x11/x11_host_window_target.h"

#include <X11/Xlib.h>

#include <iostream>

#include "components/form.h"
#include "platform/x11/x11_form_peer.h"
#include "platform/x11/x11_forms.h"
#include "platform/x11/x11_image_writer.h"

namespace lumora {

namespace {

// A form in the host's window: drawn into it while the form is visible;
// nothing else of the form shows.
class HostFormWindow final : public X11FormWindow {
 public:
  HostFormWindow(X11ImageWriter& writer, const TForm& form) : writer_(writer), form_(form) {}
  X11ImageWriter& Writer() override { return writer_; }
  bool Shown() const override { return form_.Visible(); }
  // Nothing needs passing on, since Shown reads the form's visibility afresh at each call.
  void Changed(Prop /*property*/) override {}

 private:
  X11ImageWriter& writer_;
  const TForm& form_;
};

}  // namespace

X11HostWindowTarget::X11HostWindowTarget(::_XDisplay* display, bool root, std::uint32_t id,
                                         X11ErrorTrap& errors, X11Forms& forms)
    : window_(display, root, id, errors), forms_(forms) {}

std::unique_ptr<X11FormWindow> X11HostWindowTarget::MakeFormWindow(X11FormPeer& form) {
  return std::make_unique<HostFormWindow>(window_.Writer(), form.Form());
}

void X11HostWindowTarget::ShowMessageBox(const std::string& /*caption*/, const std::string& text,
                                         TMessageIcon /*icon*/, X11ModalLoop& /*loop*/) {
  std::cerr << "lumora: " << text << std::endl;
}

void X11HostWindowTarget::Handle(XEvent& event) {
  if (event.xany.window != window_.Id()) return;
  switch (event.type) {
    case Expose:
      window_.Writer().Forget(ExposedRect(event));
      forms_.DamageShown(ExposedRect(event));
      break;
    case ConfigureNotify: {
      // Copied before Resized replaces it: going from 800 x 600 to 1024 x 768, FollowScreen needs
      // 800 x 600 to find the forms that covered the window.
      const TSize old = window_.Size();
      const TSize size{event.xconfigure.width, event.xconfigure.height};
      // ConfigureNotify also reports moves and restacking, which leave the size unchanged and need
      // no redraw.
      if (size.Width == old.Width && size.Height == old.Height) break;
      window_.Resized(size);
      forms_.FollowScreen(old, window_.Size());
      break;
    }
    case DestroyNotify:
      throw window_.WentAway();
    default:
      break;
  }
}

void X11HostWindowTarget::NoSuchWindow(unsigned long window) {
  if (window == window_.Id()) throw window_.WentAway();
}

}  // namespace lumora
