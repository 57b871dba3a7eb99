/*
 * Connects the schedule dialogs to the data modules by filling tables of callbacks, so that those
 * modules can open a dialog without including its form. Three tables are filled in turn: one for
 * TProgramacaoData, one for TAgendamentosController and one for TLancamentoData. The call has to
 * come before a module needs one of these dialogs; no form is opened here, only when a callback
 * runs.
 */
#include "schedules/ui/InstalarDialogosProgramacao.h"

#include "accounts/TBaixaAg.h"
#include "accounts/TLancamentoData.h"
#include "schedules/TAgendamentosController.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/ui/TAssociarLancProgForm.h"
#include "schedules/ui/TBaixaAutomaticaForm.h"
#include "schedules/ui/TConsAgendamentosForm.h"
#include "schedules/ui/TContaPagaForm.h"
#include "schedules/ui/TBaixaTransfForm.h"
#include "schedules/ui/TBaixarProgForm.h"
#include "schedules/ui/TBaixarVariasProgForm.h"
#include "schedules/ui/TProgramacaoForm.h"
#include "schedules/ui/TRateioAgendamentosForm.h"
#include "schedules/ui/TTransfParcelaForm.h"
#include "schedules/ui/TTransferenciaForm.h"

void InstalarDialogosProgramacao()
{
    // Starts from a copy of the current table, so callbacks not assigned here keep their value.
    // The changes take effect only when SetDialogos hands the copy back.
    TDialogosProgramacao d = TProgramacaoData::Dialogos();
    d.EditorProgramacao = [](bool Novo, bool OrigemBoleto, bool PodeVerOrigem, bool PodeEditGrupo,
                             const TDialogosProgramacao::TGravar &aGravar) {
        return TProgramacaoForm::ShowProgramacao(Novo, OrigemBoleto, PodeVerOrigem, PodeEditGrupo, aGravar);
    };
    d.EditorTransferencia = [](bool Novo, const TDialogosProgramacao::TGravar &aGravar) {
        return TTransferenciaForm::ShowTransferencia(Novo, aGravar);
    };
    d.ParcelaTransferencia = [](bool Nova, const TDialogosProgramacao::TGravar &aGravar) {
        return TTransfParcelaForm::ShowParcela(Nova, aGravar);
    };
    // The module's callback takes no argument; the form's flag is fixed to false here.
    d.BaixarProgramacao = [] { return TBaixarProgForm::BaixarProgramacao(false); };
    d.BaixarTransferencia = [](TDataSet &aTransferencia, bool Parcelado) {
        return TBaixaTransfForm::BaixarTransferencia(aTransferencia, Parcelado);
    };
    d.BaixaAutomatica = [] { return TBaixaAutomaticaForm::VerProgramacoes(); };
    d.ContaPaga = [] { TContaPagaForm::MostrarContaPaga(); };
    TProgramacaoData::SetDialogos(d);

    TDialogosAgendamentos a = TAgendamentosController::Dialogos();
    // The settlement goes back through aBaixa, a reference to the caller's own pointer, beside the
    // returned result.
    a.BaixarVariasProg = [](const TListaAgendamentos &aAgendamentos, std::unique_ptr<TBaixaAg> &aBaixa) {
        return TBaixarVariasProgForm::BaixarAgendamentos(aAgendamentos, aBaixa);
    };
    a.ConsAgendamentos = [](const TListaAgendamentos &aAgendamentos) {
        TConsAgendamentosForm::ShowAgendamentos(aAgendamentos);
    };
    a.RateioAgendamentos = [](TznGrupoAgendamentos &aGrupo, fb::Transaction &aTransacao) {
        return TRateioAgendamentosForm::EditarRateio(aGrupo, aTransacao);
    };
    TAgendamentosController::SetDialogos(a);

    // The transactions module links a transaction with what it pays through this dialog.
    TDialogosLancamento l = TLancamentoData::Dialogos();
    // Both ids are references passed straight through to the form, which writes them for the
    // caller. The int returned is the dialog's result.
    l.AssociarProgramacao = [](int aTipoLanc, int aLancId, int &HistoricoProgId, int &NovoLancId) {
        return TAssociarLancProgForm::AssociarProgramacao(aTipoLanc, aLancId, HistoricoProgId, NovoLancId);
    };
    TLancamentoData::SetDialogos(l);
}
