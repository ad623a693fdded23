-- The network module: the shell calls Network.OnSocket(code, buffer) for every socket event.
Network = {}

local U, C, S = shell.AppUtil, shell.AppConfig, shell.LuaServices
local LOGIN, LOGIN_REPLY = 1, 2

function Network.Start() end
function Network.Unload() Game.Say("network module unloaded") end
function Network.OnPause(paused) end

local handlers = {}

handlers[101] = function()
  Game.Say("tcp: connected")
  local buffer = shell.PacketBuffer.New()
  buffer:WriteShort(LOGIN)
  buffer:WriteString("player-one")
  local counter = S.GetNetService():SendMessage(buffer)
  Game.Say("tcp: login sent (send counter %d)", counter)
end

handlers[104] = function(buffer)
  local id = buffer:ReadShort()
  if id == LOGIN_REPLY then
    local greeting, session = buffer:ReadString(), buffer:ReadInt()
    Game.Say("tcp: login reply \"%s\", session %d", greeting, session)
    Game.Note("login", greeting)
    local port = tonumber(U.GetSetting("sample.udp_port", "0"))
    local ns = S.GetNetService()
    ns:ConnectUdp(C.ServerHost, port)
    local datagram = shell.PacketBuffer.New()
    datagram:WriteRawBytes("ping " .. session)
    ns:SendUdp(datagram)
    Game.Say("udp: sent \"ping %d\"", session)
  else
    Game.Say("tcp: message %d", id)
  end
end

handlers[106] = function(buffer)
  local text = buffer:ReadRemainingBuffer()
  Game.Say("udp: received \"%s\"", text)
  Game.Note("udp", text)
  Game.ReadPbData()
end

local function failed(code)
  return function()
    Game.Say("tcp: connection event %d", code)
    if not Game.finished then Game.Finish(1) end
  end
end
handlers[102], handlers[103], handlers[105] = failed(102), failed(103), failed(105)

function Network.OnSocket(code, buffer)
  local handler = handlers[code]
  if handler then handler(buffer) end
end
