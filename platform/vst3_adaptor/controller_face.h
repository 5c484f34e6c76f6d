// The edit-controller face of the shared object, with its units.
#pragma once

#include "vst3abi/controller.h"

namespace vst3adaptor {

class Core;

class ControllerFace final : public vst3abi::IEditController, public vst3abi::IUnitInfo {
 public:
  explicit ControllerFace(Core& core) : core_(core) {}
  ControllerFace(const ControllerFace&) = delete;
  ControllerFace& operator=(const ControllerFace&) = delete;

  using tresult = vst3abi::tresult;
  using int32 = vst3abi::int32;
  using uint32 = vst3abi::uint32;
  using ParamID = vst3abi::ParamID;
  using ParamValue = vst3abi::ParamValue;
  using ProgramListID = vst3abi::ProgramListID;

  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) noexcept override;
  uint32 VST3ABI_CALL addRef() noexcept override;
  uint32 VST3ABI_CALL release() noexcept override;

  tresult VST3ABI_CALL initialize(vst3abi::FUnknown* context) noexcept override;
  tresult VST3ABI_CALL terminate() noexcept override;

  tresult VST3ABI_CALL setComponentState(vst3abi::IBStream* state) noexcept override;
  tresult VST3ABI_CALL setState(vst3abi::IBStream* state) noexcept override;
  tresult VST3ABI_CALL getState(vst3abi::IBStream* state) noexcept override;
  int32 VST3ABI_CALL getParameterCount() noexcept override;
  tresult VST3ABI_CALL getParameterInfo(int32 paramIndex,
                                        vst3abi::ParameterInfo& info) noexcept override;
  tresult VST3ABI_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                             vst3abi::String128 string) noexcept override;
  tresult VST3ABI_CALL getParamValueByString(ParamID id, vst3abi::char16* string,
                                             ParamValue& valueNormalized) noexcept override;
  ParamValue VST3ABI_CALL normalizedParamToPlain(ParamID id,
                                                 ParamValue valueNormalized) noexcept override;
  ParamValue VST3ABI_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) noexcept override;
  ParamValue VST3ABI_CALL getParamNormalized(ParamID id) noexcept override;
  tresult VST3ABI_CALL setParamNormalized(ParamID id, ParamValue value) noexcept override;
  tresult VST3ABI_CALL setComponentHandler(vst3abi::IComponentHandler* handler) noexcept override;
  vst3abi::IPlugView* VST3ABI_CALL createView(vst3abi::IdString name) noexcept override;

  int32 VST3ABI_CALL getUnitCount() noexcept override;
  tresult VST3ABI_CALL getUnitInfo(int32 unitIndex, vst3abi::UnitInfo& info) noexcept override;
  int32 VST3ABI_CALL getProgramListCount() noexcept override;
  tresult VST3ABI_CALL getProgramListInfo(int32 listIndex,
                                          vst3abi::ProgramListInfo& info) noexcept override;
  tresult VST3ABI_CALL getProgramName(ProgramListID listId, int32 programIndex,
                                      vst3abi::String128 name) noexcept override;
  tresult VST3ABI_CALL getProgramInfo(ProgramListID listId, int32 programIndex,
                                      vst3abi::IdString attributeId,
                                      vst3abi::String128 attributeValue) noexcept override;
  tresult VST3ABI_CALL hasProgramPitchNames(ProgramListID listId, int32 programIndex) noexcept override;
  tresult VST3ABI_CALL getProgramPitchName(ProgramListID listId, int32 programIndex,
                                           vst3abi::int16 midiPitch,
                                           vst3abi::String128 name) noexcept override;
  vst3abi::UnitID VST3ABI_CALL getSelectedUnit() noexcept override;
  tresult VST3ABI_CALL selectUnit(vst3abi::UnitID unitId) noexcept override;
  tresult VST3ABI_CALL getUnitByBus(vst3abi::MediaType type, vst3abi::BusDirection dir,
                                    int32 busIndex, int32 channel,
                                    vst3abi::UnitID& unitId) noexcept override;
  tresult VST3ABI_CALL setUnitProgramData(int32 listOrUnitId, int32 programIndex,
                                          vst3abi::IBStream* data) noexcept override;

 private:
  Core& core_;
};

}  // namespace vst3adaptor
