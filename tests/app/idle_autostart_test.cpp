/*
 * Pins down the text that starts the saver when a session is idle: where the desktop entry lives,
 * what it contains and how the program's path is written into it. The tests call the functions
 * directly with plain strings, so no file, environment variable or window is involved.
 */
#include "app/idle_autostart.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"

namespace lumora {
namespace {

TEST(IdleAutostartTest, TheEntryLivesUnderTheUsersConfiguration) {
  // An empty or relative value of the variable counts as unset and falls back to .config under the
  // home directory; the absolute path replaces that directory.
  const struct {
    const char* xdgConfigHome;
    const char* path;
  } cases[] = {
      {nullptr, "/home/u/.config/autostart/lumora-idle.desktop"},
      {"", "/home/u/.config/autostart/lumora-idle.desktop"},
      {"relative/config", "/home/u/.config/autostart/lumora-idle.desktop"},
      {"/elsewhere", "/elsewhere/autostart/lumora-idle.desktop"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IdleAutostartPathFor(c.xdgConfigHome, "/home/u"), c.path)
        << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)");
  }
}

TEST(IdleAutostartTest, TheEntryRunsThisLumoraWithTheIdleTime) {
  // The idle time reaches --idle unchanged, while the Comment line gives it in seconds: 0.05 * 60
  // = 3.
  EXPECT_EQ(IdleAutostartEntry("/usr/bin/lumora", "0.05"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Lumora when idle\n"
            "Comment=Starts the Lumora screen saver when the session has been idle for 3 s\n"
            "Exec=\"/usr/bin/lumora\" --idle 0.05\n"
            "Icon=lumora\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

// raspi-config deletes every line that mentions swayidle from the files it
// edits; nothing of the entry may.
TEST(IdleAutostartTest, NothingOfTheEntryMentionsSwayidle) {
  const std::string entry = IdleAutostartEntry("/usr/bin/lumora", "5");
  EXPECT_EQ(entry.find("swayidle"), std::string::npos);
  EXPECT_EQ(std::string(kIdleAutostartFileName).find("swayidle"), std::string::npos);
}

// A path is one argument of the Exec line whatever it holds: the desktop
// entry's quoting, then its escapes of a value.
TEST(IdleAutostartTest, AnyPathIsOneQuotedArgument) {
  // For a"b the quoting gives a\"b, and the value escape then doubles the backslash to a\\"b. A
  // backslash in the path passes both steps and becomes four; a percent sign is doubled.
  const struct {
    const char* path;
    const char* quoted;
  } cases[] = {
      {"/usr/bin/lumora", R"("/usr/bin/lumora")"},
      {"/opt/my apps/lumora", R"("/opt/my apps/lumora")"},
      {"/opt/a\"b/lumora", R"("/opt/a\\"b/lumora")"},
      {"/opt/$HOME/`x`/lumora", R"("/opt/\\$HOME/\\`x\\`/lumora")"},
      {"/opt/back\\slash/lumora", R"("/opt/back\\\\slash/lumora")"},
      {"/opt/100%/lumora", R"("/opt/100%%/lumora")"},
      {"/opt/'single';&|<>*?#()~/lumora", R"("/opt/'single';&|<>*?#()~/lumora")"},
      {"/opt/\xc3\xa9t\xc3\xa9/lumora", "\"/opt/\xc3\xa9t\xc3\xa9/lumora\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedExecArgument(c.path), c.quoted) << c.path;
}

TEST(IdleAutostartTest, PathsAnEntryCannotHoldAreRefused) {
  // Control characters, 0x7F among them, and bytes that are not UTF-8 throw instead of being
  // escaped; the accented path above is valid UTF-8 and passes.
  for (const char* path : {"/opt/line\nbreak/lumora", "/opt/tab\there/lumora",
                           "/opt/\xff\xfe/lumora", "/opt/\x7f/lumora"}) {
    EXPECT_THROW(IdleAutostartEntry(path, "5"), Error) << path;
  }
}

}  // namespace
}  // namespace lumora
