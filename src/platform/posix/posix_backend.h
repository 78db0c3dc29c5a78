#pragma once
// What every Linux backend answers alike, whatever shows its windows: the
// timers and the clock (PacedBackend's), the local time as text, the
// program's directory and text drawn with FreeType.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "drawing/font_engine.h"
#include "platform/common/paced_backend.h"

namespace lumora {

class PosixBackend : public PacedBackend {
 public:
  std::string LongTimeText() override;
  std::string ExecutableDirectory() override;
  // Made on first use: a run that draws no text loads no fonts.
  FontEngine& Fonts() override;

 protected:
  explicit PosixBackend(std::function<TimerQueue::TimePoint()> clock = &TimerQueue::Clock::now)
      : PacedBackend(std::move(clock)) {}

 private:
  std::unique_ptr<FontEngine> fonts_;
};

}  // namespace lumora
