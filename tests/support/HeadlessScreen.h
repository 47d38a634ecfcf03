#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "support/TempFolder.h"

/// A headless 200 × 100 screen (2:1) whose camera, orthographic size 5, sees x in [-10, 10] and
/// y in [-5, 5] at 10 pixels per unit over a green background. Its art lives in a temporary folder:
/// write the pictures and their manifest, then open the screen.
struct HeadlessScreen : ::testing::Test {
    TempFolder art;
    engine::Engine engine{1};
    engine::Camera* camera = nullptr;

    void openScreen() {
        engine.log().setEcho(false);
        engine.attachRenderer(engine::Renderer::headless(
            {200, 100}, engine::ArtManifest::load(art / "manifest.toml", engine.log()), engine.log()));
        engine.scenes().registerScene(0, [](engine::Scene&) {});
        engine.scenes().loadScene(0);
        engine.scenes().applyPendingLoad();
        camera = &scene().create("Main Camera").addComponent<engine::Camera>();
        camera->setOrthographicSize(5.0f);
        camera->setBackgroundColor({0, 255, 0, 255});
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(art / name) << text; }
    engine::Scene& scene() { return engine.scenes().activeScene(); }
    engine::Renderer& renderer() { return engine.renderer(); }
};
