// Turns a monitor off or on as a display settings tool does, through RandR:
//
//   randr_crtc off|on
//
// off: the first CRTC shows nothing; on: it shows the first output in that
// output's preferred mode. Exit status 0 when the server took it.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "off") != 0 && std::strcmp(argv[1], "on") != 0)) {
    std::fprintf(stderr, "usage: randr_crtc off|on\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "randr_crtc: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResources(display, root);
  if (!resources || resources->ncrtc < 1 || resources->noutput < 1) {
    std::fprintf(stderr, "randr_crtc: no CRTC or output\n");
    return 1;
  }
  Status status = 0;
  if (std::strcmp(argv[1], "off") == 0) {
    status = XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0, None,
                              RR_Rotate_0, nullptr, 0);
  } else {
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[0]);
    if (!output || output->nmode < 1) {
      std::fprintf(stderr, "randr_crtc: the output has no mode\n");
      return 1;
    }
    // The preferred modes come first in the list.
    status = XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0,
                              output->modes[0], RR_Rotate_0, &resources->outputs[0], 1);
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  XCloseDisplay(display);
  return status == RRSetConfigSuccess ? 0 : 1;
}
