#pragma once
// The contacts subsystem's dialogs behind its data modules (TTarefasData, TEmpresaData). Dialogs that are
// not built stay out: the model then treats them as not available.

void InstalarDialogosContatos();
