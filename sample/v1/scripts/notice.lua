-- The login panel's notice: a rich text with an icon and one link. After the data is read, the
-- script binds the link, taps it with an injected touch and logs the link it was told about.
Notice = {}

-- The centre of a rect on the screen (overlay canvases: world points are screen points).
local function centre(rect)
  local c = rect:GetWorldCorners()
  return engine.Vector2((c[1].x + c[3].x) / 2, (c[1].y + c[3].y) / 2)
end

function Notice.Step(done)
  local panel = Game.loginPanel
  local text = panel and panel.transform:Find("Notice/Text").gameObject:GetComponent("InlineRichText")
  if not text then
    Game.Say("notice: no rich text on the login panel")
    return Game.Finish(1)
  end
  local binder = panel:GetComponent("UiEventBinder") or panel:AddComponent("UiEventBinder")
  local clicked = false
  binder:BindRichTextLink(text, function(component, link, id)
    Game.Say("notice: link clicked \"%s\" (id %d) on %s", link, id, component.name)
    Game.Note("notice link", link)
    clicked = true
  end)
  Game.Say("phase: notice shown (%s)", text.text)
  local input, at, frame = engine.InputInjection, centre(text.transform), 0
  Game.onFrame = function()
    frame = frame + 1
    if frame == 2 then
      input.TouchBegin(0, at)
    elseif frame == 3 then
      input.TouchEnd(0, at)
    elseif clicked or frame > 60 then
      Game.onFrame = nil
      if not clicked then
        Game.Say("notice: the link was not clicked")
        return Game.Finish(1)
      end
      done()
    end
  end
end

table.insert(Game.steps, Notice.Step)
