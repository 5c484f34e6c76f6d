// GL first: the project's GL header refuses to follow another one.
#include "platform/gl/gl.h"

#include "kit/shot/frame_shot.h"

#include "kit/shot/png_file.h"

namespace kit::shot {

std::vector<std::uint8_t> readPixels(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

bool writeFrameShot(const std::string& path, int width, int height) {
  std::vector<std::uint8_t> rgba = readPixels(width, height);
  if (rgba.empty()) return false;
  flipRows(rgba, width, height);
  return writePng(path, rgba, width, height);
}

}  // namespace kit::shot
