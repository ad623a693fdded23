/*
 * Describes to the type registry how a sprite sheet is stored, from the inside out: a frame
 * record, a group record that lists frames, and the asset that lists groups.
 */
#include "src/ui/widgets/rich_text_sprite_asset.h"

#include "host/engine/core/type_registry.h"

namespace shell {

ENGINE_REGISTER_TYPE(RichTextSpriteAsset, "RichTextSpriteAsset", engine::ScriptableObject) {
  auto frame = engine::Record<RichTextSpriteFrame>().Field("uv", &RichTextSpriteFrame::uv);
  // The quoted names are the keys of the asset file and can differ from the members, as "width"
  // does for widthFactor; changing one breaks the match with existing files.
  auto group = engine::Record<RichTextSpriteGroup>()
                   .Field("name", &RichTextSpriteGroup::name)
                   .Field("frames", &RichTextSpriteGroup::frames, engine::ListOf(frame))
                   .Field("width", &RichTextSpriteGroup::widthFactor)
                   .Field("size", &RichTextSpriteGroup::size);
  t.Field("id", &RichTextSpriteAsset::id)
      .Field("texture", &RichTextSpriteAsset::texture)
      .Field("groups", &RichTextSpriteAsset::groups, engine::ListOf(group))
      .Field("frameRate", &RichTextSpriteAsset::frameRate);
}

}  // namespace shell
