#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include "tools/host/module.h"
#include "tools/info/info_report.h"

namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(InfoReport, ShowsWhatAHostSeesOfEveryPlugin) {
  std::string error;
  auto module = host::Module::load(TINY_MODULE, error);
  ASSERT_TRUE(module) << error;
  std::string text;
  ASSERT_FALSE(info::report(*module, text, error)) << "the no-init plug-in cannot be created";
  EXPECT_TRUE(has(error, "init of plug-in \"test.tiny.noinit\" returned false")) << error;

  const char* lines[] = {
      "Plug-ins      3",
      "Plug-in test.tiny.copy",
      "  Name          Tiny Copy",
      "  Vendor        Test Vendor",
      "  URL           https://example.invalid/tiny",
      "  Manual URL    (none)",
      "  Features      audio-effect, utility",
      "  in   0  0   \"In\"   2         stereo  main   0",
      "  out  0  0   \"Out\"  2         stereo  main   0",
      "  in   0  7   \"Notes\"  clap, midi  clap",
      "  Latency  0 samples (after activation at 48000 Hz)",
      "  Render   no hard realtime requirement (can render offline)",
      "Parameters (10)",
      "  0   Command",
      "automatable, stepped",
      "\"0.000 u\"",
      "\"30.000 u\"",
      "\"1000.000 smp\"",
      "Readouts / Faults",
      "read-only",
      // The rude plug-in's faults are reported, not hidden.
      "Plug-in test.tiny.rude",
      "Host notes (calls against the standard)",
      "request_callback called from inside the factory's create",
      // A plug-in that cannot be created is named, after the others.
      "Plug-in test.tiny.noinit",
      "  Cannot be created: init of plug-in \"test.tiny.noinit\" returned false",
      "Presets\n  none (no preset-discovery factory)",
  };
  for (const char* line : lines) EXPECT_TRUE(has(text, line)) << line << "\n---\n" << text;
}

TEST(InfoReport, FlagWordsNameEveryBit) {
  EXPECT_EQ(info::paramFlagWords(0), "none");
  EXPECT_EQ(info::paramFlagWords(clapabi::kParamIsAutomatable | clapabi::kParamIsStepped |
                                 clapabi::kParamIsEnum),
            "automatable, stepped, enum");
  EXPECT_EQ(info::paramFlagWords(clapabi::kParamIsHidden | (1u << 30)), "hidden, 0x40000000");
  EXPECT_EQ(info::audioPortFlagWords(clapabi::kAudioPortIsMain), "main");
  EXPECT_EQ(info::noteDialectWords(clapabi::kNoteDialectClap | clapabi::kNoteDialectMidi2),
            "clap, midi2");
}

struct ToolRun {
  int exit = -1;
  std::string out;
};

// Runs the program with its standard error folded into the output; it
// inherits the test's environment.
ToolRun run(const std::string& args) {
  ToolRun r;
#if defined(_WIN32)
  // The command shell takes a leading "/" for a switch: the program's own
  // path goes in quotes, with backslashes.
  std::string program = VEXA_INFO_EXE;
  for (char& c : program) c = c == '/' ? '\\' : c;
  FILE* pipe = ::_popen(("\"\"" + program + "\" " + args + " 2>&1\"").c_str(), "rb");
#else
  const std::string command = std::string(VEXA_INFO_EXE) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
#endif
  if (pipe == nullptr) return r;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.out.append(buffer.data(), n);
#if defined(_WIN32)
  r.exit = ::_pclose(pipe);
#else
  const int status = ::pclose(pipe);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return r;
}

TEST(VexaInfo, RefusesBadInputWithAMessageAndAnExitCode) {
  const struct {
    const char* what;
    std::string args;
    int exit;
    const char* message;
  } cases[] = {
      {"missing file", "--module /nonexistent/x.clap", 1, "vexa-info: cannot load \"/nonexistent/x.clap\": no such file"},
      {"not a module", std::string("--module ") + TINY_NO_ENTRY_MODULE, 1, "has no clap_entry symbol"},
      {"no path", "--module", 2, "vexa-info: --module needs a path"},
      {"unknown argument", "--colour", 2, "unknown argument \"--colour\""},
      {"a plug-in that cannot be created", std::string("--module=") + TINY_MODULE, 1,
       "vexa-info: init of plug-in \"test.tiny.noinit\" returned false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.exit, c.exit) << r.out;
    EXPECT_TRUE(has(r.out, c.message)) << r.out;
  }
  const ToolRun help = run("--help");
  EXPECT_EQ(help.exit, 0);
  EXPECT_TRUE(has(help.out, "usage: vexa-info [--module PATH]"));
}

#ifdef VEXA_MODULE
// The product's own module, read the way the tool reads it by default.
TEST(VexaInfo, ReportsTheProductsModule) {
  const ToolRun r = run("");
  EXPECT_EQ(r.exit, 0) << r.out;
  for (const char* part : {"Plug-in io.vmo.vexa", "Vexa", "Velmo", "audio-effect, distortion, stereo",
                           "Parameters (25)", "Provider io.vmo.vexa.presets (\"Vexa presets\", Velmo)",
                           "Factory presets: inside the module, factory (20 presets)",
                           "\"Mix Sparkle\"     Mix Sparkle       factory  clap io.vmo.vexa  Velmo  Sources"})
    EXPECT_TRUE(has(r.out, part)) << part << "\n" << r.out;
  EXPECT_FALSE(has(r.out, "Host notes")) << r.out;
}

TEST(VexaInfo, ListsTheUserPresetsTheModuleFinds) {
  const test_support::TempFolder root("vexa-info-presets");
  ASSERT_TRUE(root.ok());
  const auto folder = root / "io.vmo.vexa";
  std::filesystem::create_directories(folder);
  test_support::writeFile(folder / "Mine.txt", "kit-state 1\nwidth=42\n");
  test_support::writeFile(folder / "Other.txt", "kit-state 1\n");
  test_support::writeFile(folder / "favourites.list", "Mine\n");
  const test_support::ScopedEnv presets("KIT_PRESETS", root.path().string());
  const ToolRun r = run("");
  EXPECT_EQ(r.exit, 0) << r.out;
  for (const std::string& part :
       {"User presets: " + folder.string() + ", user (2 presets)",
        std::string("\"Mine\"   Mine.txt          user, favourite  clap io.vmo.vexa"),
        std::string("\"Other\"  Other.txt         user             clap io.vmo.vexa")})
    EXPECT_TRUE(has(r.out, part)) << part << "\n" << r.out;
}
#endif

}  // namespace
