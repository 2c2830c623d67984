// SPDX-License-Identifier: MIT
#pragma once

#include "TForm.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

class Exception;

// The application object: the title every error box carries, the forms it owns, the message
// loop, and the one place where errors are shown.
class TApplication
{
public:
    // The arguments are not used: the program takes none.
    TApplication(int &argc, char **argv);
    ~TApplication();

    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    const std::u16string &Title() const { return m_title; }
    TForm *MainForm() const { return m_mainForm; }

    void Initialize() { }

    // Constructs a form owned by the application; the first becomes the main form, and closing
    // it ends the loop. When the construction fails, reference is emptied and the error goes on
    // to the caller.
    template<typename Form> void CreateForm(Form *&reference)
    {
        reference = nullptr;
        auto form = std::make_unique<Form>();
        // The form gets its windows at once, still hidden, made as the construction left them.
        form->Window();
        adopt(form.get());
        reference = form.release();
    }

    // Shows the main form as the process was asked to start (normal, maximised or minimised) and
    // processes messages until Terminate is called, as closing the main form does.
    void Run();
    void Terminate();

    // One message of the loop: keys for the focus go to the dialog manager of the window they
    // are meant for, all else is dispatched. Enter with Shift, Ctrl or Alt held and Tab with
    // Ctrl or Alt held are no keys for it.
    static void ProcessMessage(MSG &message);

    // For errors that escape the handling of one message: shows the error box and carries on.
    // An error of another kind than Exception shows a box with no text.
    void HandleException(std::exception_ptr error);
    void ShowException(const Exception &error);

private:
    void adopt(TForm *form);

    std::u16string m_title;
    std::vector<std::unique_ptr<TForm>> m_forms;
    TForm *m_mainForm = nullptr;
    bool m_terminated = false;
    bool m_running = false;
};

// The one application object of the process.
extern TApplication *Application;
