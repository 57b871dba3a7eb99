/*
 * Connects the contacts data modules to their Qt forms. Each module receives a table of functions,
 * and each function only forwards its arguments to a form's static method and hands back the
 * result, so the modules can open editors without naming the form classes. Run it before a module
 * first needs a dialog; a task editor that is not installed counts as cancelled.
 */
#include "contacts/ui/InstalarDialogosContatos.h"

#include "contacts/TClienteData.h"
#include "contacts/TEmpresaData.h"
#include "contacts/TTarefasData.h"
#include "contacts/ui/TClienteForm.h"
#include "contacts/ui/TColaboradorForm.h"
#include "contacts/ui/TEmpresaForm.h"
#include "contacts/ui/TNovoClienteForm.h"
#include "contacts/ui/TSelClienteForm.h"
#include "contacts/ui/TTarefaForm.h"
#include "import/ui/TAssistenteImportarForm.h"

void InstalarDialogosContatos()
{
    TDialogosTarefas tarefas;
    tarefas.ShowTarefa = [](bool Novo) { return TTarefaForm::ShowTarefa(Novo); };
    TTarefasData::SetDialogos(tarefas);

    TDialogosEmpresa empresa;
    empresa.ShowEmpresa = [](bool ShowNFEInfo) { return TEmpresaForm::ShowEmpresa(ShowNFEInfo); };
    TEmpresaData::SetDialogos(empresa);

    TDialogosCliente clientes;
    // aGravar travels on to the form, so the save can run while the editor is still open.
    clientes.ShowCliente = [](bool Novo, const TDialogosCliente::TGravar &aGravar) {
        return TClienteForm::ShowCliente(Novo, aGravar);
    };
    clientes.ShowNovoCliente = [](bool Novo, bool ComDocs, const TDialogosCliente::TGravar &aGravar) {
        return TNovoClienteForm::ShowCliente(Novo, ComDocs, aGravar);
    };
    clientes.ShowColaborador = [](bool Novo, const TDialogosCliente::TGravar &aGravar) {
        return TColaboradorForm::ShowColaborador(Novo, aGravar);
    };
    clientes.ShowClientes = [](int aLeft, int aTop, bool alCenter, bool ShowRep) {
        return TSelClienteForm::ShowClientes(aLeft, aTop, alCenter, ShowRep);
    };
    clientes.AssistenteImportar = [](TznImporterController &c) {
        return TAssistenteImportarForm::ExecutarAssistente(c);
    };
    TClienteData::SetDialogos(clientes);
}
