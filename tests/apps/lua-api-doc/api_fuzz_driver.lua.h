/*
 * Holds a Lua chunk that prepares its values and objects once, when it runs, and then hands back
 * functions sharing that state. Loading builds the hostile values and two destroyed objects, then
 * seeds a pool of live objects by calling constructors, getters and callables with plausible
 * arguments. Counted calls end in settle, which adds up calls and errors, notes a fault when the
 * error value is not a string, and puts returned objects of known classes into the pool. Live
 * selves and class-typed arguments are drawn from that pool, so what one call returns widens what
 * later calls can reach.
 */
#pragma once
// The Lua half of the export fuzzer (api_fuzz.h): it receives the exports, the classes' metatables,
// the enum names and the exports that get loopback addresses only, and returns the sweep, the
// single call of the fuzzer harness and the state check.

namespace apifuzz {

// The chunk takes its four tables as varargs and reads the metatables' member tables raw. Argument
// lists can hold nil, so their length travels beside them and unpack gets it explicitly; withSelf
// adds one for the self. Only a live self gets the full set of lists: with the 27 values of H, a
// method of two parameters gets 2 + 2 + 27 * 3 = 85 calls, any other self just the empty and the
// plausible one. In one, a pick is taken modulo 28: 0 means plausible, 30 becomes 2, which is NaN.
// Text containing the closing delimiter would end the literal early.
inline constexpr const char* kDriverLua = R"LUA(
local EXPORTS, CLASSES, ENUMS, LOOPBACK = ...
local pcall, type, select, unpack, tostring = pcall, type, select, unpack, tostring
local getmetatable, pairs, ipairs = getmetatable, pairs, ipairs

local function resolve(path)
  local v = _G
  for part in path:gmatch("[^%.]+") do
    if type(v) ~= "table" then return nil end
    local ok, nv = pcall(function() return v[part] end)
    if not ok then return nil end
    v = nv
  end
  return v
end

local className = {}
for name, mt in pairs(CLASSES) do className[mt] = name end

local function isA(obj, cls)
  local want = CLASSES[cls]
  if type(obj) ~= "userdata" or not want then return false end
  local mt = getmetatable(obj)
  local t = type(mt) == "table" and rawget(mt, "__methods") or nil
  local target = rawget(want, "__methods")
  while type(t) == "table" do
    if t == target then return true end
    local m = getmetatable(t)
    t = m and rawget(m, "__index") or nil
  end
  return false
end

-- Objects met so far, by class: the live selves and the plausible class-typed arguments.
local pool, poolSize = {}, 0
local function keep(v)
  if type(v) ~= "userdata" then return end
  local name = className[getmetatable(v)]
  if not name then return end
  local list = pool[name]
  if not list then list = {}; pool[name] = list end
  for k = #list, 1, -1 do
    if IsNull(list[k]) then table.remove(list, k) end
  end
  if #list < 3 then list[#list + 1] = v; poolSize = poolSize + 1 end
end
local function live(cls)
  for name, list in pairs(pool) do
    for _, o in ipairs(list) do
      if not IsNull(o) and isA(o, cls) then return o end
    end
  end
  return nil
end

-- The hostile values.
local big = string.rep("A", 1048576)
local deep = {}
do
  local t = deep
  for _ = 1, 200000 do local n = {}; t[1] = n; t = n end
end
local cyclic = {}
cyclic[1] = cyclic
cyclic.self = cyclic
local function boom() error("hostile metamethod") end
local trap = setmetatable({}, {__index = boom, __newindex = boom, __len = boom, __tostring = boom, __call = boom,
                               __eq = boom, __lt = boom, __le = boom, __concat = boom, __unm = boom, __add = boom})
local thread = coroutine.create(function() end)
local deadObject = engine.GameObject("apifuzz-destroyed")
local deadComponent = engine.GameObject("apifuzz-destroyed-owner").transform
engine.Object.DestroyImmediate(deadObject)
engine.Object.DestroyImmediate(deadComponent.gameObject)

local H = {
  {"nil", nil}, {"NaN", 0 / 0}, {"+inf", 1 / 0}, {"-inf", -1 / 0}, {"-0", -0.0}, {"2^53", 2 ^ 53},
  {"-2^63", -2 ^ 63}, {"1e308", 1e308}, {"int64 max", 9223372036854775807LL},
  {"int64 min", -9223372036854775807LL - 1}, {"uint64 max", 18446744073709551615ULL},
  {"1 MB string", big}, {"NUL bytes", "a\0b\0"}, {"empty string", ""}, {"200,000-deep table", deep},
  {"cyclic table", cyclic}, {"erroring-metamethod table", trap}, {"empty table", {}},
  {"erroring callback", function() error("hostile callback") end},
  {"yielding callback", function() coroutine.yield(1) end},
  {"busy callback", function() local x = 0 for i = 1, 100000 do x = x + i end return x end},
  {"thread", thread}, {"destroyed object", deadObject}, {"destroyed component", deadComponent},
  {"false", false}, {"-1", -1}, {"2^31", 2 ^ 31},
}
local NH = #H

local function plausible(t)
  if type(t) ~= "string" then return nil end
  t = t:gsub("%?$", "")
  if t == "integer" then return 1
  elseif t == "number" then return 0.5
  elseif t == "string" then return "127.0.0.1"
  elseif t == "boolean" then return true
  elseif t == "table" then return {}
  elseif t == "any" then return 1
  elseif t:sub(1, 8) == "function" then return function() end
  elseif t:sub(-2) == "[]" then return { plausible(t:sub(1, -3)) }
  elseif t:sub(1, 14) == "table<string, " then return { key = plausible(t:sub(15, -2)) }
  elseif ENUMS[t] then return 0
  elseif CLASSES[t] then return live(t)
  end
  return nil
end

local calls, errors, faults = 0, 0, {}
local current = ""
local function describe(args, n)
  local parts = {}
  for k = 1, n do
    local v = args[k]
    local s
    if type(v) == "string" then s = #v > 20 and ("string(" .. #v .. ")") or ("%q"):format(v)
    elseif type(v) == "userdata" then s = className[getmetatable(v)] or "userdata"
    else s = type(v) == "table" and "table" or tostring(v) end
    parts[k] = s
  end
  return table.concat(parts, ", ")
end
local function settle(args, n, ok, ...)
  calls = calls + 1
  if ok then
    for k = 1, select("#", ...) do keep((select(k, ...))) end
  else
    errors = errors + 1
    local err = ...
    if type(err) ~= "string" then
      faults[#faults + 1] = current .. "(" .. describe(args, n) .. "): error value of type " .. type(err)
    end
  end
end
local loopback = false
local function try(f, args, n)
  if loopback then
    for k = 1, n do if type(args[k]) == "string" then args[k] = "127.0.0.1" end end
  end
  settle(args, n, pcall(f, unpack(args, 1, n)))
end

-- Argument lists for a callable of `types` (its parameter types; n of them), after `pre` (the
-- self, when there is one).
local function argLists(types, n, full, visit)
  local function base()
    local a = {}
    for k = 1, n do a[k] = plausible(types[k]) end
    return a
  end
  visit({}, 0)
  visit(base(), n)
  if not full then return end
  for p = 1, n do local a = base(); a[p] = nil; visit(a, n) end
  for h = 1, NH do
    visit({H[h][2]}, math.max(n, 1))
    for p = 2, n do local a = base(); a[p] = H[h][2]; visit(a, n) end
    if n >= 2 then
      local a = {}
      for k = 1, n do a[k] = H[h][2] end
      visit(a, n)
    end
  end
end
local function withSelf(self, a, n)
  local b = {self}
  for k = 1, n do b[k + 1] = a[k] end
  return b, n + 1
end

local function callable(e)
  if e.kind == "function" then
    return e.module == "_G" and rawget(_G, e.name) or resolve(e.module .. "." .. e.name)
  end
  local ct = resolve(e.cls)
  if e.kind == "constructor" then
    return type(ct) == "table" and function(...) return ct(...) end or nil
  elseif e.kind == "static" then
    return type(ct) == "table" and rawget(ct, e.name) or nil
  end
  local mt = CLASSES[e.cls]
  if not mt then return nil end
  if e.kind == "method" then return rawget(mt, "__methods")[e.name] end
  if e.kind == "meta" then return rawget(mt, e.name) end
  return nil
end

local unreached = {}  -- classes with no live object to call their members on
local function selves(cls)
  local list = {}
  local own = live(cls)
  if own ~= nil then list[#list + 1] = {own, true} else unreached[cls] = true end
  list[#list + 1] = {deadObject, false}
  list[#list + 1] = {deadComponent, false}
  for _, other in ipairs({"engine.GameObject", "engine.Vector3", "engine.Transform"}) do
    if not isA(live(other), cls) then list[#list + 1] = {live(other), false}; break end
  end
  list[#list + 1] = {nil, false}
  list[#list + 1] = {"self", false}
  return list
end

local function sweep(i)
  local e = EXPORTS[i]
  current = e.title
  loopback = LOOPBACK[e.title] == true
  local c0, e0 = calls, errors
  faults = {}
  local n = e.arity
  local types = e.types
  if e.kind == "function" or e.kind == "static" or e.kind == "constructor" then
    local f = callable(e)
    if f then argLists(types, n, true, function(a, k) try(f, a, k) end) end
  elseif e.kind == "method" or e.kind == "meta" then
    local f = callable(e)
    if f then
      for _, s in ipairs(selves(e.cls)) do
        argLists(types, n, s[2], function(a, k) local b, m = withSelf(s[1], a, k); try(f, b, m) end)
      end
    end
  elseif e.kind == "property" or e.kind == "event" then
    local mt = CLASSES[e.cls]
    local get = mt and rawget(mt, "__getters")[e.name]
    local set = mt and rawget(mt, "__setters")[e.name]
    for _, s in ipairs(selves(e.cls)) do
      if get then try(get, {s[1]}, 1) end
      if set then
        try(set, {s[1], plausible(e.type)}, 2)
        if s[2] then for h = 1, NH do try(set, {s[1], H[h][2]}, 2) end end
      end
      if e.kind == "event" and s[2] and get then
        local ok, ev = pcall(get, s[1])
        if ok and ev ~= nil then
          for _, m in ipairs({"AddListener", "RemoveListener", "Invoke", "GetListenerCount", "RemoveAllListeners"}) do
            local okm, f = pcall(function() return ev[m] end)
            if okm and type(f) == "function" then
              for h = 1, NH do try(f, {ev, H[h][2]}, 2) end
              try(f, {ev}, 1)
            end
          end
        end
      end
    end
  elseif e.kind == "static property" then
    local mt = CLASSES[e.cls]
    local get = mt and rawget(mt, "__sgetters")[e.name]
    local set = mt and rawget(mt, "__ssetters")[e.name]
    if get then try(get, {}, 0) end
    if set then
      try(set, {plausible(e.type)}, 1)
      for h = 1, NH do try(set, {H[h][2]}, 1) end
    end
  end
  loopback = false
  return calls - c0, errors - e0, table.concat(faults, "\n")
end

-- Objects to start from: what the constructors make with plausible arguments, one component of
-- every component class, and what the functions return.
local function seed()
  for name, _ in pairs(CLASSES) do
    local ct = resolve(name)
    if type(ct) == "table" then settle({}, 0, pcall(function() return ct() end)) end
  end
  local short = {}
  for name, _ in pairs(CLASSES) do short[#short + 1] = name end
  table.sort(short)
  local function components()
    for _, name in ipairs(short) do
      if name ~= "engine.Component" and name:match("[^%.]+$") then
        local go = engine.GameObject("apifuzz-" .. name)
        keep(go)
        keep(go.transform)
        settle({}, 0, pcall(function() return go:AddComponent(name:match("[^%.]+$")) end))
      end
    end
  end
  components()
  -- Then every callable with plausible arguments (members on a live self), and every property of
  -- a live self, twice: what one round makes, the next one uses.
  local function getters()
    for _, e in ipairs(EXPORTS) do
      if e.kind == "property" or e.kind == "event" then
        local mt, self = CLASSES[e.cls], live(e.cls)
        local get = mt and rawget(mt, "__getters")[e.name]
        if get and self ~= nil then current = e.title; try(get, {self}, 1) end
      end
    end
  end
  for _ = 1, 2 do
    getters()
    for _, e in ipairs(EXPORTS) do
      local f = callable(e)
      if f and e.kind ~= "meta" then
        local a = {}
        for k = 1, e.arity do a[k] = plausible(e.types[k]) end
        current = e.title
        if e.kind == "method" then
          local self = live(e.cls)
          if self ~= nil then local b, m = withSelf(self, a, e.arity); try(f, b, m) end
        else
          try(f, a, e.arity)
        end
      end
    end
  end
  components()  -- the calls destroyed some
  getters()
  calls, errors = 0, 0
end

-- One call from the fuzzer's choices: the export, the self (0 live, 1 destroyed, 2 wrong, 3 nil)
-- and, per argument, 0 for a plausible value or a hostile one.
local function one(i, selfKind, picks)
  local e = EXPORTS[i]
  current = e.title
  loopback = LOOPBACK[e.title] == true
  faults = {}
  local c0, e0 = calls, errors
  local a, n = {}, #picks
  for k = 1, n do
    local p = picks[k] % (NH + 1)
    if p == 0 then a[k] = plausible(e.types[k]) else a[k] = H[p][2] end
  end
  local self
  if selfKind == 0 then self = live(e.cls or "") elseif selfKind == 1 then self = deadObject
  elseif selfKind == 2 then self = live("engine.Vector3") end
  if e.kind == "method" or e.kind == "meta" then
    local f = callable(e)
    if f then local b, m = withSelf(self, a, n); try(f, b, m) end
  elseif e.kind == "property" or e.kind == "event" then
    local mt = CLASSES[e.cls]
    local get = mt and rawget(mt, "__getters")[e.name]
    local set = mt and rawget(mt, "__setters")[e.name]
    if get then try(get, {self}, 1) end
    if set and n > 0 then try(set, {self, a[1]}, 2) end
  elseif e.kind == "static property" then
    local mt = CLASSES[e.cls]
    local set = mt and rawget(mt, "__ssetters")[e.name]
    if set and n > 0 then try(set, {a[1]}, 1) end
  else
    local f = callable(e)
    if f then try(f, a, n) end
  end
  loopback = false
  return calls - c0, errors - e0, table.concat(faults, "\n")
end

-- The classes whose members met no live self, and the exports that resolved to nothing.
local function report()
  local out = {}
  for cls in pairs(unreached) do out[#out + 1] = "no live " .. cls end
  for _, e in ipairs(EXPORTS) do
    if (e.kind == "function" or e.kind == "static" or e.kind == "method" or e.kind == "meta") and not callable(e) then
      out[#out + 1] = "not found: " .. e.title
    end
  end
  table.sort(out)
  return table.concat(out, "\n")
end

seed()
return { sweep = sweep, one = one, report = report }
)LUA";

}  // namespace apifuzz
