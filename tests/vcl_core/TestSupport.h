#pragma once
// Shared fixture of the core tests: a fresh headless backend per test, and owning pointers
// that destroy through Free (so OnDestroy runs as it does for the module).
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/HeadlessBackend.h"
#include "platform/vcl/EventLoop.h"
#include "platform/vcl/Forms.h"

template <class T> struct FreeDeleter {
    void operator()(T* p) const {
        if (p) p->Free();
    }
};
template <class T> using Owned = std::unique_ptr<T, FreeDeleter<T>>;

template <class T, class... A> Owned<T> Make(A&&... args) {
    return Owned<T>(NewComponent<T>(std::forward<A>(args)...));
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = &platform::UseHeadlessBackend();
        platform::ClearTerminate();
    }
    void TearDown() override {
        platform::ClearTerminate();
        // Every test cleans up its forms; a leftover would leak input into the next one.
        EXPECT_EQ(Screen->FormCount(), 0);
    }
    // Runs loop steps until `done` or the script is exhausted.
    void RunUntilIdle() {
        while (platform::LoopStep() != platform::StepResult::Starved) {
        }
    }
    platform::HeadlessBackend* backend = nullptr;
};

// A shown form for input tests, 400x300 client, borderless at the origin.
inline Owned<TForm> ShownForm(const char* name = "F") {
    auto f = Make<TForm>(nullptr);
    f->SetName(name);
    f->SetBorderStyle(bsNone);
    f->SetBounds(0, 0, 400, 300);
    f->Show();
    return f;
}
