// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TForm.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

class Exception;

// The application object: the title the windows and error boxes carry (on Linux with the
// program's icon), the forms it owns, the event loop, and the one place where errors are shown.
class TApplication
{
public:
    struct Native;

    // On Linux, uses the QApplication of the process when there already is one (as in the
    // tests), and creates it otherwise. On Windows the arguments are not used: the program takes
    // none.
    TApplication(int &argc, char **argv);
    ~TApplication();

    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    const std::u16string &Title() const { return m_title; }
    TForm *MainForm() const;

    void Initialize() { }

    // Constructs a form owned by the application; the first becomes the main form, and closing
    // it ends the loop. When the construction fails, reference is emptied and the error goes on
    // to the caller.
    template<typename Form> void CreateForm(Form *&reference)
    {
        reference = nullptr;
        auto form = std::make_unique<Form>();
        adopt(form.get());
        reference = form.release();
    }

    // Shows the main form (on Windows as the process was asked to start: normal, maximised or
    // minimised) and processes events until the main form is closed or Terminate is called.
    void Run();
    void Terminate();

    // For errors that escape the handling of one event: shows the error box and carries on.
    // An error of another kind than Exception shows a box with no text.
    void HandleException(std::exception_ptr error);
    void ShowException(const Exception &error);

    Native &NativePart() const { return *m_native; }

private:
    // Takes the new form into the application's care; on Windows the form's windows are made
    // then, still hidden, as the construction left them.
    void adopt(TForm *form);

    std::u16string m_title;
    bool m_terminated = false;
    bool m_running = false;

    // What is native: on Linux the toolkit and the program's icon, on Windows the message loop's
    // part, defined in that platform's TApplication.cpp.
    std::unique_ptr<Native> m_native;
};

// The one application object of the process.
extern TApplication *Application;
