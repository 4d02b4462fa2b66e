// How fast templates build, in objects per second: the largest shipped level as the game builds
// it (nested templates, checked fields, materials and meshes from the cache), and a flat tree of
// 2,000 plain objects. `--before N` (objects per second of the level, measured by this program
// built from an earlier tree) prints the ratio of now to then, judged against the 10 % the
// builder's checks may cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "bench/support/Verdict.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

// Counts the root itself plus, by recursion, the whole tree below it, so a root with three
// childless children gives 4.
int CountObjects(const Transform& root) {
    int n = 1;
    for (const Transform* child : root.Children()) {
        n += CountObjects(*child);
    }
    return n;
}

// Times the Instantiate call in the loop; what runs between PauseTiming and ResumeTiming is left
// out of the measured time. One scene serves every iteration, so each tree has to be destroyed
// before the next is built, or the scene would grow as the run goes on.
void BuildRepeatedly(benchmark::State& state, const std::string& path) {
    Scene scene;
    // The player's score plate lives in the main scene's UI, outside the level.
    if (GameObject* ui = Templates::Instantiate(scene, "Prefabs/UI", nullptr)) {
        ui->SetName("UI");
    }
    long long objects = 0;
    for (auto _ : state) {
        GameObject* root = Templates::Instantiate(scene, path, nullptr);
        state.PauseTiming();
        if (root == nullptr) {
            // A range-based benchmark loop does not stop by itself on an error: after
            // SkipWithError the body has to break out.
            state.SkipWithError(("cannot build " + path).c_str());
            break;
        }
        objects += CountObjects(root->GetTransform());
        scene.DestroyImmediate(root);
        scene.FlushDestroys();
        state.ResumeTiming();
    }
    // kIsRate divides the total by the measured time: 10 builds of 2,000 objects in 0.1 s are
    // reported as 200,000.
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
}

void BM_BuildLevel09(benchmark::State& state) {
    BuildRepeatedly(state, "Levels/Level09");
}

void BM_BuildFlatTree(benchmark::State& state) {
    nlohmann::json children = nlohmann::json::array();
    // The 1,999 crates and the root that holds them make 2,000. Integer division sets them out in
    // rows of 40: i = 41 lands at (1, 0, 1) and the last, i = 1998, at (38, 0, 49).
    for (int i = 0; i < 1999; ++i) {
        children.push_back({{"name", "Crate"},
                            {"position", {i % 40, 0, i / 40}},
                            {"scale", 0.5},
                            {"components", {{{"type", "Rigidbody"}, {"_mass", 2.5}}}}});
    }
    const nlohmann::json node = {{"name", "Flat"}, {"children", children}};
    Scene scene;
    long long objects = 0;
    for (auto _ : state) {
        GameObject* root = Templates::Build(scene, node, "flat.json", nullptr);
        state.PauseTiming();
        objects += CountObjects(root->GetTransform());
        scene.DestroyImmediate(root);
        scene.FlushDestroys();
        state.ResumeTiming();
    }
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
}

class RateReporter : public benchmark::ConsoleReporter {
  public:
    // Picks the level's rate out of the results on their way to the console. Single runs overwrite
    // one another; with repetitions the median is reported after them, so it is the value that
    // stays. The base call prints the usual table.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_name.function_name == "BM_BuildLevel09" &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")) {
                if (auto it = run.counters.find("objects_per_s"); it != run.counters.end()) {
                    level = it->second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Stays 0 when a filter leaves the level benchmark out, and main then prints no ratio.
    double level = 0.0;
};

}  // namespace

BENCHMARK(BM_BuildLevel09)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFlatTree)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    double before = 0.0;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        // Takes the flag and its value out of what the library parses. The program name stays
        // first in the rest, where Initialize expects it.
        if (std::string(argv[i]) == "--before" && i + 1 < argc) {
            before = std::atof(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    Log::SetMinimumLevel(LogLevel::Warning);
    RegisterAllComponents();
    AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nLevel09 build: %.0f objects/s\n", reporter.level);
    if (before > 0.0 && reporter.level > 0.0) {
        // With 100,000 before and 92,000 now the ratio is 0.92, a cost of 8.0 %, which is met; a
        // faster build gives a negative cost.
        const double ratio = reporter.level / before;
        std::printf(
            "now / before (%.0f objects/s): %.3f; the checks cost %.1f %% (target at most "
            "10 %%: %s)\n",
            before, ratio, (1.0 - ratio) * 100.0, ratio >= 0.9 ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
