// NPC faces and outlines.
#include "game/appearance/NpcFaceTexChange.h"

#include "engine/core/Log.h"
#include "game/appearance/EditorSwitches.h"
#include "game/appearance/FigureMesh.h"

// TexList is not registered as a field; AddNpcComponents fills it in code.
KW_REGISTER_COMPONENT(NpcFaceTexChange, "NpcFaceTexChange") {
  t.Field("matno", &NpcFaceTexChange::matno);
  t.Field("mesh", &NpcFaceTexChange::mesh);
  t.Operation("SetFace", &NpcFaceTexChange::SetFace);
  t.Operation("SetOutLine", &NpcFaceTexChange::SetOutLine);
}

void NpcFaceTexChange::OnCreate() {
  // Keeps a mesh that was set earlier, as AddNpcComponents does.
  if (!mesh) mesh = GetObject().GetComponent<FigureMesh>();
}

void NpcFaceTexChange::SetFace(int no) {
  // Looked up again, as the mesh may have been absent when OnCreate ran.
  if (!mesh) mesh = GetObject().GetComponent<FigureMesh>();
  FigureMesh* m = mesh.Get();
  if (!m) {
    eng::Log::Warning("NpcFaceTexChange: " + GetObject().Path() + " has no mesh for a face");
    return;
  }
  if (no < 0 || no >= static_cast<int>(TexList.size())) {
    eng::Log::Warning("NpcFaceTexChange: no face texture " + std::to_string(no) + " for " + GetObject().Path());
    return;
  }
  m->SetTexture(matno, TexList[static_cast<std::size_t>(no)]);
  SetOutLine(EditorSwitches::bOutline);
}

void NpcFaceTexChange::SetOutLine(bool bline) {
  if (!mesh) mesh = GetObject().GetComponent<FigureMesh>();
  FigureMesh* m = mesh.Get();
  if (!m) return;
  // The face slot's own strength is left as it is. With five slots and matno 1, slots 0, 2, 3 and
  // 4 are switched, apart from those without the property.
  for (int slot = 0; slot < m->SlotCount(); ++slot) {
    if (slot != matno && m->HasOutline(slot)) m->SetOutline(slot, bline ? 0.3f : 0.0f);
  }
}
