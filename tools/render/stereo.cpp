#include "tools/render/stereo.h"

namespace render {

host::Signal toStereo(const host::Signal& file) {
  if (file.size() == 1) return {file[0], file[0]};
  return file;
}

host::Signal toChannels(const host::Signal& stereo, std::size_t channels) {
  if (channels != 1) return stereo;
  std::vector<float> mono(stereo[0].size());
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (stereo[0][i] + stereo[1][i]);
  return {mono};
}

}  // namespace render
