/*
 * Checks how a list of argument strings becomes a run mode, host options and settings overrides,
 * and how those overrides act on a running program. The parsing tests are mostly tables: each row
 * goes through ParseCommandLine, and the result or the CommandLineError is compared with what the
 * row expects. HostWindowOf and IgnoredArgumentsWarning then work on a parsed line, while
 * DisplayArgument and ParseWindowId take raw text. The OverridesTest cases go on to a whole run:
 * they fill a registry, create the program from arguments, run it, and look at the form, the
 * pixels and the registry's write log. In those, stored values go in before CreateProgram, and
 * Form1 is read after it.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window_fixture.h"

namespace lumora {
namespace {

using Args = std::vector<std::string>;

// Labels a failed row with its arguments. Empty arguments are not marked: {"--figure-delay", ""}
// comes out with just a trailing space, and a list holding one empty string reads "(none)", like
// an empty list.
std::string Join(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
  return text.empty() ? "(none)" : text;
}

// The first argument decides, as the screen-saver control's switch does on
// Windows; later arguments that are no option are ignored, and only a first
// argument that is a long option Lumora does not know is refused (the
// program then ends with status 1).
TEST(CommandLineTest, TheFirstArgumentDecidesTheMode) {
  // In the table, a mode of nullopt means that parsing must throw, so refused rows need no extra
  // field.
  constexpr std::optional<RunMode> kRefused = std::nullopt;
  // The second character of a short switch picks the mode whatever follows it: "-points" has 'p'
  // and gives Preview, "-clock" has 'c' and gives Configure. A lone "p" has no second character
  // and runs full screen.
  struct Case {
    Args args;
    std::optional<RunMode> mode;
    // Expected leftovers, in the order given. Known long options and their values are consumed:
    // from "/s --points 9 stray --clock" just "stray" remains. Configure and preview rows expect
    // an empty list even when extra arguments follow.
    Args ignored;
  } cases[] = {
      {{}, RunMode::FullScreen, {}},
      {{"/s"}, RunMode::FullScreen, {}},
      {{"p"}, RunMode::FullScreen, {}},
      {{"/a"}, RunMode::FullScreen, {}},
      {{"-x"}, RunMode::FullScreen, {}},
      // What a screen-saver control or a user may add after the switch.
      {{"/s", "1234"}, RunMode::FullScreen, {"1234"}},
      {{"/a", "1234"}, RunMode::FullScreen, {"1234"}},
      {{"x", "y"}, RunMode::FullScreen, {"y"}},
      {{"/s", "extra", "--bogus", "-points", "5"},
       RunMode::FullScreen,
       {"extra", "--bogus", "-points", "5"}},
      {{"--root", "-points", "5"}, RunMode::FullScreen, {"-points", "5"}},
      {{"/s", "--points", "9", "stray", "--clock"}, RunMode::FullScreen, {"stray"}},
      {{"/p", "1234"}, RunMode::Preview, {}},
      {{"-P"}, RunMode::Preview, {}},
      {{"/p", "--bogus"}, RunMode::Preview, {}},
      // Configuration and preview ignore what the screen-saver control adds.
      {{"/c:1234"}, RunMode::Configure, {}},
      {{"/c", "--bogus"}, RunMode::Configure, {}},
      {{"/c", "1234"}, RunMode::Configure, {}},
      {{"--help"}, RunMode::Help, {}},
      {{"--help", "extra"}, RunMode::Help, {}},
      {{"--version"}, RunMode::Version, {}},
      {{"--root", "--help"}, RunMode::Help, {}},
      {{"--add-to-xscreensaver"}, RunMode::AddToXScreenSaver, {}},
      {{"--remove-from-xscreensaver"}, RunMode::RemoveFromXScreenSaver, {}},
      // Only the exact strings: these follow the second-character rule.
      {{"-help"}, RunMode::FullScreen, {}},
      {{"-version"}, RunMode::FullScreen, {}},
      {{"/h"}, RunMode::FullScreen, {}},
      {{"-clock"}, RunMode::Configure, {}},
      {{"-points"}, RunMode::Preview, {}},
      // A long option that is none of Lumora's can be no switch.
      {{"--bogus"}, kRefused, {}},
      {{"--bogus", "/s"}, kRefused, {}},
      {{"--no-root"}, kRefused, {}},
      {{"--", "/s"}, kRefused, {}},
  };
  for (const Case& c : cases) {
    try {
      const CommandLine line = ParseCommandLine(c.args);
      // Wrapping the mode in an optional lets this line also catch a refused row that was
      // accepted: an optional holding a mode is not equal to nullopt, so the check fails without a
      // separate ADD_FAILURE.
      EXPECT_EQ(std::optional<RunMode>(line.Mode), c.mode) << Join(c.args);
      EXPECT_EQ(line.Ignored, c.ignored) << Join(c.args);
    } catch (const CommandLineError& e) {
      // A throw is right just for refused rows. For any other row this fails and prints the
      // parser's reason, and the loop goes on to the next row.
      EXPECT_EQ(c.mode, kRefused) << Join(c.args) << ": " << e.what();
    }
  }
}

TEST(CommandLineTest, IgnoredArgumentsAreNamedInOneLine) {
  // With nothing ignored the warning is an empty string, so a caller can test for that before
  // printing.
  EXPECT_EQ(IgnoredArgumentsWarning(ParseCommandLine({"/s"})), "");
  EXPECT_EQ(IgnoredArgumentsWarning(ParseCommandLine({"/s", "1234"})),
            "ignoring an unknown argument: '1234' (try lumora --help)");
  // The plural form starts at two arguments. The single-dash "-points" is no option after the
  // first argument, so its would-be value "5" is not consumed and is named separately.
  EXPECT_EQ(IgnoredArgumentsWarning(ParseCommandLine({"--root", "-points", "5"})),
            "ignoring unknown arguments: '-points' '5' (try lumora --help)");
}

TEST(CommandLineTest, HostOptionsInBothSpellings) {
  struct Case {
    Args args;
    bool root;
    // Hexadecimal and decimal rows name the same window: 0x1a00007 is 27262983. Rows without the
    // option expect nullopt rather than 0.
    std::optional<std::uint32_t> id;
    std::optional<std::string> display;
  } cases[] = {
      {{"--root"}, true, std::nullopt, std::nullopt},
      {{"-root"}, true, std::nullopt, std::nullopt},
      {{"/s", "-root"}, true, std::nullopt, std::nullopt},
      {{"--window-id", "0x1a00007"}, false, 0x1a00007u, std::nullopt},
      {{"-window-id", "27262983"}, false, 27262983u, std::nullopt},
      {{"-display", ":3", "-root"}, true, std::nullopt, ":3"},
      {{"--display", "host:0.1"}, false, std::nullopt, "host:0.1"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    // A host option may itself be the first argument, as in "-root" or "-display"; it must leave
    // the mode at full screen.
    EXPECT_EQ(line.Mode, RunMode::FullScreen) << Join(c.args);
    EXPECT_EQ(line.Root, c.root) << Join(c.args);
    EXPECT_EQ(line.WindowId, c.id) << Join(c.args);
    EXPECT_EQ(line.Display, c.display) << Join(c.args);
    // Host options say where to draw and must not count as settings, because a run with overrides
    // does not save to the store.
    EXPECT_TRUE(line.Overrides.Empty()) << Join(c.args);
  }
}

// --settings asks a host's run for the stored settings, wherever it stands
// among the options; its single-dash spelling is no option.
TEST(CommandLineTest, SettingsAsksForTheStoredSettings) {
  const struct {
    Args args;
    // Expected value of StoredSettings. The flag is independent of order and of other options:
    // "--settings --root --points 9" sets it although an override follows.
    bool stored;
    Args ignored;
  } cases[] = {
      {{"--root", "--settings"}, true, {}},
      {{"--settings", "--root", "--points", "9"}, true, {}},
      {{"/s", "--settings"}, true, {}},
      {{"--root"}, false, {}},
      {{"--root", "-settings"}, false, {"-settings"}},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.Mode, RunMode::FullScreen) << Join(c.args);
    EXPECT_EQ(line.StoredSettings, c.stored) << Join(c.args);
    EXPECT_EQ(line.Ignored, c.ignored) << Join(c.args);
  }
}

// The value an option gave to the setting stored under name.
std::optional<std::int32_t> Given(const SettingsOverrides& o, const char* name) {
  // SettingNamed turns the stored name into the key the overrides are indexed by. The result is
  // nullopt when no option touched the setting, which is different from an option that gave 0.
  return o[SettingNamed(name)];
}

TEST(CommandLineTest, SettingsOptions) {
  const CommandLine line =
      ParseCommandLine({"-root", "--points", "12", "--end-points", "40", "--line-delay", "0",
                        "--figure-delay", "2147483647", "--no-random-colors", "--ping-pong",
                        "--no-only-even", "--no-show-points", "--clock", "--frame"});
  const SettingsOverrides& o = line.Overrides;
  EXPECT_EQ(Given(o, "num"), 12);
  EXPECT_EQ(Given(o, "total"), 40);
  // Zero is a legal delay, whereas the point counts start at 1. Comparing the optional with 0 also
  // fails if the option was dropped, since nullopt does not equal 0.
  EXPECT_EQ(Given(o, "int"), 0);
  // The largest value a signed 32-bit setting can hold must pass unchanged; one more is refused in
  // the table of messages below.
  EXPECT_EQ(Given(o, "int2"), 2147483647);
  // The "--no-" form records an explicit 0 instead of leaving the setting unset, so it can
  // override a stored 1.
  EXPECT_EQ(Given(o, "randomcolor"), 0);
  EXPECT_EQ(Given(o, "pingpong"), 1);
  EXPECT_EQ(Given(o, "onlyeven"), 0);
  EXPECT_EQ(Given(o, "shownumber"), 0);
  EXPECT_EQ(Given(o, "displaytime"), 1);
  EXPECT_EQ(Given(o, "framearound"), 1);
  EXPECT_FALSE(o.Empty());

  // The last of two contradicting switches wins; untouched ones stay unset.
  const SettingsOverrides last =
      ParseCommandLine({"--random-colors", "--no-random-colors", "--no-clock"}).Overrides;
  EXPECT_EQ(Given(last, "randomcolor"), 0);
  EXPECT_EQ(Given(last, "displaytime"), 0);
  // This tests for absence, not for a value of zero: an optional holding 0 would count as true
  // here and fail the check.
  EXPECT_FALSE(Given(last, "num"));
  EXPECT_FALSE(Given(last, "pingpong"));
}

// Every setting has its option: the colours, and the switches the options
// above leave out.
TEST(CommandLineTest, ColourAndFurtherSwitchOptions) {
  struct Case {
    Args args;
    const char* name;
    // Colours are kept with red in the lowest byte, the reverse of the #RRGGBB spelling: #FF8000
    // has red FF, green 80 and blue 00, and becomes 0x0080FF. Colour names match in any case, as
    // "Yellow" shows.
    std::int32_t value;
  } cases[] = {
      {{"--background-color", "navy"}, "bgcolor", 0x800000},
      {{"--line-color", "#FF8000"}, "drawcolor", 0x0080FF},
      {{"--font-color", "Yellow"}, "fontcolor", 0x00FFFF},
      {{"--random-star-color"}, "randomnew", 1},
      {{"--no-random-star-color"}, "randomnew", 0},
      {{"--close-on-move"}, "closeonmove", 1},
      {{"--no-close-on-click"}, "closeonclick", 0},
  };
  for (const Case& c : cases) {
    const SettingsOverrides o = ParseCommandLine(c.args).Overrides;
    EXPECT_EQ(Given(o, c.name), c.value) << Join(c.args);
  }
}

TEST(CommandLineTest, RefusedCommandLinesSayWhy) {
  struct Case {
    Args args;
    // The whole message is compared, so a change of wording or of a limit has to be made here too.
    // The option is quoted as it was typed, with one dash or two. An option that needs a value
    // takes the next argument even if that looks like a switch, which is why "--idle --verbose"
    // complains about '--verbose' as a number.
    const char* message;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus' (try lumora --help)"},
      {{"/s", "--points"}, "--points needs a value"},
      {{"--points"}, "--points needs a value"},
      {{"--points", "abc"}, "--points needs a number of points from 1 to 2147483647, not 'abc'"},
      {{"--points", "0"}, "--points needs a number of points from 1 to 2147483647, not '0'"},
      {{"--points", "-5"}, "--points needs a number of points from 1 to 2147483647, not '-5'"},
      {{"--end-points", "2147483648"},
       "--end-points needs a number of points from 1 to 2147483647, not '2147483648'"},
      {{"--line-delay", "99999999999999999999"},
       "--line-delay needs a delay in milliseconds from 0 to 2147483647, not "
       "'99999999999999999999'"},
      {{"--figure-delay", "1.5"},
       "--figure-delay needs a delay in milliseconds from 0 to 2147483647, not '1.5'"},
      {{"--figure-delay", ""},
       "--figure-delay needs a delay in milliseconds from 0 to 2147483647, not ''"},
      {{"--window-id", "0x"},
       "--window-id needs a window id (decimal, or hexadecimal after 0x), not '0x'"},
      {{"-window-id", "zz"},
       "-window-id needs a window id (decimal, or hexadecimal after 0x), not 'zz'"},
      {{"--window-id"}, "--window-id needs a value"},
      {{"--no-root"}, "unknown option '--no-root' (try lumora --help)"},
      {{"--background-color", "purple"},
       "--background-color needs a colour (#RRGGBB or one of black, white, silver, navy, lime, "
       "blue, red, fuchsia, aqua, yellow), not 'purple'"},
      {{"--font-color"}, "--font-color needs a value"},
      {{"--no-line-color"}, "unknown option '--no-line-color' (try lumora --help)"},
      {{"--add-to-xscreensaver", "--points", "9"},
       "--add-to-xscreensaver takes no other arguments"},
      {{"/s", "--add-to-xscreensaver"}, "--add-to-xscreensaver takes no other arguments"},
      {{"--remove-from-xscreensaver", "x"}, "--remove-from-xscreensaver takes no other arguments"},
      {{"--root", "--remove-from-xscreensaver"},
       "--remove-from-xscreensaver takes no other arguments"},
      {{"--idle"}, "--idle needs a number of minutes"},
      {{"--idle", "0"},
       "--idle needs a number of minutes from 0.01 to 10000 (such as 5 or 0.5), not '0'"},
      {{"--idle", "off"},
       "--idle needs a number of minutes from 0.01 to 10000 (such as 5 or 0.5), not 'off'"},
      {{"--idle", "5", "--points", "9"},
       "--idle takes no other arguments but --verbose, not '--points'"},
      {{"--idle", "--verbose"},
       "--idle needs a number of minutes from 0.01 to 10000 (such as 5 or 0.5), not "
       "'--verbose'"},
      {{"--idle-autostart", "5", "--verbose"},
       "--idle-autostart takes no other arguments, not '--verbose'"},
      {{"--idle-autostart", "never"},
       "--idle-autostart needs a number of minutes from 0.01 to 10000 (such as 5 or 0.5) or "
       "off, not 'never'"},
      {{"/s", "--idle", "5"}, "--idle comes first, with no switch before it"},
  };
  for (const Case& c : cases) {
    try {
      ParseCommandLine(c.args);
      // Reached when no exception came. ADD_FAILURE is not fatal, so the remaining rows are still
      // checked.
      ADD_FAILURE() << Join(c.args) << " was accepted";
    } catch (const CommandLineError& e) {
      // The conversion to std::string makes this compare text; EXPECT_EQ on two char pointers
      // would compare addresses.
      EXPECT_EQ(std::string(e.what()), c.message) << Join(c.args);
    }
  }
}

// --idle and --idle-autostart come first, as --add-to-xscreensaver does.
TEST(CommandLineTest, IdleOptions) {
  struct Case {
    Args args;
    RunMode mode;
    // Minutes are converted to milliseconds, fractions included: 0.05 × 60000 is 3000, and 2.5 ×
    // 60000 is 150000. For "off" there is no time, so nullopt is expected.
    std::optional<std::chrono::milliseconds> time;
    bool verbose;
  } cases[] = {
      {{"--idle", "5"}, RunMode::Idle, std::chrono::milliseconds(300000), false},
      {{"--idle", "0.05", "--verbose"}, RunMode::Idle, std::chrono::milliseconds(3000), true},
      {{"--idle-autostart", "2.5"},
       RunMode::IdleAutostart,
       std::chrono::milliseconds(150000),
       false},
      {{"--idle-autostart", "off"}, RunMode::IdleAutostart, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.Mode, c.mode) << Join(c.args);
    EXPECT_EQ(line.IdleTime, c.time) << Join(c.args);
    // IdleMinutes keeps the argument as typed, "off" included, beside the converted time. Each row
    // therefore needs at least two arguments, or args[1] would read past the end.
    EXPECT_EQ(line.IdleMinutes, c.args[1]) << Join(c.args);
    EXPECT_EQ(line.Verbose, c.verbose) << Join(c.args);
  }
}

TEST(CommandLineTest, WindowIds) {
  struct Case {
    const char* text;
    // nullopt marks text that must be refused: zero in either notation, anything above 32 bits
    // (0x100000000 is one past the largest id), trailing letters, a sign or a leading space. The
    // last two would get through a plain strtoul, which skips spaces and accepts a minus.
    std::optional<std::uint32_t> id;
  } cases[] = {
      {"0x1a00007", 0x1a00007u},    {"0X1A00007", 0x1a00007u},   {"123", 123u},
      {"0xffffffff", 0xffffffffu},  {"4294967295", 0xffffffffu}, {"0x100000000", std::nullopt},
      {"4294967296", std::nullopt}, {"0", std::nullopt},         {"0x0", std::nullopt},
      {"", std::nullopt},           {"12a", std::nullopt},       {"-1", std::nullopt},
      {" 12", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWindowId(c.text), c.id) << "'" << c.text << "'";
}

TEST(CommandLineTest, HostWindowPrefersTheIdThenTheVariableThenTheRoot) {
  struct Case {
    Args args;
    // The value of the environment variable, with nullptr for unset. An empty value counts as
    // unset too and gives no host.
    const char* env;
    std::optional<std::uint32_t> id;  // nullopt: the root when root, else no host
    bool root;
    bool host;
  } cases[] = {
      {{}, nullptr, std::nullopt, false, false},
      {{"/s"}, "", std::nullopt, false, false},
      {{}, "0x400001", 0x400001u, false, true},
      {{"/s"}, "4194305", 4194305u, false, true},
      {{"--root"}, nullptr, std::nullopt, true, true},
      {{"--root"}, "0x400001", 0x400001u, false, true},
      {{"--window-id", "0x22", "--root"}, "0x400001", 0x22u, false, true},
      // A configuration or preview switch keeps its own mode.
      {{"/c"}, "0x400001", std::nullopt, false, false},
      {{"/p"}, "0x400001", std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    const std::optional<HostWindow> host = HostWindowOf(ParseCommandLine(c.args), c.env);
    // Stops the test at a mismatch, so the lines below can read the host. Rows that rightly have
    // none are then skipped by the continue.
    ASSERT_EQ(host.has_value(), c.host) << Join(c.args) << " env " << (c.env ? c.env : "unset");
    if (!host) continue;
    EXPECT_EQ(host->Root, c.root) << Join(c.args);
    // A root host has no id to compare, so the id is checked only in rows that name one. With both
    // "--window-id" and "--root" the id wins and Root is expected to be false.
    if (c.id) {
      EXPECT_EQ(host->Id, *c.id) << Join(c.args);
    }
  }
  // Unlike an empty variable, one with text that is no window id is an error; it does not fall
  // back to a run without a host.
  EXPECT_THROW(HostWindowOf(ParseCommandLine({}), "window"), CommandLineError);
}

TEST(CommandLineTest, DisplayArgumentIsFoundInEveryMode) {
  // Works on the raw arguments, so the display is found behind a configuration switch as well as
  // before "/s".
  EXPECT_EQ(DisplayArgument({"/c", "-display", ":9"}), ":9");
  EXPECT_EQ(DisplayArgument({"--display", ":7", "/s"}), ":7");
  // An option at the end with no value yields nullopt here, not an exception.
  EXPECT_EQ(DisplayArgument({"/c", "-display"}), std::nullopt);
  EXPECT_EQ(DisplayArgument({"/s"}), std::nullopt);
}

TEST(CommandLineTest, UsageNamesTheOptionsAndTheSettingsFile) {
  const std::string usage = UsageText("/home/u/.config/lumora/settings.reg");
  for (const char* word : {"/c",
                           "/p",
                           "--root",
                           "--window-id",
                           "XSCREENSAVER_WINDOW",
                           "--points",
                           "--end-points",
                           "--line-delay",
                           "--figure-delay",
                           "--random-colors",
                           "--ping-pong",
                           "--only-even",
                           "--show-points",
                           "--clock",
                           "--frame",
                           "--add-to-xscreensaver",
                           "--remove-from-xscreensaver",
                           "--settings",
                           "--idle MINUTES [--verbose]",
                           "--idle-autostart MINUTES|off",
                           "/home/u/.config/lumora/settings.reg"}) {
    // Looks for each word anywhere in the text, so the order of the options is free to change.
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  // Each setting's option with its default, as the store's defaults are.
  for (const char* line :
       {"  --line-delay MS          delay between drawing lines (default 333)\n",
        "  --background-color COLOR background colour (default black)\n",
        "  --line-color COLOR       line colour, when not random (default lime)\n",
        "  --random-star-color, --no-random-star-color\n"
        "                           a new random colour for every figure (default on)\n",
        "  --close-on-move, --no-close-on-move\n"
        "                           close on a mouse movement (default off)\n"}) {
    // These entries are matched with their column padding, default and line end, so a new column
    // width or a changed default breaks them.
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(VersionText(), "lumora 1.0\n");
}

// ---- the overrides in a run ----

using OverridesTest = MainWindowTest;
const char* const kKey = "Software\\Velmoth";

TEST_F(OverridesTest, OverridesReplaceTheStoredSettingsForTheRun) {
  // The stored values differ from the options given below, so each check can tell which of the two
  // won: 9 points against 12, a delay of 100 against 50, the clock off against on.
  registry.SetDWord(kKey, "num", 9);
  registry.SetDWord(kKey, "int", 100);
  registry.SetDWord(kKey, "displaytime", 0);
  app = CreateProgram(backend, registry,
                      {"--points", "12", "--line-delay", "50", "--clock", "--ping-pong",
                       "--end-points", "20", "--no-only-even", "--no-random-colors",
                       "--no-show-points", "--frame", "--figure-delay", "10"});
  // CreateProgram makes a new form, so the fixture's pointer has to be taken again from Form1
  // before the checks use it.
  form = Form1;
  app->Run();
  EXPECT_EQ(form->Figure.PointCount, 12);
  // The start count must change along with the current count, not just the figure drawn first.
  EXPECT_EQ(form->Figure.StartCount, 12);
  EXPECT_EQ(form->Figure.EndCount, 20);
  EXPECT_EQ(form->LineDelay, 50);
  EXPECT_EQ(form->FigureDelay, 10);
  EXPECT_EQ(form->Timer1->Interval(), 50u) << "the first figure already runs at the new speed";
  EXPECT_EQ(form->Timer3->Interval(), 125u) << "the clock runs";
  EXPECT_TRUE(form->Figure.PingPong);
  EXPECT_FALSE(form->Figure.OnlyEven);
  EXPECT_FALSE(form->RandomColor);
  EXPECT_FALSE(form->ShowNumber);
  EXPECT_TRUE(form->FrameAround);
  EXPECT_TRUE(form->DisplayTime);
  // The panel shows what is stored, not the overrides.
  EXPECT_EQ(form->Edit1->Text(), "9");
}

TEST_F(OverridesTest, ColourOptionsPaintTheRun) {
  app = CreateProgram(backend, registry,
                      {"/s", "--background-color", "#102030", "--line-color", "red",
                       "--no-random-colors", "--no-random-star-color"});
  form = Form1;
  app->Run();
  // The option's #102030 reads back as 0x302010 because red sits in the lowest byte. The pixel is
  // read before any time is advanced, so no line tick has drawn over the background.
  EXPECT_EQ(Pixel(500, 600), 0x302010u);
  // Both random colour switches are turned off in the arguments; with either one on, the pen could
  // have a colour other than red.
  EXPECT_EQ(Pixel(0, 0), clRed) << "the border in the line colour";
}

// In a host's window the host's settings dialog decides: the run starts
// from the built-in defaults and its options, whatever the store holds.
TEST_F(OverridesTest, AHostWindowRunsOnTheDefaultsAndItsOptionsAlone) {
  registry.SetDWord(kKey, "int", 500);
  registry.SetDWord(kKey, "num", 9);
  registry.SetDWord(kKey, "displaytime", 1);
  registry.SetDWord(kKey, "bgcolor", 0x800000);
  // A string where a number belongs makes a load show a message box, so the empty box list below
  // proves that the store was not read, beyond what the default values show.
  registry.SetValue(kKey, "total", RegValueType::String);  // would stop a load
  // The last argument marks the run as being in a host's window; the "--root" in the list does not
  // set it here.
  app = CreateProgram(backend, registry, {"--root", "--points", "12"}, true);
  form = Form1;
  app->Run();
  EXPECT_TRUE(backend.MessageBoxes.empty());
  EXPECT_EQ(form->Figure.StartCount, 12) << "the option";
  EXPECT_EQ(form->LineDelay, 333) << "the default, not the stored delay";
  EXPECT_EQ(form->Timer1->Interval(), 333u);
  EXPECT_FALSE(form->DisplayTime);
  EXPECT_EQ(form->Timer3->Interval(), 0u);
  EXPECT_EQ(Pixel(500, 600), clBlack);
  // Filling the store through SetDWord and SetValue does not enter the log, so an empty log after
  // the five calls above means that the program wrote nothing.
  EXPECT_TRUE(registry.WriteLog().empty());
}

// Neither the panel's display at start-up, nor the speed keys, nor a close
// by the mouse may write the store in a run with overrides or in a host's
// window.
TEST_F(OverridesTest, RunsWithOverridesOrInAHostWindowWriteNothing) {
  const struct {
    Args args;
    // Each run has just one of the two reasons not to save: overrides without a host, then a host
    // without overrides. Either must be enough alone.
    bool inHost;
  } runs[] = {{{"/s", "--points", "12"}, false}, {{"/s"}, true}};
  for (const auto& run : runs) {
    // A fresh store for each run keeps a write in one from showing up in the other.
    MemoryRegistry store;
    store.SetDWord(kKey, "num", 9);
    HeadlessBackend be;
    auto program = CreateProgram(be, store, run.args, run.inHost);
    program->Run();
    be.Advance(5000);
    Form1->UserKeyPress('+');
    Form1->Image1->UserClick();
    // Confirms that the click really closed the program. Without this, an empty log could just
    // mean that the closing path was not reached.
    EXPECT_TRUE(program->Terminated());
    EXPECT_TRUE(store.WriteLog().empty()) << store.WriteLog().size() << " writes";
    EXPECT_EQ(store.DWord(kKey, "num"), 9);
  }
  // The same run without them saves, as it always did.
  MemoryRegistry store;
  HeadlessBackend be;
  auto program = CreateProgram(be, store, {"/s"});
  program->Run();
  Form1->Image1->UserClick();
  // The counterpart to the loop: with neither overrides nor a host the same click does write,
  // which shows that the log records saves and that the empty logs above mean something.
  EXPECT_FALSE(store.WriteLog().empty());
}

}  // namespace
}  // namespace lumora
