#include "platform/vcl/TextMetrics.h"

#include <stdexcept>

namespace platform {

namespace {
const TextMetricsEngine*& Engine() {
    static const TextMetricsEngine* engine = nullptr;
    return engine;
}

const TextMetricsEngine& Require() {
    const TextMetricsEngine* engine = Engine();
    // The renderer is part of the platform library, so this means a broken build.
    if (!engine) throw std::logic_error("no text metrics engine installed");
    return *engine;
}
} // namespace

const TextMetricsEngine* InstallTextMetrics(const TextMetricsEngine* engine) {
    const TextMetricsEngine* old = Engine();
    Engine() = engine;
    return old;
}

TextSize MeasureText(const FontSpec& font, const AnsiString& text) {
    return Require().Measure(font, text);
}

int FontAscent(const FontSpec& font) {
    return Require().Ascent(font);
}

} // namespace platform
