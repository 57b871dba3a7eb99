#pragma once
// The backup routines' dialogs (TBackupDB): the kit's save dialog and messages.

void InstalarDialogosBackup();
