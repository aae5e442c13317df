#pragma once
// The two records that cross the boundary with the host program. Their byte layout is a
// binary interface with a host built separately: fixed here, little-endian, checked below.
// The exports that pass them are declared in abi/Exports.h.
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
