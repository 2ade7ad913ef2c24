/*
 * Asks the X server for the usable screen size over a short-lived xcb connection, turns it into a
 * factor of at most 1 and passes that to Qt through the environment. The constructor runs this
 * chain and writes the variable only for a factor below 1. An empty size, the answer when no X
 * screen can be asked, ends as factor 1. m_set marks the variable as this object's own, so Release
 * removes nothing else.
 */
#include "ScreenScale.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {
constexpr const char* kScaleVariable = "QT_SCALE_FACTOR";

// Replies are malloc'ed by xcb.
template <typename Reply> struct XcbReply
{
    Reply* reply;
    ~XcbReply() { std::free(reply); }
};
} // namespace

double ScaleToFit(QSize available, QSize frameSize)
{
    if (available.isEmpty() || frameSize.isEmpty() ||
        (available.width() >= frameSize.width() && available.height() >= frameSize.height()))
        return 1.0;
    // The tighter side decides: 1024 x 768 on 1366 x 728 gives min(1.334, 0.948), stepped down to
    // 60/64 = 0.9375.
    const double fit = std::min(double(available.width()) / frameSize.width(),
                                double(available.height()) / frameSize.height());
    // Steps of 1/64 are exact in binary, and a step down never lets the frame overflow.
    constexpr double kSteps = 64.0;
    // The floor of 16/64 wins over fitting on a tiny area.
    return std::max(std::floor(fit * kSteps) / kSteps, 16.0 / kSteps);
}

QSize XScreenWorkArea()
{
    // Only where Qt is going to draw through X.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((!platform.isEmpty() && !platform.startsWith("xcb")) ||
        qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, which still has to be disconnected to be
    // freed.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return {};
    }
    QSize area;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem > 0) {
        const xcb_screen_t* screen = screens.data;
        area = QSize(screen->width_in_pixels, screen->height_in_pixels);
        // A window manager says how much of it panels leave free (for its first desktop).
        constexpr char kWorkArea[] = "_NET_WORKAREA";
        const XcbReply<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, std::strlen(kWorkArea), kWorkArea),
            nullptr)};
        if (atom.reply != nullptr && atom.reply->atom != XCB_ATOM_NONE) {
            const XcbReply<xcb_get_property_reply_t> property{
                xcb_get_property_reply(connection,
                                       xcb_get_property(connection, 0, screen->root,
                                                        atom.reply->atom, XCB_ATOM_CARDINAL, 0, 4),
                                       nullptr)};
            // The property holds x, y, width and height as 32-bit values, hence 16 bytes; they
            // live inside the reply, so they are read before it is freed.
            if (property.reply != nullptr && property.reply->format == 32 &&
                xcb_get_property_value_length(property.reply) >= 16) {
                const auto* values =
                    static_cast<const quint32*>(xcb_get_property_value(property.reply));
                const QSize work{static_cast<int>(values[2]), static_cast<int>(values[3])};
                if (!work.isEmpty())
                    area = area.boundedTo(work);
            }
        }
    }
    xcb_disconnect(connection);
    return area;
}

ScreenScale::ScreenScale(QSize frameSize)
{
    // A scale the user chose is theirs to keep.
    if (qEnvironmentVariableIsSet(kScaleVariable) ||
        qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return;
    m_factor = ScaleToFit(XScreenWorkArea(), frameSize);
    if (m_factor < 1.0) {
        // Six significant digits, the default here, hold each step exactly, such as 61/64 =
        // 0.953125.
        qputenv(kScaleVariable, QByteArray::number(m_factor));
        m_set = true;
    }
}

ScreenScale::~ScreenScale()
{
    Release();
}

void ScreenScale::Release()
{
    // Clearing m_set makes the destructor's call harmless after an earlier Release.
    if (m_set)
        qunsetenv(kScaleVariable);
    m_set = false;
}
