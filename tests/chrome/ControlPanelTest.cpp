// The control bar: positions of both arrangements at 1024 x 96, the fitted captions and
// messages, hiding and restoring, the information rows, bindings and the mouse colours, the
// archive reached by its full path, and the bar as drawn.
#include <unistd.h>

#include <map>
#include <memory>

#include "ChromeFixture.h"
#include "chrome/ControlPanel.h"
#include "platform/render/Renderer.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Picture.h"

namespace {

using namespace chrome_test;

// Drives the control bar through arranging, messages, hiding, information rows, mouse input and
// drawing, mostly at 1024 x 96. Bar makes a window and a bar at its bottom, and arrange then
// builds the controls that the tests reach through the bar's public pointers. Those pointers are
// null for whatever an arrangement leaves out, and arranging again replaces the former set. Dress
// comes after arrange, since it colours buttons that must already exist. Tests that try several
// sizes free the window before calling Bar again.
class ControlPanelTest : public ChromeTest {
protected:
    // A bar as the exercise window makes it: full width, an eighth of the height, at the
    // bottom of a window covering the screen.
    ControlPanel* Bar(int width = 1024, int height = 768, const AnsiString& archivePath = "") {
        // The member keeps the newest window only, so a caller in a loop must free the old one
        // first. The window owns the bar, and freeing it ends the bar and its controls too;
        // pointers taken from them are stale afterwards.
        window = Window(width, height);
        auto* bar = new ControlPanel(window, archivePath.empty() ? WriteArchive() : archivePath);
        bar->SetParent(window);
        // Whole-number division: a height of 768 gives a bar 96 high at 672, and 769 gives the
        // same 96 at 673. The top is taken from the same quotient, so the bar always ends at the
        // window's bottom edge.
        bar->SetBounds(0, height - height / 8, width, height / 8);
        return bar;
    }
    // The window's own steps after arranging: what the bar looks like during a session.
    static void Dress(ControlPanel* bar) {
        // One colour is passed, yet the buttons do not all take it: SlotsColoursCursorAndPressing
        // expects green for PDobrze, red for PZle and blue for PMinalCzas.
        bar->setButtonTextColors(clRed);
        bar->setButtonColor(clWhite);
        bar->setFrameWidth(3);
    }
    // Captions are held in code page 1250 while the literals here are UTF-8, so a text with Polish
    // letters must be converted before it is compared. Plain ASCII such as "DOBRZE" is the same in
    // both.
    static std::string Utf8(const AnsiString& s) { return platform::Cp1250ToUtf8(s); }

    TForm* window = nullptr;
};

void ExpectBounds(const TControl* c, int left, int top, int width, int height) {
    // A failed ASSERT leaves this helper, not the test that called it. It must come before the
    // trace, which already reads the control's name.
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->Name());
    EXPECT_EQ(c->Left(), left);
    EXPECT_EQ(c->Top(), top);
    EXPECT_EQ(c->Width(), width);
    EXPECT_EQ(c->Height(), height);
}

TEST_F(ControlPanelTest, SupervisedArrangementAt1024By96) {
    ControlPanel* bar = Bar();
    ASSERT_EQ(bar->Height(), 96);
    // The two stacked buttons match the tall one beside them: 6 + 40 leaves a gap of 6 before 52,
    // and 52 + 40 ends at 92, as 6 + 86 does. Replay picture and clock are 25 apart, 804 + 85
    // against 914.
    bar->arrange(kArrangeSupervised, true, true, 80, true, true);
    EXPECT_EQ(bar->buttonShare, 80);
    ExpectBounds(bar->clock, 914, 5, 85, 85);
    ExpectBounds(bar->replayImage, 804, 5, 85, 85);
    ExpectBounds(bar->PMinalCzas, 439, 6, 146, 86);
    ExpectBounds(bar->PDobrze, 595, 6, 128, 40);
    ExpectBounds(bar->PZle, 595, 52, 128, 40);
    EXPECT_EQ(bar->PDalej, nullptr);
    EXPECT_EQ(Utf8(bar->PMinalCzas->Caption()), "MINĄŁ CZAS");
    EXPECT_EQ(Utf8(bar->PZle->Caption()), "ŹLE");
    EXPECT_EQ(bar->PDobrze->Caption(), "DOBRZE");
    EXPECT_EQ(bar->PDobrze->Parent(), bar);
    EXPECT_EQ(bar->PDobrze->Owner(), bar);
    EXPECT_EQ(bar->PDobrze->Color(), RGB(0, 255, 0)) << "lime until the window colours it";
    EXPECT_TRUE(bar->replayImage->Stretch());
    ASSERT_NE(bar->replayImage->Picture()->Graphic(), nullptr);
    // The control is 85 wide but its picture 64, so Stretch has to scale it.
    EXPECT_EQ(bar->replayImage->Picture()->Graphic()->Width(), 64) << "the speaker picture";
    EXPECT_EQ(bar->clock->frame(), 60);
}

TEST_F(ControlPanelTest, IndependentArrangementAt1024By96) {
    ControlPanel* bar = Bar();
    bar->arrange(kArrangeIndependent, true, true, 40, true, true);
    ExpectBounds(bar->clock, 926, 5, 85, 85);
    ExpectBounds(bar->replayImage, 816, 5, 85, 85);
    // Same left edge and width as PMinalCzas in the supervised arrangement, but 84 high instead of
    // 86.
    ExpectBounds(bar->PDalej, 439, 6, 146, 84);
    EXPECT_EQ(bar->PDalej->Caption(), "DALEJ");
    for (ControlButton* absent : {bar->PDobrze, bar->PZle, bar->PMinalCzas, bar->PTak, bar->PNext})
        EXPECT_EQ(absent, nullptr);
}

TEST_F(ControlPanelTest, ShareReplayAndClockChoices) {
    ControlPanel* bar = Bar();
    // With both the clock and the replay picture declined, their pointers stay null while the
    // buttons are placed as before.
    bar->arrange(kArrangeSupervised, false, false, 5, false, false);
    EXPECT_EQ(bar->buttonShare, 10) << "a share below 10 % is taken as 10 %";
    EXPECT_EQ(bar->clock, nullptr);
    EXPECT_EQ(bar->replayImage, nullptr);
    ExpectBounds(bar->PMinalCzas, 439, 6, 146, 86); // the buttons do not depend on the share

    // One of the two: the side is the area's height, the control at the right edge.
    bar->arrange(kArrangeSupervised, false, true, 70, true, true);
    EXPECT_EQ(bar->replayImage, nullptr);
    // Alone, the clock keeps its side of 85 but stands at 917 instead of 914, as there is no
    // second control to share the area with.
    ExpectBounds(bar->clock, 917, 5, 85, 85);
    bar->arrange(kArrangeIndependent, true, false, 30, true, true);
    EXPECT_EQ(bar->clock, nullptr);
    ExpectBounds(bar->replayImage, 929, 5, 85, 85);

    // A narrow area: the side follows its width instead of its height.
    bar->arrange(kArrangeIndependent, true, true, 10, true, true);
    // At a share of 10 the side drops from 85 to 28, and the gap shrinks with it: 957 + 28 is 985,
    // 7 short of the clock at 992.
    ExpectBounds(bar->clock, 992, 5, 28, 28);
    ExpectBounds(bar->replayImage, 957, 5, 28, 28);

    // A variant the module never asks for builds no buttons, and the rest still works.
    bar->arrange(7, true, true, 40, true, true);
    EXPECT_EQ(bar->PDalej, nullptr);
    EXPECT_EQ(bar->PDobrze, nullptr);
    EXPECT_NE(bar->clock, nullptr);
    // Binding a slot that has no button must be accepted quietly, and asking for such a button by
    // name answers false.
    bar->bindButton(csDobrze, [](TObject*) {});
    EXPECT_FALSE(bar->isButtonVisible("PDobrze"));
}

TEST_F(ControlPanelTest, CaptionsGrowTogetherUntilOneReachesItsLimit) {
    ControlPanel* bar = Bar();
    for (bool bold : {true, false}) {
        SCOPED_TRACE(bold);
        bar->arrange(kArrangeSupervised, true, true, 80, true, bold);
        // The limits come to 128 and int(40.32) = 40, and they hold for all three buttons, though
        // PMinalCzas is 146 wide and 86 high.
        const int widthLimit = 1024 / 8, heightLimit = int(0.42 * 96);
        int smallest = 1000, largest = 0;
        // Growth ends for all buttons as soon as one reaches a limit, so it is enough that one of
        // them is there. The others may still have room.
        bool oneAtItsLimit = false;
        for (ControlButton* button : {bar->PDobrze, bar->PZle, bar->PMinalCzas}) {
            TFont* font = button->Canvas()->Font();
            EXPECT_EQ(font->Name(), "Arial");
            EXPECT_EQ(font->Style().Contains(fsBold), bold);
            EXPECT_EQ(button->Font()->Size(), 1) << "only the canvas font grows";
            EXPECT_EQ(button->Font()->Style().Contains(fsBold), bold);
            smallest = std::min(smallest, font->Size());
            largest = std::max(largest, font->Size());
            // It grew from a size at which it fitted.
            TCanvas probe;
            // Measures on a canvas of its own, so that trying a smaller size leaves the button's
            // font as it was.
            probe.Font()->Assign(*font);
            probe.Font()->SetSize(font->Size() - 1);
            // The limits are compared with the caption plus a full stop, so the caption itself
            // ends a little inside them.
            const TSize before = probe.TextExtent(button->Caption() + ".");
            EXPECT_LT(before.cx, widthLimit);
            EXPECT_LT(before.cy, heightLimit);
            const TSize now = button->Canvas()->TextExtent(button->Caption() + ".");
            oneAtItsLimit |= now.cx >= widthLimit || now.cy >= heightLimit;
        }
        EXPECT_TRUE(oneAtItsLimit);
        // When the limit is met in the middle of a pass, the buttons already enlarged in it are
        // one point ahead of the rest.
        EXPECT_LE(largest - smallest, 1) << "one point a pass, together";
        // Guards against a loop that stops at once: the starting size of 1 would pass the checks
        // on the difference.
        EXPECT_GT(smallest, 8);
    }
}

TEST_F(ControlPanelTest, MessagesShareOneSizeFittedOnTheLongestText) {
    ControlPanel* bar = Bar();
    bar->arrange(kArrangeSupervised, true, true, 80, true, true);
    const struct {
        int kind;
        const char* text;
        TColor colour;
        bool visible;
    } cases[] = {
        {cmDobrze, "DOBRZE", RGB(0, 128, 0), true},
        {cmZle, "ŹLE", RGB(255, 0, 0), true},
        {cmMinalCzas, "MINĄŁ CZAS", clBlack, true},
        {cmPoprawic, "PROSZĘ POPRAWIĆ", clBlack, true},
        {cmPrawidlowe, "PRAWIDŁOWE WYKONANIE", clBlack, true},
        {cmNone, " ", clBlack, false},
        {42, "PROSZĘ POPRAWIĆ", clWindowText, true}, // unknown: the fitted text, default colour
    };
    // Negative until the first message has been shown. The size found there is then demanded of
    // every later kind, whatever the length of its text.
    int size = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        bar->showMessage(c.kind);
        TLabel* label = bar->messageLabel;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Utf8(label->Caption()), c.text);
        EXPECT_EQ(label->Visible(), c.visible);
        // A hidden label's colour is not checked, so the colour in the cmNone row has no effect.
        if (c.visible) {
            EXPECT_EQ(label->Font()->Color(), c.colour);
        }
        EXPECT_EQ(label->Font()->Name(), "Arial");
        EXPECT_TRUE(label->Font()->Style().Contains(fsBold));
        if (size < 0) size = label->Font()->Size();
        EXPECT_EQ(label->Font()->Size(), size);
        EXPECT_EQ(label->Left(), (1024 - label->Width()) / 2);
        EXPECT_EQ(label->Top(), (96 - label->Height()) / 2);
        // Even the blank message hides the other controls, so restore is needed afterwards to
        // bring them back.
        for (int i = 0; i < bar->ControlCount(); ++i)
            if (bar->Controls(i) != label) {
                EXPECT_FALSE(bar->Controls(i)->Visible()) << i;
            }
    }
    // The largest size at which "PROSZĘ POPRAWIĆ" stays narrower than 593 and lower than 55.
    TCanvas probe;
    probe.Font()->SetName("Arial");
    probe.Font()->SetStyle(TFontStyles{fsBold});
    probe.Font()->SetSize(size);
    const TSize fits = probe.TextExtent("PROSZĘ POPRAWIĆ"_pl);
    // The size must be the largest that fits: at size the text stays under both limits, at size +
    // 1 it meets at least one. PRAWIDŁOWE WYKONANIE has more letters but takes this size too.
    EXPECT_TRUE(fits.cx < 593 && fits.cy < 55);
    probe.Font()->SetSize(size + 1);
    const TSize next = probe.TextExtent("PROSZĘ POPRAWIĆ"_pl);
    EXPECT_TRUE(next.cx >= 593 || next.cy >= 55) << next.cx << " x " << next.cy;

    bar->removeMessage();
    EXPECT_EQ(bar->messageLabel, nullptr);
    bar->removeMessage(); // twice is harmless
}

TEST_F(ControlPanelTest, RestoreKeepsWhatWasHiddenOnPurpose) {
    ControlPanel* bar = Bar();
    bar->arrange(kArrangeSupervised, true, true, 80, true, true);
    bar->setButtonVisible(false, "PMinalCzas");
    EXPECT_FALSE(bar->isButtonVisible("PMinalCzas"));
    // Tag 1 marks a control hidden on purpose. A message hides the others without that mark, which
    // is how restore(false) knows what to bring back.
    EXPECT_EQ(bar->PMinalCzas->Tag(), 1);
    // Hiding and showing again must leave no mark behind, or the replay picture would stay hidden
    // after the message below.
    bar->hideReplay();
    bar->showReplay();
    bar->showMessage(cmDobrze);
    bar->restore(false);
    EXPECT_EQ(bar->messageLabel, nullptr);
    // restore has already removed the message label, so the loop meets only the controls that
    // arrange built.
    for (int i = 0; i < bar->ControlCount(); ++i) {
        TControl* c = bar->Controls(i);
        EXPECT_EQ(c->Visible(), c != bar->PMinalCzas) << c->Name() << " " << c->ClassName();
    }
    // Hidden by name survives a plain restore, not a full one.
    bar->hideReplay();
    EXPECT_EQ(bar->replayImage->Tag(), 1);
    bar->showMessage(cmZle);
    bar->restore(false);
    EXPECT_FALSE(bar->replayImage->Visible());
    EXPECT_FALSE(bar->PMinalCzas->Visible());
    // The full restore also resets the marks to 0; otherwise the next plain restore would treat
    // these controls as still hidden on purpose.
    bar->restore(true);
    for (int i = 0; i < bar->ControlCount(); ++i) {
        EXPECT_TRUE(bar->Controls(i)->Visible());
        EXPECT_EQ(bar->Controls(i)->Tag(), 0);
    }
    EXPECT_TRUE(bar->isButtonVisible("pminalczas")) << "names ignore case";
    EXPECT_FALSE(bar->isButtonVisible("PNieMa"));
    EXPECT_FALSE(bar->isButtonVisible("PanelInfo")) << "only buttons count";
}

TEST_F(ControlPanelTest, SlotsColoursCursorAndPressing) {
    ControlPanel* bar = Bar();
    bar->arrange(kArrangeSupervised, true, true, 80, true, true);
    bar->Show();
    std::vector<int> clicked;
    // Slots whose button this arrangement lacks are bound as well, and so is the unknown 99 below.
    // The slot is captured by value because the loop variable changes, and the list by reference
    // so that the handlers fill this one.
    for (int slot = 0; slot <= 8; ++slot)
        bar->bindButton(slot, [&clicked, slot](TObject*) { clicked.push_back(slot); });
    bar->bindButton(99, [&clicked](TObject*) { clicked.push_back(99); });
    Dress(bar);
    EXPECT_EQ(bar->PDobrze->Font()->Color(), RGB(0, 128, 0));
    // The captions are drawn with the canvas font, which is separate from the button's own font,
    // so a text colour has to reach both.
    EXPECT_EQ(bar->PDobrze->Canvas()->Font()->Color(), RGB(0, 128, 0));
    EXPECT_EQ(bar->PZle->Canvas()->Font()->Color(), RGB(255, 0, 0));
    EXPECT_EQ(bar->PMinalCzas->Canvas()->Font()->Color(), RGB(0, 0, 255));
    for (ControlButton* b : {bar->PDobrze, bar->PZle, bar->PMinalCzas}) {
        EXPECT_EQ(b->Color(), clWhite);
        EXPECT_EQ(b->FrameWidth(), 3);
        EXPECT_EQ(b->FrameColor(), clBlack);
    }
    bar->setCursor(crHandPoint);
    EXPECT_EQ(bar->Cursor(), crHandPoint);
    EXPECT_EQ(bar->PZle->Cursor(), crHandPoint);
    EXPECT_EQ(bar->infoPanel->Cursor(), crHandPoint);

    // Aqua differs from the white that Dress set, so the check after release can tell a fixed
    // white from a restored colour.
    bar->setButtonColor(clAqua);
    backend->QueueMouseDownOn(bar->PZle);
    // The press is handled before the release is queued, or the yellow of the held button could
    // not be seen.
    platform::ProcessPending();
    EXPECT_EQ(bar->PZle->Color(), RGB(255, 255, 0)) << "yellow while held";
    backend->QueueMouseUpOn(bar->PZle);
    platform::ProcessPending();
    EXPECT_EQ(bar->PZle->Color(), clWhite) << "white after, whatever was set";
    EXPECT_EQ(bar->PDobrze->Color(), clAqua);

    // The list type is spelled out because the pointers have different types and none could be
    // deduced.
    for (TControl* c : std::initializer_list<TControl*>{bar->PDobrze, bar->PMinalCzas, bar->replayImage})
        backend->QueueClickOn(c);
    platform::ProcessPending();
    // csZle comes first because the press and release on PZle above already made a click. The
    // other three follow in the order they were queued.
    EXPECT_EQ(clicked, (std::vector<int>{csZle, csDobrze, csMinalCzas, csReplay}));
}

TEST_F(ControlPanelTest, InformationModes) {
    ControlPanel* bar = Bar();
    struct Case {
        int mode;
        bool built, rows, number;
    };
    // Mode -1 is stored as 1. Mode 1 shows the number alone, 2 the rows alone, 5 both, and 0
    // builds nothing. The 0 case follows built ones on the same bar, so it also shows that arrange
    // clears the old pointers.
    for (const Case& c : {Case{-1, true, false, true}, Case{1, true, false, true}, Case{2, true, true, false},
                          Case{0, false, false, false}, Case{5, true, true, true}}) {
        SCOPED_TRACE(c.mode);
        // The mode must be set before arrange, which builds the information area accordingly.
        bar->setInfoMode(c.mode);
        EXPECT_EQ(bar->infoMode, c.mode == -1 ? 1 : c.mode);
        EXPECT_EQ(bar->infoShown, c.built);
        bar->arrange(kArrangeSupervised, true, true, 80, true, true);
        ASSERT_EQ(bar->infoPanel != nullptr, c.built);
        for (int row = 1; row <= 7; ++row)
            bar->setInfoText(row, "wiersz " + std::to_string(row)); // nothing when not built
        // Rows count from 1 to 7, so 0 and 8 lie just outside and must change nothing. Row n is
        // kept in infoValues[n - 1], with the level number as row 7.
        bar->setInfoText(0, "x");
        bar->setInfoText(8, "x");
        if (!c.built) {
            for (TLabel* l : bar->infoValues)
                EXPECT_EQ(l, nullptr);
            continue;
        }
        EXPECT_EQ(bar->infoPanel->Name(), "PanelInfo");
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(bar->infoCaptions[i]->Visible(), c.rows) << i;
            EXPECT_EQ(bar->infoValues[i]->Visible(), c.rows) << i;
            // Text is stored even in a label that the mode hides, so the captions are checked
            // whether or not the rows are visible.
            EXPECT_EQ(bar->infoValues[i]->Caption(), "wiersz " + std::to_string(i + 1));
        }
        EXPECT_EQ(bar->infoValues[6]->Visible(), c.number);
        EXPECT_EQ(bar->infoValues[6]->Name(), "LabelLevelNumber");
        EXPECT_EQ(bar->infoValues[6]->Caption(), "wiersz 7");
    }
}

TEST_F(ControlPanelTest, InformationRowsFollowTheWindowHeight) {
    const std::map<int, const char*> captions = {{0, "LabelNazwa"},         {1, "LabelCzasMiniony"},
                                                 {2, "LabelCzasPozostaly"}, {3, "LabelPoziomTrudn"},
                                                 {4, "LabelPoprawne"},      {5, "LabelBledne"}};
    const char* values[] = {"LabelModuleName", "LabelTimeExpired", "LabelTimeLeft",
                            "LabelLevel",      "LabelCorrect",     "LabelFailed"};
    const int valueLefts[] = {60, 100, 100, 136, 136, 136};
    const TColor valueColours[] = {clBlue, clBlue, clBlue, clBlue, RGB(0, 128, 0), clRed};
    struct Case {
        int width, height;
        const char* face;
        int size;
        bool bold;
        int infoWidth;
    };
    // 1024 x 768 and 1024 x 769 both give a bar 96 high, yet the second has bold rows with other
    // spacing: the choice goes by the window's height, not the bar's.
    const Case cases[] = {
        {800, 600, "Arial", 7, false, 160},          {1024, 768, "MS Sans Serif", 8, false, 170},
        {1024, 769, "MS Sans Serif", 8, true, 170},  {1280, 1024, "MS Sans Serif", 8, true, 182},
        {1920, 1080, "MS Sans Serif", 8, true, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        if (window) window->Free();
        ControlPanel* bar = Bar(c.width, c.height);
        bar->setInfoMode(2);
        bar->arrange(kArrangeSupervised, true, true, 80, true, true);
        TPanel* info = bar->infoPanel;
        ExpectBounds(info, 8, 8, c.infoWidth, c.height / 8 - 16);
        EXPECT_EQ(info->Color(), RGB(131, 168, 209));
        const int C = bar->ClientHeight(), I = info->Height();
        for (int r = 1; r <= 6; ++r) {
            // For a client height of 96 and an area 80 high, a 768 window puts row 2 at 3 + 12 =
            // 15 and row 6 at 3 + 60 = 63. Above 768 the product is formed before dividing, so row
            // 6 is 6 + 400 / 7 = 63; five steps of 80 / 7 would lose two pixels.
            const int top = c.height <= 600   ? C / 64 + (I / 7 + 1) * (r - 1)
                            : c.height <= 768 ? C / 32 + (I / 7 + 1) * (r - 1)
                                              : C / 16 + ((r - 1) * I) / 7;
            TLabel* caption = bar->infoCaptions[r - 1];
            TLabel* value = bar->infoValues[r - 1];
            EXPECT_EQ(caption->Name(), captions.at(r - 1));
            EXPECT_EQ(value->Name(), values[r - 1]);
            EXPECT_EQ(caption->Parent(), info);
            EXPECT_EQ(caption->Left(), 8);
            EXPECT_EQ(caption->Top(), top) << r;
            EXPECT_EQ(value->Top(), top) << r;
            EXPECT_EQ(value->Left(), valueLefts[r - 1]);
            // Each value runs to 2 pixels before the area's right edge: in an area 170 wide, the
            // first is 170 - 60 - 2 = 108. Automatic sizing has to be off for this width to last.
            EXPECT_EQ(value->Width(), c.infoWidth - valueLefts[r - 1] - 2);
            EXPECT_FALSE(value->AutoSize());
            EXPECT_EQ(value->Font()->Color(), valueColours[r - 1]);
            for (TLabel* l : {caption, value}) {
                EXPECT_EQ(l->Font()->Name(), c.face);
                EXPECT_EQ(l->Font()->Size(), c.size);
                EXPECT_EQ(l->Font()->Style().Contains(fsBold), c.bold);
            }
        }
        EXPECT_EQ(Utf8(bar->infoCaptions[3]->Caption()), "Poziom trudności:");
        TLabel* number = bar->infoValues[6];
        EXPECT_EQ(number->Font()->Size(), 4 * c.size);
        EXPECT_TRUE(number->Font()->Style().Contains(fsBold));
        EXPECT_EQ(number->Alignment(), taCenter);
        // The height comes from the label itself, so this checks that it is centred and leaves 4
        // pixels on either side, not how high it is.
        ExpectBounds(number, 4, (I - number->Height()) / 2, c.infoWidth - 8, number->Height());
        // A long value is cut at the area's edge, not grown past it.
        bar->setInfoText(1, "Ostrelka, ekspr. i bardzo długi dopisek"_pl);
        EXPECT_EQ(bar->infoValues[0]->Width(), c.infoWidth - 62);
    }
}

TEST_F(ControlPanelTest, ArchiveIsReachedByItsFullPathWhateverTheCurrentFolder) {
    const AnsiString path = WriteArchive();
    const std::filesystem::path elsewhere = folder / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // The current folder belongs to the whole process, so it is put back before the assertions,
    // where a failing ASSERT would leave the test early.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere);
    ControlPanel* bar = Bar(1024, 768, path);
    bar->arrange(kArrangeSupervised, true, true, 80, true, true);
    std::filesystem::current_path(previous);
    EXPECT_EQ(bar->archive.error(), 0);
    ASSERT_NE(bar->replayImage->Picture()->Graphic(), nullptr);
    EXPECT_FALSE(bar->replayImage->Picture()->Graphic()->Empty());
    EXPECT_EQ(bar->clock->shownName(0), "std\\clock_0_3C.bmp");
}

TEST_F(ControlPanelTest, MissingArchiveLeavesPictureAndClockBlank) {
    ControlPanel* bar = Bar(1024, 768, (folder / "nowhere" / "kyr_Quimbel.dat").string());
    // The failure is already reported before anything is arranged, and arrange must then still
    // build all the controls.
    EXPECT_EQ(bar->archive.error(), -1);
    bar->arrange(kArrangeSupervised, true, true, 80, true, true);
    const TGraphic* speaker = bar->replayImage->Picture()->Graphic();
    EXPECT_TRUE(speaker == nullptr || speaker->Empty());
    bar->setClock(0.4f);
    // 0.4 of 60 is 24. The frame follows the time although no tile has found a picture, which is
    // why the name below stays empty.
    EXPECT_EQ(bar->clock->frame(), 24);
    EXPECT_EQ(bar->clock->shownName(5), "");
    bar->showMessage(cmDobrze);
    bar->restore(true);
}

TEST_F(ControlPanelTest, ClearAndRearrangeForgetEveryControl) {
    ControlPanel* bar = Bar();
    bar->arrange(kArrangeSupervised, true, true, 80, true, true);
    bar->showMessage(cmDobrze);
    bar->clear();
    // Both lists must be empty: the first counts the controls shown in the bar, the second the
    // components it owns.
    EXPECT_EQ(bar->ControlCount(), 0);
    EXPECT_EQ(bar->ComponentCount(), 0);
    // The casts let pointers of different types stand in one list. One that was not reset would
    // lead the calls below into freed controls.
    for (const void* p :
         {(const void*)bar->PDobrze, (const void*)bar->clock, (const void*)bar->replayImage,
          (const void*)bar->messageLabel, (const void*)bar->infoPanel, (const void*)bar->infoValues[6]})
        EXPECT_EQ(p, nullptr);
    // Everything addressed after a clear is a no-op.
    bar->setClock(0.5f);
    bar->setInfoText(7, "3");
    bar->hideReplay();
    bar->setButtonVisible(true, "PDobrze");
    bar->restore(true);
    // Arranging twice leaves one set of controls.
    bar->arrange(kArrangeIndependent, true, true, 40, true, true);
    // The count is taken after the first arrangement, so controls left over from it would show as
    // a higher number after the second.
    const int once = bar->ComponentCount();
    bar->arrange(kArrangeIndependent, true, true, 40, true, true);
    EXPECT_EQ(bar->ComponentCount(), once);
}

// A window too small for a bar (or one not sized yet) still gets a consistent, empty-ish bar.
TEST_F(ControlPanelTest, TinyOrUnsizedBarsBuildWithoutHarm) {
    // The information area is 16 lower than the bar, which for a height of 4 would give -12. Sizes
    // like that must be brought up to zero, and the fitting of fonts must still end with at least
    // 1.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{30, 4}, std::pair{1024, 1}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        if (window) window->Free();
        window = Window(1024, 768);
        auto* bar = new ControlPanel(window, WriteArchive());
        bar->SetParent(window);
        bar->SetBounds(0, 0, w, h);
        // The second variant is arranged on the same bar, so it also has to clear away what the
        // first one built.
        for (int variant : {kArrangeSupervised, kArrangeIndependent}) {
            bar->setInfoMode(2);
            bar->arrange(variant, true, true, 80, true, true);
            for (int i = 0; i < bar->ControlCount(); ++i) {
                EXPECT_GE(bar->Controls(i)->Width(), 0);
                EXPECT_GE(bar->Controls(i)->Height(), 0);
            }
            ControlButton* main = variant == kArrangeSupervised ? bar->PDobrze : bar->PDalej;
            ASSERT_NE(main, nullptr);
            EXPECT_GE(main->Canvas()->Font()->Size(), 1);
            bar->showMessage(cmPrawidlowe);
            EXPECT_GE(bar->messageLabel->Font()->Size(), 1);
            bar->setClock(0.5f);
            bar->restore(false);
        }
    }
}

// The bar as the window dresses it, drawn; kept as PNGs beside the test for a look.
TEST_F(ControlPanelTest, DrawnBarsOfBothVariants) {
    struct Case {
        int variant, width, height;
    };
    for (const Case& c : {Case{kArrangeSupervised, 1024, 768}, Case{kArrangeIndependent, 1024, 768},
                          Case{kArrangeSupervised, 800, 600}, Case{kArrangeSupervised, 1920, 1080}}) {
        const std::string tag =
            std::to_string(c.variant) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(tag);
        if (window) window->Free();
        ControlPanel* bar = Bar(c.width, c.height);
        bar->setInfoMode(2);
        bar->arrange(c.variant, true, true, c.variant == kArrangeSupervised ? 80 : 40, true, true);
        // The blank message hides the controls and the plain restore brings them back, so the
        // drawing also shows that nothing got lost between the two.
        bar->showMessage(cmNone);
        bar->restore(false);
        bar->setInfoText(1, "Ostrelka, ekspr.");
        bar->setInfoText(2, "00:03:20");
        bar->setInfoText(3, "00:06:40");
        bar->setInfoText(4, "5");
        bar->setInfoText(5, "3");
        bar->setInfoText(6, "1");
        // Comes after arrange, since the lime buttons would otherwise fail the check for a white
        // face.
        Dress(bar);
        bar->setClock(0.35f);
        const platform::RgbaImage image = platform::RenderControl(bar);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height / 8);
        platform::WritePng(image, ::testing::TempDir() + "control_bar_" + tag + ".png");

        ControlButton* main = c.variant == kArrangeSupervised ? bar->PDobrze : bar->PDalej;
        const TRect r = main->BoundsRect();
        // The frame is 3 wide, so a point on the left edge is black, and one 5 pixels in from the
        // corner is past the frame but still clear of the centred caption.
        EXPECT_EQ(Rgb(image, r.Left, r.Top + 10), 0x000000u) << "the frame";
        EXPECT_EQ(Rgb(image, r.Left + 5, r.Top + 5), 0xFFFFFFu) << "the white face";
        int ink = 0; // caption pixels
        // Starts 4 pixels in on all sides, so that the frame is not counted as ink.
        for (int y = r.Top + 4; y < r.Bottom - 4; ++y)
            for (int x = r.Left + 4; x < r.Right - 4; ++x)
                ink += Rgb(image, x, y) != 0xFFFFFFu;
        EXPECT_GT(ink, 50);
        // This point lies in the empty stretch between the information area and the buttons: at
        // 1024 it is x 307, between 178 and 439. The area's own colour is 2 lower in each channel,
        // so the two cannot be mistaken for each other.
        EXPECT_EQ(Rgb(image, c.width * 3 / 10, c.height / 16 - 4), 0x85AAD3u) << "the bar's own colour";
        EXPECT_EQ(Rgb(image, bar->clock->Left() + 3, bar->clock->Top() + bar->clock->Height() / 2),
                  kClockFrame);
        // Rows closer than a line is high (small screens) must not wipe the descenders of the
        // row above: the row labels paint no background of their own.
        for (int row = 0; row < 6; ++row) {
            EXPECT_TRUE(bar->infoCaptions[row]->Transparent());
            EXPECT_TRUE(bar->infoValues[row]->Transparent());
        }

        // A large message covers the whole bar, centred.
        bar->showMessage(cmPrawidlowe);
        const platform::RgbaImage message = platform::RenderControl(bar);
        platform::WritePng(message, ::testing::TempDir() + "control_bar_message_" + tag + ".png");
        // The same point was white face before the message. The rectangle was read earlier and
        // still marks the place of the hidden button.
        EXPECT_EQ(Rgb(message, r.Left + 5, r.Top + 5), 0x85AAD3u) << "the buttons are hidden";
        const TRect m = bar->messageLabel->BoundsRect();
        int text = 0;
        for (int y = m.Top; y < m.Bottom; ++y)
            for (int x = m.Left; x < m.Right; ++x)
                text += Rgb(message, x, y) == 0x000000u;
        // This message is black, so pure black pixels are its letters. More than a tenth of the
        // label's area must be inked, which a blank or barely drawn text would not reach.
        EXPECT_GT(text, m.Width() * m.Height() / 10);
    }
}

} // namespace
