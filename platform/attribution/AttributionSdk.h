#pragma once
// What the game asks of a mobile attribution SDK: start with an app token, events with a token
// and callback parameters, ad-revenue records, the device's attribution id and the attribution
// the server assigned. The game reaches the process's SDK through Current(); the real one
// (AttributionClient) sends through HTTP, tests use RecordingAttributionSdk.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The attribution the server reported for this device.
struct AttributionRecord {
    std::string adid;
    std::string network;
    std::string adgroup;
    std::string campaign;
    std::string creative;
    std::string clickLabel;
    std::string trackerName;
    std::string trackerToken;
    std::string costType;
    std::optional<double> costAmount;
    std::string costCurrency;
};

enum class AttributionEnvironment { Sandbox, Production };

const char* AttributionEnvironmentName(AttributionEnvironment environment);

struct AttributionConfig {
    AttributionConfig(std::string token, AttributionEnvironment env)
        : appToken(std::move(token)), environment(env) {}

    std::string appToken;
    AttributionEnvironment environment;
    bool costDataInAttribution = false;
    // Called from Update, on the game's thread, each time the attribution changes.
    std::function<void(const AttributionRecord&)> attributionChanged;
    // The scene object that receives the callback; kept for the log.
    std::string callbackReceiver;

    void SetNeedsCost(bool needsCost) { costDataInAttribution = needsCost; }
    void SetAttributionChangedDelegate(std::function<void(const AttributionRecord&)> callback,
                                       std::string receiver) {
        attributionChanged = std::move(callback);
        callbackReceiver = std::move(receiver);
    }
};

struct AttributionEvent {
    explicit AttributionEvent(std::string eventToken) : token(std::move(eventToken)) {}

    void AddCallbackParameter(std::string key, std::string value) {
        callbackParameters.emplace_back(std::move(key), std::move(value));
    }

    std::string token;
    std::vector<std::pair<std::string, std::string>> callbackParameters;
};

struct AdRevenueRecord {
    explicit AdRevenueRecord(std::string revenueSource) : source(std::move(revenueSource)) {}

    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }
    void SetAdRevenueNetwork(std::string name) { network = std::move(name); }
    void SetAdRevenueUnit(std::string unit) { adUnit = std::move(unit); }
    void SetAdRevenuePlacement(std::string name) { placement = std::move(name); }

    std::string source;
    double revenue = 0.0;
    std::string currency;
    std::string network;
    std::string adUnit;
    std::string placement;
};

class IAttributionSdk {
  public:
    virtual ~IAttributionSdk() = default;

    // A second start is ignored: the SDK runs once per process.
    virtual void Start(const AttributionConfig& config) = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
    // The device's id; empty before Start.
    virtual std::string GetAdid() const = 0;
    // Once per frame on the game's thread: sends, receives and delivers callbacks. Never
    // waits for the network.
    virtual void Update() = 0;

    // The process's SDK; a RecordingAttributionSdk until the application sets another.
    static IAttributionSdk& Current();
    static void SetCurrent(std::unique_ptr<IAttributionSdk> sdk);
    // Back to a fresh recording one.
    static void Reset();
};

}  // namespace platform
