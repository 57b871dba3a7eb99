#include "contacts/ui/InstalarDialogosContatos.h"

#include "contacts/TEmpresaData.h"
#include "contacts/TTarefasData.h"
#include "contacts/ui/TEmpresaForm.h"
#include "contacts/ui/TTarefaForm.h"

void InstalarDialogosContatos()
{
    TDialogosTarefas tarefas;
    tarefas.ShowTarefa = [](bool Novo) { return TTarefaForm::ShowTarefa(Novo); };
    TTarefasData::SetDialogos(tarefas);

    TDialogosEmpresa empresa;
    empresa.ShowEmpresa = [](bool ShowNFEInfo) { return TEmpresaForm::ShowEmpresa(ShowNFEInfo); };
    TEmpresaData::SetDialogos(empresa);
}
