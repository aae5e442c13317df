/*
 * Reads the settings of a control panel into name and value pairs, turns such pairs into text and
 * back, and puts saved pairs into a panel again. Restoring runs in two phases: the values are all
 * decided first, without touching a control, and only then written group by group. The decision
 * starts from the accepted saved values and falls back to the starting ones, so a refusal only has
 * to drop a name from the accepted map. Names and values are UTF-8 here and become Cp1250 at the
 * edge of the controls.
 */
#include "host/store/PanelSettings.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "data/SettingsSchema.h"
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

// Visits the controls below root depth first, each one before its own children; root itself is not
// visited. The children are fetched by index while the walk runs, so visit must not add or remove
// controls.
void Walk(TWinControl* root, const std::function<void(TControl*)>& visit) {
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* child = root->Controls(i);
        visit(child);
        if (auto* win = dynamic_cast<TWinControl*>(child)) Walk(win, visit);
    }
}

// The controls of the panel by name.
struct PanelMap {
    // The pointers belong to the panel, so the map is usable only while the panel and its controls
    // live.
    std::map<std::string, TControl*> byName;

    explicit PanelMap(TWinControl* panel) {
        Walk(panel, [this](TControl* c) {
            // emplace keeps the first control of a repeated name, and controls without a name
            // cannot be looked up.
            if (!c->Name().empty()) byName.emplace(Utf8(c->Name()), c);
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
    // At most nine digits, so the largest value is 999999999, which fits a 32-bit int and keeps
    // stoi from throwing. Leading zeros pass: "007" gives 7.
    if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(v);
}

using settings_schema::kSettingGroups;
using settings_schema::kSettings;
using settings_schema::SettingGroup;
using settings_schema::SettingId;
using settings_schema::SettingKind;
using settings_schema::SettingRow;
using settings_schema::SettingRule;

// The table holds names without the prefix; the controls and the saved pairs carry it, so lookups
// in either need this form.
std::string RuntimeName(const SettingRow& row) {
    return std::string(settings_schema::kNamePrefix) + row.name;
}
std::string RuntimeName(SettingId id) {
    return RuntimeName(settings_schema::Setting(id));
}

// The run-time names of a group's rows, in table order.
std::vector<std::string> NamesOf(SettingGroup group) {
    std::vector<std::string> names;
    for (const SettingRow& row : kSettings)
        if (row.group == group) names.push_back(RuntimeName(row));
    return names;
}

// The groups in the order the restore sets them (the order of SettingGroup).
std::vector<SettingGroup> GroupsInRestoreOrder() {
    std::vector<SettingGroup> groups;
    for (const auto& g : kSettingGroups)
        groups.push_back(g.group);
    // Sorting compares the enumerators' values, so reordering SettingGroup changes the order in
    // which controls are written.
    std::sort(groups.begin(), groups.end());
    return groups;
}

// Works out and applies one restore. A name in m_target means its saved value was accepted; a name
// missing there means the starting value holds. It keeps references to both maps of the caller,
// which must outlive it.
class Restorer {
public:
    Restorer(TWinControl* panel, const Settings& saved, const Settings& starting)
        : m_map(panel), m_saved(saved), m_starting(starting), m_upper(RuntimeName(SettingId::EPoziomWyzszy)),
          m_lower(RuntimeName(SettingId::EPoziomNizszy)), m_range(RuntimeName(SettingId::EPoziomAktualny)) {}

    // Meant for one call per object: m_done and m_refused are not cleared, so a second call would
    // write no control again and would list refusals twice.
    std::vector<Refusal> Run() {
        Choose();
        Apply();
        return m_refused;
    }

private:
    // The value each control ends with: a saved one that passed, else its starting value.
    void Choose() {
        for (const auto& [name, value] : m_saved) {
            const SettingRow* row = Restorable(name);
            // A setting without a starting value is skipped without a refusal, since there would
            // be nothing to fall back to.
            if (!row || !m_starting.count(name)) continue;
            if (auto why = Check(*row, value))
                Refuse(name, *why);
            else
                m_target[name] = value;
        }
        // The groups are judged after the single values, on the mix the panel would end with. Say
        // A starts at 1 and B at 0 in an ExactlyOne group: if only B=1 was saved, the count is 2,
        // B is refused and A stays on. Had A=0 been saved too, the count would be 1 and both would
        // pass.
        for (const auto& g : kSettingGroups) {
            const std::vector<std::string> names = NamesOf(g.group);
            switch (g.rule) {
            case SettingRule::ExactlyOne:
                // A group is counted only when each of its names has a starting value; a partial
                // count could refuse a good choice.
                if (Present(names) && CountOn(names) != 1) RefuseGroup(names, g.reason);
                break;
            case SettingRule::AtMostOne:
                if (Present(names) && CountOn(names) > 1) RefuseGroup(names, g.reason);
                break;
            case SettingRule::AtLeastOne:
                if (Present(names) && CountOn(names) < 1) RefuseGroup(names, g.reason);
                break;
            case SettingRule::Pair:
                ThresholdPair(g.reason);
                break;
            case SettingRule::None:
            case SettingRule::Derived:
                break;
            }
        }
    }

    // The row of a setting the restore sets: in the table, in the panel, and no shown value the
    // module computes from others (the up-downs follow their edits, the current range follows
    // the thresholds). Names outside the table are left alone: a saved file may be older or
    // newer than the module.
    const SettingRow* Restorable(const std::string& name) const {
        bool isUpDown = false;
        const SettingRow* row = settings_schema::FindSetting(name, &isUpDown);
        if (!row || isUpDown || row->kind == SettingKind::Shown || !m_map.Find(name)) return nullptr;
        return row;
    }

    // Returns the reason for a refusal, or nothing when the value passes. PolishReason in
    // PatientPane.cpp matches these texts literally, so a change of wording has to be made in both
    // places.
    static std::optional<std::string> Check(const SettingRow& row, const std::string& value) {
        switch (row.kind) {
        case SettingKind::Check:
        case SettingKind::Radio:
            if (!IsFlag(value)) return std::string("not 0 or 1");
            return std::nullopt;
        case SettingKind::Combo: {
            // As the list itself finds an item: case does not matter.
            const AnsiString wanted = platform::Utf8ToCp1250(value);
            for (const char* item : row.items)
                if (AnsiCompareText(item, wanted) == 0) return std::nullopt;
            return std::string("not an item of the list");
        }
        case SettingKind::EditUpDown: {
            auto number = Decimal(value);
            if (!number) return std::string("not a number");
            // Both ends of the range are accepted.
            if (*number < row.min || *number > row.max)
                return "outside " + std::to_string(row.min) + " - " + std::to_string(row.max);
            return std::nullopt;
        }
        case SettingKind::Shown:
            break;
        }
        return std::string("not a setting");
    }

    // The value a control is going to end with. With neither an accepted nor a starting value it
    // is empty, which counts as not on and does not parse as a number.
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

    // Only names whose saved value was still accepted are reported, so a value that failed its own
    // check is not listed a second time. Afterwards the whole group stands at its starting values.
    void RefuseGroup(const std::vector<std::string>& names, const std::string& reason) {
        for (const std::string& n : names)
            if (m_target.count(n)) Refuse(n, reason);
    }

    // The thresholds go in together or not at all: one of them alone could break the gap.
    void ThresholdPair(const std::string& pairReason) {
        if (!m_starting.count(m_upper) || !m_starting.count(m_lower)) return;
        const bool upperSaved = m_saved.count(m_upper) > 0, lowerSaved = m_saved.count(m_lower) > 0;
        if (!upperSaved && !lowerSaved) return;
        // A threshold that was never saved is not in m_target either, so a file with just one of
        // the two has that one refused as well.
        const bool upperOk = m_target.count(m_upper) > 0, lowerOk = m_target.count(m_lower) > 0;
        if (upperOk && lowerOk) {
            // Dereferencing relies on both rows being EditUpDown, whose check has already parsed
            // the number. With a gap of 15, upper 60 and lower 45 pass, while lower 46 leaves only
            // 14 and both are refused.
            if (*Decimal(Value(m_upper)) - *Decimal(Value(m_lower)) >= settings_schema::kThresholdGap) return;
            RefuseGroup({m_upper, m_lower}, "the upper threshold is at least " +
                                                std::to_string(settings_schema::kThresholdGap) +
                                                " above the lower one");
            return;
        }
        // One failed its own check: the other one is refused with it.
        RefuseGroup({m_upper, m_lower}, pairReason);
    }

    // Erasing the name is what makes Value fall back to the starting value; the saved text is kept
    // for the message only.
    void Refuse(const std::string& name, const std::string& reason) {
        m_target.erase(name);
        auto saved = m_saved.find(name);
        auto start = m_starting.find(name);
        m_refused.push_back({name, saved == m_saved.end() ? std::string() : saved->second,
                             start == m_starting.end() ? std::string() : start->second, reason});
    }

    void Set(const std::string& name) {
        // Apply goes over a group twice, so the first write of a name has to be the only one.
        if (m_done.count(name)) return;
        m_done.insert(name);
        const SettingRow* row = Restorable(name);
        if (!row || !m_starting.count(name)) return;
        TControl* c = m_map.Find(name);
        const std::string value = Value(name);
        switch (row->kind) {
        case SettingKind::Check:
            if (auto* box = dynamic_cast<TCheckBox*>(c))
                if (box->Checked() != (value == "1")) box->SetChecked(value == "1");
            break;
        case SettingKind::Radio:
            // Checking one button of a pair unchecks the other.
            if (auto* radio = dynamic_cast<TRadioButton*>(c))
                if (value == "1" && !radio->Checked()) radio->SetChecked(true);
            break;
        case SettingKind::Combo:
            if (auto* combo = dynamic_cast<TComboBox*>(c)) {
                // The item is chosen by index, so the list's own spelling is shown whatever the
                // case of the saved text. A negative index leaves the combo box alone.
                const int index = combo->Items()->IndexOf(platform::Utf8ToCp1250(value));
                if (index >= 0 && index != combo->ItemIndex()) combo->SetItemIndex(index);
            }
            break;
        case SettingKind::EditUpDown:
            if (auto* edit = dynamic_cast<TEdit*>(c))
                if (auto number = Decimal(value)) edit->SetText(IntToStr(*number));
            break;
        case SettingKind::Shown:
            break;
        }
    }

    // Group by group in the restore's order, each group's rows in table order; a group whose
    // rule counts the boxes that are on goes in so that the rule never fires midway.
    void Apply() {
        for (SettingGroup group : GroupsInRestoreOrder()) {
            const std::vector<std::string> names = NamesOf(group);
            switch (settings_schema::Group(group).rule) {
            case SettingRule::ExactlyOne:
            case SettingRule::AtLeastOne:
                // Those that are on first: a material box's click handler keeps one on, a
                // device box's at least one.
                for (const std::string& n : names)
                    if (Value(n) == "1") Set(n);
                break;
            case SettingRule::AtMostOne:
                // Those that are off first: when the choice moves from one hint to another, the
                // old one is cleared before the new one is set, so two are never on together.
                for (const std::string& n : names)
                    if (Value(n) != "1") Set(n);
                break;
            case SettingRule::Pair:
                ApplyThresholds();
                break;
            case SettingRule::None:
            case SettingRule::Derived:
                break;
            }
            // Sets whatever the ordered pass left out; names already done are skipped.
            for (const std::string& n : names)
                Set(n);
        }
    }

    void ApplyThresholds() {
        auto* upper = dynamic_cast<TEdit*>(m_map.Find(m_upper));
        auto* lower = dynamic_cast<TEdit*>(m_map.Find(m_lower));
        auto* range = dynamic_cast<TEdit*>(m_map.Find(m_range));
        // Marked before the early returns, so that the general pass in Apply does not write either
        // threshold by itself.
        m_done.insert(m_upper);
        m_done.insert(m_lower);
        if (!upper || !lower) return;
        auto u = Decimal(Value(m_upper)), l = Decimal(Value(m_lower));
        if (!u || !l) return;
        // Has to be worked out before the writes, after which the texts would match. An unchanged
        // pair leaves the range text as it is.
        const bool changed = upper->Text() != IntToStr(*u) || lower->Text() != IntToStr(*l);
        lower->SetText(IntToStr(*l));
        upper->SetText(IntToStr(*u));
        if (!range || !changed) return;
        // The current range as the panel shows it: the saved text when it belongs to this pair
        // (the panel writes lower-upper once, at creation, then lower+1 - upper-1).
        const std::string plain = std::to_string(*l) + "-" + std::to_string(*u);
        // For lower 45 and upper 60 the two forms are "45-60" and "46-59". A saved range that is
        // neither belongs to other thresholds and gives way to the second form, without a refusal.
        const std::string adjusted = std::to_string(*l + 1) + "-" + std::to_string(*u - 1);
        auto saved = m_saved.find(m_range);
        const bool fits = saved != m_saved.end() && (saved->second == plain || saved->second == adjusted);
        range->SetText(platform::Utf8ToCp1250(fits ? saved->second : adjusted));
    }

    PanelMap m_map;
    const Settings& m_saved;
    const Settings& m_starting;
    const std::string m_upper, m_lower, m_range;
    Settings m_target;
    std::set<std::string> m_done;
    std::vector<Refusal> m_refused;
};

} // namespace

// A null panel gives an empty result.
Settings CollectPanel(TWinControl* panel) {
    Settings out;
    if (!panel) return out;
    Walk(panel, [&out](TControl* c) {
        if (c->Name().empty()) return;
        std::optional<std::string> value;
        // The first matching type decides how the value is read; controls of other types leave it
        // unset and are not collected. An up-down's position goes through a signed char: 100 stays
        // 100, but 200 would be written as -56.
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

// Cuts at "; " and then at the first '=', so "A=1; B=x=y; " gives A the value "1" and B the value
// "x=y". Pieces without '=' or with nothing before it are skipped, and a repeated name keeps its
// last value.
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

// The separator also follows the last pair; ParseProperties stops there without reading an empty
// item.
std::string PropertiesText(const Settings& settings) {
    std::string text;
    for (const auto& [name, value] : settings)
        text += name + "=" + value + "; ";
    return text;
}

// The returned list is empty when nothing was refused, and also when there is no panel.
std::vector<Refusal> RestorePanel(TWinControl* panel, const Settings& saved, const Settings& starting) {
    if (!panel) return {};
    return Restorer(panel, saved, starting).Run();
}

} // namespace host::store
