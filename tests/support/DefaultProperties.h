#pragma once
// The properties text of a freshly built settings panel: its 46 controls, sorted by name, each
// closed by "; ". Tests of the panel, the data module and the host compare against it.
#include <map>
#include <string>

namespace testsupport {

inline constexpr const char* kDefaultProperties =
    "QuimbelCBInfoPanel=poziom; QuimbelCBSzybkosc=normalne; QuimbelCkCzasReakcji=0; QuimbelCkCzasTreningu=1; "
    "QuimbelCkEkran=0; QuimbelCkInformacjaSluchowa=0; QuimbelCkInformacjaWzrokowa=1; "
    "QuimbelCkInformacjaZmianyPoziomu=0; QuimbelCkKlawiatura=1; QuimbelCkLiczbaPoprawek=1; QuimbelCkMysz=1; "
    "QuimbelCkPanel=0; QuimbelCkPierwszaLitera=1; QuimbelCkPierwszaSylaba=0; QuimbelCkPorownania=0; "
    "QuimbelCkPowiedzenia=0; QuimbelCkPoziom=1; QuimbelCkPrezDzw=1; QuimbelCkPrzyslowia=0; "
    "QuimbelECzasReakcji=30; QuimbelECzasTreningu=30; QuimbelELiczbaPoprawek=0; QuimbelENazPrezSluch=5; "
    "QuimbelEPowPrezSluch=5; QuimbelEPoziom=1; QuimbelEPoziomAktualny=60-80; QuimbelEPoziomNizszy=60; "
    "QuimbelEPoziomWyzszy=80; QuimbelRBNadzorowany=1; QuimbelRBNazywanie=1; QuimbelRBPowtarzanie=0; "
    "QuimbelRBSamodzielny=0; QuimbelUDCzasReakcji=30; QuimbelUDCzasTreningu=30; QuimbelUDLiczbaPoprawek=0; "
    "QuimbelUDNazPrezSluch=5; QuimbelUDPowPrezSluch=5; QuimbelUDPoziom=1; QuimbelUDPoziomNizszy=60; "
    "QuimbelUDPoziomWyzszy=80; QuimbelVantrelEPoziomPor=1; QuimbelVantrelEPoziomPow=1; "
    "QuimbelVantrelEPoziomPrz=1; QuimbelVantrelUDPoziomPor=1; QuimbelVantrelUDPoziomPow=1; "
    "QuimbelVantrelUDPoziomPrz=1; ";

// The same text with some values changed (keys without the "Quimbel" prefix); a key the panel
// does not have changes nothing.
inline std::string PropertiesWith(const std::map<std::string, std::string>& changed) {
    const std::string defaults = kDefaultProperties;
    const std::string prefix = "Quimbel";
    std::string text;
    for (size_t pos = 0, end; (end = defaults.find("; ", pos)) != std::string::npos; pos = end + 2) {
        const size_t eq = defaults.find('=', pos);
        const std::string key = defaults.substr(pos + prefix.size(), eq - pos - prefix.size());
        const auto it = changed.find(key);
        text += prefix + key + "=" +
                (it == changed.end() ? defaults.substr(eq + 1, end - eq - 1) : it->second) + "; ";
    }
    return text;
}

} // namespace testsupport
