// SPDX-License-Identifier: MIT
// window-query TITLE [DESKTOP]: finds the visible top-level windows titled exactly TITLE (on the
// desktop of that name, such as a virtual desktop of Wine's explorer) and prints, for
// each of them and then for each window inside it, one line of UTF-8:
//   CLASS<TAB>TEXT<TAB>LEFT TOP RIGHT BOTTOM<TAB>STYLE<TAB>LEFT TOP RIGHT BOTTOM<TAB>WORK AREA
// with the window's client area in screen coordinates, its style in hexadecimal, its whole
// rectangle, frame included, and for a top-level window the work area of its monitor as LEFT TOP
// RIGHT BOTTOM (empty for the windows inside it). Exits with 1
// when there is no such window. A query of the real windows for the tests that drive a program
// from outside, as a user would, with the mouse and keyboard of the X server.
#include "WindowText.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string describe(HWND window, bool topLevel)
{
    wchar_t className[256] = {};
    GetClassNameW(window, className, 256);
    RECT client {};
    GetClientRect(window, &client);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT *>(&client), 2);
    char style[16];
    wsprintfA(style, "%08lx", static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
    RECT outer {};
    GetWindowRect(window, &outer);
    const auto corners = [](const RECT &r) {
        return std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.right)
            + ' ' + std::to_string(r.bottom);
    };
    std::string work;
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    if (topLevel && GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        work = corners(monitor.rcWork);
    return toUtf8(className) + '\t' + toUtf8(textOf(window)) + '\t' + corners(client) + '\t' + style
        + '\t' + corners(outer) + '\t' + work + '\n';
}

struct Search
{
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTopLevel(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    if (IsWindowVisible(window) && textOf(window) == search->title)
        search->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK collectChild(HWND window, LPARAM data)
{
    reinterpret_cast<std::vector<HWND> *>(data)->push_back(window);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (argc != 2 && argc != 3) {
        const char usage[] = "usage: window-query TITLE [DESKTOP]\n";
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), usage, sizeof usage - 1, &written, nullptr);
        return 2;
    }
    Search search { argv[1], {} };
    // Seen from a thread of another desktop, its windows are not visible.
    const HDESK desktop = argc == 3
        ? OpenDesktopW(argv[2], 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_ENUMERATE)
        : nullptr;
    if (argc == 3 && (!desktop || !SetThreadDesktop(desktop)))
        return 1;
    EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&search));
    std::string report;
    for (const HWND window : search.found) {
        report += describe(window, true);
        std::vector<HWND> children;
        EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&children));
        for (const HWND child : children)
            report += describe(child, false);
    }
    WriteFile(out, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    return search.found.empty() ? 1 : 0;
}
