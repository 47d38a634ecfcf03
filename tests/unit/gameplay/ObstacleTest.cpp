/*
 * Checks when obstacles appear, where they start and what they do to the game. Sky obstacles are
 * launched by time spent in the air and fly to where the footballer stood, while ground obstacles
 * rise on a fixed rhythm away from it. The tests bring the game into play, park the ball, then
 * either let frames pass or call the managers directly. Both managers keep a list of obstacles and
 * the index of the latest one, which is how a test finds what was just launched.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/RigidBody.h"
#include "gameplay/Ball.h"
#include "gameplay/GameManager.h"
#include "gameplay/GroundObstacle.h"
#include "gameplay/GroundObstacleManager.h"
#include "gameplay/Obstacle.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SkyObstacleManager.h"
#include "support/GameSceneFixture.h"

namespace {

class Obstacles : public GameSceneFixture {
  protected:
    // Holds the ball high above the field so it can neither hit anything nor end the game during
    // long waits. A failed assertion in here leaves just this helper, and the calling test carries
    // on.
    void startPlaying() {
        start();
        ASSERT_TRUE(runUntilState("PLAY", 5.0f));
        Ball::Instance->rb->setKinematic(true);
        Ball::Instance->rb->setPosition({0.0f, 50.0f});
    }
    int flyingSkyObstacles() {
        int flying = 0;
        for (engine::GameObject* obstacle : SkyObstacleManager::Instance->Obstacles)
            flying += obstacle->activeSelf();
        return flying;
    }
    GroundObstacleManager& ground() {
        return *object("GroundObstacleManager").getComponent<GroundObstacleManager>();
    }
};

}  // namespace

TEST_F(Obstacles, NoSkyObstacleWhileTheFootballerStaysOnThePlatform) {
    startPlaying();
    seconds(10.0f);
    EXPECT_EQ(flyingSkyObstacles(), 0);
}

TEST_F(Obstacles, SkyObstaclesFollowTheTimeInTheAir) {
    startPlaying();
    SkyObstacleManager& sky = *SkyObstacleManager::Instance;
    sky.TriggerDuration = 1.5f;
    int launches = 0;
    // Counts a launch whenever the trigger time changes while the footballer is in the air. The
    // starting value is read after take-off has been reported, so a change made by that call is
    // not counted.
    auto countLaunches = [&](float duration) {
        float last = sky.TriggerTime;
        for (int i = 0; i < static_cast<int>(duration * 60.0f); ++i) {
            frames(1);
            if (sky.TriggerTime != last && sky.IsPlayerInAir) ++launches;
            last = sky.TriggerTime;
        }
    };
    sky.SetPlayerAirPos(true);
    countLaunches(1.2f);
    sky.SetPlayerAirPos(false);
    EXPECT_EQ(launches, 0) << "took off and landed within 1.5 s";
    launches = 0;
    sky.SetPlayerAirPos(true);
    // With a launch due every 1.5 s, four seconds in the air hold two of them, at about 1.5 s and
    // 3 s. The short hop before must not count towards the first.
    countLaunches(4.0f);
    EXPECT_EQ(launches, 2);
}

TEST_F(Obstacles, SkyObstacleStartsAboveTheFarSideAndStopsWhereTheFootballerWas) {
    startPlaying();
    engine::GameObject& footballer = PlayerController::Instance->gameObject();
    footballer.setPosition({2.0f, footballer.position().y});
    frames(1);
    SkyObstacleManager& sky = *SkyObstacleManager::Instance;
    // A copy of the position at launch. The obstacle has to keep this goal even though the
    // footballer is moved away later.
    const engine::Vec2 target = footballer.position();
    sky.GetSkyObject();
    engine::GameObject& launched = *sky.Obstacles[static_cast<std::size_t>(sky.ObstacleIndex)];
    const float width = GameManager::Instance->Width;
    const float height = GameManager::Instance->Height;
    // The footballer is right of the centre, so the obstacle comes from the left, 5 beyond the
    // edge and 1 above the top. With Width 10 and Height 5 that is (-15, 6).
    EXPECT_EQ(launched.position(), (engine::Vec2{-(width + 5.0f), height + 1.0f}));
    Obstacle& obstacle = *launched.getComponent<Obstacle>();
    EXPECT_EQ(obstacle.Direction, 1);
    EXPECT_EQ(obstacle.Destination, target);
    EXPECT_TRUE(obstacle.IsSelected);
    footballer.setPosition({-5.0f, footballer.position().y});  // step aside so it is not hit
    obstacle.Speed = 30.0f;
    frames(1);
    EXPECT_GT(launched.position().x, -(width + 5.0f)) << "moves right";
    seconds(3.0f);
    EXPECT_EQ(launched.position(), target);
}

TEST_F(Obstacles, SkyObstacleHitEndsTheGameWithItsSoundAndDisappears) {
    startPlaying();
    SkyObstacleManager& sky = *SkyObstacleManager::Instance;
    sky.GetSkyObject();
    engine::GameObject& launched = *sky.Obstacles[static_cast<std::size_t>(sky.ObstacleIndex)];
    // Throws away the sounds gathered so far, so that the search below finds just those caused by
    // the hit.
    engine->audio().takePlayed();
    engine::GameObject& footballer = PlayerController::Instance->gameObject();
    // Reports the contact directly instead of waiting for a collision, so the effects are checked
    // without running a frame.
    launched.getComponent<Obstacle>()->onContactEnter({&footballer, footballer.tag(), {}, {}});
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::GAMEOVER);
    EXPECT_FALSE(launched.activeSelf());
    bool hitSound = false;
    for (const auto& sound : engine->audio().takePlayed())
        hitSound |= sound.clip == "hit" && sound.volume > 0.0f;
    EXPECT_TRUE(hitSound);
}

TEST_F(Obstacles, GroundObstaclesRiseAwayFromTheFootballerAndInsideTheField) {
    startPlaying();
    GroundObstacleManager& manager = ground();
    engine::GameObject& footballer = PlayerController::Instance->gameObject();
    for (float x : {-6.0f, 0.0f, 3.5f, 7.0f}) {
        footballer.setPosition({x, footballer.position().y});
        // The spot is random, so many draws are needed to make a breach of the limits likely to
        // show.
        for (int i = 0; i < 200; ++i) {
            const auto spot = manager.GetRandomPosition();
            ASSERT_TRUE(spot.has_value());
            // The band of 2 units to each side of the footballer is barred, but its ends are
            // allowed. At x = 3.5 nothing may land between 1.5 and 5.5.
            EXPECT_FALSE(spot->x > x - 2.0f && spot->x < x + 2.0f) << spot->x << " near " << x;
            EXPECT_GE(spot->x, 0.3f - manager.width);
            EXPECT_LE(spot->x, manager.width - 0.3f);
            EXPECT_FLOAT_EQ(spot->y, 1.0f - manager.height);
        }
    }
}

TEST_F(Obstacles, NarrowFieldWithoutRoomGivesNoSpotInsteadOfHanging) {
    startPlaying();
    GroundObstacleManager& manager = ground();
    // Keeping 0.3 from each edge leaves -1.9 to 1.9, which lies wholly inside the barred band from
    // -2 to 2, so there is no spot to give.
    manager.width = 2.2f;
    PlayerController::Instance->gameObject().setPosition(
        {0.0f, PlayerController::Instance->gameObject().position().y});
    EXPECT_FALSE(manager.GetRandomPosition().has_value());
    // Now the range is -2.1 to 2.1, which leaves a strip of 0.1 on each side.
    manager.width = 2.4f;
    const auto spot = manager.GetRandomPosition();
    ASSERT_TRUE(spot.has_value()) << "a sliver of room is still found";
    EXPECT_GE(std::fabs(spot->x), 2.0f);
}

TEST_F(Obstacles, GroundObstaclePopsUpOnItsRhythmAndStandsThroughGameOver) {
    startPlaying();
    GroundObstacleManager& manager = ground();
    const float due = manager.TriggerTime + manager.TriggerDuration;
    while (engine->time().time <= due) frames(1);
    // One more frame after the due time has passed, so the obstacle has been picked and raised
    // before its index is read.
    frames(1);
    engine::GameObject& raised = *manager.Obstacles[static_cast<std::size_t>(manager.ObstacleIndex)];
    ASSERT_TRUE(raised.activeSelf());
    GroundObstacle& obstacle = *raised.getComponent<GroundObstacle>();
    seconds(obstacle.AnimTime + 0.1f);
    EXPECT_NEAR(raised.position().y, obstacle.Destination_Y, 1e-3f);
    // Changes just the state, without a real game over, and then waits longer than the obstacle
    // would normally stand.
    GameManager::CurrentGameState = GameManager::GameStates::GAMEOVER;
    seconds(obstacle.Duration + 1.0f);
    EXPECT_TRUE(raised.activeSelf()) << "time does not run out after game over";
}
