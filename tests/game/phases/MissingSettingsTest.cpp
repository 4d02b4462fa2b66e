/*
 * Enters phases that were given neither settings nor a camera and counts the warnings they log.
 * Both phase kinds go through the same steps, picked from a table of functions that add the
 * component. Nothing is initialized first, so entering and leaving must work on a bare component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/phases/PhaseControllerAttacking.h"
#include "game/phases/PhaseControllerCollecting.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

struct Case {
    const char* name;
    // Returns the base type, so one loop can drive both phase kinds.
    std::function<Game::PhaseController*(GameObject&)> add;
    const char* settingsLine;  // after the object's name
};

}  // namespace

// A phase without its settings or camera plays on the defaults and says so once per phase,
// however often it is entered.
TEST(MissingPhaseParts, EachPhaseSaysWhatIsMissingOncePerInstance) {
    const Case cases[] = {
        {"collecting",
         [](GameObject& o) { return o.AddComponent<Game::PhaseControllerCollecting>(); },
         " has no collecting phase settings; using the defaults"},
        {"attacking",
         [](GameObject& o) { return o.AddComponent<Game::PhaseControllerAttacking>(); },
         " has no attacking phase settings; using the defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        // A fresh capture for each case starts the counts at zero.
        LogCapture log;
        Game::PhaseController* first = c.add(*scene.CreateObject("First"));
        Game::PhaseController* second = c.add(*scene.CreateObject("Second"));
        // Entering three times shows that the warning is not repeated for the same phase.
        for (int round = 0; round < 3; ++round) {
            first->EnterPhase();
            first->ExitPhase(1);
        }
        // The second phase warns although the first already did, so the memory of having warned
        // belongs to the instance, not to the class.
        second->EnterPhase();
        for (const char* object : {"First", "Second"}) {
            const std::string name(object);
            EXPECT_EQ(log.Count(name + c.settingsLine), 1) << name;
            EXPECT_EQ(log.Count("phase " + name + " has no phase camera"), 1) << name;
        }
    }
}
