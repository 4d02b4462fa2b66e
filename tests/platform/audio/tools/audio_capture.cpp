// Plays one clip through the platform's audio on OpenAL Soft's device, in real time, and exits
// once it has been mixed; a test points OpenAL at its wave writer (ALSOFT_CONF) and reads what
// was mixed. Usage: audio_capture ASSET_ROOT CLIP_PATH VOLUME PITCH
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"

using namespace platform;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: audio_capture ASSET_ROOT CLIP_PATH VOLUME PITCH\n");
        return 64;
    }
    AssetDatabase::SetRoot(argv[1]);
    std::string error;
    auto clip = AudioClips::Load(argv[2], &error);
    if (!clip) {
        std::fprintf(stderr, "audio_capture: %s\n", error.c_str());
        return 66;
    }
    AudioSystem::SetDefaultOptions({AudioOutput::Device, ""});
    int code = 0;
    {
        Scene scene;
        auto* source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
        if (!AudioSystem::Of(scene).HasDevice()) {
            return 69;
        }
        source->SetClip(clip);
        source->SetVolume(static_cast<float>(std::atof(argv[3])));
        source->SetPitch(static_cast<float>(std::atof(argv[4])));
        source->Play();
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        // Frames at real pace until the clip has been mixed to its end, at most 5 s.
        while (source->IsPlaying()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = std::chrono::steady_clock::now();
            scene.RunFrame(std::chrono::duration<float>(now - last).count());
            last = now;
            if (now - start > std::chrono::seconds(5)) {
                code = 1;
                break;
            }
        }
        std::printf("%s\n", AudioSystem::Of(scene).BackendName().c_str());
    }
    return code;
}
