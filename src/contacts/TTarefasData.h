#pragma once
// The data module of tasks (table TAREFAS): the count of open tasks that the main window
// shows on its tasks button.

#include <QObject>

class THIBQuery;

class TTarefasData : public QObject
{
    Q_OBJECT
public:
    explicit TTarefasData(QObject *parent = nullptr);
    ~TTarefasData() override;

    // The tasks with status 0 (open), of every user.
    int TarefasAbertas();

    THIBQuery *qrQtdeTarefas;
};

// The one global instance (set while a TTarefasData exists).
extern TTarefasData *TarefasData;
