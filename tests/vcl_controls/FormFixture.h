#pragma once
// A shown form on a fresh headless backend, for tests that need input routing or modal loops.
#include <gtest/gtest.h>

#include "platform/backend/HeadlessBackend.h"
#include "platform/vcl/EventLoop.h"
#include "platform/vcl/Forms.h"

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        backend = &platform::UseHeadlessBackend();
        form = NewComponent<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
    }

    void TearDown() override {
        form->Free();
        platform::SetBackend(nullptr);
    }

    // A control owned by the form and placed on `parent` (the form when null).
    template <class T> T* Make(TWinControl* parent = nullptr, int left = 10, int top = 10) {
        auto* control = new T(form);
        control->SetParent(parent ? parent : form);
        control->SetLeft(left);
        control->SetTop(top);
        return control;
    }

    // Shows the form and delivers every queued input event.
    void Run() {
        if (!form->Visible()) form->Show();
        platform::ProcessPending();
    }

    platform::HeadlessBackend* backend = nullptr;
    TForm* form = nullptr;
};
