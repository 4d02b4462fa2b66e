/*
 * Turns the SDK's attribution record into the game's own value type and prints it for the log.
 * From makes the snapshot and ToString reads only that, so the text can be produced after the
 * record is gone.
 */
#include "services/analytics/AttributionInfo.h"

#include "platform/core/Format.h"

namespace Plovex {

AttributionInfo AttributionInfo::From(const platform::AttributionRecord& record) {
    AttributionInfo info;
    info.AdId = record.adid;
    info.Network = record.network;
    info.AdGroup = record.adgroup;
    info.Campaign = record.campaign;
    info.Creative = record.creative;
    info.ClickLabel = record.clickLabel;
    info.TrackerName = record.trackerName;
    info.TrackerToken = record.trackerToken;
    info.CostType = record.costType;
    info.CostAmount = record.costAmount;
    info.CostCurrency = record.costCurrency;
    return info;
}

// Fields appear in a fixed order, and an empty one still gets its line, so the number of lines
// stays the same.
std::string AttributionInfo::ToString() const {
    std::string text = "[AttributeionInfo]\n";
    auto line = [&text](const char* label, const std::string& value) {
        text += '\t';
        text += label;
        text += ": ";
        text += value;
        text += '\n';
    };
    line("AdId", AdId);
    line("Network", Network);
    line("AdGroup", AdGroup);
    line("Campaign", Campaign);
    line("Creative", Creative);
    line("ClickLabel", ClickLabel);
    line("TrackerName", TrackerName);
    line("TrackerToken", TrackerToken);
    line("CostType", CostType);
    // An absent amount prints as an empty value, which keeps it distinct from a reported cost of
    // zero.
    line("CostAmount", CostAmount ? platform::Format("{0}", *CostAmount) : std::string());
    line("CostCurrency", CostCurrency);
    return text;
}

}  // namespace Plovex
