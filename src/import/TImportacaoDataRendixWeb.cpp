// The Rendix Web writer of TImportacaoData: the model read from an export (TRWImportacao)
// into a cleared data file, through the modules' own datasets and routines. Each stage is a
// queue of steps (TEtapaRendixWeb) so that the wizard can run it in slices.

#include "import/TImportacaoData.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "data/DB.Utils.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/TransacaoUnica.h"
#include "import/TImportacao.h"
#include "import/TRWImportacao.h"
#include "schedules/TProgramacaoData.h"

#include <algorithm>

// Writes a parsed export into the database as queues of small steps, one queue per stage, so that
// a long import can be shown, paused and cancelled between steps. The Passos methods only fill the
// queue; the work happens in ExecutarFatia, which reads this flag before each step. Stages
// communicate through the model: each writer stores the new id in IDInterno or FaturaIDInterno,
// and later ones skip or link by it. Hence categories come first, then accounts, then cards, then
// the other accounts, and the frequency adjustment last. The steps hold references to the model
// and to the stage, so both must outlive the run.
bool ImportacaoCancelada = false;

namespace {

// Conditions that match no row, used to open the modules' queries empty when rows are only going
// to be appended.
const QString CondLancVazio = QStringLiteral("lanc.conta_id = -1");
const QString CondProgVazio = QStringLiteral("prog.id = -1");
// Only parents still open are looked at by the frequency adjustment.
const QString CondPaisAbertos = QStringLiteral("prog.tem_parcela = 1 and prog.status = 0");
// Installments of a parent by due date.
const QString SqlProgComParcelas = QStringLiteral(
    "select ID, VENCIMENTO from PROGRAMACAO where PROGRAMACAO_ID = :pProgId and PARCELA = 1"
    " order by VENCIMENTO, ID");
// A parent stays open while one of its installments is.
const QString SqlReabrirPais = QStringLiteral(
    "update PROGRAMACAO p set p.STATUS = 0 where p.TEM_PARCELA = 1 and exists (select 1 from PROGRAMACAO c"
    " where c.PROGRAMACAO_ID = p.ID and c.PARCELA = 1 and c.STATUS = 0)");

const QString MsgMesFatura = QStringLiteral("A fatura %1 do cartão \"%2\" tem um mês inválido: %3/%4.");
const QString MsgNumParcela =
    QStringLiteral("O lançamento %1 da conta \"%2\" tem um número de parcela inválido: \"%3\".");

const QString MsgApagarDados = QStringLiteral("Não foi possível apagar os dados atuais para a importação.");

constexpr int TamDescricao = 100;
constexpr int TamObservacoes = 2000;
constexpr int TamNumero = 20;

TField &F(TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

void IdOuNulo(TField &aCampo, int anId)
{
    // Ids of zero or less stand for "none" throughout the model, so they become null and not a
    // reference to a row that does not exist.
    if (anId > 0)
        aCampo.setAsInteger(anId);
    else
        aCampo.clear();
}

void TextoOuNulo(TField &aCampo, const QString &aTexto)
{
    if (aTexto.isEmpty())
        aCampo.clear();
    else
        aCampo.setAsString(aTexto);
}

// DESCRICAO and OBSERVACOES from the history and the complement: a history that fits is the
// description; a longer one goes to the observations with the complement after it; without
// a history the complement is the description when it fits.
struct Textos
{
    QString descricao;
    QString observacoes;
};

Textos TextosDe(const TRwLancamento &l)
{
    Textos t;
    const QString hist = l.HistoricoBancario.trimmed();
    const QString complemento = l.Complemento;
    if (!hist.isEmpty()) {
        // A history of exactly 100 characters is still the description; one of 101 leaves the
        // description empty and goes to the observations.
        if (hist.size() <= TamDescricao) {
            t.descricao = hist;
            t.observacoes = complemento;
        } else {
            t.observacoes = hist;
            if (!complemento.trimmed().isEmpty())
                t.observacoes += QStringLiteral(" - ") + complemento;
        }
    } else if (complemento.size() <= TamDescricao) {
        t.descricao = complemento;
    } else {
        t.observacoes = complemento;
    }
    // The cut is taken from the end, so when a long history and its complement exceed 2000
    // characters together it is the complement that loses text first.
    t.observacoes.truncate(TamObservacoes);
    return t;
}

// The row a transaction becomes: its date and amount (an open card purchase is dated and
// valued as foreseen), category and texts.
struct LinhaLanc
{
    QDate data;
    Money valor;
    int planConta = -1;
    Textos textos;

    QString Chave() const
    {
        // Identifies equal transactions between a card's invoices and its own list. The separator
        // character keeps neighbouring fields apart, so that category 1 with amount 23 does not
        // read the same as category 12 with amount 3.
        return data.toString(Qt::ISODate) + QChar(0x1F) + QString::number(planConta) + QChar(0x1F)
               + QString::number(valor.raw()) + QChar(0x1F) + textos.descricao + QChar(0x1F) + textos.observacoes;
    }
};

LinhaLanc LinhaDe(const TRWImportacao &r, const TRwLancamento &l, bool aCartao)
{
    LinhaLanc x;
    // Applies to cards alone: on other accounts an unsettled item does not become a transaction
    // but a schedule.
    const bool previsto = aCartao && !l.Baixado();
    x.data = previsto ? l.DataVencimento : l.DataEfetivacao;
    // Without the date the rule picks, the transaction keeps the other one it has.
    if (!x.data.isValid())
        x.data = previsto ? l.DataEfetivacao : l.DataVencimento;
    // Last resort when neither the due nor the settlement date is there. If this one is missing
    // too, the row is written without a date.
    if (!x.data.isValid())
        x.data = l.DataRealizacao;
    x.valor = previsto ? l.ValorPrevisto : l.ValorEfetivado;
    const int pc = r.BuscarIDInternoPorCodLancamento(l.CodCategoria);
    x.planConta = pc >= 1 ? pc : -1;
    x.textos = TextosDe(l);
    return x;
}

int CategoriaDe(const TRWImportacao &r, const TRwLancamento &l)
{
    const int pc = r.BuscarIDInternoPorCodLancamento(l.CodCategoria);
    return pc >= 1 ? pc : -1;
}

// The due date of an invoice: its due day in its month, or the month's last day.
QDate VencimentoFatura(const TRWConta &aCartao, const TRWFatura &f)
{
    // The month is checked before the day is fitted into it. A due day of 31 gives 28 in February
    // 2023, and a due day of 0 gives 1.
    const QDate inicio(f.Ano, f.Mes, 1);
    if (f.Mes < 1 || f.Mes > 12 || !inicio.isValid())
        throw EImportacao(MsgMesFatura.arg(f.codFaturaCartaoCredito, aCartao.GetNome()).arg(f.Mes).arg(f.Ano));
    const int dia = qBound(1, aCartao.DiaVencimento, inicio.daysInMonth());
    return QDate(f.Ano, f.Mes, dia);
}

// One category under its parent; its subcategories follow as steps of their own, each
// before the next sibling (depth first).
void CategoriaRW(TEtapaRendixWeb &e, TRWCategoria &c, int aPai)
{
    // FastAddPlanConta puts the new id into this variable. It must be known before the children
    // are queued, because they capture it as their parent.
    int id = -1;
    CategoriaData->FastAddPlanConta(id, c.Descricao, c.Tipo(), aPai, 2);
    c.IDInterno = id;
    for (TRWCategoria *sub : c.SubCategorias)
        e.Seguir([&e, sub, id] { CategoriaRW(e, *sub, id); });
}

} // namespace

// ---------------------------------------------------------------------------------------

bool TImportacaoData::ImpDadosRendixWeb()
{
    // True says only that the wizard was opened, not how the import ended.
    if (!Dialogos().AssistenteRendixWeb)
        return false;
    Dialogos().AssistenteRendixWeb();
    return true;
}

void TImportacaoData::PrepararImpRendixWeb()
{
    // One unit: a statement that fails leaves every table as it was.
    TransacaoUnica unidade;
    QString erro;
    // A refusal throws before Confirmar, so the deletions made until then are not kept. A blank
    // reason is replaced by the general message.
    if (!ApagarDadosParaImportacao(&erro))
        throw EImportacao(erro.trimmed().isEmpty() ? MsgApagarDados : erro);
    unidade.Confirmar();
}

bool TEtapaRendixWeb::ExecutarFatia(int aMaxPassos)
{
    // Returns true while steps remain. A limit of zero or less runs the queue to its end, and
    // between two calls the queue keeps its place.
    int feitos = 0;
    while (!FPassos.empty() && (aMaxPassos <= 0 || feitos < aMaxPassos)) {
        if (ImportacaoCancelada) {
            FCancelada = true;
            Interromper();
            return false;
        }
        Passo passo = std::move(FPassos.front());
        // Taken off the queue before it runs, and FSeguintes is emptied so that it collects only
        // what this step adds through Seguir.
        FPassos.pop_front();
        FSeguintes.clear();
        try {
            passo();
        } catch (...) {
            // The queue is dropped and the clean-ups run before the exception goes on, so a failed
            // stage cannot be resumed halfway. The clean-ups catch their own exceptions, so the
            // throw below still passes on the step's own.
            FSeguintes.clear();
            Interromper();
            throw;
        }
        // Put at the front in reverse, which keeps the order in which they were added. If a step
        // adds B and C while X is waiting, C goes in front of X, then B in front of C, and the
        // queue reads B, C, X.
        for (auto it = FSeguintes.rbegin(); it != FSeguintes.rend(); ++it)
            FPassos.push_front(std::move(*it));
        FSeguintes.clear();
        ++FFeitos;
        ++feitos;
    }
    // A cancellation made during the last step of a slice takes effect at once if steps remain.
    // With the queue empty all the work is done and the stage is not marked as cancelled.
    if (!FPassos.empty() && ImportacaoCancelada) {
        FCancelada = true;
        Interromper();
        return false;
    }
    return !FPassos.empty();
}

bool TEtapaRendixWeb::ExecutarTudo()
{
    ExecutarFatia(0);
    return Concluida();
}

void TEtapaRendixWeb::Interromper()
{
    FPassos.clear();
    // Moved out first, so that a second interruption finds nothing to run again. These clean-ups
    // run only on failure or cancellation; a stage that ends normally closes its datasets in its
    // own steps.
    auto limpezas = std::move(FLimpezas);
    FLimpezas.clear();
    for (auto &l : limpezas) {
        try {
            l();
        } catch (...) {
            // The stage's own failure is the one worth reporting.
        }
    }
}

// ---------------------------------------------------------------------------------------

// What the writing of one list of transactions keeps between its steps.
struct TImportacaoData::ListaRW
{
    bool cartao = false;
    // The card's own list: its invoices' rows, each answering for one equal transaction.
    bool listaDoCartao = false;
    // Shared by all invoices of one card and by its own list: how many rows were written for each
    // Chave. Null for accounts that are not cards, where nothing is compared.
    std::shared_ptr<QHash<QString, int>> linhasFaturas;
    // Rows appended since the last batch was written.
    int contador = 0;
};

bool TImportacaoData::ImpCategoriasRendixWeb(TRWImportacao &r)
{
    return EtapaRendixWeb(erwCategorias, r)->ExecutarTudo();
}
bool TImportacaoData::ImpContasRendixWeb(TRWImportacao &r) { return EtapaRendixWeb(erwContas, r)->ExecutarTudo(); }
bool TImportacaoData::ImpCartaoDeCreditoRendixWeb(TRWImportacao &r)
{
    return EtapaRendixWeb(erwCartaoDeCredito, r)->ExecutarTudo();
}
bool TImportacaoData::ImpContaCorrenteRendixWeb(TRWImportacao &r)
{
    return EtapaRendixWeb(erwContaCorrente, r)->ExecutarTudo();
}
bool TImportacaoData::ImpCaixaRendixWeb(TRWImportacao &r) { return EtapaRendixWeb(erwCaixa, r)->ExecutarTudo(); }
bool TImportacaoData::ImpCofrinhoRendixWeb(TRWImportacao &r) { return EtapaRendixWeb(erwCofrinho, r)->ExecutarTudo(); }

bool TImportacaoData::AjustarFreqProgramacoes()
{
    TEtapaRendixWeb e;
    // This stage reads the database and not the model, so it can run without a TRWImportacao.
    PassosAjustarFreq(e);
    return e.ExecutarTudo();
}

std::unique_ptr<TEtapaRendixWeb> TImportacaoData::EtapaRendixWeb(TEtapaRW aEtapa, TRWImportacao &r)
{
    // Allocated on the heap because steps that queue further steps capture the stage by reference;
    // its address has to stay the same when the pointer is handed to the caller.
    auto e = std::make_unique<TEtapaRendixWeb>();
    switch (aEtapa) {
    case erwCategorias:
        PassosCategorias(*e, r);
        break;
    case erwContas:
        PassosContas(*e, r);
        break;
    case erwCartaoDeCredito:
        PassosCartoes(*e, r);
        break;
    case erwContaCorrente: {
        std::vector<TRWConta *> contas;
        for (TRWConta *c : r.ContasCorrentes)
            contas.push_back(c);
        PassosContasComProg(*e, r, contas);
        break;
    }
    case erwCaixa:
        // The cash account goes through the same path as the others, as a list of one.
        PassosContasComProg(*e, r, {r.Caixa.get()});
        break;
    case erwCofrinho: {
        std::vector<TRWConta *> contas;
        for (TRWConta *c : r.Cofrinhos)
            contas.push_back(c);
        PassosContasComProg(*e, r, contas);
        break;
    }
    case erwAjustarFreq:
        PassosAjustarFreq(*e);
        break;
    }
    return e;
}

// ---- categories

void TImportacaoData::PassosCategorias(TEtapaRendixWeb &e, TRWImportacao &r)
{
    // The import starts here: no parent of an earlier one counts.
    FProgParcList.clear();
    // The roots take the ids 1 and 2, which the chart's rules and combos rely on.
    e.Adicionar([] {
        TIBQuery &q = CategoriaData->qrPlanConta;
        if (!q.active())
            q.open();
        try {
            const std::pair<int, const char *> raizes[] = {{0, "Receita"}, {1, "Despesa"}};
            for (const auto &[tipo, nome] : raizes) {
                q.append();
                // Income, kind 0, gets id 1 and expense, kind 1, gets id 2. The top categories
                // below name these ids as their parent, and fixed ids presume a chart that was
                // emptied beforehand.
                F(q, "ID").setAsInteger(tipo + 1);
                F(q, "PLANCONTA").setAsString(QString::fromUtf8(nome));
                F(q, "TIPO").setAsInteger(tipo);
                F(q, "ROOT").setAsInteger(1);
                F(q, "INATIVO").setAsInteger(0);
                q.post();
            }
            GravarDataSet(q);
        } catch (...) {
            // The chart is closed on this path as well, so the rejected roots do not stay behind
            // as pending rows.
            q.cancelUpdates();
            q.close();
            throw;
        }
        q.close();
        if (CategoriaAux) {
            CategoriaAux->UpdatePlanContaCache(1);
            CategoriaAux->UpdatePlanContaCache(2);
        }
    });
    // Queued after the roots, so the parent exists when the category is written. Only the top
    // level is queued here; CategoriaRW adds what lies below as it goes.
    for (TRWCategoria *c : r.Categorias)
        e.Adicionar([&e, c] { CategoriaRW(e, *c, c->Receita() ? 1 : 2); });
}

// ---- accounts

void TImportacaoData::PassosContas(TEtapaRendixWeb &e, TRWImportacao &r)
{
    // All accounts are created before any transaction, because a transfer needs the id of the
    // account at its other end, whichever kind that is.
    std::vector<TRWConta *> contas{r.Caixa.get()};
    for (TRWConta *c : r.CartoesCredito)
        contas.push_back(c);
    for (TRWConta *c : r.Cofrinhos)
        contas.push_back(c);
    for (TRWConta *c : r.ContasCorrentes)
        contas.push_back(c);
    // No balance of the export is written: the balances follow from the transactions.
    for (TRWConta *c : contas)
        e.Adicionar([c] {
            const int tipo = CategoriaAux->GetTipoContaID(c->TipoContaAsString(), c->SubTipoInterno());
            const bool cartao = c->TipoConta == tpcCartaoCredito;
            // The id kept here is what the later stages go by; an account left with zero or less
            // has its transactions and schedules skipped. The due and closing days are passed for
            // cards only, with -1 for the rest.
            c->IDInterno = ContaData->AddFastConta(c->GetNome(), tipo, c->Limite, cartao ? c->DiaVencimento : -1,
                                                   cartao ? c->DiaFechamentoFatura : -1, c->Cancelada);
        });
}

// ---- cards and their invoices

void TImportacaoData::PassosCartoes(TEtapaRendixWeb &e, TRWImportacao &r)
{
    // Cards have no schedule steps: their open purchases are written as transactions with the
    // foreseen date and amount.
    for (TRWCartaoCredito *c : r.CartoesCredito)
        ImpFaturasCartaoRendixWeb(e, r, *c);
}

void TImportacaoData::ImpFaturasCartaoRendixWeb(TEtapaRendixWeb &e, TRWImportacao &r, TRWConta &aCartao)
{
    // Filled while the invoices' lists are written and used up by the card's own list, which is
    // therefore queued last.
    auto linhasFaturas = std::make_shared<QHash<QString, int>>();
    for (TRWFatura *f : aCartao.Faturas) {
        e.Adicionar([&aCartao, f] {
            if (aCartao.IDInterno <= 0)
                return;
            const QDate venc = VencimentoFatura(aCartao, *f);
            TIBQuery &q = *FaturaContaData->qrFatura;
            q.close();
            // No invoice has id -1, so the query opens empty for the append.
            q.paramByName(QStringLiteral("pId")).setAsInteger(-1);
            q.open();
            try {
                const int id = Connection->IdGenerator();
                const QDateTime agora = Relogio::Agora();
                q.append();
                F(q, "ID").setAsInteger(id);
                F(q, "CONTA_ID").setAsInteger(aCartao.IDInterno);
                F(q, "TOTAL").setAsMoney(f->valorTotal);
                F(q, "NUMERO").setAsInteger(Connection->ProximoNumero(QStringLiteral("Fatura_Conta"),
                                                                      QStringLiteral("NUMERO")));
                F(q, "VENCIMENTO").setAsDate(venc);
                F(q, "CRIADO").setAsDateTime(agora);
                F(q, "ATUALIZADO").setAsDateTime(agora);
                // An invoice with at least one payment in the export is written with situation 1,
                // one without payments with 0.
                F(q, "SITUACAO").setAsInteger(f->Pagamentos.isEmpty() ? 0 : 1);
                q.post();
                GravarDataSet(q);
                q.close();
                f->IDInterno = id;
                // Handed to the purchases only once the invoice is written. Their own steps come
                // later in the queue and take it as FATURA_ID.
                for (TRwLancamento *l : f->Lancamentos)
                    l->FaturaIDInterno = id;
            } catch (...) {
                q.cancelUpdates();
                q.close();
                throw;
            }
        });
        auto st = std::make_shared<ListaRW>();
        st->cartao = true;
        st->linhasFaturas = linhasFaturas;
        ImpLancamentosRendixWeb(e, r, aCartao, f->Lancamentos, st);
    }
    auto st = std::make_shared<ListaRW>();
    st->cartao = true;
    st->listaDoCartao = true;
    st->linhasFaturas = linhasFaturas;
    ImpLancamentosRendixWeb(e, r, aCartao, aCartao.Lancamentos, st);
}

// ---- transactions

void TImportacaoData::ImpLancamentosRendixWeb(TEtapaRendixWeb &e, TRWImportacao &r, TRWConta &aConta,
                                              TRwLancamentosList &aLista, std::shared_ptr<ListaRW> aEstado)
{
    // An empty list adds no steps, not even the opening of the query.
    if (aLista.isEmpty())
        return;
    // Rows are appended to an empty query: what the account held is not needed here.
    e.Adicionar([aEstado] {
        TLancamentoData &ld = *LancamentoData;
        ld.qrLancamentos.close();
        ld.qrLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(CondLancVazio);
        ld.qrLancamentos.open();
        aEstado->contador = 0;
    });
    // Registered while the stage is built, so it covers a failure in any step of the list and
    // drops the rows not yet written.
    e.AoInterromper([] {
        LancamentoData->qrLancamentos.cancelUpdates();
        LancamentoData->qrLancamentos.close();
    });
    for (TRwLancamento *l : aLista)
        e.Adicionar([this, &r, &aConta, l, aEstado] { GravarLancamentoRW(r, aConta, *l, *aEstado); });
    // Writes what the last batch left over.
    e.Adicionar([] {
        THIBQuery &q = LancamentoData->qrLancamentos;
        GravarDataSet(q);
        q.close();
    });
}

void TImportacaoData::GravarLancamentoRW(TRWImportacao &r, TRWConta &aConta, TRwLancamento &l, ListaRW &st)
{
    const bool cartao = aConta.TipoConta == tpcCartaoCredito;
    if (aConta.IDInterno <= 0)
        return;
    // The incoming side of a transfer to a card (an invoice payment) is written from its
    // outgoing side, which takes the invoice noted here.
    if (st.listaDoCartao && l.Transferencia() && l.Receita()) {
        // The invoice is looked up by the payment's due date and left in the model. The outgoing
        // side, in another account, reads it from there, which is why the cards' stage has to run
        // before that account's. It is noted only if the account at the other end is known.
        if (l.DataVencimento.isValid() && l.FaturaIDInterno <= 0 && r.BuscarConta(l.LancamentoVinculado.CodConta)) {
            int fatura = -1;
            FaturaContaData->TemFaturaComData(aConta.IDInterno, l.DataVencimento, fatura);
            l.FaturaIDInterno = fatura;
        }
        return;
    }
    if (!l.Importar)
        return;
    // Outside cards an open item is not money moved yet; GravarProgramacaoRW turns it into a
    // schedule.
    if (!cartao && !l.Baixado())
        return;
    // A transfer is one row, written from the account the money leaves. The side that receives it
    // adds nothing of its own.
    if (l.Transferencia() && l.Receita())
        return;
    const LinhaLanc linha = LinhaDe(r, l, cartao);
    if (st.linhasFaturas) {
        const QString chave = linha.Chave();
        if (st.listaDoCartao) {
            // The same purchase listed in an invoice: that row answers for it, once.
            auto it = st.linhasFaturas->find(chave);
            if (it != st.linhasFaturas->end() && *it > 0) {
                // Each invoice row answers for a single purchase. If the invoices hold two equal
                // rows and the card's list three, the first two are skipped and the third is
                // written.
                --*it;
                return;
            }
        } else {
            // Placed after all the tests that skip a transaction, so only rows that are really
            // written get counted.
            ++(*st.linhasFaturas)[chave];
        }
    }
    // Purchases outside the invoices' lists are attached to an invoice by due date where one is
    // found; otherwise FATURA_ID stays null.
    if (st.listaDoCartao && l.DataVencimento.isValid() && l.FaturaIDInterno <= 0) {
        int fatura = -1;
        FaturaContaData->TemFaturaComData(aConta.IDInterno, l.DataVencimento, fatura);
        l.FaturaIDInterno = fatura;
    }

    THIBQuery &q = LancamentoData->qrLancamentos;
    const int id = Connection->IdGenerator();
    q.append();
    F(q, "ID").setAsInteger(id);
    F(q, "COTACAO").setAsFloat(1);
    // Provisional for transfers: the kind becomes 2 further down, but only if the account at the
    // other end was imported. Without it the outgoing side stays an ordinary expense of kind 1.
    F(q, "TIPO").setAsInteger(l.Despesa() ? 1 : 0);
    IdOuNulo(F(q, "PLANCONTA_ID"), linha.planConta);
    TextoOuNulo(F(q, "DESCRICAO"), linha.textos.descricao);
    TextoOuNulo(F(q, "OBSERVACOES"), linha.textos.observacoes);
    F(q, "VALOR").setAsMoney(linha.valor);
    if (linha.data.isValid())
        F(q, "DATA").setAsDate(linha.data);
    TextoOuNulo(F(q, "NUMERO"), l.NumDocumento.left(TamNumero));
    F(q, "CONTA_ID").setAsInteger(aConta.IDInterno);
    if (cartao)
        IdOuNulo(F(q, "FATURA_ID"), l.FaturaIDInterno);
    F(q, "TIPO_ORIGEM").setAsInteger(0);
    F(q, "RES_FATURA").setAsInteger(0);
    F(q, "TEM_DIVIDIDO").setAsInteger(0);
    SetCriadoAtualizado(q);
    if (l.Transferencia() && l.Despesa()) {
        TRWConta *vinculada = r.BuscarConta(l.LancamentoVinculado.CodConta);
        if (vinculada && vinculada->IDInterno > 0) {
            F(q, "CONTA_TRANSF_ID").setAsInteger(vinculada->IDInterno);
            if (TRwLancamento *outro = vinculada->BuscarLancamento(l.LancamentoVinculado.CodLancamento)) {
                // For an invoice payment, this is the invoice noted while the card's list was
                // read. It is found only if that list has already been through its steps.
                if (outro->FaturaIDInterno > 0) {
                    F(q, "FATURA_ID").setAsInteger(outro->FaturaIDInterno);
                    F(q, "ORIGEM_ID").setAsInteger(outro->FaturaIDInterno);
                }
            }
            r.MarcarLancamentoTransfComoImportado(l.LancamentoVinculado.CodLancamento, vinculada->CodConta);
            F(q, "TIPO").setAsInteger(2);
            F(q, "TIPO_ORIGEM").setAsInteger(ContaData->ContaSubTipo(vinculada->IDInterno) == 2 ? 1 : 0);
        }
    }
    q.post();
    // The schedules of the same account rely on this id to know that the settled item exists as a
    // transaction.
    l.IDInterno = id;
    // Writes and reopens the query, so that the rows held in memory do not grow with the length of
    // the list. The empty condition is set again, so the written rows are not read back.
    if (st.contador > LoteLancamentos) {
        GravarDataSet(q);
        q.close();
        q.MacroByName(QStringLiteral("Condition1")).setValue(CondLancVazio);
        q.open();
        st.contador = 0;
    }
    ++st.contador;
}

// ---- current accounts, the cash account and piggy banks: transactions, then schedules

void TImportacaoData::PassosContasComProg(TEtapaRendixWeb &e, TRWImportacao &r, const std::vector<TRWConta *> &aContas)
{
    for (TRWConta *c : aContas) {
        // The order within an account matters: GravarProgramacaoRW links a settled installment to
        // its transaction through the id the first list leaves in the model.
        ImpLancamentosRendixWeb(e, r, *c, c->Lancamentos, std::make_shared<ListaRW>());
        ImpProgramacoesRendixWeb(e, r, *c);
    }
}

void TImportacaoData::ImpProgramacoesRendixWeb(TEtapaRendixWeb &e, TRWImportacao &r, TRWConta &aConta)
{
    if (aConta.Lancamentos.isEmpty())
        return;
    // The parents made or given installments by this account's items.
    auto pais = std::make_shared<QSet<int>>();
    e.Adicionar([] {
        TProgramacaoData &pd = *ProgramacaoData;
        pd.qrProgramacao.close();
        pd.qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(CondProgVazio);
        pd.qrProgramacao.open();
    });
    e.AoInterromper([] {
        for (TDataSet *ds : {static_cast<TDataSet *>(&ProgramacaoData->qrProgramacao),
                             static_cast<TDataSet *>(&ProgramacaoData->qrHistoricoProg),
                             static_cast<TDataSet *>(&ProgramacaoData->qrParcela)}) {
            ds->cancelUpdates();
            ds->close();
        }
    });
    for (TRwLancamento *l : aConta.Lancamentos)
        e.Adicionar([this, &r, &aConta, l, pais] { GravarProgramacaoRW(r, aConta, *l, *pais); });
    // Each parent recounted by the schedules module, one step each.
    e.Adicionar([&e, pais] {
        ProgramacaoData->qrProgramacao.close();
        QList<int> ids = pais->values();
        std::sort(ids.begin(), ids.end());
        for (int id : ids)
            e.Seguir([id] {
                TProgramacaoData &pd = *ProgramacaoData;
                pd.qrParcela.close();
                pd.qrParcela.paramByName(QStringLiteral("pProgramacao_id")).setAsInteger(id);
                pd.qrParcela.open();
                pd.AtualizarQtdeParcelas(id);
                pd.VerParcelas(id);
                pd.qrParcela.close();
            });
    });
    // After the recounts, so that it has the last word on the status of the parents.
    e.Adicionar([] { ExecutarComando(SqlReabrirPais); });
}

void TImportacaoData::GravarProgramacaoRW(TRWImportacao &r, TRWConta &aConta, TRwLancamento &l, QSet<int> &aPais)
{
    if (aConta.IDInterno <= 0)
        return;
    const bool repete = l.Parcelado() || l.Replicado();
    // A settled item that does not repeat is complete as a transaction. A settled installment goes
    // on, because its plan would otherwise lack it.
    if (!repete && l.Baixado())
        return;
    int numParcela = 0;
    const QString num = l.NumParcela.trimmed();
    // A blank number is accepted and leaves NUM_PARCELA unset, while text that is not an integer,
    // such as "2/10", stops the stage.
    if (!num.isEmpty()) {
        bool ok = false;
        numParcela = num.toInt(&ok);
        if (!ok)
            throw EImportacao(MsgNumParcela.arg(l.CodLancamento, aConta.GetNome(), l.NumParcela));
    }
    int pai = -1;
    const QString original = l.CodLancDuplOriginal.trimmed();
    if (!original.isEmpty()) {
        // The parent is found or created before this item's own append, because it is written
        // through the same dataset. The account's own list is searched first, then those of all
        // accounts.
        pai = ProgramacaoPaiDaLista(r, aConta, aConta.Lancamentos, original);
        if (pai <= 0)
            pai = ProgramacaoPai(r, aConta, original);
    }

    TProgramacaoData &pd = *ProgramacaoData;
    THIBQuery &q = pd.qrProgramacao;
    const Textos t = TextosDe(l);
    const int id = Connection->IdGenerator();
    // Settled alone is not enough: the settlement record needs the id of a transaction that was
    // written.
    const bool quitado = l.Baixado() && l.IDInterno > 0;
    try {
        q.append();
        F(q, "ID").setAsInteger(id);
        if (!num.isEmpty())
            F(q, "NUM_PARCELA").setAsInteger(numParcela);
        F(q, "TIPO").setAsInteger(l.Receita() ? 0 : 1);
        TextoOuNulo(F(q, "DESCRICAO"), t.descricao);
        TextoOuNulo(F(q, "OBSERVACOES"), t.observacoes);
        F(q, "CONTA_ID").setAsInteger(aConta.IDInterno);
        F(q, "FREQUENCIA_ID").setAsInteger(repete ? FreqParcelas : FreqUnica);
        F(q, "VALOR").setAsMoney(l.ValorPrevisto);
        if (l.DataVencimento.isValid())
            F(q, "VENCIMENTO").setAsDate(l.DataVencimento);
        else
            F(q, "VENCIMENTO").clear();
        IdOuNulo(F(q, "PLANCONTA_ID"), CategoriaDe(r, l));
        if (pai > 0) {
            F(q, "PARCELA").setAsInteger(1);
            F(q, "PROGRAMACAO_ID").setAsInteger(pai);
            // Remembers the parent for the recount at the end of the account.
            aPais.insert(pai);
        }
        if (quitado)
            F(q, "STATUS").setAsInteger(1);
        q.post();
        if (!quitado) {
            GravarDataSet(q);
            return;
        }
        // Settled and written as a transaction: the settlement record links them.
        TIBQuery &h = pd.qrHistoricoProg;
        h.close();
        h.paramByName(QStringLiteral("pId")).setAsInteger(-1);
        h.open();
        h.append();
        F(h, "ID").setAsInteger(Connection->IdGenerator());
        F(h, "CONTA_ID").setAsInteger(aConta.IDInterno);
        // A settlement without a payment date is dated as its transaction.
        const QDate pagamento = l.DataRealizacao.isValid() ? l.DataRealizacao : l.DataEfetivacao;
        if (pagamento.isValid())
            F(h, "DATA_PAGAMENTO").setAsDate(pagamento);
        F(h, "VALOR_ORIGINAL").setAsMoney(l.ValorPrevisto);
        F(h, "VALOR_PAGO").setAsMoney(l.ValorEfetivado);
        F(h, "LANCAMENTO_ID").setAsInteger(l.IDInterno);
        F(h, "PROGRAMACAO_ID").setAsInteger(id);
        TextoOuNulo(F(h, "DESCRICAO"), t.descricao);
        TextoOuNulo(F(h, "NOTAS"), t.observacoes);
        // Still readable from q, which stays on the row just posted.
        F(h, "TIPO").setAsInteger(F(q, "TIPO").asInteger());
        F(h, "JUROS").setAsFloat(0);
        F(h, "MULTA").setAsFloat(0);
        F(h, "DESCONTO").setAsFloat(0);
        if (l.DataVencimento.isValid()) {
            F(h, "VENCIMENTO").setAsDate(l.DataVencimento);
            F(h, "EMISSAO").setAsDate(l.DataVencimento);
        }
        TextoOuNulo(F(h, "NUMERODOC"), l.NumDocumento.left(TamNumero));
        h.post();
        // The schedule and its settlement are sent together, after both are posted.
        GravarDataSets({&q, &h});
        h.close();
    } catch (...) {
        q.cancelUpdates();
        pd.qrHistoricoProg.cancelUpdates();
        pd.qrHistoricoProg.close();
        throw;
    }
}

int TImportacaoData::ProgramacaoPaiDaLista(TRWImportacao &r, TRWConta &aConta, const TRwLancamentosList &aLista,
                                           const QString &aCodigo)
{
    // Looked up by code alone, whichever list is being searched, so all installments of a plan
    // share one parent.
    const auto feito = FProgParcList.constFind(aCodigo);
    if (feito != FProgParcList.cend())
        return *feito;
    TRwLancamento *orig = nullptr;
    for (TRwLancamento *l : aLista)
        if (l->CodLancamento == aCodigo) {
            orig = l;
            break;
        }
    // The code is not in this list, which is no error; the caller goes on to other lists.
    if (!orig)
        return -1;
    THIBQuery &q = ProgramacaoData->qrProgramacao;
    const Textos t = TextosDe(*orig);
    const int id = Connection->IdGenerator();
    try {
        q.append();
        F(q, "ID").setAsInteger(id);
        F(q, "TIPO").setAsInteger(orig->Despesa() ? 1 : 0);
        TextoOuNulo(F(q, "DESCRICAO"), t.descricao);
        TextoOuNulo(F(q, "OBSERVACOES"), t.observacoes);
        F(q, "TEM_PARCELA").setAsInteger(1);
        // The parent belongs to the account of the item being written, even when the original was
        // found in another account's list.
        F(q, "CONTA_ID").setAsInteger(aConta.IDInterno);
        F(q, "FREQUENCIA_ID").setAsInteger(FreqParcelas);
        F(q, "VALOR").setAsMoney(orig->ValorPrevisto);
        if (orig->DataVencimento.isValid())
            F(q, "VENCIMENTO").setAsDate(orig->DataVencimento);
        else
            F(q, "VENCIMENTO").clear();
        IdOuNulo(F(q, "PLANCONTA_ID"), CategoriaDe(r, *orig));
        q.post();
        GravarDataSet(q);
    } catch (...) {
        q.cancelUpdates();
        throw;
    }
    // Remembered only after it was written, so a failed parent is not handed out later.
    FProgParcList.insert(aCodigo, id);
    return id;
}

int TImportacaoData::ProgramacaoPai(TRWImportacao &r, TRWConta &aConta, const QString &aCodigo)
{
    std::vector<TRWConta *> contas{r.Caixa.get()};
    for (TRWConta *c : r.CartoesCredito)
        contas.push_back(c);
    for (TRWConta *c : r.Cofrinhos)
        contas.push_back(c);
    for (TRWConta *c : r.ContasCorrentes)
        contas.push_back(c);
    for (TRWConta *c : contas) {
        // Stops at the first list that yields a parent. If no list has the code, -1 makes the item
        // a schedule without a parent.
        const int id = ProgramacaoPaiDaLista(r, aConta, c->Lancamentos, aCodigo);
        if (id > 0)
            return id;
    }
    return -1;
}

// ---- the final stage: plans a year apart become yearly

void TImportacaoData::PassosAjustarFreq(TEtapaRendixWeb &e)
{
    e.AoInterromper([] {
        ProgramacaoData->qrProgramacao.cancelUpdates();
        ProgramacaoData->qrProgramacao.close();
    });
    e.Adicionar([this, &e] {
        // Created on the first run and reused by the later ones, with only the parameter changing.
        if (!qrProgComParcelas) {
            qrProgComParcelas = std::make_unique<TIBQuery>();
            qrProgComParcelas->setObjectName(QStringLiteral("qrProgComParcelas"));
            qrProgComParcelas->setSQL(SqlProgComParcelas);
        }
        THIBQuery &q = ProgramacaoData->qrProgramacao;
        q.close();
        q.MacroByName(QStringLiteral("Condition1")).setValue(CondPaisAbertos);
        q.open();
        // The ids are copied out first, because the steps that follow move the cursor of this same
        // query.
        QList<int> ids;
        for (q.first(); !q.eof(); q.next())
            ids << F(q, "ID").asInteger();
        for (int id : ids)
            e.Seguir([this, id] {
                qrProgComParcelas->close();
                qrProgComParcelas->paramByName(QStringLiteral("pProgId")).setAsInteger(id);
                qrProgComParcelas->open();
                QList<QDate> vencimentos;
                // Two dates are enough to judge the interval, so reading stops there.
                for (qrProgComParcelas->first(); !qrProgComParcelas->eof() && vencimentos.size() < 2;
                     qrProgComParcelas->next())
                    vencimentos << F(*qrProgComParcelas, "VENCIMENTO").asDate();
                qrProgComParcelas->close();
                // Plans with fewer than two dated installments are left alone. From 10 March 2022
                // to 10 March 2023 there are 365 days, which qualifies, as do the 366 days to 10
                // March 2024; a monthly plan, with about 30, does not.
                if (vencimentos.size() < 2 || !vencimentos[0].isValid() || !vencimentos[1].isValid()
                    || vencimentos[0].daysTo(vencimentos[1]) < 365)
                    return;
                THIBQuery &q = ProgramacaoData->qrProgramacao;
                if (!q.locate(QStringLiteral("ID"), id))
                    return;
                q.edit();
                F(q, "FREQUENCIA_ID").setAsInteger(FreqAnual);
                q.post();
                GravarDataSet(q);
            });
    });
    // Runs after the parents' steps, since those are placed ahead of it in the queue.
    e.Adicionar([] {
        ProgramacaoData->qrProgramacao.close();
        TransacaoUnica unidade;
        ExecutarComando(SqlReabrirPais);
        unidade.Confirmar();
    });
}
