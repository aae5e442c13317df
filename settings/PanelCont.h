#pragma once
// The module's settings form. Its one designed panel, Panel_Quimbel, receives every settings
// group at construction. The host either embeds the panel in its own window (the panel may be
// re-parented; the form keeps owning it) or shows the whole form as a dialog, whose Apply and
// Cancel buttons only end the modal showing with mrOk or mrCancel.
#include "settings/CThisPanelCont.h"
#include "settings/ControlTree.h"

class TQuimbelPanelForm : public CThisPanelCont {
public:
    // `owner` (the host's application) owns the form and every settings control, so the host
    // finds them by their run-time names ("QuimbelEPoziom").
    explicit TQuimbelPanelForm(TComponent* owner);
    ~TQuimbelPanelForm() override;

    // Brings the enabled and visible states in line with the boxes and radio buttons; runs at
    // every showing of the form.
    void FormShow(TObject* Sender);
    // Leaves the focused field before the form closes (see the definition).
    bool CloseQuery() override;

    TPanel* Panel_Quimbel = nullptr;
};
