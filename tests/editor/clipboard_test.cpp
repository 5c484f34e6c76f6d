// The clipboard's text as another program offers it, read through the
// native layer and the framework's forwarder. Needs a display (skipped
// without one); each test process has its own virtual server.
#include <gtest/gtest.h>

#include <chrono>

#include "kit/ui/clipboard.h"
#include "platform/window/clipboard.h"
#include "tests/editor/clipboard_owner.h"
#include "tests/window/window_test_support.h"

namespace editor_test {
namespace {

using std::chrono::milliseconds;
using Offer = ClipboardOwner::Offer;

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
  }
};

TEST_F(ClipboardTest, TextComesAsUtf8WhicheverTextFormTheOwnerOffers) {
  struct Case {
    const char* what;
    std::vector<Offer> offers;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", {{"UTF8_STRING", "Warm pad"}}, "Warm pad"},
      {"accented, kept as UTF-8", {{"UTF8_STRING", "Cr\xc3\xa8me"}}, "Cr\xc3\xa8me"},
      {"two lines kept as they are", {{"UTF8_STRING", "one\ntwo"}}, "one\ntwo"},
      {"a counted terminating zero", {{"UTF8_STRING", std::string("pad\0", 4)}}, "pad"},
      {"Latin-1 only", {{"STRING", "Cr\xe8me"}}, "Cr\xc3\xa8me"},
      {"UTF-8 preferred over Latin-1", {{"STRING", "latin"}, {"UTF8_STRING", "utf"}}, "utf"},
      {"an image only", {{"image/png", "\x89PNG...."}}, ""},
      {"empty text", {{"UTF8_STRING", ""}}, ""},
  };
  for (const Case& c : cases) {
    ClipboardOwner owner(c.offers);
    ASSERT_TRUE(owner.owns()) << c.what;
    EXPECT_EQ(native::clipboardText(milliseconds(1000)), c.expected) << c.what;
    EXPECT_GE(owner.requests(), 1) << c.what;
  }
}

TEST_F(ClipboardTest, NoOwnerGivesNothingWithoutAsking) {
  EXPECT_EQ(native::clipboardText(milliseconds(1000)), "");
  EXPECT_EQ(kit::clipboardText(), "");
}

TEST_F(ClipboardTest, AnOwnerThatNeverAnswersGivesNothingWhenTheTimeIsUp) {
  ClipboardOwner owner(std::vector<Offer>{{"UTF8_STRING", "never sent"}}, false);
  ASSERT_TRUE(owner.owns());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(native::clipboardText(milliseconds(150)), "");
  const auto took = std::chrono::steady_clock::now() - start;
  // A bound on the wait, not a speed measurement: a hung owner must not
  // hang the editor.
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_EQ(native::clipboardText(milliseconds(0)), "");
}

TEST_F(ClipboardTest, TheFrameworksClipboardReadsTheSameText) {
  ClipboardOwner owner(std::vector<Offer>{{"UTF8_STRING", "Warm pad"}});
  EXPECT_EQ(kit::clipboardText(), "Warm pad");
}

}  // namespace
}  // namespace editor_test
