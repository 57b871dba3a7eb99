/*
 * Keeps the receipts of one transaction in a cached query and runs the receipt dialog over its
 * current row. ExibirRecibo opens the query if needed, then either has NovoRecibo append a row
 * filled from the arguments and the company's record, or shows the first existing row after
 * copying its values. Result 1 keeps the row in the cache; with another result the row is put back
 * as it was before the dialog. No method here applies the cached updates, so the caller must do
 * that to save. The dialog callback and the ReciboData pointer are global, and SetDialogos has to
 * run before a receipt can be confirmed.
 */
#include "reports/TReciboData.h"

#include "accounts/TCategoriaAux.h"
#include "base/kxFuncAuxUtils.h"
#include "base/znDateUtils.h"
#include "contacts/TEmpresaData.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "reports/ValorExtenso.h"

#include <algorithm>

TReciboData *ReciboData = nullptr;

namespace {

// Shared by all instances and kept when a module is destroyed, so the dialog is installed once.
TDialogosRecibo g_dialogos;

// The order decides which receipt ExibirRecibo edits when a transaction has several: the one with
// the lowest ID.
const QString SqlRecibos = QStringLiteral(
    "select ID, LANCAMENTO_ID, NUMERO, DATA, CIDADE, DESCRICAO, VALOR, FAVORECIDO, FAVORECIDO_END, EMITENTE_NOME,\n"
    "  EMITENTE_ENDERECO, EMITENTE_CNPJ\n"
    "from RECIBO\n"
    "where LANCAMENTO_ID = :pLancId\n"
    "order by ID");
const QString SqlInsRecibo = QStringLiteral(
    "insert into RECIBO (ID, LANCAMENTO_ID, NUMERO, DATA, CIDADE, DESCRICAO, VALOR, FAVORECIDO, FAVORECIDO_END,\n"
    "  EMITENTE_NOME, EMITENTE_ENDERECO, EMITENTE_CNPJ)\n"
    "values (:ID, :LANCAMENTO_ID, :NUMERO, :DATA, :CIDADE, :DESCRICAO, :VALOR, :FAVORECIDO, :FAVORECIDO_END,\n"
    "  :EMITENTE_NOME, :EMITENTE_ENDERECO, :EMITENTE_CNPJ)");
// The row is found by the ID it had before the edit, as the set list may write a new one.
const QString SqlUpdRecibo = QStringLiteral(
    "update RECIBO set ID = :ID, LANCAMENTO_ID = :LANCAMENTO_ID, NUMERO = :NUMERO, DATA = :DATA, CIDADE = :CIDADE,\n"
    "  DESCRICAO = :DESCRICAO, VALOR = :VALOR, FAVORECIDO = :FAVORECIDO, FAVORECIDO_END = :FAVORECIDO_END,\n"
    "  EMITENTE_NOME = :EMITENTE_NOME, EMITENTE_ENDERECO = :EMITENTE_ENDERECO, EMITENTE_CNPJ = :EMITENTE_CNPJ\n"
    "where ID = :OLD_ID");
const QString SqlDelRecibo = QStringLiteral("delete from RECIBO where ID = :OLD_ID");

TField &campo(TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

// Text longer than its column would fail the save: it is cut to the column's size.
void texto(TDataSet &ds, const char *aCampo, const QString &aValor)
{
    // A size of 0 means no declared limit. For DESCRICAO, with size 200, a text of 250 characters
    // keeps its first 200.
    TField &f = campo(ds, aCampo);
    f.setAsString(f.size() > 0 ? aValor.left(f.size()) : aValor);
}

// No module, a closed or empty query and an unknown column all give an empty text, so a receipt
// can be prepared without a company record.
QString daEmpresa(const char *aCampo)
{
    if (!EmpresaData || !EmpresaData->qrViewEmpresa->active() || EmpresaData->qrViewEmpresa->isEmpty())
        return QString();
    const TField *f = EmpresaData->qrViewEmpresa->findField(QString::fromLatin1(aCampo));
    return f ? f->asString() : QString();
}

// Returns -1 when there is no city. NovoRecibo looks up only ids above 0 and otherwise leaves the
// place and the state empty.
int cidadeDaEmpresa()
{
    if (!EmpresaData || !EmpresaData->qrViewEmpresa->active() || EmpresaData->qrViewEmpresa->isEmpty())
        return -1;
    const TField &f = EmpresaData->qrViewEmpresa->fieldByName(QStringLiteral("CIDADE_ID"));
    return f.isNull() ? -1 : f.asInteger();
}

} // namespace

TReciboData::TReciboData(QObject *parent) : QObject(parent), qrRecibos(new TIBQuery(this))
{
    setObjectName(QStringLiteral("TReciboData"));
    // The parameters carry the names of the fields: a new column has to enter the select, the
    // insert, the update and the field list below.
    updRecibos = TUpdateSQL(SqlInsRecibo, SqlUpdRecibo, SqlDelRecibo);
    qrRecibos->setObjectName(QStringLiteral("qrRecibos"));
    qrRecibos->setSQL(SqlRecibos);
    qrRecibos->setUpdateObject(&updRecibos);
    // Posts stay in memory, which lets the two dialog methods undo what the dialog has already
    // posted.
    qrRecibos->setCachedUpdates(true);
    // Declared so that a new receipt has its columns' sizes before the first opening.
    qrRecibos->addField(QStringLiteral("ID"), ftInteger);
    qrRecibos->addField(QStringLiteral("LANCAMENTO_ID"), ftInteger);
    qrRecibos->addField(QStringLiteral("NUMERO"), ftInteger).setDisplayFormat(QStringLiteral("#0000"));
    qrRecibos->addField(QStringLiteral("DATA"), ftDate);
    qrRecibos->addField(QStringLiteral("CIDADE"), ftString, 100);
    qrRecibos->addField(QStringLiteral("DESCRICAO"), ftString, 200);
    qrRecibos->addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(QStringLiteral("#,#,#,#0.00"));
    qrRecibos->addField(QStringLiteral("FAVORECIDO"), ftString, 100);
    qrRecibos->addField(QStringLiteral("FAVORECIDO_END"), ftString, 200);
    qrRecibos->addField(QStringLiteral("EMITENTE_NOME"), ftString, 100);
    qrRecibos->addField(QStringLiteral("EMITENTE_ENDERECO"), ftString, 200);
    qrRecibos->addField(QStringLiteral("EMITENTE_CNPJ"), ftString, 20);
    qrRecibos->addCalcField(QStringLiteral("ValorStr"), ftString, 200);
    qrRecibos->addCalcField(QStringLiteral("DataStr"), ftString, 200);
    // Both texts follow from VALOR, CIDADE and DATA and are not stored. A null VALOR gives an
    // empty text, not the words for zero.
    qrRecibos->onCalcFields = [](TDataSet &ds) {
        const TField &valor = campo(ds, "VALOR");
        campo(ds, "ValorStr").setAsString(valor.isNull() ? QString() : ValorExtenso(valor.asMoney()));
        campo(ds, "DataStr").setAsString(DataPorExtenso(campo(ds, "CIDADE").asString(), campo(ds, "DATA").asDate()));
    };
    // Gives a key to rows posted without one; an ID above 0, such as the one NovoRecibo sets, is
    // kept.
    qrRecibos->beforePost = [](TDataSet &ds) {
        if (campo(ds, "ID").isNull() || campo(ds, "ID").asInteger() <= 0)
            campo(ds, "ID").setAsInteger(Connection->IdGenerator());
    };
    ReciboData = this;
}

TReciboData::~TReciboData()
{
    // If a newer module has taken over the pointer, destroying this one must not clear it.
    if (ReciboData == this)
        ReciboData = nullptr;
}

void TReciboData::SetDialogos(const TDialogosRecibo &aDialogos) { g_dialogos = aDialogos; }

const TDialogosRecibo &TReciboData::Dialogos() { return g_dialogos; }

int TReciboData::mostrar() { return g_dialogos.ShowRecibo ? g_dialogos.ShowRecibo() : 2; }

void TReciboData::AbrirRecibos(int aLancId)
{
    // An open query would keep the rows of the former transaction; the new parameter takes effect
    // on reopening.
    qrRecibos->close();
    qrRecibos->paramByName(QStringLiteral("pLancId")).setValue(aLancId);
    qrRecibos->open();
}

QString TReciboData::DataPorExtenso(const QString &aCidade, const QDate &aData)
{
    if (!aData.isValid())
        return QString();
    return aCidade + QStringLiteral(", ") + QString::number(aData.day()) + QStringLiteral(" de ") + NomeMes(aData)
        + QStringLiteral(" de ") + QString::number(aData.year()).rightJustified(4, QLatin1Char('0'));
}

QString TReciboData::FormatarDocumento(const QString &aDocumento)
{
    // The lengths are tested on the cleaned text. 11 characters must all be digits to count as a
    // CPF, while 14 may include letters, which are put in upper case. A text of 12 characters
    // comes back exactly as given, blanks included.
    const QString limpo = LimparDocumento(aDocumento.trimmed());
    if (limpo.size() == 11 && std::all_of(limpo.cbegin(), limpo.cend(), [](QChar c) { return c.isDigit(); }))
        return FormatarCPF(limpo);
    if (limpo.size() == 14)
        return FormatarCNPJ(limpo.toUpper());
    return aDocumento;
}

int TReciboData::ExibirRecibo(Money aValor, const QDate &aData, const QString &aFavorecido,
                              const QString &aEnderecoFav, const QString &aCPF, const QString &aDescricao, int aLancId,
                              bool Inverter)
{
    // A query that is already open is used as it is, without comparing its transaction to aLancId;
    // reopening it would read the rows from the database again.
    if (!qrRecibos->active())
        AbrirRecibos(aLancId);
    if (qrRecibos->isEmpty())
        return NovoRecibo(aValor, aData, aFavorecido, aEnderecoFav, aCPF, aDescricao, aLancId, Inverter);

    // What the dialog may change, to be put back when it is cancelled.
    qrRecibos->first();
    // Decides how a cancel is undone: a row without pending changes returns to what was read, one
    // with pending changes to its earlier unsaved values.
    const TUpdateStatus antes = qrRecibos->updateStatus();
    // Calculated fields are copied too, so that position i here is field i below.
    QVariantList valores;
    for (int i = 0; i < qrRecibos->fieldCount(); ++i)
        valores << qrRecibos->field(i).value();
    const int r = mostrar();
    if (r == 1) {
        // Posts an edit the dialog left open, into the cache only.
        qrRecibos->checkBrowseMode();
        return r;
    }
    // Drops only an edit not yet posted. The comparison after it finds what the dialog posted
    // before it was cancelled.
    qrRecibos->cancel();
    bool mudou = false;
    for (int i = 0; i < qrRecibos->fieldCount() && !mudou; ++i)
        mudou = !qrRecibos->field(i).isCalculated() && qrRecibos->field(i).value() != valores.at(i);
    if (mudou) {
        if (antes == usUnmodified) {
            qrRecibos->cancelUpdates();
        } else {
            // Suppose a new receipt was confirmed with VALOR 100, shown again, posted with 150 and
            // then cancelled. Dropping the updates would lose the whole receipt, so the 100 is
            // written back and the row stays pending.
            qrRecibos->edit();
            for (int i = 0; i < qrRecibos->fieldCount(); ++i)
                if (!qrRecibos->field(i).isCalculated())
                    qrRecibos->field(i).setValue(valores.at(i));
            qrRecibos->post();
        }
    }
    return r;
}

int TReciboData::NovoRecibo(Money aValor, const QDate &aData, const QString &aFavorecido, const QString &aEnderecoFav,
                            const QString &aCPF, const QString &aDescricao, int aLancId, bool Inverter)
{
    if (!qrRecibos->active())
        AbrirRecibos(aLancId);
    TDataSet &q = *qrRecibos;
    q.append();
    // Set now, so beforePost finds a positive ID and draws no second one.
    campo(q, "ID").setAsInteger(Connection->IdGenerator());
    campo(q, "LANCAMENTO_ID").setAsInteger(aLancId);
    campo(q, "VALOR").setAsMoney(aValor);
    texto(q, "DESCRICAO", aDescricao);
    campo(q, "NUMERO").setAsInteger(Connection->ProximoNumero(QStringLiteral("RECIBO"), QStringLiteral("NUMERO")));
    campo(q, "DATA").setAsDate(aData);
    const int cidade = cidadeDaEmpresa();
    texto(q, "CIDADE", cidade > 0 && CategoriaAux ? CategoriaAux->GetCidade(cidade) : QString());
    // The company's columns fill the issuer here; aEnderecoFav and aCPF serve only the other
    // branch, where the payee is the issuer.
    if (!Inverter) {
        texto(q, "FAVORECIDO", aFavorecido);
        texto(q, "EMITENTE_NOME", daEmpresa("NOME"));
        // "Rua A", "10" and "Sala 2" give "Rua A, 10 Sala 2 - " followed by the city and state;
        // the whole is cut to the column's size.
        texto(q, "EMITENTE_ENDERECO",
              daEmpresa("ENDERECO") + QStringLiteral(", ") + daEmpresa("ENDERECO_NUM") + QLatin1Char(' ')
                  + daEmpresa("ENDERECO_COMP") + QStringLiteral(" - ")
                  + (cidade > 0 && CategoriaAux ? CategoriaAux->GetCidadeEstado(cidade) : QString()));
        texto(q, "EMITENTE_CNPJ", FormatarDocumento(daEmpresa("CNPJ")));
    } else {
        texto(q, "FAVORECIDO", daEmpresa("NOME"));
        texto(q, "EMITENTE_NOME", aFavorecido);
        texto(q, "EMITENTE_ENDERECO", aEnderecoFav);
        texto(q, "EMITENTE_CNPJ", FormatarDocumento(aCPF));
    }
    const int r = mostrar();
    if (r == 1) {
        q.checkBrowseMode();
        return r;
    }
    // The receipt goes as it came, also when the dialog posted it on the way.
    if (q.state() == dsInsert) {
        // The row was never posted, so cancelling the insert removes it.
        q.cancel();
    } else if (q.updateStatus() == usInserted) {
        // The row was posted to the cache but not yet written, so deleting it leaves no insert to
        // apply.
        q.deleteRecord();
    }
    return r;
}
