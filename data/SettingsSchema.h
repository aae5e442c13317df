#pragma once
// The settings table: every setting of the module's settings panel, one row each, with what the
// data module, the host's restore and the host's history need to know of it. This is the one
// place a setting's name, range, key and label are written; the panel itself is built in
// settings/ (a test holds the two together). Plain data and no includes of the platform, so
// that the host reads it as it reads the host records.
//
// Texts for people are UTF-8, as the host shows them; names, keys and list items are ASCII.
#include <cstddef>
#include <span>
#include <string_view>

namespace settings_schema {

// Every control of the panel gets this in front of the name it was created with; the run-time
// name ("QuimbelEPoziom") is the key of its value in the properties text.
inline constexpr std::string_view kNamePrefix = "Quimbel";

enum class SettingKind {
    Check,      // a check box, "1" or "0"
    Radio,      // a radio button, "1" or "0"
    EditUpDown, // a numeric edit and the up-down that steps it, one setting
    Combo,      // a drop-down list: one of its items
    Shown,      // shown by the panel, computed from other settings; never set from outside
};

// The groups in the order the host's restore sets them: a material before its level, the
// time check boxes before their edits, the form before its presentations, the thresholds as a
// pair after everything that does not depend on them, then devices and hints.
enum class SettingGroup {
    Material,      // exactly one; the general set is the level alone
    Level,         // the level of each material, in material order
    Time,          // the timed rows: check box before its edit
    Lists,         // the control bar and the pace
    Feedback,      // feedback on the answer
    Form,          // form of expression, a radio pair
    Sound,         // the sound presentation of the naming form
    Presentations, // the presentations per task of each form
    Mode,          // work mode, a radio pair
    Thresholds,    // upper and lower, at least kThresholdGap apart
    Devices,       // input devices, at least one
    Hints,         // at most one
    Range,         // the current range the thresholds give
};

enum class SettingRule {
    None,
    ExactlyOne, // one row of the group on
    AtMostOne,
    AtLeastOne,
    Pair,    // the thresholds: restored together or not at all
    Derived, // follows other settings
};

// The upper threshold stays at least this far above the lower one.
inline constexpr int kThresholdGap = 15;

// One row per setting, in the table's order (see kSettings).
enum class SettingId {
    CkPoziom,
    CkPorownania,
    CkPowiedzenia,
    CkPrzyslowia,
    EPoziom,
    VantrelEPoziomPor,
    VantrelEPoziomPow,
    VantrelEPoziomPrz,
    CkCzasTreningu,
    ECzasTreningu,
    CkCzasReakcji,
    ECzasReakcji,
    CkLiczbaPoprawek,
    ELiczbaPoprawek,
    EPoziomNizszy,
    EPoziomWyzszy,
    EPoziomAktualny,
    CBInfoPanel,
    CBSzybkosc,
    CkInformacjaWzrokowa,
    CkInformacjaSluchowa,
    CkInformacjaZmianyPoziomu,
    CkKlawiatura,
    CkPanel,
    CkMysz,
    CkEkran,
    CkPierwszaLitera,
    CkPierwszaSylaba,
    RBNazywanie,
    RBPowtarzanie,
    CkPrezDzw,
    ENazPrezSluch,
    EPowPrezSluch,
    RBNadzorowany,
    RBSamodzielny,
    Count,
};

struct SettingRow {
    SettingId id;
    const char* name;   // as the panel creates it, without kNamePrefix
    const char* upDown; // an edit's up-down, which the properties text lists too; else nullptr
    SettingKind kind;
    int min, max;                       // an edit's range; a list's item indices; a box 0 to 1
    std::span<const char* const> items; // a list's items, in order
    int defaultValue;                   // the number, item index, or 1 for on, after the panel is built
    bool inRecord;                      // the data module reads it into its settings record
    SettingGroup group;
    const char* label;    // for people: the history's word for it
    const char* unit;     // written right after a number for people (" min", "%"), or ""
    const char* offLabel; // a box's words when it is off, where the history says them; else nullptr
};

inline constexpr const char* kInfoPanelItems[] = {"brak", "poziom", "wszystko"};
inline constexpr const char* kPaceItems[] = {"wolne", "normalne", "szybkie"};

// Short names for the table below.
using K = SettingKind;
using G = SettingGroup;
using I = SettingId;

// Ordered by group as the restore needs it within each group; where groups interleave, in the
// order the data module checks its numbers (levels, times, thresholds, presentations).
inline constexpr SettingRow kSettings[] = {
    // clang-format off
    // id                           name                          up-down               kind           min max items            def  record group              label                    unit  off label
    {I::CkPoziom,                  "CkPoziom",                  nullptr,              K::Check,       0, 1,  {},              1,   false, G::Material,      "Zestaw ogólny",         "",   nullptr},
    {I::CkPorownania,              "CkPorownania",              nullptr,              K::Check,       0, 1,  {},              0,   true,  G::Material,      "Porównania",            "",   nullptr},
    {I::CkPowiedzenia,             "CkPowiedzenia",             nullptr,              K::Check,       0, 1,  {},              0,   true,  G::Material,      "Powiedzenia",           "",   nullptr},
    {I::CkPrzyslowia,              "CkPrzyslowia",              nullptr,              K::Check,       0, 1,  {},              0,   true,  G::Material,      "Przysłowia",            "",   nullptr},
    {I::EPoziom,                   "EPoziom",                   "UDPoziom",           K::EditUpDown,  1, 14, {},              1,   true,  G::Level,         "poziom",                "",   nullptr},
    {I::VantrelEPoziomPor,         "VantrelEPoziomPor",         "VantrelUDPoziomPor", K::EditUpDown,  1, 6,  {},              1,   true,  G::Level,         "poziom",                "",   nullptr},
    {I::VantrelEPoziomPow,         "VantrelEPoziomPow",         "VantrelUDPoziomPow", K::EditUpDown,  1, 7,  {},              1,   true,  G::Level,         "poziom",                "",   nullptr},
    {I::VantrelEPoziomPrz,         "VantrelEPoziomPrz",         "VantrelUDPoziomPrz", K::EditUpDown,  1, 3,  {},              1,   true,  G::Level,         "poziom",                "",   nullptr},
    {I::CkCzasTreningu,            "CkCzasTreningu",            nullptr,              K::Check,       0, 1,  {},              1,   false, G::Time,          "Czas treningu",         "",   nullptr},
    {I::ECzasTreningu,             "ECzasTreningu",             "UDCzasTreningu",     K::EditUpDown,  5, 60, {},              30,  true,  G::Time,          "Czas treningu",         " min", nullptr},
    {I::CkCzasReakcji,             "CkCzasReakcji",             nullptr,              K::Check,       0, 1,  {},              0,   true,  G::Time,          "Czas reakcji",          "",   "bez limitu"},
    {I::ECzasReakcji,              "ECzasReakcji",              "UDCzasReakcji",      K::EditUpDown,  10, 120, {},            30,  true,  G::Time,          "Czas reakcji",          " s", nullptr},
    {I::CkLiczbaPoprawek,          "CkLiczbaPoprawek",          nullptr,              K::Check,       0, 1,  {},              1,   false, G::Time,          "Liczba poprawień",      "",   nullptr},
    {I::ELiczbaPoprawek,           "ELiczbaPoprawek",           "UDLiczbaPoprawek",   K::EditUpDown,  0, 3,  {},              0,   false, G::Time,          "Liczba poprawień",      "",   nullptr},
    {I::EPoziomNizszy,             "EPoziomNizszy",             "UDPoziomNizszy",     K::EditUpDown,  0, 85, {},              60,  true,  G::Thresholds,    "niższy",                "%",  nullptr},
    {I::EPoziomWyzszy,             "EPoziomWyzszy",             "UDPoziomWyzszy",     K::EditUpDown,  15, 100, {},            80,  true,  G::Thresholds,    "wyższy",                "%",  nullptr},
    {I::EPoziomAktualny,           "EPoziomAktualny",           nullptr,              K::Shown,       0, 0,  {},              0,   false, G::Range,         "aktualny",              "",   nullptr},
    {I::CBInfoPanel,               "CBInfoPanel",               nullptr,              K::Combo,       0, 2,  kInfoPanelItems, 1,   true,  G::Lists,         "pasek kontrolny",       "",   nullptr},
    {I::CBSzybkosc,                "CBSzybkosc",                nullptr,              K::Combo,       0, 2,  kPaceItems,      1,   true,  G::Lists,         "Tempo zadania",         "",   nullptr},
    {I::CkInformacjaWzrokowa,      "CkInformacjaWzrokowa",      nullptr,              K::Check,       0, 1,  {},              1,   true,  G::Feedback,      "wzrokowa",              "",   nullptr},
    {I::CkInformacjaSluchowa,      "CkInformacjaSluchowa",      nullptr,              K::Check,       0, 1,  {},              0,   true,  G::Feedback,      "słuchowa",              "",   nullptr},
    {I::CkInformacjaZmianyPoziomu, "CkInformacjaZmianyPoziomu", nullptr,              K::Check,       0, 1,  {},              0,   true,  G::Feedback,      "zmiana poziomu",        "",   nullptr},
    {I::CkKlawiatura,              "CkKlawiatura",              nullptr,              K::Check,       0, 1,  {},              1,   true,  G::Devices,       "klawiatura",            "",   nullptr},
    {I::CkPanel,                   "CkPanel",                   nullptr,              K::Check,       0, 1,  {},              0,   true,  G::Devices,       "panel",                 "",   nullptr},
    {I::CkMysz,                    "CkMysz",                    nullptr,              K::Check,       0, 1,  {},              1,   true,  G::Devices,       "mysz",                  "",   nullptr},
    {I::CkEkran,                   "CkEkran",                   nullptr,              K::Check,       0, 1,  {},              0,   true,  G::Devices,       "ekran dotykowy",        "",   nullptr},
    {I::CkPierwszaLitera,          "CkPierwszaLitera",          nullptr,              K::Check,       0, 1,  {},              1,   true,  G::Hints,         "pierwsza litera",       "",   nullptr},
    {I::CkPierwszaSylaba,          "CkPierwszaSylaba",          nullptr,              K::Check,       0, 1,  {},              0,   true,  G::Hints,         "pierwsza sylaba",       "",   nullptr},
    {I::RBNazywanie,               "RBNazywanie",               nullptr,              K::Radio,       0, 1,  {},              1,   true,  G::Form,          "nazywanie",             "",   nullptr},
    {I::RBPowtarzanie,             "RBPowtarzanie",             nullptr,              K::Radio,       0, 1,  {},              0,   false, G::Form,          "powtarzanie",           "",   nullptr},
    {I::CkPrezDzw,                 "CkPrezDzw",                 nullptr,              K::Check,       0, 1,  {},              1,   true,  G::Sound,         "prezentacje słuchowe",  "",   "bez prezentacji słuchowej"},
    {I::ENazPrezSluch,             "ENazPrezSluch",             "UDNazPrezSluch",     K::EditUpDown,  1, 10, {},              5,   true,  G::Presentations, "prezentacje słuchowe",  "",   nullptr},
    {I::EPowPrezSluch,             "EPowPrezSluch",             "UDPowPrezSluch",     K::EditUpDown,  1, 10, {},              5,   true,  G::Presentations, "prezentacje słuchowe",  "",   nullptr},
    {I::RBNadzorowany,             "RBNadzorowany",             nullptr,              K::Radio,       0, 1,  {},              1,   true,  G::Mode,          "nadzorowany",           "",   nullptr},
    {I::RBSamodzielny,             "RBSamodzielny",             nullptr,              K::Radio,       0, 1,  {},              0,   false, G::Mode,          "samodzielny",           "",   nullptr},
    // clang-format on
};

struct SettingGroupRow {
    SettingGroup group;
    SettingRule rule;
    // The host's refusal when a restore would break the rule (English); for the pair, when one
    // of the two fails its own check (the gap has a refusal of its own, with kThresholdGap).
    const char* reason;
    const char* label; // for people, the history's heading of the group; "" where it has none
};

// Every group, in the order the restore checks their rules (and so reports its refusals).
inline constexpr SettingGroupRow kSettingGroups[] = {
    {G::Material, SettingRule::ExactlyOne, "one material is chosen", "Materiał"},
    {G::Form, SettingRule::ExactlyOne, "one form of expression is chosen", "Forma ekspresji"},
    {G::Mode, SettingRule::ExactlyOne, "one work mode is chosen", "Tryb pracy"},
    {G::Hints, SettingRule::AtMostOne, "at most one hint is chosen", "Podpowiedzi"},
    {G::Devices, SettingRule::AtLeastOne, "at least one input device is chosen", "Urządzenia"},
    {G::Thresholds, SettingRule::Pair, "the thresholds are restored as a pair", "Progi poziomu"},
    {G::Level, SettingRule::None, "", ""},
    {G::Time, SettingRule::None, "", ""},
    {G::Lists, SettingRule::None, "", ""},
    {G::Feedback, SettingRule::None, "", "Informacja zwrotna"},
    {G::Sound, SettingRule::None, "", ""},
    {G::Presentations, SettingRule::None, "", ""},
    {G::Range, SettingRule::Derived, "", ""},
};

// Where a value in the "Właściwości: " log line comes from.
enum class LogSource {
    Setting,  // the row's value as the record holds it
    Material, // the chosen material group, 0 to 3
    Form,     // 0 naming, 1 repeating
    Mode,     // 0 supervised, 1 independent
    Analysis, // the record's fixed analysis value
};

struct LogItem {
    const char* key; // written with "=" after it
    LogSource source;
    SettingId setting; // for LogSource::Setting
};

// The items of the "Właściwości: " line of the log, in their order.
inline constexpr LogItem kLogLine[] = {
    {"PoziomMat1", LogSource::Setting, I::EPoziom},
    {"PoziomMat2", LogSource::Setting, I::VantrelEPoziomPor},
    {"PoziomMat3", LogSource::Setting, I::VantrelEPoziomPow},
    {"PoziomMat4", LogSource::Setting, I::VantrelEPoziomPrz},
    {"CzasTreningu", LogSource::Setting, I::ECzasTreningu},
    {"Analiza", LogSource::Analysis, I::Count},
    {"Zestaw", LogSource::Material, I::Count},
    {"PierwszaLit", LogSource::Setting, I::CkPierwszaLitera},
    {"PierwszaSyl", LogSource::Setting, I::CkPierwszaSylaba},
    {"FormaEkspr", LogSource::Form, I::Count},
    {"LPrezNaz", LogSource::Setting, I::ENazPrezSluch},
    {"LPrezPow", LogSource::Setting, I::EPowPrezSluch},
    {"PrezDzwiek", LogSource::Setting, I::CkPrezDzw},
    {"TrybCwicz", LogSource::Mode, I::Count},
};

inline constexpr size_t kSettingCount = static_cast<size_t>(SettingId::Count);

constexpr bool RowsInIdOrder() {
    if (std::size(kSettings) != kSettingCount) return false;
    for (size_t i = 0; i < kSettingCount; ++i)
        if (static_cast<size_t>(kSettings[i].id) != i) return false;
    return true;
}
static_assert(RowsInIdOrder(), "one row per SettingId, in its order");

constexpr const SettingRow& Setting(SettingId id) {
    return kSettings[static_cast<size_t>(id)];
}

constexpr bool EveryGroupHasARow() {
    for (const SettingRow& row : kSettings) {
        bool found = false;
        for (const SettingGroupRow& g : kSettingGroups)
            found = found || g.group == row.group;
        if (!found) return false;
    }
    return true;
}
static_assert(EveryGroupHasARow(), "the restore sets the groups of kSettingGroups only");

constexpr const SettingGroupRow& Group(SettingGroup group) {
    for (const SettingGroupRow& g : kSettingGroups)
        if (g.group == group) return g;
    return kSettingGroups[0]; // not reached: every group has a row
}

// The row whose control or up-down has this run-time name (with the prefix), or nullptr.
// `isUpDown` says which of the two it named.
constexpr const SettingRow* FindSetting(std::string_view runtimeName, bool* isUpDown = nullptr) {
    if (runtimeName.substr(0, kNamePrefix.size()) != kNamePrefix) return nullptr;
    const std::string_view name = runtimeName.substr(kNamePrefix.size());
    for (const SettingRow& row : kSettings) {
        const bool upDown = row.upDown && name == row.upDown;
        if (name == row.name || upDown) {
            if (isUpDown) *isUpDown = upDown;
            return &row;
        }
    }
    return nullptr;
}

// The i-th row of a group in table order (the material group's index is its `group` value, and
// the level of material i is the i-th of the level group); nullptr past its end.
constexpr const SettingRow* NthOf(SettingGroup group, int index) {
    for (const SettingRow& row : kSettings)
        if (row.group == group && index-- == 0) return &row;
    return nullptr;
}

} // namespace settings_schema
