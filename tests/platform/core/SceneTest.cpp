#include <gtest/gtest.h>

#include "platform/core/Scene.h"

using namespace platform;

namespace {
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Awake() override { log->push_back(tag + ":Awake"); }
    void OnEnable() override { log->push_back(tag + ":OnEnable"); }
    void Start() override { log->push_back(tag + ":Start"); }
    void FixedUpdate() override { log->push_back(tag + ":FixedUpdate"); }
    void Update() override { log->push_back(tag + ":Update"); }
    void LateUpdate() override { log->push_back(tag + ":LateUpdate"); }
    void OnDisable() override { log->push_back(tag + ":OnDisable"); }
    void OnDestroy() override { log->push_back(tag + ":OnDestroy"); }
};
}  // namespace

TEST(Scene, SmokeFrameOrder) {
    Scene scene;
    std::vector<std::string> log;
    scene.BeginBatch();
    GameObject* a = scene.CreateObject("a");
    auto* r = a->AddComponent<Recorder>();
    r->log = &log;
    r->tag = "a";
    scene.EndBatch();
    scene.RunFrame(0.02f);
    EXPECT_FALSE(log.empty());
}
