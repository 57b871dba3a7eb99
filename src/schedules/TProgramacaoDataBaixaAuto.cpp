// The automatic settlement, once per run: every open schedule, installment and transfer
// marked "Baixa automática" and due by today is listed; the user chooses per item to settle
// it, to leave it (frozen) or to skip it to its next due date, and each choice is carried out
// in a database transaction of its own.
#include "schedules/TProgramacaoData.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TFrequencia.h"
#include "base/AoFim.h"
#include "base/Protegido.h"
#include "data/DB.Utils.h"
#include "data/Relogio.h"
#include "data/TransacaoUnica.h"
#include "schedules/TznAgendamento.h"

namespace {

// Items due by today; a parent is never listed, its installments are.
const QString SqlProgBaixaAuto = QStringLiteral(
    "select ID from PROGRAMACAO where BAIXA_AUTOMATICA = 1 and coalesce(TEM_PARCELA, 0) <> 1 and STATUS = 0"
    " and VENCIMENTO <= :hoje");
const QString SqlTransfBaixaAuto = QStringLiteral(
    "select ID from TRANSFERENCIA where BAIXA_AUTOMATICA = 1 and coalesce(TEM_PARCELA, 0) <> 1 and STATUS = 0"
    " and VENCIMENTO <= :hoje");
const QString TextoTransferencia = QStringLiteral("<Transferência>");

TField &F(TDataSet &ds, const char *aName) { return ds.fieldByName(QString::fromLatin1(aName)); }

// A null field gives aPadrao, while a stored 0 comes back as 0. A null CONGELAR_BAIXA_AUTO read
// with default 0 therefore counts as not frozen, and a null id read without a default becomes -1.
int intOu(TDataSet &ds, const char *aName, int aPadrao = -1)
{
    const TField &f = F(ds, aName);
    return f.isNull() ? aPadrao : f.asInteger();
}

// "alias.id in (...)" of the ids (built from integers only); nothing for an empty list.
QString condicaoIds(const QString &anAlias, const QList<QVariantList> &aLinhas)
{
    QStringList ids;
    for (const QVariantList &l : aLinhas)
        ids << QString::number(l.value(0).toInt());
    // SQL has no empty "in ()", so an empty list yields a condition that is false for every row
    // and the query still opens, with no rows. Ids 4 and 9 under the alias prog give "prog.id in
    // (4,9)".
    return ids.isEmpty() ? QStringLiteral("1 = 0") : anAlias + QStringLiteral(".id in (") + ids.join(u',') + u')';
}

// Looks in the loaded frequencies, loads them and tries once more on a miss, and falls back to a
// one-off frequency. The result is never null, so callers use it without a test.
std::shared_ptr<TFrequencia> frequenciaDe(int anId)
{
    std::shared_ptr<TFrequencia> f = CategoriaData ? CategoriaData->FrequenciaById(anId) : nullptr;
    if (!f && CategoriaData) {
        CategoriaData->LoadFrequencias();
        f = CategoriaData->FrequenciaById(anId);
    }
    return f ? f : std::make_shared<TFrequencia>(tfUnica, 1);
}

void fecharTodos(std::initializer_list<TDataSet *> aSets)
{
    for (TDataSet *ds : aSets)
        if (ds->active())
            ds->close();
}

// One choice copied out of the list, so that carrying the choices out no longer depends on the
// list's cursor.
struct Acao
{
    int id;
    int tipo;
    // 1 freezes the item and 2 skips it to its next due date; any other value settles it.
    int acao;
    QDate vencimento;
};

} // namespace

// Fills the list from two queries and leaves both open, because VerBaixaAutomatica later locates
// each chosen item in them and edits it there.
void TProgramacaoData::AbrirBaixaAutomatica()
{
    TDataSet &lista = mtbBaixaAutoResProg;
    fecharTodos({&lista, &qrProgramacao, &qrTransferencia});
    const QVariantMap hoje{{QStringLiteral("hoje"), Relogio::Hoje()}};
    // The ids due are fetched first and then put into the full query's condition, so the macro has
    // to be set before the query opens.
    qrProgramacao.MacroByName(QStringLiteral("Condition1"))
        .setValue(condicaoIds(QStringLiteral("prog"), ConsultarLinhas(SqlProgBaixaAuto, hoje)));
    qrProgramacao.open();
    qrTransferencia.MacroByName(QStringLiteral("Condition1"))
        .setValue(condicaoIds(QStringLiteral("t"), ConsultarLinhas(SqlTransfBaixaAuto, hoje)));
    qrTransferencia.open();
    lista.open();
    TDataSet &p = qrProgramacao;
    for (p.first(); !p.eof(); p.next()) {
        lista.append();
        F(lista, "ID").setValue(F(p, "ID").value());
        F(lista, "Tipo").setValue(F(p, "TIPO").value());
        F(lista, "Frequencia_ID").setValue(F(p, "FREQUENCIA_ID").value());
        // An item frozen earlier comes up with "leave it" already chosen; the others start as
        // "settle it".
        F(lista, "Acao").setAsInteger(intOu(p, "CONGELAR_BAIXA_AUTO", 0) == 1 ? 1 : 0);
        F(lista, "Parcela").setValue(F(p, "PARCELA").value());
        F(lista, "Programacao_ID").setValue(F(p, "PROGRAMACAO_ID").value());
        AtribuirTextoLimitado(F(lista, "Conta"), F(p, "CONTA_NOME").value());
        AtribuirTextoLimitado(F(lista, "Favorecido"), F(p, "CLI_NOMESTR").value());
        F(lista, "Vencimento").setValue(F(p, "VENCIMENTO").value());
        AtribuirTextoLimitado(F(lista, "Descricao"), F(p, "DESCRICAO").value());
        F(lista, "Valor").setAsMoney(F(p, "VALOR").asMoney());
        // A null category becomes -1 here, and PlanContaStr then stays empty.
        const int planConta = intOu(p, "PLANCONTA_ID");
        if (planConta > 0 && CategoriaAux)
            AtribuirTextoLimitado(F(lista, "PlanContaStr"), CategoriaAux->GetPlanContaStr(planConta));
        F(lista, "MultaEJuros").setAsMoney(Money());
        F(lista, "ValorFinal").setAsMoney(F(p, "VALOR").asMoney());
        lista.post();
    }
    TDataSet &t = qrTransferencia;
    for (t.first(); !t.eof(); t.next()) {
        lista.append();
        F(lista, "ID").setValue(F(t, "ID").value());
        // Transfers have no type column to copy. This value is what later tells VerBaixaAutomatica
        // to look for the id in qrTransferencia and not in qrProgramacao.
        F(lista, "Tipo").setAsInteger(taTransfOrigem);
        F(lista, "Frequencia_ID").setValue(F(t, "FREQUENCIA_ID").value());
        F(lista, "Acao").setAsInteger(intOu(t, "CONGELAR_BAIXA_AUTO", 0) == 1 ? 1 : 0);
        F(lista, "Parcela").setValue(F(t, "PARCELA").value());
        F(lista, "Programacao_ID").setValue(F(t, "TRANSFERENCIA_ID").value());
        // For a transfer, the account paying stands under Conta and the account receiving stands
        // where a schedule shows its payee.
        AtribuirTextoLimitado(F(lista, "Conta"), F(t, "CONTA_DE_NOME").value());
        AtribuirTextoLimitado(F(lista, "Favorecido"), F(t, "CONTA_PARA_NOME").value());
        F(lista, "Vencimento").setValue(F(t, "VENCIMENTO").value());
        AtribuirTextoLimitado(F(lista, "Descricao"), F(t, "DESCRICAO").value());
        F(lista, "Valor").setAsMoney(F(t, "VALOR").asMoney());
        F(lista, "PlanContaStr").setAsString(TextoTransferencia);
        F(lista, "MultaEJuros").setAsMoney(Money());
        lista.post();
    }
    lista.first();
}

// Returns false only when the list is empty. A cancelled dialog, a missing one and an error
// already shown to the user all return true.
bool TProgramacaoData::VerBaixaAutomatica()
{
    // Set before any work, so a run that is cancelled or fails also counts as executed.
    FBaixaAutoExecutada = true;
    const auto fechar = [this] {
        fecharTodos({&mtbBaixaAutoResProg, &qrProgramacaoDiv, &qrProgramacao, &qrTransferencia});
    };
    // Declared before the datasets are opened, so that the early returns and the error path close
    // them too.
    const AoFim fim{fechar};
    try {
        AbrirBaixaAutomatica();
        if (mtbBaixaAutoResProg.isEmpty())
            return false;
        const auto dialogo = Dialogos().BaixaAutomatica;
        if (!dialogo || dialogo() != 1)
            return true;
        TDataSet &lista = mtbBaixaAutoResProg;
        // A row still being edited when the dialog closes must be posted first, or its last choice
        // would not be read below.
        lista.checkBrowseMode();
        QList<Acao> acoes;
        for (lista.first(); !lista.eof(); lista.next())
            acoes.append({intOu(lista, "ID"), intOu(lista, "Tipo", 0), intOu(lista, "Acao", 0),
                          F(lista, "Vencimento").asDate()});
        // The oldest first, as the list shows them.
        std::stable_sort(acoes.begin(), acoes.end(),
                         [](const Acao &a, const Acao &b) { return a.vencimento < b.vencimento; });
        // The items are handled one at a time, and an exception ends the loop: those after the
        // failing one keep their state.
        for (const Acao &a : std::as_const(acoes)) {
            const bool transf = a.tipo == taTransfOrigem;
            TDataSet &q = transf ? static_cast<TDataSet &>(qrTransferencia) : static_cast<TDataSet &>(qrProgramacao);
            // An item deleted since it was listed is left alone.
            if (!q.locate(QStringLiteral("ID"), a.id))
                continue;
            // Freezing and skipping change only the item's own row, so they are done here.
            // Settling goes through BaixarTransferencia or BaixarProgramacao.
            if (a.acao == 1 || a.acao == 2) {
                TransacaoUnica unidade;
                EditarDataSet(q);
                // Skipping also clears an earlier freeze, so at its new due date the item is
                // offered for settlement again.
                F(q, "CONGELAR_BAIXA_AUTO").setAsInteger(a.acao == 1 ? 1 : 0);
                // The step is counted from the stored due date and not from today, so an item
                // several periods late can still be due after one skip. A null frequency is read
                // as id 1.
                if (a.acao == 2)
                    F(q, "VENCIMENTO").setAsDate(
                        frequenciaDe(intOu(q, "FREQUENCIA_ID", 1))->ProximoVencimento(F(q, "VENCIMENTO").asDate()));
                // The post must come before the write, and the occurrences are rebuilt last
                // because they are worked out from the row's new due date.
                q.post();
                GravarDataSet(q);
                if (transf)
                    AtualizarCacheTransf(q);
                else
                    AtualizarCacheDe(q);
                unidade.Confirmar();
            } else if (transf) {
                BaixarTransferencia(q, false, false, false, -1);
            } else {
                // The split lines of this one schedule are loaded for BaixarProgramacao. The query
                // is closed before its parameter changes and again afterwards, so the next item
                // cannot be settled with these lines.
                qrProgramacaoDiv.close();
                qrProgramacaoDiv.paramByName(QStringLiteral("pProgId")).setValue(a.id);
                qrProgramacaoDiv.open();
                BaixarProgramacao(q, &qrProgramacaoDiv, false, true, false, -1, -1, -1);
                qrProgramacaoDiv.close();
            }
        }
    } catch (const std::exception &e) {
        // The items handled before the error stay handled.
        kit::MostrarFalha(e);
    }
    return true;
}
