#pragma once
// The exercise material: one item (a sentence with its missing words), the items of one
// material group, and the four groups.
#include <cstdint>
#include <vector>

#include "platform/rtl/AnsiString.h"

struct TrainingLevel;

// The per-task counters the exercise window works on.
class CBaseSngQuest {
public:
    virtual ~CBaseSngQuest() = default;

    // The given answer equals the expected one after both are upper-cased (Windows-1250).
    virtual bool IsCorrect() const = 0;
    // Group code, level, the words, then " n{answer}" for each gap (n 1-based).
    virtual AnsiString TextForm() const = 0;

    int32_t replaysLeft = 0;   // presentations the user may still request for this task
    int32_t replaysUsed = 0;   // presentations requested so far in the level
    int32_t reactionLimit = 0; // whole seconds
    float reactionLeft = 0;    // seconds, counted down by 0.1 per tick
    float sessionLeft = 0;     // seconds, counted down by 0.1 per tick
    int32_t reserved1 = 0;
    uint8_t interrupted = 0; // 1 when the user broke the session off
    // 1 when the user skipped the task: it counts as done, not as answered right, in the
    // level that judges it (the level may close on this very report).
    uint8_t skipped = 0;
    // What the window did with the task, for the task report: the answer was committed from
    // the letter cells; the hints it showed; the sound presentation it played.
    uint8_t committed = 0;
    uint8_t firstLetterShown = 0;
    uint8_t firstSyllableShown = 0;
    uint8_t presentationPlayed = 0;
};

class SngQuest : public CBaseSngQuest {
public:
    bool IsCorrect() const override;
    AnsiString TextForm() const override;

    std::vector<AnsiString> words;    // as written in the material, punctuation attached
    std::vector<AnsiString> pictures; // one per gap (groups 0 to 2), one for the sentence (group 3)
    std::vector<AnsiString> answers;  // lower-cased base forms, same count as pictures
    AnsiString promptText;            // words of the prompt sound joined by "_", or empty
    AnsiString promptSound;           // archive name of the prompt sound, or empty
    AnsiString sentenceText;          // all words joined by "_", or empty
    AnsiString sentenceSound;         // archive name of the full-sentence sound, or empty
    std::vector<int32_t> gaps;        // 0-based word indices of the missing words, ascending
    int32_t level = 0;
    int32_t group = 0; // 0 PDST, 1 DPOR, 2 DPOW, 3 DPRZ
    int32_t correctionsLeft = 0;
    int32_t correctionsUsed = 0;
    int32_t noPictures = 0;               // 1: shown without pictures (group 0 above level 14)
    int32_t soundsLooked = 0;             // 1 after loading
    AnsiString expected;                  // set when the task is handed out
    AnsiString given;                     // set by the exercise window
    TrainingLevel* levelRecord = nullptr; // the data module's current level, not owned
    uint8_t presentation = 0;             // 1 when a sound presentation is available
};

// One material group, items in the order of the material file.
using QuestTopic = std::vector<SngQuest>;
// Exactly four groups, indexed by group number.
using QuestSet = std::vector<QuestTopic>;

inline constexpr int kQuestGroupCount = 4;

// "PDST", "DPOR", "DPOW", "DPRZ" for 0 to 3, empty for any other number.
AnsiString QuestGroupCode(int group);
// 0 to 3 for the four codes (exact, case-sensitive), -1 for anything else.
int QuestGroupOfCode(const AnsiString& code);

// The answer a task of the item expects: the words at the gaps, in gap order, each without its
// closing ".", ",", "!" and "?", joined without a separator. Gaps outside the sentence add nothing.
AnsiString ExpectedAnswer(const SngQuest& item);
