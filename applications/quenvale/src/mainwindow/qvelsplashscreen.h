#pragma once

#include <QColor>
#include <QSplashScreen>

// The start-up splash. Its message state is shared by every splash of the process.
class QvelSplashScreen : public QSplashScreen
{
public:
    QvelSplashScreen(const QPixmap& picture, Qt::WindowFlags flags);
    ~QvelSplashScreen() override;

    // Repaints at once, so the text shows before the event loop runs.
    void showMessage(const QString& message, int alignment, const QColor& colour);
    void closeAfter(int seconds);

protected:
    void drawContents(QPainter* painter) override;
};
