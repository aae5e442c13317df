#pragma once
// The records that cross the boundary with the host program: the identity, the results of a
// session and the report of one task. Their byte layout is a binary interface with a host built
// separately: fixed here, little-endian, checked below. The exports that pass them are declared
// in abi/Exports.h.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/rtl/StringPool.h"

// What the module is: three zero-terminated fields, each padded with zero bytes.
struct SCRIPT_INIT {
    char category[50];
    char title[80];
    char code[30];
};

// The results of one session. The two string fields are handles of the platform's string
// pool (0 = empty) and are released with the record. Every field starts at zero, as a fresh
// object of the class library does.
struct TRN_RESULTS {
    double endTime = 0;   // date-time the results were assembled
    double workTime = 0;  // span in days
    double pauseTime = 0; // span in days
    int32_t hostArg1 = 0;
    int32_t hostArg2 = 0;
    int32_t levelStart = 0;
    int32_t levelStop = 0;
    int32_t correct = 0;
    int32_t incorrect = 0;
    int32_t total = 0;
    int32_t timeExp = 0;
    int32_t pauses = 0;
    int32_t replays = 0;
    int32_t corrections = 0;
    float score = 0;
    float reactionMin = 0;
    float reactionMax = 0;
    float reactionMean = 0; // level records keep the sum of reaction times here
    platform::PoolString script;
    platform::PoolString props;
    uint8_t reserved92[4] = {};
    double scale = 0;
    uint8_t interrupted = 0;
    uint8_t reserved105[7] = {};
};

static_assert(sizeof(SCRIPT_INIT) == 160);
static_assert(offsetof(SCRIPT_INIT, title) == 50 && offsetof(SCRIPT_INIT, code) == 130);

static_assert(std::is_standard_layout_v<TRN_RESULTS>);
static_assert(sizeof(TRN_RESULTS) == 112);
static_assert(offsetof(TRN_RESULTS, endTime) == 0 && offsetof(TRN_RESULTS, workTime) == 8);
static_assert(offsetof(TRN_RESULTS, pauseTime) == 16 && offsetof(TRN_RESULTS, hostArg1) == 24);
static_assert(offsetof(TRN_RESULTS, hostArg2) == 28 && offsetof(TRN_RESULTS, levelStart) == 32);
static_assert(offsetof(TRN_RESULTS, levelStop) == 36 && offsetof(TRN_RESULTS, correct) == 40);
static_assert(offsetof(TRN_RESULTS, incorrect) == 44 && offsetof(TRN_RESULTS, total) == 48);
static_assert(offsetof(TRN_RESULTS, timeExp) == 52 && offsetof(TRN_RESULTS, pauses) == 56);
static_assert(offsetof(TRN_RESULTS, replays) == 60 && offsetof(TRN_RESULTS, corrections) == 64);
static_assert(offsetof(TRN_RESULTS, score) == 68 && offsetof(TRN_RESULTS, reactionMin) == 72);
static_assert(offsetof(TRN_RESULTS, reactionMax) == 76 && offsetof(TRN_RESULTS, reactionMean) == 80);
static_assert(offsetof(TRN_RESULTS, script) == 84 && offsetof(TRN_RESULTS, props) == 88);
static_assert(offsetof(TRN_RESULTS, scale) == 96 && offsetof(TRN_RESULTS, interrupted) == 104);

// The results callback the host registers.
using TResultsCallback = void (*)(TRN_RESULTS&);

// How a reported task ended, as TRN_TASK's `outcome`.
enum TaskOutcome : uint8_t {
    toRight = 0,     // judged right (also a right answer given with no reaction time left)
    toWrong = 1,     // judged wrong within the reaction time
    toTimeOut = 2,   // the reaction time ran out ("MINĄŁ CZAS", or by itself in independent mode)
    toSkipped = 3,   // the skip key: done, not right
    toBrokenOff = 4, // Esc: the session broken off on this task
};

// One report of a task to the data module, for a host that registered a task callback: every
// report makes one, a second report of a task already reported (Esc, or the end of the
// training time, after its verdict) too, marked `repeat`. It starts with its own size, so that
// it can grow at its end: a host reads the fields that lie within `size`. The three strings are
// handles of the platform's string pool (0 = empty), as in TRN_RESULTS, owned by the record and
// released with it when the callback returns.
struct TRN_TASK {
    uint32_t size = sizeof(TRN_TASK);
    int32_t sequence = 0;          // 1, 2, ... over the reports of the session
    double time = 0;               // date-time of the report
    int32_t group = 0;             // material group 0 to 3
    int32_t level = 0;             // the item's level
    int32_t levelRun = 0;          // which level of the session the task was played in: 1, 2, ...
    platform::PoolString textForm; // the item's text form: its identity across sessions
    platform::PoolString expected; // the expected answer
    platform::PoolString given;    // the answer committed from the letter cells; empty otherwise
    uint8_t outcome = 0;           // TaskOutcome; a repeat other than Esc has its first report's
    uint8_t repeat = 0;            // 1: the task was reported before; this report adds to nothing
    // The level's counters this report added 1 to. Over a session their sums are the results'
    // correct, incorrect and timeExp, less the tasks of a level that `levelDropped` names. A
    // right answer given with no reaction time left adds to two.
    uint8_t addedCorrect = 0;
    uint8_t addedIncorrect = 0;
    uint8_t addedTimeExp = 0;
    uint8_t reactionCounted = 0; // 1: `reaction` went into the level's reaction sum, min and max
    uint8_t commit = 0;          // 1: the answer was committed (Enter, Ctrl, "DALEJ"), `given` holds it
    uint8_t mode = 0;            // work mode: 0 supervised, 1 independent
    float reaction = 0;          // seconds: the reaction limit less the reaction time left
    int32_t replays = 0;         // sound presentations requested in this task
    int32_t corrections = 0;     // corrections used in this task (this module allows none)
    uint8_t firstLetter = 0;     // 1: the first-letter hint was shown
    uint8_t firstSyllable = 0;   // 1: the first-syllable hint was shown
    uint8_t promptHeard = 0;     // 1: the task's sound presentation was played
    // On a break-off: 1 when it left the level of `levelRun` with too few tasks to be judged, so
    // that the results hold none of that level's tasks.
    uint8_t levelDropped = 0;
};

static_assert(std::is_standard_layout_v<TRN_TASK>);
static_assert(sizeof(TRN_TASK) == 64);
static_assert(offsetof(TRN_TASK, size) == 0 && offsetof(TRN_TASK, sequence) == 4);
static_assert(offsetof(TRN_TASK, time) == 8 && offsetof(TRN_TASK, group) == 16);
static_assert(offsetof(TRN_TASK, level) == 20 && offsetof(TRN_TASK, levelRun) == 24);
static_assert(offsetof(TRN_TASK, textForm) == 28 && offsetof(TRN_TASK, expected) == 32);
static_assert(offsetof(TRN_TASK, given) == 36 && offsetof(TRN_TASK, outcome) == 40);
static_assert(offsetof(TRN_TASK, repeat) == 41 && offsetof(TRN_TASK, addedCorrect) == 42);
static_assert(offsetof(TRN_TASK, addedIncorrect) == 43 && offsetof(TRN_TASK, addedTimeExp) == 44);
static_assert(offsetof(TRN_TASK, reactionCounted) == 45 && offsetof(TRN_TASK, commit) == 46);
static_assert(offsetof(TRN_TASK, mode) == 47 && offsetof(TRN_TASK, reaction) == 48);
static_assert(offsetof(TRN_TASK, replays) == 52 && offsetof(TRN_TASK, corrections) == 56);
static_assert(offsetof(TRN_TASK, firstLetter) == 60 && offsetof(TRN_TASK, firstSyllable) == 61);
static_assert(offsetof(TRN_TASK, promptHeard) == 62 && offsetof(TRN_TASK, levelDropped) == 63);

// The task callback a host may register; the record lives for the call only.
using TTaskCallback = void (*)(const TRN_TASK&);
