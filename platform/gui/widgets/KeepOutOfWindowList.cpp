/*
 * Adds the skip-taskbar and skip-pager states to a native X window's _NET_WM_STATE property. It
 * keeps any states already there and writes the whole list back in one replace. It returns without
 * writing when there is no X connection, no native window, or no state atom.
 */
#include "KeepOutOfWindowList.hpp"

#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace {

// Interns the atom, creating it when needed because only_if_exists is 0; a failed reply gives
// XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // xcb allocates the reply with malloc, so it is released with free.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void keepOutOfWindowList(WId window) {
    // Other platforms (offscreen among them) may answer for X without a
    // connection of their own.
    auto* x11 = qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // A window id of 0 means the widget has no native window to write to.
    if (!connection || window == 0)
        return;
    const auto xWindow = static_cast<xcb_window_t>(window);
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // Only the state property itself is needed; a wanted atom that failed is skipped below.
    if (state == XCB_ATOM_NONE)
        return;

    // Whatever states the window has already stay.
    std::vector<xcb_atom_t> states;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, xWindow, state, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The value length is given in bytes, so dividing by 4 gives the number of 32-bit atoms.
        states.assign(held, held + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (xcb_atom_t atom : wanted)
        if (atom != XCB_ATOM_NONE && std::find(states.begin(), states.end(), atom) == states.end())
            states.push_back(atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xWindow, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    // Sends the buffered request without waiting for the server.
    xcb_flush(connection);
}
