/*
 * Turns a control tree into a flat JSON array and, separately, into a matching list of control
 * pointers. Both walks visit a control before its children and the children in index order, so a
 * position in one is valid in the other as long as the tree does not change between them. A change
 * to one walk's order or filtering must be made in the other too.
 */
#include "host/ControlDump.h"

#include <nlohmann/json.hpp>

#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Controls.h"

namespace host {

std::string Utf8(const std::string& cp1250) {
    return platform::Cp1250ToUtf8(cp1250);
}

namespace {

void DumpInto(nlohmann::json& out, TControl* control, int parentId) {
    // The id is the array position the control is about to take, so it must be pushed before its
    // children are visited. A root with children A and B, where A holds C, gives root 0, A 1, C 2,
    // B 3.
    const int id = static_cast<int>(out.size());
    nlohmann::json c;
    c["id"] = id;
    c["parentId"] = parentId;
    c["name"] = Utf8(control->Name());
    c["class"] = Utf8(control->ClassName());
    c["parent"] =
        control->Parent() ? nlohmann::json(Utf8(control->Parent()->Name())) : nlohmann::json(nullptr);
    c["left"] = control->Left();
    c["top"] = control->Top();
    c["width"] = control->Width();
    c["height"] = control->Height();
    c["visible"] = control->Visible();
    c["enabled"] = control->Enabled();
    c["caption"] = Utf8(control->Caption());
    c["text"] = Utf8(control->Text());
    // The key is absent for controls that report no checked state.
    if (auto checked = control->CheckedState()) c["checked"] = *checked;
    c["hint"] = Utf8(control->Hint());
    c["tag"] = control->Tag();
    c["fontSize"] = control->Font()->Size();
    c["fontColor"] = control->Font()->Color();
    c["color"] = control->Color();
    out.push_back(std::move(c));
    if (auto* win = dynamic_cast<TWinControl*>(control))
        for (int i = 0; i < win->ControlCount(); ++i)
            DumpInto(out, win->Controls(i), id);
}

} // namespace

void CollectControls(TControl* root, std::vector<TControl*>& out) {
    if (!root) return;
    out.push_back(root);
    if (auto* win = dynamic_cast<TWinControl*>(root))
        for (int i = 0; i < win->ControlCount(); ++i)
            CollectControls(win->Controls(i), out);
}

nlohmann::json DumpControlTree(TControl* root) {
    nlohmann::json out = nlohmann::json::array();
    if (root) DumpInto(out, root, -1);
    return out;
}

} // namespace host
