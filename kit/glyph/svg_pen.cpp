#include "kit/glyph/svg_pen.h"

#include <charconv>
#include <system_error>

namespace kit::glyph {

std::string formatFixed(double x, int decimals) {
  // to_chars is locale-independent and rounds exactly as printf does.
  // The buffer holds the largest double in full with a sign and decimals.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed,
                                    decimals < 0 ? 0 : decimals > 20 ? 20 : decimals);
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

void SvgPen::command(char letter) {
  if (!text_.empty()) text_ += ' ';
  text_ += letter;
}

void SvgPen::point(Point p) {
  text_ += ' ';
  text_ += formatFixed(p.x, 2);
  text_ += ' ';
  text_ += formatFixed(p.y, 2);
}

void SvgPen::moveTo(Point end) {
  command('M');
  point(end);
}

void SvgPen::lineTo(Point end) {
  command('L');
  point(end);
}

void SvgPen::quadTo(Point control, Point end) {
  command('Q');
  point(control);
  point(end);
}

void SvgPen::cubicTo(Point control1, Point control2, Point end) {
  command('C');
  point(control1);
  point(control2);
  point(end);
}

}  // namespace kit::glyph
