#include "host/store/ProgressChart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <cairo.h>

#include "host/store/CairoText.h"
#include "host/store/Dates.h"

namespace host::store {

namespace {

constexpr double kScoreRgb[3] = {0.12, 0.38, 0.70};
constexpr double kLevelRgb[3] = {0.85, 0.45, 0.05};

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

} // namespace

void DrawProgressChart(cairo_t* cr, double x, double y, double width, double height,
                       const std::vector<SessionRow>& sessions) {
    cairo_save(cr);
    const TextStyle label{7.5, false, 0.3, 0.3, 0.3};
    const double left = x + 34, right = x + width - 26, top = y + 22, bottom = y + height - 26;
    const double plotW = right - left, plotH = bottom - top;

    // Legend.
    cairo_set_line_width(cr, 1.6);
    cairo_set_source_rgb(cr, kScoreRgb[0], kScoreRgb[1], kScoreRgb[2]);
    Line(cr, left, y + 7, left + 18, y + 7);
    DrawText(cr, left + 22, y + 2, "Wynik (od -100 do 100, lewa skala)", {8, false, 0.1, 0.1, 0.1});
    double lw = 0, lh = 0;
    MeasureText(cr, "Wynik (od -100 do 100, lewa skala)", {8}, 0, lw, lh);
    const double second = left + 22 + lw + 22;
    cairo_set_source_rgb(cr, kLevelRgb[0], kLevelRgb[1], kLevelRgb[2]);
    Line(cr, second, y + 7, second + 18, y + 7);
    DrawText(cr, second + 22, y + 2, "Poziom trudności na końcu sesji (prawa skala)",
             {8, false, 0.1, 0.1, 0.1});

    // Frame and the score grid.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left, top, plotW, plotH);
    cairo_fill(cr);
    auto scoreY = [&](double s) { return bottom - (std::clamp(s, -100.0, 100.0) + 100.0) / 200.0 * plotH; };
    cairo_set_line_width(cr, 0.5);
    for (int s = -100; s <= 100; s += 50) {
        const double gy = scoreY(s);
        cairo_set_source_rgb(cr, s == 0 ? 0.55 : 0.85, s == 0 ? 0.55 : 0.85, s == 0 ? 0.55 : 0.85);
        Line(cr, left, gy, right, gy);
        double tw = 0, th = 0;
        MeasureText(cr, std::to_string(s), label, 0, tw, th);
        DrawText(cr, left - 4 - tw, gy - th / 2, std::to_string(s), label);
    }
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_rectangle(cr, left, top, plotW, plotH);
    cairo_stroke(cr);

    const size_t n = sessions.size();
    if (n == 0) {
        DrawText(cr, left, top + plotH / 2 - 6, "Brak sesji w tym okresie.", {10, false, 0.4, 0.4, 0.4},
                 plotW, Align::Center);
        cairo_restore(cr);
        return;
    }

    // The level scale: 1 to the highest level reached, at least 3 steps so one level is no wall.
    int maxLevel = 3;
    for (const SessionRow& s : sessions)
        maxLevel = std::max({maxLevel, s.levelStart, s.levelStop});
    maxLevel = std::min(maxLevel, 100);
    auto levelY = [&](double l) {
        return bottom - (std::clamp(l, 0.5, maxLevel + 0.5) - 0.5) / maxLevel * plotH;
    };
    const int levelStep = maxLevel <= 14 ? 1 : (maxLevel + 9) / 10;
    for (int l = 1; l <= maxLevel; l += levelStep) {
        const double ly = levelY(l);
        cairo_set_source_rgb(cr, kLevelRgb[0], kLevelRgb[1], kLevelRgb[2]);
        cairo_set_line_width(cr, 0.8);
        Line(cr, right, ly, right + 3, ly);
        double tw = 0, th = 0;
        MeasureText(cr, std::to_string(l), label, 0, tw, th);
        DrawText(cr, right + 5, ly - th / 2, std::to_string(l),
                 {7.5, false, kLevelRgb[0], kLevelRgb[1], kLevelRgb[2]});
    }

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
    DrawText(cr, left, bottom + 14, "kolejne sesje (data)", {7, false, 0.45, 0.45, 0.45}, plotW,
             Align::Center);

    const bool markers = n <= 120;
    // Level: a step line, each session at the level it ended on.
    cairo_set_source_rgb(cr, kLevelRgb[0], kLevelRgb[1], kLevelRgb[2]);
    cairo_set_line_width(cr, 1.6);
    for (size_t i = 0; i < n; ++i) {
        const double half = plotW / static_cast<double>(n) / 2;
        const double ly = levelY(sessions[i].levelStop);
        if (i == 0)
            cairo_move_to(cr, sessionX(i) - half, ly);
        else
            cairo_line_to(cr, sessionX(i) - half, ly);
        cairo_line_to(cr, sessionX(i) + half, ly);
    }
    cairo_stroke(cr);

    // Score: a line through a dot per session.
    cairo_set_source_rgb(cr, kScoreRgb[0], kScoreRgb[1], kScoreRgb[2]);
    cairo_set_line_width(cr, 1.6);
    for (size_t i = 0; i < n; ++i) {
        const double sy = scoreY(std::isfinite(sessions[i].score) ? sessions[i].score : 0);
        if (i == 0)
            cairo_move_to(cr, sessionX(i), sy);
        else
            cairo_line_to(cr, sessionX(i), sy);
    }
    cairo_stroke(cr);
    if (markers) {
        for (size_t i = 0; i < n; ++i) {
            const double sy = scoreY(std::isfinite(sessions[i].score) ? sessions[i].score : 0);
            cairo_arc(cr, sessionX(i), sy, 2.4, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

} // namespace host::store
