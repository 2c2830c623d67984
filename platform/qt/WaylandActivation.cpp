// SPDX-License-Identifier: MIT
#include "WaylandActivation.h"

#include "xdg-activation-v1-client-protocol.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace {

// The compositor's activation global, bound once on an event queue of the program's own, so
// that Qt's dispatch never sees its events nor it Qt's. It lives as long as the connection.
struct Activation
{
    wl_display *display = nullptr;
    wl_event_queue *queue = nullptr;
    xdg_activation_v1 *global = nullptr;
};

void announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *activation = static_cast<Activation *>(data);
    if (!activation->global && std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activation->global = static_cast<xdg_activation_v1 *>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void withdrawn(void *, wl_registry *, uint32_t) { }

const wl_registry_listener registryListener { announced, withdrawn };

const Activation *activation(wl_display *display)
{
    static const Activation bound = [display] {
        Activation found { display, wl_display_create_queue(display), nullptr };
        auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), found.queue);
        wl_registry *registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        wl_registry_add_listener(registry, &registryListener, &found);
        // The globals come in answer to the registry's creation: one round trip has them all.
        wl_display_roundtrip_queue(display, found.queue);
        wl_registry_destroy(registry);
        return found;
    }();
    return bound.global && bound.display == display ? &bound : nullptr;
}

struct Answer
{
    QByteArray token;
};

void done(void *data, xdg_activation_token_v1 *, const char *token)
{
    static_cast<Answer *>(data)->token = token;
}

const xdg_activation_token_v1_listener tokenListener { done };

QWindow *windowOf(TWindowHandle owner)
{
    const QWidget *widget = owner ? QWidget::find(static_cast<WId>(owner)) : nullptr;
    return widget ? widget->window()->windowHandle() : nullptr;
}

} // namespace

QByteArray WaylandActivationToken(TWindowHandle owner, const QByteArray &applicationId)
{
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        return {};
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = static_cast<wl_display *>(
        native ? native->nativeResourceForIntegration("wl_display") : nullptr);
    const Activation *bound = display ? activation(display) : nullptr;
    if (!bound)
        return {};
    xdg_activation_token_v1 *request = xdg_activation_v1_get_activation_token(bound->global);
    Answer answer;
    xdg_activation_token_v1_add_listener(request, &tokenListener, &answer);
    // The serial of the last input event Qt got: the release of the key or button that pressed.
    auto *seat = static_cast<wl_seat *>(native->nativeResourceForIntegration("wl_seat"));
    const auto serial = static_cast<uint32_t>(
        reinterpret_cast<quintptr>(native->nativeResourceForIntegration("serial")));
    if (seat && serial != 0)
        xdg_activation_token_v1_set_serial(request, serial, seat);
    if (QWindow *window = windowOf(owner)) {
        if (auto *surface
            = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window)))
            xdg_activation_token_v1_set_surface(request, surface);
    }
    if (!applicationId.isEmpty())
        xdg_activation_token_v1_set_app_id(request, applicationId.constData());
    xdg_activation_token_v1_commit(request);
    // The compositor answers the commit at once: one round trip brings the token.
    wl_display_roundtrip_queue(bound->display, bound->queue);
    xdg_activation_token_v1_destroy(request);
    return answer.token;
}
