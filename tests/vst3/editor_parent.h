// A host's window for the editor of the VST 3 face, and the input a person
// gives it, as the platform's hosts have it: on Linux an X11 window under
// the test's private virtual display with input through XTest, on Windows
// an HWND with input as window messages. Positions are in the editor's own
// pixels, from its top-left corner.
#pragma once

#include <memory>
#include <string>

#include "tools/vst3host/plugin.h"

namespace vst3_test {

class EditorParent {
 public:
  // Null, with the reason, when the platform can make no window here.
  static std::unique_ptr<EditorParent> make(vst3host::Host& host, std::string& why);
  virtual ~EditorParent() = default;

  // What the view is attached to, and as which kind of window.
  virtual void* handle() const = 0;
  virtual const char* platformType() const = 0;
  // The editor's window inside, if there is one, and its size.
  virtual bool hasChild() const = 0;
  virtual int childWidth() const = 0;
  virtual int childHeight() const = 0;

  // One turn of the host's main loop: the window system caught up and the
  // plug-in's timers run.
  virtual void turn() = 0;
  virtual void moveTo(int x, int y) = 0;
  // Button 1 is the left one, 3 the right one, at the pointer.
  virtual void button(int which, bool down) = 0;
};

}  // namespace vst3_test
