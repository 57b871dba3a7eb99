#pragma once
// The schedules subsystem's dialogs behind TProgramacaoData and TAgendamentosController, and the
// association of a transaction with a scheduled item that the transactions module asks for.

void InstalarDialogosProgramacao();
