/*
 * Lays out the control bar from its own width and height, then changes its children in place until
 * the next arrangement. arrange starts with clear, which frees the old children and nulls the
 * member pointers, so handlers, text colours, info texts and the clock's fraction have to be set
 * after it. Buttons are later found by component name or by slot, and a request for a control the
 * arrangement lacks does nothing. showMessage hides the direct children without touching their
 * Tag, and restore reads that Tag to decide which to show again.
 */
#include "chrome/ControlPanel.h"

#include <algorithm>

#include "archive/FixedNames.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Canvas.h"

namespace {

const TColor kGreen = RGB(0, 128, 0);
const TColor kRed = RGB(255, 0, 0);
const TColor kBlue = RGB(0, 0, 255);

struct ButtonColour {
    const char* name;
    TColor colour;
};

// Matched against the component name, not the caption, so a button renamed in arrange loses its
// fixed colour unless it is renamed here too.
const ButtonColour kButtonColours[] = {
    {"PDobrze", kGreen}, {"PZle", kRed}, {"PMinalCzas", kBlue}, {"PDalej", kBlue},
    {"PTak", kGreen},    {"PNie", kRed}, {"PGotowe", kBlue},    {"PNext", kBlue},
};

struct InfoRow {
    const char* captionName;
    const char* caption;
    const char* valueName;
    int valueLeft;
    TColor colour;
};

// Rows 1 to 6 in display order; row 7, the big level number, is built apart. valueLeft is in
// pixels from the info area's left edge, and the colour goes to the value, not to its caption.
const InfoRow kInfoRowTable[ControlPanel::kInfoRows - 1] = {
    {"LabelNazwa", "Moduł:"_pl, "LabelModuleName", 60, kBlue},
    {"LabelCzasMiniony", "Czas pracy:", "LabelTimeExpired", 100, kBlue},
    {"LabelCzasPozostaly", "Czas do końca:"_pl, "LabelTimeLeft", 100, kBlue},
    {"LabelPoziomTrudn", "Poziom trudności:"_pl, "LabelLevel", 136, kBlue},
    {"LabelPoprawne", "Odp. poprawne:", "LabelCorrect", 136, kGreen},
    {"LabelBledne", "Odp. błędne:"_pl, "LabelFailed", 136, kRed},
};

struct MessageKind {
    const char* text;
    TColor colour;
};

// Indexed by TControlMessage, so the order here must follow that enum.
const MessageKind kMessages[] = {
    {"DOBRZE", kGreen},
    {"ŹLE"_pl, kRed},
    {"MINĄŁ CZAS"_pl, clBlack},
    {"PROSZĘ POPRAWIĆ"_pl, clBlack},
    {"PRAWIDŁOWE WYKONANIE"_pl, clBlack},
    {" ", clBlack},
};

// Fitting stops here whatever the limits: a text engine that measures nothing must not keep
// the window growing a font for ever.
constexpr int kMaxFitPoints = 1000;

// Changes a copy of the style set and writes it back, so the font's other styles survive.
void SetFontStyleBold(TFont& font, bool bold) {
    TFontStyles style = font.Style();
    if (bold)
        style << fsBold;
    else
        style >> fsBold;
    font.SetStyle(style);
}

} // namespace

ControlPanel::ControlPanel(TComponent* owner, const AnsiString& archivePath)
    : TPanel(owner), archive(archivePath) {
    infoShown = true;
    margin = 0.06f;
    SetBevelWidth(1);
    SetBevelInner(bvRaised);
    SetBevelOuter(bvSpace);
    SetColor(RGB(133, 170, 211));
    SetCaption("");
    boldMessage = boldButtons = false;
    clear();
    infoMode = 1;
}

// Clearing here, before the members are destroyed, matters for the clock: it borrows the archive
// member and must go first.
ControlPanel::~ControlPanel() {
    clear();
}

void ControlPanel::clear() {
    // Freeing a child takes it out of Controls, so counting down keeps the remaining indexes
    // valid. The info labels belong to infoPanel and go with it; their pointers are just nulled
    // below.
    for (int i = ControlCount() - 1; i >= 0; --i) {
        TControl* child = Controls(i);
        child->Free();
    }
    PTak = PNie = PGotowe = PDobrze = PZle = PMinalCzas = PDalej = PNext = nullptr;
    replayImage = nullptr;
    clock = nullptr;
    messageLabel = nullptr;
    infoPanel = nullptr;
    std::fill(std::begin(infoCaptions), std::end(infoCaptions), nullptr);
    std::fill(std::begin(infoValues), std::end(infoValues), nullptr);
}

void ControlPanel::setInfoMode(int mode) {
    if (mode == -1) mode = 1;
    infoMode = mode;
    infoShown = mode != 0;
}

// The name is what setButtonVisible and the colour table look for later. Both fonts are set
// because ControlButton paints with the canvas font and not with Font.
ControlButton* ControlPanel::AddButton(const AnsiString& name, const AnsiString& caption) {
    auto* button = new ControlButton(this);
    button->SetName(name);
    button->SetParent(this);
    button->SetCaption(caption);
    button->Font()->SetName("Arial");
    button->Canvas()->Font()->SetName("Arial");
    button->SetColor(RGB(0, 255, 0));
    button->OnMouseDown = [button](TObject*, TMouseButton, TShiftState, int, int) {
        button->SetColor(RGB(255, 255, 0));
    };
    // Release leaves the face white rather than the colour it had before the press; setButtonColor
    // can set it again.
    button->OnMouseUp = [button](TObject*, TMouseButton, TShiftState, int, int) {
        button->SetColor(clWhite);
    };
    return button;
}

// Each pass measures every caption, with a full stop added as spare room, and gives those still
// under both limits one more point. The check comes before the growth, so a caption that fits at
// 14 goes to 15, and if 15 reaches a limit it stays at 15 and ends the loop. The others still
// finish that pass, so sizes can differ by a point.
void ControlPanel::FitCaptions(std::initializer_list<ControlButton*> buttons, int widthLimit,
                               int heightLimit) {
    for (ControlButton* button : buttons) {
        TFont* canvasFont = button->Canvas()->Font();
        canvasFont->SetSize(1);
        button->Font()->SetSize(1);
        if (boldButtons) {
            SetFontStyleBold(*canvasFont, true);
            SetFontStyleBold(*button->Font(), true);
        }
    }
    bool stop = false;
    while (!stop) {
        for (ControlButton* button : buttons) {
            TCanvas* canvas = button->Canvas();
            const TSize extent = canvas->TextExtent(button->Caption() + ".");
            const int size = canvas->Font()->Size();
            if (extent.cx < widthLimit && extent.cy < heightLimit && size < kMaxFitPoints)
                canvas->Font()->SetSize(size + 1);
            else
                stop = true;
        }
    }
}

// Works from the size the panel has now, so size the panel first and arrange again after a resize.
void ControlPanel::arrange(int variant, bool replay, bool showClock, int share, bool boldMsg, bool boldBtn) {
    clear();
    buttonShare = std::max(share, 10);
    boldMessage = boldMsg;
    boldButtons = boldBtn;

    const int W = Width();
    const int H = Height();
    const float m = margin;
    // The block at the right end takes buttonShare percent of the width. With W = 1000, H = 100,
    // share 30 and margin 0.06: b = 300, left = 700, right = 991, top = 6 and bottom = 94.
    const int b = W * buttonShare / 100;
    const int left = W - b;
    int right = int(W - 0.5 * m * b);
    const int top = int(H * m);
    const int bottom = int(H - H * m);
    // Between the clock and the picture: the whole margin beside the one button, half of it
    // beside the three.
    const double gap = variant == kArrangeIndependent ? m * b : 0.5 * m * b;

    // One share more than there are pictures, so a single picture gets at most half of the room.
    // With n = 1 neither is built and side stays unused at -1.
    const int n = 1 + (replay ? 1 : 0) + (showClock ? 1 : 0);
    int side = -1;
    if (n >= 2) {
        const double room = (right - left - 2 * m * b) / n;
        // The smaller of height and room, so the squares fit both ways. In the example above, with
        // both pictures, room is (291 - 36) / 3 = 85 against a height of 88, and side becomes 85.
        side = bottom - top < room ? bottom - top : int(room);
    }

    if (showClock) {
        clock = new CClock(this, &archive);
        clock->SetParent(this);
        clock->setSize(side);
        clock->setSize(clock->Width());
        clock->SetLeft(right - side);
        clock->SetTop(top);
        // right moves left past the clock and the gap, so the picture lands beside it, or takes
        // the clock's place when there is none. In the example, supervised: the clock is at 906,
        // right becomes 991 - 9 - 85 = 897 and the picture is at 812.
        right = int(right - gap - side);
    }
    if (replay) {
        replayImage = new TImage(this);
        replayImage->SetStretch(true);
        replayImage->SetParent(this);
        replayImage->SetWidth(side);
        replayImage->SetHeight(replayImage->Width());
        archive.loadBitmap(kSpeakerPicture, replayImage);
        replayImage->SetLeft(right - side);
        replayImage->SetTop(top);
        right = int(right - gap - side);
    }

    if (variant == kArrangeIndependent) {
        PDalej = AddButton("PDalej", "DALEJ");
        PDalej->SetWidth(W / 7);
        PDalej->SetLeft(W / 2 - PDalej->Width() / 2);
        PDalej->SetTop(H / 16);
        FitCaptions({PDalej}, W / 8, int(0.42 * H));
        PDalej->SetTop(H / 16);
        // Equal space above and below: H = 96 gives top 6 and height 84.
        PDalej->SetHeight(H - 2 * PDalej->Top());
    } else if (variant == kArrangeSupervised) {
        PMinalCzas = AddButton("PMinalCzas", "MINĄŁ CZAS"_pl);
        PDobrze = AddButton("PDobrze", "DOBRZE");
        PZle = AddButton("PZle", "ŹLE"_pl);
        // Placed before PDobrze, whose left edge is worked out from this button's left and width.
        PMinalCzas->SetWidth(W / 7);
        PMinalCzas->SetLeft(W / 2 - PMinalCzas->Width() / 2);
        PMinalCzas->SetTop(H / 16);
        PDobrze->SetLeft(int(0.01 * W + PMinalCzas->Left() + PMinalCzas->Width()));
        PDobrze->SetTop(H / 16);
        PDobrze->SetWidth(W / 8);
        PZle->SetWidth(PDobrze->Width());
        PZle->SetLeft(PDobrze->Left());
        const int L = int(0.42 * H);
        FitCaptions({PDobrze, PZle, PMinalCzas}, W / 8, L);
        PDobrze->SetHeight(L);
        PZle->SetHeight(L);
        PDobrze->SetTop(H / 16);
        // Stacks the two verdict buttons with the top margin repeated between them. For H = 96, L
        // is 40: PDobrze covers 6 to 46 and PZle 52 to 92.
        PZle->SetTop(H / 8 + L);
        PMinalCzas->SetTop(H / 16);
        // Spans both verdict buttons, so their tops must be set by now; in the example 52 + 40 - 6
        // = 86.
        PMinalCzas->SetHeight(PZle->Top() + L - PDobrze->Top());
    }
    // Other variants carry no buttons: the module never asks for them.

    if (infoShown) {
        BuildInfoArea();
        ApplyInfoMode();
    }
}

// Creates every label whatever the mode, and ApplyInfoMode then picks the visible ones. The labels
// are owned by infoPanel, not by this panel, so loops over the bar's children do not reach them.
void ControlPanel::BuildInfoArea() {
    const int W = Width();
    infoPanel = new TPanel(this);
    infoPanel->SetName("PanelInfo");
    infoPanel->SetParent(this);
    infoPanel->SetCaption("");
    infoPanel->Font()->SetName("Arial");
    infoPanel->SetColor(RGB(131, 168, 209));
    infoPanel->SetBounds(8, 8, W / 8, Height() - 2 * 8);
    infoPanel->SetBevelInner(bvLowered);
    infoPanel->SetBevelOuter(bvNone);
    infoPanel->SetBevelWidth(1);
    infoPanel->SetVisible(true);
    infoPanel->BringToFront();
    // The narrower the bar, the larger the area's share: 800 gives 160 pixels, 1024 gives 170 and
    // 1280 gives 182. Wider bars keep the W / 8 set above.
    if (W <= 800)
        infoPanel->SetWidth(W / 5);
    else if (W <= 1024)
        infoPanel->SetWidth(W / 6);
    else if (W <= 1280)
        infoPanel->SetWidth(W / 7);

    // The rows follow the height of the window the bar sits in: small screens get a smaller
    // face, large ones bold rows spread over the whole area.
    const int Hp = Parent() != nullptr ? Parent()->Height() : Height();
    const int C = ClientHeight();
    const int I = infoPanel->Height();
    const char* face = Hp <= 600 ? "Arial" : "MS Sans Serif";
    const int s = Hp <= 600 ? 7 : 8;
    const bool bold = Hp > 768;
    // Rows count from 1. The smaller two cases add a rounded step: C = 100 and I = 84 put row 1 at
    // 1 and row 6 at 1 + 13 x 5 = 66. The last multiplies before dividing, so rounding does not
    // add up from row to row.
    auto rowTop = [&](int r) {
        if (Hp <= 600) return C / 64 + (I / 7 + 1) * (r - 1);
        if (Hp <= 768) return C / 32 + (I / 7 + 1) * (r - 1);
        return C / 16 + ((r - 1) * I) / 7;
    };
    auto rowLabel = [&](const char* name, int left, int top) {
        auto* label = new TLabel(infoPanel);
        label->SetName(name);
        label->SetParent(infoPanel);
        label->Font()->SetName(face);
        label->Font()->SetSize(s);
        SetFontStyleBold(*label->Font(), bold);
        label->SetLeft(left);
        label->SetTop(top);
        // On small screens the rows are closer than a line is high: an opaque label would
        // wipe the descenders of the row above.
        label->SetTransparent(true);
        return label;
    };

    for (int r = 1; r < kInfoRows; ++r) {
        const InfoRow& row = kInfoRowTable[r - 1];
        TLabel* caption = rowLabel(row.captionName, 8, rowTop(r));
        caption->SetCaption(row.caption);
        infoCaptions[r - 1] = caption;

        TLabel* value = rowLabel(row.valueName, row.valueLeft, rowTop(r));
        value->SetCaption("");
        value->Font()->SetColor(row.colour);
        // Reaches to 2 pixels from the area's right edge: an area 166 wide leaves 28 for a value
        // that starts at 136.
        value->SetWidth(infoPanel->Width() - row.valueLeft - 2);
        value->SetAutoSize(false); // long texts are cut at the area's edge
        infoValues[r - 1] = value;
    }

    // Row 7: one number at four times the row size, 28 or 32 points. The fixed width with centred
    // alignment keeps it in the middle however many digits it has.
    auto* level = new TLabel(infoPanel);
    level->SetName("LabelLevelNumber");
    level->SetParent(infoPanel);
    level->SetCaption("");
    level->Font()->SetName("Arial");
    level->Font()->SetSize(4 * s);
    SetFontStyleBold(*level->Font(), true);
    level->Font()->SetColor(kBlue);
    level->SetAutoSize(false);
    level->SetWidth(infoPanel->Width() - 8);
    level->SetAlignment(taCenter);
    level->SetLeft(4);
    level->SetTop((I - level->Height()) / 2);
    infoValues[kInfoRows - 1] = level;
}

// Does nothing until every label exists. Mode 1 shows the number, mode 2 the rows, mode 0 neither;
// any other value leaves the visibility as it is.
void ControlPanel::ApplyInfoMode() {
    for (TLabel* label : infoCaptions)
        if (label == nullptr) return;
    for (TLabel* label : infoValues)
        if (label == nullptr) return;
    bool rows = false, number = false;
    switch (infoMode) {
    case 0:
        break;
    case 1:
        number = true;
        break;
    case 2:
        rows = true;
        break;
    default:
        return;
    }
    for (int i = 0; i < kInfoRows - 1; ++i) {
        infoCaptions[i]->SetVisible(rows);
        infoValues[i]->SetVisible(rows);
    }
    infoValues[kInfoRows - 1]->SetVisible(number);
}

// Returns the address of the member, which separates two cases: null for a slot that has no button
// (csReplay among them), and a pointer to null for a button this arrangement did not build.
// Callers must check both.
ControlButton* const* ControlPanel::SlotButton(int slot) const {
    switch (slot) {
    case csDobrze:
        return &PDobrze;
    case csZle:
        return &PZle;
    case csMinalCzas:
        return &PMinalCzas;
    case csDalej:
        return &PDalej;
    case csTak:
        return &PTak;
    case csNie:
        return &PNie;
    case csGotowe:
        return &PGotowe;
    case csNext:
        return &PNext;
    default:
        return nullptr;
    }
}

// The handler is stored on the control itself and is lost with it, so bind again after each
// arrange or clear.
void ControlPanel::bindButton(int slot, TNotifyEvent handler) {
    if (slot == csReplay) {
        if (replayImage != nullptr) replayImage->OnClick = std::move(handler);
        return;
    }
    ControlButton* const* button = SlotButton(slot);
    if (button != nullptr && *button != nullptr) (*button)->OnClick = std::move(handler);
}

void ControlPanel::setButtonVisible(bool visible, const AnsiString& name) {
    for (int i = 0; i < ControlCount(); ++i) {
        auto* button = dynamic_cast<ControlButton*>(Controls(i));
        if (button == nullptr || !AnsiSameText(button->Name(), name)) continue;
        button->SetVisible(visible);
        // The Tag records the caller's wish apart from Visible, which showMessage overwrites.
        button->SetTag(visible ? 0 : 1);
    }
}

// Reports the button's present flag, so it is false while a message covers the bar, and also for
// an unknown name.
bool ControlPanel::isButtonVisible(const AnsiString& name) const {
    for (int i = 0; i < ControlCount(); ++i) {
        auto* button = dynamic_cast<ControlButton*>(Controls(i));
        if (button != nullptr && AnsiSameText(button->Name(), name)) return button->Visible();
    }
    return false;
}

void ControlPanel::hideReplay() {
    if (replayImage == nullptr) return;
    replayImage->SetVisible(false);
    replayImage->SetTag(1);
}

void ControlPanel::showReplay() {
    if (replayImage == nullptr) return;
    replayImage->SetVisible(true);
    replayImage->SetTag(0);
}

// An old message goes first and the new label is created after the hiding loop, so that loop meets
// just the arranged children. Their Tag stays as it was, for restore.
void ControlPanel::showMessage(int kind) {
    if (messageLabel != nullptr) removeMessage();
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetVisible(false);

    const int W = Width();
    const int H = Height();
    const float m = margin;
    messageLabel = new TLabel(this);
    messageLabel->SetParent(this);
    messageLabel->Font()->SetName("Arial");
    messageLabel->SetVisible(false);
    messageLabel->Font()->SetSize(1);
    if (boldMessage) SetFontStyleBold(*messageLabel->Font(), true);
    messageLabel->SetAutoSize(true);
    // Fitted on the longest text whatever the kind, so that every message has one size.
    messageLabel->SetCaption(kMessages[cmPoprawic].text);

    // Seven margins come off each dimension: at 0.06 the text may take about 58 % of the width and
    // of the height.
    const int widthLimit = int(W - 7 * m * W);
    const int heightLimit = int(H - 7 * m * H);
    TFont* font = messageLabel->Font();
    // AutoSize makes the label measure itself again at each new size, which is what moves this
    // loop towards its limits.
    while (messageLabel->Width() < widthLimit && messageLabel->Height() < heightLimit &&
           font->Size() < kMaxFitPoints)
        font->SetSize(font->Size() + 1);
    // One point back, but never below the first point: a bar too small for any text still
    // gets a drawable font.
    if (font->Size() > 1) font->SetSize(font->Size() - 1);
    messageLabel->SetVisible(true);

    if (kind >= 0 && kind < int(std::size(kMessages))) {
        messageLabel->SetCaption(kMessages[kind].text);
        font->SetColor(kMessages[kind].colour);
        // The label still exists though hidden, so the bar is blank and removeMessage or restore
        // ends this state like any other message.
        if (kind == cmNone) messageLabel->SetVisible(false);
    }
    // Centred last, because the caption set above has changed the label's size.
    messageLabel->SetTop((H - messageLabel->Height()) / 2);
    messageLabel->SetLeft((W - messageLabel->Width()) / 2);
}

void ControlPanel::removeMessage() {
    if (messageLabel == nullptr) return;
    messageLabel->SetVisible(false);
    messageLabel->Free();
    messageLabel = nullptr;
}

// The message is freed before the loop, which would otherwise show it again. The info area returns
// as one child, and its labels keep the visibility their mode gave them.
void ControlPanel::restore(bool all) {
    removeMessage();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        if (all) {
            child->SetVisible(true);
            child->SetTag(0);
        } else if (child->Tag() == 0) {
            child->SetVisible(true);
        }
    }
}

void ControlPanel::setButtonColor(TColor color) {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<ControlButton*>(Controls(i))) button->SetColor(color);
    Repaint();
}

// A button whose name is not in the table keeps other. The canvas font is the one that shows,
// since ControlButton draws its caption with it.
void ControlPanel::setButtonTextColors(TColor other) {
    for (int i = 0; i < ControlCount(); ++i) {
        auto* button = dynamic_cast<ControlButton*>(Controls(i));
        if (button == nullptr) continue;
        TColor colour = other;
        for (const ButtonColour& known : kButtonColours)
            if (AnsiSameText(button->Name(), known.name)) colour = known.colour;
        button->Font()->SetColor(colour);
        button->Canvas()->Font()->SetColor(colour);
        button->Invalidate();
    }
    Repaint();
}

void ControlPanel::setFrameWidth(int width) {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<ControlButton*>(Controls(i))) button->SetFrameWidth(width);
    Repaint();
}

// Reaches the direct children that exist at the call, not those a later arrange builds.
void ControlPanel::setCursor(TCursor cursor) {
    SetCursor(cursor);
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetCursor(cursor);
}

void ControlPanel::setClock(float fraction) {
    if (clock != nullptr) clock->setFraction(fraction);
}

// Row 7 is the level number. Text is not remembered: without an info area it is dropped, and
// arrange starts again with empty values.
void ControlPanel::setInfoText(int row, const AnsiString& text) {
    if (row < 1 || row > kInfoRows) return;
    if (TLabel* label = infoValues[row - 1]) label->SetCaption(text);
}
