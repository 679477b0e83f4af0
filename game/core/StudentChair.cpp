// The seat's school bag.
#include "game/core/StudentChair.h"

// Shows and hides the bag object of a seat. Flag records the last request even when BagObj is not
// set, so IsBagDisp still answers.
void StudentChair::OnBagDisp() {
  if (BagObj) BagObj->SetActive(true);
  Flag = true;
}

void StudentChair::OffBagDisp() {
  if (BagObj) BagObj->SetActive(false);
  Flag = false;
}

KW_REGISTER_COMPONENT(StudentChair, "StudentChair") {
  t.Field("BagObj", &StudentChair::BagObj);
  t.Field("Flag", &StudentChair::Flag);
  t.Operation("OnBagDisp", &StudentChair::OnBagDisp);
  t.Operation("OffBagDisp", &StudentChair::OffBagDisp);
}
