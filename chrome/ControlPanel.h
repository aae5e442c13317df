#pragma once
// The control bar along the bottom of the exercise window: the verdict buttons (supervised
// work) or the one "DALEJ" button (independent work), the replay picture, the reaction-time
// clock, an information area with the module name, times, level and answer counts, and one
// large message that can cover all of it. It builds its content at run time, fits every
// caption to its space and forwards clicks to the handlers the window binds; it decides
// nothing itself.
//
// A child's Tag is 1 while a caller has hidden it by name (setButtonVisible, hideReplay), so
// that restore(false) after a message brings back only what was not hidden on purpose.
#include "archive/ResDatFile.h"
#include "chrome/CClock.h"
#include "chrome/ControlButton.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"

// Arrangements the exercise window asks for.
constexpr int kArrangeIndependent = 2; // "DALEJ"
constexpr int kArrangeSupervised = 11; // "MINĄŁ CZAS", "DOBRZE", "ŹLE"

// bindButton slots.
enum TControlSlot {
    csDobrze = 0,
    csZle = 1,
    csMinalCzas = 2,
    csReplay = 3,
    csDalej = 4,
    csTak = 5,
    csNie = 6,
    csGotowe = 7,
    csNext = 8,
};

// showMessage kinds.
enum TControlMessage {
    cmDobrze = 0,
    cmZle = 1,
    cmMinalCzas = 2,
    cmPoprawic = 3,
    cmPrawidlowe = 4,
    cmNone = 5, // the panel shows nothing
};

class ControlPanel : public TPanel {
public:
    // `archivePath` is the archive the panel reads its pictures from: pass the full path the
    // data module opened (its archive's path()), not a bare name that the current folder would
    // decide. An archive that cannot be opened leaves the picture and the clock blank.
    ControlPanel(TComponent* owner, const AnsiString& archivePath);
    ~ControlPanel() override;

    // Frees every child (last first) and forgets them.
    void clear();
    // 0 none, 1 the level number only, 2 all rows; -1 counts as 1. Takes effect at arrange.
    void setInfoMode(int mode);
    // Builds the content for the panel's current size.
    void arrange(int variant, bool replay, bool showClock, int share, bool boldMsg, bool boldBtn);
    // The click handler of a slot's control; nothing when the arrangement lacks it.
    void bindButton(int slot, TNotifyEvent handler);
    void setButtonVisible(bool visible, const AnsiString& name);
    bool isButtonVisible(const AnsiString& name) const;
    void hideReplay();
    void showReplay();
    // Hides every child and shows one large message (TControlMessage).
    void showMessage(int kind);
    void removeMessage();
    // Removes the message and shows the children again: all of them (clearing their Tag), or
    // only those not hidden on purpose.
    void restore(bool all);
    void setButtonColor(TColor color);
    // The fixed text colour of each known button, `other` for the rest.
    void setButtonTextColors(TColor other);
    void setFrameWidth(int width);
    void setCursor(TCursor cursor);
    void setClock(float fraction);
    // Row 1..7 of the information area.
    void setInfoText(int row, const AnsiString& text);

    bool boldMessage = false;
    bool boldButtons = false;
    float margin = 0.06f;
    RESDATFILE archive;

    ControlButton* PTak = nullptr;
    ControlButton* PNie = nullptr;
    ControlButton* PGotowe = nullptr;
    ControlButton* PDobrze = nullptr;
    ControlButton* PZle = nullptr;
    ControlButton* PMinalCzas = nullptr;
    ControlButton* PDalej = nullptr;
    ControlButton* PNext = nullptr;
    TImage* replayImage = nullptr;
    CClock* clock = nullptr;
    TLabel* messageLabel = nullptr;
    int buttonShare = 10;
    bool infoShown = true;
    TPanel* infoPanel = nullptr;

    static constexpr int kInfoRows = 7;
    // Caption labels of rows 1..6 (index 0..5), and value labels of rows 1..7 (index 0..6).
    TLabel* infoCaptions[kInfoRows - 1] = {};
    TLabel* infoValues[kInfoRows] = {};
    int infoMode = 1;

private:
    ControlButton* AddButton(const AnsiString& name, const AnsiString& caption);
    // Grows the captions' canvas fonts together, one point a pass, until one reaches a limit.
    void FitCaptions(std::initializer_list<ControlButton*> buttons, int widthLimit, int heightLimit);
    void BuildInfoArea();
    void ApplyInfoMode();
    ControlButton* const* SlotButton(int slot) const;
};
