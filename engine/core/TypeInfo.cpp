// Type table lookups.
#include "engine/core/TypeInfo.h"

#include "engine/core/Log.h"

namespace eng {
namespace {
// Keeps one table of registered types and answers lookups by name. Registration hands each
// TypeInfo over to the table, which holds it until the program ends. Types are linked through
// their base pointers, and member lookup, field listing and type tests all walk that chain.
struct Registry {
  std::map<std::string, TypeInfo*> byName;
  std::vector<std::unique_ptr<TypeInfo>> owned;
};
Registry& TheRegistry() {
  // Built on the first call, so it is ready even for code that registers during static
  // initialization.
  static Registry r;
  return r;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
  // Walks from the most derived type up, so a field redeclared in a derived type hides the one in
  // its base.
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& f : t->fields) {
      if (f.name == fieldName) return &f;
    }
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(const std::string& opName) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& o : t->operations) {
      if (o.name == opName) return &o;
    }
  }
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t : chain) {
    for (const auto& f : t->fields) out.push_back(&f);
  }
  return out;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (t == &other) return true;
  }
  return false;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto& r = TheRegistry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const std::map<std::string, TypeInfo*>& TypeRegistry::All() { return TheRegistry().byName; }

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  auto& r = TheRegistry();
  TypeInfo& ref = *info;
  auto [it, inserted] = r.byName.emplace(ref.name, &ref);
  if (!inserted) {
    // Two classes registered under one name would make scene files ambiguous.
    Log::Error("type registered twice: " + ref.name);
  }
  // Kept even when the name was taken: the name still leads to the first type, but the returned
  // reference must stay valid.
  r.owned.push_back(std::move(info));
  return ref;
}

}  // namespace eng
