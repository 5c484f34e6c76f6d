// cmake --install puts what the README says where it says: the module into
// the CLAP folder, the three tools into bin, and the fonts' licences into
// the documentation folder; the installed tools find the installed module.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "tests/render/render_harness.h"

extern char** environ;

namespace render_test {
namespace {

// Runs a program to its end with the output in a file; its exit status.
int runProgram(std::vector<std::string> args, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RenderInstall, PutsTheModuleTheToolsAndTheLicencesWhereTheReadmeSays) {
  if (fs::path(KIT_CLAP_INSTALL_DIR).is_absolute())
    GTEST_SKIP() << "this build installs the module to " << KIT_CLAP_INSTALL_DIR
                 << ", outside any prefix";
  TempFolder folder;
  const fs::path prefix = folder / "prefix";
  ASSERT_EQ(runProgram({KIT_CMAKE_COMMAND, "--install", KIT_BUILD_DIR, "--prefix", prefix.string()},
                       folder / "install.log"),
            0)
      << fileBytes(folder / "install.log").value_or("");

  const fs::path bin = prefix / KIT_INSTALL_BINDIR;
  const fs::path module = prefix / KIT_CLAP_INSTALL_DIR / "velmo-vexa.clap";
  EXPECT_TRUE(fs::is_regular_file(module));
  for (const char* tool : {"vexa-render", "vexa-info", "vexa-editor"}) {
    // The editor and its fonts come only with a build that has the editor.
    if (!KIT_INSTALLS_EDITOR && std::string(tool) == "vexa-editor") continue;
    EXPECT_TRUE(fs::is_regular_file(bin / tool)) << tool;
    EXPECT_NE(fs::status(bin / tool).permissions() & fs::perms::owner_exec, fs::perms::none) << tool;
  }
  for (const char* family : {"IBMPlexSans", "JetBrainsMono", "SpaceGrotesk"}) {
    if (!KIT_INSTALLS_EDITOR) break;
    const auto licence = fileBytes(prefix / KIT_INSTALL_DOCDIR / "fonts" / family / "OFL.txt");
    ASSERT_TRUE(licence) << family;
    EXPECT_NE(licence->find("SIL OPEN FONT LICENSE"), std::string::npos) << family;
  }

  // With the build tree still there, the installed tools play the installed module.
  ASSERT_EQ(runProgram({(bin / "vexa-info").string()}, folder / "info.txt"), 0);
  EXPECT_EQ(fileBytes(folder / "info.txt").value_or("").rfind("Module        " + module.string() + "\n", 0),
            0u)
      << fileBytes(folder / "info.txt").value_or("");
  ASSERT_EQ(runProgram({(bin / "vexa-render").string(), "-q", "--demo", (folder / "demo").string()},
                       folder / "render.txt"),
            0)
      << fileBytes(folder / "render.txt").value_or("");
  EXPECT_EQ(folderNames(folder / "demo"),
            (std::set<std::string>{"demo-added.wav", "demo-dry.wav", "demo-vexa.wav"}));
}

}  // namespace
}  // namespace render_test
