// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <vector>

class Exception;
class SessionEndSignals;

// The icon held in the executable's resource of that name and type; the style's generic icon
// when there is no such resource or it cannot be read as an image.
QIcon IconFromResource(std::u16string_view name, std::u16string_view type);

// The application object: the title and icon every window and error box carry, the forms it
// owns, the event loop, and the one place where errors are shown.
class TApplication
{
public:
    // Uses the QApplication of the process when there already is one (as in the tests), and
    // creates it otherwise.
    TApplication(int &argc, char **argv);
    ~TApplication();

    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    const QString &Title() const { return m_title; }
    const QIcon &Icon() const { return m_icon; }
    QWidget *MainForm() const { return m_mainForm; }

    void Initialize() { }

    // Constructs a form owned by the application; the first becomes the main form. When the
    // construction fails, reference is emptied and the error goes on to the caller.
    template<typename Form> void CreateForm(Form *&reference)
    {
        reference = nullptr;
        auto form = std::make_unique<Form>();
        adopt(form.get());
        reference = form.release();
    }

    // Shows the main form and processes events until the main form is closed or Terminate is
    // called.
    void Run();
    void Terminate();

    // For errors that escape the handling of one event: shows the error box and carries on.
    // An error of another kind than Exception shows a box with no text.
    void HandleException(std::exception_ptr error);
    void ShowException(const Exception &error);

private:
    void adopt(QWidget *form);

    std::unique_ptr<QApplication> m_ownQt;
    // Only the program's own Qt: a test's process keeps its signals.
    std::unique_ptr<SessionEndSignals> m_sessionEnd;
    QString m_previousName;
    QIcon m_previousIcon;
    QString m_title;
    QIcon m_icon;
    std::vector<QPointer<QWidget>> m_forms;
    QPointer<QWidget> m_mainForm;
    // Where the last error box gave the activation and the focus back to.
    QPointer<QWidget> m_returnWindow;
    QPointer<QWidget> m_returnFocus;
    bool m_terminated = false;
    bool m_running = false;
};

// The one application object of the process.
extern TApplication *Application;
