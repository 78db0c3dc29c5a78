/*
 * Answers for the Linux backends; the time text comes from WallNow, so a handler run late gets its
 * own time, not the clock's.
 */
#include "platform/posix/posix_backend.h"

#include "drawing/freetype/freetype_font_engine.h"
#include "platform/posix/posix_platform.h"

namespace lumora {

std::string PosixBackend::LongTimeText() { return posix::LongTimeText(WallNow()); }

std::string PosixBackend::ExecutableDirectory() { return posix::ExecutableDirectory(); }

FontEngine& PosixBackend::Fonts() {
  if (!fonts_) fonts_ = std::make_unique<FreeTypeFontEngine>();
  return *fonts_;
}

}  // namespace lumora
