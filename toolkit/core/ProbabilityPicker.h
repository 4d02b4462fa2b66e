#pragma once
// Picks one outcome by its chance in percent: a draw in [0, 100] from the shared generator
// falls to the first outcome whose running sum of percentages exceeds it.
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

template <class T>
class ProbabilityPicker {
  public:
    struct ProbabilityPair {
        T Data{};
        float Percentage = 0.0f;
    };

    // Works on the given list itself, not a copy.
    explicit ProbabilityPicker(std::vector<ProbabilityPair>* probabilityList)
        : _probabilityList(probabilityList != nullptr ? probabilityList : &_ownList) {}
    ProbabilityPicker(const ProbabilityPicker&) = delete;
    ProbabilityPicker& operator=(const ProbabilityPicker&) = delete;

    // The absent value, with a warning, when the percentages do not cover the draw: no pairs,
    // all zero, or a sum of r or less.
    T Sample() const {
        const float r = platform::Random::Range(0.0f, 100.0f);
        return Pick(r);
    }

    // The outcome for a given draw.
    T Pick(float r) const {
        float sum = 0.0f;
        for (const ProbabilityPair& pair : *_probabilityList) {
            sum += pair.Percentage;
            if (r < sum) {
                return pair.Data;
            }
        }
        platform::Log::Warning("[ProbabilityPicker] invalid probabilites");
        return T{};
    }

  private:
    std::vector<ProbabilityPair> _ownList;
    std::vector<ProbabilityPair>* _probabilityList;
};
