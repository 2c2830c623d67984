// SPDX-License-Identifier: MIT
// A screen reader's view of a window, through MSAA, from a process of its own.
//
// accessible-query TITLE
//   for each window inside the visible top-level window titled exactly TITLE, the object its
//   client area gives (AccessibleObjectFromWindow, OBJID_CLIENT), one line of UTF-8:
//     CLASS<TAB>ROLE<TAB>NAME<TAB>DESCRIPTION<TAB>STATE<TAB>LEFT TOP WIDTH HEIGHT<TAB>PARENT
//   with the role and the state as numbers (the state in hexadecimal), the place on the screen,
//   and PARENT the class of the window whose object is the object's parent.
// accessible-query --tab TITLE COUNT
//   brings that window to the front, listens for focus events (EVENT_OBJECT_FOCUS, out of
//   context), presses Tab COUNT times, and for each event prints the line of the object it
//   names (AccessibleObjectFromEvent), without the place and the parent.
// Exits with 1 when there is no such window, 3 when a press brought no focus event.
#include "WindowText.h"

#include <oleacc.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string classOf(HWND window)
{
    wchar_t className[256] = {};
    GetClassNameW(window, className, 256);
    return toUtf8(className);
}

VARIANT childId(LONG id)
{
    VARIANT child {};
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

std::string textField(HRESULT result, BSTR text)
{
    std::string field = result == S_OK && text ? toUtf8(text) : std::string();
    SysFreeString(text);
    return field;
}

std::string numberOf(const VARIANT &value, bool hexadecimal)
{
    if (value.vt != VT_I4)
        return "-";
    char number[16];
    wsprintfA(number, hexadecimal ? "%lx" : "%ld", static_cast<long>(value.lVal));
    return number;
}

// CLASS, ROLE, NAME, DESCRIPTION and STATE of the object, tab-separated.
std::string describe(HWND window, IAccessible *object, const VARIANT &child)
{
    BSTR name = nullptr;
    const HRESULT named = object->get_accName(child, &name);
    BSTR description = nullptr;
    const HRESULT described = object->get_accDescription(child, &description);
    VARIANT role {};
    object->get_accRole(child, &role);
    VARIANT state {};
    object->get_accState(child, &state);
    return classOf(window) + '\t' + numberOf(role, false) + '\t' + textField(named, name) + '\t'
        + textField(described, description) + '\t' + numberOf(state, true);
}

std::string placeAndParent(IAccessible *object)
{
    LONG left = 0, top = 0, width = 0, height = 0;
    object->accLocation(&left, &top, &width, &height, childId(CHILDID_SELF));
    std::string parentClass = "-";
    IDispatch *parent = nullptr;
    if (object->get_accParent(&parent) == S_OK && parent) {
        IAccessible *accessible = nullptr;
        HWND window = nullptr;
        if (SUCCEEDED(parent->QueryInterface(
                __uuidof(IAccessible), reinterpret_cast<void **>(&accessible)))) {
            if (SUCCEEDED(WindowFromAccessibleObject(accessible, &window)) && window)
                parentClass = classOf(window);
            accessible->Release();
        }
        parent->Release();
    }
    return std::to_string(left) + ' ' + std::to_string(top) + ' ' + std::to_string(width) + ' '
        + std::to_string(height) + '\t' + parentClass;
}

struct Search
{
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK findTopLevel(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    if (IsWindowVisible(window) && textOf(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collectChild(HWND window, LPARAM data)
{
    reinterpret_cast<std::vector<HWND> *>(data)->push_back(window);
    return TRUE;
}

std::string controls(HWND top)
{
    std::vector<HWND> children;
    EnumChildWindows(top, collectChild, reinterpret_cast<LPARAM>(&children));
    std::string report;
    for (const HWND window : children) {
        IAccessible *object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                __uuidof(IAccessible), reinterpret_cast<void **>(&object)))
            || !object) {
            report += classOf(window) + "\t(no object)\n";
            continue;
        }
        report += describe(window, object, childId(CHILDID_SELF)) + '\t' + placeAndParent(object)
            + '\n';
        object->Release();
    }
    return report;
}

std::string focusReport;
int focusEvents = 0;

void CALLBACK focused(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG child, DWORD, DWORD)
{
    ++focusEvents;
    IAccessible *object = nullptr;
    VARIANT id {};
    if (FAILED(AccessibleObjectFromEvent(
            window, static_cast<DWORD>(objectId), static_cast<DWORD>(child), &object, &id))
        || !object) {
        focusReport += classOf(window) + "\t(no object)\n";
        return;
    }
    focusReport += describe(window, object, id) + '\n';
    VariantClear(&id);
    object->Release();
}

void press(WORD key)
{
    INPUT input[2] {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = key;
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// Handles what arrives until the count of focus events reaches target or the time is up.
bool waitForEvents(int target, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (focusEvents < target) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjects(
            0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

int tabRound(HWND top, int count)
{
    DWORD process = 0;
    GetWindowThreadProcessId(top, &process);
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr,
        focused, process, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook)
        return 4;
    SetForegroundWindow(top);
    // What came before the first press, as the window took the front, is not of the round.
    waitForEvents(1, 500);
    focusEvents = 0;
    focusReport.clear();
    int result = 0;
    for (int pressed = 1; pressed <= count; ++pressed) {
        press(VK_TAB);
        if (!waitForEvents(pressed, 5000)) {
            result = 3;
            break;
        }
    }
    UnhookWinEvent(hook);
    return result;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    DWORD written = 0;
    const bool tab = argc == 4 && std::wstring(argv[1]) == L"--tab";
    if (argc != 2 && !tab) {
        const char usage[] = "usage: accessible-query [--tab] TITLE [COUNT]\n";
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), usage, sizeof usage - 1, &written, nullptr);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Search search { argv[tab ? 2 : 1], nullptr };
    EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return 1;
    std::string report;
    int result = 0;
    if (tab) {
        result = tabRound(search.found, _wtoi(argv[3]));
        report = focusReport;
    } else
        report = controls(search.found);
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), report.data(), static_cast<DWORD>(report.size()),
        &written, nullptr);
    CoUninitialize();
    return result;
}
