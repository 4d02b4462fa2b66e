#pragma once
// The analytics facade: the game's play events in a small fixed model, queued until a backend
// is set and ready, then forwarded to the backend and to the attribution wrapper.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Plovex::HyperCasual {

class AttributionWrapper;

class Analytics {
  public:
    enum class EventType : std::int32_t { AppOpen = 0, LevelStart = 1, LevelEnd = 2, Custom = 3 };
    enum class ParamType : std::int32_t { LevelName = 0, Index = 1, Custom = 2 };
    enum class ValueType : std::int32_t { Int = 0, Float = 1, String = 2 };

    // Strings longer than this many UTF-16 code units are cut to it.
    static constexpr std::size_t kMaxStringUnits = 99;

    struct Param {
        Param(ParamType type, std::int64_t value);
        Param(ParamType type, double value);
        Param(ParamType type, const char* value);
        Param(ParamType type, const std::string& value);
        Param(std::string customName, std::int64_t value);
        Param(std::string customName, double value);
        Param(std::string customName, const char* value);
        Param(std::string customName, const std::string& value);

        Analytics::ParamType Type = ParamType::Custom;
        Analytics::ValueType ValueType = Analytics::ValueType::Int;
        std::optional<std::string> CustomName;
        std::int64_t IntValue = 0;
        double FloatValue = 0.0;
        std::string StringValue;
    };

    struct Event {
        Event(EventType type, std::vector<Param> parameters)
            : Type(type), Parameters(std::move(parameters)) {}
        Event(std::string customName, std::vector<Param> parameters)
            : Type(EventType::Custom),
              CustomName(std::move(customName)),
              Parameters(std::move(parameters)) {}

        Analytics::EventType Type;
        std::optional<std::string> CustomName;
        std::vector<Param> Parameters;
    };

    struct UserProperty {
        std::vector<std::pair<std::string, std::string>> Pairs;
    };

    class IAnalyticsBackend {
      public:
        virtual ~IAnalyticsBackend() = default;
        virtual bool Initializing() const = 0;
        virtual bool Ready() const = 0;
        virtual void SendEvent(const Event& data) = 0;
        virtual void SendUserProperty(const UserProperty& data) = 0;
    };

    // The wrapper must outlive the facade; the backend too, once set.
    explicit Analytics(AttributionWrapper* attribution);

    void SetAnalyticsBackend(IAnalyticsBackend* backend) { analyticsBackend = backend; }
    void Initialize(bool firstOpen);
    void ManualUpdate() { TrySend(); }
    void AddEvent(EventType eventType, std::vector<Param> parameters);
    void AddEvent(const std::string& customEventName, std::vector<Param> parameters);
    void AddErrorEvent(const std::string& message);
    void AddRevenueEvent(const std::string& userPlacement, double revenue,
                         const std::string& networkName, const std::string& adUnitId,
                         const std::string& maxPlacement);
    void SetUserProperty(std::vector<std::pair<std::string, std::string>> properties);

    // Events not yet forwarded, oldest first.
    const std::deque<Event>& Queue() const { return eventQueue; }

    // The first maxUnits UTF-16 code units of a UTF-8 text, never splitting a character.
    static std::string CutToCodeUnits(const std::string& text, std::size_t maxUnits);

  private:
    void Enqueue(EventType type, std::optional<std::string> customName,
                 std::vector<Param> parameters);
    void TrySend();

    std::deque<Event> eventQueue;
    std::optional<UserProperty> userProperty;
    bool userPropertySent = false;
    AttributionWrapper* attribution;
    IAnalyticsBackend* analyticsBackend = nullptr;
};

}  // namespace Plovex::HyperCasual
