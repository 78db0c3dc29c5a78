#include "components/component.h"

#include <algorithm>

#include "components/design_scale.h"

namespace lumora {

TComponent::TComponent(TComponent* owner) : owner_(owner) {}

void TComponent::Adopt(std::unique_ptr<TComponent> component) {
  // Room first, so that the two lists cannot end up apart.
  owned_.reserve(owned_.size() + 1);
  componentList_.reserve(componentList_.size() + 1);
  componentList_.push_back(component.get());
  owned_.push_back(std::move(component));
}

TComponent::~TComponent() { DestroyOwned(); }

void TComponent::DestroyOwned() {
  // Last created goes first, so children go before the containers they sit in.
  while (!owned_.empty()) {
    owned_.pop_back();
    componentList_.pop_back();
  }
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  peer_.reset();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

TWinControl::~TWinControl() {
  // The children are owned elsewhere and may outlive this container: they
  // lose their peers first (a toolkit frees child widgets with their parent)
  // and forget their parent.
  for (TControl* child : children_) {
    child->DestroyPeers();
    child->parent_ = nullptr;
  }
}

void TControl::DestroyPeers() {
  // A toolkit may free child widgets together with their parent, so the
  // children's peers must go first.
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    for (TControl* child : self->children_) child->DestroyPeers();
  }
  peer_.reset();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // A design is at the density of the form the control is in.
  if (designBounds_ || designFontHeight_) ApplyDesign(PixelsPerInch());
}

namespace {

// The box of a place and a size (no size below 0), its far edges computed in
// 64 bits: a far-off position with a large size must not overflow.
TRect BoxOf(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  const auto right = static_cast<std::int64_t>(left) + std::max(width, 0);
  const auto bottom = static_cast<std::int64_t>(top) + std::max(height, 0);
  return {left, top, ClampToInt32(right), ClampToInt32(bottom)};
}

}  // namespace

void TControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                         std::int32_t height) {
  const TRect box = BoxOf(left, top, width, height);
  if (box == bounds_) return;
  const TRect old = bounds_;
  bounds_ = box;
  NotifyPeer(Prop::Bounds);
  BoundsChanged(old);
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  NotifyPeer(Prop::Visible);
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  NotifyPeer(Prop::Enabled);
}

void TControl::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  NotifyPeer(Prop::Caption);
}

void TControl::SetColor(TColorValue c) {
  if (c == color_) return;
  color_ = c;
  NotifyPeer(Prop::Color);
}

void TControl::SetFont(const TFont& f) {
  font_ = f;
  NotifyPeer(Prop::Font);
}

void TControl::SetCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  NotifyPeer(Prop::Cursor);
}

void TControl::SetTabOrder(std::int32_t t) {
  if (t == tabOrder_) return;
  tabOrder_ = t;
  NotifyPeer(Prop::TabOrder);
}

std::int32_t TControl::PixelsPerInch() const {
  return parent_ ? parent_->PixelsPerInch() : kDesignPixelsPerInch;
}

void TControl::SetDesignBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                               std::int32_t height) {
  designBounds_ = BoxOf(left, top, width, height);
  const TRect r = ScaleDesignRect(*designBounds_, PixelsPerInch());
  SetBounds(r.left, r.top, r.Width(), r.Height());
}

void TControl::SetDesignFont(const TFont& font) {
  designFontHeight_ = font.Height;
  TFont scaled = font;
  scaled.Height = ScaleDesignValue(font.Height, PixelsPerInch());
  SetFont(scaled);
}

void TControl::ApplyDesign(std::int32_t pixelsPerInch) {
  if (designBounds_) {
    const TRect r = ScaleDesignRect(*designBounds_, pixelsPerInch);
    SetBounds(r.left, r.top, r.Width(), r.Height());
  }
  ApplyDesignInside(pixelsPerInch);
}

void TControl::ApplyDesignInside(std::int32_t pixelsPerInch) {
  if (designFontHeight_) {
    TFont font = font_;
    font.Height = ScaleDesignValue(*designFontHeight_, pixelsPerInch);
    SetFont(font);
  }
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    for (TControl* child : self->children_) child->ApplyDesign(pixelsPerInch);
  }
}

void TControl::Realize(Backend& backend) {
  if (!peer_) peer_ = backend.CreatePeer(*this);
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    for (TControl* child : self->children_) child->Realize(backend);
  }
}

}  // namespace lumora
