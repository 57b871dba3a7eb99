#include "contacts/ui/InstalarDialogosContatos.h"

#include "contacts/TTarefasData.h"
#include "contacts/ui/TTarefaForm.h"

void InstalarDialogosContatos()
{
    TDialogosTarefas tarefas;
    tarefas.ShowTarefa = [](bool Novo) { return TTarefaForm::ShowTarefa(Novo); };
    TTarefasData::SetDialogos(tarefas);
}
