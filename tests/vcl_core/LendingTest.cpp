// Each image has its own Application and Screen; a library can adopt the host's and give them
// back when unloaded.
#include <dlfcn.h>

#include "TestSupport.h"

namespace {

struct Lib {
    void* handle = nullptr;
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. A missing
    // symbol is therefore recorded as a failure and returned as null.
    template <class F> F Get(const char* name) {
        void* sym = dlsym(handle, name);
        EXPECT_NE(sym, nullptr) << name;
        return reinterpret_cast<F>(sym);
    }
};

// Globals, because LibOnDetach takes a plain function pointer and a lambda with captures does not
// convert to one.
bool g_detached = false;
bool g_restored = false;
TApplication* g_ownAtDetach = nullptr;

} // namespace

using Lending = HeadlessTest;

TEST_F(Lending, LibraryAdoptsTheHostsObjectsAndRestoresItsOwnAtUnload) {
    Lib lib{dlopen(LENDING_LIB_PATH, RTLD_NOW | RTLD_LOCAL)};
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    auto libApplication = lib.Get<TApplication* (*)()>("LibApplication");
    auto libScreen = lib.Get<TScreen* (*)()>("LibScreen");
    auto adopt = lib.Get<void (*)(TApplication*, TScreen*)>("LibAdopt");
    auto createForm = lib.Get<TForm* (*)()>("LibCreateForm");
    auto showMessage = lib.Get<void (*)(const char*)>("LibShowMessage");
    auto screenWidth = lib.Get<int (*)()>("LibScreenWidth");
    auto onDetach = lib.Get<void (*)(void (*)(bool, TApplication*))>("LibOnDetach");

    // Two images, two pairs of objects.
    TApplication* own = libApplication();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, Application);
    EXPECT_NE(libScreen(), Screen);

    // Different titles on the two objects let the dialog caption below show which application was
    // used.
    Application->SetTitle("Host");
    own->SetTitle("Library");
    adopt(Application, Screen);
    EXPECT_EQ(libApplication(), Application);
    EXPECT_EQ(libScreen(), Screen);

    // What the library creates now belongs to the host's application and screen.
    TForm* form = createForm();
    EXPECT_EQ(form->Owner(), Application);
    EXPECT_EQ(Application->FindComponent("LibForm"), form);
    EXPECT_EQ(Screen->FormCount(), 1);
    showMessage("hello");
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(backend->Dialogs()[0].caption, "Host");
    backend->SetScreenSize(640, 480);
    // The new size is set on the host's backend, so reading 640 through the library proves it asks
    // the adopted screen.
    EXPECT_EQ(screenWidth(), 640);

    // The host's loop runs the library's form.
    backend->SetIdleHook([&] {
        form->Close();
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // Freed before dlclose, while the library code that created the form is still loaded. TearDown
    // also expects no forms left.
    form->Free();

    onDetach([](bool restored, TApplication* current) {
        g_detached = true;
        g_restored = restored;
        g_ownAtDetach = current;
    });
    // The detach report runs inside this call, so its results can be checked only afterwards.
    ASSERT_EQ(dlclose(lib.handle), 0);
    EXPECT_TRUE(g_detached);
    EXPECT_TRUE(g_restored);
    // Compares the address only; the object belongs to the library that was just closed.
    EXPECT_EQ(g_ownAtDetach, own);
    EXPECT_EQ(Application->Title(), "Host") << "the host's pointer is untouched";
}
