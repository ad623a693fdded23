-- The minimal game (docs/content.md): opens a panel with a button; a click on it starts a timer
-- that ends the game after two ticks.
Main = {}

local U, S = shell.AppUtil, shell.LuaServices

local function say(fmt, ...) print(string.format("[minimal] " .. fmt, ...)) end

-- The per-frame event tables the looper calls: callable tables (here doing nothing).
local function beat() return setmetatable({}, { __call = function() end }) end
UpdateBeat, LateUpdateBeat, FixedUpdateBeat = beat(), beat(), beat()

-- The panel host calls SoundPlayer.OnPanelOpened after every panel it opens.
SoundPlayer = { OnPanelOpened = function() end }

-- The entry function: the shell calls it once the main script has run.
function Main.Start()
  say("started")
  -- The bundles ship inside the app; they are copied to the writable folder on a first start.
  S.GetLaunchManager():CheckShippedFiles(function(done, text, ok)
    if not done then return end
    if ok ~= 1 then
      say("shipped files: %s", text)
      return U.Quit(1)
    end
    S.GetPanelHost():OpenPanel("ui/hello/HelloPanel", Main.OnPanel, false, nil)
  end)
end

function Main.OnPanel(panel)
  say("panel %s opened", panel.name)
  local button = panel.transform:Find("HelloButton"):GetComponent("Button")
  button.onClick:AddListener(Main.OnClick)
end

function Main.OnClick()
  say("button clicked")
  local timers = engine.GameObject.Find("GameManager"):GetComponent("TimerScheduler")
  local ticks, entry = 0, nil
  entry = shell.TimerEntry.New("hello", function()
    ticks = ticks + 1
    say("timer tick %d", ticks)
    if ticks == 2 then
      timers:RemoveTimer(entry)
      say("done")
      U.Quit(0)
    end
  end)
  timers:AddTimer(entry)
end
