#pragma once

/// The build index of each of the game's scenes: the registry registers them under these and every load
/// asks for one of them.
enum SceneIndex : int { kHomeScene = 0, kGameScene = 1, kTutorialScene = 2 };
