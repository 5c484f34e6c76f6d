// X errors on the layer's own connection are caught; errors on anyone
// else's connection still reach the handler its owner installed.
// gtest first: the X11 headers define macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "platform/window/x11/connection.h"
#include "tests/window/window_test_support.h"

namespace {

int foreignErrors = 0;
int countForeignError(Display*, XErrorEvent*) {
  ++foreignErrors;
  return 0;
}

// Provokes a BadWindow error on `display` and waits for it to arrive.
void causeError(Display* display) {
  XMapWindow(display, 0x1fffff0);
  XSync(display, False);
}

class ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = window_test::testDisplay();
    if (host_ == nullptr) GTEST_SKIP() << "no X display";
    ours_ = native::x11::Connection::open();
    ASSERT_NE(ours_, nullptr);
    foreignErrors = 0;
    previous_ = XSetErrorHandler(&countForeignError);
  }
  void TearDown() override {
    if (host_ != nullptr) XSetErrorHandler(previous_);
  }
  Display* host_ = nullptr;
  std::unique_ptr<native::x11::Connection> ours_;
  int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

TEST_F(ErrorTrapTest, CatchesOwnErrorsAndPassesOnOthers) {
  {
    native::x11::ErrorTrap outer(ours_->display());
    {
      native::x11::ErrorTrap inner(ours_->display());
      EXPECT_FALSE(inner.failed());
      causeError(ours_->display());
      EXPECT_TRUE(inner.failed());
      // The host's error, made while our traps are in place, is the host's.
      causeError(host_);
      EXPECT_EQ(foreignErrors, 1);
    }
    // The innermost trap took the error; the outer one saw none.
    EXPECT_FALSE(outer.failed());
    causeError(ours_->display());
    EXPECT_TRUE(outer.failed());
    outer.clear();
    EXPECT_FALSE(outer.failed());
  }
  EXPECT_EQ(foreignErrors, 1);
  // With no trap left, the host's handler is in place again.
  EXPECT_EQ(XSetErrorHandler(&countForeignError), &countForeignError);
  causeError(host_);
  EXPECT_EQ(foreignErrors, 2);
}

// An error that the server reports only later (the request was sent but not
// answered yet) is still caught: the trap waits for the answer on leaving.
TEST_F(ErrorTrapTest, WaitsForLateErrorsBeforeLeaving) {
  {
    native::x11::ErrorTrap trap(ours_->display());
    XMapWindow(ours_->display(), 0x1fffff0);
    XFlush(ours_->display());
  }
  // Had the error arrived after the trap, it would have gone to the handler
  // installed now, which counts it.
  XSync(ours_->display(), False);
  EXPECT_EQ(foreignErrors, 0);
}

}  // namespace
