// Prints the hash of every factory preset's rendered output stream (see
// preset_renders.h), one line each: preset, rate, HQ, hash. Two builds, on
// one platform or two, give the same lines exactly when every sample is the
// same. With a folder argument it also writes each raw stream there (32-bit
// floats, little-endian, left and right interleaved) for a closer look.
//
//   engine_preset_hashes [--kernel scalar|sse2|avx2] [--raw FOLDER]
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/engine/preset_renders.h"

int main(int argc, char** argv) {
  using vexa::dsp::Engine;
  using vexa::dsp::Kernel;
  Kernel kernel = Engine::fastestKernel();
  std::string raw;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--kernel" && i + 1 < argc) {
      const std::string k = argv[++i];
      kernel = k == "scalar" ? Kernel::Scalar : k == "sse2" ? Kernel::Sse2 : Kernel::Avx2;
      if (!Engine::kernelAvailable(kernel) || (k != "scalar" && k != "sse2" && k != "avx2")) {
        std::fprintf(stderr, "this processor or build has no kernel %s\n", k.c_str());
        return 2;
      }
    } else if (a == "--raw" && i + 1 < argc) {
      raw = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--kernel scalar|sse2|avx2] [--raw FOLDER]\n", argv[0]);
      return 2;
    }
  }
  for (const enginetest::PresetRender& r : enginetest::presetRenders()) {
    const std::vector<float> stream = enginetest::renderPreset(r, kernel);
    std::printf("%s\t%.0f\t%s\t%016" PRIx64 "\n", r.preset.c_str(), r.rate, r.hq ? "hq" : "plain",
                enginetest::streamHash(stream));
    if (!raw.empty()) {
      const std::string path = raw + "/" + r.preset + "-" + std::to_string(static_cast<int>(r.rate)) +
                               (r.hq ? "-hq" : "-plain") + ".f32";
      std::FILE* f = std::fopen(path.c_str(), "wb");
      // Little-endian on every platform this builds for (x86-64).
      if (f == nullptr || std::fwrite(stream.data(), sizeof(float), stream.size(), f) != stream.size() ||
          std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
