#include "host/store/Overview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>

#include "host/store/CairoText.h"
#include "host/store/Dates.h"
#include "host/store/PanelSettings.h"
#include "host/store/ProgressChart.h"

namespace host::store {

namespace {

std::string Whole(double v) {
    return std::to_string(static_cast<long long>(std::llround(std::isfinite(v) ? v : 0)));
}

void Bar(cairo_t* cr, double x, double y, double w, double h, double ratio, bool met) {
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    if (met)
        cairo_set_source_rgb(cr, 0.30, 0.68, 0.35);
    else
        cairo_set_source_rgb(cr, 0.95, 0.62, 0.25);
    cairo_rectangle(cr, x, y, w * std::clamp(ratio, 0.0, 1.0), h);
    cairo_fill(cr);
}

} // namespace

platform::RgbaImage DrawOverview(int width, int height, const OverviewData& data) {
    platform::RgbaImage image;
    if (width <= 0 || height <= 0) return image;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    const TextStyle head{12, true, 0.10, 0.22, 0.45};
    const TextStyle body{10.5};
    const TextStyle small{9, false, 0.35, 0.35, 0.35};
    const TextStyle cell{9, false, 0, 0, 0, true};
    const TextStyle cellHead{8.5, true, 0.2, 0.2, 0.2};

    if (!data.patient) {
        DrawText(cr, 12, 12, "Wybierz pacjenta albo dodaj nowego przyciskiem „Nowy…”.", body, width - 24);
        DrawText(cr, 12, 36,
                 "Treningi bez wybranego pacjenta nie są zapisywane. Ustawienia, historia i plan ćwiczeń są "
                 "przechowywane dla każdego pacjenta osobno.",
                 small, width - 24);
    } else {
        const double leftW = std::floor(width * 0.41);
        const double rightX = leftW + 10, rightW = width - rightX - 6;
        // Left: the chart, then the weeks against the plan.
        DrawText(cr, 8, 4, "Wynik i poziom", head);
        const double chartH = std::max(120.0, height * 0.55);
        DrawProgressChart(cr, 4, 24, leftW - 4, chartH, data.sessions);
        double y = 24 + chartH + 6;
        DrawText(cr, 8, y,
                 "Plan: " + Counted(data.plan.days, "dzień", "dni", "dni") + ", " +
                     std::to_string(data.plan.minutes) + " min tygodniowo",
                 {10, true, 0.10, 0.22, 0.45});
        y += 18;
        const size_t shown = std::min<size_t>(data.weeks.size(), static_cast<size_t>((height - y - 4) / 17));
        if (data.weeks.empty()) DrawText(cr, 8, y, "Brak ćwiczeń.", small);
        for (size_t i = data.weeks.size() - shown; i < data.weeks.size(); ++i) {
            const WeekPractice& w = data.weeks[i];
            const std::string label =
                PolishDate(w.start).substr(0, 5) + "–" + PolishDate(w.start + 6).substr(0, 5);
            DrawText(cr, 8, y, label, cell);
            DrawText(cr, 84, y, std::to_string(w.days) + "/" + std::to_string(w.plan.days) + " dni", cell);
            Bar(cr, 140, y + 3, leftW - 220, 10, w.plan.minutes ? w.minutes / w.plan.minutes : 1,
                w.MinutesMet());
            DrawText(cr, leftW - 76, y, Whole(w.minutes) + "/" + std::to_string(w.plan.minutes) + " min",
                     w.Met() ? TextStyle{9.5, true, 0.10, 0.50, 0.15}
                             : TextStyle{9.5, false, 0.70, 0.30, 0.05});
            y += 17;
        }

        // Right: the latest sessions, newest first.
        DrawText(cr, rightX, 4, "Historia sesji (" + std::to_string(data.sessions.size()) + ")", head);
        struct Col {
            const char* title;
            double w;
        };
        const Col cols[] = {{"Data", 0.155},          {"Materiał", 0.165},     {"Tryb", 0.105},
                            {"Poz.", 0.085},          {"Popr.", 0.075},        {"Bł.", 0.06},
                            {"Przekr. czasu", 0.105}, {"Wynik (popr.)", 0.16}, {"Min", 0.08}};
        double ty = 26, x = rightX;
        cairo_set_source_rgb(cr, 0.86, 0.90, 0.96);
        cairo_rectangle(cr, rightX, ty, rightW, 26);
        cairo_fill(cr);
        for (const Col& c : cols) {
            DrawText(cr, x + 2, ty + 1, c.title, cellHead, c.w * rightW - 4);
            x += c.w * rightW;
        }
        ty += 26;
        const size_t rows = static_cast<size_t>(std::max(0.0, (height - ty - 20) / 17));
        size_t drawn = 0;
        for (auto it = data.sessions.rbegin(); it != data.sessions.rend() && drawn < rows; ++it, ++drawn) {
            const SessionRow& s = *it;
            if (drawn % 2) {
                cairo_set_source_rgb(cr, 0.96, 0.97, 0.99);
                cairo_rectangle(cr, rightX, ty, rightW, 17);
                cairo_fill(cr);
            }
            const std::string level = s.levelStart == s.levelStop
                                          ? std::to_string(s.levelStop)
                                          : std::to_string(s.levelStart) + "→" + std::to_string(s.levelStop);
            const std::string cells[] = {PolishDate(s.endTime).substr(0, 5) + " " + PolishTime(s.endTime),
                                         MaterialName(MaterialGroup(StartSettings(s))),
                                         IsIndependent(s) ? "samodz." : "nadzor.",
                                         level,
                                         std::to_string(s.correct),
                                         std::to_string(s.incorrect),
                                         std::to_string(s.timeExp),
                                         Whole(s.score) + " (" + Whole(CorrectPercent(s)) + "%)",
                                         Whole(SessionMinutes(s))};
            x = rightX;
            for (size_t c = 0; c < std::size(cols); ++c) {
                const double w = cols[c].w * rightW;
                if (!IsJudged(s) && c >= 4 && c <= 7) {
                    // No judgement: the counters' columns say so instead.
                    if (c == 4) {
                        double span = 0;
                        for (size_t k = 4; k <= 7; ++k)
                            span += cols[k].w * rightW;
                        DrawText(cr, x + 2, ty + 2, kNotJudged, {9, false, 0.55, 0.35, 0.05}, span - 4);
                    }
                } else {
                    DrawText(cr, x + 2, ty + 2, cells[c], cell, w - 4);
                }
                x += w;
            }
            ty += 17;
        }
        if (data.sessions.empty()) DrawText(cr, rightX + 2, ty + 4, "Jeszcze nie było treningu.", small);
        if (data.sessions.size() > drawn && drawn > 0)
            DrawText(cr, rightX + 2, ty + 2,
                     "… i " + std::to_string(data.sessions.size() - drawn) +
                         " wcześniejszych (pełna lista w raporcie)",
                     small, rightW);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    const unsigned char* data0 = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < height; ++row)
        std::memcpy(&image.pixels[static_cast<size_t>(row) * width],
                    data0 + static_cast<size_t>(row) * stride, static_cast<size_t>(width) * 4);
    cairo_surface_destroy(surface);
    return image;
}

} // namespace host::store
