/*
 * Writes an exported table as a one-sheet workbook with libxlsxwriter. Gravar checks the sheet
 * limits, fills a workbook held in memory, closes it into a temporary file and renames that over
 * the target. The helpers derive the sheet name, number formats, column widths and date serials.
 * Failures leave through falha as an exception, so cleanup rests on two locals: the scope guard
 * frees the workbook and the QTemporaryFile removes the partial file.
 */
#include "import/EscritaXlsx.h"

#include "data/TextFile.h"
#include "import/EscritaCsv.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace EscritaXlsx {

namespace {

// The longest text a cell holds.
constexpr int kMaxTexto = 32767;
// Rows measured to fit a column's width.
constexpr int kLinhasMedidas = 500;

// Both texts go into one arg call, so a "%2" inside a file name is not taken for a placeholder.
[[noreturn]] void falha(const QString &anArquivo, const QString &aMotivo)
{
    throw TextFile::Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\".\n%2").arg(anArquivo, aMotivo));
}

// Days since 30 December 1899, which agrees with Excel's serials from 1 March 1900 (61) onwards; 1
// January 2024 gives 45292.
double serialDoDia(const QDate &aData)
{
    static const QDate base(1899, 12, 30);
    return double(base.daysTo(aData));
}

// A sheet name as Excel takes it: up to 31 characters, none of []:*?/\.
QByteArray nomePlanilha(const QString &aNome)
{
    // Forbidden characters are replaced before trimming and cutting, so "2024/05" becomes
    // "2024_05". A name that is empty or only spaces falls back to "Planilha1".
    QString n = aNome;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        n.replace(c, QLatin1Char('_'));
    n = n.trimmed().left(31);
    return (n.isEmpty() ? QStringLiteral("Planilha1") : n).toUtf8();
}

// 0 places give "#,##0" and 2 give "#,##0.00". The separators here are the format language's own;
// the spreadsheet shows those of the user's locale.
QByteArray formatoNumero(int aCasas)
{
    const int casas = qBound(0, aCasas, 10);
    return casas == 0 ? QByteArray("#,##0") : QByteArray("#,##0.") + QByteArray(casas, '0');
}

// A width set on the column wins as it stands. Otherwise the longest of the caption and the first
// rows is taken, plus 2, kept between 8 and 60. The CSV text serves as the measure: "1234567,89"
// has 10 characters, plus 3 for separators, plus 2, which gives 15.
int larguraAjustada(const TTabelaExportacao &aTabela, int aColuna)
{
    const TColunaExportacao &c = aTabela.Colunas[aColuna];
    if (c.Largura > 0)
        return c.Largura;
    qsizetype maior = c.Titulo.size();
    const int n = int(qMin<qsizetype>(aTabela.Linhas.size(), kLinhasMedidas));
    for (int r = 0; r < n; ++r) {
        qsizetype t = EscritaCsv::TextoCelula(aTabela.Linhas[r].value(aColuna), c).size();
        // The thousands separators the format adds.
        if (c.Tipo == TTipoColunaExportacao::Dinheiro || c.Tipo == TTipoColunaExportacao::Numero)
            t += t / 3;
        maior = qMax(maior, t);
    }
    return int(qBound(qsizetype(8), maior + 2, qsizetype(60)));
}

} // namespace

void Gravar(const QString &aArquivo, const TTabelaExportacao &aTabela)
{
    const int nColunas = int(aTabela.Colunas.size());
    if (nColunas > LXW_COL_MAX)
        falha(aArquivo, QStringLiteral("A planilha comporta no máximo %1 colunas.").arg(LXW_COL_MAX));
    // The test is >= because the header takes one of the sheet's rows.
    if (aTabela.Linhas.size() >= LXW_ROW_MAX)
        falha(aArquivo, QStringLiteral("A planilha comporta no máximo %1 linhas.").arg(LXW_ROW_MAX - 1));

    const QFileInfo alvo(aArquivo);
    // Created in the target's own folder, so that the final rename stays within one file system.
    QTemporaryFile parte(alvo.absolutePath() + QStringLiteral("/.exportacao-XXXXXX.xlsx"));
    if (!parte.open())
        falha(aArquivo, parte.errorString());
    // The library opens the file itself by name. The object stays in scope because its destructor
    // deletes the file if a later step throws.
    parte.close();
    const QByteArray caminhoParte = QFile::encodeName(parte.fileName());

    lxw_workbook_options opcoes{};
    lxw_workbook *wb = workbook_new_opt(caminhoParte.constData(), &opcoes);
    if (!wb)
        falha(aArquivo, QStringLiteral("Memória insuficiente."));
    auto liberar = qScopeGuard([&wb] {
        if (wb)
            lxw_workbook_free(wb);
    });

    const QByteArray nome = nomePlanilha(aTabela.NomePlanilha);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nome.constData());
    lxw_format *fCabecalho = workbook_add_format(wb);
    format_set_bold(fCabecalho);
    lxw_format *fInteiro = workbook_add_format(wb);
    format_set_num_format(fInteiro, "0");
    lxw_format *fData = workbook_add_format(wb);
    format_set_num_format(fData, "dd/mm/yyyy");
    lxw_format *fDataHora = workbook_add_format(wb);
    format_set_num_format(fDataHora, "dd/mm/yyyy hh:mm");
    // One entry per column, in column order, so that formatos[c] fits cell c below. Money and
    // number columns get a format of their own because their decimals can differ; the other kinds
    // share one.
    QList<lxw_format *> formatos;
    for (const TColunaExportacao &c : aTabela.Colunas) {
        switch (c.Tipo) {
        case TTipoColunaExportacao::Inteiro:
            formatos << fInteiro;
            break;
        case TTipoColunaExportacao::Dinheiro:
        case TTipoColunaExportacao::Numero: {
            lxw_format *f = workbook_add_format(wb);
            format_set_num_format(f, formatoNumero(c.Tipo == TTipoColunaExportacao::Dinheiro ? 2 : c.Casas).constData());
            formatos << f;
            break;
        }
        case TTipoColunaExportacao::Data:
            formatos << fData;
            break;
        case TTipoColunaExportacao::DataHora:
            formatos << fDataHora;
            break;
        case TTipoColunaExportacao::Texto:
            // A null format leaves the cell in the workbook's default style.
            formatos << nullptr;
            break;
        }
    }

    // Keeps the first error, so that a later one does not hide the cause. The row loop tests it
    // before each row, so after a failure the current row is finished and no further one begins.
    lxw_error erro = LXW_NO_ERROR;
    const auto verificar = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && erro == LXW_NO_ERROR)
            erro = e;
    };
    for (int c = 0; c < nColunas; ++c) {
        verificar(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), larguraAjustada(aTabela, c), nullptr));
        verificar(worksheet_write_string(ws, 0, lxw_col_t(c), aTabela.Colunas[c].Titulo.toUtf8().constData(),
                                         fCabecalho));
    }
    QByteArray utf8;
    for (qsizetype r = 0; r < aTabela.Linhas.size() && erro == LXW_NO_ERROR; ++r) {
        const QVariantList &linha = aTabela.Linhas[r];
        // Row 0 holds the captions, so list row r goes to sheet row r + 1.
        const lxw_row_t row = lxw_row_t(r + 1);
        // A short row leaves its last cells unwritten, and values beyond the declared columns are
        // ignored.
        const int n = int(qMin<qsizetype>(linha.size(), nColunas));
        for (int c = 0; c < n; ++c) {
            const QVariant &v = linha[c];
            if (v.isNull() || !v.isValid())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (aTabela.Colunas[c].Tipo) {
            case TTipoColunaExportacao::Texto: {
                const QString t = v.toString();
                if (t.isEmpty())
                    break;
                // The library refuses a longer string with an error, which would end the whole
                // export; the text is cut instead.
                utf8 = (t.size() > kMaxTexto ? t.left(kMaxTexto) : t).toUtf8();
                verificar(worksheet_write_string(ws, row, col, utf8.constData(), nullptr));
                break;
            }
            case TTipoColunaExportacao::Inteiro:
                // A sheet stores numbers as doubles, so integers are exact up to 2^53.
                verificar(worksheet_write_number(ws, row, col, double(v.toLongLong()), formatos[c]));
                break;
            case TTipoColunaExportacao::Dinheiro:
            case TTipoColunaExportacao::Numero: {
                const double d = v.toDouble();
                // A cell has no number for NaN or infinity, so it stays blank, as in the CSV
                // export.
                if (std::isfinite(d))
                    verificar(worksheet_write_number(ws, row, col, d, formatos[c]));
                break;
            }
            case TTipoColunaExportacao::Data: {
                const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
                if (d.isValid())
                    verificar(worksheet_write_number(ws, row, col, serialDoDia(d), fData));
                break;
            }
            case TTipoColunaExportacao::DataHora: {
                const QDateTime d = v.toDateTime();
                // The time is the fraction of a day: 18:00 is 64800000 / 86400000 = 0.75, so 1
                // January 2024 at 18:00 is 45292.75.
                if (d.isValid())
                    verificar(worksheet_write_number(
                        ws, row, col, serialDoDia(d.date()) + d.time().msecsSinceStartOfDay() / 86400000.0, fDataHora));
                break;
            }
            }
        }
    }
    // Thrown before the workbook is closed, so the guard frees it and the target has not been
    // touched.
    if (erro != LXW_NO_ERROR)
        falha(aArquivo, QString::fromUtf8(lxw_strerror(erro)));
    worksheet_freeze_panes(ws, 1, 0);
    // The last row index equals the number of list rows, because the header is row 0: three rows
    // give the range 0 to 3. Without columns the last column would be -1, hence the test.
    if (nColunas > 0)
        verificar(worksheet_autofilter(ws, 0, 0, lxw_row_t(aTabela.Linhas.size()), lxw_col_t(nColunas - 1)));

    // Closing writes the file and frees the workbook, whatever the outcome.
    lxw_workbook *fechando = wb;
    // The guard holds wb by reference; clearing it before the close keeps the workbook from being
    // freed twice.
    wb = nullptr;
    erro = workbook_close(fechando);
    if (erro != LXW_NO_ERROR)
        falha(aArquivo, QString::fromUtf8(lxw_strerror(erro)));
    // Until this point an earlier file at the target is unchanged. Once the rename succeeds the
    // temporary name no longer exists, so the destructor of parte does not remove the export.
    if (std::rename(caminhoParte.constData(), QFile::encodeName(aArquivo).constData()) != 0)
        falha(aArquivo, QString::fromLocal8Bit(std::strerror(errno)));
    // The work file was private to us; the export is the user's like any file they save.
    QFile::setPermissions(aArquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace EscritaXlsx
