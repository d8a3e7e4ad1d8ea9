/*
 * Paints one text over a start-up picture: showMessage stores text, colour and alignment and
 * repaints, and drawContents reads them back. The store has no lock, so it belongs to the GUI
 * thread.
 */
#include "qvelsplashscreen.h"

#include <QPainter>
#include <QTimer>

namespace {
struct SplashMessage
{
    QString message;
    QColor colour;
    int alignment = 0;
};
SplashMessage& splashMessage()
{
    static SplashMessage state;
    return state;
}
} // namespace

QvelSplashScreen::QvelSplashScreen(const QPixmap& picture, Qt::WindowFlags flags)
    : QSplashScreen(picture, flags)
{
}

QvelSplashScreen::~QvelSplashScreen() = default;

void QvelSplashScreen::showMessage(const QString& message, int alignment, const QColor& colour)
{
    splashMessage() = {message, colour, alignment};
    repaint();
}

void QvelSplashScreen::closeAfter(int seconds)
{
    // The splash is the timer's context, so a splash destroyed earlier is not closed again. The
    // timer needs a running event loop.
    QTimer::singleShot(seconds * 1000, this, &QWidget::close);
}

void QvelSplashScreen::drawContents(QPainter* painter)
{
    const SplashMessage& state = splashMessage();
    painter->save();
    painter->setPen(state.colour);
    QRect r = rect();
    r.setRect(r.x() + 5, r.y() + 20, r.width() - 10, r.height() - 10);
    painter->drawText(r, state.alignment, state.message);
    painter->restore();
}
