#include "platform/vst3_adaptor/component_face.h"

#include "platform/vst3_adaptor/core.h"
#include "platform/vst3_adaptor/guard.h"

namespace vst3adaptor {

using namespace vst3abi;

tresult ComponentFace::queryInterface(const char* iid, void** obj) noexcept {
  return guarded(kInternalError, [&] { return core_.queryInterface(iid, obj); });
}
uint32 ComponentFace::addRef() noexcept { return core_.addRef(); }
uint32 ComponentFace::release() noexcept { return core_.release(); }

tresult ComponentFace::initialize(FUnknown* context) noexcept {
  return guarded(kInternalError, [&] { return core_.initialize(context); });
}
tresult ComponentFace::terminate() noexcept {
  return guarded(kInternalError, [&] { return core_.terminate(); });
}

// The controller is this same object: the host asks it for IEditController.
tresult ComponentFace::getControllerClassId(char*) noexcept { return kNotImplemented; }

tresult ComponentFace::setIoMode(IoMode) noexcept { return kResultOk; }

int32 ComponentFace::getBusCount(MediaType type, BusDirection dir) noexcept {
  return guarded(0, [&] {
    if (type != kAudio || (dir != kInput && dir != kOutput)) return 0;
    return static_cast<int32>(core_.buses().buses(dir).size());
  });
}

tresult ComponentFace::getBusInfo(MediaType type, BusDirection dir, int32 index,
                                  BusInfo& bus) noexcept {
  return guarded(kInternalError, [&] {
    if (type != kAudio || !core_.buses().find(dir, index)) return kInvalidArgument;
    core_.buses().describe(dir, index, bus);
    return kResultOk;
  });
}

// Every input channel of the main bus goes to the same channel of the main
// output.
tresult ComponentFace::getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) noexcept {
  return guarded(kInternalError, [&] {
    const Bus* in = core_.buses().find(kInput, inInfo.busIndex);
    const Bus* out = core_.buses().find(kOutput, 0);
    if (inInfo.mediaType != kAudio || !in || !in->main || !out || inInfo.channel < 0 ||
        inInfo.channel >= in->channels || inInfo.channel >= out->channels)
      return kResultFalse;
    outInfo = RoutingInfo{kAudio, 0, inInfo.channel};
    return kResultOk;
  });
}

tresult ComponentFace::activateBus(MediaType type, BusDirection dir, int32 index,
                                   TBool state) noexcept {
  return guarded(kInternalError, [&] {
    Bus* bus = type == kAudio ? core_.buses().find(dir, index) : nullptr;
    if (!bus) return kInvalidArgument;
    bus->active = state != 0;
    return kResultOk;
  });
}

tresult ComponentFace::setActive(TBool state) noexcept {
  return guarded(kInternalError, [&] { return core_.setActive(state != 0); });
}
tresult ComponentFace::setState(IBStream* state) noexcept {
  return guarded(kInternalError, [&] { return core_.loadState(state); });
}
tresult ComponentFace::getState(IBStream* state) noexcept {
  return guarded(kInternalError, [&] { return core_.saveState(state); });
}

tresult ComponentFace::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) noexcept {
  return guarded(kInternalError, [&] {
    if (numIns < 0 || numOuts < 0) return kInvalidArgument;
    return core_.buses().accepts(inputs, numIns, outputs, numOuts) ? kResultTrue : kResultFalse;
  });
}

tresult ComponentFace::getBusArrangement(BusDirection dir, int32 index,
                                         SpeakerArrangement& arr) noexcept {
  return guarded(kInternalError, [&] {
    const Bus* bus = core_.buses().find(dir, index);
    if (!bus) return kInvalidArgument;
    arr = bus->arrangement;
    return kResultOk;
  });
}

tresult ComponentFace::canProcessSampleSize(int32 symbolicSampleSize) noexcept {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 ComponentFace::getLatencySamples() noexcept {
  return guarded(0u, [&] { return core_.latency(); });
}

tresult ComponentFace::setupProcessing(ProcessSetup& setup) noexcept {
  return guarded(kInternalError, [&] { return core_.setupProcessing(setup); });
}
tresult ComponentFace::setProcessing(TBool state) noexcept {
  return guarded(kInternalError, [&] { return core_.setProcessing(state != 0); });
}
tresult ComponentFace::process(ProcessData& data) noexcept {
  return guarded(kInternalError, [&] { return core_.process(data); });
}
uint32 ComponentFace::getTailSamples() noexcept {
  return guarded(0u, [&] { return core_.tail(); });
}

// What the CLAP transport carries.
uint32 ComponentFace::getProcessContextRequirements() noexcept {
  using R = IProcessContextRequirements;
  return R::kNeedTempo | R::kNeedTimeSignature | R::kNeedProjectTimeMusic |
         R::kNeedBarPositionMusic | R::kNeedCycleMusic | R::kNeedTransportState;
}

}  // namespace vst3adaptor
