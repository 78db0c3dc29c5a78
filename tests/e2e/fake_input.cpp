// Types keys and moves the pointer through KWin's fake-input protocol, as
// KDE Connect and KWin's remote desktop do: input that KWin takes as the
// seat's own, so that it counts against the session's idle time (an X
// client's XTEST would reach Xwayland alone). KWin allows the protocol to
// clients it trusts, or to any when KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
//   fake_input key CODE...   press and release each evdev key code in turn
//   fake_input move          move the pointer by one pixel and back
// On $WAYLAND_DISPLAY; exits 1 when the compositor offers no fake input.
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* fakeInput = nullptr;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kListener = {OnGlobal, OnGlobalRemove};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "key") != 0 && std::strcmp(argv[1], "move") != 0)) {
    std::fprintf(stderr, "usage: fake_input key CODE... | fake_input move\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "fake_input: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, nullptr);
  wl_display_roundtrip(display);
  if (!fakeInput) {
    std::fprintf(stderr, "fake_input: the compositor offers no org_kde_kwin_fake_input 4\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fakeInput, "lumora tests", "typing for the idle tests");
  if (std::strcmp(argv[1], "move") == 0) {
    org_kde_kwin_fake_input_pointer_motion(fakeInput, wl_fixed_from_int(1), 0);
    org_kde_kwin_fake_input_pointer_motion(fakeInput, wl_fixed_from_int(-1), 0);
  } else {
    for (int i = 2; i < argc; ++i) {
      const uint32_t code = static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10));
      org_kde_kwin_fake_input_keyboard_key(fakeInput, code, WL_KEYBOARD_KEY_STATE_PRESSED);
      org_kde_kwin_fake_input_keyboard_key(fakeInput, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
  }
  const int ok = wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return ok < 0 ? 1 : 0;
}
