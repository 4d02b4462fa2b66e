#include "app/AttributionSetup.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/assets/AssetDatabase.h"
#include "platform/attribution/AttributionClient.h"
#include "platform/core/Log.h"
#include "platform/net/HttpTransport.h"
#include "services/analytics/AdKeysPrototype.h"

namespace {
#ifndef __EMSCRIPTEN__
// Long enough for a batch to a reachable server, short enough that a dead one barely delays
// the exit; what is left goes with the next run.
constexpr auto kFlushBudget = std::chrono::milliseconds(1500);
#endif
platform::AttributionClient* client = nullptr;
}  // namespace

void SetUpAttribution(const std::string& dataDirectory, const std::string& endpointOverride) {
    using namespace platform;
    const auto settings = AssetDatabase::LoadSettings<AdKeySettings>(AdKeySettings::kAssetPath);
    AttributionClientOptions options;
    options.outboxPath = (std::filesystem::path(dataDirectory) / Outbox::kFileName).string();
    options.endpoint = endpointOverride.empty() ? settings->_attributionEndpoint : endpointOverride;
    options.outboxCapacity =
        static_cast<std::size_t>(settings->_outboxCapacity > 0 ? settings->_outboxCapacity : 1);
    std::string error;
    auto made = AttributionClient::Create(options, MakeHttpTransport(), &error);
    if (!made) {
        Log::Error("[Attribution] {0}; this run reports nowhere", error);
        client = nullptr;
        IAttributionSdk::Reset();
        return;
    }
    client = made.get();
    IAttributionSdk::SetCurrent(std::move(made));
}

void ShutDownAttribution() {
    // Without an endpoint nothing can leave: the exit does not wait. Nor does a page, whose
    // fetches answer only once the script returns to the browser: the outbox keeps the events
    // for the next visit.
#ifndef __EMSCRIPTEN__
    if (client != nullptr && client->HasEndpoint()) {
        const auto end = std::chrono::steady_clock::now() + kFlushBudget;
        while (client->Waiting() > 0 && client->ConsecutiveFailures() == 0 &&
               std::chrono::steady_clock::now() < end) {
            client->SendSoon();
            client->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
#endif
    client = nullptr;
    platform::IAttributionSdk::Reset();
}
