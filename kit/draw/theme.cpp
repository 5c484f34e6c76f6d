#include "kit/draw/theme.h"

#include <array>

namespace kit::ui {
namespace {

constexpr std::array<Theme, 11> kThemes{{
    {"ambrel", 0xF76A00, 0xFF8342, 0x3F1600, 0xF76A00, 0x16100E},
    {"sorvic", 0x55DDAE, 0x68EDBE, 0x062B1F, 0x55DDAE, 0x0F1311},
    {"lumeth", 0x4C8DFF, 0x689FFF, 0x112342, 0x4C8DFF, 0x0F1216},
    {"grevin", 0xA4A4A4, 0xB4B4B4, 0x242424, 0xA4A4A4, 0x121212},
    {"tealon", 0x00B4BB, 0x2DC4CB, 0x032A2C, 0x00B4BB, 0x0F1213},
    {"pimora", 0xE67DE3, 0xF78DF4, 0x341833, 0xE67DE3, 0x141014},
    {"pimora send", 0xC39800, 0xD3A827, 0x2E2202, 0xC39800, 0x13110E},
    {"ruvio", 0xD4BDFF, 0xE1D2FF, 0x262032, 0xD4BDFF, 0x121113},
    {"caldo", 0xEDB793, 0xFEC7A3, 0x2F2017, 0xEDB793, 0x131110},
    {"ferro", 0xEA6744, 0xFC7754, 0x3C180E, 0xEA6744, 0x15100F},
    {"zenta", 0x6DFADC, 0xBAFFED, 0x032B24, 0x6DFADC, 0x0F1311},
}};

constexpr std::size_t kDefaultTheme = 3;  // "grevin"
static_assert(kThemes[kDefaultTheme].name == "grevin");

}  // namespace

const Theme* currentTheme = &kThemes[kDefaultTheme];

std::span<const Theme> themes() { return kThemes; }

const Theme* themeNamed(std::string_view name) {
  for (const Theme& t : kThemes)
    if (t.name == name) return &t;
  return nullptr;
}

const Theme& findTheme(std::string_view name) {
  const Theme* t = themeNamed(name);
  return t != nullptr ? *t : kThemes[kDefaultTheme];
}

}  // namespace kit::ui
