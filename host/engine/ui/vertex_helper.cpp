/*
 * Collects vertices and triangle indices for a UI mesh. The quad and stream methods append their
 * vertices first and then send each triangle through AddTriangle, whose range check counts the
 * vertices present at that moment. Indices are absolute within the buffer, so each bulk method
 * notes the vertex count before appending and offsets by it.
 */
#include "host/engine/ui/vertex_helper.h"

namespace engine {

bool VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
  if (i < 0 || i >= currentVertCount()) return false;
  vertex = vertices_[static_cast<size_t>(i)];
  return true;
}

bool VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
  if (i < 0 || i >= currentVertCount()) return false;
  vertices_[static_cast<size_t>(i)] = vertex;
  return true;
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  vertices_.push_back(v);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal,
                           Vector4 tangent) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  v.uv1 = uv1;
  v.normal = normal;
  v.tangent = tangent;
  vertices_.push_back(v);
}

bool VertexHelper::AddTriangle(int a, int b, int c) {
  int n = currentVertCount();
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return false;
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
  return true;
}

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
  int start = currentVertCount();
  for (int i = 0; i < 4; ++i) vertices_.push_back(quad[i]);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

// With 4 vertices already present, the indices 0, 1, 2 are stored as 4, 5, 6. The vertices stay
// even when a triangle is rejected.
void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
  int start = currentVertCount();
  vertices_.insert(vertices_.end(), verts.begin(), verts.end());
  // Stops before an incomplete triple: 7 indices give two triangles and the last one is ignored.
  // Adding to i, not subtracting from the unsigned size, avoids wrap-around on short lists.
  for (size_t i = 0; i + 2 < indices.size(); i += 3)
    AddTriangle(start + indices[i], start + indices[i + 1], start + indices[i + 2]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& verts) {
  int start = currentVertCount();
  vertices_.insert(vertices_.end(), verts.begin(), verts.end());
  for (size_t i = 0; i + 2 < verts.size(); i += 3) {
    int b = start + static_cast<int>(i);
    AddTriangle(b, b + 1, b + 2);
  }
}

// Shared vertices are repeated: one quad, 4 vertices and 6 indices, yields 6 entries.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  for (int i : indices_) stream.push_back(vertices_[static_cast<size_t>(i)]);
}

}  // namespace engine
