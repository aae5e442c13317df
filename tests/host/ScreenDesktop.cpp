/*
 * Runs a private X server for tests, optionally with openbox on it, and drives it by launching
 * command-line X tools. Queries go through Capture, which hands back a tool's output as text for
 * the caller to parse; actions go through Run, which yields just the exit status. Both pass the
 * display through Env, so m_name must be set before either is of use, and an empty m_name marks a
 * desktop that did not come up. Shot dumps the root window, converts the pixels to RGBA and also
 * writes them as a PNG.
 */
#include "tests/host/ScreenDesktop.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/ChildProcess.h"

namespace hosttest {

namespace fs = std::filesystem;

namespace {

// Steady clock, so a change of the wall clock can't stretch or cut short a deadline built from it.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Most significant byte first: 00 00 01 02 gives 258. The cast stops bytes above 127 from being
// sign-extended. The caller must make sure that at + 4 lies within bytes.
uint32_t Big32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

bool WritePng(const Png& image, const fs::path& file) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here, so a failure in any later png call also ends in
    // this cleanup branch. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + static_cast<size_t>(y) * image.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so its result counts as part of the
    // write.
    return std::fclose(out) == 0;
}

} // namespace

ScreenDesktop::ScreenDesktop(int width, int height, bool windowManager, const fs::path& folder)
    : m_folder(folder), m_width(width), m_height(height) {
    fs::create_directories(folder);
    m_display = std::make_unique<testsupport::XvfbDisplay>(width, height);
    if (m_display->Name().empty()) return;
    if (windowManager) {
        m_wm = std::make_unique<testsupport::LiveChild>(
            std::vector<std::string>{"openbox", "--sm-disable"},
            std::vector<std::string>{"DISPLAY=" + m_display->Name()}, folder / "openbox.txt");
        // The manager is there once it names its check window on the root window.
        const int64_t end = NowMs() + 20000;
        std::string check;
        while (NowMs() < end) {
            // Capture reads the display from m_name, so it is set for the probe and cleared again
            // if the manager isn't ready. Leaving the loop by timeout or early exit thus leaves it
            // empty, which the check below relies on.
            m_name = m_display->Name();
            check = Capture({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
            if (check.find("window id") != std::string::npos) break;
            m_name.clear();
            if (m_wm->Exited()) break;
            m_wm->Read(50);
        }
        if (m_name.empty())
            ADD_FAILURE() << "openbox did not start (scripts/setup.sh installs it): "
                          << testsupport::ReadFile(folder / "openbox.txt");
        return;
    }
    m_name = m_display->Name();
}

ScreenDesktop::~ScreenDesktop() {
    // The manager is a client of the display, so it goes first.
    m_wm.reset();
    m_display.reset();
}

std::vector<std::string> ScreenDesktop::Env() const {
    return {"DISPLAY=" + m_name};
}

std::string ScreenDesktop::Capture(const std::vector<std::string>& argv) {
    // Output files rotate through four names, capture-0 to capture-3, so the folder stays small
    // and the last few outputs remain for inspection.
    const fs::path file = m_folder / ("capture-" + std::to_string(m_captures++ % 4) + ".txt");
    // The argument after the script becomes $0, here the output file, and the rest become "$@".
    // The command's arguments are therefore never parsed by the shell, and titles with spaces or
    // quotes pass intact.
    std::vector<std::string> sh{"sh", "-c", "\"$@\" > \"$0\" 2>/dev/null", file.string()};
    sh.insert(sh.end(), argv.begin(), argv.end());
    if (testsupport::RunQuiet(sh, Env()) != 0) return "";
    return testsupport::ReadFile(file);
}

int ScreenDesktop::Run(const std::vector<std::string>& argv) {
    return testsupport::RunQuiet(argv, Env());
}

// Takes the first id when several windows match, and returns 0 when none does or the search fails.
unsigned long ScreenDesktop::Window(const std::string& title) {
    std::istringstream in(Capture({"xdotool", "search", "--onlyvisible", "--name", title}));
    unsigned long id = 0;
    in >> id;
    return id;
}

// Fills out as x, y, width, height; the line "WIDTH=640" stores 640 in out[2]. On false, out may
// be partly written.
bool ScreenDesktop::Geometry(unsigned long window, int out[4]) {
    std::istringstream in(Capture({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)}));
    std::string line;
    int found = 0;
    while (std::getline(in, line))
        for (auto [key, index] : {std::pair{"X=", 0}, {"Y=", 1}, {"WIDTH=", 2}, {"HEIGHT=", 3}})
            if (line.rfind(key, 0) == 0) {
                out[index] = std::stoi(line.substr(std::string(key).size()));
                ++found;
            }
    return found == 4;
}

unsigned long ScreenDesktop::Focus() {
    // With -f the id is that of the window actually holding the focus, not a parent found by its
    // class.
    std::istringstream in(Capture({"xdotool", "getwindowfocus", "-f"}));
    unsigned long id = 0;
    in >> id;
    return id;
}

// Moves the real pointer to the point, so hover effects there may follow.
bool ScreenDesktop::TopmostAt(unsigned long window, int x, int y) {
    std::istringstream in(Capture(
        {"xdotool", "mousemove", std::to_string(x), std::to_string(y), "getmouselocation", "--shell"}));
    std::string line;
    unsigned long under = 0;
    while (std::getline(in, line))
        if (line.rfind("WINDOW=", 0) == 0) under = std::stoul(line.substr(7));
    if (under == 0) return false;
    if (under == window) return true;
    // A window manager's frame: the window is topmost when the frame holds it.
    char hex[32];
    // The trailing space keeps a shorter id from matching the start of a longer one: "0x40000a "
    // is not found in "0x40000a1 ".
    std::snprintf(hex, sizeof hex, "0x%lx ", window);
    return Capture({"xwininfo", "-tree", "-id", std::to_string(under)}).find(hex) != std::string::npos;
}

void ScreenDesktop::Click(int x, int y) {
    // --sync waits for the pointer to move before the click is sent.
    Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

void ScreenDesktop::Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"xdotool", "key"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    Run(argv);
}

Png ScreenDesktop::Shot(const fs::path& png) {
    // The root window as the server has it now, in XWD: a big-endian header, a colour map,
    // then 32-bit pixels.
    const fs::path dump = m_folder / "screen.xwd";
    // Removes the previous dump so that it can't be taken for a new frame.
    fs::remove(dump);
    Png image;
    // xwd can fail while a window is being mapped or unmapped under it: a few tries.
    int status = -1;
    for (int attempt = 0; attempt < 5 && status != 0; ++attempt)
        status = Run({"xwd", "-root", "-silent", "-out", dump.string()});
    if (status != 0) {
        ADD_FAILURE() << "xwd failed (scripts/setup.sh installs x11-apps)";
        return image;
    }
    const std::string bytes = testsupport::ReadFile(dump);
    // Covers every header field read below, the last of which ends at byte 80.
    if (bytes.size() < 100) {
        ADD_FAILURE() << "no frame of the screen";
        return image;
    }
    const uint32_t header = Big32(bytes, 0), width = Big32(bytes, 16), height = Big32(bytes, 20);
    const bool lsbFirst = Big32(bytes, 28) == 0;
    const uint32_t bitsPerPixel = Big32(bytes, 44), bytesPerLine = Big32(bytes, 48),
                   colours = Big32(bytes, 76);
    // Pixels follow the header and 12 bytes per colour map entry: a 100-byte header with 256
    // entries puts them at 3172.
    const size_t start = header + size_t{colours} * 12;
    // 24-bit colour in 3 or 4 bytes a pixel, rows padded to bytesPerLine.
    const uint32_t step = bitsPerPixel / 8;
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || height == 0 || bytesPerLine < size_t{width} * step ||
        bytes.size() < start + size_t{bytesPerLine} * height) {
        ADD_FAILURE() << "the screen's dump is not 24-bit colour: " << bitsPerPixel << " bits, " << width
                      << "x" << height << ", " << bytes.size() << " bytes";
        return image;
    }
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + start +
                                     size_t{y} * bytesPerLine + size_t{x} * step;
            // Blue, green, red from the lowest byte up when least significant first.
            const unsigned char* lo = lsbFirst ? p : p + step - 3;
            unsigned char* q = image.rgba.data() + (size_t{y} * width + x) * 4;
            q[0] = lsbFirst ? lo[2] : lo[0];
            q[1] = lo[1];
            q[2] = lsbFirst ? lo[0] : lo[2];
            // The dump's spare byte is not alpha, so each pixel is made opaque.
            q[3] = 255;
        }
    EXPECT_TRUE(WritePng(image, png)) << png;
    return image;
}

} // namespace hosttest
