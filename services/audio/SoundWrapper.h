#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"

namespace Utilities {

// The keys of a sound table; the game names none, data uses the numbers.
enum class SoundNames : std::int32_t {};

// A designer-filled table of sounds by key, each with a randomised least gap between two plays.
// PlaySound is only that gate: it starts no audio itself, and nothing reads a sound's asset.
class SoundWrapper : public platform::Component {
  public:
    class SoundData {
      public:
        SoundNames SoundNameKey{};
        // The asset path of the sound; no operation reads it.
        std::string AudioAsset;
        float RandomMinInterval = 0.5f;
        float RandomMaxInterval = 1.0f;

        float LastPlayedTime() const { return _lastPlayedTime; }
        float CurrentInterval() const { return _interval; }
        // Never played; a first gap drawn.
        void Initialize();
        // Played now; the next gap drawn.
        void UpdateLastPlayedTime();

        static void Describe(platform::Fields<SoundData>& f);

      private:
        void DrawInterval();
        float _lastPlayedTime = -std::numeric_limits<float>::infinity();
        float _interval = 0.0f;
    };

    void Awake() override;
    void PlaySound(SoundNames key);
    void SetMuted(bool) {}

    const std::vector<SoundData>& SoundDataList() const { return _soundDataList; }

    static void Describe(platform::Fields<SoundWrapper>& f);
    static void DescribeMethods(platform::Methods<SoundWrapper>& m);

  private:
    std::vector<SoundData> _soundDataList;
};

}  // namespace Utilities
