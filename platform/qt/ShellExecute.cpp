// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include "DBusActivation.h"
#include "GioLibrary.h"
#include "NativeText.h"
#include "NoticeWords.h"
#include "ShellExecuteHandler.h"
#include "ShellOpenNotice.h"
#include "SpawnApplication.h"
#include "StartupNotification.h"
#include "UnusableDefault.h"
#include "WaylandActivation.h"
#include "core/Utf.h"

#include <QAbstractEventDispatcher>
#include <QDBusConnection>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// Opens a document with the desktop's default application for it, or tells the user why it could
// not. ShellExecute offers the path to a handler first, then asks GIO which application suits the
// name's type. A desktop application goes to launch, which starts it over D-Bus, through GIO in a
// terminal, or as a process; without one, a sandboxed program asks the portal. Request accompanies
// each attempt and is copied where the answer may come after ShellExecute has returned. The caller
// gets no result: failures end in notify.
struct Request
{
    TWindowHandle owner;
    QString fileName;
};

void notify(const Request &request, const QString &reason,
    ShellOpenNotice::Opener opener = ShellOpenNotice::Opener::Application,
    const QString &application = QString())
{
    ShellOpenNotice::Show(QWidget::find(static_cast<WId>(request.owner)), request.fileName, reason,
        opener, application);
}

// Inside a Flatpak or Snap sandbox documents without an application of the sandbox's own go to
// the desktop's portal.
bool sandboxed()
{
    // GTK_USE_PORTAL set to 1 asks for the portal outside a sandbox as well.
    return QFileInfo::exists(QStringLiteral("/.flatpak-info"))
        || !qEnvironmentVariableIsEmpty("SNAP") || qgetenv("GTK_USE_PORTAL") == "1";
}

QString portalReason(const GioLibrary &gio, const GError *error)
{
    const GQuark bus = gio.dbus_error_quark();
    // GIO found no portal to ask ("OpenURI portal is not available").
    if (g_error_matches(error, gio.io_error_quark(), G_IO_ERROR_NOT_INITIALIZED)
        || g_error_matches(error, bus, G_DBUS_ERROR_SERVICE_UNKNOWN)
        || g_error_matches(error, bus, G_DBUS_ERROR_NAME_HAS_NO_OWNER)
        || g_error_matches(error, bus, G_DBUS_ERROR_UNKNOWN_METHOD)
        || g_error_matches(error, bus, G_DBUS_ERROR_UNKNOWN_INTERFACE)
        || g_error_matches(error, bus, G_DBUS_ERROR_UNKNOWN_OBJECT))
        return NoticeWords::Tr(
            "its portal, which opens documents for programs in a sandbox, is not there.");
    // A bus error's own text names D-Bus and its services: nothing a user can act on.
    if (error->domain == bus || g_str_has_prefix(error->message, "GDBus.Error:"))
        return NoticeWords::Tr(
            "its portal, which opens documents for programs in a sandbox, did not open it.");
    return QString::fromUtf8(error->message);
}

void tellTheUser(const GioLibrary &gio, const Request &request, const GError *error)
{
    const GQuark io = gio.io_error_quark();
    // The user closed the portal's chooser: nothing failed.
    if (g_error_matches(error, io, G_IO_ERROR_CANCELLED))
        return;
    notify(request, portalReason(gio, error), ShellOpenNotice::Opener::Portal);
}

void launched(GObject *, GAsyncResult *result, gpointer data)
{
    // Takes back the Request that openThroughThePortal released, so it is freed on success and
    // failure alike.
    const std::unique_ptr<Request> request(static_cast<Request *>(data));
    // Not null: this callback is reached only through a launch made with the loaded library, which
    // stays loaded.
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
    // Asked by class name because Qt keeps the class private; dispatchers derived from it count
    // too.
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

QByteArray parentWindow(TWindowHandle owner)
{
    // Only on X11 is the owner's id one that another program can use; elsewhere the result is
    // empty and the callers leave the variable unset.
    if (owner == 0 || QGuiApplication::platformName() != u"xcb")
        return {};
    // The id is written in hexadecimal: 0x2a00007 gives "x11:2a00007".
    return "x11:" + QByteArray::number(quint64(owner), 16);
}

void openThroughThePortal(const GioLibrary &gio, const Request &request, const QByteArray &uri)
{
    GAppLaunchContext *context = gio.app_launch_context_new();
    // The portal puts whatever it shows over this window.
    const QByteArray parent = parentWindow(request.owner);
    if (!parent.isEmpty())
        gio.app_launch_context_setenv(context, "PARENT_WINDOW_ID", parent.constData());
    if (glibDrivesTheLoop()) {
        // The callback gets a copy of its own, since the caller's Request is gone by the time it
        // runs.
        gio.app_info_launch_default_for_uri_async(uri.constData(), context, nullptr, launched,
            std::make_unique<Request>(request).release());
    } else {
        // Without the GLib loop the callback would not come, so this variant blocks until the
        // answer is there.
        GError *error = nullptr;
        if (!gio.app_info_launch_default_for_uri(uri.constData(), context, &error)) {
            tellTheUser(gio, request, error);
            g_error_free(error);
        }
    }
    // Right after an asynchronous start too: GIO holds its own reference while it needs the
    // context.
    gio.object_unref(context);
}

QByteArray entryString(const GioLibrary &gio, GDesktopAppInfo *application, const char *key)
{
    // Null when the entry lacks the key; the text is then empty, and g_free takes null.
    char *value = gio.desktop_app_info_get_string(application, key);
    const QByteArray text(value);
    g_free(value);
    return text;
}

void launch(const GioLibrary &gio, GDesktopAppInfo *application, const Request &request,
    const QByteArray &path, const QByteArray &uri)
{
    auto *info = reinterpret_cast<GAppInfo *>(application);
    QByteArray id = gio.app_info_get_id(info);
    if (id.endsWith(".desktop"))
        id.chop(8);
    const QByteArray wmClass = entryString(gio, application, "StartupWMClass");
    const QString name = QString::fromUtf8(gio.app_info_get_name(info));
    const StartupNotification startup(request.owner,
        { id, gio.app_info_get_name(info),
            entryString(gio, application, "Exec").split(' ').value(0),
            entryString(gio, application, "Icon"), wmClass,
            gio.desktop_app_info_get_boolean(application, "StartupNotify") || !wmClass.isEmpty() });
    // On Wayland the compositor's token is the startup id.
    const QByteArray token = WaylandActivationToken(request.owner, id);
    const QByteArray startupId = token.isEmpty() ? startup.Id() : token;

    if (gio.desktop_app_info_get_boolean(application, "DBusActivatable")) {
        OpenThroughDBus(
            QString::fromUtf8(id), uri, startupId, [request, startup, name](const QString &reason) {
                startup.Failed();
                notify(request, reason, ShellOpenNotice::Opener::Application, name);
            });
        return;
    }
    std::vector<std::string> variables;
    if (!startupId.isEmpty())
        variables.push_back("DESKTOP_STARTUP_ID=" + startupId.toStdString());
    if (!token.isEmpty())
        variables.push_back("XDG_ACTIVATION_TOKEN=" + token.toStdString());
    const QByteArray parent = parentWindow(request.owner);
    if (!parent.isEmpty())
        variables.push_back("PARENT_WINDOW_ID=" + parent.toStdString());
    const QString problem = SpawnApplication(gio, application, path, uri, variables);
    if (!problem.isEmpty()) {
        startup.Failed();
        notify(request, problem, ShellOpenNotice::Opener::Application, name);
    }
}

} // namespace

void ShellExecute(TWindowHandle owner, std::u16string_view path)
{
    if (HandOverToShellExecuteHandler(owner, path))
        return;
    // The name as the user reads it; the file system gets the path's own bytes.
    const Request request { owner, QtString(ForDisplay(path)) };
    const GioLibrary *gio = GioLibrary::Get();
    if (!gio) {
        notify(request, NoticeWords::Tr("the GIO library (libgio-2.0.so.0) is missing."));
        return;
    }
    // The path's bytes as the file system has them, whatever the locale's character set.
    const std::string pathBytes = ToFileNameBytes(path);
    const QByteArray bytes(pathBytes.data(), qsizetype(pathBytes.size()));
    const QByteArray uri = gio->FileUri(bytes);

    // The application comes from the type of the name: the document is not read back.
    const QByteArray type = gio->TypeOfName(bytes);
    GAppInfo *application = gio->app_info_get_default_for_type(type.constData(), FALSE);
    if (application
        && gio->type_check_instance_is_a(
            reinterpret_cast<GTypeInstance *>(application), gio->desktop_app_info_get_type())) {
        launch(*gio, reinterpret_cast<GDesktopAppInfo *>(application), request, bytes, uri);
    } else if (sandboxed()) {
        // Asked without a bus, GIO would print GLib's warning and show its own words.
        if (QDBusConnection::sessionBus().isConnected())
            openThroughThePortal(*gio, request, uri);
        else
            notify(request,
                NoticeWords::Tr("the session bus, through which programs in a sandbox ask its "
                                "portal, is not there."),
                ShellOpenNotice::Opener::Portal);
    } else if (const std::optional<UnusableDefault> unusable = UnusableDefault::Find(type)) {
        // GIO leaves out a default whose program is missing, and would say that none is set up.
        notify(request, unusable->problem, ShellOpenNotice::Opener::Application, unusable->name);
    } else {
        notify(request, QString());
    }
    if (application)
        gio->object_unref(application);
}
