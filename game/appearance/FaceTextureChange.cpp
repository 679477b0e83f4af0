// Face textures and outlines of a figure.
#include "game/appearance/FaceTextureChange.h"

#include "engine/core/Log.h"
#include "game/appearance/EditorSwitches.h"
#include "game/appearance/Swap_Tex.h"
#include "game/save/SaveData.h"

// Puts a numbered face texture on the figure's face slot, gives the blinker its textures for that
// face and sets the outline of the other slots. Start passes the saved face for the gender to
// SetFace, which ends in SetOutLine, so each accepted face also applies the current outline
// switch.
void FaceTextureChange::OnCreate() { mesh = GetObject().GetComponent<FigureMesh>(); }

void FaceTextureChange::OnStart() { SetFace(gender != 0 ? SaveData::FaceNo_Male : SaveData::FaceNo_Female); }

void FaceTextureChange::SetFace(int no) {
  if (!mesh) mesh = GetObject().GetComponent<FigureMesh>();
  // A rejected number returns before the blinker and outline are touched; an empty TexList rejects
  // every number.
  if (no < 0 || no >= static_cast<int>(TexList.size())) {
    eng::Log::Warning("face " + std::to_string(no) + " is outside the " + std::to_string(TexList.size()) +
                      " faces; the face stays as it is");
    return;
  }
  if (FigureMesh* m = mesh.Get()) m->SetTexture(matno, TexList[static_cast<std::size_t>(no)]);
  // The blinker swaps between the open and the closed eyes of the face now shown.
  if (Swap_Tex* blink = GetObject().GetComponent<Swap_Tex>()) {
    blink->Face1 = TexList[static_cast<std::size_t>(no)];
    // BlinkList may be shorter than TexList; a face past its end leaves Face2 unchanged.
    if (static_cast<std::size_t>(no) < BlinkList.size()) blink->Face2 = BlinkList[static_cast<std::size_t>(no)];
  }
  SetOutLine(EditorSwitches::bOutline);
}

void FaceTextureChange::SetOutLine(bool bline) {
  if (!mesh) mesh = GetObject().GetComponent<FigureMesh>();
  FigureMesh* m = mesh.Get();
  if (!m) return;
  for (int i = 0; i < m->SlotCount(); ++i) {
    // The face slot is skipped, so its outline value is not changed here.
    if (i != matno && m->HasOutline(i)) m->SetOutline(i, bline ? 0.3f : 0.0f);
  }
}

KW_REGISTER_COMPONENT(FaceTextureChange, "FaceTextureChange") {
  t.Field("matno", &FaceTextureChange::matno);
  t.Field("gender", &FaceTextureChange::gender);
  t.Field("mesh", &FaceTextureChange::mesh);
  t.Operation("SetFace", &FaceTextureChange::SetFace);
  t.Operation("SetOutLine", &FaceTextureChange::SetOutLine);
}
