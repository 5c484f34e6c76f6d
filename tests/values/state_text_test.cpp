#include "kit/values/state_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/values/sample_table.h"

namespace kit {

// Found by the test macros through the entries' namespace.
void PrintTo(const NumberEntry& n, std::ostream* os) { *os << n.key << "=" << formatNumber(n.value); }
void PrintTo(const TextEntry& t, std::ostream* os) { *os << "text." << t.key << "=" << t.value; }

namespace {

using test::kSampleTable;

std::vector<double> valuesOf(const ParamStore& store) {
  std::vector<double> out;
  for (std::size_t i = 0; i < store.size(); ++i) out.push_back(store.valueAt(i));
  return out;
}

std::vector<double> defaults() {
  std::vector<double> out;
  for (const ParamInfo& row : kSampleTable) out.push_back(row.def);
  return out;
}

TEST(StateNumber, FormatsWithSeventeenSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {100, "100"},
      {0.5, "0.5"},
      {2000, "2000"},
      {0.2f, "0.20000000298023224"},
      {1.0 / 3.0, "0.33333333333333331"},
      {-0.0, "-0"},
      {-2.5e-7, "-2.4999999999999999e-07"},
      {1e300, "1.0000000000000001e+300"},
      {5e-324, "4.9406564584124654e-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text);
}

TEST(StateNumber, EveryDoubleReadsBackExactly) {
  const double values[] = {0.1, 1.0 / 3.0, 2.0 / 3.0, 632.45553203367588, 999.6, -1e-310,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(), 0.2f, 123456789.123456789};
  for (double v : values) {
    const std::optional<double> back = readNumber(formatNumber(v));
    ASSERT_TRUE(back.has_value()) << v;
    EXPECT_EQ(*back, v);
  }
}

TEST(StateNumber, ReadsTheLeadingNumberOnly) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"50", 50},          {"50abc", 50},          {"-2.5e3", -2500},   {".5", 0.5},
      {"5.", 5},           {"1e", 1},              {"0x10", 0},         {"2000\r", 2000},
      {"+50", std::nullopt}, {" 50", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
      {"-", std::nullopt}, {"1e999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(StateNumber, ReportsInfinityAndNaN) {
  EXPECT_EQ(readNumber("inf"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(readNumber("-infinity"), -std::numeric_limits<double>::infinity());
  const std::optional<double> nan = readNumber("nan");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(StateWriter, WritesHeaderParametersNumbersAndTexts) {
  ParamStore store(kSampleTable);
  store.setValue(test::kFreq, 999.6);
  store.setValue(test::kTone, -1.0 / 3.0);
  const std::vector<NumberEntry> numbers{{"ui.zoom", 1}, {"ui.trails", 0.2f}};
  const std::vector<TextEntry> texts{{"kit.preset", "Warm = Air"}, {"", ""}};
  EXPECT_EQ(writeStateText(store, numbers, texts),
            "kit-state 1\n"
            "gain=0\n"
            "trim=0\n"
            "amount=30\n"
            "tone=-0.33333333333333331\n"
            "freq=999.60000000000002\n"
            "time=250\n"
            "pan=0\n"
            "on=1\n"
            "mode=1\n"
            "ratio=0.25\n"
            "ui.zoom=1\n"
            "ui.trails=0.20000000298023224\n"
            "text.kit.preset=Warm = Air\n"
            "text.=\n");
}

TEST(StateWriter, KeepsTextValuesOnTheirOwnLine) {
  const ParamStore store(ParamTable{});
  const struct {
    const char* value;
    const char* line;
  } cases[] = {
      {"two\nlines", "text.t=twolines\n"},
      {"ends in CR\r", "text.t=ends in CR\n"},
      {"ends in CRs\r\r", "text.t=ends in CRs\n"},
      {"inner\rCR", "text.t=inner\rCR\n"},
      {"\r\n", "text.t=\n"},
  };
  for (const auto& c : cases) {
    const std::vector<TextEntry> texts{{"t", c.value}};
    EXPECT_EQ(writeStateText(store, {}, texts), std::string("kit-state 1\n") + c.line);
  }
}

TEST(StateReader, RequiresTheHeaderAndChangesNothingWithoutIt) {
  const struct {
    std::string_view text;
    bool ok;
  } cases[] = {
      {"kit-state 1", true},
      {"kit-state 1\n", true},
      {"kit-state 12\namount=50\n", true},  // only the first 11 bytes count
      {"kit-state 1 whatever\r\namount=50", true},
      {"kit-state", false},
      {"kit-state \namount=50\n", false},
      {"", false},
      {"Kit-state 1\namount=50\n", false},
      {" kit-state 1\namount=50\n", false},
      {"\nkit-state 1\namount=50\n", false},
      {"kit-state 2\namount=50\n", false},
      {std::string_view("kit-state\0" "1\namount=50", 21), false},
  };
  for (const auto& c : cases) {
    ParamStore store(kSampleTable);
    std::vector<NumberEntry> numbers{{"kept", 1}};
    std::vector<TextEntry> texts{{"kept", "yes"}};
    EXPECT_EQ(readStateText(c.text, store, numbers, &texts), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(numbers.empty());
      continue;
    }
    EXPECT_EQ(valuesOf(store), defaults()) << c.text;
    EXPECT_EQ(numbers, (std::vector<NumberEntry>{{"kept", 1}}));
    EXPECT_EQ(texts, (std::vector<TextEntry>{{"kept", "yes"}}));
  }
}

// What one entry line does to a store at its defaults.
struct LineCase {
  const char* line;
  int param = -1;  // the row that changes, if any
  double value = 0;
  std::vector<NumberEntry> numbers = {};
  std::vector<TextEntry> texts = {};
};

TEST(StateReader, ReadsEachKindOfLine) {
  const LineCase cases[] = {
      {"amount=50", test::kAmount, 50},
      {"freq=25000", test::kFreq, 20000},     // clamped
      {"on=0.6", test::kOn, 1},               // stepped
      {"mode=2.5", test::kMode, 3},
      {"amount=50abc", test::kAmount, 50},    // trailing characters ignored
      {"amount=50\r", test::kAmount, 50},     // CR LF line end
      {"tone=-1e-310", test::kTone, -1e-310},
      {"amount=+50"},                         // no "+"
      {"freq= 500"},                          // no blank
      {"amount="},
      {"amount=abc"},
      {"amount=inf"},                         // non-finite lines are skipped whole
      {"amount=-inf"},
      {"amount=nan"},
      {"amount=1e999"},
      {"ui.zoom=inf"},
      {"ui.zoom=nan"},
      {"no equals sign"},
      {""},
      {"\r"},
      {"text=x"},                             // a number line whose value is none
      {"Amount=50", -1, 0, {{"Amount", 50}}},  // keys are case-sensitive
      {"ui.zoom=1.5", -1, 0, {{"ui.zoom", 1.5}}},
      {"=5", -1, 0, {{"", 5}}},
      {"a=b=3", -1, 0, {}},                   // the value is "b=3"
      {"a.b=3=4", -1, 0, {{"a.b", 3}}},
      {"text.=x", -1, 0, {}, {{"", "x"}}},
      {"text.kit.preset=A=B", -1, 0, {}, {{"kit.preset", "A=B"}}},
      {"text.t= raw value ", -1, 0, {}, {{"t", " raw value "}}},
      {"text.t=CR LF\r", -1, 0, {}, {{"t", "CR LF"}}},
      {"text.t=CRs\r\r\r", -1, 0, {}, {{"t", "CRs"}}},  // the writer cannot end a value in CR
      {"text.t=\r\r\r", -1, 0, {}, {{"t", ""}}},
      {"text.t=inner\rCR\r", -1, 0, {}, {{"t", "inner\rCR"}}},
      {"text.t=", -1, 0, {}, {{"t", ""}}},
      {"text.amount=50", -1, 0, {}, {{"amount", "50"}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    ParamStore store(kSampleTable);
    std::vector<NumberEntry> numbers;
    std::vector<TextEntry> texts;
    ASSERT_TRUE(readStateText(std::string("kit-state 1\n") + c.line + "\n", store, numbers, &texts));
    std::vector<double> expected = defaults();
    if (c.param >= 0) expected[static_cast<std::size_t>(c.param)] = c.value;
    EXPECT_EQ(valuesOf(store), expected);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(texts, c.texts);
  }
}

TEST(StateReader, LaterParameterLinesWinAndEntriesKeepDuplicates) {
  ParamStore store(kSampleTable);
  std::vector<NumberEntry> numbers;
  std::vector<TextEntry> texts;
  ASSERT_TRUE(readStateText(
      "kit-state 1\namount=10\nx=1\ntext.t=a\namount=20\nx=2\ntext.t=b\nx=1", store, numbers,
      &texts));
  EXPECT_EQ(store.value(test::kAmount), 20);
  EXPECT_EQ(numbers, (std::vector<NumberEntry>{{"x", 1}, {"x", 2}, {"x", 1}}));
  EXPECT_EQ(texts, (std::vector<TextEntry>{{"t", "a"}, {"t", "b"}}));
}

TEST(StateReader, ReplacesNumbersAppendsTextsAndLeavesMissingParametersAlone) {
  ParamStore store(kSampleTable);
  store.setValue(test::kAmount, 77);
  std::vector<NumberEntry> numbers{{"old", 1}};
  std::vector<TextEntry> texts{{"old", "1"}};
  ASSERT_TRUE(readStateText("kit-state 1\nfreq=500\nnew=2\ntext.new=2\n", store, numbers, &texts));
  EXPECT_EQ(store.value(test::kAmount), 77);
  EXPECT_EQ(store.value(test::kFreq), 500);
  EXPECT_EQ(numbers, (std::vector<NumberEntry>{{"new", 2}}));
  EXPECT_EQ(texts, (std::vector<TextEntry>{{"old", "1"}, {"new", "2"}}));

  // The header alone changes no parameter and empties the number list.
  ASSERT_TRUE(readStateText("kit-state 1", store, numbers, &texts));
  EXPECT_EQ(store.value(test::kFreq), 500);
  EXPECT_TRUE(numbers.empty());
  EXPECT_EQ(texts.size(), 2u);
}

TEST(StateReader, WithoutATextListSkipsTextLinesOnly) {
  ParamStore store(kSampleTable);
  std::vector<NumberEntry> numbers;
  ASSERT_TRUE(readStateText("kit-state 1\ntext.amount=5\namount=6\ntext.x=1\nui.zoom=2\n", store,
                            numbers, nullptr));
  EXPECT_EQ(store.value(test::kAmount), 6);
  EXPECT_EQ(numbers, (std::vector<NumberEntry>{{"ui.zoom", 2}}));
}

std::string withCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(StateReader, CrLfTextReadsLikeLfText) {
  const std::string lf =
      "kit-state 1\ngain=-3\nfreq=440\non=0\nmode=2\nui.zoom=1.25\ntext.kit.preset=Name\n"
      "text.empty=\n";
  ParamStore a(kSampleTable), b(kSampleTable);
  std::vector<NumberEntry> na, nb;
  std::vector<TextEntry> ta, tb;
  ASSERT_TRUE(readStateText(lf, a, na, &ta));
  ASSERT_TRUE(readStateText(withCrLf(lf), b, nb, &tb));
  EXPECT_EQ(valuesOf(a), valuesOf(b));
  EXPECT_NE(valuesOf(a), defaults());
  EXPECT_EQ(na, nb);
  EXPECT_EQ(ta, tb);
  EXPECT_EQ(tb.at(0).value, "Name");
}

TEST(StateText, SaveReadSaveGivesTheSameBytes) {
  ParamStore store(kSampleTable);
  store.setValue(test::kGain, -60);
  store.setValue(test::kFreq, 632.45553203367588);
  store.setValue(test::kTime, 1.0 / 7.0);
  store.setValue(test::kPan, -0.0);
  store.setValue(test::kMode, 4);
  store.setValue(test::kRatio, 0.2f);
  const std::vector<NumberEntry> numbers{{"ui.zoom", 1.5}, {"ui.glow", 0.5f}, {"product.x", -1e-300}};
  const std::vector<TextEntry> texts{{"kit.preset", "A = B"}, {"kit.other", escapeText("x\ny\\")}};
  const std::string saved = writeStateText(store, numbers, texts);

  ParamStore loaded(kSampleTable);
  std::vector<NumberEntry> readNumbers;
  std::vector<TextEntry> readTexts;
  ASSERT_TRUE(readStateText(saved, loaded, readNumbers, &readTexts));
  EXPECT_EQ(readNumbers, numbers);
  EXPECT_EQ(readTexts, texts);
  EXPECT_EQ(writeStateText(loaded, readNumbers, readTexts), saved);
}

TEST(StateText, AWholeStateTravelsEscapedInsideAnother) {
  ParamStore inner(kSampleTable);
  inner.setValue(test::kAmount, 12.5);
  const std::string innerText = writeStateText(inner, {}, std::vector<TextEntry>{{"a\\b", "c"}});

  const ParamStore outer(kSampleTable);
  const std::string outerText =
      writeStateText(outer, {}, std::vector<TextEntry>{{"kit.other", escapeText(innerText)}});
  ParamStore back(kSampleTable);
  std::vector<NumberEntry> numbers;
  std::vector<TextEntry> texts;
  ASSERT_TRUE(readStateText(outerText, back, numbers, &texts));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(back.value(test::kAmount), 30);  // the inner text set nothing
  EXPECT_EQ(unescapeText(texts[0].value), innerText);
}

TEST(EscapedText, EscapesBackslashesAndLineFeedsAndDropsCRs) {
  const struct {
    std::string_view plain;
    std::string_view escaped;
  } cases[] = {
      {"plain", "plain"},
      {"a\\b", "a\\\\b"},
      {"l1\nl2", "l1\\nl2"},
      {"a\r\nb\r", "a\\nb"},
      {"\\n", "\\\\n"},
      {"", ""},
      {std::string_view("nul\0byte", 8), std::string_view("nul\0byte", 8)},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeText(c.plain), c.escaped) << c.plain;
}

TEST(EscapedText, UnescapesEveryBackslashPair) {
  const struct {
    std::string_view escaped;
    std::string_view plain;
  } cases[] = {
      {"\\n", "\n"}, {"\\\\", "\\"}, {"\\x", "x"},   {"\\\\n", "\\n"},
      {"end\\", "end\\"},  // a lone backslash at the end stays
      {"\\", "\\"},  {"a\\\\\\", "a\\\\"}, {"\\r", "r"},
  };
  for (const auto& c : cases) EXPECT_EQ(unescapeText(c.escaped), c.plain) << c.escaped;
}

TEST(EscapedText, RoundTripsEverythingButCRs) {
  const std::string_view texts[] = {
      "kit-state 1\r\namount=5\r\ntext.kit.preset=a\\b\r\n",
      "\\\\\\\n\n\\",
      "trailing backslash\\",
      "\r\r\r",
  };
  for (std::string_view text : texts) {
    const std::string escaped = escapeText(text);
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    EXPECT_EQ(escaped.find('\r'), std::string::npos);
    std::string withoutCr;
    for (char c : text)
      if (c != '\r') withoutCr += c;
    EXPECT_EQ(unescapeText(escaped), withoutCr);
  }
}

}  // namespace
}  // namespace kit
