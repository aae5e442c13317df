// The host's window as it is on screen, rendered without a display: the embedded panel, the
// sound check left of the start button, the results line below them, and room below that.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "host/HostWindow.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"

namespace {

bool Overlap(const TControl* a, const TControl* b) {
    return a->Left() < b->Left() + b->Width() && b->Left() < a->Left() + a->Width() &&
           a->Top() < b->Top() + b->Height() && b->Top() < a->Top() + a->Height();
}

TEST(HostWindowOnScreen, ButtonsResultsAndExtrasEachHaveTheirOwnPlace) {
    platform::UseHeadlessBackend().SetScreenSize(1280, 1024);
    auto* panelForm = NewComponent<TForm>(nullptr);
    auto* panel = new TPanel(panelForm);
    panel->SetParent(panelForm);
    panel->SetBounds(0, 0, 608, 335);
    panel->SetColor(TColor(14264716));
    auto* window = NewComponent<host::HostWindow>(nullptr);
    window->Embed(panel);
    window->AddScreenControls();
    window->ShowResults(
        2, nlohmann::json{
               {"correct", 4}, {"incorrect", 1}, {"total", 5}, {"score", 60.0}, {"workTime", 7.0 / 24 / 60}});
    window->Show();

    TButton* start = window->StartButton();
    TButton* sound = window->SoundButton();
    TLabel* results = window->ResultsLabel();
    EXPECT_EQ(results->Caption(), "Ostatni trening: poprawne 4, błędne 1, razem 5, wynik 60, czas 7 min"_pl);
    EXPECT_EQ(start->Left() + start->Width(), panel->Width()) << "under the panel's right edge";
    EXPECT_EQ(sound->Top(), start->Top());
    EXPECT_LT(sound->Left() + sound->Width(), start->Left());
    EXPECT_GT(start->Top(), panel->Height());
    EXPECT_FALSE(Overlap(results, start));
    EXPECT_FALSE(Overlap(results, sound));
    EXPECT_GE(window->ExtrasTop(), results->Top() + results->Height());
    // The window fits what it holds.
    EXPECT_GE(window->ClientWidth(), results->Left() + results->Width());
    EXPECT_GE(window->ClientHeight(), results->Top() + results->Height());

    const platform::RgbaImage image = platform::RenderForm(window);
    const std::filesystem::path keep = HOST_TEST_ARTIFACTS;
    std::filesystem::create_directories(keep);
    EXPECT_TRUE(platform::WritePng(image, (keep / "okno-hosta.png").string()));
    window->GiveBack();
    window->Free();
    panelForm->Free();
    platform::SetBackend(nullptr);
}

// The window on each common screen: wholly on it above a task bar's room, every control inside
// its client area, the panel at its own size, the patients' part taking the height (beside the
// panel where the screen is wide enough), and after a resize the patients' part follows.
TEST(HostWindowOnScreen, FitsEveryCommonScreenAndFollowsAResize) {
    struct Case {
        int width, height;
        bool sideBySide;
    };
    for (const Case c :
         {Case{1024, 768, false}, Case{1280, 800, true}, Case{1366, 768, true}, Case{1920, 1080, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        platform::UseHeadlessBackend().SetScreenSize(c.width, c.height);
        auto* panelForm = NewComponent<TForm>(nullptr);
        auto* panel = new TPanel(panelForm);
        panel->SetParent(panelForm);
        panel->SetBounds(0, 0, 608, 335);
        auto* window = NewComponent<host::HostWindow>(nullptr);
        window->Embed(panel);
        window->AddScreenControls();
        auto* patients = new TPanel(window);
        patients->SetParent(window);
        patients->SetBounds(0, 0, 608, 334);
        window->SetPatients(patients);
        window->FitScreen(TSize{c.width, c.height});
        window->Show();

        EXPECT_GE(window->Left(), 0);
        EXPECT_GE(window->Top(), 0);
        EXPECT_LE(window->Left() + window->Width(), c.width);
        EXPECT_LE(window->Top() + window->Height(), c.height - host::HostWindow::kTaskBarRoom);
        EXPECT_EQ(window->SideBySide(), c.sideBySide);
        EXPECT_EQ(panel->Width(), 608);
        EXPECT_EQ(panel->Height(), 335);
        for (TControl* control : std::initializer_list<TControl*>{
                 panel, window->StartButton(), window->SoundButton(), window->ResultsLabel(), patients}) {
            EXPECT_GE(control->Left(), 0) << control->Name();
            EXPECT_GE(control->Top(), 0) << control->Name();
            EXPECT_LE(control->Left() + control->Width(), window->ClientWidth()) << control->Name();
            EXPECT_LE(control->Top() + control->Height(), window->ClientHeight()) << control->Name();
        }
        EXPECT_FALSE(Overlap(patients, panel));
        EXPECT_FALSE(Overlap(patients, window->StartButton()));
        EXPECT_FALSE(Overlap(patients, window->ResultsLabel()));
        // The overview takes what height there is: down to the client's bottom edge.
        EXPECT_EQ(patients->Top() + patients->Height(), window->ClientHeight());
        EXPECT_GE(patients->Height(), 150);

        // A taller window gives the patients' part the height it gains.
        const int before = patients->Height();
        window->SetBounds(window->Left(), 0, window->Width(), window->Height() + 20);
        EXPECT_EQ(patients->Height(), before + 20);
        if (c.width == 1366) {
            const platform::RgbaImage image = platform::RenderForm(window);
            const std::filesystem::path keep = HOST_TEST_ARTIFACTS;
            std::filesystem::create_directories(keep);
            EXPECT_TRUE(platform::WritePng(image, (keep / "okno-hosta-obok.png").string()));
        }
        window->GiveBack();
        window->Free();
        panelForm->Free();
        platform::SetBackend(nullptr);
    }
}

} // namespace
