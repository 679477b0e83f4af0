// Registered static members ("SaveData.GameMode"): shown in the snapshot, read and written by
// the automation's `get` and `set`.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Reflect.h"

namespace eng {

struct StaticClassInfo {
  std::string name;
  std::vector<FieldInfo> fields;  ///< get and set ignore their object argument
  const FieldInfo* Find(const std::string& field) const;
};

class StaticBuilder {
 public:
  explicit StaticBuilder(StaticClassInfo& info) : m_info(info) {}
  template <class F>
  StaticBuilder& Field(const std::string& name, F* member) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<F>::Name();
    f.get = [member](const void*) { return FieldTraits<F>::Get(*member); };
    f.set = [member](void*, const Json& j, const RefResolver* r) { return FieldTraits<F>::Set(*member, j, r); };
    m_info.fields.push_back(std::move(f));
    return *this;
  }
  /// A member of state each world keeps for itself: `locate` gives the current world's instance
  /// each time the field is read or written.
  template <class Owner, class F>
  StaticBuilder& Field(const std::string& name, Owner& (*locate)(), F Owner::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<F>::Name();
    f.get = [locate, member](const void*) { return FieldTraits<F>::Get(locate().*member); };
    f.set = [locate, member](void*, const Json& j, const RefResolver* r) {
      return FieldTraits<F>::Set(locate().*member, j, r);
    };
    m_info.fields.push_back(std::move(f));
    return *this;
  }
  /// A value computed when read (state kept elsewhere). Without `set` it is read-only: `set`
  /// through the automation names it so.
  StaticBuilder& Property(const std::string& name, const std::string& typeName, std::function<Json()> get,
                          std::function<std::string(const Json&)> set = {}) {
    FieldInfo f;
    f.name = name;
    f.typeName = typeName;
    f.get = [get](const void*) { return get(); };
    f.set = [set, name](void*, const Json& j, const RefResolver*) -> std::string {
      if (!set) return name + " is read-only";
      return set(j);
    };
    m_info.fields.push_back(std::move(f));
    return *this;
  }

 private:
  StaticClassInfo& m_info;
};

class StaticRegistry {
 public:
  static bool Add(const std::string& className, void (*describe)(StaticBuilder&));
  static const std::map<std::string, StaticClassInfo>& All();
  /// "Class.member", or null.
  static const FieldInfo* Find(const std::string& qualifiedName);
};

}  // namespace eng

/// In a source file, followed by a body that lists the class's static members through `s`.
#define KW_REGISTER_STATICS(ClassName)                                        \
  static void KW_CAT(kwStatics_, __LINE__)(::eng::StaticBuilder & s);         \
  [[maybe_unused]] static const bool KW_CAT(kwStaticsRegistered_, __LINE__) = \
      ::eng::StaticRegistry::Add(ClassName, &KW_CAT(kwStatics_, __LINE__));   \
  static void KW_CAT(kwStatics_, __LINE__)([[maybe_unused]] ::eng::StaticBuilder & s)
