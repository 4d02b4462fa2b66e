// The cost of the platform core: a fixed tick over many idle components against a plain
// virtual loop, and building a large template against building the same tree in code.
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/Ratios.h"
#include "bench/support/PlainObjects.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Fields.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

constexpr int kComponents = 10000;
constexpr int kTemplateObjects = 500;

// Does nothing per tick, so a tick over many of these measures the dispatch around the call. The
// template benchmark also needs its two described fields.
struct Idle : Component {
    int _value = 0;
    float _speed = 1.0f;
    void FixedUpdate() override {}
    // These strings are the keys LargeTemplate writes beside "type", so a field renamed here must
    // be renamed there too.
    static void Describe(Fields<Idle>& f) {
        f.Field("_value", &Idle::_value).Field("_speed", &Idle::_speed);
    }
};

// Times only the fixed-step part of a frame, with the clock's begin and end calls included, over
// 10,000 components on separate objects.
void BM_SceneFixedTick(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    for (int i = 0; i < kComponents; ++i) {
        scene.CreateObject("idle")->AddComponent<Idle>();
    }
    // Kept ahead of the timed loop so that first-frame work stays out of the per-tick figure.
    scene.RunFrame(0.02f);  // runs Start once
    for (auto _ : state) {
        Time::BeginFixedStep();
        scene.RunFixedUpdate();
        Time::EndFixedStep();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The baseline for the scene tick: the same number of heap objects, reached through a base pointer
// with no engine around them.
void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<bench::PlainBase>> objects;
    for (int i = 0; i < kComponents; ++i) {
        objects.push_back(bench::MakePlainObject());
    }
    for (auto _ : state) {
        for (auto& o : objects) {
            o->FixedUpdate();
        }
        // Makes the compiler treat memory as read and written here, so it cannot drop or merge
        // stores between passes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

nlohmann::json LargeTemplate() {
    nlohmann::json children = nlohmann::json::array();
    // The root counts as one of the 500 objects, which leaves 499 children.
    for (int i = 0; i < kTemplateObjects - 1; ++i) {
        // Integer division lays the blocks out in rows of 20: block 45 goes to x 5, z 2.
        children.push_back({{"name", "Block" + std::to_string(i)},
                            {"position", {i % 20, 0, i / 20}},
                            {"components", {{{"type", "Idle"}, {"_value", i}, {"_speed", 2.5}}}}});
    }
    return {{"name", "Level"}, {"children", children}};
}

void BM_BuildTemplate(benchmark::State& state) {
    // The template names its component type by this string, so it has to be registered before the
    // first Build.
    ComponentRegistry::Instance().Register<Idle>("Idle");
    const nlohmann::json node = LargeTemplate();
    Scene scene;
    for (auto _ : state) {
        GameObject* root = Templates::Build(scene, node, "bench.json", nullptr);
        // Teardown is untimed, and it keeps trees from piling up in the scene from one iteration
        // to the next.
        state.PauseTiming();
        scene.DestroyImmediate(root);
        scene.FlushDestroys();
        state.ResumeTiming();
    }
    // kIsRate divides by elapsed seconds, and the 1000 turns that into milliseconds: 1000 builds
    // in 0.5 s give 500 / 0.5 = 1000 objects per ms.
    state.counters["objects_per_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTemplateObjects / 1000.0,
                           benchmark::Counter::kIsRate);
}

// Must mirror LargeTemplate in names, positions and field values, or the ratio would compare two
// different trees.
void BM_BuildByHand(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.BeginBatch();
        GameObject* root = scene.CreateObject("Level");
        for (int i = 0; i < kTemplateObjects - 1; ++i) {
            GameObject* o = scene.CreateObject("Block" + std::to_string(i), &root->GetTransform());
            o->GetTransform().SetLocalPosition(
                {static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
            auto* idle = o->AddComponent<Idle>();
            idle->_value = i;
            idle->_speed = 2.5f;
        }
        // Closed before the timer pauses, so whatever the batch leaves until its end is counted as
        // building.
        scene.EndBatch();
        state.PauseTiming();
        scene.DestroyImmediate(root);
        scene.FlushDestroys();
        state.ResumeTiming();
    }
    state.counters["objects_per_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTemplateObjects / 1000.0,
                           benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SceneFixedTick);
BENCHMARK(BM_PlainVirtualLoop);
BENCHMARK(BM_BuildTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildByHand)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The names must match the benchmark functions exactly: a ratio with a side that did not run,
    // through a typo or a filter, is skipped without a message.
    return bench::RunWithRatios(argc, argv,
                                {{"fixed tick of 10,000 idle components / plain virtual loop",
                                  "BM_SceneFixedTick", "BM_PlainVirtualLoop", 2.0},
                                 {"500-object template build / the same tree built in code",
                                  "BM_BuildTemplate", "BM_BuildByHand", 0.0}});
}
