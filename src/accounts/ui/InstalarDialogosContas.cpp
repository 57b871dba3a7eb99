/*
 * Connects the account data modules to their dialogs through tables of callbacks.
 * InstalarDialogosContas fills one table per module and hands it over with that module's
 * SetDialogos. A call then goes from the module through a lambda to a static function of a form,
 * and the result comes back the same way. The lambdas capture nothing, so none of them depends on
 * the locals of this function. It has to run before a module needs one of these dialogs.
 */
#include "accounts/ui/InstalarDialogosContas.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoController.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/TAdicionarContaForm.h"
#include "accounts/ui/TAdicionarDespParcForm.h"
#include "accounts/ui/TCCustoForm.h"
#include "accounts/ui/TConsultarLancCategoriaForm.h"
#include "accounts/ui/TContaForm.h"
#include "accounts/ui/TCotacaoForm.h"
#include "accounts/ui/TFrequenciaForm.h"
#include "accounts/ui/TLancVariosAgForm.h"
#include "accounts/ui/TLancamentoForm.h"
#include "accounts/ui/TMudarCategoriaForm.h"
#include "accounts/ui/TPagarFaturaForm.h"
#include "accounts/ui/TSelecionarFaturaForm.h"
#include "accounts/ui/TTransferenciaDetalheForm.h"
#include "accounts/ui/TPlanContaForm.h"
#include "accounts/ui/TSelMultiCCustoForm.h"
#include "accounts/ui/TSelMultiContaForm.h"
#include "accounts/ui/TSelMultiPlanContaForm.h"
#include "kit/TSelDataForm.h"

void InstalarDialogosContas()
{
    // A new callback of this group belongs between this declaration and the SetDialogos call that
    // hands the table over.
    TDialogosLancamento lancamento;
    lancamento.EditorLancamento = [](bool Novo, bool ExibirConta, const TLancamentoData::TGravar &aGravar) {
        return TLancamentoForm::ShowLancamento(Novo, ExibirConta, aGravar);
    };
    // One callback serves two entry points of the same form: PagarFatura picks the invoice
    // payment, otherwise the plain transfer editor opens. Novo and aGravar reach either one
    // unchanged.
    lancamento.EditorTransferencia = [](bool Novo, bool PagarFatura, const TLancamentoData::TGravar &aGravar) {
        return PagarFatura ? TTransferenciaDetalheForm::ShowPagarFatura(Novo, aGravar)
                           : TTransferenciaDetalheForm::ShowLancamento(Novo, aGravar);
    };
    lancamento.EditorDespesaParcelada = [](bool ExibirConta) {
        return TAdicionarDespParcForm::AdicionarDespesa(ExibirConta);
    };
    lancamento.EditorVariosAg = [](int anIdLanc, bool ExibirConta, const TLancamentoData::TGravar &aGravar) {
        return TLancVariosAgForm::ShowLancamentoDe(anIdLanc, ExibirConta, aGravar);
    };
    lancamento.LerData = [](QDate &aData, const QString &aTitulo) { return TSelDataForm::GetData(aData, aTitulo); };
    // The form answers with a number and the callback with a bool, so only 1 counts as a choice.
    // anIDFatura is handed on by reference, which lets the form write the invoice into the
    // caller's variable.
    lancamento.SelecionarFatura = [](int anIDConta, const QDate &aData, int &anIDFatura) {
        return TSelecionarFaturaForm::SelecionarFatura(anIDConta, aData, anIDFatura, QString(), false) == 1;
    };
    TLancamentoData::SetDialogos(lancamento);

    TDialogosLancamentoController controlador;
    controlador.ShowLancamentos = [](int anOrigem, int aCategoriaId, const QString &aCategoriaNome) {
        TConsultarLancCategoriaForm::ShowLancamentos(anOrigem, aCategoriaId, aCategoriaNome);
    };
    controlador.MudarCategoria = [](int anOrigem, int aCategoriaId, const QString &aCategoriaNome) {
        return TMudarCategoriaForm::MudarCategoria(anOrigem, aCategoriaId, aCategoriaNome);
    };
    TLancamentoController::SetDialogos(controlador);

    TDialogosFatura fatura;
    // The payment record is taken apart here: the form gets the invoice value, the paid value and
    // the date as separate arguments.
    fatura.VerFatura = [](int aFaturaID, TPagamentoFatura &aPagamento, bool Pagar, bool ComProj, Money TotalProg) {
        return TPagarFaturaForm::VerFatura(aFaturaID, aPagamento.ValorFatura, aPagamento.ValorPago, aPagamento.Data,
                                           Pagar, ComProj, TotalProg);
    };
    // Unlike VerFatura, this passes the whole payment record on by address. LancID goes by
    // reference, so a value the form sets is seen by the caller.
    fatura.AssociarPagFatura = [](int aFaturaID, int aContaPgtoId, const QDate &aData, Money aValor,
                                  const QString &aNumero, const QString &aDescricao, const QString &anObs,
                                  int &LancID, TPagamentoFatura &aPagamento) {
        return TPagarFaturaForm::AssociarPagFatura(aFaturaID, aContaPgtoId, aData, aValor, aNumero, aDescricao, anObs,
                                                   LancID, &aPagamento);
    };
    TFaturaContaData::SetDialogos(fatura);

    TDialogosConta conta;
    conta.AdicionarConta = [](bool &CriarSaldo, Money &Saldo, QDate &Data, int aTipo) {
        return TAdicionarContaForm::Adicionar(CriarSaldo, Saldo, Data, aTipo);
    };
    conta.EditarConta = [](bool Nova) { return TContaForm::ShowConta(Nova); };
    conta.SelMultiConta = [](int aLeft, int aTop, bool alCenter) {
        return TSelMultiContaForm::ShowContas(aLeft, aTop, alCenter);
    };
    TContaData::SetDialogos(conta);

    TDialogosCategoria categoria;
    categoria.ShowPlanConta = [](bool Novo) { return TPlanContaForm::ShowPlanConta(Novo); };
    categoria.ShowCCusto = [](bool Novo) { return TCCustoForm::ShowCCusto(Novo); };
    categoria.ShowFrequencia = [](bool Novo) { return TFrequenciaForm::ShowFrequencia(Novo); };
    // AtualizarMoeda and Cotacao are references to the caller's variables; the bool result is
    // separate from them.
    categoria.LerCotacao = [](int aMoedaId, const QString &aTituloMov, bool &AtualizarMoeda, Money &Cotacao) {
        return TCotacaoForm::LerCotacao(aMoedaId, aTituloMov, AtualizarMoeda, Cotacao);
    };
    TCategoriaData::SetDialogos(categoria);

    TDialogosCategoriaAux aux;
    // The callback takes the ids first but the form takes them after the position, so the order
    // changes here. The optional keeps "no list" apart from an empty list.
    aux.SelMultiPlanConta = [](std::optional<QList<int>> &anIds, int aLeft, int aTop, bool alCenter) {
        return TSelMultiPlanContaForm::ShowContas(aLeft, aTop, anIds, alCenter);
    };
    aux.SelMultiCCusto = [](std::optional<QList<int>> &anIds, int aLeft, int aTop, bool alCenter) {
        return TSelMultiCCustoForm::ShowCCustos(aLeft, aTop, anIds, alCenter);
    };
    TCategoriaAux::SetDialogos(aux);
}
