#pragma once
#include <memory>

#include "components/image.h"
#include "platform/common/paced_backend.h"
#include "platform/win32/win32_form_input.h"
#include "platform/win32/win32_peer.h"

namespace lumora {

// The drawing surface on the screen: a child window that shows the image's
// raster unscaled at its top-left corner, repainting only what changed, at
// most once a frame of the backend, and passes mouse movements and clicks to
// the image through input.
std::unique_ptr<Win32Peer> CreateImagePeer(TImage& image, PacedBackend& backend,
                                           Win32FormInput& input);

}  // namespace lumora
