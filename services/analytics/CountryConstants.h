#pragma once
// Country codes of the markets the game is tested in, with their pictures' indices in the flag
// sheet (asset data). Nothing in the game reads them yet.
#include <map>
#include <string>
#include <vector>

namespace Utilities {

struct CountryConstants {
    static constexpr int FlagSpriteIndexUS = 271;
    static constexpr int FlagSpriteIndexFR = 81;
    static constexpr int FlagSpriteIndexDE = 89;
    static constexpr int FlagSpriteIndexUK = 112;
    static constexpr int FlagSpriteIndexES = 102;
    static constexpr int FlagSpriteIndexBR = 62;
    static constexpr int FlagSpriteIndexAU = 44;
    static constexpr int FlagSpriteIndexBE = 51;
    static constexpr int FlagSpriteIndexNO = 65;

    static constexpr const char* CountryCodeStrUS = "US";
    static constexpr const char* CountryCodeStrFR = "FR";
    static constexpr const char* CountryCodeStrDE = "DE";
    static constexpr const char* CountryCodeStrUK = "UK";
    static constexpr const char* CountryCodeStrES = "ES";
    static constexpr const char* CountryCodeStrBR = "BR";
    static constexpr const char* CountryCodeStrAU = "AU";
    static constexpr const char* CountryCodeStrBE = "BE";
    static constexpr const char* CountryCodeStrNO = "NO";

    static const std::vector<std::string>& CountryCodeList();
    static const std::vector<int>& FlagSpriteIndexList();
    static const std::map<std::string, int>& CountryCodeSpriteIndexDict();
};

}  // namespace Utilities
