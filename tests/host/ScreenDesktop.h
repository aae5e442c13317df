#pragma once
// A private desktop for the on-screen tests: an Xvfb server of a given size, with openbox as
// the window manager or with none (a kiosk), and what X says of its windows: which one has the
// keyboard, which one is on top at a point, where a window is, and a screenshot of the screen.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/Screenshot.h"
#include "tests/support/Xvfb.h"

namespace hosttest {

class ScreenDesktop {
public:
    // `folder` holds the commands' captures and the screen dumps.
    ScreenDesktop(int width, int height, bool windowManager, const std::filesystem::path& folder);
    ~ScreenDesktop();
    ScreenDesktop(const ScreenDesktop&) = delete;
    ScreenDesktop& operator=(const ScreenDesktop&) = delete;

    // Empty when the server or the window manager did not start (the test has failed then).
    const std::string& Name() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool WindowManager() const { return m_wm != nullptr; }
    std::vector<std::string> Env() const;

    // Standard output of a command on this display ("" when it failed).
    std::string Capture(const std::vector<std::string>& argv);
    int Run(const std::vector<std::string>& argv);

    // The first mapped window whose title matches (xdotool's pattern), 0 when none.
    unsigned long Window(const std::string& title);
    // x y width height of a window on the screen.
    bool Geometry(unsigned long window, int out[4]);
    // The window with the keyboard (0 when none).
    unsigned long Focus();
    // Whether `window` is the topmost at the point (moves the pointer there).
    bool TopmostAt(unsigned long window, int x, int y);
    void Click(int x, int y);
    void Keys(const std::vector<std::string>& keys);
    // The screen now, written to `png` as well.
    Png Shot(const std::filesystem::path& png);

private:
    std::filesystem::path m_folder;
    int m_width, m_height;
    std::unique_ptr<testsupport::XvfbDisplay> m_display;
    std::unique_ptr<testsupport::LiveChild> m_wm;
    std::string m_name;
    int m_captures = 0;
};

} // namespace hosttest
