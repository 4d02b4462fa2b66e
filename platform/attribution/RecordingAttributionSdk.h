#pragma once
// An attribution SDK that keeps every call, for tests, and for runs that report nowhere.
#include <string>
#include <vector>

#include "platform/attribution/AttributionSdk.h"

namespace platform {

class RecordingAttributionSdk : public IAttributionSdk {
  public:
    explicit RecordingAttributionSdk(std::string adid = "recorded-adid") : adid_(std::move(adid)) {}

    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override { events.push_back(event); }
    void TrackAdRevenue(const AdRevenueRecord& record) override { revenues.push_back(record); }
    std::string GetAdid() const override { return adid_; }
    void Update() override;

    void SetAdid(std::string adid) { adid_ = std::move(adid); }
    // Delivered by the next Update, as the real SDK does.
    void ReportAttribution(const AttributionRecord& record) { pending_.push_back(record); }

    std::vector<AttributionConfig> starts;
    std::vector<AttributionEvent> events;
    std::vector<AdRevenueRecord> revenues;
    int updates = 0;

  private:
    std::string adid_;
    std::vector<AttributionRecord> pending_;
};

}  // namespace platform
