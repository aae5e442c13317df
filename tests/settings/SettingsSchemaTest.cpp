// The settings table against the panel the module builds and against a saved properties text:
// the table is where the data module, the host's restore and its history read the settings, so
// a control added, renamed or given another range in the panel alone fails here.
#include <map>
#include <set>
#include <string>

#include "SettingsFixture.h"
#include "data/SettingsSchema.h"
#include "tests/support/DefaultProperties.h"

namespace {

using settings_schema::kSettingGroups;
using settings_schema::kSettings;
using settings_schema::SettingGroup;
using settings_schema::SettingKind;
using settings_schema::SettingRow;
using settings_schema::SettingRule;

// Rows of the table hold names without the prefix, while the panel's controls and the keys of the
// properties text carry it, so every lookup that starts from a row goes through here.
std::string RuntimeName(const char* name) {
    return std::string(settings_schema::kNamePrefix) + name;
}

// Gathers the named controls below `root` depth first; `root` itself is not entered. A control
// without a name is left out of the map, but its children are still visited. Should two controls
// share a name, `emplace` keeps the first one met. Names are turned into UTF-8 so that they
// compare equal to the names in the table.
void Walk(TWinControl* root, std::map<std::string, TControl*>& byName) {
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        if (!c->Name().empty()) byName.emplace(platform::Cp1250ToUtf8(c->Name()), c);
        if (auto* win = dynamic_cast<TWinControl*>(c)) Walk(win, byName);
    }
}

// Decides by class which controls must have a row. Labels, group boxes and the like match none of
// the casts, so the panel may gain those without a change to the table.
bool HasAValue(TControl* c) {
    return dynamic_cast<TEdit*>(c) || dynamic_cast<TUpDown*>(c) || dynamic_cast<TComboBox*>(c) ||
           dynamic_cast<TCheckBox*>(c) || dynamic_cast<TRadioButton*>(c);
}

// The pairs of a properties text ("Name=value; ").
std::map<std::string, std::string> Pairs(const std::string& text) {
    // "A=1; B=; " gives A with "1" and B with an empty value. A pair counts only when "; " follows
    // it, the last one included, and each pair needs its '='. When a key is repeated the later
    // value wins.
    std::map<std::string, std::string> out;
    for (size_t pos = 0, end; (end = text.find("; ", pos)) != std::string::npos; pos = end + 2) {
        const size_t eq = text.find('=', pos);
        out[text.substr(pos, eq - pos)] = text.substr(eq + 1, end - eq - 1);
    }
    return out;
}

// A row's default as the properties text writes it.
std::string DefaultText(const SettingRow& row) {
    // A combo's default is an index in the table but is saved as the text of that item; the other
    // kinds are saved as the number itself. A Shown row has no fixed default, and the caller does
    // not compare its value.
    switch (row.kind) {
    case SettingKind::Combo:
        return row.items[static_cast<size_t>(row.defaultValue)];
    case SettingKind::Shown:
        return "";
    default:
        return std::to_string(row.defaultValue);
    }
}

} // namespace

TEST_F(SettingsFormTest, EveryRowOfTheTableIsAControlOfThePanelWithItsKindRangeAndDefault) {
    // Checked first because the lookups below build control names from the table's prefix: if the
    // two prefixes differed, rows would be reported as having no control.
    EXPECT_EQ(std::string(settings_schema::kNamePrefix), CThisPanelCont::NamePrefix);
    std::map<std::string, TControl*> byName;
    Walk(form->Panel_Quimbel, byName);
    for (const SettingRow& row : kSettings) {
        SCOPED_TRACE(row.name);
        // `operator[]` adds a null entry for an unknown name, which the assertion below then
        // catches. It stops the test there, since each case goes on to use the control.
        TControl* c = byName[RuntimeName(row.name)];
        ASSERT_NE(c, nullptr) << "no such control";
        EXPECT_NE(std::string(row.label), "") << "a label for people";
        switch (row.kind) {
        case SettingKind::Check: {
            auto* box = dynamic_cast<TCheckBox*>(c);
            ASSERT_NE(box, nullptr) << c->ClassName();
            // For boxes and radio buttons a default of 1 means checked; with any other default the
            // control must start unchecked.
            EXPECT_EQ(box->Checked(), row.defaultValue == 1);
            EXPECT_EQ(row.upDown, nullptr);
            break;
        }
        case SettingKind::Radio: {
            auto* radio = dynamic_cast<TRadioButton*>(c);
            ASSERT_NE(radio, nullptr) << c->ClassName();
            EXPECT_EQ(radio->Checked(), row.defaultValue == 1);
            break;
        }
        case SettingKind::EditUpDown: {
            auto* edit = dynamic_cast<TEdit*>(c);
            ASSERT_NE(edit, nullptr) << c->ClassName();
            // Must stop the test when null, because the next line builds a string from this name.
            ASSERT_NE(row.upDown, nullptr);
            auto* ud = dynamic_cast<TUpDown*>(byName[RuntimeName(row.upDown)]);
            ASSERT_NE(ud, nullptr) << row.upDown;
            EXPECT_EQ(ud->Associate(), edit) << "the row's up-down steps the row's edit";
            EXPECT_EQ(ud->Min(), row.min);
            EXPECT_EQ(ud->Max(), row.max);
            // The edit's text and the up-down's position are read separately, so a default set on
            // only one of the two is noticed.
            EXPECT_EQ(Utf8(edit->Text()), std::to_string(row.defaultValue));
            EXPECT_EQ(ud->Position(), row.defaultValue);
            break;
        }
        case SettingKind::Combo: {
            auto* combo = dynamic_cast<TComboBox*>(c);
            ASSERT_NE(combo, nullptr) << c->ClassName();
            // Stops on a different count, as the loop below uses the row's item indexes on the
            // combo's own list.
            ASSERT_EQ(combo->Items()->Count(), static_cast<int>(row.items.size()));
            for (size_t i = 0; i < row.items.size(); ++i)
                EXPECT_EQ(Utf8(combo->Items()->Strings(static_cast<int>(i))), row.items[i]);
            // A combo's range is its range of item indexes, so three items mean 0 to 2, and the
            // default is an index within it.
            EXPECT_EQ(row.min, 0);
            EXPECT_EQ(row.max, static_cast<int>(row.items.size()) - 1);
            EXPECT_EQ(combo->ItemIndex(), row.defaultValue);
            break;
        }
        case SettingKind::Shown: {
            auto* edit = dynamic_cast<TEdit*>(c);
            ASSERT_NE(edit, nullptr) << c->ClassName();
            EXPECT_TRUE(edit->ReadOnly()) << "the panel computes it; nobody types it";
            break;
        }
        }
    }
}

// The opposite direction to the test above: it starts from the controls and looks for their rows,
// so a control that exists only on the panel is found.
TEST_F(SettingsFormTest, EveryPanelControlWithAValueIsInTheTable) {
    std::map<std::string, TControl*> byName;
    Walk(form->Panel_Quimbel, byName);
    // Holds row pointers rather than names, so each row counts once.
    std::set<const SettingRow*> seen;
    for (const auto& [name, c] : byName) {
        if (!HasAValue(c)) continue;
        SCOPED_TRACE(name);
        bool isUpDown = false;
        // Takes the full name with its prefix. An up-down has no row of its own: the search
        // returns the row of its edit and sets the flag, which must agree with the control's
        // class.
        const SettingRow* row = settings_schema::FindSetting(name, &isUpDown);
        ASSERT_NE(row, nullptr) << "a panel control missing from the settings table";
        EXPECT_EQ(isUpDown, dynamic_cast<TUpDown*>(c) != nullptr);
        if (!isUpDown) seen.insert(row);
    }
    // Up-downs were not inserted, so equal sizes mean that each row was reached through its main
    // control.
    EXPECT_EQ(seen.size(), std::size(kSettings));
}

TEST(SettingsSchema, ASavedPropertiesTextHoldsEveryRowAtItsDefaultAndNothingElse) {
    const auto saved = Pairs(testsupport::kDefaultProperties);
    // Counts the keys the table accounts for: one for a plain row, two for a row with an up-down.
    size_t named = 0;
    for (const SettingRow& row : kSettings) {
        SCOPED_TRACE(row.name);
        const auto it = saved.find(RuntimeName(row.name));
        ASSERT_NE(it, saved.end());
        ++named;
        // For a Shown row it is enough that the key is present, as its value is computed by the
        // panel.
        if (row.kind != SettingKind::Shown) {
            EXPECT_EQ(it->second, DefaultText(row));
        }
        if (row.upDown) {
            ++named;
            const auto ud = saved.find(RuntimeName(row.upDown));
            ASSERT_NE(ud, saved.end()) << row.upDown;
            EXPECT_EQ(ud->second, it->second) << "the up-down shows its edit's number";
        }
        if (row.kind == SettingKind::EditUpDown) {
            EXPECT_GE(row.defaultValue, row.min);
            EXPECT_LE(row.defaultValue, row.max);
        }
    }
    // Every key looked up so far was found, so a larger `saved` means the text has keys the table
    // does not know. The loop below then names them.
    EXPECT_EQ(named, saved.size()) << "every key of the text is a row or a row's up-down";
    for (const auto& [key, value] : saved)
        EXPECT_NE(settings_schema::FindSetting(key), nullptr) << key;
}

// The host's restore reads its rules off the groups: they must fit the rows they hold.
TEST(SettingsSchema, EveryGroupsRuleFitsItsRows) {
    for (const auto& g : kSettingGroups) {
        int rows = 0, boxes = 0, edits = 0;
        for (const SettingRow& row : kSettings) {
            if (row.group != g.group) continue;
            ++rows;
            // The comparison adds 1 or 0, so each counter ends as the number of rows of its kind
            // in this group.
            boxes += row.kind == SettingKind::Check || row.kind == SettingKind::Radio;
            edits += row.kind == SettingKind::EditUpDown;
        }
        SCOPED_TRACE(static_cast<int>(g.group));
        EXPECT_GT(rows, 0) << "a group without rows";
        switch (g.rule) {
        case SettingRule::ExactlyOne:
        case SettingRule::AtMostOne:
        case SettingRule::AtLeastOne:
            EXPECT_EQ(boxes, rows) << "a rule that counts boxes holds boxes only";
            EXPECT_NE(std::string(g.reason), "");
            break;
        // Both counts are needed: two edits alone would still allow a third row of another kind,
        // and two rows alone would allow a box among them.
        case SettingRule::Pair:
            EXPECT_EQ(edits, 2);
            EXPECT_EQ(rows, 2);
            break;
        // The remaining rules ask nothing of the kinds of row, only that the group is not empty.
        default:
            break;
        }
    }
    // One level edit per material, in material order; the general set is the first material.
    int materials = 0, levels = 0;
    for (const SettingRow& row : kSettings) {
        materials += row.group == SettingGroup::Material;
        levels += row.group == SettingGroup::Level;
    }
    EXPECT_EQ(materials, 4);
    EXPECT_EQ(levels, 4);
    // `NthOf` counts from 0 within a group. Levels and materials are matched by that position, so
    // EPoziom has to come first among the levels as CkPoziom does among the materials.
    EXPECT_EQ(std::string(settings_schema::NthOf(SettingGroup::Level, 0)->name), "EPoziom");
    EXPECT_EQ(std::string(settings_schema::NthOf(SettingGroup::Material, 0)->name), "CkPoziom");
    // Every log key is a row's or a group's value, each key once.
    std::set<std::string> keys;
    for (const auto& item : settings_schema::kLogLine) {
        // `insert` reports false in `second` when the key is already in the set, which is how a
        // repeated key fails.
        EXPECT_TRUE(keys.insert(item.key).second) << item.key;
        // `item.setting` is read only for items whose source is a setting, and such a row must be
        // marked as part of the record.
        if (item.source == settings_schema::LogSource::Setting) {
            EXPECT_TRUE(settings_schema::Setting(item.setting).inRecord) << item.key;
        }
    }
}
