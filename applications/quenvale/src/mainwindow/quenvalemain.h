#pragma once

#include <QString>
#include <functional>

class QWidget;
class QvelQuenvale;

// Seams of the start-up for tests; an empty hook takes the real step.
struct QuenvaleHooks
{
    // The stack platform layer's start; 0 on success.
    std::function<int()> platformInit;
    // The start-up check of the application certificate; 0 lets the start go on.
    std::function<int(QWidget* splash)> certificateCheck;
    // Called once the main window is shown, before the event loop runs.
    std::function<void(QvelQuenvale* window)> shown;
};

int quenvaleMain(int argc, char** argv, const QuenvaleHooks& hooks);

// The user's application-data folder, as the SDK's file layer reports it.
QString applicationDataPath();
// Creates the PKI and trace folders and moves files out of the older "PKI/CA" layout.
void preparePkiFolders();
