/*
 * Builds the playing field in code: camera, borders, interface, footballers, balls and obstacle
 * pools, with sizes and forces taken from the "game" tunables and pictures from the art manifest.
 * The builders create objects, add their components and hand the pointers to the managers that run
 * the play. Order matters: the camera's size fixes the field that the borders use, and the
 * interface must exist before the footballers, which look up their joystick in it. Numbers written
 * beside a tunable's key are the fallbacks used when the key is not set.
 */
#include "scenes/GameScene.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/JumpButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "gameplay/Ball.h"
#include "gameplay/Borders.h"
#include "gameplay/GameManager.h"
#include "gameplay/GroundObstacle.h"
#include "gameplay/GroundObstacleManager.h"
#include "gameplay/Obstacle.h"
#include "gameplay/PlayerController.h"
#include "gameplay/ScoreManager.h"
#include "gameplay/SkyObstacleManager.h"
#include "gameplay/UIManager.h"
#include "scenes/SceneTunables.h"

using engine::GameObject;
using engine::PhysicsLayer;
using engine::Vec2;

namespace {

// Gives list members distinct names for lookup by name: "Players" with index 0 becomes
// "Players[0]". Recorded placements find their objects by name, so changing this format changes
// which objects they reach.
std::string listMember(const char* list, std::size_t index) {
    return std::string(list) + "[" + std::to_string(index) + "]";
}

// Switches off the layer pairs that must pass through each other; pairs not named here keep the
// world's setting.
void configureLayers(engine::PhysicsWorld& world) {
    // The ball drops through the platform the footballer runs on, so that it can reach the ground.
    world.setLayersCollide(PhysicsLayer::Ball, PhysicsLayer::Platform, false);
    world.setLayersCollide(PhysicsLayer::Ball, PhysicsLayer::Obstacle, false);
    // The footballer is carried by the platform, so the ground is left for the ball alone to land
    // on.
    world.setLayersCollide(PhysicsLayer::Player, PhysicsLayer::Ground, false);
    for (PhysicsLayer layer :
         {PhysicsLayer::Obstacle, PhysicsLayer::Wall, PhysicsLayer::Ground, PhysicsLayer::Platform}) {
        // The list includes the obstacle layer itself, so obstacles pass through one another too.
        // With the ball's pair above also off, the player is the one layer used here whose pair
        // with obstacles is left alone.
        world.setLayersCollide(PhysicsLayer::Obstacle, layer, false);
    }
}

/// A fixed block; `offset` moves its collider away from the object's position.
GameObject& staticBlock(engine::Scene& scene, const char* name, const char* tag, Vec2 size,
                        PhysicsLayer layer, Vec2 offset = {}) {
    // The block gets a collider but no position here; its caller hands it to `Borders` along with
    // the camera.
    GameObject& block = scene.create(name);
    block.setTag(tag);
    engine::ColliderSettings settings;
    settings.layer = layer;
    // Without friction of its own, a wall does not add grip that would slow a footballer pressed
    // against it.
    settings.friction = 0.0f;
    settings.offset = offset;
    block.addComponent<engine::BoxCollider>(size, settings);
    return block;
}

// Half the view in world units, measured from its centre. With a camera size of 5 on a 1920 by
// 1080 screen, height is 5 and width about 8.89, for a view of 10 by 17.78.
struct Field {
    float height;
    float width;
};

// Creates the five blocks around the field and hands them to one `Borders` component. Widths are
// doubled because `field` holds half sizes, and the two extra wall thicknesses let the long blocks
// reach across the side walls, closing the corners.
void buildBorders(engine::Scene& scene, engine::Camera& camera, const Field& field,
                  const SceneTunables& tunables) {
    const float wall = tunables.number("borders.wall_thickness", 1.0f);
    auto& borders = scene.create("Borders").addComponent<Borders>();
    borders.camera = &camera;
    // The walls stand outside the view, their inner faces on its edges, so nothing on the field is
    // pushed by a wall before it reaches the edge.
    const Vec2 sideWall{wall, 4.0f * field.height};
    // The offset of half a thickness puts the inner face exactly at the object's position. With a
    // thickness of 1, the left collider runs from -1 to 0 relative to its object, and the right
    // one from 0 to 1.
    borders.Border_Left =
        &staticBlock(scene, "Border_Left", "Wall", sideWall, PhysicsLayer::Wall, {-0.5f * wall, 0.0f});
    borders.Border_Right =
        &staticBlock(scene, "Border_Right", "Wall", sideWall, PhysicsLayer::Wall, {0.5f * wall, 0.0f});
    borders.Border_Top = &staticBlock(scene, "Border_Top", "Wall", {2.0f * field.width + 2.0f * wall, wall},
                                      PhysicsLayer::Wall, {0.0f, 0.5f * wall});
    // Unlike the walls, the ground and the platform have no offset, so their colliders are centred
    // on their objects and half of their height lies above that position.
    borders.Ground =
        &staticBlock(scene, "Ground", "Ground",
                     {2.0f * field.width + 2.0f * wall, tunables.number("borders.ground_height", 0.4f)},
                     PhysicsLayer::Ground);
    borders.Platform =
        &staticBlock(scene, "Platform", "Platform",
                     {2.0f * field.width + 2.0f * wall, tunables.number("borders.platform_height", 0.2f)},
                     PhysicsLayer::Platform);
}

// Builds one footballer with its picture, animations, body and controls. `index` starts at 0 while
// the art sets start at 1, so index 0 uses "footballer1".
GameObject& buildFootballer(engine::Scene& scene, std::size_t index, const engine::ArtManifest& art,
                            const SceneTunables& tunables, float platformTop, UIManager& ui) {
    const std::string set = "footballer" + std::to_string(index + 1);
    const Vec2 size = tunables.vec2("footballer.size", {1.8f, 1.8f});
    GameObject& footballer = scene.create(listMember("Players", index));
    footballer.setTag("Player");
    // Raising the centre by half the picture's height puts its lower edge on the platform. With
    // the defaults, a top at -3.7 and a height of 1.8 give a centre at -2.8.
    footballer.setPosition({0.0f, platformTop + 0.5f * size.y});
    auto& sprite = footballer.addComponent<engine::SpriteRenderer>(set + "/idle/1");
    sprite.setSize(size);
    sprite.setSortingOrder(10);
    auto& animator = footballer.addComponent<engine::Animator>();
    animator.setTarget(&sprite);
    for (const char* state : {"idle", "run", "jump", "sidejump"}) {
        // A state with no entry in the manifest is left out, so a footballer can have fewer
        // animations than the four listed.
        if (const engine::AnimationEntry* frames = art.animation(set + "/" + state))
            animator.addAnimation(state, *frames);
    }
    animator.addRule({"SideJump"}, "sidejump");
    animator.addRule({"Jump"}, "jump");
    animator.addRule({"Run"}, "run");
    animator.setIdle("idle");

    engine::RigidBodySettings body;
    // Contacts off centre would otherwise tip the footballer over.
    body.fixedRotation = true;
    body.gravityScale = tunables.number("footballer.gravity_scale", 2.0f);
    body.mass = tunables.number("footballer.mass", 1.0f);
    auto& rb = footballer.addComponent<engine::RigidBody>(body);
    engine::ColliderSettings collider;
    collider.layer = PhysicsLayer::Player;
    collider.friction = 0.0f;
    const Vec2 colliderSize = tunables.vec2("footballer.collider_size", {0.7f, 1.5f});
    auto& box = footballer.addComponent<engine::BoxCollider>(colliderSize, collider);
    // Lowers the box so that its bottom edge meets the picture's. With the defaults the offset is
    // 0.5 * (1.5 - 1.8) = -0.15, and half the box below that is -0.9, which is half the picture's
    // height. Without it the feet would sink 0.15 into the platform.
    box.setOffset({0.0f, 0.5f * (colliderSize.y - size.y)});

    auto& controller = footballer.addComponent<PlayerController>();
    controller.rb = &rb;
    controller.PlayerRenderer = &sprite;
    controller.PlayerAnimator = &animator;
    controller.MaxJump = tunables.whole("footballer.max_jump", 2);
    controller.JumpForce = tunables.number("footballer.jump_force", 9.0f);
    controller.DefaultSpeed = tunables.number("footballer.speed", 6.5f);
    controller.IsJumpingUp = tunables.flag("footballer.jumping_up", false);
    // Found by searching below the controller group, so `buildInterface` must have run first;
    // without the group the pointer is null.
    controller.PlayerJoystick =
        ui.ControllerUI ? ui.ControllerUI->getComponentInChildren<engine::OnScreenJoystick>() : nullptr;

    // As a child of the footballer the effect moves with it, and its sorting order of 9 draws it
    // just behind the body at 10.
    GameObject& speedEffect = scene.create("SpeedPS", &footballer);
    auto& effect = speedEffect.addComponent<engine::SpriteRenderer>("fx/speed");
    effect.setSize({size.x * 1.2f, size.y * 0.6f});
    effect.setSortingOrder(9);
    controller.SpeedPS = &speedEffect;
    return footballer;
}

// Builds one ball. `index` starts at 0 but the tunables count from 1, so the order of the balls in
// the manifest decides which "balls.N." settings each one gets.
GameObject& buildBall(engine::Scene& scene, std::size_t index, const std::string& sprite,
                      const SceneTunables& tunables, Vec2 start) {
    const std::string key = "balls." + std::to_string(index + 1) + ".";
    // Looks for the ball's own setting, then the one shared by the balls, then the fallback. The
    // second ball's radius comes from "balls.2.radius", else "ball.radius", else 0.38.
    auto number = [&](const char* name, float fallback) {
        return tunables.number(key + name, tunables.number(std::string("ball.") + name, fallback));
    };
    const float radius = number("radius", 0.38f);
    GameObject& ballObject = scene.create(listMember("Balls", index));
    ballObject.setTag("Ball");
    ballObject.setPosition(start);
    auto& picture = ballObject.addComponent<engine::SpriteRenderer>(sprite);
    // The picture is as wide as the collider's diameter, so what is seen and what collides keep
    // the same size when the radius is tuned.
    picture.setSize({2.0f * radius, 2.0f * radius});
    picture.setSortingOrder(20);

    engine::RigidBodySettings body;
    body.gravityScale = number("gravity_scale", 0.55f);
    body.mass = number("mass", 0.25f);
    auto& rb = ballObject.addComponent<engine::RigidBody>(body);
    engine::ColliderSettings collider;
    collider.layer = PhysicsLayer::Ball;
    collider.bounciness = number("bounciness", 0.35f);
    collider.friction = 0.3f;
    ballObject.addComponent<engine::CircleCollider>(radius, collider);

    auto& ball = ballObject.addComponent<Ball>();
    ball.rb = &rb;
    ball.BallForce = number("force", 8.0f);
    ball.BallForceMax = number("force_max", 9.0f);
    ball.BallForceMin = number("force_min", 6.0f);
    // The ability is read from the ball's own key alone, with no shared "ball." setting behind it.
    // A missing key gives an empty text, which means no ability.
    const std::string ability = tunables.text(key + "ability").value_or("");
    ball.HasAbility = !ability.empty();
    ball.IsWoodenBall = ability == "wooden";
    ball.IsKeloBall = ability == "kelo";
    ball.IsCoconutBall = ability == "coconut";
    // The tunables are read as floats and the cast drops the fraction, so 5.9 becomes 5.
    ball.AbilityDuration = static_cast<std::int32_t>(number("ability_duration", 5.0f));
    ball.AbilityWaitingTime = static_cast<std::int32_t>(number("ability_waiting_time", 10.0f));
    ball.WoodenBallAbilityPlayerSpeed = number("wooden_player_speed", 9.5f);
    ball.resolution = static_cast<std::int32_t>(number("line_resolution", 20.0f));
    // Only the coconut ball gets a line. It is a child of the ball, starts hidden, and its sorting
    // order of 19 draws it just behind the ball's picture at 20.
    if (ball.IsCoconutBall) {
        GameObject& lineObject = scene.create("line", &ballObject);
        auto& line = lineObject.addComponent<engine::LineRenderer>();
        line.setWidth(0.06f);
        line.setColor({255, 255, 255, 170});
        line.setSortingOrder(19);
        lineObject.setActive(false);
        ball.line = &line;
    }
    return ballObject;
}

/// One hidden member of an obstacle pool: its picture and a kinematic body whose trigger is `Shape`.
template <typename Shape, typename ShapeSize>
GameObject& poolMember(engine::Scene& scene, const char* pool, std::size_t index, const std::string& sprite,
                       Vec2 size, ShapeSize shapeSize) {
    GameObject& object = scene.create(listMember(pool, index));
    object.setActive(false);  // the pool waits out of sight until its manager sends one out
    object.setTag("Obstacle");
    object.addComponent<engine::SpriteRenderer>(sprite).setSize(size);
    // A kinematic body is moved by its velocity or by code and is not pushed by gravity or
    // contacts.
    object.addComponent<engine::RigidBody>(
        engine::RigidBodySettings{engine::BodyType::Kinematic, 0.0f, true, {}});
    engine::ColliderSettings collider;
    // A trigger reports overlaps without pushing, so an obstacle can touch the footballer without
    // shoving him aside.
    collider.isTrigger = true;
    collider.layer = PhysicsLayer::Obstacle;
    // `shapeSize` has the form the collider takes: a radius for a circle, width and height for a
    // box.
    object.addComponent<Shape>(shapeSize, collider);
    return object;
}

// Fills both pools with one object for each sprite the manifest lists, in that order. A longer
// list in the manifest gives a larger pool, and an empty one leaves the manager without obstacles.
void buildObstacles(engine::Scene& scene, const engine::ArtManifest& art, const SceneTunables& tunables) {
    auto& sky = scene.create("SkyObstacleManager").addComponent<SkyObstacleManager>();
    sky.TriggerDuration = tunables.number("sky_obstacles.trigger_duration", 1.5f);
    const std::vector<std::string> skySprites = art.order("sky_obstacles");
    const float skySize = tunables.number("sky_obstacles.size", 0.9f);
    for (std::size_t i = 0; i < skySprites.size(); ++i) {
        // The radius is 0.4 of the picture's size, not 0.5, so the trigger stays inside the
        // picture: 0.36 against a half width of 0.45 with the default size. Brushing the very edge
        // does not count as a touch.
        GameObject& object = poolMember<engine::CircleCollider>(scene, "SkyObstacles", i, skySprites[i],
                                                                {skySize, skySize}, 0.4f * skySize);
        auto& obstacle = object.addComponent<Obstacle>();
        obstacle.Speed = tunables.number("sky_obstacles.speed", 5.0f);
        obstacle.DoRotation = tunables.flag("sky_obstacles.spin", true);
        obstacle.Z_Angle = tunables.number("sky_obstacles.spin_degrees_per_frame", 4.0f);
        sky.Obstacles.push_back(&object);
    }

    auto& ground = scene.create("GroundObstacleManager").addComponent<GroundObstacleManager>();
    ground.StartDealy = tunables.number("ground_obstacles.start_delay", 3.0f);
    ground.TriggerDuration = tunables.number("ground_obstacles.trigger_duration", 4.0f);
    const std::vector<std::string> groundSprites = art.order("ground_obstacles");
    const Vec2 groundSize = tunables.vec2("ground_obstacles.size", {0.9f, 0.9f});
    // The box is also smaller than its picture: a 0.9 by 0.9 picture gets a trigger of 0.54 by
    // 0.72.
    for (std::size_t i = 0; i < groundSprites.size(); ++i) {
        GameObject& object =
            poolMember<engine::BoxCollider>(scene, "GroundObstacles", i, groundSprites[i], groundSize,
                                            Vec2{0.6f * groundSize.x, 0.8f * groundSize.y});
        auto& obstacle = object.addComponent<GroundObstacle>();
        obstacle.AnimTime = tunables.number("ground_obstacles.rise_time", 0.4f);
        obstacle.Duration = tunables.number("ground_obstacles.duration", 3.0f);
        ground.Obstacles.push_back(&object);
    }
}

// Creates the canvas and stores each element that changes during play in `ui`, which must already
// exist. Several pointers refer to the group or panel around other elements, so switching that
// object off hides its children as well.
void buildInterface(engine::Scene& scene, UIManager& ui) {
    using engine::UiFactory;
    namespace Theme = engine::UiTheme;
    // Anchors are fractions of the parent, from (0, 0) at the bottom left to (1, 1) at the top
    // right. Elements anchored at the top or right therefore need negative offsets to come inward.
    const Vec2 centre{0.5f, 0.5f}, top{0.5f, 1.0f}, topLeft{0.0f, 1.0f}, topRight{1.0f, 1.0f};
    const Vec2 bottomLeft{0.0f, 0.0f}, bottomRight{1.0f, 0.0f};

    GameObject& canvas = UiFactory::canvas(scene, "Canvas").object;

    auto controls = UiFactory::group(canvas, "ControllerUI");
    controls.rect.stretch();
    ui.ControllerUI = &controls.object;
    // The joystick has to stay inside the controller group, because `buildFootballer` searches
    // there for it.
    UiFactory::joystick(controls.object, "Joystick")
        .rect.place(bottomLeft, {260.0f, 240.0f}, {320.0f, 320.0f});
    UiFactory::jumpButton(controls.object, "JumpButton")
        .rect.place(bottomRight, {-240.0f, 220.0f}, {240.0f, 240.0f});

    auto timer = UiFactory::panel(canvas, "TimerUI", {8, 14, 30, 150}, 48.0f);
    timer.rect.place(top, {0.0f, -70.0f}, {440.0f, 100.0f});
    ui.TimerUI = &timer.object;
    auto timerText = UiFactory::text(timer.object, "TimerTxt", "00:00:00:000", 60.0f);
    timerText.rect.stretch();
    ui.TimerTxt = &timerText.part;

    auto ability = UiFactory::image(canvas, "CurrentAbilityImage", ui.SpeedAbilityImage);
    ability.rect.place(topLeft, {110.0f, -110.0f}, {130.0f, 130.0f});
    ui.CurrentAbilityImage = &ability.part;
    // Being a child of the ability picture, the remaining time is hidden and moved together with
    // it.
    auto abilityText = UiFactory::text(ability.object, "AbilityTimeTxt", "", 48.0f, Theme::kAccent);
    abilityText.rect.place(centre, {0.0f, -100.0f}, {160.0f, 64.0f});
    ui.AbilityTimeTxt = &abilityText.part;

    auto counter = UiFactory::group(canvas, "GameStartCounterUI");
    counter.rect.stretch();
    ui.GameStartCounterUI = &counter.object;
    auto counterText = UiFactory::text(counter.object, "GameStartCounterTxt", "", 260.0f, Theme::kAccent);
    counterText.rect.place(centre, {0.0f, 80.0f}, {500.0f, 320.0f});
    counterText.part.setBold(true);
    counterText.part.setShadow(true);
    ui.GameStartCounterTxt = &counterText.part;

    auto over = UiFactory::panel(canvas, "GameOverUI", Theme::kBackdrop, 0.0f);
    over.rect.stretch();
    ui.GameOverUI = &over.object;
    // The pop-up is a child of the full-screen backdrop but has its own pointer, so it can be
    // shown or hidden while the backdrop stays.
    auto popUp = UiFactory::panel(over.object, "GameOverPopUp");
    popUp.rect.place(centre, {}, {920.0f, 660.0f});
    ui.GameOverPopUp = &popUp.object;
    auto title = UiFactory::text(popUp.object, "GameOverTitle", "Game Over", 88.0f, Theme::kAccent);
    title.rect.place(top, {0.0f, -95.0f}, {820.0f, 120.0f});
    title.part.setBold(true);
    auto time = UiFactory::text(popUp.object, "GameOverTimeTxt", "", 54.0f);
    time.rect.place(centre, {0.0f, 20.0f}, {820.0f, 270.0f});
    ui.GameOverTimeTxt = &time.part;
    auto restart =
        UiFactory::button(popUp.object, "GameRestartBtn", "Restart", engine::ButtonStyle::Secondary);
    restart.rect.place(centre, {-200.0f, -225.0f}, {340.0f, 112.0f});
    // The listener keeps a reference to `ui`, not a copy, so the UI manager must live as long as
    // the button. Both belong to this scene.
    restart.part.addListener([&ui] { ui.RestartBtn(); });
    ui.GameRestartBtn = &restart.part;
    auto home = UiFactory::button(popUp.object, "GameOverHomeBtn", "Home", engine::ButtonStyle::Primary);
    // The two buttons are 400 apart and 340 wide, which leaves a gap of 60 between them.
    home.rect.place(centre, {200.0f, -225.0f}, {340.0f, 112.0f});
    home.part.addListener([&ui] { ui.HomeBtn(); });
    ui.GameOverHomeBtn = &home.part;

    auto& score = scene.create("ScoreManager").addComponent<ScoreManager>();
    auto scoreText = UiFactory::text(canvas, "ScoreTxt", "0", 48.0f);
    scoreText.rect.place(topRight, {-120.0f, -70.0f}, {200.0f, 80.0f});
    // The text starts hidden, yet the score manager still gets its pointer and can write to it.
    scoreText.object.setActive(false);
    score.ScoreTxt = &scoreText.part;
}

}  // namespace

// Needs an engine whose renderer is already attached, since both the art manifest and the screen's
// proportions come from it.
void buildGameScene(engine::Scene& scene) {
    engine::Engine& engine = scene.engine();
    const SceneTunables tunables = SceneTunables::load("game");
    const engine::ArtManifest& art = engine.renderer().textures().manifest();
    // The rules are in place before the first collider is created, so no pair meets under other
    // settings.
    configureLayers(scene.physics());

    GameObject& cameraObject = scene.create("Main Camera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setOrthographicSize(tunables.number("camera.orthographic_size", 5.0f));
    const float height = camera.orthographicSize();
    // The casts come before the division; whole numbers would cut 1920 / 1080 down to 1.
    const float width = height * static_cast<float>(engine.renderer().width()) /
                        static_cast<float>(engine.renderer().height());
    const Field field{height, width};

    GameObject& backgroundObject = scene.create("CurrentBackground");
    auto& background = backgroundObject.addComponent<engine::SpriteRenderer>("background/4");
    // The picture fills the view's height and keeps a 16:9 shape whatever the screen's
    // proportions: 17.78 by 10 at a camera size of 5.
    background.setSize({2.0f * height * 16.0f / 9.0f, 2.0f * height});
    background.setSortingOrder(-100);

    buildBorders(scene, camera, field, tunables);

    // Created before the footballers because `buildFootballer` reads `ui.ControllerUI`, which
    // `buildInterface` sets.
    auto& ui = scene.create("UIManager").addComponent<UIManager>();
    ui.StartCounterValue = tunables.whole("game.start_counter", 3);
    buildInterface(scene, ui);

    auto& manager = scene.create("GameManager").addComponent<GameManager>();
    manager.camera = &camera;
    manager.ScoreMultiplier = tunables.whole("game.score_multiplier", 1);
    manager.CurrentBackground = &background;
    manager.Backgrounds = art.order("backgrounds");

    // Takes the platform's centre as 1.2 above the view's lower edge and adds half its thickness.
    // With the defaults that is 1.2 - 5 + 0.1 = -3.7. The fallback of 0.2 must match the one in
    // `buildBorders`, or the footballers would start above or inside the platform.
    const float platformTop = 1.2f - height + 0.5f * tunables.number("borders.platform_height", 0.2f);
    const std::vector<std::string> footballers = art.order("footballers");
    // Every footballer in the manifest is built at the same spot, and its place in `Players`
    // equals the index in its name. The balls below follow the same pattern.
    for (std::size_t i = 0; i < footballers.size(); ++i) {
        manager.Players.push_back(&buildFootballer(scene, i, art, tunables, platformTop, ui));
    }
    const std::vector<std::string> balls = art.order("balls");
    const Vec2 ballStart = tunables.vec2("ball.start_position", {0.0f, 2.0f});
    for (std::size_t i = 0; i < balls.size(); ++i)
        manager.Balls.push_back(&buildBall(scene, i, balls[i], tunables, ballStart));

    buildObstacles(scene, art, tunables);
}
