#pragma once
// "Agendamentos": given schedules (the members of a group, for instance) listed in the
// caller's order, each with a button that opens it in the schedule editor.

#include "schedules/TznAgendamento.h"

#include <QDialog>

class QTableWidget;
class TznButton;

class TConsAgendamentosForm : public QDialog
{
    Q_OBJECT
public:
    // The caller keeps the list.
    explicit TConsAgendamentosForm(const TListaAgendamentos &aAgendamentos, QWidget *parent = nullptr);

    static void ShowAgendamentos(const TListaAgendamentos &aList);

    // The schedule editor on a row's schedule, as of today.
    void EditarLinha(int aLinha);

    QTableWidget *grdAgendamentos;
    TznButton *btFechar;

private:
    void Carregar();
    const TListaAgendamentos &FAgendamentos;
};
