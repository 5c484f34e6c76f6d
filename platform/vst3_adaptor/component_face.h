// The component and audio-processor face of the shared object.
#pragma once

#include "vst3abi/processing.h"

namespace vst3adaptor {

class Core;

class ComponentFace final : public vst3abi::IComponent,
                            public vst3abi::IAudioProcessor,
                            public vst3abi::IProcessContextRequirements {
 public:
  explicit ComponentFace(Core& core) : core_(core) {}
  ComponentFace(const ComponentFace&) = delete;
  ComponentFace& operator=(const ComponentFace&) = delete;

  using tresult = vst3abi::tresult;
  using int32 = vst3abi::int32;
  using uint32 = vst3abi::uint32;

  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) noexcept override;
  uint32 VST3ABI_CALL addRef() noexcept override;
  uint32 VST3ABI_CALL release() noexcept override;

  tresult VST3ABI_CALL initialize(vst3abi::FUnknown* context) noexcept override;
  tresult VST3ABI_CALL terminate() noexcept override;

  tresult VST3ABI_CALL getControllerClassId(char* classId) noexcept override;
  tresult VST3ABI_CALL setIoMode(vst3abi::IoMode mode) noexcept override;
  int32 VST3ABI_CALL getBusCount(vst3abi::MediaType type, vst3abi::BusDirection dir) noexcept override;
  tresult VST3ABI_CALL getBusInfo(vst3abi::MediaType type, vst3abi::BusDirection dir, int32 index,
                                  vst3abi::BusInfo& bus) noexcept override;
  tresult VST3ABI_CALL getRoutingInfo(vst3abi::RoutingInfo& inInfo,
                                      vst3abi::RoutingInfo& outInfo) noexcept override;
  tresult VST3ABI_CALL activateBus(vst3abi::MediaType type, vst3abi::BusDirection dir, int32 index,
                                   vst3abi::TBool state) noexcept override;
  tresult VST3ABI_CALL setActive(vst3abi::TBool state) noexcept override;
  tresult VST3ABI_CALL setState(vst3abi::IBStream* state) noexcept override;
  tresult VST3ABI_CALL getState(vst3abi::IBStream* state) noexcept override;

  tresult VST3ABI_CALL setBusArrangements(vst3abi::SpeakerArrangement* inputs, int32 numIns,
                                          vst3abi::SpeakerArrangement* outputs,
                                          int32 numOuts) noexcept override;
  tresult VST3ABI_CALL getBusArrangement(vst3abi::BusDirection dir, int32 index,
                                         vst3abi::SpeakerArrangement& arr) noexcept override;
  tresult VST3ABI_CALL canProcessSampleSize(int32 symbolicSampleSize) noexcept override;
  uint32 VST3ABI_CALL getLatencySamples() noexcept override;
  tresult VST3ABI_CALL setupProcessing(vst3abi::ProcessSetup& setup) noexcept override;
  tresult VST3ABI_CALL setProcessing(vst3abi::TBool state) noexcept override;
  tresult VST3ABI_CALL process(vst3abi::ProcessData& data) noexcept override;
  uint32 VST3ABI_CALL getTailSamples() noexcept override;

  uint32 VST3ABI_CALL getProcessContextRequirements() noexcept override;

 private:
  Core& core_;
};

}  // namespace vst3adaptor
