#pragma once

#include "engine/GameObject.h"

namespace engine {

/// For a component that exists once for the whole run: the first one becomes `instance` and is kept
/// across scene loads; a later copy (a scene built again) removes its own object. True for the first.
template <typename T>
bool claimSingleInstance(T*& instance, T& self) {
    if (instance && instance != &self) {
        self.gameObject().destroy();
        return false;
    }
    instance = &self;
    self.gameObject().surviveSceneLoads();
    return true;
}

/// Clears `instance` when `self` is the one it names.
template <typename T>
void releaseSingleInstance(T*& instance, const T& self) {
    if (instance == &self) instance = nullptr;
}

}  // namespace engine
