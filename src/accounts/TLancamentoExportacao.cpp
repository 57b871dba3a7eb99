// TLancamentoData: the custom CSV export of the statement ("Exportação Personalizada").

#include "accounts/TCategoriaAux.h"
#include "accounts/TLancamentoData.h"
#include "data/DB.Utils.h"
#include "data/DisplayFormat.h"
#include "data/TextFile.h"
#include "data/TransacaoUnica.h"
#include "import/EscritaCsv.h"

#include <QHash>

namespace {

// The split lines of the listed transactions, in their order.
const QString SqlDivisoesDosLancamentos = QStringLiteral(
    "select d.LANCAMENTO_ID, d.PLANCONTA_ID, d.CCUSTO_ID, d.VALOR\n"
    "from LANCAMENTOS_DIV d\n"
    "where d.LANCAMENTO_ID in (%1)\n"
    "order by d.LANCAMENTO_ID, d.ID");

// Ids per statement: Firebird takes at most 1,500 items in an "in" list.
constexpr int IdsPorConsulta = 1000;

const QString FormatoValor = QStringLiteral("#,#,#,#,0.00");

} // namespace

// Splits at every colon, so the calls with Ultimo false and true fill two neighbouring columns
// without overlap. A name without a colon goes whole into the first and leaves the second empty;
// an empty text leaves both empty.
QString TLancamentoData::SepararCaminho(const QString &aTexto, bool Ultimo)
{
    const QStringList partes = aTexto.split(QLatin1Char(':'));
    if (Ultimo)
        return partes.size() >= 2 ? partes.last() : QString();
    return partes.size() >= 2 ? partes.mid(0, partes.size() - 1).join(QStringLiteral("/ ")) : aTexto;
}

// The text is built whole in memory and written once at the end. A closed list still gives a file,
// holding just the heading line, and the answer is true.
bool TLancamentoData::ExportarPersonalizado(const QString &aNomeArquivo)
{
    const auto linha = [](const QStringList &campos) {
        QString s;
        for (qsizetype i = 0; i < campos.size(); ++i) {
            if (i > 0)
                s += QLatin1Char(';');
            s += EscritaCsv::Campo(campos[i], true);
        }
        return s + QStringLiteral("\r\n");
    };
    // These eight headings must keep the number and order of the fields that registro passes: cost
    // centre in two columns, category in two, then type, date and value.
    QString texto = linha({QStringLiteral("Lançamento"), QStringLiteral("Programa"), QStringLiteral("Fonte do Recurso"),
                           QStringLiteral("Detalhes da Origem"), QStringLiteral("Rubrica"), QStringLiteral("Tipo"),
                           QStringLiteral("Competência"), QStringLiteral("Valor")});

    TDataSet &lista = qrListLancamentos;
    if (lista.active()) {
        // Rows still coming on demand are part of the list.
        lista.fetchAll();
        const int fId = lista.fieldByName(QStringLiteral("ID")).index();
        const int fTipo = lista.fieldByName(QStringLiteral("TIPO")).index();
        const int fData = lista.fieldByName(QStringLiteral("DATA")).index();
        const int fValor = lista.fieldByName(QStringLiteral("VALOR")).index();
        const int fPlanConta = lista.fieldByName(QStringLiteral("PlanContaStr")).index();
        const int fCCusto = lista.fieldByName(QStringLiteral("CCustoStr")).index();

        // Transfers and their receiving side are left out.
        QList<int> linhas;
        // Runs parallel to linhas: ids[i] is the transaction on row linhas[i], so both grow
        // together.
        QList<int> ids;
        for (int r = 0; r < lista.recordCount(); ++r) {
            // STATUS is not looked at, so a cancelled transaction present in the list is exported
            // too.
            const int tipo = lista.valueAt(r, fTipo).toInt();
            if (tipo != 0 && tipo != 1)
                continue;
            linhas << r;
            ids << lista.valueAt(r, fId).toInt();
        }
        // Every split line in a few statements rather than one query per transaction.
        QHash<int, QList<QVariantList>> divisoes;
        // With 2,500 ids this runs three statements, of 1,000, 1,000 and 500 ids. With no ids the
        // loop does not run, so an empty "in ()" is not sent.
        for (qsizetype i = 0; i < ids.size(); i += IdsPorConsulta)
            for (const QVariantList &d :
                 ConsultarLinhas(SqlDivisoesDosLancamentos.arg(ListaIdsParaSQL(ids.mid(i, IdsPorConsulta)))))
                divisoes[d.value(0).toInt()] << d;

        // Split lines bring ids alone, while list rows already carry the full names. A null id, or
        // no CategoriaAux, gives an empty name.
        const auto nomePlanConta = [](const QVariant &id) {
            return id.isNull() || !CategoriaAux ? QString() : CategoriaAux->GetPlanContaStr(id.toInt());
        };
        const auto nomeCCusto = [](const QVariant &id) {
            return id.isNull() || !CategoriaAux ? QString() : CategoriaAux->GetCCustoStr(id.toInt());
        };
        const auto registro = [&](const QString &aMarca, const QString &aCCusto, const QString &aPlanConta,
                                  const QString &aTipo, const QString &aData, double aValor) {
            texto += linha({aMarca, SepararCaminho(aCCusto, false), SepararCaminho(aCCusto, true),
                            SepararCaminho(aPlanConta, false), SepararCaminho(aPlanConta, true), aTipo, aData,
                            DisplayFormat::formatFloat(aValor, FormatoValor)});
        };
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            const int r = linhas[i];
            const QString tipo = lista.valueAt(r, fTipo).toInt() == 0 ? QStringLiteral("Receita")
                                                                       : QStringLiteral("Despesa");
            // The "Competência" column takes the transaction's DATA; a null date becomes an empty
            // field.
            const QString data = lista.valueAt(r, fData).toDate().toString(QStringLiteral("dd/MM/yyyy"));
            const auto it = divisoes.constFind(ids[i]);
            if (it == divisoes.cend()) {
                registro(QStringLiteral("S"), lista.valueAt(r, fCCusto).toString(),
                         lista.valueAt(r, fPlanConta).toString(), tipo, data, lista.valueAt(r, fValor).toDouble());
                continue;
            }
            // The "R" lines replace the "S" line, so the total is not written as well. Type and
            // date come from the transaction, and the value keeps its stored sign: an expense
            // split into 120 and -20 gives two "Despesa" lines, 120 and -20.
            for (const QVariantList &d : *it)
                registro(QStringLiteral("R"), nomeCCusto(d.value(2)), nomePlanConta(d.value(1)), tipo, data,
                         d.value(3).toDouble());
        }
    }
    // Only a TextFile::Error becomes false; an exception from the queries above is outside this
    // try and reaches the caller.
    try {
        TextFile::write(aNomeArquivo, texto, TextFile::Encoding::Windows1252);
    } catch (const TextFile::Error &) {
        return false;
    }
    return true;
}
