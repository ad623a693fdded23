-- The sample game's main script, content version 1 (shipped with the app).
Main = { version = 1 }

require "game"
require "net/network"

function Main.Start()
  Game.Boot(Main.version)
end

-- Runs before the script host restarts on new content.
function Main.Shutdown()
  Game.Say("scripts of version %d shutting down for a restart", Main.version)
end
