/*
 * Draws a patient's progress on a Cairo surface as two stacked bands over one row of sessions:
 * scores above, end levels below. Sessions that do not pass IsJudged are dropped first, and the
 * number left sets the horizontal spacing and how densely dates, dots and captions appear. Small
 * lambdas turn a score, a level or a session's index into coordinates, and all later drawing goes
 * through them. Painting runs from back to front: backgrounds, grid, frames, then the level line,
 * the score line and the marks.
 */
#include "host/store/ProgressChart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <cairo.h>

#include "host/store/CairoText.h"
#include "host/store/Dates.h"
#include "host/store/History.h"

namespace host::store {

namespace {

// Cairo colour parts from 0 to 1. Each is shared by a series and its caption, which is what ties
// the two together for the reader.
constexpr double kScoreRgb[3] = {0.12, 0.38, 0.70};
constexpr double kLevelRgb[3] = {0.85, 0.45, 0.05};
constexpr double kIndependentRgb[3] = {0.20, 0.55, 0.30};

// Uses the colour and line width set last. The stroke also consumes the current path, so do not
// call this while another path is being built.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

} // namespace

// Sessions are placed in the order given, so the caller must pass them oldest first for time to
// run to the right.
void DrawProgressChart(cairo_t* cr, double x, double y, double width, double height,
                       const std::vector<SessionRow>& all) {
    std::vector<SessionRow> sessions;
    for (const SessionRow& s : all)
        if (IsJudged(s)) sessions.push_back(s);
    // Every way out from here on must restore the context, as the early return for an empty chart
    // does.
    cairo_save(cr);
    const TextStyle label{7.5, false, 0.3, 0.3, 0.3};
    const TextStyle title{8, true, 0.2, 0.2, 0.2};
    // Two bands over one time line: the score above, the level below, each on its own scale.
    const double left = x + 30, right = x + width - 4, bottom = y + height - 24;
    const double plotW = right - left;
    const double scoreTop = y + 12, levelBottom = bottom;
    // The 18 units taken off are the gap holding the level band's title. At height 200 this leaves
    // 146, split into about 90.5 for scores and 55.5 for levels.
    const double bandsH = levelBottom - scoreTop - 18;
    const double scoreBottom = scoreTop + bandsH * 0.62;
    const double levelTop = scoreBottom + 18;
    const double scoreH = scoreBottom - scoreTop, levelH = levelBottom - levelTop;

    double legendW = 0, legendH = 0;
    const std::string scoreTitle = "Wynik sesji nadzorowanych (od -100 do 100)";
    const TextStyle scoreStyle{8, true, kScoreRgb[0], kScoreRgb[1], kScoreRgb[2]};
    DrawText(cr, left, y, scoreTitle, scoreStyle);
    MeasureText(cr, scoreTitle, scoreStyle, 0, legendW, legendH);
    const TextStyle markStyle{7.5, false, kIndependentRgb[0], kIndependentRgb[1], kIndependentRgb[2]};
    // The second caption is left out on a narrow chart, where fewer than about 120 units would
    // remain for it.
    if (left + legendW + 16 + 120 < right)
        DrawText(cr, left + legendW + 16, y + 0.5, "◆ sesja samodzielna: zadania, minuty", markStyle);
    DrawText(cr, left, scoreBottom + 5, "Poziom trudności na końcu sesji",
             {8, true, kLevelRgb[0], kLevelRgb[1], kLevelRgb[2]});
    (void)title;

    for (const auto& [top, h] : {std::pair{scoreTop, scoreH}, std::pair{levelTop, levelH}}) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, left, top, plotW, h);
        cairo_fill(cr);
    }
    // Maps -100 to the band's foot and 100 to its top; 50 lies at 150/200, three quarters up.
    // Scores beyond the range stay on the edge.
    auto scoreY = [&](double s) {
        return scoreBottom - (std::clamp(s, -100.0, 100.0) + 100.0) / 200.0 * scoreH;
    };
    cairo_set_line_width(cr, 0.5);
    for (int s = -100; s <= 100; s += 50) {
        const double gy = scoreY(s);
        const double grey = s == 0 ? 0.55 : 0.85;
        cairo_set_source_rgb(cr, grey, grey, grey);
        Line(cr, left, gy, right, gy);
        double tw = 0, th = 0;
        MeasureText(cr, std::to_string(s), label, 0, tw, th);
        DrawText(cr, left - 4 - tw, gy - th / 2, std::to_string(s), label);
    }

    const size_t n = sessions.size();
    // At least three levels are shown, so a beginner's chart is not one tall stripe; the scale
    // stops at 100.
    int maxLevel = 3;
    for (const SessionRow& s : sessions)
        maxLevel = std::max({maxLevel, s.levelStart, s.levelStop});
    maxLevel = std::min(maxLevel, 100);
    // Gives each level an equal stripe and returns its middle: with three levels, level 1 lies at
    // 0.5/3, a sixth of the way up. Values outside the scale land on the band's edge.
    auto levelY = [&](double l) {
        return levelBottom - (std::clamp(l, 0.5, maxLevel + 0.5) - 0.5) / maxLevel * levelH;
    };
    // Rounds up so that at most seven levels are labelled: 8 levels give step 2 and the labels 1,
    // 3, 5, 7.
    const int levelStep = maxLevel <= 7 ? 1 : (maxLevel + 6) / 7;
    for (int l = 1; l <= maxLevel; l += levelStep) {
        const double ly = levelY(l);
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        Line(cr, left, ly, right, ly);
        double tw = 0, th = 0;
        MeasureText(cr, std::to_string(l), label, 0, tw, th);
        DrawText(cr, left - 4 - tw, ly - th / 2, std::to_string(l), label);
    }
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_rectangle(cr, left, scoreTop, plotW, scoreH);
    cairo_rectangle(cr, left, levelTop, plotW, levelH);
    cairo_stroke(cr);

    if (n == 0) {
        DrawText(cr, left, scoreTop + scoreH / 2 - 6, "Brak sesji w tym okresie.", {10, false, 0.4, 0.4, 0.4},
                 plotW, Align::Center);
        cairo_restore(cr);
        return;
    }

    // The middle of the session's equal slot, whatever time passed between sessions. Divides by n,
    // so the empty case must have returned before it is used.
    auto sessionX = [&](size_t i) {
        return left + (static_cast<double>(i) + 0.5) * plotW / static_cast<double>(n);
    };

    // Date labels under at most ten sessions.
    const size_t every = std::max<size_t>(1, (n + 9) / 10);
    for (size_t i = 0; i < n; i += every) {
        const std::string date = PolishDate(sessions[i].endTime).substr(0, 5);
        double tw = 0, th = 0;
        MeasureText(cr, date, label, 0, tw, th);
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
        cairo_set_line_width(cr, 0.5);
        Line(cr, sessionX(i), bottom, sessionX(i), bottom + 3);
        DrawText(cr, sessionX(i) - tw / 2, bottom + 4, date, label);
    }
    DrawText(cr, left, bottom + 13, "kolejne sesje (data)", {7, false, 0.45, 0.45, 0.45}, plotW,
             Align::Center);

    const bool markers = n <= 120;
    // Level: a step line, each session at the level it ended on.
    cairo_set_source_rgb(cr, kLevelRgb[0], kLevelRgb[1], kLevelRgb[2]);
    cairo_set_line_width(cr, 1.8);
    // Each tread spans its whole slot, so it ends where the next begins and a change of level
    // draws as a vertical riser.
    const double half = plotW / static_cast<double>(n) / 2;
    for (size_t i = 0; i < n; ++i) {
        const double ly = levelY(sessions[i].levelStop);
        if (i == 0)
            cairo_move_to(cr, sessionX(i) - half, ly);
        else
            cairo_line_to(cr, sessionX(i) - half, ly);
        cairo_line_to(cr, sessionX(i) + half, ly);
    }
    cairo_stroke(cr);

    // Score: a line through a dot per supervised session; an independent one breaks no line
    // (its answers are the patient's own judgement) and gets its own mark near the band's foot.
    cairo_set_source_rgb(cr, kScoreRgb[0], kScoreRgb[1], kScoreRgb[2]);
    cairo_set_line_width(cr, 1.6);
    // A score that is not finite is drawn as 0, since clamping would let a NaN through into the
    // path.
    auto score = [&](size_t i) { return scoreY(std::isfinite(sessions[i].score) ? sessions[i].score : 0); };
    // The first scored session need not be the first in the list, so the index cannot tell where
    // the line begins.
    bool started = false;
    for (size_t i = 0; i < n; ++i) {
        if (!IsScored(sessions[i])) continue;
        if (!started)
            cairo_move_to(cr, sessionX(i), score(i));
        else
            cairo_line_to(cr, sessionX(i), score(i));
        started = true;
    }
    cairo_stroke(cr);
    size_t scored = 0;
    for (size_t i = 0; i < n; ++i)
        scored += IsScored(sessions[i]) ? 1 : 0;
    // Dots are dropped above 120 sessions to keep the line readable, but a lone score keeps its
    // dot because a line through one point would show nothing.
    if (markers || scored == 1) {
        for (size_t i = 0; i < n; ++i) {
            if (!IsScored(sessions[i])) continue;
            cairo_arc(cr, sessionX(i), score(i), 2.4, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    const double markY = scoreBottom - 9;
    // Captions need room beside each other, so beyond 16 sessions only the diamonds remain.
    const bool labels = n <= 16;
    for (size_t i = 0; i < n; ++i) {
        if (!IsIndependent(sessions[i])) continue;
        const double mx = sessionX(i);
        cairo_set_source_rgb(cr, kIndependentRgb[0], kIndependentRgb[1], kIndependentRgb[2]);
        cairo_move_to(cr, mx, markY - 4);
        cairo_line_to(cr, mx + 4, markY);
        cairo_line_to(cr, mx, markY + 4);
        cairo_line_to(cr, mx - 4, markY);
        cairo_close_path(cr);
        cairo_fill(cr);
        if (!labels) continue;
        const std::string tasks = std::to_string(sessions[i].total) + " zad.";
        const std::string minutes = std::to_string(std::llround(SessionMinutes(sessions[i]))) + " min";
        for (const auto& [text, dy] : {std::pair{tasks, -24.0}, std::pair{minutes, -15.0}}) {
            double tw = 0, th = 0;
            MeasureText(cr, text, markStyle, 0, tw, th);
            DrawText(cr, mx - tw / 2, markY + dy, text, markStyle);
        }
    }
    cairo_restore(cr);
}

} // namespace host::store
