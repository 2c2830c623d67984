// SPDX-License-Identifier: MIT
#include "ShellOpenNotice.h"

#include "GioLibrary.h"
#include "NoticeWords.h"
#include "SharedButtonIcons.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

namespace {

// The type's name as the shared MIME database gives it, in the user's language.
QString typeDescription(const QString &fileName)
{
    const GioLibrary *gio = GioLibrary::Get();
    if (!gio)
        return QFileInfo(fileName).suffix();
    return gio->TypeDescription(gio->TypeOfName(QFile::encodeName(fileName)));
}

QString noticeText(const QString &fileName, const QString &reason, ShellOpenNotice::Opener opener,
    const QString &application)
{
    const QString type = typeDescription(fileName);
    QString text;
    if (opener == ShellOpenNotice::Opener::Portal)
        text = NoticeWords::Tr("The desktop could not be asked to open %1 files: %2")
                   .arg(type, reason);
    else if (reason.isEmpty())
        text = NoticeWords::Tr("No application is set up to open %1 files.").arg(type);
    else if (!application.isEmpty())
        text = NoticeWords::Tr(
            "%1, the application set up to open %2 files, could not be started: %3")
                   .arg(application, type, reason);
    else
        text = NoticeWords::Tr("The application set up to open %1 files could not be started: %2")
                   .arg(type, reason);
    return text + u"\n\n"
        + NoticeWords::Tr("The document was saved as %1")
              .arg(QFileInfo(fileName).absoluteFilePath());
}

void openFolder(const QString &folder)
{
    const GioLibrary *gio = GioLibrary::Get();
    if (!gio)
        return;
    // Nothing more to tell when even this fails: the notice said where the document is.
    gio->app_info_launch_default_for_uri_async(
        gio->FileUri(QFile::encodeName(folder)).constData(), nullptr, nullptr, nullptr, nullptr);
}

} // namespace

ShellOpenNotice::ShellOpenNotice(QWidget *owner)
    : QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::NoButton, owner)
{
    // Before the buttons: the standard one takes its words from the translations.
    NoticeWords::Load();
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::NonModal);
    m_showInFolder = addButton(NoticeWords::Tr("&Show in Folder"), QMessageBox::ActionRole);
    setDefaultButton(addButton(QMessageBox::Close));
    SharedButtonIcons::Apply(*this);
    connect(m_showInFolder, &QPushButton::clicked, this, [this] { ShowInFolder(m_fileName); });
    // Without an owner nothing would free a notice kept for the next one.
    if (!owner) {
        setAttribute(Qt::WA_DeleteOnClose);
        return;
    }
    // A closed notice stays with its owner, hidden, for the next one: each new top-level window
    // leaves some memory behind in the windowing system's libraries. The box's own answer to its
    // buttons (and Escape) closes it, which destroys the window; hiding keeps it.
    auto *buttons = findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    if (buttons && disconnect(buttons, &QDialogButtonBox::clicked, this, nullptr))
        connect(buttons, &QDialogButtonBox::clicked, this, &QWidget::hide);
}

void ShellOpenNotice::SetDocument(
    const QString &fileName, const QString &reason, Opener opener, const QString &application)
{
    m_fileName = fileName;
    setWindowTitle(QFileInfo(fileName).fileName());
    setText(noticeText(fileName, reason, opener, application));
}

ShellOpenNotice *ShellOpenNotice::Show(QWidget *owner, const QString &fileName,
    const QString &reason, Opener opener, const QString &application)
{
    ShellOpenNotice *closed = nullptr;
    if (owner) {
        const QList<ShellOpenNotice *> notices
            = owner->findChildren<ShellOpenNotice *>(Qt::FindDirectChildrenOnly);
        for (ShellOpenNotice *notice : notices) {
            if (notice->isHidden()) {
                closed = closed ? closed : notice;
            } else if (notice->m_fileName == fileName) {
                notice->raise();
                notice->activateWindow();
                return notice;
            }
        }
    }
    ShellOpenNotice *notice = closed ? closed : new ShellOpenNotice(owner);
    notice->SetDocument(fileName, reason, opener, application);
    // Placed over the owner again, as a new one would be, wherever the last one was moved to.
    notice->setAttribute(Qt::WA_Moved, false);
    notice->show();
    return notice;
}

void ShellOpenNotice::ShowInFolder(const QString &fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(folder);
        return;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList { QString::fromUtf8(QUrl::fromLocalFile(fileName).toEncoded()) }
         << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, folder] {
        if (watcher->isError())
            openFolder(folder);
        watcher->deleteLater();
    });
}
