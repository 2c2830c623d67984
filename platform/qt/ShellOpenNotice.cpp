// SPDX-License-Identifier: MIT
#include "ShellOpenNotice.h"

#include "GioLibrary.h"
#include "SharedButtonIcons.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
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

QString noticeText(const QString &fileName, const QString &reason, ShellOpenNotice::Opener opener)
{
    const QString type = typeDescription(fileName);
    QString text;
    if (opener == ShellOpenNotice::Opener::Portal)
        text = QStringLiteral("The desktop could not be asked to open %1 files: %2")
                   .arg(type, reason);
    else if (reason.isEmpty())
        text = QStringLiteral("No application is set up to open %1 files.").arg(type);
    else
        text = QStringLiteral("The application set up to open %1 files could not be started: %2")
                   .arg(type, reason);
    return text + u"\n\n"
        + QStringLiteral("The document was saved as %1")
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

ShellOpenNotice::ShellOpenNotice(
    QWidget *owner, const QString &fileName, const QString &reason, Opener opener)
    : QMessageBox(QMessageBox::Information, QFileInfo(fileName).fileName(),
        noticeText(fileName, reason, opener), QMessageBox::NoButton, owner)
    , m_fileName(fileName)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_DeleteOnClose);
    m_showInFolder = addButton(QStringLiteral("&Show in Folder"), QMessageBox::ActionRole);
    setDefaultButton(addButton(QMessageBox::Close));
    SharedButtonIcons::Apply(*this);
    connect(m_showInFolder, &QPushButton::clicked, this, [this] { ShowInFolder(m_fileName); });
}

ShellOpenNotice *ShellOpenNotice::Show(
    QWidget *owner, const QString &fileName, const QString &reason, Opener opener)
{
    if (owner) {
        const QList<ShellOpenNotice *> shown
            = owner->findChildren<ShellOpenNotice *>(Qt::FindDirectChildrenOnly);
        for (ShellOpenNotice *notice : shown) {
            if (notice->m_fileName == fileName) {
                notice->raise();
                notice->activateWindow();
                return notice;
            }
        }
    }
    auto *notice = new ShellOpenNotice(owner, fileName, reason, opener);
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
