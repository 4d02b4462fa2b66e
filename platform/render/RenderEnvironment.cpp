/*
 * Keeps one sky and fog setting for the process and lets scene components take it over. Enabling a
 * component saves the current setting and applies its own; disabling puts the saved one back.
 * Every change bumps a shared counter, and a component updates or restores the setting only while
 * that counter still equals the value it noted.
 */
#include "platform/render/RenderEnvironment.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"

namespace platform {

namespace {
struct CurrentState {
    RenderEnvironment environment;
    // Bumped by every change, so an Environment can tell whether it is still the one applied.
    unsigned generation = 0;
};
CurrentState& State() {
    static CurrentState state;
    return state;
}
}  // namespace

float RenderEnvironment::FogAt(float distance) const {
    if (!fog) {
        return 0.0f;
    }
    // An empty or reversed range becomes a hard edge at fogStart, which also keeps a zero divisor
    // out of the line below.
    if (fogEnd <= fogStart) {
        return distance >= fogStart ? 1.0f : 0.0f;
    }
    // With fog from 20 to 80, a distance of 50 gives 30 / 60 = 0.5.
    return std::clamp((distance - fogStart) / (fogEnd - fogStart), 0.0f, 1.0f);
}

const RenderEnvironment& RenderEnvironment::Current() {
    return State().environment;
}

void RenderEnvironment::SetCurrent(const RenderEnvironment& environment) {
    State().environment = environment;
    ++State().generation;
}

void RenderEnvironment::Reset() {
    SetCurrent(RenderEnvironment{});
}

void Environment::Describe(Fields<Environment>& f) {
    f.Field("_sky", &Environment::_sky)
        .Field("_skyTopColor", &Environment::_skyTopColor)
        .Field("_skyHorizonColor", &Environment::_skyHorizonColor)
        .Field("_fog", &Environment::_fog)
        .Field("_fogColor", &Environment::_fogColor)
        .Field("_fogStart", &Environment::_fogStart)
        .Field("_fogEnd", &Environment::_fogEnd);
}

RenderEnvironment Environment::Settings() const {
    // Filled by position, so the order must match the field declarations in RenderEnvironment.
    return {_sky, _skyTopColor, _skyHorizonColor, _fog, _fogColor, _fogStart, _fogEnd};
}

void Environment::SetSettings(const RenderEnvironment& settings) {
    _sky = settings.sky;
    _skyTopColor = settings.skyTopColor;
    _skyHorizonColor = settings.skyHorizonColor;
    _fog = settings.fog;
    _fogColor = settings.fogColor;
    _fogStart = settings.fogStart;
    _fogEnd = settings.fogEnd;
    if (applied_ && generation_ == State().generation) {
        RenderEnvironment::SetCurrent(Settings());
        // SetCurrent has just bumped the counter; without noting the new value, this component
        // would take its own change for another's.
        generation_ = State().generation;
    }
}

void Environment::OnEnable() {
    // Must be copied before SetCurrent, which overwrites the object that Current refers to.
    previous_ = RenderEnvironment::Current();
    RenderEnvironment::SetCurrent(Settings());
    generation_ = State().generation;
    applied_ = true;
}

void Environment::OnDisable() {
    if (applied_ && generation_ == State().generation) {
        RenderEnvironment::SetCurrent(previous_);
    }
    applied_ = false;
}

}  // namespace platform
