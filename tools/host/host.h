// The host side a plug-in talks to: the host record with its identity, the
// host extensions a plug-in may call, and records of every call (counters,
// last arguments) that a test can read. Each extension can be withheld, to
// check that a plug-in skips what the host does not offer. The host also
// follows the plug-in's lifecycle and writes down misuse it can see.
//
// One Host serves one plug-in instance, as the record tells the host which
// plug-in is calling.
#pragma once

#include <clapabi/clapabi.h>
#include <clapabi/presets.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace host {

enum class Lifecycle {
  None,        // no plug-in yet
  Creating,    // inside the factory's create
  Created,     // created (and initialised), not active
  Activating,  // inside activate
  Activated,
  Processing,  // between start and stop processing
  Destroyed,
};
const char* lifecycleName(Lifecycle state);

struct Identity {
  std::string name = "kit test host";
  std::string vendor = "Velmo";
  std::string url = "";
  std::string version = "1.0.0";
};

struct ParamsCalls {
  int rescans = 0;
  std::uint32_t lastRescanFlags = 0;
  std::uint32_t rescanFlagsSeen = 0;  // every flag of every rescan, or-ed
  int clears = 0;
  clapabi::Id lastClearId = clapabi::kInvalidId;
  std::uint32_t lastClearFlags = 0;
  int flushRequests = 0;
};

struct GuiCalls {
  int resizeRequests = 0;
  std::uint32_t lastWidth = 0;
  std::uint32_t lastHeight = 0;
  int resizeHintsChanged = 0;
  int showRequests = 0;
  int hideRequests = 0;
  int closed = 0;
  bool lastClosedWasDestroyed = false;
};

struct GuiAnswers {
  bool resize = true;
  bool show = true;
  bool hide = true;
};

struct TimerCalls {
  int registers = 0;
  int unregisters = 0;
  int failedUnregisters = 0;  // ids that were not registered
  std::uint32_t lastPeriodMs = 0;
  std::map<clapabi::Id, std::uint32_t> active;  // id -> period in ms
  int fired = 0;                                // on-timer calls made by fireTimers
};

// One item the host adds to a plug-in's context menu.
struct MenuItem {
  clapabi::ContextMenuItemKind kind = clapabi::kContextMenuEntry;
  std::string label;  // label, or title text
  bool enabled = true;
  bool checked = false;
  clapabi::Id actionId = 0;
};

struct MenuAnswers {
  std::vector<MenuItem> items;  // added by every populate, in order
  bool populate = true;
  bool perform = true;
  bool canPopup = false;
  bool popup = false;
  // Add items even where the builder says it does not support their kind.
  bool addUnsupported = false;
};

struct MenuCalls {
  int populates = 0;
  int draftCalls = 0;  // calls that came through the draft id's table
  clapabi::ContextMenuTarget lastPopulateTarget{};
  // Per configured item of the last populate: the builder's supports answer
  // and its add-item answer (false when not added).
  std::vector<bool> lastSupported;
  std::vector<bool> lastAdded;
  int performs = 0;
  clapabi::ContextMenuTarget lastPerformTarget{};
  clapabi::Id lastAction = clapabi::kInvalidId;
  int canPopups = 0;
  int popups = 0;
  clapabi::ContextMenuTarget lastPopupTarget{};
  std::int32_t lastPopupScreen = 0;
  std::int32_t lastPopupX = 0;
  std::int32_t lastPopupY = 0;
};

// The plug-in's reports on preset loads, through the preset-load extension.
struct PresetLoadCalls {
  int loaded = 0;
  int errors = 0;      // on-error calls
  int draftCalls = 0;  // calls that came through the draft id's table
  std::uint32_t lastKind = 0;
  std::optional<std::string> lastLocation;
  std::optional<std::string> lastLoadKey;
  std::int32_t lastOsError = 0;
  std::string lastMessage;  // of the last on-error
};

struct RequestCalls {
  int restart = 0;
  int process = 0;
  int callback = 0;
};

class Host {
 public:
  // The constructing thread is the main thread from then on.
  explicit Host(Identity identity = {});
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const clapabi::Host* clap() const { return &record_; }
  std::thread::id mainThread() const { return mainThread_; }

  // Offers or withholds the host extension with that id (all of ours are
  // offered at first). The two context-menu ids, and the two preset-load
  // ids, are switched separately.
  void offer(std::string_view extensionId, bool offered);
  bool offers(std::string_view extensionId) const;
  // How often the plug-in asked for an extension id, offered or not.
  int extensionQueries(std::string_view extensionId) const;

  ParamsCalls params() const;
  int latencyChanged() const;
  GuiCalls gui() const;
  TimerCalls timers() const;
  int markDirty() const;
  MenuCalls menu() const;
  PresetLoadCalls presetLoad() const;
  RequestCalls requests() const;

  void setGuiAnswers(const GuiAnswers& answers);
  void setMenuAnswers(MenuAnswers answers);
  // The answer of the next timer registrations (true: ids are handed out).
  void setTimerRegisterAnswer(bool answer);
  // Runs after each latency notice is counted, outside the host's lock, as
  // a host that reacts at once does (some activate the plug-in again from
  // inside the notice).
  void setOnLatencyChanged(std::function<void()> reaction);

  // Calls the plug-in's on-timer for every registered timer once (main
  // thread); returns the number of calls made.
  int fireTimers();
  // Runs the plug-in's on-main-thread when it asked for a callback, as a
  // host's event loop does; returns whether it ran.
  bool runCallback();

  // What the host saw the plug-in do against the standard, one sentence
  // each, in order.
  std::vector<std::string> misuse() const;
  void recordMisuse(std::string text);
  void clearMisuse();

  // Kept up to date by Instance: the plug-in's state, the plug-in itself,
  // and whether the host is inside an audio-thread call (process, or a
  // params flush while processing).
  Lifecycle lifecycle() const;
  void setLifecycle(Lifecycle state);
  void attach(const clapabi::Plugin* plugin);
  void setInAudioCall(bool inside);

 private:
  friend struct HostCallbacks;

  enum class Rule { AnyThread, MainThread, NotInAudioCall };
  // Checks a host call against the plug-in's state and the calling thread;
  // the caller holds the lock.
  void check(const char* call, Rule rule);
  void misuseLocked(std::string text);

  Identity identity_;
  clapabi::Host record_{};
  std::thread::id mainThread_;

  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> withheld_;
  std::map<std::string, int, std::less<>> queries_;
  ParamsCalls params_;
  int latencyChanged_ = 0;
  std::function<void()> onLatencyChanged_;
  GuiCalls gui_;
  GuiAnswers guiAnswers_;
  TimerCalls timers_;
  bool timerRegisterAnswer_ = true;
  clapabi::Id nextTimerId_ = 1;
  int markDirty_ = 0;
  MenuCalls menu_;
  MenuAnswers menuAnswers_;
  PresetLoadCalls presetLoad_;
  RequestCalls requests_;
  bool callbackPending_ = false;
  std::vector<std::string> misuse_;
  Lifecycle lifecycle_ = Lifecycle::None;
  const clapabi::Plugin* plugin_ = nullptr;
  bool inAudioCall_ = false;
};

}  // namespace host
