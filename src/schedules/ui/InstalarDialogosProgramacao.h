#pragma once
// The schedules subsystem's dialogs behind TProgramacaoData.

void InstalarDialogosProgramacao();
