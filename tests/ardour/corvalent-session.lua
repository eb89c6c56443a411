-- Run by ardour7-lua: makes a session whose one stereo track plays a WAV file
-- through the pedal's VST3 plug-in, and prints the plug-in as Ardour lists it
-- and its parameters as Ardour shows them.
--   corvalent-session.lua SESSION_DIR NAME INPUT.wav FRAMES SETTING...
-- A setting INDEX=VALUE sets a parameter; INDEX=VALUE@FRAME adds an automation
-- step to VALUE at FRAME, which must fall on a beat at 120 bpm (a multiple of
-- 24000 frames), where Ardour's beat-time automation lands exactly. Values are
-- Ardour's: the mode as its list index, the rest from 0 to 1.
local dir, name, input, frames = arg[1], arg[2], arg[3], tonumber(arg[4])
assert(dir and name and input and frames,
       "usage: corvalent-session.lua DIR NAME INPUT FRAMES SETTING...")

-- Release builds offer the dummy backend, which needs no sound card, only
-- when asked.
ARDOUR.config():set_hide_dummy_backend(false)
local session = assert(create_session(dir, name, 48000), "no session")

for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.type == ARDOUR.PluginType.VST3 and info.name == "Corvalent" then
    print(string.format("found: %s by %s, audio %d:%d, MIDI %d:%d, %s", info.name, info.creator,
                        info.n_inputs:n_audio(), info.n_outputs:n_audio(), info.n_inputs:n_midi(),
                        info.n_outputs:n_midi(), info.path))
  end
end

local track = session:new_audio_track(2, 2, nil, 1, "pedal", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local proc = ARDOUR.LuaAPI.new_plugin(session, "Corvalent", ARDOUR.PluginType.VST3, "")
assert(not proc:isnil(), "Ardour cannot instantiate the VST3 Corvalent")
assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "the track refuses the plug-in")
local insert = proc:to_insert()
local plugin = insert:plugin(0)

print(string.format("parameters: %d", plugin:parameter_count()))
for i = 0, plugin:parameter_count() - 1 do
  local _, d = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
  local desc = d[2]
  local kind = desc.toggled and "toggle" or desc.integer_step and "steps" or "continuous"
  print(string.format("parameter %d: %s, %s %g to %g", i, plugin:parameter_label(i), kind,
                      desc.lower, desc.upper))
end

for n = 5, #arg do
  local index, value, at = arg[n]:match("^(%d+)=([%d.]+)@?(%d*)$")
  assert(index, "bad setting " .. arg[n])
  index, value = tonumber(index), tonumber(value)
  if at == "" then
    assert(ARDOUR.LuaAPI.set_plugin_insert_param(insert, index, value), "Ardour refuses " .. arg[n])
  else
    local _, list = ARDOUR.LuaAPI.plugin_automation(proc, index)
    if list:events():empty() then
      list:add(Temporal.timepos_t(0), ARDOUR.LuaAPI.get_plugin_insert_param(insert, index), false, true)
    end
    list:add(Temporal.timepos_t(tonumber(at)), value, false, true)
    insert:to_automatable():automation_control(
      Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
      :set_automation_state(ARDOUR.AutoState.Play)
  end
end

-- The plug-in takes new values, and so saves them in its state, in its next
-- processing cycle; when Ardour loads the session, that state comes after the
-- single values and wins.
assert(ARDOUR.LuaAPI.wait_for_process_callback(4, 10000), "the engine does not run")
local playlist_id = track:playlist():to_stateful():id():to_s()
session:save_state("", false, false, false, false, false)
close_session()

-- This Ardour's Lua has no import; the file goes in as a session file holds an
-- embedded file: a source per channel, a region on the track's playlist from
-- the session's start without fades, and the session range around it.
local path = dir .. "/" .. name .. ".ardour"
local file = assert(io.open(path))
local xml = file:read("a")
file:close()
-- gsub replacements: literal() keeps a text's own % signs.
local function replace(pattern, replacement)
  local count
  xml, count = xml:gsub(pattern, replacement, 1)
  assert(count == 1, "no " .. pattern .. " in " .. path)
end
local function literal(text)
  return (text:gsub("%%", "%%%%"))
end
replace("<Sources/>", literal(string.format(
  '<Sources>\n' ..
  '    <Source name="%s" type="audio" flags="" id="90001" channel="0" origin=""/>\n' ..
  '    <Source name="%s" type="audio" flags="" id="90002" channel="1" origin=""/>\n' ..
  '  </Sources>', input, input)))
replace('(<Playlist id="' .. playlist_id .. '"[^>]-)/>', "%1" .. literal(string.format(
  '>\n' ..
  '      <Region name="input" id="90003" type="audio" channels="2" start="0" length="%d" ' ..
  'position="0" sync-position="0" muted="0" opaque="1" locked="0" automatic="0" whole-file="0" ' ..
  'import="0" external="1" hidden="0" position-locked="0" layering-index="0" ' ..
  'envelope-active="0" default-fade-in="0" default-fade-out="0" fade-in-active="0" ' ..
  'fade-out-active="0" scale-amplitude="1" source-0="90001" source-1="90002" ' ..
  'master-source-0="90001" master-source-1="90002"/>\n' ..
  '    </Playlist>', frames)))
replace("<Locations/>", literal(string.format(
  '<Locations>\n' ..
  '    <Location id="90004" name="session" start="0" end="%d" flags="IsSessionRange" locked="0"/>\n' ..
  '  </Locations>', frames)))
file = assert(io.open(path, "w"))
file:write(xml)
file:close()
