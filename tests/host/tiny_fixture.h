// A loaded tiny module with one plug-in instance and its host, and the way
// tests ask the plug-in to call the host: a Command value through a flush.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/host/tiny_params.h"
#include "tools/host/events.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"

namespace tiny {

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    module = host::Module::load(TINY_MODULE, error);
    ASSERT_TRUE(module) << error;
    instance = host::Instance::create(*module, h, kCopyId, error);
    ASSERT_TRUE(instance) << error;
  }

  // Sets a parameter through a params flush (main thread while inactive).
  void set(clapabi::Id id, double value) {
    host::InputEventList in;
    in.add(host::makeParamValue(0, id, value));
    host::OutputEventList out;
    ASSERT_TRUE(instance->flush(in, out));
  }
  void command(int c) { set(kCommand, c); }
  double readout(clapabi::Id id) const { return instance->paramValue(id).value_or(-12345.0); }

  std::string error;
  std::unique_ptr<host::Module> module;  // declared first: destroyed last
  host::Host h;
  std::unique_ptr<host::Instance> instance;
};

}  // namespace tiny
