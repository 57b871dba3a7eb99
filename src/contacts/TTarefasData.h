#pragma once
// The data module of tasks (table TAREFAS): one task edited in its editor, the list of the
// tasks panel and the count of open tasks that the main window shows on its tasks button.

#include "data/TUpdateSQL.h"

#include <QObject>
#include <QString>
#include <functional>

class TIBQuery;
class THIBQuery;

// TAREFAS.STATUS.
enum StatusTarefa { stNova = 0, stEmAndamento = 1, stConcluida = 2, stAceita = 3, stRecusada = 4 };

// The captions of a status in the editor's list ("Nova") and in the tasks list ("Novo");
// empty for an unknown code.
QString StatusTarefaEditor(int aStatus);
QString StatusTarefaLista(int aStatus);

// The task editor, installed by the screen tier (tests install stand-ins): edits the current
// row of qrTarefas and returns the modal result (1 OK, 2 cancelled, 6 accepted, 7 refused).
// A missing editor counts as cancelled.
struct TDialogosTarefas
{
    std::function<int(bool Novo)> ShowTarefa;
};

class TTarefasData : public QObject
{
    Q_OBJECT
public:
    explicit TTarefasData(QObject *parent = nullptr);
    ~TTarefasData() override;

    // A new task (STATUS 0, CRIADO now) in the editor; the editor's modal result.
    int AdicionarTarefa(const QString &aDescricao);
    // The same, pointing to the record it was made from.
    int AdicionarTarefaDeOrigem(int aTipoRel, int aRelId, const QString &aDescricao);
    // The task in the editor; the editor's modal result (0 when there is no such task).
    int EditarTarefa(int anId);
    // True when the task existed and was deleted.
    bool ExcluirTarefa(int anId);
    // Stamps and writes the task of qrTarefas. A failed write is shown and answers false;
    // the row keeps what was typed and stays pending for another try.
    bool SalvarTarefa();
    // Opens the list, done tasks (status 2) only when asked for.
    void AbrirListaTarefas(bool ExibirConcluidos);
    // The tasks with status 0 (open), of every user.
    int TarefasAbertas();

    static void SetDialogos(const TDialogosTarefas &aDialogos);
    static const TDialogosTarefas &Dialogos();

    TIBQuery *qrTarefas;
    TUpdateSQL updtTarefas;
    THIBQuery *qrListTarefas;
    THIBQuery *qrQtdeTarefas;

private:
    void abrirTarefa(int anId);
    int novaTarefa(const QString &aDescricao, bool ComOrigem, int aTipoRel, int aRelId);
    // Shows the editor until the task is saved or the editor is left without saving: a
    // failed save shows the editor again on the row as it was typed.
    int editar(bool Novo);
};

// The one global instance (set while a TTarefasData exists).
extern TTarefasData *TarefasData;
