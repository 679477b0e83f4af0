// Cost of dressing characters: building one player figure (costume model, part rig, hair and
// accessories, face) from numbers, and one NPC figure through the same part builder.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/appearance/AppearanceLibrary.h"
#include "game/appearance/FigureMesh.h"
#include "game/appearance/PlayerBoneHead.h"
#include "game/appearance/PlayerModel.h"
#include "game/save/SaveData.h"

namespace {

/// Builds every list once, so that the timed loops measure a figure and not the library.
void WarmLibrary() {
  eng::Log::SetEcho(false);
  (void)Appearance::FemaleModels();
  (void)Appearance::MaleModels();
  (void)Appearance::NpcModels(Appearance::Wearer::Girl);
  (void)Appearance::HairStyles(0, true);
  (void)Appearance::HairStyles(0, false);
  (void)Appearance::Accessories();
  (void)Appearance::FaceTextures();
}

// The library built from nothing: every costume recipe, hair style, accessory and face texture.
// Paid once per run, on first use; it runs first, before the figures below warm the lists.
void BM_BuildLibraryOnce(benchmark::State& state) {
  for (auto _ : state) WarmLibrary();
}
BENCHMARK(BM_BuildLibraryOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

// One dressed player figure: Create, then the first frame in which the model dresses itself
// from SaveData (hair, colour, glasses, hat, body accessory, face, eye colour), then removal.
void BM_DressPlayerFigure(benchmark::State& state) {
  WarmLibrary();
  eng::World world;
  eng::SceneObject& player = world.CreateObject("Player");
  world.BeginCreation();
  auto& pm = player.AddComponent<PlayerModel>();
  world.EndCreation();
  SaveData::HairNo_Female = 6;
  SaveData::MeganeNo_Female = 2;
  SaveData::HatNo_Female = 13;
  SaveData::BodyNo_Female = 22;
  int costume = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pm.Create(&player, 0, costume));
    costume = (costume + 1) % 19;
    world.Step(1.0 / 60);
  }
  state.SetLabel("19 costumes in turn, hair 6, glasses 2, hat 13, wings");
}
BENCHMARK(BM_DressPlayerFigure)->Unit(benchmark::kMicrosecond);

// One NPC figure: a costume model, the part rig and CreateHair, and a face texture.
void BM_DressNpcFigure(benchmark::State& state) {
  WarmLibrary();
  eng::World world;
  eng::SceneObject& npc = world.CreateObject("Npc");
  const auto& models = Appearance::NpcModels(Appearance::Wearer::Girl);
  int i = 0;
  for (auto _ : state) {
    eng::SceneObject& model =
        models[static_cast<std::size_t>(i % 18)].Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0}, &npc);
    const PartTemplate& rig = Appearance::PartRig(0);
    eng::SceneObject& parts = rig.Instantiate(world, {0, 0, 0}, eng::Quat{1, 0, 0, 0}, &npc);
    parts.GetComponent<PlayerBoneHead>()->CreateHair(model.GetTransform().FindDeep("Head", true),
                                                     model.GetTransform().FindDeep("Chest", true), i % 33, i % 15, 0, 8,
                                                     21, false);
    Appearance::BodyMesh(model)->SetTexture(Appearance::kFaceSlot,
                                            Appearance::FaceTextures()[static_cast<std::size_t>(i % 14)]);
    world.Destroy(&model);
    world.Destroy(&parts);
    world.Step(1.0 / 60);
    ++i;
  }
}
BENCHMARK(BM_DressNpcFigure)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
