/*
 * Turns asset paths into shared AudioClips, at once in Load or over several frames through
 * LoadAsync and Poll. LoadAsync joins a decode of the same file already under way, reuses a clip
 * that is still alive, or adds a job that the worker thread decodes or Poll steps. Requests are
 * filled in only by Poll, so it must keep being called for them to finish. The loader state has no
 * lock and belongs to the one thread that makes these calls; the worker touches just its queue and
 * the jobs handed to it, and a job's finished flag passes the result back.
 */
#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioDecoder.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr AudioDecodeMode kDefaultMode =
#ifdef __EMSCRIPTEN__
    AudioDecodeMode::Stepped;
#else
    AudioDecodeMode::Worker;
#endif
// About a third of a second of sound at 44.1 kHz: a few milliseconds of decoding.
constexpr int kDefaultStepBudget = 16384;
// The worker decodes in steps too, so that Reset does not wait for a whole clip.
constexpr int kWorkerStep = 65536;
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

// One decode of one file, shared by every request made for that file while it runs.
struct Job {
    std::string file;         // on disk
    std::string displayName;  // the asset path with its extension, for errors
    std::vector<std::shared_ptr<AudioClipRequest>> requests;
    // Fixed when the job is made, so a later change of mode leaves it where it started.
    bool stepped = false;
    // What the job found before any decoding: a live clip, another kind of asset, or nothing.
    bool decodes = true;
    std::shared_ptr<const AudioClip> clip;
    std::string assetType;
    std::string error;
    // Stepped jobs only (the main thread's); a worker job keeps its decoder on the worker.
    std::unique_ptr<AudioDecoder> decoder;
    bool opened = false;
    std::atomic<float> progress{0.0f};
    std::atomic<bool> finished{false};
};

bool ReadFile(const std::string& file, const std::string& displayName,
              std::vector<unsigned char>& bytes, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        error = displayName + ": file: cannot be read";
        return false;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes) {
        error = displayName + ": file: larger than 64 MiB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    // A file that shrank since its size was taken gives a short read and fails too; an empty one
    // passes and is left to the decoder.
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = displayName + ": file: cannot be read";
        return false;
    }
    return true;
}

// Opens the job's decoder; false when the file cannot be read or its header is bad.
bool Open(Job& job, std::unique_ptr<AudioDecoder>& decoder) {
    std::vector<unsigned char> bytes;
    if (!ReadFile(job.file, job.displayName, bytes, job.error)) {
        return false;
    }
    decoder = AudioDecoder::Open(job.displayName, std::move(bytes), &job.error);
    return decoder != nullptr;
}

// Decodes up to `budget` frames; returns the frames decoded. Sets job.error or job.clip when
// the decode ends.
int Advance(Job& job, AudioDecoder& decoder, int budget) {
    const size_t before = decoder.Samples().size();
    const bool ok = decoder.Step(budget);
    // Samples counts values, not frames: 8192 new values in stereo are 4096 frames. The max keeps
    // a decoder that reports no channels from causing a division by zero.
    const int frames = static_cast<int>((decoder.Samples().size() - before) /
                                        static_cast<size_t>(std::max(decoder.Channels(), 1)));
    job.progress.store(decoder.Progress());
    if (!ok) {
        job.error = decoder.Error();
    } else if (decoder.Done()) {
        job.clip = std::make_shared<const AudioClip>(
            job.displayName, decoder.Channels(), decoder.Frequency(), std::move(decoder.Samples()));
        job.assetType = "AudioClip";
    }
    return frames;
}

// Decodes jobs one at a time, in the order added, on a thread started by the first Add and again
// by the first one after a Stop.
class Worker {
  public:
    ~Worker() { Stop(); }

    void Add(std::shared_ptr<Job> job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            if (!thread_.joinable()) {
                stop_ = false;
                thread_ = std::thread([this] { Run(); });
            }
        }
        wake_.notify_one();
    }

    // Waits for the job being decoded, drops the queued ones.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    void Run() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) {
                    return;
                }
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            std::unique_ptr<AudioDecoder> decoder;
            if (Open(*job, decoder)) {
                // stop_ is read here without the mutex, hence atomic. It is looked at between
                // steps of 65536 frames, about 1.5 seconds of sound at 44.1 kHz.
                while (!decoder->Done() && job->error.empty() && !stop_) {
                    Advance(*job, *decoder, kWorkerStep);
                }
            }
            // The release store comes last: it makes the clip, type and error written above
            // visible to the Poll that sees it.
            job->finished.store(true, std::memory_order_release);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct LoaderState {
    AudioDecodeMode mode = kDefaultMode;
    int stepBudget = kDefaultStepBudget;
    std::vector<std::shared_ptr<Job>> jobs;  // in the order they were asked for
    // Weak, so the map keeps no clip alive; an entry can outlast its clip until it is replaced or
    // cleared.
    std::map<std::string, std::weak_ptr<const AudioClip>> clips;  // by file
    // Declared last so that it is destroyed first, joining the thread before the jobs and clips
    // go.
    Worker worker;
};

LoaderState& State() {
    static LoaderState state;
    return state;
}

// The asset's "type" when the path names a template or settings file instead of a clip.
std::string JsonAssetType(std::string_view assetPath) {
    auto json = AssetDatabase::LoadJson(assetPath, nullptr);
    if (json && json->is_object() && json->contains("type") && (*json)["type"].is_string()) {
        return (*json)["type"].get<std::string>();
    }
    // Load takes a non-empty type to mean another kind of asset, so one with no type of its own
    // still gets a name.
    return "Json";
}

// The job for a path: an audio file to decode, a clip still alive, or a result known at once.
std::shared_ptr<Job> MakeJob(std::string_view assetPath) {
    auto job = std::make_shared<Job>();
    const bool hasExtension = fs::path(assetPath).has_extension();
    std::string error;
    // A bare path such as sfx/click tries .ogg first, so that wins when both exist; found as .wav
    // it is shown as sfx/click.wav. A path with an extension gets one pass.
    for (const char* extension : {".ogg", ".wav"}) {
        auto file = AssetDatabase::Resolve(assetPath, extension, &error);
        if (!file) {
            job->decodes = false;
            job->error = error;
            return job;
        }
        std::error_code ec;
        if (fs::is_regular_file(*file, ec)) {
            job->file = file->generic_string();
            job->displayName = std::string(assetPath) + (hasExtension ? "" : extension);
            return job;
        }
        if (hasExtension) {
            break;
        }
    }
    job->decodes = false;
    if (!hasExtension && AssetDatabase::Exists(assetPath, ".json")) {
        job->assetType = JsonAssetType(assetPath);
        return job;
    }
    job->error = "no audio clip at '" + std::string(assetPath) + "'" +
                 (hasExtension ? "" : " (looked for .ogg and .wav)");
    return job;
}

void Complete(Job& job) {
    for (auto& request : job.requests) {
        request->clip = job.clip;
        request->assetType = job.assetType;
        request->error = job.error;
        request->progress = 1.0f;
        request->done = true;
    }
}

}  // namespace

std::shared_ptr<AudioClipRequest> AudioClips::LoadAsync(std::string_view assetPath) {
    LoaderState& state = State();
    auto request = std::make_shared<AudioClipRequest>();
    request->path = std::string(assetPath);
    std::shared_ptr<Job> job = MakeJob(assetPath);
    if (job->decodes) {
        for (auto& running : state.jobs) {
            // Compared by file on disk, so two spellings of a path that resolve to one file share
            // a decode. A finished job not yet polled matches as well.
            if (running->decodes && running->file == job->file) {
                running->requests.push_back(request);
                return request;
            }
        }
        if (auto found = state.clips.find(job->file); found != state.clips.end()) {
            if (auto live = found->second.lock()) {
                job->decodes = false;
                job->clip = std::move(live);
                job->assetType = "AudioClip";
            }
        }
    }
    job->requests.push_back(request);
    job->stepped = state.mode == AudioDecodeMode::Stepped;
    if (!job->decodes) {
        // Even a result known at once waits for Poll, so no request is done when LoadAsync
        // returns.
        job->finished.store(true);
    } else if (!job->stepped) {
        state.worker.Add(job);
    }
    state.jobs.push_back(std::move(job));
    return request;
}

void AudioClips::Poll() {
    LoaderState& state = State();
    // One budget for all stepped jobs, oldest first: from 16384 frames, a job that ends after
    // 10000 leaves 6384 for the next.
    int budget = state.stepBudget;
    for (auto& job : state.jobs) {
        if (budget <= 0) {
            break;
        }
        if (!job->stepped || job->finished.load()) {
            continue;
        }
        if (!job->opened) {
            job->opened = true;
            if (!Open(*job, job->decoder)) {
                job->finished.store(true);
                continue;
            }
        }
        while (budget > 0 && !job->decoder->Done() && job->error.empty()) {
            // A step that yields no frames still costs 1, so the loop ends.
            budget -= std::max(Advance(*job, *job->decoder, budget), 1);
        }
        if (job->decoder->Done() || !job->error.empty()) {
            job->decoder.reset();
            job->finished.store(true);
        }
    }
    std::vector<std::shared_ptr<Job>> finished;
    std::erase_if(state.jobs, [&finished](const std::shared_ptr<Job>& job) {
        // Pairs with the worker's release store; the job's clip and error may be read only once
        // this is true.
        if (job->finished.load(std::memory_order_acquire)) {
            finished.push_back(job);
            return true;
        }
        for (auto& request : job->requests) {
            request->progress = job->progress.load();
        }
        return false;
    });
    for (auto& job : finished) {
        if (job->clip && !job->file.empty()) {
            state.clips[job->file] = job->clip;
        }
        Complete(*job);
    }
}

// Decodes on the calling thread without touching the job list, so it needs no Poll and does not
// join a LoadAsync in progress. The error is written only when null is returned.
std::shared_ptr<const AudioClip> AudioClips::Load(std::string_view assetPath, std::string* error) {
    LoaderState& state = State();
    std::shared_ptr<Job> job = MakeJob(assetPath);
    if (job->decodes) {
        if (auto found = state.clips.find(job->file); found != state.clips.end()) {
            if (auto live = found->second.lock()) {
                return live;
            }
        }
        std::unique_ptr<AudioDecoder> decoder;
        if (Open(*job, decoder)) {
            while (!decoder->Done() && job->error.empty()) {
                Advance(*job, *decoder, kWorkerStep);
            }
        }
        if (job->clip) {
            state.clips[job->file] = job->clip;
        }
    } else if (!job->assetType.empty()) {
        job->error = "the asset at '" + std::string(assetPath) + "' is a " + job->assetType +
                     ", not an audio clip";
    }
    if (!job->clip && error != nullptr) {
        *error = job->error;
    }
    return job->clip;
}

void AudioClips::SetDecodeMode(AudioDecodeMode mode) {
    State().mode = mode;
}

AudioDecodeMode AudioClips::DecodeMode() {
    return State().mode;
}

void AudioClips::SetStepBudget(int frames) {
    // With a budget of 0 Poll would stop before its first job and stepped requests would never
    // finish.
    State().stepBudget = std::max(frames, 1);
}

int AudioClips::StepBudget() {
    return State().stepBudget;
}

// Counts requests, not jobs: two for one file count as 2, until the Poll that completes them.
int AudioClips::PendingCount() {
    int count = 0;
    for (const auto& job : State().jobs) {
        count += static_cast<int>(job->requests.size());
    }
    return count;
}

// Sweeps out the entries of clips that have died, so the size of what remains is the answer.
int AudioClips::LiveCount() {
    auto& clips = State().clips;
    std::erase_if(clips, [](const auto& entry) { return entry.second.expired(); });
    return static_cast<int>(clips.size());
}

void AudioClips::Reset() {
    LoaderState& state = State();
    // Joined first so that no decode runs on past the reset; the next worker job starts a new
    // thread. Requests still waiting are let go without being marked done.
    state.worker.Stop();
    state.jobs.clear();
    state.clips.clear();
    state.mode = kDefaultMode;
    state.stepBudget = kDefaultStepBudget;
}

}  // namespace platform
