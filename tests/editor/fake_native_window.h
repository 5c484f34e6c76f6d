// A stand-in for the native window: it records what the editor window asks
// of it and lets a test deliver events and set the clock. It never makes a
// GL context, so the editor window gets no drawing context and its frames
// only clear (GL calls without a current context do nothing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/window/window.h"

namespace editor_test {

class FakeNativeWindow final : public native::Window {
 public:
  // What the editor window did, for the test to read after it handed the
  // window over.
  struct Calls {
    std::string title;
    std::uintptr_t parent = 0;
    std::uint32_t defaultWidth = 0, defaultHeight = 0;
    std::uint32_t width = 0, height = 0;
    int setSizes = 0;
    bool resizable = true;
    int realises = 0, unrealises = 0;
    int redisplays = 0;
    int processed = 0;
    int grabs = 0, givenBack = 0;
    bool focused = false;
    bool realiseAnswer = true;
    double now = 100.0;
  };

  explicit FakeNativeWindow(Calls& calls) : calls_(calls) {}
  ~FakeNativeWindow() override { unrealise(); }

  // Sends one event to the editor window, as the native layer would.
  void send(const native::Event& event) {
    if (handler_) handler_(event);
  }

  void setEventHandler(native::EventHandler handler) override { handler_ = std::move(handler); }
  void setTitle(std::string_view title) override { calls_.title = title; }
  void setParent(std::uintptr_t parent) override { calls_.parent = parent; }
  void setDefaultSize(std::uint32_t w, std::uint32_t h) override {
    calls_.defaultWidth = calls_.width = w;
    calls_.defaultHeight = calls_.height = h;
  }
  void setMinimumSize(std::uint32_t, std::uint32_t) override {}
  void setResizable(bool resizable) override { calls_.resizable = resizable; }
  bool realise() override {
    ++calls_.realises;
    realised_ = calls_.realiseAnswer;
    return realised_;
  }
  void unrealise() override {
    if (!realised_) return;
    ++calls_.unrealises;
    native::Event e;
    e.type = native::EventType::Unrealise;
    send(e);
    realised_ = false;
    visible_ = false;
  }
  bool realised() const override { return realised_; }
  void show() override { visible_ = realised_; }
  void hide() override { visible_ = false; }
  bool visible() const override { return visible_; }
  void setSize(std::uint32_t w, std::uint32_t h) override {
    ++calls_.setSizes;
    calls_.width = w;
    calls_.height = h;
  }
  std::uint32_t width() const override { return calls_.width; }
  std::uint32_t height() const override { return calls_.height; }
  void postRedisplay() override {
    ++calls_.redisplays;
    exposePending_ = true;
  }
  // Delivers the frame asked for, as the native layer does at the end.
  void processEvents() override {
    ++calls_.processed;
    if (realised_ && visible_ && exposePending_) {
      exposePending_ = false;
      native::Event e;
      e.type = native::EventType::Exposed;
      send(e);
    }
  }
  double time() const override { return calls_.now; }
  std::uintptr_t nativeHandle() const override { return realised_ ? 0x42 : 0; }
  bool makeCurrent() override { return false; }
  bool grabFocus() override {
    ++calls_.grabs;
    calls_.focused = realised_;
    return realised_;
  }
  bool hasFocus() const override { return calls_.focused; }
  void giveFocusToParent() override {
    ++calls_.givenBack;
    calls_.focused = false;
  }

 private:
  Calls& calls_;
  native::EventHandler handler_;
  bool realised_ = false;
  bool visible_ = false;
  bool exposePending_ = false;
};

}  // namespace editor_test
