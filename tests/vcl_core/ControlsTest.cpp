// Controls: visibility and enabling, parent trees and child order, alignment, inherited fonts
// and colours, Name->Caption, client areas, hit testing.
#include <vector>

#include "TestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"

namespace {

// A graphic (non-windowed) control and a windowed one, for trees without the real controls.
class TProbeGraphic : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // Lets a test see that an inherited font change reached the control.
    int fontChanges = 0;

protected:
    void FontChanged() override { ++fontChanges; }
};

class TProbeWin : public TWinControl {
public:
    using TWinControl::TWinControl;
};

// Builds a control with owner and parent given separately, so tests can let the two differ. The
// caller must not delete the result as long as owner or parent will do it. The name is optional,
// and an empty one skips SetName.
template <class T>
T* Child(TWinControl* parent, TComponent* owner, int l, int t, int w, int h, const char* name = "") {
    auto* c = new T(owner);
    if (*name) c->SetName(name);
    c->SetBounds(l, t, w, h);
    // The parent comes last, so the control joins the tree with its name and bounds already in
    // place.
    c->SetParent(parent);
    return c;
}

// Reads the children by index, from the back of the painting order to the front.
std::vector<TControl*> ChildList(TWinControl* p) {
    std::vector<TControl*> v;
    for (int i = 0; i < p->ControlCount(); ++i)
        v.push_back(p->Controls(i));
    return v;
}

} // namespace

using ControlTree = HeadlessTest;

// Visible reports the control's own flag, Showing whether it can be seen through the whole parent
// chain. Hiding the panel therefore changes the second but not the first.
TEST_F(ControlTree, VisibleReadsTheOwnFlag) {
    auto form = ShownForm();
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 0, 0, 100, 100);
    auto* button = Child<TProbeWin>(panel, form.get(), 5, 5, 20, 20);
    panel->Hide();
    EXPECT_TRUE(button->Visible());
    EXPECT_FALSE(button->Showing());
    button->Hide();
    // Showing the parent again does not bring back a child that was hidden on its own account.
    panel->Show();
    EXPECT_FALSE(button->Visible());
    button->Show();
    EXPECT_TRUE(button->Showing());
}

// As with visibility, the own flag and the effective state are kept apart. InputEnabled and
// CanFocus take the parents into account, so enabling the panel again restores the child without
// touching it.
TEST_F(ControlTree, DisabledParentBlocksInputButKeepsTheChildsFlag) {
    auto form = ShownForm();
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 0, 0, 100, 100);
    auto* edit = Child<TProbeWin>(panel, form.get(), 5, 5, 20, 20);
    panel->SetEnabled(false);
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(edit->InputEnabled());
    EXPECT_FALSE(edit->CanFocus());
    panel->SetEnabled(true);
    EXPECT_TRUE(edit->InputEnabled());
}

// Graphic controls are drawn by their parent, so they lie below windowed ones and are listed
// first. Moving to front or back shifts a control inside its own half of the list.
TEST_F(ControlTree, ChildrenListGraphicFirstAndBringToFrontStaysWithinItsKind) {
    auto form = ShownForm();
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 0, 0, 100, 100, "P");
    auto* label = Child<TProbeGraphic>(form.get(), form.get(), 0, 0, 50, 20, "L");
    auto* shape = Child<TProbeGraphic>(form.get(), form.get(), 0, 0, 50, 20, "S");
    auto* edit = Child<TProbeWin>(form.get(), form.get(), 0, 0, 50, 20, "E");
    // The label came after the panel but lists (and paints) below it.
    EXPECT_EQ(ChildList(form.get()), (std::vector<TControl*>{label, shape, panel, edit}));
    // From label, shape, panel, edit, each call moves its control to the end of its own kind: the
    // label goes behind the shape in the list, the panel behind the edit.
    label->BringToFront();
    panel->BringToFront();
    EXPECT_EQ(ChildList(form.get()), (std::vector<TControl*>{shape, label, edit, panel}));
    // These two calls undo the previous pair, so the first order returns.
    label->SendToBack();
    edit->BringToFront();
    EXPECT_EQ(ChildList(form.get()), (std::vector<TControl*>{label, shape, panel, edit}));
    // The hit test agrees: where the label and the panel overlap, the panel is hit.
    EXPECT_EQ(form->ControlAtPoint(TPoint{60, 60}), panel);
}

TEST_F(ControlTree, ParentChangeMovesTheSubtreeAndKeepsTheOwner) {
    auto form = ShownForm();
    auto host = Make<TForm>(nullptr);
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 10, 10, 100, 100, "Panel_Quimbel");
    auto* inner = Child<TProbeWin>(panel, form.get(), 5, 5, 20, 20, "Inner");
    panel->SetParent(host.get());
    EXPECT_EQ(form->ControlCount(), 0);
    EXPECT_EQ(host->ControlCount(), 1);
    // The inner control is not touched by the move: its parent is still the panel, and it reaches
    // the new form through it.
    EXPECT_EQ(inner->Parent(), panel);
    EXPECT_EQ(inner->ParentForm(), host.get());
    // Parent and owner are independent. The form still owns both controls and finds them by name,
    // although neither is displayed on it any more.
    EXPECT_EQ(panel->Owner(), form.get());
    EXPECT_EQ(form->FindComponent("Inner"), inner);
    // Making a control the child of its own descendant would close the parent chain into a loop,
    // so it is refused.
    EXPECT_THROW(panel->SetParent(static_cast<TWinControl*>(inner)), EInvalidOperation);
}

TEST_F(ControlTree, ParentDestroysChildrenWhoeverOwnsThem) {
    // Declared before the form, so it is destroyed after it and is still there for its components
    // to leave.
    TComponent owner(nullptr);
    auto form = ShownForm();
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 0, 0, 100, 100);
    Child<TProbeWin>(panel, &owner, 0, 0, 10, 10, "A");
    Child<TProbeGraphic>(panel, &owner, 0, 0, 10, 10, "B");
    EXPECT_EQ(owner.ComponentCount(), 2);
    panel->Free();
    // Both children belonged to this other owner. Being destroyed with the panel also took them
    // off its list, so it will not delete them a second time.
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(form->ControlCount(), 0);
    EXPECT_EQ(form->ComponentCount(), 0);
}

TEST_F(ControlTree, AlignPlacesChildrenAndFollowsParentResize) {
    auto form = ShownForm();
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 0, 0, 200, 100);
    // One row holds an alignment and the rectangles expected before and after the parent grows.
    struct Case {
        TAlign align;
        TRect before; // in a 200x100 parent, with a 20x10 top, 30-wide left
        TRect after;  // parent resized to 300x150
    };
    auto* top = Child<TProbeWin>(panel, form.get(), 7, 7, 50, 10);
    auto* bottom = Child<TProbeWin>(panel, form.get(), 7, 7, 50, 12);
    auto* left = Child<TProbeWin>(panel, form.get(), 7, 7, 30, 5);
    auto* right = Child<TProbeWin>(panel, form.get(), 7, 7, 40, 5);
    auto* client = Child<TProbeGraphic>(panel, form.get(), 7, 7, 5, 5);
    // Top and bottom take the full width, left and right fill the height between them, and the
    // client control gets what is left. In 200x100, with 10 above and 12 below, the sides span 10
    // to 88. Widths of 30 and 40 leave 30 to 160 for the client.
    top->SetAlign(alTop);
    bottom->SetAlign(alBottom);
    left->SetAlign(alLeft);
    right->SetAlign(alRight);
    client->SetAlign(alClient);
    const Case cases[] = {
        {alTop, Rect(0, 0, 200, 10), Rect(0, 0, 300, 10)},
        {alBottom, Rect(0, 88, 200, 100), Rect(0, 138, 300, 150)},
        {alLeft, Rect(0, 10, 30, 88), Rect(0, 10, 30, 138)},
        {alRight, Rect(160, 10, 200, 88), Rect(260, 10, 300, 138)},
        {alClient, Rect(30, 10, 160, 88), Rect(30, 10, 260, 138)},
    };
    // Indexed by the TAlign value, so the order must match the enumeration; the first slot is
    // empty because no row uses it.
    TControl* byAlign[] = {nullptr, top, bottom, left, right, client};
    for (const Case& c : cases)
        EXPECT_EQ(byAlign[c.align]->BoundsRect(), c.before) << "align " << c.align;
    // The fixed sizes stay and the edges follow: 150 - 12 = 138 for the bottom and 300 - 40 = 260
    // for the right.
    panel->SetBounds(0, 0, 300, 150);
    for (const Case& c : cases)
        EXPECT_EQ(byAlign[c.align]->BoundsRect(), c.after) << "align " << c.align;
    // Hiding an aligned control gives its room to the others.
    top->Hide();
    // The client's upper edge moves from 10 to 0, the height of the hidden strip.
    EXPECT_EQ(client->BoundsRect(), Rect(30, 0, 260, 138));
}

TEST_F(ControlTree, ParentFontAndParentColorFollowTheParentUntilSetOwn) {
    auto form = ShownForm();
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 0, 0, 100, 100);
    auto* label = new TProbeGraphic(form.get());
    label->SetParent(panel);
    EXPECT_TRUE(label->ParentFont());
    EXPECT_EQ(label->Font()->Name(), "MS Sans Serif");

    // Changing the panel's font object directly is enough: the label follows at once and still
    // counts as inheriting.
    panel->Font()->SetName("Arial");
    panel->Font()->SetSize(10);
    EXPECT_EQ(label->Font()->Name(), "Arial");
    EXPECT_EQ(label->Font()->Size(), 10);
    EXPECT_TRUE(label->ParentFont());
    EXPECT_FALSE(panel->ParentFont()) << "the panel's own change clears its flag";

    // A change of colour alone detaches the whole font, so the size stops following too and stays
    // at 10.
    label->Font()->SetColor(clRed);
    EXPECT_FALSE(label->ParentFont());
    panel->Font()->SetSize(14);
    EXPECT_EQ(label->Font()->Size(), 10) << "an own font no longer follows";
    // Turning inheritance back on copies the parent's complete font, so the label's own red is
    // lost along with its size.
    label->SetParentFont(true);
    EXPECT_EQ(label->Font()->Size(), 14);
    EXPECT_EQ(label->Font()->Color(), clWindowText);

    // Colours: the same rules.
    panel->SetColor(clSkyBlue);
    EXPECT_EQ(label->Color(), clSkyBlue);
    EXPECT_TRUE(label->ParentColor());
    label->SetColor(clLime);
    EXPECT_FALSE(label->ParentColor());
    panel->SetColor(clYellow);
    EXPECT_EQ(label->Color(), clLime);
    // Takes over the panel's present yellow; the lime set by the label itself is dropped.
    label->SetParentColor(true);
    EXPECT_EQ(label->Color(), clYellow);
}

TEST_F(ControlTree, ReparentedControlTakesTheNewParentsFontAndColor) {
    auto form = ShownForm();
    auto* a = Child<TProbeWin>(form.get(), form.get(), 0, 0, 10, 10);
    auto* b = Child<TProbeWin>(form.get(), form.get(), 0, 0, 10, 10);
    // The number serves as a colour that can be recognised again on the label.
    a->SetColor(14264716);
    b->Font()->SetSize(12);
    auto* label = new TProbeGraphic(form.get());
    label->SetParent(a);
    EXPECT_EQ(label->Color(), 14264716);
    // Joining the first parent may already have counted as a font change, so the comparison starts
    // from the number reached here.
    int before = label->fontChanges;
    label->SetParent(b);
    EXPECT_EQ(label->Font()->Size(), 12);
    EXPECT_GT(label->fontChanges, before) << "an inherited font is a font change (labels re-measure)";
}

// A control without a setting of its own asks its parent, so one flag on the form reaches the edit
// two levels below.
TEST_F(ControlTree, ShowHintInheritsUpTheParentChain) {
    auto form = ShownForm();
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 0, 0, 100, 100);
    auto* edit = Child<TProbeWin>(panel, form.get(), 0, 0, 10, 10);
    EXPECT_FALSE(edit->ShowHint());
    form->SetShowHint(true);
    EXPECT_TRUE(panel->ShowHint());
    EXPECT_TRUE(edit->ShowHint());
    // Setting the value, even to what is the default, ends the inheritance for this control.
    edit->SetShowHint(false);
    EXPECT_FALSE(edit->ParentShowHint());
    // Switching the panel off and on makes a real change pass down the chain; the edit must not
    // pick it up.
    panel->SetShowHint(false);
    panel->SetShowHint(true);
    EXPECT_FALSE(edit->ShowHint());
}

TEST_F(ControlTree, RenameCopiesTheNameIntoAnEqualCaption) {
    struct Case {
        const char* oldName;
        const char* caption;
        const char* newName;
        const char* expected;
    } cases[] = {
        {"", "", "Quimbel7", "Quimbel7"}, // unnamed, empty caption
        {"EPoziom", "EPoziom", "QuimbelEPoziom", "QuimbelEPoziom"},
        {"EPoziom", "12", "QuimbelEPoziom", "12"},   // a real caption stays
        {"LInfo", "linfo", "QuimbelLInfo", "linfo"}, // the comparison is exact
    };
    for (const Case& c : cases) {
        TProbeGraphic label(nullptr);
        label.SetName(c.oldName);
        // The caption is set after the first name, because naming the control can fill the caption
        // by itself. In the opposite order the row's caption might not be the one in force at the
        // rename.
        label.SetCaption(c.caption);
        label.SetName(c.newName);
        EXPECT_EQ(label.Caption(), c.expected) << c.oldName << " -> " << c.newName;
        EXPECT_EQ(label.Text(), label.Caption());
    }
}

// A frame takes 3 pixels at each side and at the bottom, and 25 at the top, or 19 for a tool
// window. For bsDialog, 630 - 6 = 624 and 425 - 28 = 397. A border width of 8 then takes another
// 16 from both sizes and moves the origin from 3,25 to 11,33.
TEST_F(ControlTree, ClientAreaOfFormsByBorderStyle) {
    struct Case {
        TFormBorderStyle style;
        int borderWidth;
        int clientW, clientH;
        TPoint origin;
    } cases[] = {
        {bsNone, 0, 630, 425, {0, 0}},    {bsNone, 8, 614, 409, {8, 8}},
        {bsDialog, 0, 624, 397, {3, 25}}, {bsDialog, 8, 608, 381, {11, 33}},
        {bsSingle, 0, 624, 397, {3, 25}}, {bsToolWindow, 0, 624, 403, {3, 19}},
    };
    for (const Case& c : cases) {
        auto f = Make<TForm>(nullptr);
        f->SetBorderStyle(c.style);
        f->SetBorderWidth(c.borderWidth);
        // Bounds are the outer size, so they are the same for every row while the client area
        // varies with style and border.
        f->SetBounds(0, 0, 630, 425);
        EXPECT_EQ(f->ClientWidth(), c.clientW) << c.style << "/" << c.borderWidth;
        EXPECT_EQ(f->ClientHeight(), c.clientH) << c.style << "/" << c.borderWidth;
        EXPECT_EQ(f->ClientOrigin(), c.origin);
        f->SetClientWidth(608);
        EXPECT_EQ(f->ClientWidth(), 608);
        // The frame's share of the width is kept when the client width is set: for bsDialog
        // without border, 630 - 624 + 608 = 614.
        EXPECT_EQ(f->Width(), 630 - c.clientW + 608);
    }
    // A panel's client area is its whole size.
    TProbeWin panel(nullptr);
    panel.SetBounds(0, 0, 185, 41);
    EXPECT_EQ(panel.ClientWidth(), 185);
    EXPECT_EQ(panel.ClientHeight(), 41);
}

// The controls overlap on purpose, so that each point decides between candidates. Windowed
// children are tried along with graphic ones, and a point that hits none of them belongs to the
// form.
TEST_F(ControlTree, HitTestRules) {
    auto form = ShownForm();
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 100, 100, 100, 100, "Panel");
    auto* inPanel = Child<TProbeGraphic>(panel, form.get(), 10, 10, 30, 30, "InPanel");
    auto* label = Child<TProbeGraphic>(form.get(), form.get(), 0, 0, 50, 50, "Label");
    auto* disabledLabel = Child<TProbeGraphic>(form.get(), form.get(), 60, 0, 30, 30, "Disabled");
    auto* hiddenWin = Child<TProbeWin>(form.get(), form.get(), 0, 0, 40, 40, "Hidden");
    // Created after the first label and so above it; the two share the square from 20,20 to 50,50.
    auto* overLabel = Child<TProbeGraphic>(form.get(), form.get(), 20, 20, 50, 50, "Over");
    disabledLabel->SetEnabled(false);
    // Though windowed, and so above the labels, it must not catch the point 5,5 while hidden.
    hiddenWin->Hide();
    struct Case {
        TPoint p;
        TControl* expected;
    } cases[] = {
        {{5, 5}, label},          // hidden windowed child is skipped
        {{25, 25}, overLabel},    // topmost graphic
        {{65, 5}, form.get()},    // disabled graphic is transparent
        {{115, 115}, inPanel},    // descends into the windowed child
        {{105, 105}, panel},      // the windowed child itself
        {{199, 199}, panel},      // right and bottom exclusive: last pixel in
        {{200, 200}, form.get()}, // first pixel out
        {{300, 250}, form.get()},
    };
    // Points are in form coordinates. For the point 115,115 the panel at 100,100 leaves 15,15
    // inside it, which falls within its child at 10,10 with size 30x30.
    for (const Case& c : cases)
        EXPECT_EQ(form->ControlAtPoint(c.p), c.expected) << c.p.x << "," << c.p.y;
}

// Click called from code goes straight to the handler; the enabled and visible flags do not stop
// it.
TEST_F(ControlTree, ClickRunsOnClickWhateverEnabledOrVisible) {
    TProbeGraphic button(nullptr);
    int clicks = 0;
    button.OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, &button);
        ++clicks;
    };
    button.SetEnabled(false);
    button.Hide();
    button.Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlTree, OnResizeRunsSynchronouslyOnEveryClientSizeChange) {
    TProbeWin panel(nullptr);
    int resizes = 0;
    panel.OnResize = [&](TObject*) { ++resizes; };
    panel.SetBounds(0, 0, 100, 100);
    EXPECT_EQ(resizes, 1);
    panel.SetLeft(50);
    EXPECT_EQ(resizes, 1) << "a move is no resize";
    // A border of 4 narrows the client area from 100 to 92 while the bounds stay the same, and
    // that alone counts as a resize.
    panel.SetBorderWidth(4);
    EXPECT_EQ(resizes, 2) << "the client area shrank";
    // The width is already 100, so nothing changes and the handler does not run.
    panel.SetWidth(100);
    EXPECT_EQ(resizes, 2);
}

TEST_F(ControlTree, ClientToScreenAcrossFramesAndBorders) {
    auto form = Make<TForm>(nullptr);
    form->SetBorderStyle(bsDialog);
    form->SetBorderWidth(8);
    form->SetBounds(100, 50, 400, 300);
    auto* panel = Child<TProbeWin>(form.get(), form.get(), 10, 20, 100, 100);
    // The horizontal sum is form position, frame, border width, panel position and the point
    // itself: 100 + 3 + 8 + 10 + 1 = 122. The vertical one uses the 25-pixel top of the dialog
    // frame: 50 + 25 + 8 + 20 + 2 = 105.
    EXPECT_EQ(panel->ClientToScreen(TPoint{1, 2}), (TPoint{100 + 3 + 8 + 10 + 1, 50 + 25 + 8 + 20 + 2}));
    // The two conversions must cancel out, whatever frames and borders lie between.
    EXPECT_EQ(panel->ScreenToClient(panel->ClientToScreen(TPoint{7, 9})), (TPoint{7, 9}));
}
