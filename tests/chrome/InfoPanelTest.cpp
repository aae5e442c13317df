// The pause summary: its place on the screen, the values and shares it shows, and its look.
#include "chrome/InfoPanel.h"
#include "ChromeFixture.h"
#include "platform/render/Renderer.h"
#include "platform/vcl/GroupBox.h"

namespace {

using namespace chrome_test;

// Checks the pause summary by building a real panel on a window of a chosen screen size and
// reading its controls back. Summary makes the panel hidden, Results makes the record of one
// finished exercise, and showSummary turns that record and a time limit into label captions and
// shows the panel. The tests compare those captions after conversion to UTF-8, and one renders the
// panel and counts dark pixels. Geometry and placeholder captions are read before showSummary
// runs, values only after it.
class InfoPanelTest : public ChromeTest {
protected:
    // The window is stored in the fixture as well as owning the panel, so a test that builds a
    // second panel can free the first pair through it. The panel starts hidden, so its later
    // visibility has to come from showSummary.
    InfoPanel* Summary(int screenWidth = 1024, int screenHeight = 768) {
        window = Window(screenWidth, screenHeight);
        auto* panel = new InfoPanel(window);
        panel->SetParent(window);
        panel->Hide();
        return panel;
    }
    static TRN_RESULTS Results(int correct, int incorrect, int timeExp) {
        TRN_RESULTS r;
        // A date and a time add up to one value: whole days plus a fraction of a day. The date
        // label must show just the day part, 31.12.2026, and drop the 10:12.
        r.endTime = EncodeDate(2026, 12, 31) + EncodeTime(10, 12, 0, 0);
        r.workTime = EncodeTime(0, 3, 20, 0);
        r.levelStart = 5;
        r.levelStop = 7;
        r.correct = correct;
        r.incorrect = incorrect;
        r.timeExp = timeExp;
        r.corrections = 2;
        r.replays = 4;
        return r;
    }
    // Captions hold Windows-1250 bytes, so they are converted before being compared with the UTF-8
    // literals.
    static std::string Utf8(const TLabel* l) { return platform::Cp1250ToUtf8(l->Caption()); }
    TForm* window = nullptr;
};

TEST_F(InfoPanelTest, PlacedOnTheScreenAndBuiltAsDesigned) {
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The window is null on the first pass. Later passes free the previous window, and the
        // panel it owns goes with it.
        if (window) window->Free();
        InfoPanel* panel = Summary(w, h);
        EXPECT_EQ(panel->Width(), 457);
        EXPECT_EQ(panel->Height(), 230);
        EXPECT_EQ(panel->Left(), (w - 457) / 2);
        // The panel sits 13 percent of the screen height above the bottom edge, with the fraction
        // cut off. For 768 that is 538 - 99.84 = 438.16, so 438; for 1080 it is 850 - 140.4 =
        // 709.6, so 709.
        EXPECT_EQ(panel->Top(), int((h - 230) - h * 0.13));
    }
    InfoPanel* panel = Summary();
    EXPECT_EQ(panel->Top(), 438);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(panel->GBLevel->Parent(), panel);
    EXPECT_EQ(panel->GBLevel->BoundsRect(), (TRect{24, 88, 209, 145}));
    EXPECT_EQ(panel->GBAnswers->BoundsRect(), (TRect{232, 88, 437, 193}));
    EXPECT_EQ(panel->LLevelStart->Parent(), panel->GBLevel);
    EXPECT_EQ(panel->LTimeExpShare->Parent(), panel->GBAnswers);
    // Left and Top count from the parent, so 126 and 48 are measured inside the answers box, not
    // from the panel's corner.
    EXPECT_EQ(panel->LTimeExpShare->Left(), 126);
    EXPECT_EQ(panel->LTimeExpShare->Top(), 48);
    EXPECT_EQ(panel->LReplays->Left(), 260);
    EXPECT_EQ(panel->LReplays->Top(), 208);
    // No results have been shown yet, so the value labels still carry their design-time caption.
    for (TLabel* value : {panel->LDate, panel->LCorrect, panel->LReplays}) {
        EXPECT_EQ(value->Caption(), "Data");
        EXPECT_FALSE(value->ParentFont());
        EXPECT_EQ(value->Font()->Name(), "MS Sans Serif");
        EXPECT_EQ(value->Font()->Height(), -11);
        EXPECT_TRUE(value->Font()->Style().Contains(fsBold));
        EXPECT_EQ(value->Font()->Color(), clWindowText);
    }
}

TEST_F(InfoPanelTest, ValuesAndShares) {
    // A share is the count times 100 divided by the sum of the three counts, cut to a whole
    // percent and then written with two decimals. For 2, 1, 0 that is 200 / 3 = 66, so the shares
    // need not add up to 100.
    const struct {
        int correct, incorrect, timeExp;
        const char *correctShare, *incorrectShare, *timeExpShare;
    } cases[] = {
        {0, 0, 0, "0,00", "0,00", "0,00"},   // no division by zero before the first verdict
        {2, 1, 0, "66,00", "33,00", "0,00"}, // whole percent, not 66.67
        {1, 1, 1, "33,00", "33,00", "33,00"},    {0, 0, 7, "0,00", "0,00", "100,00"},
        {150, 40, 10, "75,00", "20,00", "5,00"},
    };
    InfoPanel* panel = Summary();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.correct) + "/" + std::to_string(c.incorrect) + "/" +
                     std::to_string(c.timeExp));
        // Hiding the panel before each case makes the visibility check prove that this very call
        // showed it.
        panel->Hide();
        panel->showSummary(Results(c.correct, c.incorrect, c.timeExp), EncodeTime(0, 10, 0, 0));
        EXPECT_TRUE(panel->Visible());
        EXPECT_EQ(Utf8(panel->LCorrect), std::to_string(c.correct));
        EXPECT_EQ(Utf8(panel->LIncorrect), std::to_string(c.incorrect));
        EXPECT_EQ(Utf8(panel->LTimeExp), std::to_string(c.timeExp));
        EXPECT_EQ(Utf8(panel->LCorrectShare), c.correctShare);
        EXPECT_EQ(Utf8(panel->LIncorrectShare), c.incorrectShare);
        EXPECT_EQ(Utf8(panel->LTimeExpShare), c.timeExpShare);
    }
    EXPECT_EQ(Utf8(panel->LDate), "31.12.2026");
    EXPECT_EQ(Utf8(panel->LWorkTime), "00:03:20");
    // The limit of 10:00 less the 3:20 worked leaves 6:40.
    EXPECT_EQ(Utf8(panel->LTimeLeft), "00:06:40");
    EXPECT_EQ(Utf8(panel->LLevelStart), "5");
    EXPECT_EQ(Utf8(panel->LLevelStop), "7");
    EXPECT_EQ(Utf8(panel->LCorrections), "2");
    EXPECT_EQ(Utf8(panel->LReplays), "4");
    EXPECT_GT(panel->LWorkTime->Width(), 28) << "the value label takes its text's width";
}

TEST_F(InfoPanelTest, TimeLeftIsNotClamped) {
    InfoPanel* panel = Summary();
    TRN_RESULTS r = Results(1, 0, 0);
    // The work time now exceeds the limit by 2:30, so the difference is negative.
    r.workTime = EncodeTime(0, 12, 30, 0);
    panel->showSummary(r, EncodeTime(0, 10, 0, 0));
    EXPECT_EQ(Utf8(panel->LWorkTime), "00:12:30");
    // The negative span is formatted as any time value is: its absolute time of day.
    EXPECT_EQ(panel->LTimeLeft->Caption(), TimeToStr(EncodeTime(0, 10, 0, 0) - r.workTime));
    // The literal pins the visible text, since the check before it would also pass if both of its
    // sides were formatted wrongly in the same way.
    EXPECT_EQ(Utf8(panel->LTimeLeft), "00:02:30");
}

TEST_F(InfoPanelTest, DrawnSummary) {
    InfoPanel* panel = Summary();
    panel->showSummary(Results(2, 1, 1), EncodeTime(0, 10, 0, 0));
    const platform::RgbaImage image = platform::RenderControl(panel);
    // The size is asserted, not just expected, because the pixel loops below index the image up to
    // x 129 and y 20.
    ASSERT_EQ(image.width, 457);
    ASSERT_EQ(image.height, 230);
    platform::WritePng(image, ::testing::TempDir() + "pause_summary.png");
    int dark = 0; // text pixels of the title row
    for (int y = 8; y < 21; ++y)
        for (int x = 8; x < 130; ++x)
            dark += Rgb(image, x, y) < 0x404040u;
    EXPECT_GT(dark, 40);
}

} // namespace
