-- The login panel's widgets: a flow layout whose underlined run is clickable and a tree menu built
-- from a node table. After the data is read, the script builds both, taps the run, opens a branch
-- and taps one of its leaves with injected touches, and logs what it was told.
Menu = {}

local V2 = engine.Vector2

-- The centre of a rect on the screen (overlay canvases: world points are screen points).
local function centre(rect)
  local c = rect:GetWorldCorners()
  return V2((c[1].x + c[3].x) / 2, (c[1].y + c[3].y) / 2)
end

-- A rect under `parent`, placed by its corner (ax, ay) of the parent at `at`.
local function place(name, parent, ax, ay, size, at)
  local go = engine.GameObject.New(name)
  go.layer = 5
  local rect = go:AddComponent("RectTransform")
  rect:SetParent(parent, false)
  rect.anchorMin = V2(ax, ay)
  rect.anchorMax = V2(ax, ay)
  rect.pivot = V2(ax, ay)
  rect.sizeDelta = size
  rect.anchoredPosition = at
  return go, rect
end

-- The tree menu's item: an arrow and a background button and a label (inactive: only cloned).
local function itemTemplate(parent)
  local item, rect = place("MenuItem", parent, 0, 1, V2(200, 30), V2(0, 0))
  item:AddComponent("LuaTreeMenuItem")
  local bg, bgRect = place("Background", rect, 0, 0, V2(0, 0), V2(0, 0))
  bgRect.anchorMax = V2(1, 1)
  bg:AddComponent("Image")
  bg:AddComponent("Button")
  local arrow = place("Arrow", rect, 0, 0.5, V2(20, 20), V2(0, 0))
  arrow:AddComponent("Image")
  arrow:AddComponent("Button")
  local _, labelRect = place("Label", rect, 0, 0, V2(0, 0), V2(24, 0))
  labelRect.anchorMax = V2(1, 1)
  local label = labelRect.gameObject:AddComponent("Text")
  label.raycastTarget = false
  item:SetActive(false)
  return item
end

-- Runs the actions one per frame; an action returning false is asked again next frame (up to
-- `patience` frames in all).
local function script(actions, patience, failed)
  local i, frames = 1, 0
  Game.onFrame = function()
    frames = frames + 1
    if frames > patience then
      Game.onFrame = nil
      return failed(i)
    end
    local action = actions[i]
    if action() ~= false then
      i = i + 1
      if not actions[i] then Game.onFrame = nil end
    end
  end
end

function Menu.Step(done)
  local panel = Game.loginPanel
  if not panel then
    Game.Say("menu: no login panel")
    return Game.Finish(1)
  end
  local _, area = place("Widgets", panel.transform, 0, 0, V2(420, 320), V2(20, 20))

  shell.FlowLayoutBuilder.LoadTextPrefab()
  local flow = shell.FlowLayoutBuilder.Create(400)
  flow.transform:SetParent(area, false)
  local flowRect = flow.Container
  flowRect.anchorMin, flowRect.anchorMax, flowRect.pivot = V2(0, 1), V2(0, 1), V2(0, 1)
  flowRect.anchoredPosition = V2(0, 0)
  local runClicked, leaf = false, nil
  flow:AddText("Before you play, read the ", 20)
  flow:AddText("event rules", engine.Color(0.2, 0.5, 1, 1), 20, true, function()
    Game.Say("flow: run clicked \"event rules\"")
    Game.Note("flow click", "event rules")
    runClicked = true
  end)
  flow:Rebuild(false)  -- waits for the text prefab when it has not arrived yet

  local _, view = place("Menu", area, 0, 0, V2(300, 220), V2(0, 0))
  local _, content = place("Content", view, 0, 1, V2(300, 0), V2(0, 0))
  local menu = view.gameObject:AddComponent("LuaTreeMenu")
  view.gameObject:AddComponent("ScrollRect").content = content
  menu.itemTemplate = itemTemplate(area)
  menu.container = content
  menu.itemWidth, menu.itemHeight = 200, 30
  menu:BuildNodes({
    {text = "Weapons", parentId = -1, id = 1},
    {text = "Swords", parentId = 1, id = 11, extra = "sharp"},
    {text = "Shields", parentId = 1, id = 12},
    {text = "Potions", parentId = -1, id = 2},
  })
  menu:BuildItems()
  menu:CollapseAll()
  for _, go in ipairs(menu:GetLeafItems()) do
    go:GetComponent("LuaTreeMenuItem"):SetClickFunction(function(node)
      Game.Say("menu: leaf clicked \"%s\" (id %d, %s)", node.text, node.id, node.extraText)
      Game.Note("menu leaf", node.text)
      leaf = node.text
    end)
  end

  local input = engine.InputInjection
  local function tap(rect)
    local at = centre(rect)
    return function() input.TouchBegin(0, at) end, function() input.TouchEnd(0, at) end
  end
  local runDown, runUp, branchDown, branchUp, leafDown, leafUp
  script({
    function()
      if flowRect.sizeDelta.y <= 0 then return false end  -- the rebuild ran
      Game.Say("phase: flow layout built (%d segments, %d high)", flowRect.childCount, flowRect.sizeDelta.y)
      runDown, runUp = tap(flowRect:GetChild(flowRect.childCount - 1))
    end,
    function() runDown() end,
    function() runUp() end,
    function()
      if not runClicked then return false end
      Game.Say("phase: tree menu built (%d items, %d at the top)", #menu.nodes, #menu:GetRootItems())
      branchDown, branchUp = tap(menu:FindItemById(1).transform:Find("Background"))
    end,
    function() branchDown() end,
    function() branchUp() end,
    function()
      if not menu:FindItemById(1):GetComponent("LuaTreeMenuItem").expanded then return false end
      leafDown, leafUp = tap(menu:FindItemById(11).transform:Find("Background"))
    end,
    function() leafDown() end,
    function() leafUp() end,
    function()
      if not leaf then return false end
      done()
    end,
  }, 240, function(at)
    Game.Say("menu: step %d did not happen (run clicked: %s, leaf: %s)", at, tostring(runClicked), tostring(leaf))
    Game.Finish(1)
  end)
end

table.insert(Game.steps, Menu.Step)
