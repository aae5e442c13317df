#pragma once
// UTF-8 text on a Cairo context with Pango, sized in the context's own units (points on a PDF
// page, pixels on screen), in Liberation Sans as everything else the program draws.
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace host::store {

struct TextStyle {
    double size = 10;
    bool bold = false;
    double r = 0, g = 0, b = 0;
    bool oneLine = false; // with a width: cut with "…" rather than wrapped (table cells)
};

enum class Align { Left, Center, Right };

// Width and height the text takes; `width` > 0 wraps it at that width.
void MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style, double width, double& outW,
                 double& outH);
// Draws with the top left of the text's box at (x, y); with `width` > 0 it wraps (and aligns)
// within it. Returns the height drawn.
double DrawText(cairo_t* cr, double x, double y, const std::string& text, const TextStyle& style,
                double width = 0, Align align = Align::Left);

// Many texts on one context (a document): one Pango layout per font (size and weight), made
// once and reused, instead of a new layout for every text. Measures and draws as the functions
// above do. The context's transformation must stay as it was when the set was made.
class TextLayouts {
public:
    explicit TextLayouts(cairo_t* cr);
    ~TextLayouts();
    TextLayouts(const TextLayouts&) = delete;
    TextLayouts& operator=(const TextLayouts&) = delete;

    void Measure(const std::string& text, const TextStyle& style, double width, double& outW, double& outH);
    double Draw(double x, double y, const std::string& text, const TextStyle& style, double width = 0,
                Align align = Align::Left);

private:
    PangoLayout* Layout(const std::string& text, const TextStyle& style, double width, Align align);

    struct Font {
        double size;
        bool bold;
        PangoLayout* layout;
    };
    cairo_t* m_cr;
    PangoContext* m_context;
    std::vector<Font> m_fonts;
};

} // namespace host::store
