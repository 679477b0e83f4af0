// Base of components that exist once: Instance finds the one in the scene and remembers it.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

/// Derive as `class X : public SingletonComponent<X>` and declare KW_COMPONENT(X, SingletonComponent<X>).
template <class T>
class SingletonComponent : public eng::Component {
 public:
  /// The remembered component while it lives.
  static eng::Ref<T> instance;

  /// The remembered component; when there is none (or it was destroyed), the first active T of
  /// the current world, which is then remembered. Null, with "<type name>is nothing" logged, when
  /// the scene holds none.
  static T* Instance() {
    if (T* t = instance.Get()) return t;
    eng::World* world = eng::World::CurrentOrNull();
    T* found = world ? world->FindComponent<T>() : nullptr;
    if (!found) {
      eng::Log::Error(T::StaticType().name + "is nothing");
      return nullptr;
    }
    instance = found;
    return found;
  }
};

template <class T>
eng::Ref<T> SingletonComponent<T>::instance;
