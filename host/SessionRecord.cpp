#include "host/SessionRecord.h"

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

} // namespace host
