// The fixture of the editor tests of the VST 3 face on either platform: the
// plug-in, its view attached to a parent of the platform's (editor_parent.h)
// through the host's frame, turns of the host's loop in which a processing
// host also runs a block, and a person's input.
#pragma once

#include <gtest/gtest.h>

#include "tests/vst3/editor_parent.h"
#include "tests/vst3/vexa_suite.h"
#include "tools/vst3host/audio_block.h"

namespace vst3_test {

struct EditorFace : VexaSuite<> {
  void SetUp() override {
    std::string why;
    parent = EditorParent::make(host, why);
    if (!parent) GTEST_SKIP() << why;
    plugin = create();
    ASSERT_NE(plugin, nullptr);
  }
  void TearDown() override {
    close();
    plugin.reset();
    parent.reset();
  }
  // createView, the frame, attached, and a few turns for the first frame.
  void open() {
    view = plugin->controller()->createView(vst3abi::kEditorViewName);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&host.frame), vst3abi::kResultOk);
    ASSERT_EQ(view->attached(parent->handle(), parent->platformType()), vst3abi::kResultOk);
    ticks(6);
  }
  void close() {
    if (!view) return;
    view->removed();
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
  }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) {
      parent->turn();
      if (processing) processBlock();
    }
  }
  // A block as a DAW runs it: the edits the host was told of since the last
  // block come back as parameter changes.
  void processBlock() {
    changes.clear();
    for (std::size_t i = echoed; i < host.handler.edits.size(); ++i) {
      const vst3host::Edit& e = host.handler.edits[i];
      if (e.kind == vst3host::Edit::Perform) changes.add(e.id, 0, e.value);
    }
    echoed = host.handler.edits.size();
    audio.setChanges(&changes);
    plugin->processor()->process(audio.data());
  }
  void moveTo(int x, int y) {
    parent->moveTo(x, y);
    ticks(1);
  }
  void button(int which, bool down) {
    parent->button(which, down);
    ticks(1);
  }
  void click(int which, int x, int y) {
    moveTo(x, y);
    button(which, true);
    button(which, false);
    ticks(2);
  }
  void drag(int x, int fromY, int toY, int steps) {
    moveTo(x, fromY);
    button(1, true);
    for (int i = 1; i <= steps; ++i) moveTo(x, fromY + (toY - fromY) * i / steps);
    button(1, false);
    ticks(2);
  }

  std::unique_ptr<EditorParent> parent;
  std::unique_ptr<vst3host::Plugin> plugin;
  vst3abi::IPlugView* view = nullptr;
  bool processing = false;
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(256);
  vst3host::ParameterChanges changes;
  std::size_t echoed = 0;
};

}  // namespace vst3_test
