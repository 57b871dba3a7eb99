// Linked into every screen test: the screen tier's dialogs stand behind the data modules,
// as they do when the program starts.

#include "app/ui/InstalarTelas.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstalarTelas)
