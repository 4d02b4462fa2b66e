/*
 * Owns the process's one SDK behind a function-local static and implements the recording SDK it
 * falls back to, so Current has an object to return from the first call on.
 */
#include "platform/attribution/AttributionSdk.h"

#include "platform/attribution/RecordingAttributionSdk.h"

namespace platform {
namespace {

std::unique_ptr<IAttributionSdk>& CurrentSdk() {
    static std::unique_ptr<IAttributionSdk> sdk = std::make_unique<RecordingAttributionSdk>();
    return sdk;
}

}  // namespace

const char* AttributionEnvironmentName(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

IAttributionSdk& IAttributionSdk::Current() {
    return *CurrentSdk();
}

void IAttributionSdk::SetCurrent(std::unique_ptr<IAttributionSdk> sdk) {
    CurrentSdk() = sdk ? std::move(sdk) : std::make_unique<RecordingAttributionSdk>();
}

void IAttributionSdk::Reset() {
    SetCurrent(nullptr);
}

void RecordingAttributionSdk::Start(const AttributionConfig& config) {
    starts.push_back(config);
}

void RecordingAttributionSdk::Update() {
    ++updates;
    std::vector<AttributionRecord> delivered;
    // Emptied before the listener check, so records with no listener are discarded, and one
    // reported from inside a callback waits for the next Update.
    delivered.swap(pending_);
    if (starts.empty() || !starts.back().attributionChanged) {
        return;
    }
    for (const AttributionRecord& record : delivered) {
        starts.back().attributionChanged(record);
    }
}

}  // namespace platform
