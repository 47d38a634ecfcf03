/*
 * Owns a scene's objects in creation order and runs their life cycle. Activations queued during a
 * construction scope run when the outermost scope closes. Destruction has two phases: objects are
 * first marked, then removeDestroyed runs their callbacks, unlinks them and frees them, so raw
 * pointers between objects hold until that last step.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/TimerQueue.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Scene::Scene(Engine& engine, int buildIndex) : engine_(engine), buildIndex_(buildIndex) {}

Scene::~Scene() { destroyAll(); }

PhysicsWorld& Scene::physics() {
    if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
    return *physics_;
}

GameObject& Scene::create(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
    }
    return object;
}

// The first path part is compared with objects at every depth, not just roots; "A/B" looks for "B"
// through each "A" until an active match turns up. The first inactive match is only the fallback.
GameObject* Scene::find(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view head = nameOrPath.substr(0, slash);
    GameObject* inactiveMatch = nullptr;
    for (const auto& object : objects_) {
        if (object->destroyed() || object->name() != head) continue;
        GameObject* match =
            slash == std::string_view::npos ? object.get() : object->find(nameOrPath.substr(slash + 1));
        if (!match) continue;
        if (match->activeInHierarchy()) return match;
        if (!inactiveMatch) inactiveMatch = match;
    }
    return inactiveMatch;
}

Scene::Construction::Construction(Scene& scene) : scene_(scene) { ++scene_.constructionDepth_; }

// Scopes nest: an inner one only lowers the depth, and the callbacks start once it is 0, when
// constructing() is already false.
Scene::Construction::~Construction() {
    if (--scene_.constructionDepth_ == 0) scene_.finishConstruction();
}

void Scene::finishConstruction() {
    // Callbacks may create further objects, which queue themselves again.
    while (!pendingActivation_.empty()) {
        // Swapping the queue out keeps this loop's iterators valid while callbacks append to the
        // member.
        std::vector<GameObject*> pending;
        pending.swap(pendingActivation_);
        for (GameObject* object : pending) {
            if (!object->destroyed()) object->refreshActivation();
        }
    }
}

void Scene::tearDown(GameObject& object) {
    for (auto& component : object.components_) {
        Component& c = *component;
        // The flag is cleared before the call, so code reached from onDisable already sees the
        // component as notified.
        if (c.enableNotified_) {
            c.enableNotified_ = false;
            c.onDisable();
        }
        engine_.tasks().stopAll(c);
        engine_.timers().cancelAll(c);
        if (c.awoken_) c.onDestroy();
    }
}

void Scene::removeDestroyed() {
    // A teardown callback may destroy further objects, earlier ones too: repeat until every destroyed
    // object has been torn down exactly once, so that none is freed without its onDestroy.
    std::vector<GameObject*> tornDown;
    for (bool tore = true; tore;) {
        tore = false;
        // Goes by index and rereads the size because callbacks may append objects. If tearing down
        // object 5 destroys object 2, the next pass picks that one up.
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject* object = objects_[i].get();
            if (!object->destroyed() || std::find(tornDown.begin(), tornDown.end(), object) != tornDown.end())
                continue;
            tornDown.push_back(object);
            tearDown(*object);
            tore = true;
        }
    }
    if (tornDown.empty()) return;
    // Parent and child links and queued pointers to destroyed objects must go before the final
    // erase frees them.
    for (const auto& object : objects_) {
        if (object->destroyed()) object->detachFromParent();
        std::erase_if(object->children_, [](GameObject* child) { return child->destroyed(); });
    }
    std::erase_if(pendingActivation_, [](GameObject* object) { return object->destroyed(); });
    std::erase_if(objects_, [](const auto& object) { return object->destroyed(); });
}

void Scene::destroyAll() {
    // Everything is marked before the first callback runs, so handles to these objects already
    // read as empty there.
    for (const auto& object : objects_) object->destroy();
    removeDestroyed();
}

void Scene::transfer(GameObject& root, Scene& destination) {
    std::vector<GameObject*> moving;
    std::vector<GameObject*> frontier{&root};
    while (!frontier.empty()) {
        GameObject* object = frontier.back();
        frontier.pop_back();
        moving.push_back(object);
        frontier.insert(frontier.end(), object->children_.begin(), object->children_.end());
    }
    // For a root with children A and B the order is root, B, A, which becomes their order in the
    // destination. Only the owning pointer moves, so object addresses stay valid.
    for (GameObject* object : moving) {
        auto it = std::find_if(objects_.begin(), objects_.end(),
                               [&](const auto& owned) { return owned.get() == object; });
        if (it == objects_.end()) continue;
        object->scene_ = &destination;
        destination.objects_.push_back(std::move(*it));
        objects_.erase(it);
    }
}

}  // namespace engine
