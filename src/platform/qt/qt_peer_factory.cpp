#include "platform/qt/qt_peer_factory.h"

#include "components/form.h"
#include "components/image.h"
#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_image_presenter.h"
#include "platform/qt/qt_peer.h"
#include "platform/qt/qt_standard_controls.h"

namespace lumora {

namespace {

// Whether the control shows on its form: it and every container up to the
// form are visible.
bool Showing(const TControl& control) {
  for (const TControl* c = &control; c; c = c->Parent()) {
    if (dynamic_cast<const TForm*>(c)) return true;
    if (!c->Visible()) return false;
  }
  return true;
}

std::unique_ptr<QtPeer> MakeQtPeer(TControl& control, PacedBackend& backend) {
  std::unique_ptr<QtPeer> peer;
  if (auto* form = dynamic_cast<TForm*>(&control))
    peer = CreateQtFormPeer(*form, backend);
  else if (auto* image = dynamic_cast<TImage*>(&control))
    peer = CreateQtImagePeer(*image, backend);
  else
    peer = CreateQtStandardControlPeer(control, backend);
  peer->ApplyAll();
  return peer;
}

// The peer of a control that does not show yet: its widget is made when it
// first shows, with every property as it then stands. A full-screen run never
// shows the options panel, so it never pays for the panel's widgets.
class DeferredPeer : public ControlPeer {
 public:
  DeferredPeer(TControl& control, PacedBackend& backend) : control_(control), backend_(backend) {}

  QtPeer* Real() const { return real_.get(); }

  void Changed(Prop property) override {
    if (real_) {
      real_->Changed(property);
    } else if (property == Prop::Visible) {
      Show();
    }
  }

  void Invalidate(const TRect& rect) override {
    if (real_) real_->Invalidate(rect);
  }

  // The widget once the control shows, then those of its children.
  void Show() {
    if (real_) return;
    if (!Showing(control_)) return;
    real_ = MakeQtPeer(control_, backend_);
    ShowChildren(control_);
  }

 private:
  TControl& control_;
  PacedBackend& backend_;
  std::unique_ptr<QtPeer> real_;
};

QtPeer* QtPeerOf(const TControl& control) {
  if (auto* deferred = dynamic_cast<DeferredPeer*>(control.Peer())) return deferred->Real();
  return dynamic_cast<QtPeer*>(control.Peer());
}

}  // namespace

void ShowChildren(const TControl& control) {
  const auto* container = dynamic_cast<const TWinControl*>(&control);
  if (!container) return;
  for (TControl* child : container->Controls()) {
    if (!child->Visible()) continue;
    if (auto* deferred = dynamic_cast<DeferredPeer*>(child->Peer()))
      deferred->Show();
    else if (child->Peer())
      ShowChildren(*child);
  }
}

QWidget* WidgetOf(const TControl& control) {
  QtPeer* peer = QtPeerOf(control);
  return peer ? peer->Widget() : nullptr;
}

std::unique_ptr<ControlPeer> CreateQtPeer(TControl& control, PacedBackend& backend) {
  // Forms and images always get their window; other controls once they show.
  if (!dynamic_cast<TForm*>(&control) && !dynamic_cast<TImage*>(&control) && !Showing(control))
    return std::make_unique<DeferredPeer>(control, backend);
  return MakeQtPeer(control, backend);
}

}  // namespace lumora
