// The record of one task report for a host that registered a task callback: what the item
// was, how the report ended it and what it added to the level's counters.
#include "data/DataModule.h"
#include "platform/rtl/SysUtils.h"

void TQuimbelData::ReportTask(const SngQuest& task, bool repeat, const TaskCount& added, bool levelDropped) {
    // A break-off before the first task of the session reports no item: nothing to describe.
    if (!m_taskHandedOut) return;
    ++m_taskReports;
    if (!taskCallback) return;

    uint8_t outcome = toWrong;
    if (task.interrupted)
        outcome = toBrokenOff;
    else if (repeat)
        outcome = m_firstOutcome; // the same task again, at the end of the training time
    else if (task.skipped)
        outcome = toSkipped;
    else if (task.IsCorrect())
        outcome = toRight;
    else if (task.reactionLeft <= 0)
        outcome = toTimeOut;
    if (!repeat && !task.interrupted) m_firstOutcome = outcome;

    TRN_TASK record;
    record.sequence = m_taskReports;
    record.time = Date() + Time();
    record.group = task.group;
    record.level = task.level;
    record.levelRun = m_levelRunAtHandOut;
    record.textForm = task.TextForm();
    record.expected = task.expected;
    if (task.committed) record.given = task.given;
    record.outcome = outcome;
    record.repeat = repeat ? 1 : 0;
    record.addedCorrect = added.correct ? 1 : 0;
    record.addedIncorrect = added.incorrect ? 1 : 0;
    record.addedTimeExp = added.timeExp ? 1 : 0;
    record.reactionCounted = added.reaction ? 1 : 0;
    record.commit = task.committed;
    record.mode = mode;
    record.reaction = static_cast<float>(task.reactionLimit) - task.reactionLeft;
    record.replays = task.replaysUsed - m_replaysAtHandOut;
    record.corrections = task.correctionsUsed - m_correctionsAtHandOut;
    record.firstLetter = task.firstLetterShown;
    record.firstSyllable = task.firstSyllableShown;
    record.promptHeard = task.presentationPlayed;
    record.levelDropped = levelDropped ? 1 : 0;
    // The record and its strings go when the call returns; the host copies what it keeps.
    taskCallback(record);
}
