#pragma once
// A form's peer in the X11 backend: the window its target made for it (a top
// window of its own, or the host's window) and the images shown in it, each
// at its place in the form.
#include <cstdint>
#include <memory>
#include <set>

#include "base/geometry.h"
#include "components/backend.h"

namespace lumora {

class TForm;
class X11FormWindow;
class X11Forms;
class X11ImagePeer;
class X11Target;

class X11FormPeer : public ControlPeer {
 public:
  // Joins forms, with a window from target.
  X11FormPeer(TForm& form, X11Target& target, X11Forms& forms);
  ~X11FormPeer() override;
  void Changed(Prop property) override;

  TForm& Form() const { return form_; }
  X11FormWindow& Window() const { return *window_; }
  bool Shown() const;

  // An image's peer joins when it is made and leaves when it goes.
  void AddImage(X11ImagePeer& image) { images_.insert(&image); }
  void RemoveImage(X11ImagePeer& image) { images_.erase(&image); }

  // rect of the window lost what it showed: the images there are drawn
  // again.
  void Damage(const TRect& rect);
  // Its images are drawn again in full.
  void DamageImages();
  // Some image of it has changes not yet shown.
  bool Damaged() const;
  // Puts what changed of its images on the window.
  void Present();
  // The shown image under (x, y) of the window; nullptr when none.
  X11ImagePeer* ImageAt(std::int32_t x, std::int32_t y) const;
  // An image shown in it; nullptr when none.
  X11ImagePeer* ShownImage() const;

 private:
  TForm& form_;
  X11Forms& forms_;
  std::unique_ptr<X11FormWindow> window_;
  std::set<X11ImagePeer*> images_;
};

}  // namespace lumora
