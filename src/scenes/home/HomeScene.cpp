/*
 * Assembles the home scene in dependency order: first the server-facing managers and the audio,
 * then the home manager and its screens. Settings are copied into the managers' fields right after
 * each component is added. The home canvas is built before the other screens because they are
 * placed into the areas and wired to the buttons that its layout returns.
 */
#include "scenes/home/HomeScene.h"

#include "ads/AdServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "gameplay/AudioManagerNew.h"
#include "menus/home/HomeBackKey.h"
#include "menus/home/HomeUIManager.h"
#include "scenes/GameSettings.h"
#include "scenes/home/AccountPanels.h"
#include "scenes/home/AdPanel.h"
#include "scenes/home/HomeLayout.h"
#include "scenes/home/HomeScreen.h"
#include "scenes/home/MessageOverlays.h"
#include "scenes/home/QuitConfirmPanel.h"
#include "scenes/home/ShopScreen.h"
#include "scenes/home/StandingScreens.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "server/UserVerifyAPI.h"

using engine::GameObject;

namespace {

// The three sources sit on separate child objects, so music, effects and the running sound can
// play together with their own clip and volume. Only the music is set up here; the manager gets
// the running sound by name.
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
    auto& api = scene.create("APIManager").addComponent<APIManager>();
    api.serverURL = settings.gameApi;
    api.deviceId = settings.deviceId;
    auto& background = scene.create("ContinueAPI").addComponent<ContinueAPI>();
    background.serverURL = settings.gameApi;
    background.websiteURL = settings.webRoot;
    engine::GameObject& adObject = scene.create("AdServer");
    auto& ads = adObject.addComponent<AdServer>();
    ads.serverURL = settings.webApi;
    ads.supportPhone = settings.supportPhone;
    ads.deviceId = settings.deviceId;
    // Comes after the fields above and needs the component to exist already, since the panel's
    // buttons and template are wired to it.
    buildAdPanel(adObject, ads);
    scene.create("UserVerifyAPI").addComponent<UserVerifyAPI>().webApiURL = settings.webApi;
    buildMessageOverlays(scene);
    buildAudioManager(scene, settings);

    // Last of the start-up: it reads the login state that APIManager loads first.
    GameObject& homeObject = scene.create("HomeUIManager");
    auto& home = homeObject.addComponent<HomeUIManager>();
    home.clickSound = "click";
    home.SoundsOn = "ui/sound_on";
    home.SoundsOff = "ui/sound_off";
    // The badge order is taken from the art manifest, so a badge is added or moved there and not
    // in this code.
    home.BadgeImages = scene.engine().renderer().textures().manifest().order("badges");
    homeObject.addComponent<HomeBackKey>();
    // The layout holds references to objects that the scene already contains, so it can be a local
    // value: the builders below use it during this call.
    const HomeLayout layout = buildHomeScreen(scene, home);
    buildAccountPanels(scene, layout);
    buildShopScreen(layout.StoreUIArea, home);
    buildStandingScreens(layout, home);
    // The pop-ups area was created last among the canvas's areas, so the stacking was settled in
    // buildHomeScreen and does not depend on the order of these calls.
    buildQuitConfirmPanel(layout.HomePopupsArea, home);
}
