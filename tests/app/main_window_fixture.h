#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/st.h"
#include "components/application.h"
#include "platform/headless/headless_backend.h"
#include "settings/memory_registry.h"

namespace lumora {

// The program as the lumora entry creates it for these arguments.
inline std::unique_ptr<TApplication> CreateProgram(Backend& backend, RegistryBackend& registry,
                                                   const std::vector<std::string>& args,
                                                   bool inHostWindow = false) {
  return CreateProgram(backend, registry, ParseCommandLine(args), inHostWindow);
}

// The whole program on the headless backend: created as the program entry
// creates it, shown, and driven by the virtual clock.
class MainWindowTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> args = {"/s"}) {
    app = CreateProgram(backend, registry, args);
    form = Form1;
    app->Run();
  }

  // Line timer interval, figure timer interval, Paused, PausedIdle, caption.
  struct RunState {
    std::uint32_t line;
    std::uint32_t figure;
    bool paused;
    bool pausedIdle;
    std::string caption;
    friend bool operator==(const RunState& a, const RunState& b) {
      return a.line == b.line && a.figure == b.figure && a.paused == b.paused &&
             a.pausedIdle == b.pausedIdle && a.caption == b.caption;
    }
    friend std::ostream& operator<<(std::ostream& os, const RunState& s) {
      return os << "{line " << s.line << ", figure " << s.figure << ", paused " << s.paused
                << ", idle " << s.pausedIdle << ", '" << s.caption << "'}";
    }
  };
  RunState State() const {
    return {form->Timer1->Interval(), form->Timer2->Interval(), form->Paused, form->PausedIdle,
            form->Button2->Caption()};
  }

  TColorValue Pixel(std::int32_t x, std::int32_t y) { return form->Image1->Canvas().Pixels(x, y); }

  HeadlessBackend backend;
  MemoryRegistry registry;
  std::unique_ptr<TApplication> app;
  TForm1* form = nullptr;
};

}  // namespace lumora
