#pragma once
// Installs the import module's dialogs: the kit's file chooser, the progress window, the
// duplicates dialog, the kit's error message and the Rendix Web import wizard.

void InstalarDialogosImportacao();
