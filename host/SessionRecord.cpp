/*
 * Turns two of the module's binary records, the results of a session and the report of one task,
 * into JSON objects whose keys are the field names. Texts are converted to UTF-8, and several
 * small fields are cast to int so that they print as numbers. The results are written whole,
 * whereas a task gives only the fields that its own size covers.
 */
#include "host/SessionRecord.h"

#include <cstddef>

#include <nlohmann/json.hpp>

#include "abi/HostRecords.h"
#include "host/ControlDump.h"

namespace host {

nlohmann::json ResultsJson(const TRN_RESULTS& r) {
    return {
        {"endTime", r.endTime},
        {"workTime", r.workTime},
        {"pauseTime", r.pauseTime},
        {"hostArg1", r.hostArg1},
        {"hostArg2", r.hostArg2},
        {"levelStart", r.levelStart},
        {"levelStop", r.levelStop},
        {"correct", r.correct},
        {"incorrect", r.incorrect},
        {"total", r.total},
        {"timeExp", r.timeExp},
        {"pauses", r.pauses},
        {"replays", r.replays},
        {"corrections", r.corrections},
        {"score", r.score},
        {"reactionMin", r.reactionMin},
        {"reactionMax", r.reactionMax},
        {"reactionMean", r.reactionMean},
        {"script", Utf8(r.script.Text())},
        {"props", Utf8(r.props.Text())},
        {"scale", r.scale},
        {"interrupted", int(r.interrupted)},
    };
}

namespace {

// The byte comes from the module, so a value outside the known outcomes gives "unknown" and the
// task is still reported.
const char* OutcomeName(uint8_t outcome) {
    switch (outcome) {
    case toRight:
        return "right";
    case toWrong:
        return "wrong";
    case toTimeOut:
        return "timeOut";
    case toSkipped:
        return "skipped";
    case toBrokenOff:
        return "brokenOff";
    default:
        return "unknown";
    }
}

} // namespace

nlohmann::json TaskJson(const TRN_TASK& t) {
    nlohmann::json out = nlohmann::json::object();
    // A field counts when the module's record reaches past its end.
    auto has = [&t](size_t offset, size_t width) { return offset + width <= t.size; };
// The field name supplies the offset, the width and the JSON key, so renaming a member renames its
// key in the output. The value is evaluated only if the field lies wholly inside t.size: four
// bytes at offset 8 need a size of at least 12.
#define QUIMBEL_TASK_FIELD(field, value)                                                                     \
    if (has(offsetof(TRN_TASK, field), sizeof(t.field))) out[#field] = value
    // The order of these lines does not show in the output, as nlohmann::json sorts the keys of an
    // object.
    QUIMBEL_TASK_FIELD(sequence, t.sequence);
    QUIMBEL_TASK_FIELD(time, t.time);
    QUIMBEL_TASK_FIELD(group, t.group);
    QUIMBEL_TASK_FIELD(level, t.level);
    QUIMBEL_TASK_FIELD(levelRun, t.levelRun);
    QUIMBEL_TASK_FIELD(textForm, Utf8(t.textForm.Text()));
    QUIMBEL_TASK_FIELD(expected, Utf8(t.expected.Text()));
    QUIMBEL_TASK_FIELD(given, Utf8(t.given.Text()));
    QUIMBEL_TASK_FIELD(outcome, OutcomeName(t.outcome));
    QUIMBEL_TASK_FIELD(repeat, int(t.repeat));
    QUIMBEL_TASK_FIELD(addedCorrect, int(t.addedCorrect));
    QUIMBEL_TASK_FIELD(addedIncorrect, int(t.addedIncorrect));
    QUIMBEL_TASK_FIELD(addedTimeExp, int(t.addedTimeExp));
    QUIMBEL_TASK_FIELD(reactionCounted, int(t.reactionCounted));
    QUIMBEL_TASK_FIELD(commit, int(t.commit));
    QUIMBEL_TASK_FIELD(mode, int(t.mode));
    QUIMBEL_TASK_FIELD(reaction, t.reaction);
    QUIMBEL_TASK_FIELD(replays, t.replays);
    QUIMBEL_TASK_FIELD(corrections, t.corrections);
    QUIMBEL_TASK_FIELD(firstLetter, int(t.firstLetter));
    QUIMBEL_TASK_FIELD(firstSyllable, int(t.firstSyllable));
    QUIMBEL_TASK_FIELD(promptHeard, int(t.promptHeard));
    QUIMBEL_TASK_FIELD(levelDropped, int(t.levelDropped));
#undef QUIMBEL_TASK_FIELD
    return out;
}

} // namespace host
