#pragma once
#include <memory>

#include "components/image.h"
#include "platform/common/paced_backend.h"
#include "platform/qt/qt_peer.h"

namespace lumora {

// The drawing surface on the screen: a widget that paints the image's raster
// unscaled at its top-left corner, repainting only what changed, at most once
// a frame of the backend, and passes mouse movements and clicks to the image.
std::unique_ptr<QtPeer> CreateQtImagePeer(TImage& image, PacedBackend& backend);

}  // namespace lumora
