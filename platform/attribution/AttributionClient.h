#pragma once
// The attribution SDK the game reports through. Every event is committed to the outbox first;
// Update (once a frame) sends the oldest waiting events as one JSON batch, removes the ones the
// server acknowledged and delivers the attribution it answered with. A failed send is retried
// after an exponential backoff with jitter. With no endpoint everything waits in the outbox.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/attribution/AttributionSdk.h"
#include "platform/attribution/Outbox.h"
#include "platform/core/Log.h"
#include "platform/net/HttpTransport.h"

namespace platform {

struct AttributionClientOptions {
    std::string outboxPath;
    std::string endpoint;
    std::size_t outboxCapacity = 10000;
    std::size_t batchSize = 100;
    // After an acknowledged batch, the next waits this long, so that events a few seconds apart
    // travel together: one request and one outbox commit instead of one each.
    double sendIntervalSeconds = 5.0;
    double firstRetrySeconds = 1.0;
    double longestRetrySeconds = 300.0;
    long requestTimeoutMs = 10000;
    // Seconds on a steady clock; tests drive their own.
    std::function<double()> clock;
};

class AttributionClient : public IAttributionSdk {
  public:
    // Null, with the reason, when the outbox cannot be opened.
    static std::unique_ptr<AttributionClient> Create(AttributionClientOptions options,
                                                     std::unique_ptr<IHttpTransport> transport,
                                                     std::string* error);

    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AdRevenueRecord& record) override;
    std::string GetAdid() const override { return adid_; }
    void Update() override;

    std::size_t Waiting() { return outbox_->Count(); }
    std::int64_t Dropped() { return outbox_->Dropped(); }
    int ConsecutiveFailures() const { return failures_; }
    bool HasEndpoint() const { return !options_.endpoint.empty(); }
    // Lets the next Update send without waiting out the interval (the exit's last chance);
    // a backoff after failures still holds.
    void SendSoon();
    // When the next batch may go, on the options' clock.
    double NextAttemptAt() const { return nextAttempt_; }

  private:
    AttributionClient(AttributionClientOptions options, std::unique_ptr<Outbox> outbox,
                      std::unique_ptr<IHttpTransport> transport);
    // Adds the id, kind and time and commits the package to the outbox.
    void Enqueue(const std::string& kind, nlohmann::json package);
    // Before Start the package is held in memory; Start commits it after the session.
    void EnqueueOrHold(const std::string& kind, nlohmann::json package);
    std::string NewId();
    void SendBatch(double now);
    void Finish(const HttpResponse& response, double now);
    void Fail(const std::string& reason, double now);
    double Now() const;

    AttributionClientOptions options_;
    std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<IHttpTransport> transport_;
    std::optional<AttributionConfig> config_;
    std::string adid_;
    std::mt19937_64 ids_;
    std::mt19937 jitter_;
    std::uint64_t sequence_ = 0;
    std::uint64_t inFlight_ = 0;
    std::vector<std::string> inFlightIds_;
    int failures_ = 0;
    // False once the outbox was found empty, until the next event.
    bool mayHaveWaiting_ = true;
    double nextAttempt_ = 0.0;
    std::string lastAttribution_;
    std::optional<AttributionRecord> pendingAttribution_;
    std::int64_t droppedReported_ = 0;
    std::vector<std::pair<std::string, nlohmann::json>> beforeStart_;
    LogOnce refused_;
};

}  // namespace platform
