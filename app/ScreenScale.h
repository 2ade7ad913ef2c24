#pragma once

#include <QSize>

// Small screens. The window is laid out for a 1024 x 768 frame; on a screen whose work
// area is smaller, the whole program is drawn smaller, uniformly, by Qt's own scale
// factor, so that all of it (title bar, menu bar, paper, buttons) is on the screen.
// Qt reads that factor once, while the application object is being built: it is chosen
// before, from the X screen read directly. Where the frame fits nothing is set, and
// the window is exactly as it always was.

// The factor for a frame of frameSize on a work area of available pixels: 1 when it
// fits or the area is unknown, else the largest step of 1/64 at which it fits.
double ScaleToFit(QSize available, QSize frameSize);

// The work area of the X screen the program is about to open on (the root window less
// the panels, as _NET_WORKAREA tells), read without Qt; empty when not on X.
QSize XScreenWorkArea();

// Set up before the QApplication and released right after it: picks the factor for the
// screen unless the user chose a scale of their own.
class ScreenScale final
{
public:
    explicit ScreenScale(QSize frameSize);
    ~ScreenScale();
    ScreenScale(const ScreenScale&) = delete;
    ScreenScale& operator=(const ScreenScale&) = delete;

    double factor() const { return m_factor; }
    // The application has read the factor: programs started from here on (a help
    // viewer) get the environment as it was.
    void Release();

private:
    double m_factor = 1.0;
    bool m_set = false;
};
