// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include "GioLibrary.h"
#include "NativeText.h"
#include "ShellExecuteHandler.h"
#include "ShellOpenNotice.h"
#include "core/Utf.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QWidget>

#include <memory>

namespace {

struct Request
{
    TWindowHandle owner;
    QString fileName;
};

void tellTheUser(const GioLibrary &gio, const Request &request, const GError *error)
{
    const GQuark io = gio.io_error_quark();
    // The user closed the portal's chooser: nothing failed.
    if (g_error_matches(error, io, G_IO_ERROR_CANCELLED))
        return;
    const bool noApplication = g_error_matches(error, io, G_IO_ERROR_NOT_SUPPORTED)
        || g_error_matches(error, io, G_IO_ERROR_NOT_FOUND);
    ShellOpenNotice::Show(QWidget::find(static_cast<WId>(request.owner)), request.fileName,
        noApplication ? QString() : QString::fromUtf8(error->message));
}

void launched(GObject *, GAsyncResult *result, gpointer data)
{
    const std::unique_ptr<Request> request(static_cast<Request *>(data));
    const GioLibrary &gio = *GioLibrary::Get();
    GError *error = nullptr;
    if (!gio.app_info_launch_default_for_uri_finish(result, &error)) {
        tellTheUser(gio, *request, error);
        g_error_free(error);
    }
}

// GIO's asynchronous steps run in the default GLib context, which only Qt's GLib event
// dispatcher drives.
bool glibDrivesTheLoop()
{
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

} // namespace

void ShellExecute(TWindowHandle owner, std::u16string_view path)
{
    if (HandOverToShellExecuteHandler(owner, path))
        return;
    // The name as the user reads it; the file system gets the path's own bytes.
    const QString fileName = QtString(ForDisplay(path));
    const GioLibrary *gio = GioLibrary::Get();
    if (!gio) {
        ShellOpenNotice::Show(QWidget::find(static_cast<WId>(owner)), fileName,
            QStringLiteral("the GIO library (libgio-2.0.so.0) is missing."));
        return;
    }
    // The path's bytes as the file system has them, whatever the locale's character set.
    const std::string bytes = ToFileNameBytes(path);
    const QByteArray uri = gio->FileUri(QByteArray(bytes.data(), qsizetype(bytes.size())));

    GAppLaunchContext *context = gio->app_launch_context_new();
    // The portal puts whatever it shows over this window.
    if (owner != 0 && QGuiApplication::platformName() == u"xcb")
        gio->app_launch_context_setenv(context, "PARENT_WINDOW_ID",
            QByteArray("x11:" + QByteArray::number(quint64(owner), 16)).constData());

    auto request = std::make_unique<Request>(Request { owner, fileName });
    if (glibDrivesTheLoop()) {
        gio->app_info_launch_default_for_uri_async(
            uri.constData(), context, nullptr, launched, request.release());
    } else {
        GError *error = nullptr;
        if (!gio->app_info_launch_default_for_uri(uri.constData(), context, &error)) {
            tellTheUser(*gio, *request, error);
            g_error_free(error);
        }
    }
    gio->object_unref(context);
}
