#pragma once
// One level of a session: the material group and level played, the range of its items, the
// items used, the answer counters and the per-task limits. Based on the results record, whose
// counters it uses (reactionMean holds the sum of reaction times).
#include <cstdint>
#include <vector>

#include "abi/HostRecords.h"

struct TrainingLevel : TRN_RESULTS {
    int32_t group = 0;
    int32_t taskIndex = 0;
    int32_t rangeFirst = 0;
    int32_t rangeEnd = 0;
    int32_t level = 0;
    int32_t rangeReady = 0;
    int32_t reactionLimit = 0;      // seconds per task
    int32_t sessionLeft = 0;        // whole seconds of training left
    int32_t correctionsAllowed = 0; // always 0
    int32_t replaysAllowed = 0;     // presentations after the first one
    int32_t minTasks = 0;           // tasks before the level is judged
    int32_t reserved = 0;
    std::vector<int32_t> usedTasks; // indices played in this level, in playing order
    int32_t workTicks = 0;          // 100 ms ticks, counted by the exercise window
    int32_t pauseTicks = 0;
    uint8_t reactionCheck = 0;
    uint8_t finished = 0;
    uint8_t firstLetter = 0;
    uint8_t firstSyllable = 0;
    uint8_t presentation = 0;
    // Skipped tasks reported with reaction time left: counted in `total` but not timed out, and
    // without a reaction time (which a skip does not measure).
    int32_t untimedSkips = 0;
};

// Reaction times a level record measured: the tasks it counts, less the timed-out ones and
// the skipped ones.
inline int32_t MeasuredReactions(const TrainingLevel& level) {
    return level.total - level.timeExp - level.untimedSkips;
}
