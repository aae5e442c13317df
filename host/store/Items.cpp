/*
 * Folds task reports into one tally per text form and words outcomes in Polish for the lists. Add
 * takes the reports oldest first and updates counters, the last five outcomes and a run of unaided
 * right answers. Finish then sorts the tallies, derives the learned and hardest lists from them
 * and leaves the collector empty. CollectItems runs the whole sequence over a vector.
 */
#include "host/store/Items.h"

#include <algorithm>
#include <cstdio>

#include "abi/HostRecords.h"

namespace host::store {

void ItemTally::Add(const TaskRow& t) {
    if (t.repeat) return;
    // The size taken before the append is the index the new item will get. For a form already
    // known, try_emplace keeps the stored index.
    auto [it, added] = m_index.try_emplace(t.textForm, m_items.size());
    if (added) {
        m_items.emplace_back();
        m_items.back().stats.textForm = t.textForm;
    }
    Item& item = m_items[it->second];
    ItemStats& s = item.stats;
    s.expected = t.expected;
    ++s.attempts;
    s.right += t.outcome == toRight;
    s.wrong += t.outcome == toWrong;
    s.timeOuts += t.outcome == toTimeOut;
    if (t.reactionCounted) {
        ++s.reactions;
        s.reactionSum += t.reaction;
    }
    s.lastFive.push_back(t.outcome);
    // Dropping the front keeps the latest five, oldest first.
    if (s.lastFive.size() > 5) s.lastFive.erase(s.lastFive.begin());
    const bool answered =
        t.outcome == toRight || t.outcome == toWrong || t.outcome == toTimeOut || t.outcome == toSkipped;
    // An independent session or a break-off leaves the judged counters and the clean run as they
    // were, so it neither extends nor ends a run.
    if (t.mode != 0 || !answered) return;
    ++s.judged;
    const bool right = t.outcome == toRight;
    s.judgedRight += right;
    const bool unaided = !t.firstLetter && !t.firstSyllable && t.replays == 0;
    // A right answer with a hint or replay ends the run just as a wrong one does: right, right
    // with a replay, right gives 1, not 3.
    item.cleanRightRun = right && unaided ? item.cleanRightRun + 1 : 0;
}

ItemView ItemTally::Finish() {
    ItemView view;
    std::vector<std::pair<std::u32string, size_t>> order;
    order.reserve(m_items.size());
    // The index is the second sort key, so forms with equal keys stay in the order they were first
    // met.
    for (size_t i = 0; i < m_items.size(); ++i)
        order.emplace_back(PolishKey(m_items[i].stats.textForm), i);
    std::sort(order.begin(), order.end());
    view.items.reserve(m_items.size());
    for (const auto& [key, i] : order) {
        // The flag must be set before the stats are moved into the view.
        m_items[i].stats.learned = m_items[i].cleanRightRun >= ItemView::kLearnedRun;
        view.items.push_back(std::move(m_items[i].stats));
    }
    for (size_t i = 0; i < view.items.size(); ++i) {
        const ItemStats& s = view.items[i];
        if (s.learned) view.learned.push_back(i);
        if (s.judged >= ItemView::kHardestMinJudged) view.hardest.push_back(i);
    }
    // Shares compared exactly (a/b < c/d as a*d < c*b); the items are in alphabetical order, so
    // a stable sort leaves equal ones in it.
    std::stable_sort(view.hardest.begin(), view.hardest.end(), [&view](size_t a, size_t b) {
        const ItemStats &x = view.items[a], &y = view.items[b];
        // 1/3 against 2/5 compares 1*5 with 2*3; 5 is less, so 1/3 ranks as harder. The 1LL widens
        // the product before it can overflow an int.
        const long long lhs = 1LL * x.judgedRight * y.judged, rhs = 1LL * y.judgedRight * x.judged;
        if (lhs != rhs) return lhs < rhs;
        return x.judged > y.judged;
    });
    if (view.hardest.size() > ItemView::kHardestMax) view.hardest.resize(ItemView::kHardestMax);
    m_items.clear();
    m_index.clear();
    return view;
}

ItemView CollectItems(const std::vector<TaskRow>& tasks) {
    ItemTally tally;
    for (const TaskRow& t : tasks)
        tally.Add(t);
    return tally.Finish();
}

std::string OutcomeWord(int outcome) {
    switch (outcome) {
    case toRight:
        return "dobrze";
    case toWrong:
        return "błąd";
    case toTimeOut:
        return "przekroczenie czasu";
    case toSkipped:
        return "pominięte";
    case toBrokenOff:
        return "przerwane";
    default:
        return "?";
    }
}

std::string OutcomeSign(int outcome) {
    switch (outcome) {
    case toRight:
        return "+";
    case toWrong:
        return "−";
    case toTimeOut:
        return "C";
    case toSkipped:
        return "P";
    case toBrokenOff:
        return "X";
    default:
        return "?";
    }
}

std::string OutcomeLegend() {
    return "+ dobrze, − błąd, C przekroczenie czasu, P pominięte, X przerwane";
}

std::string LastFiveSigns(const ItemStats& item) {
    std::string out;
    for (int o : item.lastFive)
        out += (out.empty() ? "" : " ") + OutcomeSign(o);
    return out;
}

std::vector<std::string> TaskCells(const TaskRow& t) {
    std::string help;
    auto add = [&help](const std::string& what) { help += (help.empty() ? "" : ", ") + what; };
    if (t.firstLetter) add("pierwsza litera");
    if (t.firstSyllable) add("pierwsza sylaba");
    if (t.replays > 0) add(std::to_string(t.replays) + "× prezentacja");
    // The dash stands when no reaction counted; it has no full stop, so the comma replacement
    // below leaves it alone.
    char reaction[32] = "–";
    if (t.reactionCounted) std::snprintf(reaction, sizeof reaction, "%.1f", t.reaction);
    std::string seconds = reaction;
    std::replace(seconds.begin(), seconds.end(), '.', ',');
    return {std::to_string(t.sequence),
            t.textForm,
            t.given.empty() ? "–" : t.given,
            OutcomeWord(t.outcome) + (t.repeat ? " (powtórne)" : ""),
            seconds,
            help.empty() ? "–" : help};
}

} // namespace host::store
