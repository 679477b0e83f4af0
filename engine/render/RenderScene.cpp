// The per-world list of things to draw.
#include "engine/render/RenderScene.h"

#include "engine/core/SceneObject.h"

namespace eng {

RenderScene& RenderScene::Of(const Component& c) { return c.GetObject().GetWorld().GetOrAddSystem<RenderScene>(); }

RenderScene* RenderScene::Find(const Component& c) { return c.GetObject().GetWorld().GetSystem<RenderScene>(); }

}  // namespace eng
