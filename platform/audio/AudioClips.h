#pragma once
// Audio clips by asset path, decoded off the frame. "Audio/Pop" is Audio/Pop.ogg or
// Audio/Pop.wav under the asset root (a path with an extension names its file); the asset
// database's path rules apply, so nothing outside the root is read.
//
// A load is requested at once and completes on a later Poll, which the scene's AudioSystem runs
// at the start of every frame: the frame only looks whether a decode has finished. How the decode
// runs off the frame is the decode mode: on a worker thread (the desktop default), or in steps
// of a bounded number of sample frames inside each Poll, which needs no threads (the web).
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace platform {

struct AudioClipRequest {
    std::string path;
    bool done = false;
    // Set when the load finished with a clip.
    std::shared_ptr<const AudioClip> clip;
    // What was found at the path once done: "AudioClip" for a clip, the asset's own type for
    // another kind of asset (a template or settings file gives its "type", or "Json"), empty
    // when nothing was found.
    std::string assetType;
    // Set when the load failed: one line naming the file and what was wrong with it.
    std::string error;
    // 0 to 1; 1 once done.
    float progress = 0.0f;
    float Progress() const { return done ? 1.0f : progress; }
};

enum class AudioDecodeMode {
    Worker,   // a thread of the loader's own decodes; Poll collects what it finished
    Stepped,  // Poll decodes up to the step budget itself; no threads
};

class AudioClips {
  public:
    // A clip that is still alive (held by a source, a cache, a request) is found again and
    // completes on the next Poll without decoding.
    static std::shared_ptr<AudioClipRequest> LoadAsync(std::string_view assetPath);
    // Completes the requests whose decode has finished, in the order they were made. In Stepped
    // mode it first decodes, oldest request first, until the step budget is spent.
    static void Poll();
    // Loads and decodes now, on the calling thread: tools, tests and benchmarks. Null with
    // `error` set on failure.
    static std::shared_ptr<const AudioClip> Load(std::string_view assetPath, std::string* error);

    static void SetDecodeMode(AudioDecodeMode mode);
    static AudioDecodeMode DecodeMode();
    // Sample frames decoded per Poll in Stepped mode (at least 1).
    static void SetStepBudget(int frames);
    static int StepBudget();

    // Requests not yet completed.
    static int PendingCount();
    // Clips decoded by the loader that something still holds.
    static int LiveCount();

    // Drops every pending request (they never complete) and forgets the clips; waits for the
    // worker to finish what it is decoding. The default mode and budget come back.
    static void Reset();
};

}  // namespace platform
