// Bad input of every kind: a clear message, a non-zero exit, and nothing
// written: no new file, no temporary file left, an existing output intact.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "tests/render/case_name.h"
#include "tests/render/render_harness.h"

namespace render_test {
namespace {

using render_test::PrintTo;

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
  int status;
};

// Stand-ins, replaced by the built modules' paths.
const std::string kInstrument = "@instrument";
const std::string kMono = "@mono";
const std::string kGainDelay = "@gain-delay";

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, GivesItsMessageAndWritesNothing) {
  const BadCase& c = GetParam();
  TempFolder folder;
  writeAudio(folder / "in.wav", testSignal(2, 1000, 48000), 48000);
  writeAudio(folder / "three.wav", testSignal(3, 1000, 48000), 48000);
  writeFile(folder / "text.wav", "this is not audio\n");
  writeFile(folder / "out.wav", "keep");
  writeFile(folder / "bad-state.txt", "some-other-state 2\nwidth=50\n");
  writeFile(folder / "fake.clap", "not a module");
  fs::create_directory(folder / "dir");
  const std::set<std::string> before = folderNames(folder.path());

  std::vector<std::string> args;
  for (const std::string& a : c.args)
    args.push_back(a == kInstrument ? instrumentModulePath()
                   : a == kMono     ? monoModulePath()
                   : a == kGainDelay ? gainDelayModulePath()
                                     : a);
  const ToolRun run = runTool(folder, args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_EQ(run.err.rfind("vexa-render: ", 0), 0u) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(folderNames(folder.path()), before);
  EXPECT_EQ(fileBytes(folder / "out.wav"), "keep");
  EXPECT_TRUE(fs::is_empty(folder / "dir"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(
        BadCase{"MissingInput", {"nothing.wav", "out.wav"},
                "cannot read \"nothing.wav\": No such file or directory", 1},
        BadCase{"InputIsAFolder", {"dir", "out.wav"}, "cannot read \"dir\": it is a folder", 1},
        BadCase{"InputIsNotAudio", {"text.wav", "out.wav"},
                "\"text.wav\" is not an audio file that can be read", 1},
        BadCase{"MoreThanTwoChannels", {"three.wav", "out.wav"},
                "\"three.wav\" has 3 channels; vexa-render takes mono or stereo files", 1},
        BadCase{"OutputFolderMissing", {"in.wav", "no/such/out.wav"},
                "cannot write \"no/such/out.wav\": No such file or directory", 1},
        BadCase{"OutputIsAFolder", {"in.wav", "dir"}, "cannot write \"dir\": it is a folder", 1},
        BadCase{"FlacCannotHoldFloat", {"in.wav", "out.wav", "--out-format", "flac", "--bits", "32f"},
                "FLAC takes --bits 16 or 24", 1},
        BadCase{"StateFolderMissing", {"in.wav", "out.wav", "--save-state", "no/state.txt"},
                "cannot write the state file \"no/state.txt\"", 1}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Settings, BadInput,
    ::testing::Values(
        BadCase{"UnknownPreset", {"--preset", "Nope", "in.wav", "out.wav"},
                "unknown preset \"Nope\"", 1},
        BadCase{"UnknownKey", {"--set", "band1_lo=2k", "in.wav", "out.wav"},
                "unknown parameter key \"band1_lo\" (closest: \"band1_low\"", 1},
        BadCase{"KeyInAnotherCase", {"--set", "Band1_on=on", "in.wav", "out.wav"},
                "unknown parameter key \"Band1_on\" (closest: \"band1_on\"", 1},
        BadCase{"ValueDoesNotParse", {"--set", "band1_low=abc", "in.wav", "out.wav"},
                "--set band1_low=abc: \"abc\" is not a value of band1_low (it reads like \"2.00 kHz\")", 1},
        BadCase{"ToggleTakesNoNumberBetween", {"--set", "hq=0.7", "in.wav", "out.wav"},
                "\"0.7\" is not a value of hq", 1},
        BadCase{"MissingStateFile", {"--state", "none.txt", "in.wav", "out.wav"},
                "cannot read the state file \"none.txt\": no such file", 1},
        BadCase{"StateFileIsAFolder", {"--state", "dir", "in.wav", "out.wav"},
                "cannot read the state file \"dir\": it is a folder", 1},
        BadCase{"StateTheModuleRefuses", {"--state", "bad-state.txt", "in.wav", "out.wav"},
                "\"Vexa\" refused the state in \"bad-state.txt\" (it does not begin with \"kit-state 1\")", 1},
        BadCase{"AutomationUnknownKey", {"--automate", "widht=0:50", "in.wav", "out.wav"},
                "unknown parameter key \"widht\" (closest: \"width\"", 1},
        BadCase{"AutomationPointWithoutTime", {"--automate", "hq=on", "in.wav", "out.wav"},
                "--automate hq=on: \"on\" is not a point T:V", 1},
        BadCase{"AutomationNegativeTime", {"--automate", "hq=-1:on", "in.wav", "out.wav"},
                "\"-1\" is not a time in seconds", 1},
        BadCase{"AutomationBadValue", {"--automate", "mix=0:50,0.5:lots", "in.wav", "out.wav"},
                "--automate mix=0:50,0.5:lots: \"lots\" is not a value of mix", 1},
        BadCase{"AutomationWithoutPoints", {"--automate", "mix=", "in.wav", "out.wav"},
                "write KEY=T:V,T:V,...", 1}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Modules, BadInput,
    ::testing::Values(
        BadCase{"ModuleMissing", {"--module", "none.clap", "in.wav", "out.wav"},
                "cannot load \"none.clap\": no such file", 1},
        BadCase{"ModuleIsNotAModule", {"--module", "fake.clap", "in.wav", "out.wav"},
                "cannot load \"fake.clap\": not a loadable shared object", 1},
        BadCase{"ModuleOffersNoEffect", {"--module", kInstrument, "in.wav", "out.wav"},
                "offers no audio effect (it lists \"Gain Delay\")", 1},
        BadCase{"ModuleIsNotStereo", {"--module", kMono, "in.wav", "out.wav"},
                "\"Gain Delay\" has no stereo main input and output (input: 1 channel(s), output: 1 "
                "channel(s))",
                1},
        BadCase{"SurveyOfAnotherModule", {"--survey", "--module", kGainDelay},
                "--survey plays Vexa's factory presets, and \"Gain Delay\" is not Vexa", 1}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadInput,
    ::testing::Values(
        BadCase{"UnknownOption", {"--loud", "in.wav", "out.wav"}, "unknown option \"--loud\"", 2},
        BadCase{"BadBits", {"--bits", "12", "in.wav", "out.wav"}, "--bits takes 16, 24 or 32f", 2},
        BadCase{"BadFormat", {"--out-format", "mp3", "in.wav", "out.wav"},
                "--out-format takes wav, aiff or flac", 2},
        BadCase{"BlockTooLarge", {"--block", "16385", "in.wav", "out.wav"},
                "--block takes a whole number of frames from 1 to 16384", 2},
        BadCase{"MissingValue", {"in.wav", "out.wav", "--set"}, "--set needs a value", 2},
        BadCase{"SetWithoutKey", {"--set", "=3", "in.wav", "out.wav"}, "--set takes KEY=VALUE", 2},
        BadCase{"PresetTwice", {"--preset", "Air", "--preset", "Glass", "in.wav", "out.wav"},
                "--preset is given twice", 2},
        BadCase{"OutputMissing", {"in.wav"}, "an output file is missing after \"in.wav\"", 2},
        BadCase{"NothingToDo", {}, "nothing to do", 2},
        BadCase{"DemoWithFiles", {"--demo", "dir", "in.wav", "out.wav"},
                "--demo takes no input or output file", 2},
        BadCase{"DemoInAnotherFormat", {"--demo", "dir", "--out-format", "flac"},
                "--demo writes WAV files", 2},
        BadCase{"SurveyWithFiles", {"--survey", "in.wav", "out.wav"},
                "--survey takes no input or output file", 2},
        BadCase{"SurveyWithAPreset", {"--survey", "--preset", "Air"},
                "--survey plays every factory preset; leave out --preset and --state", 2},
        BadCase{"SurveyKeepsNoSetting", {"--survey", "--save-state", "s.txt"},
                "--survey keeps no setting", 2}),
    CaseName());

// Ended while it renders (Ctrl-C, a kill), the tool takes its unfinished
// file with it and leaves the old output as it was.
TEST(RenderErrors, InterruptedRenderLeavesNoPartOfItsOutput) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TempFolder folder;
    // Long, and in one-frame blocks, so the signal comes while it works.
    writeAudio(folder / "in.wav", testSignal(2, 30 * 48000, 48000), 48000);
    writeFile(folder / "out.wav", "keep");
    const int pid = startTool(folder, {"--module", gainDelayModulePath(), "--block", "1", "-q",
                                       "in.wav", "out.wav"});
    const auto writing = [&] { return folderNames(folder.path()).size() > 3; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!writing() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(writing()) << "the tool never started its output";
    EXPECT_EQ(stopTool(pid, signal), signal);
    EXPECT_EQ(folderNames(folder.path()), (std::set<std::string>{"in.wav", "out.wav", "presets"}));
    EXPECT_EQ(fileBytes(folder / "out.wav"), "keep");
  }
}

struct LeftoverCase {
  const char* name;
  const char* file;
  int ageSeconds;
  bool lockedByAWriter;
  bool removed;
};

class Leftovers : public ::testing::TestWithParam<LeftoverCase> {};

// A run removes the temporary files of ours that a killed run left in the
// folder it writes into, and nothing else: not one another run is writing
// (it holds it locked, or has only just made it), nor anyone else's file.
TEST_P(Leftovers, StaleTemporaryFilesOfOursAreRemovedOnTheNextRun) {
  const LeftoverCase& c = GetParam();
  TempFolder folder;
  writeAudio(folder / "in.wav", testSignal(2, 1000, 48000), 48000);
  const fs::path leftover = folder / c.file;
  writeFile(leftover, "half of an earlier output");
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= c.ageSeconds;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), times, 0), 0);
  const int held = c.lockedByAWriter ? ::open(leftover.c_str(), O_RDONLY) : -1;
  if (c.lockedByAWriter) {
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
  }

  const ToolRun run = runTool(folder, withBandsOff({"-q", "in.wav", "out.wav"}));
  if (held >= 0) ::close(held);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::exists(leftover), !c.removed);
  EXPECT_TRUE(fs::exists(folder / "out.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    Folder, Leftovers,
    ::testing::Values(
        LeftoverCase{"OursAndStale", ".out.wav.vexa-render-Ab12Cd.tmp", 3600, false, true},
        LeftoverCase{"OursForAnotherFile", ".take 2.flac.vexa-render-zZ09yY.tmp", 3600, false, true},
        LeftoverCase{"JustMade", ".out.wav.vexa-render-Ab12Cd.tmp", 0, false, false},
        LeftoverCase{"BeingWritten", ".out.wav.vexa-render-Ab12Cd.tmp", 3600, true, false},
        LeftoverCase{"SomeoneElses", ".out.wav.Ab12Cd.tmp", 3600, false, false},
        LeftoverCase{"AUsersFile", "notes.vexa-render-Ab12Cd.tmp", 3600, false, false}),
    CaseName());

// Killed outright, the tool cannot clean up; the next run does.
TEST(RenderErrors, WhatAKilledRunLeftIsRemovedByTheNext) {
  TempFolder folder;
  writeAudio(folder / "in.wav", testSignal(2, 30 * 48000, 48000), 48000);
  const int pid = startTool(folder, {"--module", gainDelayModulePath(), "--block", "1", "-q",
                                     "in.wav", "out.wav"});
  const auto leftovers = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      if (entry.path().filename().string().ends_with(".tmp")) found.push_back(entry.path());
    return found;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (leftovers().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(stopTool(pid, SIGKILL), SIGKILL);
  const std::vector<fs::path> left = leftovers();
  ASSERT_EQ(left.size(), 1u);
  // As if the run had died a while ago.
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, left[0].c_str(), times, 0), 0);

  writeAudio(folder / "short.wav", testSignal(2, 1000, 48000), 48000);
  const ToolRun run = runTool(folder, withBandsOff({"-q", "short.wav", "other.wav"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folderNames(folder.path()),
            (std::set<std::string>{"in.wav", "other.wav", "presets", "short.wav"}));
}

struct LongValueCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for a value of 100000 letters
};

class LongValues : public ::testing::TestWithParam<LongValueCase> {};

// A message about a long value shows its start, once, and stays one line.
TEST_P(LongValues, AreCutShortInMessages) {
  const std::string value(100000, 'x');
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) {
    std::string arg = a;
    if (const std::size_t at = arg.find('@'); at != std::string::npos) arg.replace(at, 1, value);
    args.push_back(arg);
  }
  TempFolder folder;
  writeAudio(folder / "in.wav", testSignal(2, 1000, 48000), 48000);
  args.insert(args.end(), {"in.wav", "out.wav"});
  const ToolRun run = runTool(folder, args);
  EXPECT_NE(run.status, 0);
  EXPECT_LT(run.err.size(), 400u) << run.err.substr(0, 400);
  EXPECT_NE(run.err.find("xxx..."), std::string::npos) << run.err.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, LongValues,
    ::testing::Values(LongValueCase{"SetValue", {"--set", "band1_low=@"}},
                      LongValueCase{"SetKey", {"--set", "@=3"}},
                      LongValueCase{"SetWithoutValue", {"--set", "@"}},
                      LongValueCase{"AutomationValue", {"--automate", "mix=0:@"}},
                      LongValueCase{"AutomationTime", {"--automate", "mix=@:50"}},
                      LongValueCase{"Option", {"--@"}}),
    CaseName());

// Every option is explained in the help text.
TEST(RenderErrors, HelpNamesEveryOption) {
  TempFolder folder;
  const ToolRun run = runTool(folder, {"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option :
       {"--preset", "--state", "--set", "--hq", "--save-state", "--automate", "--no-compensate",
        "--block", "--module", "--bits", "--out-format", "--demo", "--survey", "--list-presets",
        "--list-params", "--quiet"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace render_test
