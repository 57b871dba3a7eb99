/*
 * Turns what a grid shows into a typed table and saves it to a file the user picks. ExportarGrid
 * wraps TabelaDaGrade in a callback and hands it to ExportarTabela, which calls it only after the
 * save dialog is accepted, so a cancelled export never reads the rows. TabelaDaGrade settles the
 * columns and their types first, then reads each row through that list. Types come from the data
 * set's fields when the model has one, otherwise from the values themselves.
 */
#include "import/ui/TExportacaoDataViews.h"

#include "base/CursorOcupado.h"
#include "base/Gateway.h"
#include "base/kxDialogs.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "import/TExportacaoData.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "kit/TSaveDialog.h"

#include <QAbstractItemModel>
#include <QApplication>

namespace {

// Decimals a number mask shows: the digits after its point, in its first section.
int casasDaMascara(const QString &aMascara)
{
    // Only the section for positive numbers counts: "#,##0.00;-#,##0.00" is cut to "#,##0.00",
    // which gives 2.
    const QString secao = aMascara.section(QLatin1Char(';'), 0, 0);
    const qsizetype ponto = secao.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return 0;
    int casas = 0;
    // Stops at the first character that is not a digit placeholder, so "0.00%" gives 2 and "0.0##"
    // gives 3.
    for (qsizetype i = ponto + 1; i < secao.size() && (secao[i] == u'0' || secao[i] == u'#'); ++i)
        ++casas;
    return casas;
}

// Chooses the export type from the field's data type and, for floats and stamps, from its display
// mask. Casas is set only for Numero; the other types leave it at its default.
TColunaExportacao colunaDoCampo(const TField &aCampo)
{
    TColunaExportacao c;
    const QString mascara = aCampo.displayFormat();
    switch (aCampo.dataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftBoolean:
        c.Tipo = TTipoColunaExportacao::Inteiro;
        break;
    case ftCurrency:
        c.Tipo = TTipoColunaExportacao::Dinheiro;
        break;
    case ftFloat: {
        const int casas = casasDaMascara(mascara);
        // A float without a mask is taken as money, as is one showing two decimals. A mask of
        // "0.000" gives Numero with 3 places, and "0" gives Numero with none.
        if (mascara.isEmpty() || casas == 2) {
            c.Tipo = TTipoColunaExportacao::Dinheiro;
        } else {
            c.Tipo = TTipoColunaExportacao::Numero;
            c.Casas = casas;
        }
        break;
    }
    case ftDate:
        c.Tipo = TTipoColunaExportacao::Data;
        break;
    // The letter h in the mask decides: "dd/mm/yyyy hh:nn" keeps the time, "dd/mm/yyyy" drops it,
    // and an empty mask keeps it.
    case ftDateTime:
        // A stamp shown as a day is exported as a day.
        c.Tipo = mascara.isEmpty() || mascara.contains(QLatin1Char('h'), Qt::CaseInsensitive)
                     ? TTipoColunaExportacao::DataHora
                     : TTipoColunaExportacao::Data;
        break;
    default:
        c.Tipo = TTipoColunaExportacao::Texto;
        break;
    }
    return c;
}

} // namespace

TTabelaExportacao TExportacaoDataViews::TabelaDaGrade(kit::GridView &aGrid)
{
    TTabelaExportacao t;
    QAbstractItemModel *modelo = aGrid.Model();
    if (!modelo)
        return t;
    // Every row first: the rows of a statement read on demand, in the order shown.
    const QList<int> registros = aGrid.RecordIndexes();

    // Null when the grid runs on another kind of model; ds is then null too and the column types
    // are found from the values.
    const auto *dsModelo = qobject_cast<const TDataSetModel *>(modelo);
    const TDataSet *ds = dsModelo ? dsModelo->dataSet() : nullptr;
    QList<int> colunasFonte;
    for (const kit::GridColumn *col : aGrid.Columns()) {
        if (!col->Visible() && !col->VisibleForCustomization())
            continue;
        const int fonte = col->SourceColumn();
        // A column with no source column has nothing to read from the model.
        if (fonte < 0)
            continue;
        TColunaExportacao c;
        bool tipoConhecido = false;
        if (ds) {
            const int f = dsModelo->fieldIndex(fonte);
            if (f >= 0 && f < ds->fieldCount()) {
                c = colunaDoCampo(ds->field(f));
                tipoConhecido = true;
            }
        }
        // The first non-null value in row order decides the type for the whole column. When every
        // row is null, the column keeps the default type.
        if (!tipoConhecido)
            for (int r : registros) {
                const QVariant v = modelo->index(r, fonte).data(Qt::EditRole);
                if (!v.isNull()) {
                    c.Tipo = TTabelaExportacao::TipoDoValor(v);
                    break;
                }
            }
        c.Titulo = !col->Caption().isEmpty()          ? col->Caption()
                   : !col->AlternateCaption().isEmpty() ? col->AlternateCaption()
                                                        : col->FieldName();
        // Both lists grow together, after every check that may skip a column, so t.Colunas[i]
        // always describes colunasFonte[i]. The row loop below depends on that pairing.
        t.Colunas << c;
        colunasFonte << fonte;
    }

    t.Linhas.reserve(registros.size());
    const qsizetype n = colunasFonte.size();
    for (int r : registros) {
        QVariantList linha;
        linha.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            const QModelIndex idx = modelo->index(r, colunasFonte[i]);
            // Text as the user reads it; numbers and dates as values.
            if (t.Colunas[i].Tipo == TTipoColunaExportacao::Texto)
                linha << idx.data(Qt::DisplayRole).toString();
            else
                linha << idx.data(Qt::EditRole);
        }
        t.Linhas << linha;
    }
    return t;
}

void TExportacaoDataViews::ExportarTabela(const QString &anExtension, const QString &aTitle,
                                          const QString &aNomeArquivo,
                                          const std::function<TTabelaExportacao()> &aMontar)
{
    const QString extensao = TExportacaoData::ExtensaoArquivo(anExtension);
    TSaveDialog local;
    // The local dialog stands in when the shared resources do not exist. It is declared outside
    // the choice because dlg may point to it until the function ends.
    TSaveDialog *dlg = ResourcesData ? ResourcesData->GetSaveDialog(extensao, aTitle) : &local;
    if (!ResourcesData) {
        local.DefaultExt = extensao;
        local.Title = aTitle;
    }
    dlg->InitialDir = TExportacaoData::PastaProposta();
    dlg->FileName = TExportacaoData::NomeProposto(aNomeArquivo, anExtension);
    if (!dlg->Execute(QApplication::activeWindow()))
        return;
    const QString arquivo = dlg->FileName;
    {
        // This scope holds the busy cursor while aMontar reads the rows and the file is written,
        // and ends before the message box appears. When Gravar returns false, nothing is announced
        // or opened.
        CursorOcupado ampulheta;
        if (!TExportacaoData::Gravar(anExtension, arquivo, aMontar()))
            return;
    }
    MostrarInformacao(TExportacaoData::MensagemExportado(arquivo));
    kit::Gateway::OpenFile(arquivo);
}

void TExportacaoDataViews::ExportarGrid(const QString &anExtension, const QString &aTitle,
                                        const QString &aNomeArquivo, kit::GridView *aGrid)
{
    if (!aGrid)
        return;
    // Capturing the bare pointer is enough because ExportarTabela calls the function before it
    // returns and does not store it.
    ExportarTabela(anExtension, aTitle, aNomeArquivo, [aGrid] { return TabelaDaGrade(*aGrid); });
}
