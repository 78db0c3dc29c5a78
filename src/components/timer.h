#pragma once
#include <cstdint>
#include <functional>

#include "components/component.h"

namespace lumora {

// A repeating timer. Interval 0 means stopped; assigning a different interval
// restarts the countdown (or stops it for 0), assigning the current one
// changes nothing, so a running countdown goes on.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner) : TComponent(owner) {}
  ~TTimer() override;

  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t ms);
  bool Running() const { return interval_ != 0; }

  std::function<void()> OnTimer;

  // Called by the backend on each expiry; errors go to the application object.
  void Fire();

 private:
  std::uint32_t interval_ = 0;
};

}  // namespace lumora
