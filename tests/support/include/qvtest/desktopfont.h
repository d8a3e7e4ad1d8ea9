#pragma once

#include <QApplication>
#include <QFont>

namespace qvtest {

// The desktop's usual text size (12 pixels) while it lives, in place of the larger
// one of the offscreen platform, for tests of what fits in a window's room.
class DesktopFont
{
public:
    DesktopFont() : m_before(QApplication::font())
    {
        QFont desktop = m_before;
        desktop.setPixelSize(12);
        QApplication::setFont(desktop);
    }
    ~DesktopFont() { QApplication::setFont(m_before); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont m_before;
};

} // namespace qvtest
