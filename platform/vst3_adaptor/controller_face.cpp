#include "platform/vst3_adaptor/controller_face.h"

#include <string>

#include "platform/vst3_adaptor/core.h"
#include "platform/vst3_adaptor/guard.h"
#include "vst3abi/utf16.h"

namespace vst3adaptor {

using namespace vst3abi;

namespace {
// Longest text accepted from the host for one value.
constexpr std::size_t kMaxTextUnits = 1024;
}  // namespace

tresult ControllerFace::queryInterface(const char* iid, void** obj) noexcept {
  return guarded(kInternalError, [&] { return core_.queryInterface(iid, obj); });
}
uint32 ControllerFace::addRef() noexcept { return core_.addRef(); }
uint32 ControllerFace::release() noexcept { return core_.release(); }

tresult ControllerFace::initialize(FUnknown* context) noexcept {
  return guarded(kInternalError, [&] { return core_.initialize(context); });
}
tresult ControllerFace::terminate() noexcept {
  return guarded(kInternalError, [&] { return core_.terminate(); });
}

// The component's state is the plug-in's own: loading it keeps the values
// the controller shows in step whichever order the host calls in.
tresult ControllerFace::setComponentState(IBStream* state) noexcept {
  return guarded(kInternalError, [&] { return core_.loadState(state); });
}
// Everything lives in the component's state; the controller keeps none.
tresult ControllerFace::setState(IBStream* state) noexcept {
  return state ? kResultOk : kInvalidArgument;
}
tresult ControllerFace::getState(IBStream* state) noexcept {
  return state ? kResultOk : kInvalidArgument;
}

int32 ControllerFace::getParameterCount() noexcept {
  return guarded(0, [&] { return static_cast<int32>(core_.params().size()); });
}

tresult ControllerFace::getParameterInfo(int32 paramIndex, ParameterInfo& info) noexcept {
  return guarded(kInternalError, [&] {
    if (paramIndex < 0 || static_cast<std::size_t>(paramIndex) >= core_.params().size())
      return kInvalidArgument;
    core_.params().describe(paramIndex, info);
    return kResultOk;
  });
}

tresult ControllerFace::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                              String128 string) noexcept {
  return guarded(kInternalError, [&] {
    if (!string) return kInvalidArgument;
    Core::MainCall call(core_);
    const int index = core_.params().indexOf(id);
    const auto* p = core_.extension<clapabi::PluginParams>(clapabi::kExtParams);
    if (index < 0 || !p || !p->valueToText) return kInvalidArgument;
    char text[256] = {};
    if (!p->valueToText(core_.plugin(), id, core_.params().toPlain(index, valueNormalized), text,
                        sizeof(text)))
      return kResultFalse;
    text[sizeof(text) - 1] = '\0';
    copyUtf16(string, 128, text);
    return kResultOk;
  });
}

tresult ControllerFace::getParamValueByString(ParamID id, char16* string,
                                              ParamValue& valueNormalized) noexcept {
  return guarded(kInternalError, [&] {
    if (!string) return kInvalidArgument;
    Core::MainCall call(core_);
    const int index = core_.params().indexOf(id);
    const auto* p = core_.extension<clapabi::PluginParams>(clapabi::kExtParams);
    if (index < 0 || !p || !p->textToValue) return kInvalidArgument;
    const std::string text = utf8FromUtf16(string, kMaxTextUnits);
    double plain = 0;
    if (!p->textToValue(core_.plugin(), id, text.c_str(), &plain)) return kResultFalse;
    valueNormalized = core_.params().toNormalised(index, plain);
    return kResultOk;
  });
}

ParamValue ControllerFace::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) noexcept {
  return guarded(0.0, [&] {
    const int index = core_.params().indexOf(id);
    return index < 0 ? 0.0 : core_.params().toPlain(index, valueNormalized);
  });
}

ParamValue ControllerFace::plainParamToNormalized(ParamID id, ParamValue plainValue) noexcept {
  return guarded(0.0, [&] {
    const int index = core_.params().indexOf(id);
    return index < 0 ? 0.0 : core_.params().toNormalised(index, plainValue);
  });
}

ParamValue ControllerFace::getParamNormalized(ParamID id) noexcept {
  return guarded(0.0, [&] {
    Core::MainCall call(core_);
    return core_.paramNormalised(id);
  });
}

tresult ControllerFace::setParamNormalized(ParamID id, ParamValue value) noexcept {
  return guarded(kInternalError, [&] { return core_.setParamFromHost(id, value); });
}

tresult ControllerFace::setComponentHandler(IComponentHandler* handler) noexcept {
  return guarded(kInternalError, [&] { return core_.setComponentHandler(handler); });
}

IPlugView* ControllerFace::createView(IdString name) noexcept {
  return guarded(static_cast<IPlugView*>(nullptr), [&] { return core_.createView(name); });
}

// ---- units -------------------------------------------------------------------

int32 ControllerFace::getUnitCount() noexcept {
  return guarded(0, [&] { return static_cast<int32>(core_.params().units().units().size()); });
}

tresult ControllerFace::getUnitInfo(int32 unitIndex, UnitInfo& info) noexcept {
  return guarded(kInternalError, [&] {
    const auto& units = core_.params().units().units();
    if (unitIndex < 0 || static_cast<std::size_t>(unitIndex) >= units.size())
      return kInvalidArgument;
    const UnitEntry& u = units[static_cast<std::size_t>(unitIndex)];
    info = UnitInfo{};
    info.id = u.id;
    info.parentUnitId = u.parent;
    copyUtf16(info.name, u.name);
    info.programListId = kNoProgramListId;
    return kResultOk;
  });
}

// No program lists: presets are the plug-in's own.
int32 ControllerFace::getProgramListCount() noexcept { return 0; }
tresult ControllerFace::getProgramListInfo(int32, ProgramListInfo&) noexcept {
  return kInvalidArgument;
}
tresult ControllerFace::getProgramName(ProgramListID, int32, String128) noexcept {
  return kInvalidArgument;
}
tresult ControllerFace::getProgramInfo(ProgramListID, int32, IdString, String128) noexcept {
  return kInvalidArgument;
}
tresult ControllerFace::hasProgramPitchNames(ProgramListID, int32) noexcept { return kResultFalse; }
tresult ControllerFace::getProgramPitchName(ProgramListID, int32, int16, String128) noexcept {
  return kInvalidArgument;
}

UnitID ControllerFace::getSelectedUnit() noexcept { return core_.selectedUnit; }

tresult ControllerFace::selectUnit(UnitID unitId) noexcept {
  return guarded(kInternalError, [&] {
    for (const UnitEntry& u : core_.params().units().units()) {
      if (u.id != unitId) continue;
      core_.selectedUnit = unitId;
      return kResultOk;
    }
    return kInvalidArgument;
  });
}

// Buses have no units of their own.
tresult ControllerFace::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) noexcept {
  return kResultFalse;
}
tresult ControllerFace::setUnitProgramData(int32, int32, IBStream*) noexcept {
  return kNotImplemented;
}

}  // namespace vst3adaptor
