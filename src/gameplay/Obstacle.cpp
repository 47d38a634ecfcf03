/*
 * Flies an obstacle towards `Destination` while the game is in play and hides it once it leaves
 * the field, touches the footballer or play stops. The field measures are copied at start and
 * serve only the leaving test.
 */
#include "gameplay/Obstacle.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/FieldMeasure.h"
#include "gameplay/PlayState.h"

void Obstacle::start() {
    const FieldMeasure field = FieldMeasure::ofLoadedScene();
    Width = field.width;
    Height = field.height;
}

void Obstacle::update() {
    if (!PlayState::playing(engine())) {
        Hide();
        return;
    }
    const engine::Vec2 position = gameObject().position();
    const engine::Vec2 toGo = Destination - position;
    const float step = Speed * engine().time().deltaTime;
    // Landing exactly on the destination when it is within one step avoids overshooting and
    // normalizing a zero vector.
    gameObject().setPosition(toGo.length() <= step ? Destination : position + toGo.normalized() * step);
    CheckPos();
    if (DoRotation) gameObject().local().rotation += Z_Angle * static_cast<float>(-Direction);
}

void Obstacle::CheckPos() {
    const engine::Vec2 position = gameObject().position();
    const bool below = position.y < -1.0f - Height;
    // Only the side it flies towards counts, so an obstacle may start beyond the opposite edge.
    // With `Width` 8 and `Direction` 1 it hides past x = 9.
    const bool pastLeft = Direction == -1 && position.x < -1.0f - Width;
    const bool pastRight = Direction == 1 && position.x > Width + 1.0f;
    if (below || pastLeft || pastRight) Hide();
}

void Obstacle::Hide() {
    IsSelected = false;
    gameObject().setActive(false);
}

void Obstacle::onContactEnter(const engine::Contact& contact) {
    if (contact.otherTag != "Player" || !PlayState::playing(engine())) return;
    if (AudioManagerNew* audio = AudioManagerNew::instance; audio && audio->soundSource) {
        audio->soundSource->playOneShot(skyObstacleSound, 0.8f);
    }
    PlayState::endGame(engine());
    Hide();
}
