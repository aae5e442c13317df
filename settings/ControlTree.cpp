#include "settings/ControlTree.h"

#include <cstdint>
#include <typeinfo>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/UpDown.h"

namespace {

// Exact class tests: a TPanel subclass (an info panel, a whole form) is not a TPanel here.
template <class T> bool IsExactly(const TControl* control) {
    return typeid(*control) == typeid(T);
}

bool IsEnteredContainer(const TControl* control) {
    return IsExactly<TPanel>(control) || IsExactly<TGroupBox>(control);
}

AnsiString SignedByte(int value) {
    return IntToStr(static_cast<int>(static_cast<int8_t>(value)));
}

// The standard merge of two ordered lists: each pair of `from` goes before the first pair of
// `into` (from where the last one went) that sorts after it; what remains goes to the end.
void MergeInto(LPAR& into, LPAR& from) {
    auto pos = into.begin();
    while (!from.empty()) {
        while (pos != into.end() && !(from.front() < *pos))
            ++pos;
        into.splice(pos, from, from.begin());
    }
}

} // namespace

namespace {

void ClampChildren(TWinControl* container) {
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        if (IsExactly<TUpDown>(child)) {
            auto* upDown = static_cast<TUpDown*>(child);
            TWinControl* edit = upDown->Associate();
            if (!edit || edit->Text().empty()) continue;
            if (StrToInt(edit->Text()) > upDown->Max()) edit->SetText(IntToStr(upDown->Max()));
            if (StrToInt(edit->Text()) < upDown->Min()) edit->SetText(IntToStr(upDown->Min()));
        } else if (IsEnteredContainer(child)) {
            ClampChildren(static_cast<TWinControl*>(child));
        }
    }
}

} // namespace

void ClampUpDownEdits(TWinControl* container) {
    if (!container) return;
    ClampChildren(container);
    // A host shows the settings panel inside its own window: the panel then has another
    // parent but is still the form's own (it owns it), and its values must be clamped all the
    // same before they are read.
    if (!dynamic_cast<TCustomForm*>(container)) return;
    for (int i = 0; i < container->ComponentCount(); ++i) {
        auto* lent = dynamic_cast<TWinControl*>(container->Components(i));
        if (!lent || !IsEnteredContainer(lent) || !lent->Parent()) continue;
        if (lent->Parent() == container || container->ContainsControl(lent)) continue;
        ClampChildren(lent);
    }
}

void CollectControlValues(TWinControl* container, LPAR& list) {
    list.clear();
    if (!container) return;
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        const std::type_info& type = typeid(*child);
        if (type == typeid(TEdit)) {
            list.emplace_back(child->Name(), child->Text());
        } else if (type == typeid(TUpDown)) {
            list.emplace_back(child->Name(), SignedByte(static_cast<TUpDown*>(child)->Position()));
        } else if (type == typeid(TComboBox)) {
            list.emplace_back(child->Name(), child->Text());
        } else if (type == typeid(TCheckBox)) {
            list.emplace_back(child->Name(), static_cast<TCheckBox*>(child)->Checked() ? "1" : "0");
        } else if (type == typeid(TRadioButton)) {
            list.emplace_back(child->Name(), static_cast<TRadioButton*>(child)->Checked() ? "1" : "0");
        } else if (type == typeid(TRadioGroup)) {
            list.emplace_back(child->Name(), SignedByte(static_cast<TRadioGroup*>(child)->ItemIndex()));
        } else if (type == typeid(TGroupBox) || type == typeid(TPanel)) {
            LPAR nested;
            CollectControlValues(static_cast<TWinControl*>(child), nested);
            MergeInto(list, nested);
        }
    }
}
