-- The shop (content version 2): its goods in a recycled list of 1,000 rows, which the script then
-- scrolls with an injected drag, logging the first and last shown item before and after.
Shop = { count = 1000 }

local S = shell.LuaServices

local function goods(index)
  return string.format("Goods #%d", index + 1), 10 + (index * 37) % 990
end

local function shown(view)
  local n = view.VisibleItemCount
  if n == 0 then return -1, -1 end
  return view:GetVisibleItemAt(0).ItemIndex, view:GetVisibleItemAt(n - 1).ItemIndex
end

function Shop.Build(panel)
  local view = panel.transform:Find("Goods").gameObject:GetComponent("RecycledListView")
  local config = shell.ListViewItemConfig.CreateDefault()
  config.DefaultItemSize = 60  -- a row of 56 and its gap of 4
  view:Initialize(Shop.count, function(v, index)
    local item = v:NewItemByPrefab("GoodsRow")
    if not item then return nil end
    if not item.InitDone then
      local t = item.transform
      item.UserObject = {
        name = t:Find("Name").gameObject:GetComponent("Text"),
        price = t:Find("Price").gameObject:GetComponent("Text"),
      }
      item.InitDone = true
    end
    local name, price = goods(index)
    item.UserObject.name.text = name
    item.UserObject.price.text = tostring(price)
    return item
  end, config)
  return view
end

-- The centre of a rect on the screen (overlay canvases: world points are screen points).
local function centre(rect)
  local c = rect:GetWorldCorners()
  return engine.Vector2((c[1].x + c[3].x) / 2, (c[1].y + c[3].y) / 2)
end

-- One step of the game after the data is read; calls done() when the shop has been scrolled.
function Shop.Step(done)
  S.GetPanelHost():OpenPanel("ui/shop/ShopPanel", function(panel)
    Game.Say("phase: shop panel opened (%s)", panel.name)
    local view = Shop.Build(panel)
    local input = engine.InputInjection
    local at = centre(view.transform)
    local frame = 0
    Game.onFrame = function()
      frame = frame + 1
      if frame == 3 then
        local first, last = shown(view)
        Game.Say("shop: list of %d goods, shown items %d to %d", view.ItemCount, first, last)
        input.TouchBegin(0, at)
      elseif frame > 3 and frame <= 11 then
        input.TouchMove(0, engine.Vector2(at.x, at.y + 40 * (frame - 3)))
      elseif frame == 12 then
        input.TouchEnd(0, engine.Vector2(at.x, at.y + 320))
      elseif frame == 100 then
        local first, last = shown(view)
        Game.Say("shop: after the drag, shown items %d to %d", first, last)
        Game.Note("shop shown", first .. " to " .. last)
        Game.onFrame = nil
        done()
      end
    end
  end, false, nil)
end

table.insert(Game.steps, Shop.Step)
