// The renderer's parts for the screen: message dialogs as forms, hint windows, and pictures
// scaled once for their place and kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "PixelSupport.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/DialogForm.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"

namespace {

namespace fs = std::filesystem;

// RENDER_TEST_ARTIFACTS has to be defined by the build as a folder path. An existing folder is
// fine, and a failed write marks the test as failed without stopping it.
void Keep(const platform::RgbaImage& image, const std::string& name) {
    const fs::path dir = RENDER_TEST_ARTIFACTS;
    fs::create_directories(dir);
    EXPECT_TRUE(platform::WritePng(image, (dir / name).string()));
}

// A bitmap whose pixels the test sets directly.
class PixelBitmap : public TBitmap {
public:
    using TGraphic::SetImage;
};

class ScreenParts : public ::testing::Test {
protected:
    // The fixed screen size keeps results independent of the machine's real screen. Forms have to
    // be freed in the test body, before TearDown removes the backend.
    void SetUp() override { platform::UseHeadlessBackend().SetScreenSize(1024, 768); }
    void TearDown() override { platform::SetBackend(nullptr); }
};

TEST_F(ScreenParts, AMessageDialogShowsItsIconTextAndButtonsWithTheDefaultMarked) {
    platform::DialogRequest request;
    request.kind = platform::DialogKind::MessageDlg;
    request.caption = "Błąd"_pl;
    request.text = "Wartość spoza zakresu 1..60.\nPopraw czas treningu."_pl;
    request.buttons = {mrYes, mrNo, mrCancel};
    request.defaultResult = mrNo;
    request.cancelResult = mrCancel;
    request.style = mtError;
    // The caller owns the returned form and frees it at the end of the test.
    TForm* form = platform::CreateDialogForm(request);
    const platform::RgbaImage image = platform::RenderForm(form);
    Keep(image, "message-dialog.png");

    // Centred on the screen when shown, wide enough for its text and its three buttons.
    EXPECT_EQ(form->Position(), poScreenCenter);
    auto* text = dynamic_cast<TLabel*>(form->FindComponent("DialogText"));
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->Left() + text->Width(), form->ClientWidth());
    const TRect in = form->FrameInsets();

    // The error icon: a red disc at the top left of the client area, left of the text.
    const TPoint iconCentre{in.Left + 12 + 16, in.Top + 12 + 16};
    // Eight pixels up and left of the centre is about 11.3 from it, inside a disc that fills the
    // 32 pixel icon. As a TColor, 0x0000C0 is red, so the pixel reads 0xC00000.
    EXPECT_EQ(PixelAt(image, iconCentre.x - 8, iconCentre.y - 8), Rgb(TColor(0x0000C0)));
    EXPECT_GT(text->Left(), 12 + 32);
    // The text is drawn where its label is.
    const TRect textArea{in.Left + text->Left(), in.Top + text->Top(), in.Left + text->Left() + text->Width(),
                         in.Top + text->Top() + text->Height()};
    // Counts pixels whose blue byte is below 0x60, which picks out dark letters and passes over
    // their pale edges.
    int ink = 0;
    for (int y = textArea.Top; y < textArea.Bottom; ++y)
        for (int x = textArea.Left; x < textArea.Right; ++x)
            ink += (PixelAt(image, x, y) & 0xFF) < 0x60;
    EXPECT_GT(ink, 100);
    EXPECT_GT(text->Height(), 2 * 12) << "two lines";

    // Three buttons in one row along the bottom, in display order; the default one ("Nie")
    // carries the black default frame and the focus.
    std::vector<TButton*> buttons;
    // The form names each button after its result code, so the vector follows the order of
    // request.buttons: 0 is mrYes, 1 is mrNo, 2 is mrCancel.
    for (int result : request.buttons)
        buttons.push_back(dynamic_cast<TButton*>(form->FindComponent("DialogButton" + IntToStr(result))));
    // A missing component and one of another type both end up null here, so this has to come
    // before the buttons are used.
    for (TButton* b : buttons)
        ASSERT_NE(b, nullptr);
    EXPECT_EQ(buttons[0]->Caption(), "&Tak");
    EXPECT_EQ(buttons[1]->Caption(), "&Nie");
    EXPECT_EQ(buttons[2]->Caption(), "Anuluj");
    EXPECT_LT(buttons[0]->Left(), buttons[1]->Left());
    EXPECT_LT(buttons[1]->Left(), buttons[2]->Left());
    EXPECT_EQ(buttons[0]->Top(), buttons[2]->Top());
    EXPECT_GT(buttons[0]->Top(), text->Top() + text->Height());
    // Index 1 is mrNo, the request's defaultResult; the first button does not become the default
    // by position.
    EXPECT_TRUE(buttons[1]->Default());
    EXPECT_EQ(form->ActiveControl(), buttons[1]);
    form->Free();
}

TEST_F(ScreenParts, ABoxWithoutAnIconStartsItsTextAtTheMargin) {
    platform::DialogRequest request;
    request.kind = platform::DialogKind::MessageBox;
    request.caption = "Ostrelka";
    request.text = "Koniec.";
    request.buttons = {1};
    request.defaultResult = 1;
    request.cancelResult = 1;
    TForm* form = platform::CreateDialogForm(request);
    auto* text = dynamic_cast<TLabel*>(form->FindComponent("DialogText"));
    ASSERT_NE(text, nullptr);
    // The same 12 pixel margin the icon has in an error dialog, where the text starts beyond 12 +
    // 32 instead.
    EXPECT_EQ(text->Left(), 12);
    EXPECT_EQ(form->FindComponent("DialogIcon"), nullptr);
    // A short text does not shrink the box below 200 pixels.
    EXPECT_GE(form->ClientWidth(), 200);
    form->Free();
}

TEST_F(ScreenParts, AHintIsItsTextOnTheHintColourInAFrame) {
    const AnsiString text = "Sprawdź dźwięk"_pl;
    const TSize size = platform::HintSize(text);
    // Leaves 10 white pixels on every side of the hint, so that drawing outside its rectangle
    // would show.
    CanvasOnSurface surface(size.cx + 20, size.cy + 20, clWhite);
    platform::PaintHint(surface.target, TRect{10, 10, 10 + size.cx, 10 + size.cy}, text);
    const platform::RgbaImage image = surface.Image();
    EXPECT_EQ(PixelAt(image, 10, 10), 0x000000u) << "frame";
    EXPECT_EQ(PixelAt(image, 11, 11), Rgb(clInfoBk));
    EXPECT_EQ(PixelAt(image, 9, 9), 0xFFFFFFu) << "nothing outside";
    // The white surround has to stay under the threshold of 120, or the box would start at 0. The
    // black frame counts as ink, so the bounds cover frame and text together.
    const TRect inkBox = InkBox(image, Rgb(clInfoBk), 120);
    EXPECT_GE(inkBox.Left, 10);
    EXPECT_LE(inkBox.Right, 10 + size.cx);
}

TEST_F(ScreenParts, AStretchedPictureIsScaledOnceForItsPlaceAndFollowsChanges) {
    TForm* form = NewComponent<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 120);
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 150, 90);
    image->SetStretch(true);
    platform::RgbaImage source;
    source.width = 4;
    source.height = 3;
    source.pixels.assign(12, 0xFF2060A0u);
    // One red pixel at the top left makes the picture uneven, so a copy that is flipped or shifted
    // would not match. Stretched from 4 x 3 to 150 x 90, each source pixel covers 37.5 x 30, and
    // (12, 12) falls in the red one.
    source.pixels[0] = 0xFFFF0000u;
    auto bitmap = std::make_unique<PixelBitmap>();
    bitmap->SetImage(source);
    image->Picture()->SetGraphic(bitmap.get());

    const platform::RgbaImage first = platform::RenderForm(form);
    // Nothing changes between the two renders, so the second can use the copy kept from the first.
    const platform::RgbaImage second = platform::RenderForm(form);
    EXPECT_TRUE(first.pixels == second.pixels) << "the kept copy paints as the first paint did";

    // Exactly what a stretched draw of the picture gives.
    CanvasOnSurface reference(200, 120, form->Color());
    // The right and bottom edges are exclusive: 10 + 150 and 10 + 90, the same place as the
    // control's bounds. (159, 99) below is therefore the last pixel of the picture.
    reference.canvas.StretchDraw(TRect{10, 10, 160, 100}, source);
    const platform::RgbaImage expected = reference.Image();
    for (auto [x, y] : {std::pair{12, 12}, {80, 50}, {159, 99}, {40, 30}})
        EXPECT_EQ(PixelAt(first, x, y), PixelAt(expected, x, y)) << x << "," << y;

    // A new place or a new picture gives a new copy.
    image->SetBounds(10, 10, 60, 40);
    const platform::RgbaImage smaller = platform::RenderForm(form);
    // The control now ends at (70, 50), so a copy kept at the old size would still cover (100,
    // 80).
    EXPECT_EQ(PixelAt(smaller, 100, 80), Rgb(form->Color()));
    // Both points map to the plain part of the source, (50, 30) to column 2 and row 1, (80, 50) to
    // column 1 and row 1, so the colour must agree although the scale differs.
    EXPECT_EQ(PixelAt(smaller, 50, 30), PixelAt(first, 80, 50));
    // Size and place stay as they were and only the pixels change, so a copy matched by its
    // dimensions alone would show the old colours.
    source.pixels.assign(12, 0xFF00FF00u);
    bitmap->SetImage(source);
    image->Picture()->SetGraphic(bitmap.get());
    EXPECT_EQ(PixelAt(platform::RenderForm(form), 30, 30), 0x00FF00u);
    form->Free();
}

} // namespace
