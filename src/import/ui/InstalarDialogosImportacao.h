#pragma once
// Installs the import module's dialogs: the kit's file chooser, the progress window, the
// duplicates dialog and the kit's error message.

void InstalarDialogosImportacao();
