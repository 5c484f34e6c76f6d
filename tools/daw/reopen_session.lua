-- Run by ardour7-lua: opens a saved session, prints Vexa's parameters and
-- latency as Ardour sees them, sets the parameters given, saves and closes.
-- Arguments: SESSION_DIR NAME [INDEX=PLAIN_VALUE ...]
local dir, name = arg[1], arg[2]
AudioEngine:set_backend("None (Dummy)", "", "")
local s = load_session(dir, name)
assert(s, "the session does not open")
local track = s:route_by_name("Vexa Track")
assert(not track:isnil(), "the track is gone")
local vexa = track:nth_plugin(0)
assert(not vexa:isnil() and vexa:name() == "Vexa", "Vexa is gone from the track")

for i = 3, #arg do
  local index, value = string.match(arg[i], "^(%d+)=(.+)$")
  assert(ARDOUR.LuaAPI.set_processor_param(vexa, tonumber(index), tonumber(value)))
end
ARDOUR.LuaAPI.wait_for_process_callback(4, 2000)

local plugin = vexa:to_insert():plugin(0)
for i = 0, plugin:parameter_count() - 1 do
  local n = plugin:nth_parameter(i, false)
  if plugin:parameter_is_input(n) then
    print(string.format("param %d %s %.4f", n, plugin:parameter_label(n),
                        ARDOUR.LuaAPI.get_processor_param(vexa, n, true)))
  end
end
print("latency " .. vexa:to_insert():signal_latency())
print("track latency " .. track:signal_latency())
s:save_state("", false, false, false, false, false)
close_session()
