#include "host/store/PanelSettings.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/Strings.h"
#include "platform/vcl/UpDown.h"

namespace host::store {

namespace {

std::string Utf8(const AnsiString& cp1250) {
    return platform::Cp1250ToUtf8(cp1250);
}

void Walk(TWinControl* root, const std::function<void(TControl*)>& visit) {
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* child = root->Controls(i);
        visit(child);
        if (auto* win = dynamic_cast<TWinControl*>(child)) Walk(win, visit);
    }
}

// The controls of the panel by name, and which up-down steps which edit.
struct PanelMap {
    std::map<std::string, TControl*> byName;
    std::map<TControl*, TUpDown*> upDownOf;

    explicit PanelMap(TWinControl* panel) {
        Walk(panel, [this](TControl* c) {
            if (!c->Name().empty()) byName.emplace(Utf8(c->Name()), c);
            if (auto* ud = dynamic_cast<TUpDown*>(c))
                if (ud->Associate()) upDownOf[ud->Associate()] = ud;
        });
    }
    TControl* Find(const std::string& name) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
};

bool IsFlag(const std::string& v) {
    return v == "0" || v == "1";
}

// A decimal the panel's own validation would accept: digits only, no sign, no blanks.
std::optional<int> Decimal(const std::string& v) {
    if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(v);
}

const std::string P = "Quimbel";
const std::vector<std::string> kMaterials = {P + "CkPoziom", P + "CkPorownania", P + "CkPowiedzenia",
                                             P + "CkPrzyslowia"};
const std::string kUpper = P + "EPoziomWyzszy";
const std::string kLower = P + "EPoziomNizszy";
const std::string kRange = P + "EPoziomAktualny";
const std::vector<std::string> kHints = {P + "CkPierwszaLitera", P + "CkPierwszaSylaba"};
const std::vector<std::string> kDevices = {P + "CkKlawiatura", P + "CkPanel", P + "CkMysz", P + "CkEkran"};
const std::vector<std::vector<std::string>> kRadioPairs = {{P + "RBNazywanie", P + "RBPowtarzanie"},
                                                           {P + "RBNadzorowany", P + "RBSamodzielny"}};

// The order values go into the panel: a material before its level, the time check boxes
// before their edits, the thresholds as a pair, devices and hints so that their "at least
// one" and "at most one" rules never fire midway, the form before its presentations.
const std::vector<std::string> kOrder = {
    P + "EPoziom",
    P + "VantrelEPoziomPor",
    P + "VantrelEPoziomPow",
    P + "VantrelEPoziomPrz",
    P + "CkCzasTreningu",
    P + "ECzasTreningu",
    P + "CkCzasReakcji",
    P + "ECzasReakcji",
    P + "CkLiczbaPoprawek",
    P + "ELiczbaPoprawek",
    P + "CBInfoPanel",
    P + "CBSzybkosc",
    P + "CkInformacjaWzrokowa",
    P + "CkInformacjaSluchowa",
    P + "CkInformacjaZmianyPoziomu",
    P + "RBNazywanie",
    P + "RBPowtarzanie",
    P + "CkPrezDzw",
    P + "ENazPrezSluch",
    P + "EPowPrezSluch",
    P + "RBNadzorowany",
    P + "RBSamodzielny",
};

class Restorer {
public:
    Restorer(TWinControl* panel, const Settings& saved, const Settings& starting)
        : m_map(panel), m_saved(saved), m_starting(starting) {}

    std::vector<Refusal> Run() {
        Choose();
        Apply();
        return m_refused;
    }

private:
    // The value each control ends with: a saved one that passed, else its starting value.
    void Choose() {
        for (const auto& [name, value] : m_saved) {
            TControl* c = m_map.Find(name);
            if (!c || !m_starting.count(name) || Derived(c)) continue;
            if (auto why = Check(c, value))
                Refuse(name, *why);
            else
                m_target[name] = value;
        }
        ExactlyOne(kMaterials, "one material is chosen");
        ExactlyOne(kRadioPairs[0], "one form of expression is chosen");
        ExactlyOne(kRadioPairs[1], "one work mode is chosen");
        AtMostOne(kHints, "at most one hint is chosen");
        AtLeastOne(kDevices, "at least one input device is chosen");
        ThresholdPair();
    }

    // Shown values the module computes from others: the up-downs follow their edits and the
    // current range follows the thresholds.
    bool Derived(TControl* c) const {
        if (dynamic_cast<TUpDown*>(c)) return true;
        if (auto* edit = dynamic_cast<TEdit*>(c)) return !m_map.upDownOf.count(edit);
        return false;
    }

    std::optional<std::string> Check(TControl* c, const std::string& value) const {
        if (dynamic_cast<TCheckBox*>(c) || dynamic_cast<TRadioButton*>(c)) {
            if (!IsFlag(value)) return std::string("not 0 or 1");
            return std::nullopt;
        }
        if (auto* combo = dynamic_cast<TComboBox*>(c)) {
            if (combo->Items()->IndexOf(platform::Utf8ToCp1250(value)) < 0)
                return std::string("not an item of the list");
            return std::nullopt;
        }
        if (auto* edit = dynamic_cast<TEdit*>(c)) {
            TUpDown* ud = m_map.upDownOf.at(edit);
            auto number = Decimal(value);
            if (!number) return std::string("not a number");
            if (*number < ud->Min() || *number > ud->Max())
                return "outside " + std::to_string(ud->Min()) + " - " + std::to_string(ud->Max());
            return std::nullopt;
        }
        return std::string("not a setting");
    }

    std::string Value(const std::string& name) const {
        auto it = m_target.find(name);
        if (it != m_target.end()) return it->second;
        auto st = m_starting.find(name);
        return st == m_starting.end() ? std::string() : st->second;
    }

    bool Present(const std::vector<std::string>& names) const {
        return std::all_of(names.begin(), names.end(),
                           [this](const std::string& n) { return m_starting.count(n); });
    }

    int CountOn(const std::vector<std::string>& names) const {
        return static_cast<int>(std::count_if(names.begin(), names.end(),
                                              [this](const std::string& n) { return Value(n) == "1"; }));
    }

    void RefuseGroup(const std::vector<std::string>& names, const std::string& reason) {
        for (const std::string& n : names)
            if (m_target.count(n)) Refuse(n, reason);
    }

    void ExactlyOne(const std::vector<std::string>& names, const std::string& rule) {
        if (Present(names) && CountOn(names) != 1) RefuseGroup(names, rule);
    }
    void AtMostOne(const std::vector<std::string>& names, const std::string& rule) {
        if (Present(names) && CountOn(names) > 1) RefuseGroup(names, rule);
    }
    void AtLeastOne(const std::vector<std::string>& names, const std::string& rule) {
        if (Present(names) && CountOn(names) < 1) RefuseGroup(names, rule);
    }

    // The thresholds go in together or not at all: one of them alone could break the gap.
    void ThresholdPair() {
        if (!m_starting.count(kUpper) || !m_starting.count(kLower)) return;
        const bool upperSaved = m_saved.count(kUpper) > 0, lowerSaved = m_saved.count(kLower) > 0;
        if (!upperSaved && !lowerSaved) return;
        const bool upperOk = m_target.count(kUpper) > 0, lowerOk = m_target.count(kLower) > 0;
        if (upperOk && lowerOk) {
            if (*Decimal(Value(kUpper)) - *Decimal(Value(kLower)) >= 15) return;
            RefuseGroup({kUpper, kLower}, "the upper threshold is at least 15 above the lower one");
            return;
        }
        // One failed its own check: the other one is refused with it.
        RefuseGroup({kUpper, kLower}, "the thresholds are restored as a pair");
    }

    void Refuse(const std::string& name, const std::string& reason) {
        m_target.erase(name);
        auto saved = m_saved.find(name);
        auto start = m_starting.find(name);
        m_refused.push_back({name, saved == m_saved.end() ? std::string() : saved->second,
                             start == m_starting.end() ? std::string() : start->second, reason});
    }

    void Set(const std::string& name) {
        if (m_done.count(name)) return;
        m_done.insert(name);
        TControl* c = m_map.Find(name);
        if (!c || !m_starting.count(name) || Derived(c)) return;
        const std::string value = Value(name);
        if (auto* box = dynamic_cast<TCheckBox*>(c)) {
            if (box->Checked() != (value == "1")) box->SetChecked(value == "1");
        } else if (auto* radio = dynamic_cast<TRadioButton*>(c)) {
            // Checking one button of a pair unchecks the other.
            if (value == "1" && !radio->Checked()) radio->SetChecked(true);
        } else if (auto* combo = dynamic_cast<TComboBox*>(c)) {
            const int index = combo->Items()->IndexOf(platform::Utf8ToCp1250(value));
            if (index >= 0 && index != combo->ItemIndex()) combo->SetItemIndex(index);
        } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
            if (auto number = Decimal(value)) edit->SetText(IntToStr(*number));
        }
    }

    void Apply() {
        // The material box that is on, then the others: its click handler keeps one on.
        for (const std::string& n : kMaterials)
            if (Value(n) == "1") Set(n);
        for (const std::string& n : kMaterials)
            Set(n);
        for (const std::string& n : kOrder)
            Set(n);
        ApplyThresholds();
        for (const std::string& n : kDevices)
            if (Value(n) == "1") Set(n);
        for (const std::string& n : kDevices)
            Set(n);
        for (const std::string& n : kHints)
            if (Value(n) != "1") Set(n);
        for (const std::string& n : kHints)
            Set(n);
        // Whatever else the panel holds, by name.
        for (const auto& [name, value] : m_starting)
            Set(name);
    }

    void ApplyThresholds() {
        auto* upper = dynamic_cast<TEdit*>(m_map.Find(kUpper));
        auto* lower = dynamic_cast<TEdit*>(m_map.Find(kLower));
        auto* range = dynamic_cast<TEdit*>(m_map.Find(kRange));
        m_done.insert(kUpper);
        m_done.insert(kLower);
        if (!upper || !lower) return;
        auto u = Decimal(Value(kUpper)), l = Decimal(Value(kLower));
        if (!u || !l) return;
        const bool changed = upper->Text() != IntToStr(*u) || lower->Text() != IntToStr(*l);
        lower->SetText(IntToStr(*l));
        upper->SetText(IntToStr(*u));
        if (!range || !changed) return;
        // The current range as the panel shows it: the saved text when it belongs to this pair
        // (the panel writes lower-upper once, at creation, then lower+1 - upper-1).
        const std::string plain = std::to_string(*l) + "-" + std::to_string(*u);
        const std::string adjusted = std::to_string(*l + 1) + "-" + std::to_string(*u - 1);
        auto saved = m_saved.find(kRange);
        const bool fits = saved != m_saved.end() && (saved->second == plain || saved->second == adjusted);
        range->SetText(platform::Utf8ToCp1250(fits ? saved->second : adjusted));
    }

    PanelMap m_map;
    const Settings& m_saved;
    const Settings& m_starting;
    Settings m_target;
    std::set<std::string> m_done;
    std::vector<Refusal> m_refused;
};

} // namespace

Settings CollectPanel(TWinControl* panel) {
    Settings out;
    if (!panel) return out;
    Walk(panel, [&out](TControl* c) {
        if (c->Name().empty()) return;
        std::optional<std::string> value;
        if (auto* edit = dynamic_cast<TEdit*>(c))
            value = Utf8(edit->Text());
        else if (auto* ud = dynamic_cast<TUpDown*>(c))
            value = std::to_string(static_cast<int>(static_cast<signed char>(ud->Position())));
        else if (auto* combo = dynamic_cast<TComboBox*>(c))
            value = Utf8(combo->Text());
        else if (auto* box = dynamic_cast<TCheckBox*>(c))
            value = box->Checked() ? "1" : "0";
        else if (auto* radio = dynamic_cast<TRadioButton*>(c))
            value = radio->Checked() ? "1" : "0";
        if (value) out[Utf8(c->Name())] = *value;
    });
    return out;
}

Settings ParseProperties(const std::string& text) {
    Settings out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("; ", pos);
        const std::string item = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 2;
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        out[item.substr(0, eq)] = item.substr(eq + 1);
    }
    return out;
}

std::vector<Refusal> RestorePanel(TWinControl* panel, const Settings& saved, const Settings& starting) {
    if (!panel) return {};
    return Restorer(panel, saved, starting).Run();
}

} // namespace host::store
