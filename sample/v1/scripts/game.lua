-- The sample game: start-up, content update, the login panel, the game server and a summary.
Game = { summary = {}, frames = 0, finished = false }
-- Steps that later content adds after the data is read (each calls its done() when finished), and
-- a function run every frame while a step needs one.
Game.steps = {}
Game.onFrame = nil

local U, C, S = shell.AppUtil, shell.AppConfig, shell.LuaServices

function Game.Say(fmt, ...)
  print(string.format("[sample] " .. fmt, ...))
  io.stdout:flush()
end

function Game.Note(key, value)
  Game.summary[#Game.summary + 1] = key .. ": " .. tostring(value)
end

require "notice"

-- The per-frame tables the looper calls. The game gives up once it has run both its frame limit
-- and a minimum of wall-clock time: sockets and downloads finish in real time, and simulated
-- frames can run far faster than that.
local startedAt = U.GetTimeSeconds()
local function beat(fn) return setmetatable({}, { __call = function(_, ...) if fn then fn(...) end end }) end
UpdateBeat = beat(function(dt, udt)
  Game.frames = Game.frames + 1
  if Game.onFrame then Game.onFrame() end
  local limit = tonumber(U.GetSetting("sample.frame_limit", "3000"))
  local minSeconds = tonumber(U.GetSetting("sample.min_seconds", "30"))
  if not Game.finished and Game.frames > limit and U.GetTimeSeconds() - startedAt >= minSeconds then
    Game.Say("gave up after %d frames", Game.frames)
    Game.Finish(1)
  end
end)
LateUpdateBeat = beat()
FixedUpdateBeat = beat()

-- The panel host calls this after every panel it opens.
SoundPlayer = { OnPanelOpened = function() Game.Say("panel host: a panel opened") end }

function Game.Finish(code)
  if Game.finished then return end
  Game.finished = true
  Game.Say("summary:")
  for _, line in ipairs(Game.summary) do Game.Say("  %s", line) end
  Game.Say("phase: done (exit %d)", code)
  U.Quit(code)
end

local function progressBar(fraction)
  local width = 30
  local filled = math.floor(fraction * width + 0.5)
  return "[" .. string.rep("#", filled) .. string.rep(".", width - filled) .. "]"
end

function Game.Boot(version)
  Game.Say("phase: scripts started (content version %d)", version)
  Game.Note("content version", version)
  local lm = S.GetLaunchManager()
  lm:CheckShippedFiles(function(done, text, n)
    if not done then return end
    if n ~= 1 then
      Game.Say("shipped files: %s", text)
      return Game.Finish(1)
    end
    Game.Say("phase: shipped files ready (%s)", text)
    Game.Update(lm, version)
  end)
end

function Game.Update(lm, version)
  C.ContentServerUrl = U.GetSetting("sample.content_url", "")
  Game.Say("phase: content update from %s%s", C.ContentServerUrl, C.ContentPath)
  local shown = -1
  lm:StartUpdate(function(done, text, n)
    if not done then
      local percent = math.floor(n * 100)
      if text:find("MB") and percent >= shown + 10 then
        shown = percent
        Game.Say("update %s %3d%% %s", progressBar(n), percent, text)
      end
      return
    end
    if n ~= 1 then
      Game.Say("update failed: %s", text)
      return Game.Finish(1)
    end
    -- A run that changed files restarts the scripts before this call; reaching here means the
    -- content on disk is what the server offers.
    Game.Say("phase: update finished (%s)", text)
    Game.Play(version)
  end)
end

function Game.Play(version)
  Game.Say("phase: playing on content version %d", version)
  S.GetPanelHost():OpenPanel("ui/login/LoginPanel", function(panel)
    Game.Say("phase: login panel opened (%s)", panel.name)
    Game.loginPanel = panel
    Game.Note("panel", panel.name)
    Game.Connect()
  end, false, nil)
end

function Game.Connect()
  C.ServerHost = U.GetSetting("sample.server_host", "127.0.0.1")
  C.ServerPort = tonumber(U.GetSetting("sample.tcp_port", "0"))
  Game.Say("phase: connecting to the game server %s:%d", C.ServerHost, C.ServerPort)
  S.GetNetService():ConnectToServer()
end

function Game.ReadPbData()
  local pb = require "pb"
  local root = U.WritableRoot
  local schema = io.open(root .. "data/sample.pb", "rb")
  local data = io.open(root .. "data/player.bin", "rb")
  if not schema or not data then
    Game.Say("pb data missing")
    return Game.Finish(1)
  end
  assert(pb.load(schema:read("*a")))
  local player = pb.decode(".sample.Player", data:read("*a"))
  schema:close()
  data:close()
  Game.Say("phase: pb data read: player %s, level %d, %d items", player.name, player.level, #player.items)
  Game.Note("pb player", player.name .. " level " .. player.level)
  Game.RunSteps(1)
end

function Game.RunSteps(i)
  local step = Game.steps[i]
  if not step then return Game.Finish(0) end
  step(function() Game.RunSteps(i + 1) end)
end
