#pragma once
// The accounts subsystem's dialogs behind its data modules (TLancamentoData, TContaData,
// TCategoriaData, TCategoriaAux). Dialogs that are not built stay out: the model then
// treats them as not available.

void InstalarDialogosContas();
