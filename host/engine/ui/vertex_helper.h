#pragma once
// UIVertex and VertexHelper: the mesh buffer that graphics fill in OnPopulateMesh.

#include <cstdint>
#include <vector>

#include "host/engine/math/color.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"
#include "host/engine/math/vector4.h"

namespace engine {

struct UIVertex {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};
  Color32 color{255, 255, 255, 255};
  Vector2 uv0{0, 0};
  Vector2 uv1{0, 0};
  Vector2 uv2{0, 0};
  Vector2 uv3{0, 0};

  // The engine's default vertex (white, normal -Z).
  static UIVertex simpleVert() { return UIVertex{}; }
};

// What a graphic hands to the renderer: vertices and triangle indices.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

class VertexHelper {
 public:
  VertexHelper() = default;
  explicit VertexHelper(const UIMesh& mesh) : vertices_(mesh.vertices), indices_(mesh.indices) {}

  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  // Reads vertex i; an index out of range leaves `vertex` unchanged and returns false.
  bool PopulateUIVertex(UIVertex& vertex, int i) const;
  // Writes vertex i; an index out of range changes nothing and returns false.
  bool SetUIVertex(const UIVertex& vertex, int i);

  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0);
  void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
  // Indices must name existing vertices; a bad triangle is dropped (returns false).
  bool AddTriangle(int idx0, int idx1, int idx2);
  // Four vertices (in order) and the two triangles 0-1-2, 2-3-0.
  void AddUIVertexQuad(const UIVertex quad[4]);
  // Vertices plus an index list (indices relative to the added vertices).
  void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
  // A triangle list: every three vertices make one triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& verts);
  // The triangle list (one vertex per index).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  void FillMesh(UIMesh& mesh) const {
    mesh.vertices = vertices_;
    mesh.indices = indices_;
  }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
