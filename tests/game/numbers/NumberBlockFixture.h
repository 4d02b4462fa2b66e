/*
 * Builds number blocks for tests without touching the shipped assets. SetUp writes the glyphs,
 * widths, fracture pieces, materials and settings as JSON into a temporary folder and makes it the
 * asset root; Block then turns the JSON from BlockJson into live objects in the scene, and Tick
 * advances them. GoogleTest makes a new fixture object for each test, so folder and scene are
 * never shared between tests. A derived fixture's own SetUp has to call this one before building a
 * block.
 */
#pragma once
// A small glyph set with hand-picked widths, three material lists and a block template with as
// many glyph slots as a test asks for, all in a temporary asset folder.
#include <gtest/gtest.h>

#include "app/ComponentTypes.h"

#include <string>

#include <nlohmann/json.hpp>

#include "game/numbers/NumberSetter.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderAssets.h"
#include "tests/support/TempDir.h"

namespace numbers_test {

using namespace platform;
using json = nlohmann::json;

// Widths of the test glyphs: digits 0-3 differ on each side so that a swapped side shows, the
// other digits are 0.2 either way.
inline NumberData::NumberWidth DigitWidth(int d) {
    // Digits 4 to 9 share the default, so use 0 to 3 where a test must tell left from right: digit
    // 1 is 0.10 on the left and 0.15 on the right.
    switch (d) {
        case 0:
            return {0.40f, 0.45f};
        case 1:
            return {0.10f, 0.15f};
        case 2:
            return {0.20f, 0.25f};
        case 3:
            return {0.30f, 0.35f};
        default:
            return {0.20f, 0.20f};
    }
}

class NumberBlockScene : public ::testing::Test {
  protected:
    void SetUp() override {
        // Game prefabs are built with the game's whole registration.
        RegisterAllComponents();
        // All glyph files hold this same triangle. Tests tell glyphs apart by the mesh reference,
        // not by shape, and the widths come from the tables below.
        const json triangle = {{"vertices", {{0, 0, 0}, {0.1, 0, 0}, {0, 0.1, 0}}},
                               {"triangles", {0, 1, 2}}};
        json meshes = json::array();
        json widths = json::array();
        json fractures = json::array();
        // The lists are filled in digit order, so the entry at position 3 belongs to digit 3 in
        // meshes, widths and fractures alike.
        for (int d = 0; d < 10; ++d) {
            const std::string name = "Digit" + std::to_string(d);
            assets.Write("Glyphs/" + name + ".json", triangle.dump());
            meshes.push_back("Glyphs/" + name);
            widths.push_back(
                {{"upperLeft", DigitWidth(d).upperLeft}, {"upperRight", DigitWidth(d).upperRight}});
            fractures.push_back("Fractures/" + name);
            // Two pieces per digit, one without a collider of its own.
            const json pieces = {
                {"name", name + "Pieces"},
                {"children",
                 {{{"name", "Piece0"},
                   {"components",
                    {{{"type", "MeshFilter"}, {"_mesh", "Cube"}},
                     {{"type", "MeshRenderer"}, {"_materials", {"Materials/Positive"}}},
                     {{"type", "BoxCollider"}, {"_size", {0.1, 0.2, 0.1}}, {"_isTrigger", true}}}}},
                  {{"name", "Piece1"},
                   {"position", {0.1, 0, 0}},
                   {"components",
                    {{{"type", "MeshFilter"}, {"_mesh", "Cube"}},
                     {{"type", "MeshRenderer"}, {"_materials", {"Materials/Positive"}}}}}}}}};
            assets.Write("Fractures/" + name + ".json", pieces.dump());
        }
        for (const char* symbol : {"Minus", "Plus", "Dot"}) {
            assets.Write(std::string("Glyphs/") + symbol + ".json", triangle.dump());
        }
        // Same order as the symbol meshes: minus, plus, dot. The extra braces matter, since the
        // JSON library reads a list of pairs that start with a string as an object, and a list of
        // such objects as an array.
        const json symbolWidths = {{{"upperLeft", 0.12}, {"upperRight", 0.08}},
                                   {{"upperLeft", 0.14}, {"upperRight", 0.16}},
                                   {{"upperLeft", 0.05}, {"upperRight", 0.05}}};
        json glyphs = {{"_outlineType", 0},
                       {"_meshes", meshes},
                       {"_fractureMeshObjects", fractures},
                       {"_fractureMass", 0.5},
                       {"_symbolMeshes", {"Glyphs/Minus", "Glyphs/Plus", "Glyphs/Dot"}},
                       {"_numberWidths", widths},
                       {"_symbolWidths", symbolWidths}};
        // Written out before the widths change below, because both sets come from the same JSON
        // object.
        assets.Write("Settings/NumberData/Plain.json", glyphs.dump());
        // The outlined set: every glyph 0.1 wider on its left.
        for (auto& w : glyphs["_numberWidths"]) {
            // Digit 1 goes from 0.10 to 0.20 on the left and stays at 0.15 on the right. The
            // symbol widths are the same in both sets.
            w["upperLeft"] = w["upperLeft"].get<float>() + 0.1f;
        }
        glyphs["_outlineType"] = 1;
        assets.Write("Settings/NumberData/Outlined.json", glyphs.dump());
        // The three materials have equal contents, so a test can only tell them apart by
        // reference, not by colour.
        for (const char* material : {"Positive", "Negative", "Special"}) {
            assets.Write(
                std::string("Materials/") + material + ".json",
                json{{"shader", "Lit"}, {"properties", {{"_BaseColor", "#808080"}}}}.dump());
        }
        assets.Write(
            "Settings/AutoScale.json",
            json{{"_autoScaleWithNumEnabled", true}, {"_angleOffsetValue", {20, 0, 0}}}.dump());
        // The root is set through a static call, so it has to point at this test's folder before
        // any block is built.
        AssetDatabase::SetRoot(assets.Path());
    }

    // A block template: slots Slot0..SlotN-1 under an angle-offset pivot, its own box collider,
    // and the setter's fields with the test's overrides on top.
    static json BlockJson(int slots, const json& setterFields = json::object()) {
        // Three lists grow together, one entry per slot, so position i in the filters and in the
        // renderers means the same slot.
        json children = json::array();
        json filters = json::array();
        json renderers = json::array();
        for (int i = 0; i < slots; ++i) {
            const std::string name = "Slot" + std::to_string(i);
            children.push_back(
                {{"name", name},
                 {"components",
                  {{{"type", "MeshFilter"}},
                   {{"type", "MeshRenderer"}, {"_materials", {"Materials/Positive"}}}}}});
            // The reference is a path from the block's root and must match the names of the pivot
            // and the slots built here.
            filters.push_back({{"ref", "AngleOffset/" + name}, {"component", "MeshFilter"}});
            renderers.push_back({{"ref", "AngleOffset/" + name}, {"component", "MeshRenderer"}});
        }
        // The plain set comes first and the outlined one second, in the order of their
        // _outlineType values 0 and 1.
        json setter = {{"type", "NumberSetter"},
                       {"_meshFilters", filters},
                       {"_meshRenderers", renderers},
                       {"_boxCollider", {{"ref", ""}, {"component", "BoxCollider"}}},
                       {"_angleOffset", {{"ref", "AngleOffset"}}},
                       {"_numberDatas",
                        {{{"asset", "Settings/NumberData/Plain"}},
                         {{"asset", "Settings/NumberData/Outlined"}}}},
                       {"_positiveMaterials", {"Materials/Positive"}},
                       {"_negativeMaterials", {"Materials/Negative"}},
                       {"_specialMaterials", {"Materials/Special"}}};
        // Whole top-level fields are replaced, not merged inside. Giving another type here builds
        // a setter subclass in place of the plain one.
        setter.update(setterFields);
        return {{"name", "Block"},
                {"tag", "Number"},
                {"layer", "Obstacles"},
                {"components", {{{"type", "BoxCollider"}, {"_center", {0, 0, 0.1}}}, setter}},
                {"children",
                 {{{"name", "AngleOffset"}, {"position", {0, 0.5, 0}}, {"children", children}}}}};
    }

    NumberSetter* Block(int slots, const json& setterFields = json::object()) {
        std::string error;
        BuildReport report;
        GameObject* root = Templates::Build(scene, BlockJson(slots, setterFields), "test", nullptr,
                                            &error, &report);
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. The
        // caller may get null and should assert on it before use.
        EXPECT_NE(root, nullptr) << error;
        // Catches errors that were reported although a root object was still built.
        EXPECT_EQ(report.errors, 0);
        return root != nullptr ? root->GetComponent<NumberSetter>() : nullptr;
    }

    // The result of Find is used unchecked, so i must be below the slot count the block was built
    // with.
    static GameObject& Slot(NumberSetter& block, int i) {
        return block.GetTransform().Find("AngleOffset/Slot" + std::to_string(i))->GetGameObject();
    }
    static MeshRef Mesh(const std::string& name) {
        return RenderAssets::LoadMesh("Glyphs/" + name);
    }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Slightly longer than a fixed step, so rounding cannot leave a frame just short of
            // one. The surplus adds up to a whole extra step only after 10,000 frames.
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }

    // Declared before the scene and so destroyed after it: the folder is still there while the
    // scene's objects are torn down.
    testsupport::TempDir assets;
    Scene scene;
};

}  // namespace numbers_test
