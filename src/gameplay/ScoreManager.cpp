/*
 * Counts points one at a time and shows the total, starting again from 0 when the component
 * awakes.
 */
#include "gameplay/ScoreManager.h"

#include <string>

#include "engine/ui/Text.h"

ScoreManager* ScoreManager::Instance = nullptr;

void ScoreManager::awake() {
    Instance = this;
    Score = 0;
    if (ScoreTxt) ScoreTxt->setText("0");
}

void ScoreManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ScoreManager::UpdateScore() {
    ++Score;
    if (ScoreTxt) ScoreTxt->setText(std::to_string(Score));
}
