// The settings record: read from the settings panel's controls, which are its store, and
// written back after a level change. The controls are found by the names of the settings
// table (data/SettingsSchema.h); which record field each one fills is written here.
#include "data/DataModule.h"
#include "data/MaterialLoader.h"
#include "data/SettingsSchema.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "settings/PanelCont.h"
#include "util/Log.h"

namespace {

using settings_schema::kSettings;
using settings_schema::LogItem;
using settings_schema::LogSource;
using settings_schema::SettingGroup;
using settings_schema::SettingId;
using settings_schema::SettingKind;
using settings_schema::SettingRow;

// A text that is no number ends the session; the therapist reads why in Polish.
[[noreturn]] void NotANumber(const TEdit* edit) {
    throw EConvertError("Nieprawidłowa wartość ustawienia: '"_pl + edit->Text() +
                        "' nie jest liczbą całkowitą."_pl);
}

// The panel's controls of the settings table, found once by their run-time names.
class PanelControls {
public:
    // A null form, or one without the panel, leaves every slot null. The constructor itself never
    // reports this: the exception comes when a getter or setter asks for a setting.
    explicit PanelControls(const TQuimbelPanelForm* form) {
        if (form && form->Panel_Quimbel) Walk(form->Panel_Quimbel);
    }

    // Null for a setting whose control was not found. The getters and setters turn that into an
    // exception, so a caller that can do without a control tests it here first.
    TControl* Find(SettingId id) const { return m_controls[static_cast<size_t>(id)]; }

    // The text must convert as a whole. An empty or malformed entry raises EConvertError with the
    // text in the message and is never read as 0.
    int Number(SettingId id) const {
        const TEdit* edit = Required<TEdit>(id);
        int value = 0;
        if (!TryStrToInt(edit->Text(), value)) NotANumber(edit);
        return value;
    }
    uint8_t Box(SettingId id) const { return On(id) ? 1 : 0; }
    // dynamic_cast of a null pointer gives null, so an absent control and one of another class
    // both fall through to Missing. That call does not return, which is why no value follows it.
    bool On(SettingId id) const {
        const TControl* c = Find(id);
        if (auto* box = dynamic_cast<const TCheckBox*>(c)) return box->Checked();
        if (auto* radio = dynamic_cast<const TRadioButton*>(c)) return radio->Checked();
        Missing(id);
    }
    int Index(SettingId id) const { return Required<TComboBox>(id)->ItemIndex(); }
    // A row's value as the record holds it: the number, 1 or 0, the item index.
    int Value(const SettingRow& row) const {
        switch (row.kind) {
        case SettingKind::EditUpDown:
            return Number(row.id);
        case SettingKind::Combo:
            return Index(row.id);
        // Every kind other than EditUpDown and Combo is read as a check box or radio button. A new
        // kind with a different control would end in the exception of On.
        default:
            return Box(row.id);
        }
    }

    void SetNumber(SettingId id, int value) const { Required<TEdit>(id)->SetText(IntToStr(value)); }
    void SetOn(SettingId id, bool on) const {
        TControl* c = Find(id);
        if (auto* box = dynamic_cast<TCheckBox*>(c))
            box->SetChecked(on);
        else if (auto* radio = dynamic_cast<TRadioButton*>(c))
            radio->SetChecked(on);
        else
            Missing(id);
    }
    void SetIndex(SettingId id, int index) const { Required<TComboBox>(id)->SetItemIndex(index); }

private:
    // Goes depth first through the nested containers, visiting a control before its children. The
    // first control found for a setting keeps the slot. A setting's up-down matches the same row
    // as its edit, so it is told apart by isUpDown and passed over; otherwise it could take the
    // slot and Number would find no edit there.
    void Walk(const TWinControl* parent) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            bool isUpDown = false;
            const SettingRow* row = settings_schema::FindSetting(c->Name(), &isUpDown);
            if (row && !isUpDown && !m_controls[static_cast<size_t>(row->id)])
                m_controls[static_cast<size_t>(row->id)] = c;
            if (auto* win = dynamic_cast<const TWinControl*>(c)) Walk(win);
        }
    }
    // A control of the wrong class counts as missing, so the caller never gets a null pointer
    // back.
    template <class T> T* Required(SettingId id) const {
        if (auto* c = dynamic_cast<T*>(Find(id))) return c;
        Missing(id);
    }
    [[noreturn]] static void Missing(SettingId id) {
        throw Exception(AnsiString("the settings panel has no control ") + settings_schema::Setting(id).name);
    }

    // Indexed by the numeric value of SettingId, null where nothing was found. The pointers are
    // borrowed from the form, so an object of this class should live no longer than the call that
    // made it.
    TControl* m_controls[settings_schema::kSettingCount] = {};
};

} // namespace

// Reads the numeric settings only for the exception the first bad one raises; the values are
// dropped and the record stays untouched. Without a form there is nothing to check and it returns
// quietly, unlike SettingsFromPanel.
void TQuimbelData::CheckNumericSettings() const {
    if (!panelForm) return;
    const PanelControls panel(panelForm);
    for (const SettingRow& row : kSettings)
        if (row.inRecord && row.kind == SettingKind::EditUpDown) panel.Number(row.id);
}

void TQuimbelData::SettingsFromPanel() {
    if (!panelForm) throw Exception("the settings form does not exist");
    const PanelControls panel(panelForm);
    // Every setting the record holds, read in the table's order (numbers first fail there).
    int value[settings_schema::kSettingCount] = {};
    // All controls are read into the local array before any field is assigned. If one of them
    // throws, the record still holds its previous settings as a whole.
    for (const SettingRow& row : kSettings)
        if (row.inRecord) value[static_cast<size_t>(row.id)] = panel.Value(row);
    // A setting whose row is not marked inRecord was not read above and gives 0 here without any
    // error.
    auto v = [&value](SettingId id) { return value[static_cast<size_t>(id)]; };
    auto flag = [&v](SettingId id) { return static_cast<uint8_t>(v(id) != 0); };

    for (int g = 0; g < 4; ++g)
        levels[g] = v(settings_schema::NthOf(SettingGroup::Level, g)->id);
    trainingMinutes = v(SettingId::ECzasTreningu);
    reactionSeconds = v(SettingId::ECzasReakcji);
    reactionCheck = flag(SettingId::CkCzasReakcji);
    minTasks = 3;
    // The checked material boxes by their group numbers; the general set is none of them.
    group = 0;
    // Box g adds g when checked: with only box 2 checked the sum is 0 + 2 + 0 = 2, and with none
    // it stays 0. The sum names a group only while at most one box is checked, since 1 and 2
    // together would also give 3.
    for (int g = 1; g < 4; ++g)
        group += flag(settings_schema::NthOf(SettingGroup::Material, g)->id) * g;
    lowerThreshold = v(SettingId::EPoziomNizszy);
    upperThreshold = v(SettingId::EPoziomWyzszy);
    auditoryFeedback = flag(SettingId::CkInformacjaSluchowa);
    visualFeedback = flag(SettingId::CkInformacjaWzrokowa);
    levelChangeInfo = flag(SettingId::CkInformacjaZmianyPoziomu);
    infoMode = v(SettingId::CBInfoPanel);
    // The record counts the pace from 1 and the combo box from 0, so item 0 is pace 1.
    // SettingsToPanel takes the 1 off again; the two must change together.
    pace = v(SettingId::CBSzybkosc) + 1;
    analysis = 0;
    keyboard = flag(SettingId::CkKlawiatura);
    panelInput = flag(SettingId::CkPanel);
    mouse = flag(SettingId::CkMysz);
    touch = flag(SettingId::CkEkran);
    firstLetter = flag(SettingId::CkPierwszaLitera);
    firstSyllable = flag(SettingId::CkPierwszaSylaba);
    // Only one button of the pair decides: on gives 0, off gives 1. The mode below is derived the
    // same way.
    form = v(SettingId::RBNazywanie) ? 0 : 1;
    namingPresentations = v(SettingId::ENazPrezSluch);
    repeatingPresentations = v(SettingId::EPowPrezSluch);
    soundPresentation = flag(SettingId::CkPrezDzw);
    mode = v(SettingId::RBNadzorowany) ? 0 : 1;

    AnsiString line = "Właściwości: "_pl;
    // Built after the fields are set, because the material, form, mode and analysis entries print
    // the fields. A Setting entry prints the value as read from the panel, before conversions such
    // as the 1 added to the pace.
    for (const LogItem& item : settings_schema::kLogLine) {
        int shown = 0;
        switch (item.source) {
        case LogSource::Setting:
            shown = v(item.setting);
            break;
        case LogSource::Material:
            shown = group;
            break;
        case LogSource::Form:
            shown = form;
            break;
        case LogSource::Mode:
            shown = mode;
            break;
        case LogSource::Analysis:
            shown = analysis;
            break;
        }
        line += AnsiString(item.key) + "=" + IntToStr(shown) + ";";
    }
    WriteLog(kLogName, line);
}

// In this order: a material box's click handler, the expression form's and the work mode's
// run as each control changes, and read the controls written before them.
void TQuimbelData::SettingsToPanel() {
    if (!panelForm) throw Exception("the settings form does not exist");
    const PanelControls panel(panelForm);
    for (int g = 0; g < 4; ++g)
        panel.SetNumber(settings_schema::NthOf(SettingGroup::Level, g)->id, levels[g]);
    panel.SetNumber(SettingId::ECzasTreningu, trainingMinutes);
    panel.SetNumber(SettingId::ECzasReakcji, reactionSeconds);
    panel.SetOn(SettingId::CkCzasReakcji, reactionCheck != 0);
    panel.SetIndex(SettingId::CBSzybkosc, pace - 1);
    // Group 2 switches the boxes off, off, on, off in that order. Box 0 stands for the general
    // set, which reading back recognises only by the other three being off.
    for (int g = 0; g < 4; ++g)
        panel.SetOn(settings_schema::NthOf(SettingGroup::Material, g)->id, group == g);
    panel.SetNumber(SettingId::EPoziomNizszy, lowerThreshold);
    panel.SetNumber(SettingId::EPoziomWyzszy, upperThreshold);
    panel.SetOn(SettingId::CkInformacjaSluchowa, auditoryFeedback != 0);
    panel.SetOn(SettingId::CkInformacjaWzrokowa, visualFeedback != 0);
    panel.SetOn(SettingId::CkKlawiatura, keyboard != 0);
    panel.SetOn(SettingId::CkPanel, panelInput != 0);
    panel.SetOn(SettingId::CkMysz, mouse != 0);
    panel.SetOn(SettingId::CkEkran, touch != 0);
    panel.SetOn(SettingId::CkPierwszaLitera, firstLetter != 0);
    panel.SetOn(SettingId::CkPierwszaSylaba, firstSyllable != 0);
    // Both buttons of a pair are written explicitly, so the result does not depend on one
    // switching the other off.
    panel.SetOn(SettingId::RBNazywanie, form == 0);
    panel.SetOn(SettingId::RBPowtarzanie, form == 1);
    panel.SetNumber(SettingId::ENazPrezSluch, namingPresentations);
    panel.SetNumber(SettingId::EPowPrezSluch, repeatingPresentations);
    panel.SetOn(SettingId::CkPrezDzw, soundPresentation != 0);
    panel.SetOn(SettingId::RBNadzorowany, mode == 0);
    panel.SetOn(SettingId::RBSamodzielny, mode == 1);
}

// Built from the record, not from the controls: a change on the panel shows here only after
// SettingsFromPanel has run.
ExerciseOptions TQuimbelData::Options() const {
    ExerciseOptions o;
    o.repeating = form == 1;
    o.independent = mode == 1;
    o.keyboard = keyboard != 0;
    o.mouse = mouse != 0;
    o.touch = touch != 0;
    o.visualFeedback = visualFeedback != 0;
    o.auditoryFeedback = auditoryFeedback != 0;
    o.firstLetter = firstLetter != 0;
    o.firstSyllable = firstSyllable != 0;
    o.levelChangeInfo = levelChangeInfo != 0;
    o.infoMode = infoMode;
    o.pace = pace;
    return o;
}

// Looks at the controls directly, so it shows the panel's present state even before the record has
// been read from it. Without a form the default choice is returned.
ControlPanelChoice TQuimbelData::PanelChoice() const {
    ControlPanelChoice c;
    if (!panelForm) return c;
    const PanelControls panel(panelForm);
    c.clock = panel.On(SettingId::CkCzasReakcji);
    // The sound box may be absent, so Find is asked before On, which would throw. With the
    // repeating button on, the box is not looked at.
    c.replay = panel.On(SettingId::RBPowtarzanie) ||
               (panel.Find(SettingId::CkPrezDzw) && panel.On(SettingId::CkPrezDzw));
    c.supervised = panel.On(SettingId::RBNadzorowany);
    return c;
}
