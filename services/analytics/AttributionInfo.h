#pragma once
#include <optional>
#include <string>

#include "platform/attribution/AttributionSdk.h"

namespace Plovex {

// The attribution the SDK last reported, copied field by field.
struct AttributionInfo {
    std::string AdId;
    std::string Network;
    std::string AdGroup;
    std::string Campaign;
    std::string Creative;
    std::string ClickLabel;
    std::string TrackerName;
    std::string TrackerToken;
    std::string CostType;
    std::optional<double> CostAmount;
    std::string CostCurrency;

    static AttributionInfo From(const platform::AttributionRecord& record);
    // "[AttributeionInfo]\n" and a tab-indented "Label: value" line per field.
    std::string ToString() const;
};

}  // namespace Plovex
