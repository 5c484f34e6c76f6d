-- Run by ardour7-lua: a new session with one stereo track and Vexa (VST 3)
-- on it, its parameters set as given, saved and closed.
-- Arguments: SESSION_DIR NAME [INDEX=PLAIN_VALUE ...]
local dir, name = arg[1], arg[2]
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session(dir, name, 48000)
assert(s, "no session")

local tracks = s:new_audio_track(2, 2, nil, 1, "Vexa Track", ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true, false)
local track = tracks:front()
local vexa = ARDOUR.LuaAPI.new_plugin(s, "Vexa", ARDOUR.PluginType.VST3, "")
assert(not vexa:isnil(), "Vexa is not among Ardour's VST3 plug-ins")
assert(track:add_processor_by_index(vexa, 0, nil, true) == 0, "Vexa could not be inserted")

for i = 3, #arg do
  local index, value = string.match(arg[i], "^(%d+)=(.+)$")
  assert(ARDOUR.LuaAPI.set_processor_param(vexa, tonumber(index), tonumber(value)))
end
-- The host hands a change to the plug-in in its next process cycle; what is
-- saved before then is the old value.
ARDOUR.LuaAPI.wait_for_process_callback(4, 2000)
print("latency " .. vexa:to_insert():signal_latency())
s:save_state("", false, false, false, false, false)
close_session()
