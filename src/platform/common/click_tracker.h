#pragma once
// When a button press and release make a click: both on the same surface (a
// window, a control), with the pointer still over it at the release, and the
// press not cancelled in between (the window lost the mouse capture). Each
// front end finds the surface under the pointer its own way and hands it
// here; Surface{} (nullptr, window 0) stands for none of its surfaces.
namespace lumora {

template <class Surface>
class ClickTracker {
 public:
  // The button went down on surface.
  void Press(Surface surface) { pressed_ = surface; }

  // The button came up over surface (Surface{}: over none): true when that
  // ends a click on it. Either way the press is over.
  bool Release(Surface surface) {
    const Surface pressed = pressed_;
    pressed_ = Surface{};
    return pressed != Surface{} && pressed == surface;
  }

  // The press can no longer end in a click.
  void Cancel() { pressed_ = Surface{}; }

 private:
  Surface pressed_{};
};

}  // namespace lumora
