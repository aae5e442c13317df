// Painting a control tree: order (own paint, graphic children, windowed children), placement,
// clipping, hidden subtrees, form frames, and the PNG written from the picture.
#include "tests/support/TestFolder.h"
#include <gtest/gtest.h>

#include <cairo.h>

#include <stdexcept>
#include <string>

#include "PixelSupport.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Forms.h"

namespace {

// A graphic control that fills itself with its colour and marks its own (0, 0) pixel.
class Block : public TGraphicControl {
public:
    // The corner colour defaults to clNone, which Paint takes as no mark. Pass one when a test
    // must see where the block's own (0, 0) lands after placement and clipping.
    Block(TComponent* owner, TColor color, TColor corner = clNone)
        : TGraphicControl(owner), m_corner(corner) {
        SetColor(color);
    }
    void Paint(TCanvas& canvas) override {
        // Counted before any drawing, so a paint that throws still counts and a value of 0 means
        // Paint was not called.
        paints++;
        canvasSeen = &canvas;
        // Set on every paint because the corner mark below leaves the brush in m_corner, and this
        // canvas keeps its settings from one paint to the next.
        canvas.Brush()->SetColor(Color());
        canvas.FillRect(TRect{0, 0, Width(), Height()});
        if (m_corner != clNone) {
            canvas.Brush()->SetColor(m_corner);
            canvas.FillRect(TRect{0, 0, 1, 1});
        }
        // Thrown while the canvas is still aimed at the picture, so the renderer has to clear the
        // target while the exception unwinds.
        if (throwInPaint) throw std::runtime_error("paint failed");
    }
    int paints = 0;
    // Kept to compare addresses with Canvas(); the block does not own it.
    TCanvas* canvasSeen = nullptr;
    bool throwInPaint = false;

private:
    TColor m_corner;
};

// A windowed control that paints nothing itself: only its background shows.
class Box : public TCustomControl {
public:
    Box(TComponent* owner, TColor color) : TCustomControl(owner) { SetColor(color); }
};

// A windowed control without a canvas of its own, marking its (0, 0) pixel.
class Marker : public TWinControl {
public:
    Marker(TComponent* owner, TColor color) : TWinControl(owner) { SetColor(color); }
    void Paint(TCanvas& canvas) override {
        canvas.Brush()->SetColor(clBlack);
        canvas.FillRect(TRect{0, 0, 1, 1});
    }
};

// The parent is both owner and visual parent, and the tests do not delete the children themselves.
// Extra arguments follow the owner: Child<Block>(&root, 0, 0, 5, 5, clBlue) constructs
// Block(&root, clBlue) and leaves the corner at clNone.
template <class T, class... A>
T* Child(TWinControl* parent, int left, int top, int width, int height, A&&... args) {
    auto* c = new T(parent, std::forward<A>(args)...);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// Roots on the stack die with the test body, and forms are freed at its end, so the controls are
// gone before TearDown takes the backend away. A new test has to keep that order.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { platform::UseHeadlessBackend(); }
    void TearDown() override { platform::SetBackend(nullptr); }
};

} // namespace

TEST_F(RendererTest, WindowedChildrenLieAboveLaterGraphicSiblings) {
    Box root(nullptr, clWhite);
    root.SetBounds(0, 0, 100, 80);
    Child<Box>(&root, 10, 10, 40, 40, clRed);    // windowed, created first
    Child<Block>(&root, 30, 30, 40, 40, clBlue); // graphic, created later
    Child<Block>(&root, 60, 30, 20, 20, clLime); // graphic above the blue one
    const platform::RgbaImage image = platform::RenderControl(&root);
    // Asserted rather than expected: PixelAt does not check coordinates, so the probes below rely
    // on a picture of this size.
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 80);
    // Red covers 10 to 49 on both axes and blue 30 to 69. At (45, 45) they overlap and red wins
    // although blue was created later; (50, 50) is one past red, so blue shows. At (65, 35) two
    // graphic siblings overlap and the later one, lime, wins. (69, 69) and (79, 49) are the last
    // pixels of blue and lime.
    struct Probe {
        int x, y;
        TColor color;
    } probes[] = {{5, 5, clWhite},  {15, 15, clRed},  {45, 45, clRed},  {50, 50, clBlue},  {35, 65, clBlue},
                  {65, 35, clLime}, {69, 69, clBlue}, {79, 49, clLime}, {80, 50, clWhite}, {99, 79, clWhite}};
    for (const Probe& p : probes)
        EXPECT_EQ(PixelAt(image, p.x, p.y), Rgb(p.color)) << p.x << "," << p.y;
}

TEST_F(RendererTest, HiddenControlsAndTheirChildrenAreSkipped) {
    Box root(nullptr, clWhite);
    root.SetBounds(0, 0, 60, 40);
    Box* hidden = Child<Box>(&root, 0, 0, 30, 40, clRed);
    Block* inside = Child<Block>(hidden, 0, 0, 10, 10, clBlue);
    Block* hiddenLabel = Child<Block>(&root, 30, 0, 30, 40, clLime);
    hidden->Hide();
    hiddenLabel->Hide();
    const platform::RgbaImage image = platform::RenderControl(&root);
    // Threshold 1 counts a difference of one step in one channel as ink, so an empty box means a
    // wholly white picture.
    EXPECT_EQ(InkBox(image, Rgb(clWhite), 1), TRect{});
    // The picture alone could not tell a skipped child from one painted over; the counter shows
    // that the hidden parent's subtree was not entered.
    EXPECT_EQ(inside->paints, 0);
    EXPECT_TRUE(inside->Visible()); // its own flag is untouched
    hidden->Show();
    EXPECT_EQ(PixelAt(platform::RenderControl(&root), 5, 5), Rgb(clBlue));
    // The render after Show() is the first to reach the child, and it paints it once.
    EXPECT_EQ(inside->paints, 1);
}

TEST_F(RendererTest, ChildrenArePlacedInTheirParentsClientAreaAndClippedToIt) {
    Box root(nullptr, clWhite);
    root.SetBounds(0, 0, 100, 60);
    Box* nested = Child<Box>(&root, 50, 10, 40, 20, clYellow);
    // Two pixels go on each side of the 40 x 20 box at (50, 10), leaving a client area of x 52 to
    // 87 and y 12 to 27.
    nested->SetBorderWidth(2);
    Block* big = Child<Block>(nested, 0, 0, 200, 200, clBlue, clRed); // far larger than its parent
    Marker* marker = Child<Marker>(&root, 5, 40, 10, 10, clLime);
    // Spans -5 to 4 on both axes, so its red corner falls at (-5, -5), outside the picture.
    Block* offLeft = Child<Block>(&root, -5, -5, 10, 10, clGreen, clRed);
    const platform::RgbaImage image = platform::RenderControl(&root);
    // Client origin of the nested box is (52, 12); its border stays in its own colour.
    EXPECT_EQ(PixelAt(image, 52, 12), Rgb(clRed));
    EXPECT_EQ(PixelAt(image, 53, 13), Rgb(clBlue));
    // The last client pixel. With (88, 28) below, it pins the clip to the client area rather than
    // to the box's outer bounds.
    EXPECT_EQ(PixelAt(image, 87, 27), Rgb(clBlue));
    EXPECT_EQ(PixelAt(image, 51, 11), Rgb(clYellow));
    EXPECT_EQ(PixelAt(image, 88, 28), Rgb(clYellow));
    // This point and (70, 35) lie within the block's unclipped 200 x 200 extent but outside the
    // nested box, so blue here would mean the clip was lost.
    EXPECT_EQ(PixelAt(image, 95, 15), Rgb(clWhite));
    EXPECT_EQ(PixelAt(image, 70, 35), Rgb(clWhite));
    // A windowed control without its own canvas paints at its own corner too.
    EXPECT_EQ(PixelAt(image, 5, 40), Rgb(clBlack));
    EXPECT_EQ(PixelAt(image, 6, 41), Rgb(clLime));
    // A child partly outside: its corner pixel is cut off, the rest shows.
    EXPECT_EQ(PixelAt(image, 0, 0), Rgb(clGreen));
    EXPECT_EQ(PixelAt(image, 4, 4), Rgb(clGreen));
    EXPECT_EQ(PixelAt(image, 5, 5), Rgb(clWhite));
    (void)big;
    (void)marker;
    (void)offLeft;
}

TEST_F(RendererTest, GraphicControlsPaintOnTheirOwnCanvas) {
    Box root(nullptr, clWhite);
    root.SetBounds(0, 0, 20, 20);
    Block* block = Child<Block>(&root, 0, 0, 5, 5, clBlue);
    // An unusual value set before rendering: a canvas created or reset for the paint would not
    // still have it afterwards.
    block->Canvas()->Font()->SetHeight(-30);
    platform::RenderControl(&root);
    EXPECT_EQ(block->canvasSeen, block->Canvas());
    EXPECT_EQ(block->Canvas()->Font()->Height(), -30); // persists between paints
    EXPECT_EQ(block->Canvas()->Target(), nullptr);     // only targeted while painting
}

TEST_F(RendererTest, APaintThatThrowsLeavesNoDanglingTarget) {
    Box root(nullptr, clWhite);
    root.SetBounds(0, 0, 20, 20);
    Block* block = Child<Block>(&root, 0, 0, 5, 5, clBlue);
    block->throwInPaint = true;
    // The exception must reach the caller, not be swallowed by the renderer.
    EXPECT_THROW(platform::RenderControl(&root), std::runtime_error);
    EXPECT_EQ(block->Canvas()->Target(), nullptr);
    block->throwInPaint = false;
    // The same tree renders normally once the block stops throwing, so the failed paint left
    // nothing behind that blocks the next one.
    EXPECT_EQ(PixelAt(platform::RenderControl(&root), 2, 2), Rgb(clBlue));
}

TEST_F(RendererTest, EmptyAndNullRootsGiveEmptyPictures) {
    EXPECT_TRUE(platform::RenderControl(nullptr).Empty());
    Box root(nullptr, clWhite);
    // One zero dimension is enough for an empty picture, even with a height of 10.
    root.SetBounds(0, 0, 0, 10);
    EXPECT_TRUE(platform::RenderControl(&root).Empty());
}

TEST_F(RendererTest, BorderedFormHasFrameAndCaptionBar) {
    TForm* form = NewComponent<TForm>(nullptr);
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons(TBorderIcons{biSystemMenu});
    form->SetBorderWidth(8);
    form->SetBounds(0, 0, 200, 150);
    form->SetColor(clSkyBlue);
    form->SetCaption("Przyspieszenie"_pl);
    Child<Block>(form, 0, 0, 10, 10, clRed);
    const platform::RgbaImage image = platform::RenderForm(form);
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 150);
    // Positions below are derived from the insets, so they hold whatever the thickness of the
    // frame and the caption bar. Client (0, 0) lies a further 8 pixels in, because of BorderWidth.
    const TRect in = form->FrameInsets();
    EXPECT_EQ(PixelAt(image, 0, 0), 0x646464u);                     // outer edge
    EXPECT_EQ(PixelAt(image, 1, 75), 0xB4B4B4u);                    // side frame
    EXPECT_EQ(PixelAt(image, 100, in.Top - 2), 0x99B4D1u);          // caption bar (right of the text)
    EXPECT_EQ(PixelAt(image, in.Left, in.Top), Rgb(clSkyBlue));     // BorderWidth margin in the form colour
    EXPECT_EQ(PixelAt(image, in.Left + 8, in.Top + 8), Rgb(clRed)); // the child at client (0, 0)
    // The last pixel inside the frame at the bottom right; it belongs to the BorderWidth margin,
    // so it has the form colour.
    EXPECT_EQ(PixelAt(image, 199 - in.Right, 149 - in.Bottom), Rgb(clSkyBlue));
    // The caption text is drawn in the bar, left of the close box.
    const platform::RgbaImage barOnly = [&] {
        // Copies the bar into a picture of its own so that InkBox sees no client pixels. The left
        // inset stands for the thickness of the top frame, so rows run from in.Left to in.Top - 1;
        // 120 of the 200 columns leave out the right end with the close box.
        platform::RgbaImage crop;
        crop.width = 120;
        crop.height = in.Top - in.Left;
        for (int y = in.Left; y < in.Top; ++y)
            for (int x = 0; x < 120; ++x)
                crop.pixels.push_back(image.pixels[size_t(y) * 200 + x]);
        return crop;
    }();
    EXPECT_GT(InkBox(barOnly, 0x99B4D1u).Width(), 40);
    form->Free();
}

TEST_F(RendererTest, BorderlessFormIsAllClientArea) {
    TForm* form = NewComponent<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 50, 40);
    form->SetColor(10801789);
    Child<Block>(form, 0, 0, 5, 5, clRed);
    const platform::RgbaImage image = platform::RenderForm(form);
    EXPECT_EQ(PixelAt(image, 0, 0), Rgb(clRed));
    // TColor keeps red in the low byte, while the picture has it in bits 16 to 23, hence Rgb():
    // 10801789 is 0xA4D27D as a TColor and 0x7DD2A4 as a pixel.
    EXPECT_EQ(PixelAt(image, 49, 39), Rgb(10801789));
    form->Free();
}

TEST_F(RendererTest, PngHoldsThePicture) {
    Box root(nullptr, clWhite);
    root.SetBounds(0, 0, 64, 48);
    Child<Box>(&root, 8, 8, 16, 16, clRed);
    Child<Block>(&root, 30, 20, 20, 20, clBlue);
    const platform::RgbaImage image = platform::RenderControl(&root);
    const std::string path = testsupport::TestTempDir() + "render_tree.png";
    ASSERT_TRUE(platform::WritePng(image, path));
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns a surface in an error state, not null, so the status has to be
    // checked before the size and data are used.
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(back), 64);
    ASSERT_EQ(cairo_image_surface_get_height(back), 48);
    const auto* data = cairo_image_surface_get_data(back);
    // Rows are stepped by the stride, which is in bytes and may exceed width * 4. The top byte of
    // each pixel is masked off, as PixelAt does.
    const int stride = cairo_image_surface_get_stride(back);
    int mismatches = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            mismatches +=
                (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != PixelAt(image, x, y);
    // One check on a count, so that a wrong picture gives one failure instead of up to 3072.
    EXPECT_EQ(mismatches, 0);
    cairo_surface_destroy(back);
}

TEST_F(RendererTest, PngRefusesEmptyOrBrokenPicturesAndBadPaths) {
    EXPECT_FALSE(platform::WritePng(platform::RgbaImage{}, testsupport::TestTempDir() + "empty.png"));
    platform::RgbaImage broken;
    broken.width = 10;
    broken.height = 10;
    // 10 x 10 needs 100 pixels; writing from these 5 would read past the end of the vector.
    broken.pixels.resize(5);
    EXPECT_FALSE(platform::WritePng(broken, testsupport::TestTempDir() + "broken.png"));
    platform::RgbaImage fine;
    // A valid 1 x 1 picture, which leaves the path as the reason for the refusal: the folder does
    // not exist and WritePng is expected not to create it.
    fine.width = fine.height = 1;
    fine.pixels = {platform::PackOpaque(1, 2, 3)};
    EXPECT_FALSE(platform::WritePng(fine, testsupport::TestTempDir() + "no/such/folder/x.png"));
}
