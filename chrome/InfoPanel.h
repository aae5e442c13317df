#pragma once
// The training summary shown while a session is paused: date, work time and time left, the
// first and the current level, the counts and shares of the answers, corrections and replays.
#include "abi/HostRecords.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"

class TGroupBox;

class InfoPanel : public TPanel {
public:
    // 457 x 230, centred horizontally on the screen, a little above the bottom. The owner
    // makes itself the parent and hides it.
    explicit InfoPanel(TComponent* owner);
    ~InfoPanel() override;

    // Fills the values from a summary of the training so far and the training duration (a
    // time value), and shows the panel. The caller brings it to the front.
    void showSummary(const TRN_RESULTS& summary, TDateTime duration);

    // The value labels, in the order they are listed on the panel.
    TLabel* LDate = nullptr;
    TLabel* LWorkTime = nullptr;
    TLabel* LTimeLeft = nullptr;
    TLabel* LLevelStart = nullptr;
    TLabel* LLevelStop = nullptr;
    TLabel* LCorrect = nullptr;
    TLabel* LCorrectShare = nullptr;
    TLabel* LIncorrect = nullptr;
    TLabel* LIncorrectShare = nullptr;
    TLabel* LTimeExp = nullptr;
    TLabel* LTimeExpShare = nullptr;
    TLabel* LCorrections = nullptr;
    TLabel* LReplays = nullptr;
    TGroupBox* GBLevel = nullptr;
    TGroupBox* GBAnswers = nullptr;

private:
    TLabel* AddLabel(TWinControl* parent, int left, int top, int width, int height, const AnsiString& caption,
                     bool bold);
};
