// Files of any length at the same memory, headers that claim more than the
// file holds, and damaged input that is played and warned about.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/render/case_name.h"
#include "tests/render/render_harness.h"

namespace render_test {
namespace {

using render_test::PrintTo;

// What the tool may take beyond what a short render takes: buffers of a
// few hundred kilobytes and what the allocator keeps of them. A whole file
// held in memory, as long as the test's long one, would need well over 100 MB.
constexpr long kSlackKilobytes = 8 * 1024;

// A FLAC file whose header claims `claimed` frames, holding `frames`.
void writeFlacClaiming(const fs::path& path, std::size_t frames, std::uint64_t claimed) {
  writeAudio(path, testSignal(2, frames, 48000), 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  std::string bytes = fileBytes(path).value();
  // STREAMINFO follows "fLaC" and its block header; the total of frames is
  // the low 36 bits of the eight bytes from its byte 10 on, big-endian.
  const std::size_t at = 4 + 4 + 10;
  std::uint64_t field = 0;
  for (std::size_t i = 0; i < 8; ++i) field = field << 8 | static_cast<unsigned char>(bytes[at + i]);
  field = (field & ~((std::uint64_t{1} << 36) - 1)) | claimed;
  for (std::size_t i = 0; i < 8; ++i) bytes[at + 7 - i] = static_cast<char>(field >> (8 * i) & 0xFF);
  writeFile(path, bytes);
}

// Keeps the header and the first `frames` frames of a PCM file whose
// samples end it, as a copy that stopped half way does.
void cutShort(const fs::path& path, std::size_t allFrames, std::size_t frames, std::size_t frameBytes) {
  const std::string bytes = fileBytes(path).value();
  const std::size_t header = bytes.size() - allFrames * frameBytes;
  writeFile(path, bytes.substr(0, header + frames * frameBytes));
}

TEST(RenderStream, PeakMemoryIsTheSameForOneMinuteAndHalfAnHour) {
  TempFolder folder;
  const int rate = 8000;
  const int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  writeLongAudio(folder / "minute.wav", 1, 60 * rate, rate, format);
  writeLongAudio(folder / "half-hour.wav", 1, 30 * 60 * rate, rate, format);
  const auto peak = [&](const std::string& name) {
    const ToolRun run = runTool(folder, {"--module", gainDelayModulePath(), "-q", name + ".wav",
                                         name + "-out.wav"});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.peakKilobytes;
  };
  const long minute = peak("minute");
  const long halfHour = peak("half-hour");
  RecordProperty("peak_kilobytes_1_minute", std::to_string(minute));
  RecordProperty("peak_kilobytes_30_minutes", std::to_string(halfHour));
  EXPECT_LT(halfHour, minute + kSlackKilobytes) << "1 minute: " << minute << " kB";
  EXPECT_EQ(audioFrames(folder / "half-hour-out.wav"), 30u * 60u * rate);
}

// A header may claim any length; the tool believes it only as far as the
// file goes and sets nothing aside for it.
TEST(RenderStream, HugeHeaderClaimCostsNothing) {
  TempFolder folder;
  writeAudio(folder / "plain.flac", testSignal(2, 1000, 48000), 48000,
             SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  writeFlacClaiming(folder / "claims.flac", 1000, (std::uint64_t{1} << 36) - 1);
  const ToolRun plain = runTool(folder, {"-q", "plain.flac", "plain-out.flac"});
  const ToolRun claims = runTool(folder, {"-q", "claims.flac", "claims-out.flac"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(claims.status, 0) << claims.err;
  EXPECT_NE(claims.err.find("shorter than its header says: 1000 of 68719476735 frames"),
            std::string::npos)
      << claims.err;
  EXPECT_LT(claims.peakKilobytes, plain.peakKilobytes + kSlackKilobytes);
  EXPECT_EQ(readAudio(folder / "claims-out.flac").channels,
            readAudio(folder / "plain-out.flac").channels);
}

struct DamageCase {
  const char* name;
  const char* file;
  int format;
  std::size_t frameBytes;  // 0: the file is not cut short
  const char* warning;     // the one line on standard error, or "" for none
};

class Damaged : public ::testing::TestWithParam<DamageCase> {};

// Damaged input is played as far as it goes, said once on standard error
// even to a quiet run, and the exit status stays 0.
TEST_P(Damaged, IsPlayedAndWarnedAboutInOneLine) {
  const DamageCase& c = GetParam();
  TempFolder folder;
  Signal input = testSignal(2, 4000, 48000);
  if (std::string(c.name) == "NonFiniteSamples") {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    input[0][10] = nan;
    input[1][11] = nan;
    input[0][3000] = inf;
    input[1][3999] = -inf;
  }
  writeAudio(folder / c.file, input, 48000, c.format);
  if (c.frameBytes > 0) cutShort(folder / c.file, 4000, 1000, c.frameBytes);
  if ((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) writeFlacClaiming(folder / c.file, 1000, 4000);

  const ToolRun run = runTool(folder, withBandsOff({"-q", c.file, "out.wav"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, std::string(c.warning).empty() ? "" : "vexa-render: warning: " + std::string(c.warning) + "\n");
  const bool cut = c.frameBytes > 0 || (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC;
  EXPECT_EQ(audioFrames(folder / "out.wav"), cut ? 1000u : 4000u);
}

INSTANTIATE_TEST_SUITE_P(
    Input, Damaged,
    ::testing::Values(
        DamageCase{"Whole", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, ""},
        DamageCase{"WavCutShort", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4,
                   "\"in.wav\" is shorter than its header says: 1000 of 4000 frames (0.021 s of "
                   "0.083 s); rendered what it holds"},
        DamageCase{"FloatWavCutShort", "in.wav", kFloatWav, 8,
                   "\"in.wav\" is shorter than its header says: 1000 of 4000 frames (0.021 s of "
                   "0.083 s); rendered what it holds"},
        DamageCase{"AiffCutShort", "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 6,
                   "\"in.aiff\" is shorter than its header says: 1000 of 4000 frames (0.021 s of "
                   "0.083 s); rendered what it holds"},
        DamageCase{"FlacClaimsMore", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0,
                   "\"in.flac\" is shorter than its header says: 1000 of 4000 frames (0.021 s of "
                   "0.083 s); rendered what it holds"},
        DamageCase{"NonFiniteSamples", "in.wav", kFloatWav, 0,
                   "\"in.wav\" holds 4 non-finite sample(s) (NaN or infinity); the plug-in got "
                   "them as they are, and the levels leave them out"}),
    CaseName());

// The levels of a file with a few bad samples are those of its good ones.
TEST(RenderStream, LevelsLeaveNonFiniteSamplesOut) {
  TempFolder folder;
  Signal input(2, std::vector<float>(4800, 0.25f));
  input[0][7] = std::numeric_limits<float>::quiet_NaN();
  input[1][9] = std::numeric_limits<float>::infinity();
  writeAudio(folder / "in.wav", input, 48000);
  const ToolRun run = runTool(folder, withBandsOff({"in.wav", "out.wav"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("input    peak -12.04 dBFS   RMS -12.04 dBFS"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("holds 2 non-finite sample(s)"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace render_test
