/*
 * Builds typed event parameters, queues events and forwards them in the order they were added. The
 * Add methods end in Enqueue, which appends to eventQueue and at once calls TrySend; ManualUpdate
 * calls it again later, which is how events queued during the backend's start-up get out. Ad
 * revenue also takes a second, direct path to the attribution wrapper.
 */
#include "services/analytics/Analytics.h"

#include "platform/app/Application.h"
#include "services/analytics/AttributionWrapper.h"

namespace Plovex::HyperCasual {
namespace {

// Bytes of the UTF-8 sequence that starts with lead, or 1 for a byte that starts none, so a
// broken text is still cut somewhere.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // The high bits of the lead byte give the length: 0xE2 & 0xF0 is 0xE0, so 0xE2 starts three
    // bytes. A continuation byte such as 0x82 matches no mask and falls through to 1.
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 1;
}

std::string CutString(const char* value) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty text here,
    // before the cut.
    return value == nullptr ? std::string()
                            : Analytics::CutToCodeUnits(value, Analytics::kMaxStringUnits);
}

}  // namespace

// Walks whole characters, counting bytes for the cut and UTF-16 units for the limit. With a limit
// of 99, 98 ASCII letters followed by a four-byte emoji stop at 98 bytes, because the emoji's two
// units would make 100.
std::string Analytics::CutToCodeUnits(const std::string& text, std::size_t maxUnits) {
    std::size_t bytes = 0;
    std::size_t units = 0;
    while (bytes < text.size()) {
        std::size_t length = SequenceLength(static_cast<unsigned char>(text[bytes]));
        if (bytes + length > text.size()) {
            // A sequence the text ends in the middle of is clamped to the bytes left, so the walk
            // never runs past the end.
            length = text.size() - bytes;
        }
        // Four-byte sequences are outside the basic plane: a surrogate pair in UTF-16.
        const std::size_t characterUnits = length == 4 ? 2 : 1;
        if (units + characterUnits > maxUnits) {
            break;
        }
        units += characterUnits;
        bytes += length;
    }
    return text.substr(0, bytes);
}

Analytics::Param::Param(ParamType type, std::int64_t value)
    : Type(type), ValueType(ValueType::Int), IntValue(value) {}
Analytics::Param::Param(ParamType type, double value)
    : Type(type), ValueType(ValueType::Float), FloatValue(value) {}
Analytics::Param::Param(ParamType type, const char* value)
    : Type(type), ValueType(ValueType::String), StringValue(CutString(value)) {}
// Goes through c_str() to share the cut with the const char* constructor, so a value with an
// embedded NUL ends there.
Analytics::Param::Param(ParamType type, const std::string& value) : Param(type, value.c_str()) {}
Analytics::Param::Param(std::string customName, std::int64_t value)
    : Type(ParamType::Custom),
      ValueType(ValueType::Int),
      CustomName(std::move(customName)),
      IntValue(value) {}
Analytics::Param::Param(std::string customName, double value)
    : Type(ParamType::Custom),
      ValueType(ValueType::Float),
      CustomName(std::move(customName)),
      FloatValue(value) {}
Analytics::Param::Param(std::string customName, const char* value)
    : Type(ParamType::Custom),
      ValueType(ValueType::String),
      CustomName(std::move(customName)),
      StringValue(CutString(value)) {}
Analytics::Param::Param(std::string customName, const std::string& value)
    : Param(std::move(customName), value.c_str()) {}

Analytics::Analytics(AttributionWrapper* wrapper) : attribution(wrapper) {}

void Analytics::Initialize(bool firstOpen) {
    const std::string version = platform::Application::Version();
    if (firstOpen) {
        AddEvent("pv_first_open", {Param("version", version)});
    }
    AddEvent("pv_session_start", {Param("version", version)});
}

void Analytics::AddEvent(EventType eventType, std::vector<Param> parameters) {
    Enqueue(eventType, std::nullopt, std::move(parameters));
}

void Analytics::AddEvent(const std::string& customEventName, std::vector<Param> parameters) {
    Enqueue(EventType::Custom, customEventName, std::move(parameters));
}

void Analytics::AddErrorEvent(const std::string& message) {
    AddEvent("pv_error", {Param("arg", message)});
}

void Analytics::AddRevenueEvent(const std::string& userPlacement, double revenue,
                                const std::string& networkName, const std::string& adUnitId,
                                const std::string& maxPlacement) {
    // Queued like other events, so it waits for the backend; the wrapper call below does not wait
    // and is made even when no backend is set.
    AddEvent("pv_revenue", {Param("placement", userPlacement), Param("revenue", revenue)});
    if (attribution != nullptr) {
        attribution->SendMaxRevenueEvent(revenue, networkName, adUnitId, maxPlacement);
    }
}

void Analytics::SetUserProperty(std::vector<std::pair<std::string, std::string>> properties) {
    userProperty = UserProperty{std::move(properties)};
    TrySend();
}

void Analytics::Enqueue(EventType type, std::optional<std::string> customName,
                        std::vector<Param> parameters) {
    if (type == EventType::Custom) {
        eventQueue.emplace_back(customName.value_or(std::string()), std::move(parameters));
    } else {
        eventQueue.emplace_back(type, std::move(parameters));
    }
    TrySend();
}

// Without a backend, or while it initializes, nothing leaves the queue, not even for the
// attribution wrapper. After that, Ready decides only whether the backend gets its share: one that
// finished initializing without being ready is passed over, while the wrapper still receives the
// data.
void Analytics::TrySend() {
    if (analyticsBackend == nullptr || analyticsBackend->Initializing()) {
        return;
    }
    // User properties go out ahead of the queued events.
    if (userProperty && !userPropertySent) {
        if (analyticsBackend->Ready()) {
            analyticsBackend->SendUserProperty(*userProperty);
        }
        if (attribution != nullptr) {
            attribution->SendUserProperty(*userProperty);
        }
        userPropertySent = true;
    }
    while (!eventQueue.empty()) {
        Event data = std::move(eventQueue.front());
        // The event leaves the queue before it is sent, so a receiver that adds an event from
        // inside the call, and so re-enters TrySend, can't send this one twice.
        eventQueue.pop_front();
        if (analyticsBackend->Ready()) {
            analyticsBackend->SendEvent(data);
        }
        if (attribution != nullptr) {
            attribution->SendEvent(data);
        }
    }
}

}  // namespace Plovex::HyperCasual
