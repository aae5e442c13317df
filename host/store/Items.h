#pragma once
// What a patient's task reports say of each item practised: how often it came, how it went,
// which items are learned ("Opanowane") and which are the hardest ("Najtrudniejsze"). An item
// is known across sessions by its text form.
#include <string>
#include <unordered_map>
#include <vector>

#include "host/store/PatientStore.h"

namespace host::store {

struct ItemStats {
    std::string textForm;
    std::string expected; // the expected answer of its latest report
    // Over the reports of every session, supervised and independent; a repeat report (the same
    // task reported again at Esc or at the end of the training time) is no attempt of its own.
    int attempts = 0, right = 0, wrong = 0, timeOuts = 0;
    int reactions = 0;         // attempts whose reaction time counted
    double reactionSum = 0;    // seconds
    std::vector<int> lastFive; // the outcomes (TaskOutcome) of the last attempts, oldest first
    // Judged answers: attempts of supervised sessions that were answered, skipped or timed out
    // (independent sessions are practice; a break-off is no answer).
    int judged = 0, judgedRight = 0;
    bool learned = false; // the last three judged answers right, without a hint, without a replay
    double MeanReaction() const { return reactions ? reactionSum / reactions : 0.0; }
    double RightShare() const { return judged ? static_cast<double>(judgedRight) / judged : 0.0; }
};

struct ItemView {
    std::vector<ItemStats> items; // in Polish alphabetical order of their text form
    std::vector<size_t> learned;  // indexes into items, in the same order
    // The items with at least kHardestMinJudged judged answers and the lowest share of right
    // ones, at most kHardestMax: lowest share first, then more judged answers, then the text form.
    std::vector<size_t> hardest;
    static constexpr int kLearnedRun = 3;
    static constexpr int kHardestMinJudged = 3;
    static constexpr size_t kHardestMax = 15;
};

// Collects the reports one at a time, in the order they were made (oldest first).
class ItemTally {
public:
    void Add(const TaskRow& task);
    ItemView Finish();

private:
    struct Item {
        ItemStats stats;
        int cleanRightRun = 0; // judged answers right without help, counted back from the latest
    };
    std::vector<Item> m_items;
    std::unordered_map<std::string, size_t> m_index; // text form -> m_items
};

ItemView CollectItems(const std::vector<TaskRow>& tasks);

// Polish words for what the therapist reads: an outcome, and its one-letter sign in the
// last-five column ("+", "−", "C", "P", "X"), with the legend for those signs.
std::string OutcomeWord(int outcome);
std::string OutcomeSign(int outcome);
std::string OutcomeLegend();
// "+ + − C +"
std::string LastFiveSigns(const ItemStats& item);
// One task as a session's task list shows it (on screen and in the PDF): its number, text
// form, the answer given, the outcome (with "powtórne" for a repeat), the reaction time and the
// help it had ("pierwsza litera", "pierwsza sylaba", "2× prezentacja").
std::vector<std::string> TaskCells(const TaskRow& task);

} // namespace host::store
