// The module's boundary as a host meets it: the eight exports, the identity record and the
// return codes of a module whose archive is missing.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "plugin/HostRecords.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/ExePath.h"

namespace {

struct Module {
    void* handle = nullptr;
    int (*InitializeScriptForms)(TApplication*, TScreen*) = nullptr;
    int (*ShowExerForm)(int, int) = nullptr;
    void* (*GetExerFormAddress)() = nullptr;
    void* (*GetPropFormAddress)() = nullptr;
    void* (*GetPanelAddress)() = nullptr;
    int (*FinalizeScriptForms)() = nullptr;
    int (*GetScriptInfo)(SCRIPT_INIT*) = nullptr;
    int (*SetCallbackFunction)(TResultsCallback) = nullptr;

    Module() {
        handle = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        Bind("InitializeScriptForms", InitializeScriptForms);
        Bind("ShowExerForm", ShowExerForm);
        Bind("GetExerFormAddress", GetExerFormAddress);
        Bind("GetPropFormAddress", GetPropFormAddress);
        Bind("GetPanelAddress", GetPanelAddress);
        Bind("FinalizeScriptForms", FinalizeScriptForms);
        Bind("GetScriptInfo", GetScriptInfo);
        Bind("SetCallbackFunction", SetCallbackFunction);
    }
    ~Module() {
        if (handle) dlclose(handle);
    }
    template <class Fn> void Bind(const char* name, Fn& fn) { fn = reinterpret_cast<Fn>(dlsym(handle, name)); }
    bool Complete() const {
        return handle && InitializeScriptForms && ShowExerForm && GetExerFormAddress && GetPropFormAddress &&
               GetPanelAddress && FinalizeScriptForms && GetScriptInfo && SetCallbackFunction;
    }
};

void NoCallback(TRN_RESULTS&) {}

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseHeadlessBackend();
        const std::string folder = platform::ToOsPath(ExtractFilePath(platform::ExecutablePath()));
        ASSERT_FALSE(std::filesystem::exists(folder + "kyr_Quimbel.dat"))
            << "these tests need a folder without an archive beside the test program";
        module = std::make_unique<Module>();
        ASSERT_TRUE(module->Complete()) << dlerror();
    }
    std::unique_ptr<Module> module;
};

TEST_F(PluginTest, ExportsExactlyTheEightFunctions) {
    const std::string command = std::string("nm -D --defined-only ") + MODULE_PATH;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::set<std::string> exported;
    std::array<char, 512> line{};
    while (fgets(line.data(), line.size(), pipe.get())) {
        std::string text(line.data());
        const size_t blank = text.find_last_of(' ');
        const std::string name = text.substr(blank + 1, text.find_last_not_of("\r\n") - blank);
        const char type = text.size() > 17 ? text[17] : '?';
        if (type == 'T' || type == 'D' || type == 'B' || type == 'W' || type == 'V' || type == 'R') exported.insert(name);
    }
    const std::set<std::string> expected = {"InitializeScriptForms", "ShowExerForm", "GetExerFormAddress",
                                            "GetPropFormAddress", "GetPanelAddress", "FinalizeScriptForms",
                                            "GetScriptInfo", "SetCallbackFunction"};
    EXPECT_EQ(exported, expected);
}

TEST_F(PluginTest, IdentityRecordIsConstantAndZeroPadded) {
    EXPECT_EQ(module->GetScriptInfo(nullptr), 0);
    SCRIPT_INIT info;
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(module->GetScriptInfo(&info), 0); // before initialisation too
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    auto field = [bytes](size_t offset, size_t width, const char* text) {
        const size_t n = std::strlen(text);
        EXPECT_EQ(std::memcmp(bytes + offset, text, n), 0) << text;
        for (size_t i = offset + n; i < offset + width; ++i) EXPECT_EQ(bytes[i], 0) << text << " byte " << i;
    };
    field(0, 50, "Ekspresja");
    field(50, 80, "Ostrelka - Ekspresja");
    field(130, 30, "Quimbel");
}

TEST_F(PluginTest, MissingArchiveLeavesTheModuleFailedButFinalisable) {
    EXPECT_EQ(module->SetCallbackFunction(&NoCallback), -1);
    EXPECT_EQ(module->GetExerFormAddress(), nullptr);
    EXPECT_EQ(module->GetPropFormAddress(), nullptr);
    EXPECT_EQ(module->GetPanelAddress(), nullptr);

    auto* app = new TApplication(nullptr);
    auto* screen = new TScreen(nullptr);
    EXPECT_EQ(module->InitializeScriptForms(app, screen), -1);
    EXPECT_EQ(module->GetExerFormAddress(), nullptr);
    EXPECT_EQ(module->GetPropFormAddress(), nullptr);
    EXPECT_EQ(module->GetPanelAddress(), nullptr);
    EXPECT_EQ(module->SetCallbackFunction(&NoCallback), 0); // the data module exists
    EXPECT_EQ(module->ShowExerForm(1, 2), -1);
    EXPECT_EQ(app->FindComponent("QuimbelData") != nullptr, true); // owned by the host's application

    EXPECT_EQ(module->FinalizeScriptForms(), 0);
    EXPECT_EQ(app->FindComponent("QuimbelData"), nullptr);
    EXPECT_EQ(module->FinalizeScriptForms(), 0); // nothing left to destroy
    EXPECT_EQ(module->SetCallbackFunction(&NoCallback), -1);
    EXPECT_EQ(module->ShowExerForm(1, 2), -1);
    module.reset(); // unload: the module's own application and screen come back
    delete screen;
    delete app;
}

} // namespace
