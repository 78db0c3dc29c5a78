#pragma once
#include <ostream>

#include "base/geometry.h"

// Readable points and rects in test failure messages.
namespace lumora {

inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }

inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

}  // namespace lumora
