/*
 * Checks ChooseQtPlatform, the decision which platform Qt is started on, against a table of
 * made-up machines. A helper turns a short word for each display into a QtPlatformFacts, so a case
 * is plain data. One loop then feeds each case in and compares the two answers: the platform to
 * force, and the problem in words. With both empty, Qt goes on with its own choice or with the
 * platform it was asked for.
 */
#include "platform/qt/qt_platform_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumora {
namespace {

// Facts of a machine: X and Wayland each absent ("-"), unreachable ("down")
// or usable ("up"); plugins installed unless said otherwise.
QtPlatformFacts Facts(const std::string& requested, const std::string& x,
                      const std::string& wayland, bool xPlugin = true, bool waylandPlugin = true) {
  // A display that is "down" keeps its name and gains a problem text, while "-" leaves both unset;
  // the cases expect different words for the two, such as "DISPLAY is not set" for the missing
  // one.
  QtPlatformFacts f;
  f.Requested = requested;
  if (x != "-") f.XDisplay = ":0";
  // The cases look for this text word for word inside the problem, so a change here has to be made
  // in the table too.
  if (x == "down") f.XProblem = "cannot open the X display ':0'";
  if (wayland != "-") f.WaylandDisplay = "wayland-0";
  if (wayland == "down") f.WaylandProblem = "cannot reach the Wayland display 'wayland-0'";
  f.XPlugin = xPlugin;
  f.WaylandPlugin = waylandPlugin;
  f.OtherPlatforms = {"minimal", "offscreen"};
  return f;
}

TEST(QtPlatformCheck, QtIsStartedOnlyOnAPlatformItCanUse) {
  const struct {
    const char* name;
    QtPlatformFacts facts;
    std::optional<std::string> platform;  // what Qt is told
    const char* problem;                  // part of the problem, nullptr for none
  } cases[] = {
      {"both usable: Qt's own choice", Facts("", "up", "up"), std::nullopt, nullptr},
      {"X only", Facts("", "up", "-"), "xcb", nullptr},
      {"X, and a Wayland display that is gone", Facts("", "up", "down"), "xcb", nullptr},
      {"Wayland, and an X display that does not answer", Facts("", "down", "up"), "wayland",
       nullptr},
      {"Wayland without its plugin, X usable", Facts("", "up", "up", true, false), "xcb", nullptr},
      {"neither display named", Facts("", "-", "-"), std::nullopt,
       "no X display (DISPLAY is not set), and no Wayland display (WAYLAND_DISPLAY is not set)"},
      {"no X display and a Wayland display that is gone", Facts("", "-", "down"), std::nullopt,
       "no X display (DISPLAY is not set), and cannot reach the Wayland display 'wayland-0'"},
      {"X without its plugin", Facts("", "up", "-", false), std::nullopt,
       "Qt's X11 platform plugin (libqxcb.so) is not installed"},
      {"asked for xcb, usable", Facts("xcb", "up", "-"), std::nullopt, nullptr},
      {"asked for xcb, not usable", Facts("xcb", "down", "up"), std::nullopt,
       "Qt is asked for the platform 'xcb', but cannot open the X display ':0'"},
      {"asked for a list, the second usable", Facts("wayland;xcb", "up", "-"), std::nullopt,
       nullptr},
      {"asked for a platform without a display", Facts("offscreen", "-", "-"), std::nullopt,
       nullptr},
      {"asked for one with options, in capitals", Facts("Offscreen:fontengine=freetype", "-", "-"),
       std::nullopt, nullptr},
      // Qt aborts for a platform it has no plugin of: it is said in words.
      {"asked for a misspelt platform", Facts("xbc", "up", "up"), std::nullopt,
       "Qt is asked for the platform 'xbc', but no Qt platform plugin named 'xbc' is installed "
       "(there are: xcb, minimal, offscreen)"},
      {"asked for a name that starts like xcb", Facts("xcbx", "up", "-"), std::nullopt,
       "no Qt platform plugin named 'xcbx' is installed"},
      {"asked for Wayland on an X display", Facts("wayland", "up", "-"), std::nullopt,
       "Qt is asked for the platform 'wayland', but no Wayland display"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QtPlatformChoice choice = ChooseQtPlatform(c.facts);
    EXPECT_EQ(choice.Platform, c.platform);
    // The ASSERT guards the dereference after it: without a problem it leaves the whole test, so
    // the later cases do not run. Only a part is searched for, which lets a case fix the telling
    // words and leave the rest of the sentence open.
    if (c.problem) {
      ASSERT_TRUE(choice.Problem);
      EXPECT_NE(choice.Problem->find(c.problem), std::string::npos) << *choice.Problem;
    } else {
      EXPECT_EQ(choice.Problem, std::nullopt);
    }
  }
}

}  // namespace
}  // namespace lumora
