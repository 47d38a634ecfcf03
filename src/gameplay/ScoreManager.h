#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Text;
}

/// A whole-number score counter with its text.
class ScoreManager : public engine::Component {
  public:
    static ScoreManager* Instance;

    engine::Text* ScoreTxt = nullptr;
    std::int32_t Score = 0;

    void awake() override;
    void onDestroy() override;
    void UpdateScore();
};
