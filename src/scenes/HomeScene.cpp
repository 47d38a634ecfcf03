/*
 * Fills a home scene with the objects that carry its server, ad, message and audio components.
 * Each service gets an object of its own. The audio object is a small tree: three children hold
 * one source each, and the manager on the parent is handed pointers to them.
 */
#include "scenes/HomeScene.h"

#include "ads/AdServer.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "gameplay/AudioManagerNew.h"
#include "menus/MessageManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"

namespace {

void buildAudioManager(engine::Scene& scene) {
    engine::GameObject& object = scene.create("AudioManagerNew");
    engine::GameObject& music = scene.create("bgSource", &object);
    engine::GameObject& effects = scene.create("soundSource", &object);
    engine::GameObject& running = scene.create("moveSource", &object);
    auto& bg = music.addComponent<engine::AudioSource>();
    bg.setClip("music");
    bg.setLoop(true);
    bg.setVolume(0.5f);
    bg.setPlayOnAwake(true);
    // The manager points at sources owned by the child objects, so those children have to stay as
    // long as it plays through them.
    auto& manager = object.addComponent<AudioManagerNew>();
    manager.bgSource = &bg;
    manager.soundSource = &effects.addComponent<engine::AudioSource>();
    manager.moveSource = &running.addComponent<engine::AudioSource>();
    manager.moveSound = "run";
}

}  // namespace

void buildHomeScene(engine::Scene& scene) {
    scene.create("APIManager").addComponent<APIManager>();
    scene.create("ContinueAPI").addComponent<ContinueAPI>();
    scene.create("AdServer").addComponent<AdServer>();
    scene.create("MessageManager").addComponent<MessageManager>();
    buildAudioManager(scene);
}
