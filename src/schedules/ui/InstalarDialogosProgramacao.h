#pragma once
// The schedules subsystem's dialogs behind TProgramacaoData and TAgendamentosController.

void InstalarDialogosProgramacao();
