/*
 * Borrows and returns the lists of a quad record; listsHeld marks the loan, so Clear can be
 * repeated and a second Release in a row does nothing.
 */
#include "src/ui/widgets/rich_text_mesh_info.h"

#include "src/ui/widgets/stack_pool.h"

namespace shell {

void RichTextMeshInfo::Clear() {
  if (!listsHeld) {
    positions = ListRecycler<engine::Vector3>::Get();
    uvs = ListRecycler<engine::Vector2>::Get();
    listsHeld = true;
  }
  positions->clear();
  uvs->clear();
}

void RichTextMeshInfo::Release() {
  if (!listsHeld) return;
  ListRecycler<engine::Vector3>::Release(positions);
  ListRecycler<engine::Vector2>::Release(uvs);
  listsHeld = false;
  positions = nullptr;
  uvs = nullptr;
  // Comes last because the recycler may hand the record out again.
  ObjectRecycler<RichTextMeshInfo>::Release(this);
}

}  // namespace shell
