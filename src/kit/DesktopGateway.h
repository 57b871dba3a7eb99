#pragma once
// The real windows behind the gateway: the kit's message dialog, Qt's file dialogs, the
// desktop shell with its beep, and the window that owns dialogs. The screen tier installs
// them once at start-up; tests that drive real dialogs install them too.

class QWidget;

namespace kit {

class DesktopGateway
{
public:
    static void Install();

    // The window that owns dialogs (the main window once it exists; none during start-up).
    static void SetMainForm(QWidget *form);
    static QWidget *MainForm();
};

} // namespace kit
