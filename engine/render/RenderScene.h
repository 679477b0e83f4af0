// What one world has to draw: its enabled cameras and renderers, kept up to date by the
// components themselves as they are enabled and disabled.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/World.h"

namespace eng {

class Camera;
class MeshRenderer;
class SkinnedMesh;
class LineRenderer;
class TrailRenderer;
class ParticleSystem;
class TextLabel3D;
class PointLight;

class RenderScene : public System {
 public:
  /// The scene of the object's world, made on first use.
  static RenderScene& Of(const Component& c);
  /// The scene of the object's world if it has one (used while disabling, never creates).
  static RenderScene* Find(const Component& c);

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
  }

  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshes;
  std::vector<SkinnedMesh*> skins;
  std::vector<LineRenderer*> lines;
  std::vector<TrailRenderer*> trails;
  std::vector<ParticleSystem*> particles;
  std::vector<TextLabel3D*> labels;
  std::vector<PointLight*> pointLights;
  /// Grows whenever the set of static meshes changes, so that batches are rebuilt.
  unsigned long staticVersion = 1;
};

}  // namespace eng
