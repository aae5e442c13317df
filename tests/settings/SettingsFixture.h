#pragma once
// A settings form built headless for each test, owned by a component of the test's own, so
// that every test starts from the state right after construction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/EventLoop.h"
#include "settings/PanelCont.h"

class SettingsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = &platform::UseHeadlessBackend();
        owner = new TComponent(nullptr);
        form = new TQuimbelPanelForm(owner);
    }
    void TearDown() override {
        if (form && form->Visible()) form->Hide();
        delete owner; // owns the form and every settings control
    }

    // The user moves the focus, as by clicking the control; runs what that causes.
    void FocusOn(TWinControl* control) {
        backend->QueueFocus(control);
        platform::ProcessPending();
    }

    // Enters `edit`, leaves `text` in it and moves on to `next`.
    void Enter(TEdit* edit, const AnsiString& text, TWinControl* next) {
        FocusOn(edit);
        edit->SetText(text);
        FocusOn(next);
    }

    // Texts of the dialogs shown so far, in UTF-8 for readable failures.
    std::vector<std::string> DialogTexts() const {
        std::vector<std::string> texts;
        for (const auto& d : backend->Dialogs())
            texts.push_back(platform::Cp1250ToUtf8(d.text));
        return texts;
    }

    static std::string Utf8(const AnsiString& s) { return platform::Cp1250ToUtf8(s); }

    platform::HeadlessBackend* backend = nullptr;
    TComponent* owner = nullptr;
    TQuimbelPanelForm* form = nullptr;
};
