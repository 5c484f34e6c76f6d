// The edit-controller side: parameters, the host's component handler with
// its context menus, units, and the host application.
#pragma once

#include "vst3abi/base.h"
#include "vst3abi/processing.h"

namespace vst3abi {

class IPlugView;

using ProgramListID = int32;
inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;

struct ParameterInfo {
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount;  // 0: continuous; else the number of steps above the lowest value
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

// What restartComponent asks the host to read anew.
enum RestartFlags : int32 {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
  kKeyswitchChanged = 1 << 10,
  kParamIDMappingChanged = 1 << 11,
};

// The host's side of the controller.
class IComponentHandler : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  virtual tresult VST3ABI_CALL beginEdit(ParamID id) = 0;
  virtual tresult VST3ABI_CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult VST3ABI_CALL endEdit(ParamID id) = 0;
  virtual tresult VST3ABI_CALL restartComponent(int32 flags) = 0;

 protected:
  ~IComponentHandler() = default;
};

class IComponentHandler2 : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
  virtual tresult VST3ABI_CALL setDirty(TBool state) = 0;
  virtual tresult VST3ABI_CALL requestOpenEditor(IdString name) = 0;
  virtual tresult VST3ABI_CALL startGroupEdit() = 0;
  virtual tresult VST3ABI_CALL finishGroupEdit() = 0;

 protected:
  ~IComponentHandler2() = default;
};

// One row of a context menu.
struct IContextMenuItem {
  enum Flags : int32 {
    kIsSeparator = 1 << 0,
    kIsDisabled = 1 << 1,
    kIsChecked = 1 << 2,
    kIsGroupStart = 1 << 3 | kIsDisabled,
    kIsGroupEnd = 1 << 4 | kIsSeparator,
  };
  String128 name;
  int32 tag;
  int32 flags;
};

// What runs when a row is chosen.
class IContextMenuTarget : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);
  virtual tresult VST3ABI_CALL executeMenuItem(int32 tag) = 0;

 protected:
  ~IContextMenuTarget() = default;
};

// A menu the host makes and fills with its own rows for a parameter.
class IContextMenu : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);
  using Item = IContextMenuItem;
  virtual int32 VST3ABI_CALL getItemCount() = 0;
  virtual tresult VST3ABI_CALL getItem(int32 index, Item& item, IContextMenuTarget** target) = 0;
  virtual tresult VST3ABI_CALL addItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult VST3ABI_CALL removeItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult VST3ABI_CALL popup(int32 x, int32 y) = 0;

 protected:
  ~IContextMenu() = default;
};

class IComponentHandler3 : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);
  // The menu belongs to the caller (one reference); paramID may be null.
  virtual IContextMenu* VST3ABI_CALL createContextMenu(IPlugView* plugView,
                                                       const ParamID* paramID) = 0;

 protected:
  ~IComponentHandler3() = default;
};

class IEditController : public IPluginBase {
 public:
  static constexpr Id kIid = makeId(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  virtual tresult VST3ABI_CALL setComponentState(IBStream* state) = 0;
  virtual tresult VST3ABI_CALL setState(IBStream* state) = 0;
  virtual tresult VST3ABI_CALL getState(IBStream* state) = 0;
  virtual int32 VST3ABI_CALL getParameterCount() = 0;
  virtual tresult VST3ABI_CALL getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult VST3ABI_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                     String128 string) = 0;
  virtual tresult VST3ABI_CALL getParamValueByString(ParamID id, char16* string,
                                                     ParamValue& valueNormalized) = 0;
  virtual ParamValue VST3ABI_CALL normalizedParamToPlain(ParamID id,
                                                         ParamValue valueNormalized) = 0;
  virtual ParamValue VST3ABI_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue VST3ABI_CALL getParamNormalized(ParamID id) = 0;
  virtual tresult VST3ABI_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult VST3ABI_CALL setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* VST3ABI_CALL createView(IdString name) = 0;

 protected:
  ~IEditController() = default;
};

// The view name createView knows.
inline constexpr char kEditorViewName[] = "editor";

struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};

// The controller's units: groups of parameters, in a tree under the root.
class IUnitInfo : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
  virtual int32 VST3ABI_CALL getUnitCount() = 0;
  virtual tresult VST3ABI_CALL getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 VST3ABI_CALL getProgramListCount() = 0;
  virtual tresult VST3ABI_CALL getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  virtual tresult VST3ABI_CALL getProgramName(ProgramListID listId, int32 programIndex,
                                              String128 name) = 0;
  virtual tresult VST3ABI_CALL getProgramInfo(ProgramListID listId, int32 programIndex,
                                              IdString attributeId, String128 attributeValue) = 0;
  virtual tresult VST3ABI_CALL hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult VST3ABI_CALL getProgramPitchName(ProgramListID listId, int32 programIndex,
                                                   int16 midiPitch, String128 name) = 0;
  virtual UnitID VST3ABI_CALL getSelectedUnit() = 0;
  virtual tresult VST3ABI_CALL selectUnit(UnitID unitId) = 0;
  virtual tresult VST3ABI_CALL getUnitByBus(MediaType type, BusDirection dir, int32 busIndex,
                                            int32 channel, UnitID& unitId) = 0;
  virtual tresult VST3ABI_CALL setUnitProgramData(int32 listOrUnitId, int32 programIndex,
                                                  IBStream* data) = 0;

 protected:
  ~IUnitInfo() = default;
};

// The host's context handed to initialize and to the factory.
class IHostApplication : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
  virtual tresult VST3ABI_CALL getName(String128 name) = 0;
  virtual tresult VST3ABI_CALL createInstance(char* cid, char* iid, void** obj) = 0;

 protected:
  ~IHostApplication() = default;
};

// ---- layout checks -----------------------------------------------------------

static_assert(sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, title) == 4);
static_assert(offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516);
static_assert(offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(IContextMenuItem) == 264);
static_assert(sizeof(UnitInfo) == 268);
static_assert(offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264);

}  // namespace vst3abi
