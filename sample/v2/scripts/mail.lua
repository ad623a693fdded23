-- The mailbox (content version 2): 500 messages in a recycled scroll rect answered by a Lua list
-- adapter (the three functions below, with 1-based indices); every tenth message is a notice with
-- a taller row of its own prefab. The script then scrolls the list with an injected drag and logs
-- the first and last shown message before and after.
Mail = { count = 500 }

local S = shell.LuaServices

local function isNotice(index) return index % 10 == 1 end

local function shown(list)
  return list.FirstShownDataIndex + 1, list.LastShownDataIndex + 1
end

-- The centre of a rect on the screen (overlay canvases: world points are screen points).
local function centre(rect)
  local c = rect:GetWorldCorners()
  return engine.Vector2((c[1].x + c[3].x) / 2, (c[1].y + c[3].y) / 2)
end

function Mail.Build(panel)
  local mails = panel.transform:Find("Mails").gameObject
  local adapter = mails:GetComponent("LuaListAdapter")
  local templates = panel.transform:Find("Templates")
  local row = templates:Find("MailRow").gameObject
  local notice = templates:Find("NoticeRow").gameObject
  Mail.filled = 0
  adapter:Init(function(args)
    local index, cell = args[1], args[2]
    local t = cell.transform
    if isNotice(index) then
      t:Find("Subject").gameObject:GetComponent("Text").text = string.format("Notice #%d: server news", index)
    else
      t:Find("Subject").gameObject:GetComponent("Text").text = string.format("Mail #%d", index)
    end
    t:Find("From").gameObject:GetComponent("Text").text = string.format("player-%d", (index * 7) % 97)
    Mail.filled = Mail.filled + 1
  end, function(index)
    return isNotice(index) and notice or row
  end, function(index)
    return isNotice(index) and 88 or 56
  end, Mail.count)
  adapter:Refill()
  return mails:GetComponent("RecycledScrollRect")
end

function Mail.Step(done)
  S.GetPanelHost():OpenPanel("ui/mail/MailPanel", function(panel)
    Game.Say("phase: mail panel opened (%s)", panel.name)
    local list = Mail.Build(panel)
    local input = engine.InputInjection
    local at = centre(list.transform)
    local frame = 0
    Game.onFrame = function()
      frame = frame + 1
      if frame == 3 then
        local first, last = shown(list)
        Game.Say("mail: list of %d messages, shown messages %d to %d (%d rows filled)", list.CellCount, first, last,
                 Mail.filled)
        input.TouchBegin(0, at)
      elseif frame > 3 and frame <= 11 then
        input.TouchMove(0, engine.Vector2(at.x, at.y + 40 * (frame - 3)))
      elseif frame == 12 then
        input.TouchEnd(0, engine.Vector2(at.x, at.y + 320))
      elseif frame == 100 then
        local first, last = shown(list)
        Game.Say("mail: after the drag, shown messages %d to %d (%d rows filled)", first, last, Mail.filled)
        Game.Note("mail shown", first .. " to " .. last)
        Game.onFrame = nil
        done()
      end
    end
  end, false, nil)
end

table.insert(Game.steps, Mail.Step)
