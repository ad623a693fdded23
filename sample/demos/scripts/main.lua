-- The scroll-view demos: the boot scene starts the shell, and the main script opens the demo menu.
-- From then on the scenes drive themselves (the menu's buttons, each demo's back button); the
-- script prints the name of every scene that becomes the active one.
Main = {}

local function say(fmt, ...) print(string.format("[demos] " .. fmt, ...)) end

local menuScene = "ScrollDemoMenu"
local shownScene = nil

local function watchScene()
  local name = engine.SceneManager.GetActiveScene().name
  if name ~= shownScene then
    shownScene = name
    say("scene %s", name)
  end
end

-- The per-frame event tables the looper calls: callable tables.
local function beat(step)
  return setmetatable({}, { __call = function() if step then step() end end })
end
UpdateBeat, LateUpdateBeat, FixedUpdateBeat = beat(watchScene), beat(), beat()

SoundPlayer = { OnPanelOpened = function() end }

function Main.Start()
  say("started")
  engine.SceneManager.LoadScene(menuScene)
end
