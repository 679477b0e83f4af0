// Identity of scene objects and components, and generational handles to them.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

namespace eng {

/// Slot index and generation; a slot's generation grows when its object is destroyed, so an old
/// id never finds the object that later takes the slot.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0 is never a live generation: a default id is empty
  bool operator==(const ObjectId&) const = default;
};

/// Base of everything a handle can point at.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return m_id; }

  /// The live object behind an id, or null once it has been destroyed.
  static Object* Resolve(ObjectId id);
  /// Number of live objects (for tests and the benchmark).
  static std::size_t LiveCount();

 private:
  ObjectId m_id;
};

/// A handle that tests false once its target is destroyed; it never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : m_id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The target, or null when it is gone (or was never set).
  T* Get() const { return static_cast<T*>(Object::Resolve(m_id)); }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  ObjectId Id() const { return m_id; }
  void Reset() { m_id = {}; }

  bool operator==(const Ref& other) const { return m_id == other.m_id; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  ObjectId m_id;
};

}  // namespace eng

template <class T>
struct std::hash<eng::Ref<T>> {
  std::size_t operator()(const eng::Ref<T>& r) const noexcept {
    return (static_cast<std::size_t>(r.Id().index) << 32) ^ r.Id().generation;
  }
};
