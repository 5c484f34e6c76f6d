// The files the tool writes: never one that another argument names (by any
// spelling, link or hard link), through a link to the file it points at,
// never over anything that is not a regular file, and standard output
// where a user asks for it. Whatever happens, nothing else is touched.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>

#include "tests/render/case_name.h"
#include "tests/render/render_harness.h"

namespace render_test {
namespace {

using render_test::PrintTo;

// Everything in the folder and its subfolders: links by where they point,
// pipes as pipes, files by their size and a digest of their bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& path = it->path();
    const std::string name = path.lexically_relative(folder).string();
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status))
      entries[name] = "link to " + fs::read_symlink(path).string();
    else if (fs::is_fifo(status))
      entries[name] = "pipe";
    else if (fs::is_directory(status))
      entries[name] = "folder";
    else if (const auto bytes = fileBytes(path))
      entries[name] = "file of " + std::to_string(bytes->size()) + " bytes, digest " +
                      std::to_string(std::hash<std::string>()(*bytes));
  }
  return entries;
}

struct PathCase {
  const char* name;
  std::function<void(const TempFolder&)> setup;
  std::vector<std::string> args;
  int status;
  std::string message;  // on standard error; for a success, "" or a text it holds
  // Files that hold the new audio (or, ending in .txt, the setting) afterwards.
  std::vector<std::string> written;
  std::optional<std::string> standardOutputTo = std::nullopt;  // a file made empty first
};

class Paths : public ::testing::TestWithParam<PathCase> {};

TEST_P(Paths, WriteWhereMeantAndDestroyNothing) {
  const PathCase& c = GetParam();
  TempFolder folder;
  writeAudio(folder / "in.wav", testSignal(2, 1000, 48000), 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  writeFile(folder / "state.txt", "kit-state 1\nwidth=20\n");
  writeFile(folder / "old.wav", "an older file");
  fs::create_directory(folder / "sub");
  writeFile(folder / "sub/target.wav", "a file elsewhere");
  if (c.setup) c.setup(folder);
  if (c.standardOutputTo) writeFile(folder / *c.standardOutputTo, "");
  const std::map<std::string, std::string> before = snapshot(folder.path());

  const ToolRun run = c.standardOutputTo
                          ? runToolWithOutputTo(folder, c.args, folder / *c.standardOutputTo)
                          : runTool(folder, c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;

  std::map<std::string, std::string> after = snapshot(folder.path());
  for (const std::string& name : c.written) {
    ASSERT_TRUE(after.count(name)) << name;
    if (name.ends_with(".txt")) {
      EXPECT_EQ(fileBytes(folder / name).value_or("").rfind("kit-state 1\n", 0), 0u) << name;
    } else {
      EXPECT_EQ(readAudio(folder / name).channels, readAudio(folder / "in.wav").channels) << name;
    }
    after.erase(name);
  }
  std::map<std::string, std::string> untouched = before;
  for (const std::string& name : c.written) untouched.erase(name);
  EXPECT_EQ(after, untouched);
}

void link(const TempFolder& folder, const std::string& name, const std::string& to) {
  fs::create_symlink(to, folder / name);
}

const auto kLinkToInput = [](const TempFolder& f) { link(f, "link.wav", "in.wav"); };

// Every refusal leaves all as it was; the input is never the output.
INSTANTIATE_TEST_SUITE_P(
    SameFile, Paths,
    ::testing::Values(
        PathCase{"OutputIsTheInput", nullptr, {"in.wav", "in.wav"}, 1,
                 "cannot write \"in.wav\": it is the same file as the input \"in.wav\"", {}},
        PathCase{"OutputIsTheInputThroughDot", nullptr, {"in.wav", "./in.wav"}, 1,
                 "cannot write \"./in.wav\": it is the same file as the input \"in.wav\"", {}},
        PathCase{"OutputIsALinkToTheInput", kLinkToInput, {"in.wav", "link.wav"}, 1,
                 "cannot write \"link.wav\": it is the same file as the input \"in.wav\"", {}},
        PathCase{"OutputIsAHardLinkToTheInput",
                 [](const TempFolder& f) { fs::create_hard_link(f / "in.wav", f / "hard.wav"); },
                 {"in.wav", "hard.wav"}, 1, "it is the same file as the input \"in.wav\"", {}},
        PathCase{"OutputThroughALinkedFolder", [](const TempFolder& f) { link(f, "here", "."); },
                 {"in.wav", "here/in.wav"}, 1, "it is the same file as the input \"in.wav\"", {}},
        PathCase{"SaveStateIsTheInput", nullptr, {"in.wav", "out.wav", "--save-state", "in.wav"}, 1,
                 "cannot write the state file \"in.wav\": it is the same file as the input \"in.wav\"",
                 {}},
        PathCase{"SaveStateIsTheNewOutput", nullptr,
                 {"in.wav", "out.wav", "--save-state", "./out.wav"}, 1,
                 "cannot write the state file \"./out.wav\": it is the same file as the output "
                 "\"out.wav\"",
                 {}},
        PathCase{"SaveStateIsTheStateFile", nullptr,
                 {"--state", "state.txt", "--save-state", "state.txt", "in.wav", "out.wav"}, 1,
                 "it is the same file as the --state file \"state.txt\"", {}},
        PathCase{"SaveStateIsALinkToTheInput", kLinkToInput,
                 {"in.wav", "out.wav", "--save-state", "link.wav"}, 1,
                 "cannot write the state file \"link.wav\": it is the same file as the input", {}},
        PathCase{"OutputIsTheModule",
                 [](const TempFolder& f) { fs::copy_file(gainDelayModulePath(), f / "m.clap"); },
                 {"--module", "m.clap", "in.wav", "m.clap"}, 1,
                 "it is the same file as the module \"m.clap\"", {}},
        PathCase{"DemoFileIsTheSaveState", nullptr, {"--demo", "d", "--save-state", "d/demo-added.wav"}, 1,
                 "cannot write the state file \"d/demo-added.wav\": it is the same file as the output "
                 "\"d/demo-added.wav\"",
                 {}},
        PathCase{"StandardOutputIsTheInput", nullptr, {"in.wav", "-"}, 1,
                 "cannot write \"-\": it is the same file as the input \"in.wav\"", {}, "in.wav"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Targets, Paths,
    ::testing::Values(
        PathCase{"OutputIsAPipe", [](const TempFolder& f) { ::mkfifo((f / "pipe.wav").c_str(), 0600); },
                 {"in.wav", "pipe.wav"}, 1,
                 "cannot write \"pipe.wav\": it is a named pipe (FIFO), and vexa-render only writes "
                 "regular files (- writes the audio to standard output)",
                 {}},
        PathCase{"StateFileIsAPipe", [](const TempFolder& f) { ::mkfifo((f / "pipe.txt").c_str(), 0600); },
                 {"--save-state", "pipe.txt"}, 1,
                 "cannot write the state file \"pipe.txt\": it is a named pipe (FIFO), and "
                 "vexa-render only writes regular files\n",
                 {}},
        // Through links in the folder, so that a fault could never replace
        // the devices themselves.
        PathCase{"OutputLinksToADevice", [](const TempFolder& f) { link(f, "null.wav", "/dev/null"); },
                 {"in.wav", "null.wav"}, 1, "cannot write \"null.wav\": it is a character device", {}},
        PathCase{"OutputLinksToStandardOutput",
                 [](const TempFolder& f) { link(f, "stdout.wav", "/proc/self/fd/1"); },
                 {"in.wav", "stdout.wav"}, 1, "cannot write \"stdout.wav\": it is a named pipe (FIFO)",
                 {}},
        PathCase{"LinksInALoop",
                 [](const TempFolder& f) {
                   link(f, "a.wav", "b.wav");
                   link(f, "b.wav", "a.wav");
                 },
                 {"in.wav", "a.wav"}, 1, "cannot write \"a.wav\": Too many levels of symbolic links",
                 {}},
        PathCase{"StandardOutputIsAPipeForWav", nullptr, {"in.wav", "-"}, 1,
                 "cannot write WAV 16-bit to a pipe", {}}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    WrittenThrough, Paths,
    ::testing::Values(
        PathCase{"OutputIsALinkToAFile", [](const TempFolder& f) { link(f, "out.wav", "old.wav"); },
                 withBandsOff({"in.wav", "out.wav"}), 0, "", {"old.wav"}},
        PathCase{"OutputIsALinkIntoAnotherFolder",
                 [](const TempFolder& f) { link(f, "out.wav", "sub/target.wav"); },
                 withBandsOff({"in.wav", "out.wav"}), 0, "", {"sub/target.wav"}},
        PathCase{"OutputIsALinkToNothingYet",
                 [](const TempFolder& f) { link(f, "out.wav", "sub/new.wav"); },
                 withBandsOff({"in.wav", "out.wav"}), 0, "", {"sub/new.wav"}},
        PathCase{"OutputIsAChainOfLinks",
                 [](const TempFolder& f) {
                   link(f, "a.wav", "sub/b.wav");
                   link(f, "sub/b.wav", "../old.wav");
                 },
                 withBandsOff({"in.wav", "a.wav"}), 0, "", {"old.wav"}},
        PathCase{"SaveStateThroughALink", [](const TempFolder& f) { link(f, "s.txt", "sub/kept.txt"); },
                 {"--save-state", "s.txt"}, 0, "", {"sub/kept.txt"}},
        PathCase{"StandardOutputIsAFile", nullptr, withBandsOff({"in.wav", "-"}), 0,
                 "in.wav -> standard output", {"std.wav"}, "std.wav"}),
    CaseName());

// In a pipe only FLAC can be finished, and it streams there whole; the
// words go to standard error, which leaves the pipe to the audio.
TEST(RenderStandardOutput, StreamsFlacIntoAPipe) {
  TempFolder folder;
  writeAudio(folder / "in.wav", testSignal(2, 3000, 44100), 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  const ToolRun run = runTool(folder, withBandsOff({"--out-format", "flac", "in.wav", "-"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("in.wav -> standard output"), std::string::npos) << run.err;
  writeFile(folder / "piped.flac", run.out);
  const AudioFile piped = readAudio(folder / "piped.flac");
  EXPECT_EQ(piped.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
  EXPECT_EQ(piped.channels, readAudio(folder / "in.wav").channels);
}

}  // namespace
}  // namespace render_test
