// Registration of component types, their fields and their operations, and the conversions of
// field values to and from JSON.
//
//   // Spinner.h
//   class Spinner : public eng::Component {
//     KW_COMPONENT(Spinner, eng::Component)
//    public:
//     float speed = 90;
//     void Reverse() { speed = -speed; }
//   };
//   // Spinner.cpp
//   KW_REGISTER(Spinner, "Spinner") {
//     t.Field("speed", &Spinner::speed);
//     t.Operation("Reverse", &Spinner::Reverse);
//   }
#pragma once

#include <array>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace eng {

/// Names of an enumeration's values, for files and the snapshot.
template <class E>
struct EnumNames {
  static std::vector<std::pair<E, std::string>>& Table() {
    static std::vector<std::pair<E, std::string>> table;
    return table;
  }
  static void Register(std::vector<std::pair<E, std::string>> names) { Table() = std::move(names); }
  static const std::string* NameOf(E v) {
    for (auto& [e, n] : Table()) {
      if (e == v) return &n;
    }
    return nullptr;
  }
  static bool FromName(const std::string& name, E& out) {
    for (auto& [e, n] : Table()) {
      if (n == name) {
        out = e;
        return true;
      }
    }
    return false;
  }
};

template <class T, class = void>
struct HasStaticType : std::false_type {};
template <class T>
struct HasStaticType<T, std::void_t<decltype(T::StaticType())>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

/// Conversion of one C++ field type to and from JSON. Read errors return the reason.
///
/// The conversions of the common types are compiled once, in Reflect.cpp: every registered type
/// uses them, and the JSON code they pull in is most of a source file's build otherwise.
template <class T, class = void>
struct FieldTraits;

// Numbers reach JSON as the widest type of their kind.
Json IntegerToJson(long long v);
Json UnsignedToJson(unsigned long long v);
Json FloatToJson(double v);
/// Reads an integer (also a whole float, or a bool as 0 / 1) into `out`; the reason on failure,
/// also for a number beyond the range of long long.
std::string IntegerFromJson(const Json& j, long long& out);
/// The reason an integer read from a file does not fit its field's type.
std::string IntegerOutOfRange(long long v, long long lo, unsigned long long hi);
/// Reads a number; one that does not fit the type (1e308 into a float) is refused, not rounded
/// to infinity.
std::string FloatFromJson(const Json& j, float& out);
std::string FloatFromJson(const Json& j, double& out);
/// An enumeration's value in a file: its name (`isName`) or its number; the reason on failure.
std::string EnumFromJson(const Json& j, bool& isName, std::string& name, long long& number);
Json EnumToJson(const std::string* name, long long number);

/// Whether `v` is a value of the integer type T.
template <class T>
constexpr bool FitsIn(long long v) {
  if constexpr (std::is_signed_v<T>) {
    return v >= static_cast<long long>(std::numeric_limits<T>::min()) &&
           v <= static_cast<long long>(std::numeric_limits<T>::max());
  } else {
    return v >= 0 && static_cast<unsigned long long>(v) <= std::numeric_limits<T>::max();
  }
}

template <>
struct FieldTraits<bool> {
  static const char* Name() { return "bool"; }
  static Json Get(const bool& v);
  static std::string Set(bool& v, const Json& j, const RefResolver*);
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const char* Name() { return "int"; }
  static Json Get(const T& v) {
    if constexpr (std::is_signed_v<T>) {
      return IntegerToJson(v);
    } else {
      return UnsignedToJson(v);
    }
  }
  static std::string Set(T& v, const Json& j, const RefResolver*) {
    long long read = 0;
    std::string err = IntegerFromJson(j, read);
    if (!err.empty()) return err;
    if (!FitsIn<T>(read)) {
      return IntegerOutOfRange(read, static_cast<long long>(std::numeric_limits<T>::min()),
                               static_cast<unsigned long long>(std::numeric_limits<T>::max()));
    }
    v = static_cast<T>(read);
    return {};
  }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const char* Name() { return "float"; }
  static Json Get(const T& v) { return FloatToJson(v); }
  static std::string Set(T& v, const Json& j, const RefResolver*) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
      return FloatFromJson(j, v);
    } else {
      double read = 0;
      std::string err = FloatFromJson(j, read);
      if (err.empty()) v = static_cast<T>(read);
      return err;
    }
  }
};

template <>
struct FieldTraits<std::string> {
  static const char* Name() { return "string"; }
  static Json Get(const std::string& v);
  static std::string Set(std::string& v, const Json& j, const RefResolver*);
};

std::string ReadFloats(const Json& j, float* out, std::size_t n, const char* what);

template <>
struct FieldTraits<Vec2> {
  static const char* Name() { return "vec2"; }
  static Json Get(const Vec2& v);
  static std::string Set(Vec2& v, const Json& j, const RefResolver*) { return ReadFloats(j, &v.x, 2, "[x, y]"); }
};
template <>
struct FieldTraits<Vec3> {
  static const char* Name() { return "vec3"; }
  static Json Get(const Vec3& v);
  static std::string Set(Vec3& v, const Json& j, const RefResolver*) { return ReadFloats(j, &v.x, 3, "[x, y, z]"); }
};
template <>
struct FieldTraits<Vec4> {
  static const char* Name() { return "vec4"; }
  static Json Get(const Vec4& v);
  static std::string Set(Vec4& v, const Json& j, const RefResolver*) { return ReadFloats(j, &v.x, 4, "[x, y, z, w]"); }
};
/// Rotations are written [x, y, z, w]; files may also give Euler degrees [x, y, z].
template <>
struct FieldTraits<Quat> {
  static const char* Name() { return "rotation"; }
  static Json Get(const Quat& q);
  static std::string Set(Quat& q, const Json& j, const RefResolver*);
};
/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
  static const char* Name() { return "color"; }
  static Json Get(const Color& c);
  static std::string Set(Color& c, const Json& j, const RefResolver*);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* Name() { return "enum"; }
  static Json Get(const E& v) { return EnumToJson(EnumNames<E>::NameOf(v), static_cast<long long>(v)); }
  static std::string Set(E& v, const Json& j, const RefResolver*) {
    bool isName = false;
    std::string name;
    long long number = 0;
    std::string err = EnumFromJson(j, isName, name, number);
    if (!err.empty()) return err;
    if (!isName) {
      using U = std::underlying_type_t<E>;
      if (!FitsIn<U>(number)) {
        return IntegerOutOfRange(number, static_cast<long long>(std::numeric_limits<U>::min()),
                                 static_cast<unsigned long long>(std::numeric_limits<U>::max()));
      }
      v = static_cast<E>(number);
      return {};
    }
    if (EnumNames<E>::FromName(name, v)) return {};
    return "unknown value \"" + ShownText(name) + "\"";
  }
};

/// Object references are paths; null clears them.
template <>
struct FieldTraits<Ref<SceneObject>> {
  static const char* Name() { return "object"; }
  static Json Get(const Ref<SceneObject>& r);
  static std::string Set(Ref<SceneObject>& r, const Json& j, const RefResolver* resolver);
};

/// The path of the component's object, or null.
Json ComponentPathToJson(const Component* c);
/// The reason a component reference read from `j` (a path) found no component of `typeName`.
std::string MissingComponent(const Json& j, const std::string& typeName);

/// Component references are the path of the object carrying the component.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static const char* Name() { return "component"; }
  static Json Get(const Ref<T>& r) { return ComponentPathToJson(r.Get()); }
  static std::string Set(Ref<T>& r, const Json& j, const RefResolver* resolver) {
    Ref<SceneObject> obj;
    std::string err = FieldTraits<Ref<SceneObject>>::Set(obj, j, resolver);
    if (!err.empty()) return err;
    if (!obj) {
      r.Reset();
      return {};  // null, or a path that is only being checked
    }
    T* c = obj->template GetComponent<T>();
    if (!c) return MissingComponent(j, T::StaticType().name);
    r = c;
    return {};
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static const char* Name() { return "list"; }
  static Json Get(const std::vector<T>& v) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(FieldTraits<T>::Get(e));
    return a;
  }
  static std::string Set(std::vector<T>& v, const Json& j, const RefResolver* resolver) {
    if (!j.is_array()) return "expected a list";
    std::vector<T> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldTraits<T>::Set(out[i], j[i], resolver);
      if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
    }
    v = std::move(out);
    return {};
  }
};
template <>
struct FieldTraits<std::vector<bool>> {
  static const char* Name() { return "list"; }
  static Json Get(const std::vector<bool>& v) {
    Json a = Json::array();
    for (bool e : v) a.push_back(e);
    return a;
  }
  static std::string Set(std::vector<bool>& v, const Json& j, const RefResolver*) {
    if (!j.is_array()) return "expected a list";
    std::vector<bool> out;
    for (auto& e : j) {
      if (!e.is_boolean()) return "expected a list of bools";
      out.push_back(e.get<bool>());
    }
    v = std::move(out);
    return {};
  }
};

/// Fixed arrays take up to N items from a file; missing ones keep their values.
template <class T, std::size_t N>
struct FieldTraits<std::array<T, N>> {
  static const char* Name() { return "array"; }
  static Json Get(const std::array<T, N>& v) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(FieldTraits<T>::Get(e));
    return a;
  }
  static std::string Set(std::array<T, N>& v, const Json& j, const RefResolver* resolver) {
    if (!j.is_array()) return "expected a list";
    if (j.size() > N) return "more than " + std::to_string(N) + " items";
    std::array<T, N> out = v;
    for (std::size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldTraits<T>::Set(out[i], j[i], resolver);
      if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
    }
    v = out;
    return {};
  }
};

/// Plain registered records (not components) nest as JSON objects with their own fields.
Json RecordToJson(const TypeInfo& type, const void* record);
std::string RecordFromJson(const TypeInfo& type, void* record, const Json& j, const RefResolver* resolver);

template <class T>
struct FieldTraits<T, std::enable_if_t<HasStaticType<T>::value && !std::is_base_of_v<Component, T>>> {
  static const char* Name() { return T::StaticType().name.c_str(); }
  static Json Get(const T& v) { return RecordToJson(T::StaticType(), &v); }
  static std::string Set(T& v, const Json& j, const RefResolver* r) {
    return RecordFromJson(T::StaticType(), &v, j, r);
  }
};

namespace detail {
template <class T>
void* SelfPtr(T* p) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return static_cast<Component*>(p);
  } else {
    return p;
  }
}
template <class T>
T* FromSelf(void* p) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return static_cast<T*>(static_cast<Component*>(p));
  } else {
    return static_cast<T*>(p);
  }
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

  /// A field read from files and shown in the snapshot.
  template <class F>
  TypeBuilder& Field(const std::string& name, F T::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<F>::Name();
    f.get = [member](const void* self) {
      return FieldTraits<F>::Get(detail::FromSelf<T>(const_cast<void*>(self))->*member);
    };
    f.set = [member](void* self, const Json& j, const RefResolver* r) {
      return FieldTraits<F>::Set(detail::FromSelf<T>(self)->*member, j, r);
    };
    m_info.fields.push_back(std::move(f));
    return *this;
  }

  /// A field reached through accessors, for values kept elsewhere.
  template <class F>
  TypeBuilder& Property(const std::string& name, std::function<F(const T&)> get,
                        std::function<void(T&, const F&)> set) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<F>::Name();
    f.get = [get](const void* self) { return FieldTraits<F>::Get(get(*detail::FromSelf<T>(const_cast<void*>(self)))); };
    f.set = [set](void* self, const Json& j, const RefResolver* r) {
      F value{};
      std::string err = FieldTraits<F>::Set(value, j, r);
      if (err.empty()) set(*detail::FromSelf<T>(self), value);
      return err;
    };
    m_info.fields.push_back(std::move(f));
    return *this;
  }

  /// An operation callable by name (delayed calls, messages, animation events, `call`). Every
  /// form checks its argument the same way: null (no argument) gives the parameter its default;
  /// a value that does not fit the parameter's type is refused and the operation does not run.
  template <class R, class C>
  TypeBuilder& Operation(const std::string& name, R (C::*fn)()) {
    return AddOp(name, 0, [fn](void* self, const Json&) {
      (detail::FromSelf<T>(self)->*fn)();
      return std::string();
    });
  }
  template <class R, class C>
  TypeBuilder& Operation(const std::string& name, R (C::*fn)() const) {
    return AddOp(name, 0, [fn](void* self, const Json&) {
      (detail::FromSelf<T>(self)->*fn)();
      return std::string();
    });
  }
  template <class R, class C, class A>
  TypeBuilder& Operation(const std::string& name, R (C::*fn)(A)) {
    return AddOp(name, 1, [fn](void* self, const Json& j) {
      std::decay_t<A> arg{};
      std::string err = ArgumentFromJson(j, arg);
      if (err.empty()) (detail::FromSelf<T>(self)->*fn)(arg);
      return err;
    });
  }
  template <class R, class C, class A>
  TypeBuilder& Operation(const std::string& name, R (C::*fn)(A) const) {
    return AddOp(name, 1, [fn](void* self, const Json& j) {
      std::decay_t<A> arg{};
      std::string err = ArgumentFromJson(j, arg);
      if (err.empty()) (detail::FromSelf<T>(self)->*fn)(arg);
      return err;
    });
  }
  /// An operation written as a function of the object and the JSON argument. It may return the
  /// reason it refuses the argument (a `std::string`, empty when it ran) or nothing. A JSON type
  /// error escaping it is taken as a refused argument rather than left to end the game.
  template <class F,
            class = std::enable_if_t<!std::is_member_function_pointer_v<F> && std::is_invocable_v<F&, T&, const Json&>>>
  TypeBuilder& Operation(const std::string& name, F fn) {
    return AddOp(name, 1, [fn](void* self, const Json& j) mutable -> std::string {
      try {
        if constexpr (std::is_convertible_v<std::invoke_result_t<F&, T&, const Json&>, std::string>) {
          return fn(*detail::FromSelf<T>(self), j);
        } else {
          fn(*detail::FromSelf<T>(self), j);
          return {};
        }
      } catch (const Json::exception& e) {
        return e.what();
      }
    });
  }

  /// Lower runs earlier; a negative value puts creation before the rest of the scene.
  TypeBuilder& Priority(int priority) {
    m_info.priority = priority;
    return *this;
  }

 private:
  TypeBuilder& AddOp(const std::string& name, int arity, std::function<std::string(void*, const Json&)> call) {
    m_info.operations.push_back({name, arity, std::move(call)});
    return *this;
  }
  /// The parameter read from an operation's argument: null keeps the default (delayed calls and
  /// animation events pass none); the reason when the value does not fit.
  template <class A>
  static std::string ArgumentFromJson(const Json& j, A& out) {
    if constexpr (std::is_same_v<A, Json>) {
      out = j;
      return {};
    } else {
      if (j.is_null()) return {};
      return FieldTraits<A>::Set(out, j, nullptr);
    }
  }
  TypeInfo& m_info;
};

template <class T>
const TypeInfo& RegisterType(const char* name, void (*describe)(TypeBuilder<T>&)) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  if constexpr (std::is_base_of_v<Component, T>) {
    info->isComponent = true;
    using B = typename T::KwBase;
    info->base = &B::StaticType();
    info->priority = info->base->priority;
    if constexpr (!std::is_abstract_v<T>) {
      info->createComponent = [] { return std::unique_ptr<Component>(new T()); };
    }
    // A type whose callback is still the base's empty one is left out of that frame list.
    if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) info->callbacks |= kHasFrame;
    if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) info->callbacks |= kHasPhysicsStep;
    if (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) info->callbacks |= kHasLateFrame;
    info->callbacks |= info->base->callbacks;
  } else {
    info->createRecord = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
  }
  TypeBuilder<T> builder(*info);
  if (describe) describe(builder);
  return TypeRegistry::Add(std::move(info));
}

}  // namespace eng

#define KW_CAT2(a, b) a##b
#define KW_CAT(a, b) KW_CAT2(a, b)

/// In a component class: its type table and its base class.
#define KW_COMPONENT(Type, BaseType)               \
 public:                                           \
  using KwBase = BaseType;                         \
  static const ::eng::TypeInfo& StaticType();      \
  const ::eng::TypeInfo& GetType() const override; \
                                                   \
 private:

/// In a plain data class (records, data assets): its type table.
#define KW_RECORD(Type)                       \
 public:                                      \
  static const ::eng::TypeInfo& StaticType(); \
                                              \
 private:

/// In the class's source file, followed by the body that describes it through `t`.
#define KW_REGISTER(Type, Name)                                                                           \
  static void KW_CAT(kwDescribe_, __LINE__)(::eng::TypeBuilder<Type> & t);                                \
  const ::eng::TypeInfo& Type::StaticType() {                                                             \
    static const ::eng::TypeInfo& info = ::eng::RegisterType<Type>(Name, &KW_CAT(kwDescribe_, __LINE__)); \
    return info;                                                                                          \
  }                                                                                                       \
  [[maybe_unused]] static const ::eng::TypeInfo& KW_CAT(kwRegistered_, __LINE__) = Type::StaticType();    \
  static void KW_CAT(kwDescribe_, __LINE__)([[maybe_unused]] ::eng::TypeBuilder<Type> & t)

/// As KW_REGISTER, for component types (adds the virtual type accessor).
#define KW_REGISTER_COMPONENT(Type, Name)                               \
  const ::eng::TypeInfo& Type::GetType() const { return StaticType(); } \
  KW_REGISTER(Type, Name)
