/*
 * Ties each component class of the motion toolkit to a text name in the shared component registry,
 * through one function that keeps no state of its own.
 */
#include "toolkit/motion/RegisterMotion.h"

#include "platform/assets/ComponentRegistry.h"
#include "toolkit/motion/ActiveRagdoll.h"
#include "toolkit/motion/BezierSpline.h"
#include "toolkit/motion/CharacterMovement.h"
#include "toolkit/motion/ChildActivationStackManager.h"
#include "toolkit/motion/GainKeeper.h"
#include "toolkit/motion/LineMover.h"
#include "toolkit/motion/RagdollController.h"
#include "toolkit/motion/SplineWalkers.h"

void RegisterMotionComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    // Each string repeats its class name without the namespace, so two classes of the same name in
    // different namespaces would need different strings here.
    registry.Register<Utilities::PolylineController>("PolylineController");
    registry.Register<Utilities::LineMover>("LineMover");
    registry.Register<Utilities::CharacterMovement>("CharacterMovement");
    // A separate class from CharacterMovement, one letter apart; neither line is a duplicate of
    // the other.
    registry.Register<Utilities::CharactorMovement>("CharactorMovement");
    registry.Register<Utilities::FPSController>("FPSController");
    registry.Register<Utilities::RagdollController>("RagdollController");
    registry.Register<Utilities::RagdollAnimationBlender>("RagdollAnimationBlender");
    registry.Register<Utilities::HumanoidIKController>("HumanoidIKController");
    registry.Register<Utilities::GainKeeper>("GainKeeper");
    // This class and the spline ones live in the global namespace, hence no Utilities prefix.
    registry.Register<ChildActivationStackManager>("ChildActivationStackManager");
    registry.Register<BezierCurve>("BezierCurve");
    registry.Register<BezierSpline>("BezierSpline");
    registry.Register<SplineDecorator>("SplineDecorator");
    registry.Register<SplineWalker>("SplineWalker");
    registry.Register<Utilities::ActiveRagdollJoint>("ActiveRagdollJoint");
    registry.Register<Utilities::ActiveRagdollController>("ActiveRagdollController");
}
