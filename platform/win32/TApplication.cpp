// SPDX-License-Identifier: MIT
#include "platform/TApplication.h"

#include "ControlNative.h"
#include "EventErrors.h"
#include "FileSystem.h"
#include "LowerCase.h"
#include "NativeAccess.h"
#include "NativeText.h"
#include "core/ErrorBoxText.h"
#include "core/Exception.h"
#include "core/Title.h"
#include "core/Utf.h"

#include <cstdlib>
#include <memory>
#include <vector>

TApplication *Application = nullptr;

// The library's own handler for an exception that nothing catches prints its demangled type to
// a console this program does not have; its demangler alone would be a sixth of the program.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
} // namespace __gnu_cxx

namespace {

void handleEventError(std::exception_ptr error)
{
    if (Application)
        Application->HandleException(error);
}

std::u16string executablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return FromWide(path);
        }
        path.resize(path.size() * 2);
    }
}

bool isKey(const MSG &message, WPARAM key)
{
    return message.message == WM_KEYDOWN && message.wParam == key;
}

bool held(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

struct TApplication::Native
{
    std::vector<std::unique_ptr<TForm>> forms;
    TForm *mainForm = nullptr;
};

TApplication::TApplication(int &, char **)
    : m_title(TitleFromExecutablePath(executablePath(), PathDelimiter, LowerCase))
    , m_native(std::make_unique<Native>())
{
    Application = this;
    SetEventErrorSink(handleEventError);
}

TApplication::~TApplication()
{
    // The forms go newest first.
    while (!m_native->forms.empty())
        m_native->forms.pop_back();
    if (Application == this) {
        Application = nullptr;
        SetEventErrorSink(nullptr);
    }
}

TForm *TApplication::MainForm() const
{
    return m_native->mainForm;
}

void TApplication::adopt(TForm *form)
{
    form->MakeWindow();
    m_native->forms.emplace_back(form);
    if (!m_native->mainForm) {
        m_native->mainForm = form;
        static_cast<TForm::Native &>(form->NativePart()).OnClose = [this] { Terminate(); };
    }
}

void TApplication::Run()
{
    if (!m_native->mainForm || m_terminated)
        return;
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    int show = SW_SHOWNORMAL;
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        if (startup.wShowWindow == SW_SHOWMAXIMIZED || startup.wShowWindow == SW_SHOWMINNOACTIVE)
            show = startup.wShowWindow;
    }
    ShowWindow(WindowOf(m_native->mainForm), show);

    m_running = true;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        ProcessMessage(message);
    m_running = false;
}

void TApplication::Terminate()
{
    m_terminated = true;
    // Outside the loop, the quit message would end the next loop that runs, an error box's.
    if (m_running)
        PostQuitMessage(0);
}

void ProcessMessage(MSG &message)
{
    const bool notForTheDialogManager
        = (isKey(message, VK_RETURN) && (held(VK_SHIFT) || held(VK_CONTROL) || held(VK_MENU)))
        || (isKey(message, VK_TAB) && (held(VK_CONTROL) || held(VK_MENU)));
    if (!notForTheDialogManager) {
        const HWND top = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (top && IsDialogMessageW(top, &message))
            return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void TApplication::HandleException(std::exception_ptr error)
{
    if (error)
        ShowException(ExceptionToShow(error));
}

void TApplication::ShowException(const Exception &error)
{
    // The box belongs to the window the user works in, which it disables while it is shown;
    // that window takes the activation and, through it, the focus back afterwards.
    HWND owner = GetActiveWindow();
    TForm *const mainForm = m_native->mainForm;
    if (!owner && mainForm && IsWindowVisible(WindowOf(mainForm)))
        owner = WindowOf(mainForm);
    const std::wstring text = Wide(ForDisplay(ErrorBoxText(error.Message())));
    const std::wstring title = Wide(m_title);
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}
