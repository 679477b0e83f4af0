// The slot table behind every handle.
#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Automation.h"

namespace eng {
namespace {
// Gives each Object a slot and an id, and turns ids back into pointers. The constructor takes a
// freed slot or appends one, and the destructor clears it, raises its generation and frees it, so
// Resolve refuses older ids. A separate list collects automation installers, which InstallAll runs
// in the order they were added.
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero id never resolves
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};
Table& TheTable() {
  static Table table;
  return table;
}
}  // namespace

Object::Object() {
  Table& t = TheTable();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = this;
  m_id = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  Table& t = TheTable();
  Slot& s = t.slots[m_id.index];
  s.object = nullptr;
  // Zero marks an empty id, so a counter that wraps round skips to 1.
  if (++s.generation == 0) s.generation = 1;
  t.free.push_back(m_id.index);
  --t.live;
}

Object* Object::Resolve(ObjectId id) {
  const Table& t = TheTable();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return TheTable().live; }

namespace {
std::vector<AutomationHooks::Installer>& Installers() {
  // Being local to the function, the list exists even when another file's static initialiser adds
  // to it first.
  static std::vector<AutomationHooks::Installer> installers;
  return installers;
}
}  // namespace

bool AutomationHooks::AddInstaller(Installer installer) {
  Installers().push_back(installer);
  return true;
}

void AutomationHooks::InstallAll(World& world, AutomationHooks& hooks) {
  for (Installer install : Installers()) install(world, hooks);
}

}  // namespace eng
