#pragma once
// Which edition button and which module the main window shows; only the main window uses it.

class TSessao
{
public:
    // Makes the global session object when none exists (already done at program load).
    static void Initialize();

    int EdicaoIdAtual = 0;  // 3 is the only edition of this program
    int ModuloIdAtual = 0;  // 1 summary, 11 accounts, 12 schedules, 13 payees, 14 lists, 15 cash flow, 16 planning, 21 reports
};

extern TSessao *Sessao;
