-- The sample game's main script, content version 2 (offered by the content server).
Main = { version = 2 }

require "game"
require "net/network"
require "shop"
require "mail"

function Main.Start()
  Game.Boot(Main.version)
end

-- Runs before the script host restarts on new content.
function Main.Shutdown()
  Game.Say("scripts of version %d shutting down for a restart", Main.version)
end
