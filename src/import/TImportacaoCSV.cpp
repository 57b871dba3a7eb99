/*
 * Turns the lines of a CSV file into rows of the reader's table. The first line that is not blank
 * is the header: it settles the separator and maps each cell position to a field, and the later
 * lines are then read by position through that map. A bad cell throws with its line number, and
 * Import, which calls this, discards the rows already added.
 */
#include "import/TImportacaoCSV.h"

#include "data/StatementAmount.h"

#include <vector>

void TImportacaoCSV::LerLinhas()
{
    FHeaderCols.clear();
    FMappedCols.clear();
    LinhasDosRegistros.clear();
    TDataSet &ds = *GetDataSet();

    int cabecalho = 0;
    while (cabecalho < Strings.size() && QStringView(Strings.at(cabecalho)).trimmed().isEmpty())
        ++cabecalho;
    if (cabecalho == Strings.size())
        throw EEmptyFile();
    const QString &linhaCabecalho = Strings.at(cabecalho);
    FSeparador = Delimiter;
    // The header alone decides, with tab tried before comma, and every later line is split by the
    // same separator.
    if (!linhaCabecalho.contains(Delimiter)) {
        if (linhaCabecalho.contains(u'\t'))
            FSeparador = u'\t';
        else if (linhaCabecalho.contains(u','))
            FSeparador = u',';
    }

    SepararCampos(linhaCabecalho, FHeaderCols, FSeparador);
    std::vector<TField *> campos;
    campos.reserve(size_t(FHeaderCols.size()));
    for (const QString &celula : std::as_const(FHeaderCols)) {
        const QString texto = celula.trimmed();
        // A header text that matches no column keeps this name, finds no field and has its cells
        // ignored. When several columns list the text, the first declared one wins.
        QString nome = celula + QStringLiteral("_not_found");
        for (int c = 0; c < ImportacaoColumns.Count(); ++c) {
            const TImportacaoColumn &col = ImportacaoColumns.Items(c);
            if (col.MapFields.contains(texto, Qt::CaseInsensitive)) {
                nome = col.Name;
                break;
            }
        }
        FMappedCols.append(nome);
        campos.push_back(ds.findField(nome));
    }

    // Checked before the first row, so a file of another layout gets FaltaColunas and not a fault
    // about some line.
    std::vector<TField *> exigidos;
    for (const QString &nome : std::as_const(ColunasExigidas)) {
        if (!FMappedCols.contains(nome))
            throw EImportacao(FaltaColunas);
        exigidos.push_back(ds.findField(nome));
    }

    QStringList celulas;
    for (int i = cabecalho + 1; i < Strings.size(); ++i) {
        const QString &linha = Strings.at(i);
        // Strings counts from 0 and the messages from 1; skipped blank lines still count, so the
        // number matches the file.
        const int nLinha = i + 1;
        if (QStringView(linha).trimmed().isEmpty())
            continue;
        SepararCampos(linha, celulas, FSeparador);
        ds.append();
        for (size_t k = 0; k < campos.size(); ++k) {
            TField *f = campos[k];
            if (!f)
                continue;
            // Missing trailing cells are empty.
            const QString celula = qsizetype(k) < celulas.size() ? celulas.at(qsizetype(k)).trimmed() : QString();
            if (celula.isEmpty()) {
                f->clear();
                continue;
            }
            switch (f->dataType()) {
            case ftCurrency: {
                const auto v = StatementAmount::parse(celula, StatementAmount::LoneMark::Comma);
                if (!v)
                    ErroValor(nLinha, celula);
                f->setAsMoney(*v);
                break;
            }
            case ftDate: {
                const QDate d = LerData(celula);
                if (!d.isValid())
                    ErroData(nLinha, celula);
                f->setAsDate(d);
                break;
            }
            case ftInteger: {
                bool ok = false;
                const int n = celula.toInt(&ok);
                if (!ok)
                    ErroValor(nLinha, celula);
                f->setAsInteger(n);
                break;
            }
            default:
                AtribuirTexto(*f, celula);
                break;
            }
        }
        // Fields were cleared for empty or missing cells, so null here means the line gave no
        // value.
        for (TField *f : exigidos)
            if (f && f->isNull())
                ErroAusente(nLinha);
        ds.post();
        // Added after post, which keeps this list parallel to the table's rows.
        LinhasDosRegistros << nLinha;
    }
}
