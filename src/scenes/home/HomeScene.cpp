#include "scenes/home/HomeScene.h"

#include "ads/AdServer.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "gameplay/AudioManagerNew.h"
#include "scenes/GameSettings.h"
#include "scenes/game/AdPanel.h"
#include "scenes/home/MessageOverlays.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"

namespace {

void buildAudioManager(engine::Scene& scene, const GameSettings& settings) {
    engine::GameObject& object = scene.create("AudioManagerNew");
    engine::GameObject& music = scene.create("bgSource", &object);
    engine::GameObject& effects = scene.create("soundSource", &object);
    engine::GameObject& running = scene.create("moveSource", &object);
    auto& bg = music.addComponent<engine::AudioSource>();
    bg.setClip("music");
    bg.setLoop(true);
    bg.setVolume(0.5f);
    bg.setPlayOnAwake(true);
    auto& manager = object.addComponent<AudioManagerNew>();
    manager.bgSource = &bg;
    manager.soundSource = &effects.addComponent<engine::AudioSource>();
    manager.moveSource = &running.addComponent<engine::AudioSource>();
    manager.moveSound = "run";
    manager.soundDefault = settings.soundDefault;
}

}  // namespace

void buildHomeScene(engine::Scene& scene, const GameSettings& settings) {
    scene.create("APIManager").addComponent<APIManager>().serverURL = settings.gameApi;
    auto& background = scene.create("ContinueAPI").addComponent<ContinueAPI>();
    background.serverURL = settings.gameApi;
    background.websiteURL = settings.webRoot;
    engine::GameObject& adObject = scene.create("AdServer");
    auto& ads = adObject.addComponent<AdServer>();
    ads.serverURL = settings.webApi;
    ads.supportPhone = settings.supportPhone;
    ads.deviceId = settings.deviceId;
    buildAdPanel(adObject, ads);
    buildMessageOverlays(scene);
    buildAudioManager(scene, settings);
}
