// The Win32 front end's timers on the real window system, run under wine:
// one system timer wakes the program, yet 1 ms ticks keep their true rate,
// and a handler reads the clock of the time its expiry was due.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/application.h"
#include "components/form.h"
#include "components/timer.h"
#include "platform/win32/win32_backend.h"

namespace lumora {
namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

class PacedTimersTest : public ::testing::Test {
 protected:
  std::unique_ptr<Backend> backend = CreateWin32Backend();
  std::unique_ptr<TApplication> app = std::make_unique<TApplication>(*backend);
  TForm& form = app->Make<TForm>();

  ~PacedTimersTest() override {
    app.reset();
    backend.reset();
    // The quit message the loop ended on, for the next test's loop.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

TEST_F(PacedTimersTest, OneMillisecondTicksKeepTheirRateAndSeeTheirDueTimes) {
  TTimer& fast = form.Make<TTimer>();
  TTimer& stop = form.Make<TTimer>();
  std::vector<std::int64_t> seen;
  fast.OnTimer = [&] { seen.push_back(backend->UtcMillisecondsSinceMidnight()); };
  stop.OnTimer = [&] {
    fast.SetInterval(0);
    stop.SetInterval(0);
    backend->QuitMessageLoop();
  };
  const auto start = std::chrono::steady_clock::now();
  fast.SetInterval(1);
  stop.SetInterval(1000);
  backend->RunMessageLoop();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(3000));
  // The ticks due before the stop, which was started a moment after them; a
  // stall of the machine may cost some.
  EXPECT_GE(seen.size(), 900u);
  EXPECT_LE(seen.size(), 1020u);
  int steps = 0;  // a millisecond from one to the next
  for (std::size_t i = 1; i < seen.size(); ++i) steps += seen[i] - seen[i - 1] == 1;
  EXPECT_GE(steps, int(seen.size()) * 9 / 10);
}

TEST_F(PacedTimersTest, AnExpiryRunLateReadsTheClockOfItsDueTime) {
  TTimer& slow = form.Make<TTimer>();
  std::int64_t lateMs = -1;
  std::string lateText;
  slow.OnTimer = [&] {
    lateMs = backend->UtcMillisecondsSinceMidnight();
    lateText = backend->LongTimeText();
    slow.SetInterval(0);
    backend->QuitMessageLoop();
  };
  slow.SetInterval(1500);
  // Due 1.5 s after its start, run 2.9 s after it.
  Sleep(2900);
  backend->RunMessageLoop();
  ASSERT_GE(lateMs, 0);
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  const std::int64_t nowMs =
      ((std::int64_t(utc.wHour) * 60 + utc.wMinute) * 60 + utc.wSecond) * 1000 + utc.wMilliseconds;
  const std::int64_t behind = (nowMs - lateMs + kDayMs) % kDayMs;
  EXPECT_GE(behind, 1300);
  EXPECT_LT(behind, 2500);
  // More than a second behind: another second's text.
  EXPECT_NE(lateText, backend->LongTimeText());
}

}  // namespace
}  // namespace lumora
