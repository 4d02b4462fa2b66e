/*
 * Shared base for the camera tests, which extend it with their own cameras and listeners. Its
 * constructor runs no frame, so a derived rig can finish its setup and subscribe to events before
 * the brain first picks a camera.
 */
#pragma once
// A scene with a real camera driven by a brain, and helpers to add virtual cameras.
#include <string>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraStages.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace camera_test {

// The raw pointers refer to objects made in this scene and are of no use once those are destroyed.
struct CameraRig {
    platform::Scene scene;
    platform::Camera* camera = nullptr;
    platform::CameraBrain* brain = nullptr;

    CameraRig() {
        platform::GameObject* object = scene.CreateObject("Main Camera");
        camera = object->AddComponent<platform::Camera>();
        brain = object->AddComponent<platform::CameraBrain>();
    }

    platform::VirtualCamera* AddVirtualCamera(const std::string& name, int priority,
                                              const platform::Vector3& position) {
        platform::GameObject* object = scene.CreateObject(name);
        object->GetTransform().SetPosition(position);
        auto* vcam = object->AddComponent<platform::VirtualCamera>();
        vcam->SetPriority(priority);
        return vcam;
    }

    platform::Transform* AddTarget(const std::string& name, const platform::Vector3& position) {
        platform::GameObject* object = scene.CreateObject(name);
        object->GetTransform().SetPosition(position);
        return &object->GetTransform();
    }

    // Reads the real camera, not a virtual one, so it shows the brain's result as of the last
    // frame run.
    platform::Vector3 CameraPosition() const { return camera->GetTransform().Position(); }
};

}  // namespace camera_test
