// The font engine contract run against GDI. GDI exists only in the Windows
// build; under Linux this file compiles to nothing.
#ifdef _WIN32
#include "drawing/gdi/gdi_font_engine.h"

#include <gtest/gtest.h>

#include "font_engine_contract.h"

namespace lumora {
namespace {

struct Gdi {
  using Engine = GdiFontEngine;
  // GDI rounds the scaled ascent and descent each on its own, so the cell
  // it gives for a positive height can be one pixel off.
  static constexpr std::int32_t kCellSlack = 1;
  static constexpr std::int32_t kMaxHeight = GdiFontEngine::kMaxHeight;
};

}  // namespace

namespace font_engine_contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Gdi, FontEngineContract, ::lumora::Gdi);
}  // namespace font_engine_contract
}  // namespace lumora
#endif  // _WIN32
