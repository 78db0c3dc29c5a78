#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "components/backend.h"
#include "components/types.h"
#include "drawing/canvas.h"

namespace lumora {

class TWinControl;

// Anything with an owner. An owner makes what it owns (Make) and frees it
// when it goes; the program itself frees nothing before it ends.
class TComponent {
 public:
  // The owner given here is the one whose Make creates the component.
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // A new T owned by this component: T's constructor gets this owner first,
  // then args. It joins the owned components once it is fully made, so a
  // constructor that throws leaves nothing behind to be freed a second time.
  template <class T, class... Args>
  T& Make(Args&&... args) {
    auto made = std::make_unique<T>(this, std::forward<Args>(args)...);
    T& component = *made;
    Adopt(std::move(made));
    return component;
  }

  std::string Name;
  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return componentList_; }

 protected:
  // Frees everything owned, last created first.
  void DestroyOwned();

 private:
  void Adopt(std::unique_ptr<TComponent> component);

  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> owned_;
  std::vector<TComponent*> componentList_;
};

// A visible control: bounds relative to its parent, visibility, colour, font,
// caption. Every setter that changes something tells the backend's peer.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  std::int32_t Left() const { return bounds_.left; }
  std::int32_t Top() const { return bounds_.top; }
  std::int32_t Width() const { return bounds_.Width(); }
  std::int32_t Height() const { return bounds_.Height(); }
  void SetLeft(std::int32_t v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(std::int32_t v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(std::int32_t v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(std::int32_t v) { SetBounds(Left(), Top(), Width(), v); }
  virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                         std::int32_t height);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  TColorValue Color() const { return color_; }
  void SetColor(TColorValue c);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& f);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  std::int32_t TabOrder() const { return tabOrder_; }
  void SetTabOrder(std::int32_t t);

  // Bounds and font as designed, at 96 pixels per inch (design_scale.h):
  // the control takes them times its form's density now, and again whenever
  // that density changes. SetBounds and SetFont set device pixels for now and
  // leave the design as it was. A control sets its parent first.
  virtual void SetDesignBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                               std::int32_t height);
  void SetDesignFont(const TFont& font);
  // The density the control is shown at: its form's, 96 outside any form.
  virtual std::int32_t PixelsPerInch() const;

  // Windowed controls get a window of their own on the platform; graphic
  // controls (image, label) are drawn by their parent.
  virtual bool IsWindowed() const { return true; }

  ControlPeer* Peer() const { return peer_.get(); }
  // Creates the peers of this control and of its children, parents first.
  void Realize(Backend& backend);
  // Frees the peers of the children, then this control's own.
  void DestroyPeers();

 protected:
  void InitVisible(bool v) { visible_ = v; }
  void NotifyPeer(Prop p) {
    if (peer_) peer_->Changed(p);
  }
  // Called after the bounds changed and the peer heard of it.
  virtual void BoundsChanged(const TRect& /*old*/) {}
  // The designed bounds and font at this density, for this control and
  // every control inside it.
  void ApplyDesign(std::int32_t pixelsPerInch);
  // The same without this control's own bounds: its font and its controls.
  void ApplyDesignInside(std::int32_t pixelsPerInch);
  // The bounds as designed, at 96 pixels per inch, when they were given.
  const std::optional<TRect>& DesignBounds() const { return designBounds_; }

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  TRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  TColorValue color_ = clBtnFace;
  TFont font_;
  TCursor cursor_ = TCursor::crDefault;
  std::int32_t tabOrder_ = -1;
  std::optional<TRect> designBounds_;
  std::optional<std::int32_t> designFontHeight_;
  std::unique_ptr<ControlPeer> peer_;
};

// A control that can hold other controls.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  ~TWinControl() override;
  const std::vector<TControl*>& Controls() const { return children_; }

 private:
  friend class TControl;
  std::vector<TControl*> children_;
};

}  // namespace lumora
