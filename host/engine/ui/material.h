#pragma once
// Shader (by name) and Material (a shader plus named properties). Nothing is drawn; materials
// keep their values so code above can read them back. Any non-empty shader name is found (the
// content's shaders are not compiled here); the same name gives the same shader.

#include <map>
#include <string>
#include <string_view>

#include "host/engine/assets/asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/math/color.h"
#include "host/engine/math/mathf.h"
#include "host/engine/math/vector4.h"

namespace engine {

class Texture2D;

class Shader : public Asset {
 public:
  // Null for an empty name.
  static Shader* Find(std::string_view name);
  static int PropertyToID(std::string_view name);
  int renderQueue() const { return 2000; }
  bool isSupported() const { return true; }

  explicit Shader(std::string name) : Asset(std::move(name)) {}
};

class Material : public Asset {
 public:
  // A new material of the shader (owned by the asset store).
  static Material* Create(Shader* shader, std::string name = "");
  // A copy with the same shader and values, named "<name> (Instance)" unless a name is given.
  static Material* Instantiate(const Material* original, std::string name = "");
  // The UI's default material ("UI/Default").
  static Material* defaultUIMaterial();

  Shader* shader() const { return shader_.get(); }
  void setShader(Shader* s) { shader_ = s; }
  Color color() const { return GetColor("_Color"); }
  void setColor(Color c) { SetColor("_Color", c); }
  Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
  void setMainTexture(Texture2D* t) { SetTexture("_MainTex", t); }
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : (shader_ ? shader_.get()->renderQueue() : 2000); }
  void setRenderQueue(int q) { renderQueue_ = q; }

  void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
  float GetFloat(std::string_view name) const;
  void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
  int GetInt(std::string_view name) const { return SaturatingToInt(GetFloat(name)); }
  void SetColor(std::string_view name, Color c) { colors_[std::string(name)] = c; }
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 v) { vectors_[std::string(name)] = v; }
  Vector4 GetVector(std::string_view name) const;
  void SetTexture(std::string_view name, Texture2D* t) { textures_[std::string(name)] = t; }
  Texture2D* GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;
  void EnableKeyword(std::string_view k) { keywords_[std::string(k)] = true; }
  void DisableKeyword(std::string_view k) { keywords_.erase(std::string(k)); }
  bool IsKeywordEnabled(std::string_view k) const { return keywords_.count(std::string(k)) > 0; }
  void CopyPropertiesFromMaterial(const Material& other);

  explicit Material(Shader* shader, std::string name = "");

 private:
  Ref<Shader> shader_;
  int renderQueue_ = -1;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, Ref<Texture2D>, std::less<>> textures_;
  std::map<std::string, bool, std::less<>> keywords_;
};

}  // namespace engine
