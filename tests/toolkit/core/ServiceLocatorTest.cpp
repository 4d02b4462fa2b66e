/*
 * Covers a registry that maps a type to one object, and the singleton component base that the
 * registry class itself is built on. Entries are shared by the whole class, not held by an
 * instance, so they work with no locator in a scene and need the reset before each test. Objects
 * are registered by pointer, and resolving gives that same pointer, or null for a key that is
 * absent, was refused or whose component is destroyed. The later tests follow a singleton through
 * duplicates, destruction and inactive objects.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/ProcessState.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "toolkit/core/RegisterToolkitCore.h"
#include "toolkit/core/ServiceLocator.h"

using namespace platform;
using Utilities::ServiceLocator;
using Utilities::SingletonComponent;

namespace {

// The virtual destructor makes the type polymorphic, so a pointer to it can be checked for the
// object's real type at run time.
struct IInput {
    virtual ~IInput() = default;
};
struct TouchInput : IInput {};
struct Unrelated {
    virtual ~Unrelated() = default;
};
// Has no virtual functions, so objects of this type can't be checked through a dynamic cast from
// it.
struct Record {
    int best = 0;
};

struct Manager : SingletonComponent<Manager> {
    int awakes = 0;
    // The base call comes first because the check for an existing instance is made there; an
    // override without it would let a second one stay.
    void Awake() override {
        SingletonComponent<Manager>::Awake();
        ++awakes;
    }
};

// The test main's reset empties the registry before each test.
using ServiceLocatorTest = ::testing::Test;

TEST_F(ServiceLocatorTest, SecondRegistrationIsRefusedUnlessOverridden) {
    LogCapture log;
    Record first;
    Record second;
    ServiceLocator::Register<Record>(&first);
    ServiceLocator::Register<Record>(&second);
    EXPECT_EQ(ServiceLocator::Resolve<Record>(), &first);
    // Comparing the whole list shows that there was exactly one warning, from the second call; the
    // first registration is silent.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"[ServiceLocator.Register] exists key"}));

    ServiceLocator::Register<Record>(&second, true);
    EXPECT_EQ(ServiceLocator::Resolve<Record>(), &second);
    // Still only the line from before: replacing with the flag set logs nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ServiceLocatorTest, KeysAreTheRegisteredTypeAndObjectsMustBeOne) {
    TouchInput touch;
    Unrelated unrelated;
    // A base reference to a TouchInput. Its static type alone doesn't show that it fits the
    // TouchInput key.
    IInput& asBase = touch;
    ServiceLocator::Register<IInput>(&touch);
    ServiceLocator::Register<TouchInput>(&asBase);  // checked through the dynamic type
    // One object may stand under two keys, and each key finds only its own entry.
    EXPECT_EQ(ServiceLocator::Resolve<IInput>(), &touch);
    EXPECT_EQ(ServiceLocator::Resolve<TouchInput>(), &touch);

    struct Case {
        const char* name;
        bool resolved;
    };
    ServiceLocator::Register<Unrelated>(&touch);   // polymorphic, not an Unrelated
    ServiceLocator::Register<Record>(&unrelated);  // not polymorphic, not a Record
    // Really just an IInput. The TouchInput key already holds touch, so the override flag is
    // needed to get past the refusal of existing keys and reach the type check.
    IInput plainBase;
    ServiceLocator::Register<TouchInput>(&plainBase, true);  // a base that is not the derived
    // The lookups run while this table is built, after all the registrations above. TouchInput now
    // gives none, so the failed override doesn't leave the earlier object in place.
    const std::vector<Case> cases = {
        {"Unrelated", ServiceLocator::Resolve<Unrelated>() != nullptr},
        {"Record", ServiceLocator::Resolve<Record>() != nullptr},
        {"TouchInput", ServiceLocator::Resolve<TouchInput>() != nullptr},
        {"never registered", ServiceLocator::Resolve<double>() != nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.resolved) << c.name;
    }
    // The same object under the other key is untouched by the failed registrations.
    EXPECT_EQ(ServiceLocator::Resolve<IInput>(), &touch);
}

TEST_F(ServiceLocatorTest, RemoveAndClearEmptyEntries) {
    Record record;
    TouchInput touch;
    ServiceLocator::Register<Record>(&record);
    ServiceLocator::Register<IInput>(&touch);
    ServiceLocator::Remove<Record>();
    ServiceLocator::Remove<Record>();  // absent: nothing happens
    EXPECT_EQ(ServiceLocator::Resolve<Record>(), nullptr);
    // Removing one key leaves the others, in contrast to Clear below.
    EXPECT_EQ(ServiceLocator::Resolve<IInput>(), &touch);
    ServiceLocator::Register<Record>(&record);
    ServiceLocator::Clear();
    EXPECT_EQ(ServiceLocator::Resolve<Record>(), nullptr);
    EXPECT_EQ(ServiceLocator::Resolve<IInput>(), nullptr);
}

TEST_F(ServiceLocatorTest, TheProcessResetEmptiesIt) {
    Record record;
    ServiceLocator::Register<Record>(&record);
    ProcessState::Reset();
    // The test main also switches the console off after its reset, so the rest of this test runs
    // under the same setting as the others.
    Log::SetConsoleEnabled(false);
    EXPECT_EQ(ServiceLocator::Resolve<Record>(), nullptr);
}

TEST_F(ServiceLocatorTest, DestroyedComponentsResolveAsNone) {
    Scene scene;
    auto* manager = scene.CreateObject("Manager")->AddComponent<Manager>();
    ServiceLocator::Register<Manager>(manager);
    EXPECT_EQ(ServiceLocator::Resolve<Manager>(), manager);
    // The entry is never removed by hand, so the null result has to come from noticing that the
    // registered component is dead.
    scene.DestroyImmediate(&manager->GetGameObject());
    EXPECT_EQ(ServiceLocator::Resolve<Manager>(), nullptr);
}

TEST_F(ServiceLocatorTest, SecondSingletonRemovesItselfAndReportsTheError) {
    LogCapture log;
    Scene scene;
    Record record;
    GameObject* firstObject = scene.CreateObject("Services");
    auto* first = firstObject->AddComponent<ServiceLocator>();
    first->Register<Record>(&record);
    EXPECT_EQ(ServiceLocator::Instance(), first);

    GameObject* secondObject = scene.CreateObject("MoreServices");
    auto* second = secondObject->AddComponent<ServiceLocator>();
    // The component is refused during AddComponent itself. The returned pointer can still be asked
    // whether it is alive here, as no frame has run yet.
    EXPECT_FALSE(second->IsAlive());
    EXPECT_TRUE(secondObject->IsAlive()) << "only the component goes";
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"[SingletonComponent.Awake] exists singleton instance"}));
    EXPECT_EQ(ServiceLocator::Instance(), first);
    EXPECT_EQ(ServiceLocator::Resolve<Record>(), &record) << "the registry is class-wide";

    // After a frame the refused component is also gone from its object's list, and a search of the
    // scene finds only the first.
    scene.RunFrame(0.02f);
    EXPECT_EQ(secondObject->GetComponent<ServiceLocator>(), nullptr);
    EXPECT_EQ(scene.FindObjectsOfType<ServiceLocator>().size(), 1u);
}

TEST_F(ServiceLocatorTest, TwoSingletonsBuiltTogetherKeepTheFirst) {
    // The template below names its component by the string "ServiceLocator", which has to be
    // registered before Build can create it.
    RegisterToolkitCoreComponents();
    LogCapture log;
    Scene scene;
    // In nlohmann's brace lists, a list made up only of pairs that start with a string becomes an
    // object and other lists become arrays. That is why the component entries have one more pair
    // of braces: a list with one object in it.
    const nlohmann::json node = {
        {"name", "Root"},
        {"children",
         {{{"name", "A"}, {"components", {{{"type", "ServiceLocator"}}}}},
          {{"name", "B"}, {"components", {{{"type", "ServiceLocator"}}}}}}}};
    GameObject* root = Templates::Build(scene, node, "<test>", nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.Count("[SingletonComponent.Awake] exists singleton instance"), 1);
    ServiceLocator* instance = ServiceLocator::Instance();
    ASSERT_NE(instance, nullptr);
    // A comes first among the children and keeps the role. B has lost its component as soon as the
    // build returns, without a frame in between.
    EXPECT_EQ(instance->Name(), "A");
    EXPECT_EQ(scene.Find("B")->GetComponent<ServiceLocator>(), nullptr);
}

TEST_F(ServiceLocatorTest, InstanceIsLookedUpAgainOnceTheKnownOneIsDestroyed) {
    Scene scene;
    // Finding nothing must not be remembered, or the component added next would be missed.
    EXPECT_EQ(Manager::Instance(), nullptr);
    auto* first = scene.CreateObject("First")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    scene.DestroyImmediate(first);
    // The known instance is dead, and a new search finds no other, so the answer is null and not
    // the old pointer.
    EXPECT_EQ(Manager::Instance(), nullptr);

    auto* second = scene.CreateObject("Second")->AddComponent<Manager>();
    // Alive after Awake means it wasn't taken for a duplicate of the destroyed one.
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(second->awakes, 1);
    EXPECT_EQ(Manager::Instance(), second);
}

TEST_F(ServiceLocatorTest, InactiveComponentsAreNotFoundAsTheInstance) {
    Scene scene;
    GameObject* object = scene.CreateObject("Hidden");
    object->SetActive(false);
    object->AddComponent<Manager>();  // no Awake while inactive
    EXPECT_EQ(Manager::Instance(), nullptr);
    object->SetActive(true);
    // Activation makes the component findable, though the lookup just before had found none.
    EXPECT_EQ(Manager::Instance(), object->GetComponent<Manager>());
}

}  // namespace
