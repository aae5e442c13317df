/*
 * Paints a patient's overview into an image with cairo and maps a mouse position to the tab or
 * session row under it. DrawOverview picks between a prompt without a patient, the items page, and
 * the progress page with its chart or an opened session's tasks beside the history. HitOverview
 * needs just the sizes ShapeOf extracts and shares the layout constants and helpers with the
 * drawing, so a click lands on what is shown. Both count history rows from the newest session,
 * while the session vector and the indexes handed out run oldest first.
 */
#include "host/store/Overview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <cairo.h>

#include "host/store/CairoText.h"
#include "host/store/Dates.h"
#include "host/store/PanelSettings.h"
#include "host/store/ProgressChart.h"

namespace host::store {

namespace {

// Rounds to the nearest whole number, halves away from zero: 12.5 gives "13". NaN and infinity
// become "0", because llround has no defined result for them.
std::string Whole(double v) {
    return std::to_string(static_cast<long long>(std::llround(std::isfinite(v) ? v : 0)));
}

// The fill's length comes from `ratio`, cut to the grey track, and its colour from `met`. Practice
// beyond the plan therefore shows as a full bar and never runs into the text beside it.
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

// The places both the drawing and the hit test go by.
constexpr double kTabW = 62, kTabH = 18;
// The first history row starts at 26 + 26 = 52 px, below the title and the two-line-high column
// head.
constexpr double kHistoryTop = 26, kHistoryHeadH = 26, kRowH = 17;

double LeftWidth(int width) {
    return std::floor(width * 0.41);
}

// The tabs at the top right: "Przebieg" and "Zadania".
double TabX(int width, int tab) {
    // Counted back from the right edge: at width 800 tab 1 starts at 800 - 6 - 66 = 728 and tab 0
    // at 662, with 4 px between them.
    return width - 6 - (2 - tab) * (kTabW + 4);
}

// How many whole history rows fit, with 20 px kept below for the line that counts the earlier
// sessions. A height of 400 gives (400 - 52 - 20) / 17 = 19.3, so 19 rows. The maximum with 0
// matters for a low panel, since a negative double must not be cast to size_t.
size_t HistoryRows(int height) {
    return static_cast<size_t>(std::max(0.0, (height - kHistoryTop - kHistoryHeadH - 20) / kRowH));
}

void Tabs(cairo_t* cr, int width, OverviewPage page) {
    const char* names[] = {"Przebieg", "Zadania"};
    for (int tab = 0; tab < 2; ++tab) {
        // The page's enum value serves as the tab index, so the enum's order has to follow that of
        // `names`.
        const bool on = static_cast<int>(page) == tab;
        const double x = TabX(width, tab);
        if (on)
            cairo_set_source_rgb(cr, 0.10, 0.22, 0.45);
        else
            cairo_set_source_rgb(cr, 0.86, 0.90, 0.96);
        cairo_rectangle(cr, x, 2, kTabW, kTabH);
        cairo_fill(cr);
        DrawText(cr, x, 4, names[tab],
                 on ? TextStyle{9.5, true, 1, 1, 1} : TextStyle{9.5, false, 0.1, 0.22, 0.45}, kTabW,
                 Align::Center);
    }
}

// Unshaded rows draw nothing and let the white page show through.
void Row(cairo_t* cr, double x, double y, double w, bool shaded) {
    if (!shaded) return;
    cairo_set_source_rgb(cr, 0.96, 0.97, 0.99);
    cairo_rectangle(cr, x, y, w, kRowH);
    cairo_fill(cr);
}

// Cells across a row, widths as shares of `w`.
void Cells(cairo_t* cr, double x, double y, double w,
           const std::vector<std::pair<std::string, double>>& cells, const TextStyle& style) {
    // The text gets 2 px of padding on both sides of its column. The shares must add up to no more
    // than 1, or the last cells run past `w`.
    for (const auto& [text, share] : cells) {
        DrawText(cr, x + 2, y + 2, text, style, share * w - 4);
        x += share * w;
    }
}

void Header(cairo_t* cr, double x, double y, double w,
            const std::vector<std::pair<std::string, double>>& cells) {
    cairo_set_source_rgb(cr, 0.86, 0.90, 0.96);
    cairo_rectangle(cr, x, y, w, kRowH);
    cairo_fill(cr);
    Cells(cr, x, y, w, cells, {8.5, true, 0.2, 0.2, 0.2, true});
}

// The task list of one session, in the left column.
void DrawSessionTasks(cairo_t* cr, double w, int height, const SessionRow& s,
                      const std::vector<TaskRow>& tasks) {
    const TextStyle cell{9, false, 0, 0, 0, true};
    DrawText(cr, 8, 4, "Zadania sesji " + PolishDate(s.endTime).substr(0, 5) + " " + PolishTime(s.endTime),
             {12, true, 0.10, 0.22, 0.45}, w - 8);
    double y = 26;
    if (tasks.empty()) {
        DrawText(cr, 8, y,
                 "Ta sesja nie zapisała zadań (zapisana przez wcześniejszą wersję programu albo bez zadań).",
                 {9, false, 0.35, 0.35, 0.35}, w - 12);
        return;
    }
    const std::vector<std::pair<std::string, double>> head = {
        {"Nr", 0.08}, {"Zadanie", 0.42}, {"Wynik", 0.34}, {"Reakcja", 0.16}};
    Header(cr, 4, y, w - 4, head);
    y += kRowH;
    // The 18 px held back are for the closing line, which is drawn straight after the last row.
    const size_t rows = static_cast<size_t>(std::max(0.0, (height - y - 18) / kRowH));
    size_t i = 0;
    for (; i < tasks.size() && i < rows; ++i, y += kRowH) {
        const std::vector<std::string> c = TaskCells(tasks[i]);
        Row(cr, 4, y, w - 4, i % 2);
        // TaskCells gives six cells; the answer given (2) and the help (5) are left out here for
        // want of room. The picks are by position, so a change of order in TaskCells has to be
        // followed here.
        Cells(cr, 4, y, w - 4, {{c[0], 0.08}, {c[1], 0.42}, {c[3], 0.34}, {c[4], 0.16}}, cell);
    }
    // After the loop `i` is the number of rows drawn: 30 tasks with 20 drawn leave "… i 10
    // dalszych. ".
    const std::string more =
        i < tasks.size() ? "… i " + std::to_string(tasks.size() - i) + " dalszych. " : "";
    DrawText(cr, 8, y + 2, more + "Kliknij sesję ponownie, aby wrócić do wykresu.",
             {8.5, false, 0.35, 0.35, 0.35}, w - 12);
}

// The items page: every item practised, then the learned and the hardest.
void DrawItems(cairo_t* cr, int width, int height, const ItemView& view) {
    const TextStyle head{12, true, 0.10, 0.22, 0.45};
    const TextStyle cell{9, false, 0, 0, 0, true};
    const TextStyle small{8.5, false, 0.35, 0.35, 0.35};
    // This page has its own split at 60 per cent, not LeftWidth. The hit test knows nothing of
    // these columns, as it answers with tabs alone on the items page.
    const double leftW = std::floor(width * 0.6);
    DrawText(cr, 8, 4, "Ćwiczone zadania (" + std::to_string(view.items.size()) + ")", head);
    double y = 26;
    if (view.items.empty()) {
        DrawText(cr, 8, y, "Jeszcze nie zapisano żadnego zadania.", small, leftW - 12);
        return;
    }
    Header(cr, 4, y, leftW - 4,
           {{"Zadanie", 0.40},
            {"Próby", 0.10},
            {"Dobrze", 0.11},
            {"Bł.", 0.07},
            {"Czas", 0.08},
            {"Reakcja", 0.11},
            {"Ostatnie", 0.13}});
    y += kRowH;
    const size_t rows = static_cast<size_t>(std::max(0.0, (height - y - 30) / kRowH));
    size_t i = 0;
    for (; i < view.items.size() && i < rows; ++i, y += kRowH) {
        const ItemStats& it = view.items[i];
        char mean[32] = "–";
        // The mean is taken over the attempts whose reaction counted, not over all attempts;
        // without such an attempt the dash stays.
        if (it.reactions) std::snprintf(mean, sizeof mean, "%.1f", it.MeanReaction());
        std::string meanText = mean;
        std::replace(meanText.begin(), meanText.end(), '.', ',');
        Row(cr, 4, y, leftW - 4, i % 2);
        Cells(cr, 4, y, leftW - 4,
              {{it.textForm, 0.40},
               {std::to_string(it.attempts), 0.10},
               {std::to_string(it.right), 0.11},
               {std::to_string(it.wrong), 0.07},
               {std::to_string(it.timeOuts), 0.08},
               {meanText, 0.11},
               {LastFiveSigns(it), 0.13}},
              cell);
    }
    std::string foot = OutcomeLegend();
    // The items that did not fit are counted before the legend, in the same line.
    if (i < view.items.size())
        foot = "… i " + std::to_string(view.items.size() - i) + " dalszych (raport PDF). " + foot;
    DrawText(cr, 8, y + 2, foot, small, leftW - 12);

    const double rx = leftW + 10, rw = width - rx - 6;
    double ry = 26;
    DrawText(cr, rx, ry, "Opanowane (" + std::to_string(view.learned.size()) + ")",
             {10.5, true, 0.10, 0.50, 0.15});
    ry += 17;
    const size_t learnedRows = 4;
    // `view.learned` holds indexes into `view.items`, so the forms come out in alphabetical order.
    // Those past the fourth are summed up in one line below, which leaves height for the hardest
    // ones.
    for (size_t k = 0; k < view.learned.size() && k < learnedRows; ++k, ry += 15)
        DrawText(cr, rx + 4, ry, view.items[view.learned[k]].textForm, cell, rw - 4);
    if (view.learned.empty()) {
        DrawText(cr, rx + 4, ry, "jeszcze żadne", small, rw - 4);
        ry += 15;
    } else if (view.learned.size() > learnedRows) {
        DrawText(cr, rx + 4, ry, "… i " + std::to_string(view.learned.size() - learnedRows) + " dalszych",
                 small);
        ry += 15;
    }
    ry += 6;
    DrawText(cr, rx, ry, "Najtrudniejsze", {10.5, true, 0.75, 0.15, 0.10});
    ry += 17;
    if (view.hardest.empty())
        DrawText(cr, rx + 4, ry, "żadne nie ma jeszcze 3 ocenionych prób", small, rw - 4);
    // The list stops at the last row that fits whole above a 4 px margin, so a low panel shows the
    // hardest items first and drops the milder ones.
    for (size_t k = 0; k < view.hardest.size() && ry + 15 <= height - 4; ++k, ry += 15) {
        const ItemStats& it = view.items[view.hardest[k]];
        // The form's width reaches to rx + rw - 48, exactly where the column of the score begins;
        // changing one offset means changing the other.
        DrawText(cr, rx + 4, ry, it.textForm, cell, rw - 52);
        DrawText(cr, rx + rw - 48, ry, std::to_string(it.judgedRight) + "/" + std::to_string(it.judged), cell,
                 46, Align::Right);
    }
}

} // namespace

// Copies out what the hit test depends on, so that a click can be resolved without the sessions
// and items themselves.
OverviewShape ShapeOf(const OverviewData& data) {
    return {data.patient.has_value(), data.page, data.sessions.size()};
}

// Returns a default-made hit wherever nothing can be clicked. The tabs are tried first because
// they are there on both pages; session rows exist on the progress page alone.
OverviewHit HitOverview(int width, int height, const OverviewShape& data, int x, int y) {
    OverviewHit hit;
    if (!data.patient) return hit;
    for (int tab = 0; tab < 2; ++tab)
        if (x >= TabX(width, tab) && x < TabX(width, tab) + kTabW && y >= 2 && y < 2 + kTabH) {
            hit.kind = tab == 0 ? OverviewHit::Kind::ProgressTab : OverviewHit::Kind::ItemsTab;
            return hit;
        }
    // LeftWidth + 10 is the same left edge the drawing uses for the history column.
    if (data.page != OverviewPage::Progress || x < LeftWidth(width) + 10) return hit;
    const double top = kHistoryTop + kHistoryHeadH;
    // Must come before the division: above the first row the difference is negative and its cast
    // to size_t undefined.
    if (y < top) return hit;
    // For y = 90 this is (90 - 52) / 17 = 2.2, so row 2, the third from the top; with 10 sessions
    // that is session 10 - 1 - 2 = 7.
    const size_t row = static_cast<size_t>((y - top) / kRowH);
    // Rejects the space below the list, both where the panel has no more room and where the
    // sessions run out. The second test also keeps the subtraction below from wrapping round.
    if (row >= HistoryRows(height) || row >= data.sessions) return hit;
    hit.kind = OverviewHit::Kind::Session;
    hit.session = data.sessions - 1 - row; // newest first
    return hit;
}

// The caller gets an empty image for a size without area. Otherwise the page is drawn on a cairo
// surface of its own, copied row by row into the image, and the surface is released.
platform::RgbaImage DrawOverview(int width, int height, const OverviewData& data) {
    platform::RgbaImage image;
    if (width <= 0 || height <= 0) return image;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // A new ARGB32 surface is fully transparent, so the white ground has to be painted before
    // anything else.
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
    } else if (data.page == OverviewPage::Items) {
        DrawItems(cr, width, height, data.items);
        Tabs(cr, width, data.page);
    } else {
        const double leftW = LeftWidth(width);
        const double rightX = leftW + 10, rightW = width - rightX - 6;
        // An index beyond the sessions, such as one left from a longer list, falls back to the
        // chart and the weeks.
        if (data.openSession && *data.openSession < data.sessions.size()) {
            DrawSessionTasks(cr, leftW, height, data.sessions[*data.openSession], data.openTasks);
        } else {
            // Left: the chart, then the weeks against the plan.
            DrawText(cr, 8, 4, "Wynik i poziom", head);
            // The chart takes 55 per cent of the height but at least 120 px; the weeks get what
            // remains.
            const double chartH = std::max(120.0, height * 0.55);
            DrawProgressChart(cr, 4, 24, leftW - 4, chartH, data.sessions);
            double y = 24 + chartH + 6;
            DrawText(cr, 8, y,
                     "Plan: " + Counted(data.plan.days, "dzień", "dni", "dni") + ", " +
                         std::to_string(data.plan.minutes) + " min tygodniowo",
                     {10, true, 0.10, 0.22, 0.45});
            y += 18;
            const size_t shown =
                std::min<size_t>(data.weeks.size(), static_cast<size_t>((height - y - 4) / 17));
            if (data.weeks.empty()) DrawText(cr, 8, y, "Brak ćwiczeń.", small);
            // Starts `shown` weeks before the end, so a lack of room drops the oldest weeks while
            // the order stays oldest first. With 10 weeks and room for 4 it draws indexes 6 to 9.
            for (size_t i = data.weeks.size() - shown; i < data.weeks.size(); ++i) {
                const WeekPractice& w = data.weeks[i];
                // Dates count in days, so six more than the Monday is the Sunday of that week.
                const std::string label =
                    PolishDate(w.start).substr(0, 5) + "–" + PolishDate(w.start + 6).substr(0, 5);
                DrawText(cr, 8, y, label, cell);
                DrawText(cr, 84, y, std::to_string(w.days) + "/" + std::to_string(w.plan.days) + " dni",
                         cell);
                // A plan of 0 minutes would divide by zero; it is met by definition, so it gets a
                // full bar, and MinutesMet agrees with the green.
                Bar(cr, 140, y + 3, leftW - 220, 10, w.plan.minutes ? w.minutes / w.plan.minutes : 1,
                    w.MinutesMet());
                // Green here needs the days as well as the minutes, while the bar goes by the
                // minutes alone. A week with enough minutes on too few days has a green bar and
                // orange text.
                DrawText(cr, leftW - 76, y, Whole(w.minutes) + "/" + std::to_string(w.plan.minutes) + " min",
                         w.Met() ? TextStyle{9.5, true, 0.10, 0.50, 0.15}
                                 : TextStyle{9.5, false, 0.70, 0.30, 0.05});
                y += 17;
            }
        }

        // Right: the latest sessions, newest first; a click on one opens its tasks.
        DrawText(cr, rightX, 4, "Historia sesji (" + std::to_string(data.sessions.size()) + ")", head);
        struct Col {
            const char* title;
            double w;
        };
        // The shares add up to 0.99 of the column. Their order is tied to `cells` below and to the
        // column numbers 4 to 7 used for sessions without a result.
        const Col cols[] = {{"Data", 0.155},          {"Materiał", 0.165},     {"Tryb", 0.105},
                            {"Poz.", 0.085},          {"Popr.", 0.075},        {"Bł.", 0.06},
                            {"Przekr. czasu", 0.105}, {"Wynik (popr.)", 0.16}, {"Min", 0.08}};
        double ty = kHistoryTop, x = rightX;
        cairo_set_source_rgb(cr, 0.86, 0.90, 0.96);
        cairo_rectangle(cr, rightX, ty, rightW, kHistoryHeadH);
        cairo_fill(cr);
        for (const Col& c : cols) {
            DrawText(cr, x + 2, ty + 1, c.title, cellHead, c.w * rightW - 4);
            x += c.w * rightW;
        }
        ty += kHistoryHeadH;
        const size_t rows = HistoryRows(height);
        size_t drawn = 0;
        // `drawn` is the row number from the top, and size - 1 - drawn turns it into the session's
        // index, the same conversion the hit test makes.
        for (auto it = data.sessions.rbegin(); it != data.sessions.rend() && drawn < rows; ++it, ++drawn) {
            const SessionRow& s = *it;
            const bool open = data.openSession && *data.openSession == data.sessions.size() - 1 - drawn;
            if (open) {
                cairo_set_source_rgb(cr, 1.0, 0.93, 0.70);
                cairo_rectangle(cr, rightX, ty, rightW, kRowH);
                cairo_fill(cr);
            } else {
                Row(cr, rightX, ty, rightW, drawn % 2);
            }
            // A level that changed during the session shows both ends, such as "2→4"; an unchanged
            // one shows a single number.
            const std::string level = s.levelStart == s.levelStop
                                          ? std::to_string(s.levelStop)
                                          : std::to_string(s.levelStart) + "→" + std::to_string(s.levelStop);
            // The material comes from the settings at the session's start, so changes made during
            // play do not alter the entry.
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
                // Columns 4 to 7 hold the counters and the score, which are zeros without a
                // judgement and would read as a bad result. Date, material, mode, level and
                // minutes are still shown.
                if (!IsJudged(s) && c >= 4 && c <= 7) {
                    // No judgement: the counters' columns say so instead.
                    if (c == 4) {
                        double span = 0;
                        // The note is written once, at column 4, across the joint width of the
                        // four columns: 0.075 + 0.06 + 0.105 + 0.16 = 0.40 of the history.
                        for (size_t k = 4; k <= 7; ++k)
                            span += cols[k].w * rightW;
                        DrawText(cr, x + 2, ty + 2, kNotJudged, {9, false, 0.55, 0.35, 0.05}, span - 4);
                    }
                } else {
                    DrawText(cr, x + 2, ty + 2, cells[c], cell, w - 4);
                }
                // Advances for skipped columns too, so the minutes stay under their heading.
                x += w;
            }
            // This step has to equal kRowH, by which the hit test divides; otherwise clicks drift
            // away from the rows further down.
            ty += 17;
        }
        if (data.sessions.empty()) DrawText(cr, rightX + 2, ty + 4, "Jeszcze nie było treningu.", small);
        // Drawn in the 20 px that HistoryRows holds back. With no row drawn there is no room for
        // it either.
        if (data.sessions.size() > drawn && drawn > 0)
            DrawText(cr, rightX + 2, ty + 2,
                     "… i " + std::to_string(data.sessions.size() - drawn) +
                         " wcześniejszych (pełna lista w raporcie)",
                     small, rightW);
        Tabs(cr, width, data.page);
    }
    cairo_destroy(cr);
    // Cairo may still hold drawing back; the flush completes it before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    image.width = width;
    image.height = height;
    // Widened before multiplying, so the pixel count is not computed in int.
    image.pixels.resize(static_cast<size_t>(width) * height);
    const unsigned char* data0 = cairo_image_surface_get_data(surface);
    // Cairo's rows may be longer than width * 4 bytes, so the source advances by the stride and
    // the image, which has no padding, by the width.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < height; ++row)
        std::memcpy(&image.pixels[static_cast<size_t>(row) * width],
                    data0 + static_cast<size_t>(row) * stride, static_cast<size_t>(width) * 4);
    // `data0` points into the surface, which therefore has to live until the last row is copied.
    cairo_surface_destroy(surface);
    return image;
}

} // namespace host::store
