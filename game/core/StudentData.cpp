// Registration of the roster record and its type enumeration.
#include "game/core/StudentData.h"

namespace Student {

// Builds roster asset paths and registers the record's fields and the names of its type
// enumeration. Name and number have to match the asset exactly, since the path is put together
// from text.
std::string StudentData::AssetName(int index) { return "DATA/StudentData " + std::to_string(index); }

namespace {
// The lambda runs during static initialisation; the constant exists only to trigger it, hence
// maybe_unused. A new StudentType value needs its name added here.
[[maybe_unused]] const bool kTypeNamesRegistered = [] {
  eng::EnumNames<StudentType>::Register(
      {{StudentType::Normal, "Normal"}, {StudentType::Council, "Council"}, {StudentType::Report, "Report"}});
  return true;
}();
}  // namespace

KW_REGISTER(StudentData, "StudentData") {
  t.Field("Name", &StudentData::Name);
  t.Field("StudentNo", &StudentData::StudentNo);
  t.Field("HairNo", &StudentData::HairNo);
  t.Field("FaceNo", &StudentData::FaceNo);
  t.Field("ClubNo", &StudentData::ClubNo);
  t.Field("ClubIndex", &StudentData::ClubIndex);
  t.Field("GenderNo", &StudentData::GenderNo);
  t.Field("meganeno", &StudentData::meganeno);
  t.Field("hatno", &StudentData::hatno);
  t.Field("bodyno", &StudentData::bodyno);
  t.Field("HairColor", &StudentData::HairColor);
  t.Field("ClassNo", &StudentData::ClassNo);
  t.Field("AttendNo", &StudentData::AttendNo);
  t.Field("type", &StudentData::type);
}

}  // namespace Student
