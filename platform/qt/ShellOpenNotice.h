// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QString>

class QPushButton;

// What the desktop shows when it could not open a document: that no application is set up for
// the document's type (or that the one set up failed, and why), where the document was saved,
// and a button that shows it in the file manager. It does not block: the owner window goes on
// taking presses while it is up.
class ShellOpenNotice : public QMessageBox
{
    Q_OBJECT
public:
    // What failed to open the document: the application set up for its type, or, inside a
    // sandbox, the desktop's portal.
    enum class Opener { Application, Portal };

    // Shows the notice for this file over the owner window, or raises the one already up for it.
    // An empty reason means that no application is set up for the file's type; application is
    // the name of the one set up that failed, when known. A notice that was closed is kept
    // hidden by its owner and shown again for the next file.
    static ShellOpenNotice *Show(QWidget *owner, const QString &fileName, const QString &reason,
        Opener opener = Opener::Application, const QString &application = QString());

    // Asks the file manager to show the file in its folder (org.freedesktop.FileManager1);
    // without one, opens the folder.
    static void ShowInFolder(const QString &fileName);

    QString FileName() const { return m_fileName; }
    QPushButton *ShowInFolderButton() const { return m_showInFolder; }

private:
    explicit ShellOpenNotice(QWidget *owner);
    void SetDocument(
        const QString &fileName, const QString &reason, Opener opener, const QString &application);

    QString m_fileName;
    QPushButton *m_showInFolder = nullptr;
};
