// One row of a product's constant parameter table, and the pure operations
// on a row: clamping and stepping, the normalised position of controls, and
// the value text shown to and typed by the user.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kit {

enum class Unit : std::uint32_t {
  Plain = 0,
  Decibel = 1,
  Percent = 2,
  Hertz = 3,
  Milliseconds = 4,
  Pan = 5,
  Toggle = 6,
  Choice = 7,
};

struct ParamInfo {
  std::uint32_t id = 0;
  std::string_view key;
  std::string_view name;
  Unit unit = Unit::Plain;
  double min = 0.0;
  double max = 1.0;
  double def = 0.0;
  std::span<const std::string_view> labels;  // Choice only: label of each whole value
  bool logarithmic = false;
  bool minusInfinity = false;
  std::string_view help;
  bool hidden = false;
  // Where hosts list the parameter ("Band 1"); empty for the top level.
  std::string_view module;

  // Toggle and Choice hold whole values only.
  bool stepped() const { return unit == Unit::Toggle || unit == Unit::Choice; }

  double clamp(double x) const;
  double toNormalised(double x) const;
  double fromNormalised(double n) const;
  std::string format(double x) const;
  // No value for text that does not read as one; never a non-finite value.
  std::optional<double> parse(std::string_view text) const;
};

using ParamTable = std::span<const ParamInfo>;

// By id: the row at that position when its id matches, else the first row
// with that id; null when there is none.
const ParamInfo* findParam(ParamTable table, std::uint32_t id);
// By key, exactly (case-sensitive, same length); null when there is none.
const ParamInfo* findParamByKey(ParamTable table, std::string_view key);

}  // namespace kit
