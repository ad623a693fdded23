#pragma once
// Lua accessors shared by the recycled views' item exports: the script slot UserObject (any Lua
// value; nil clears it), the item's RectTransform and its owning view.

#include <any>
#include <utility>

#include "host/engine/ui/rect_transform.h"
#include "host/luakit/luakit.h"

namespace shell {

template <class Item>
luakit::LuaValue GetItemUserObject(const Item& item) {
  if (const auto* v = std::any_cast<luakit::LuaValue>(&item.UserObject)) return *v;
  return luakit::LuaValue();
}

template <class Item>
void SetItemUserObject(Item& item, luakit::LuaValue v) {
  if (v.isNil())
    item.UserObject.reset();
  else
    item.UserObject = std::move(v);
}

template <class Item>
engine::RectTransform* ItemRectOf(Item& item) {
  return item.RectTransform();
}

template <class Item>
auto* ItemOwnerOf(const Item& item) {
  return item.OwnerView.get();
}

template <class Item, class View>
void SetItemOwner(Item& item, View* v) {
  item.OwnerView = v;
}

}  // namespace shell
