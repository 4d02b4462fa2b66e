/*
 * Offers the country codes and flag picture indices as two parallel lists and as a map joined from
 * them. Each is a function-local static, built on first use and then shared by reference.
 */
#include "services/analytics/CountryConstants.h"

namespace Utilities {

const std::vector<std::string>& CountryConstants::CountryCodeList() {
    static const std::vector<std::string> codes{
        CountryCodeStrUS, CountryCodeStrFR, CountryCodeStrDE, CountryCodeStrUK, CountryCodeStrES,
        CountryCodeStrBR, CountryCodeStrAU, CountryCodeStrBE, CountryCodeStrNO};
    return codes;
}

// Entry i belongs to entry i of CountryCodeList, so both lists must be extended in the same place:
// position 1 is FR in one and 81 in the other.
const std::vector<int>& CountryConstants::FlagSpriteIndexList() {
    static const std::vector<int> indices{FlagSpriteIndexUS, FlagSpriteIndexFR, FlagSpriteIndexDE,
                                          FlagSpriteIndexUK, FlagSpriteIndexES, FlagSpriteIndexBR,
                                          FlagSpriteIndexAU, FlagSpriteIndexBE, FlagSpriteIndexNO};
    return indices;
}

const std::map<std::string, int>& CountryConstants::CountryCodeSpriteIndexDict() {
    static const std::map<std::string, int> dictionary = [] {
        std::map<std::string, int> built;
        // The code list sets the bound, so a shorter index list would be read past its end. The
        // map iterates by code, starting at AU, not in list order.
        for (std::size_t i = 0; i < CountryCodeList().size(); ++i) {
            built.emplace(CountryCodeList()[i], FlagSpriteIndexList()[i]);
        }
        return built;
    }();
    return dictionary;
}

}  // namespace Utilities
