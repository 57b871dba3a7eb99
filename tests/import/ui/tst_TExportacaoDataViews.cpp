// The grid export through the real statement screen offscreen: the save dialog answered by
// the fake file chooser, the opened file recorded by the fake shell, and the written files
// read back.

#include "LeitorXlsx.h"
#include "accounts/ui/ContasFrameFixture.h"

#include "data/Relogio.h"
#include "data/TextFile.h"
#include "data/fb/FbStatement.h"
#include "import/TExportacaoData.h"
#include "kit/znFilterEdit.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include <unistd.h>

namespace {

// Gives the rows of a written CSV as text, decoded from Windows-1252 and cut at CRLF, so a bare LF
// would not separate rows. A file that cannot be opened gives an empty list; the callers compare
// the size before they call first() or index into it.
QStringList linhasCsv(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas = TextFile::fromWindows1252(f.readAll()).split(QStringLiteral("\r\n"));
    // A file that ends in CRLF leaves an empty last piece: "a\r\nb\r\n" splits into "a", "b" and
    // "". Dropping that one piece makes the count equal the rows written; an empty row anywhere
    // else stays and would show up in the count.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

} // namespace

// Each test runs between init() and cleanup(), which open and close the one fixture they share, so
// entries made by one test are not meant to reach the next. The fakes are locals of each test and
// must be standing before an action is triggered, because the dialog, the message and the opening
// of the file all happen inside trigger().
class tst_TExportacaoDataViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void paraExcelComColunasOcultas();
    void paraCsvComFiltroDaTela();
    void cancelarNaoGravaNemMostra();
    void pastaSemEscritaMostraErro();
    void extratoSobDemandaInteiro();

private:
    QString desktop() const { return f.root->path() + QStringLiteral("/Desktop/"); }
    cf::Fixture f;
};

void tst_TExportacaoDataViews::init()
{
    QVERIFY(f.abrir());
    new TExportacaoData(f.modulos.get());
    // The fixture's root stands in for the home folder, and the export is expected to propose its
    // Desktop, so the folder has to exist before a file can be written there.
    QVERIFY(QDir().mkpath(desktop()));
    // The proposed file name carries this date as ddMMyyyy, which is why the tests can spell out
    // "Lancamentos__05032024". The entries are dated from QDate::currentDate() instead, which this
    // call does not pin.
    Relogio::Fixar(QDate(2024, 3, 5));
}

void tst_TExportacaoDataViews::cleanup()
{
    // Runs after a failed test too, so a fixed date never carries over into the next one.
    Relogio::Soltar();
    f.fechar();
}

void tst_TExportacaoDataViews::paraExcelComColunasOcultas()
{
    const int banco = f.conta(QStringLiteral("Banco"));
    // Counted from the system date, so the expected cells further down are worked out from dia and
    // not written as literals.
    const QDate dia = QDate::currentDate().addDays(-3);
    f.lanc({.tipo = 0, .conta = banco, .data = dia, .valor = 100, .descricao = QStringLiteral("Salário")});
    // The description begins with "=", which a spreadsheet would take for a formula if the
    // exporter did not write it as text. The value is given as positive; it is the type 1 that
    // makes it an expense, leaving a balance of 100 - 30.5 = 69.5.
    f.lanc({.tipo = 1, .conta = banco, .data = dia.addDays(1), .valor = 30.5, .descricao = QStringLiteral("=1+1")});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Banco"));
    kit::GridView *g = fr->tbvListLancamentos;
    QCOMPARE(g->RecordCount(), 2);
    // Two columns the user may show, hidden on screen.
    g->ColumnByFieldName(QStringLiteral("NUMERO"))->SetVisible(false);
    g->ColumnByFieldName(QStringLiteral("Receita"))->SetVisible(false);

    const QString arquivo = desktop() + QStringLiteral("Lancamentos__05032024.xlsx");
    KitFakeFileChooser chooser;
    chooser.Preset(arquivo);
    KitTestResponder user;
    user.Ok();
    KitFakeShell shell;
    QVERIFY(fr->actExportarExcel->isEnabled());
    fr->actExportarExcel->trigger();

    QCOMPARE(chooser.Requests().size(), 1);
    const kit::FileChooserRequest pedido = chooser.Requests().first();
    QCOMPARE(pedido.kind, kit::FileChooserKind::Save);
    QCOMPARE(pedido.title, QStringLiteral("Exportar para MS Excel"));
    // What the dialog receives as its directory is the whole proposed path, file name included,
    // not just the folder.
    QCOMPARE(pedido.directory, arquivo);
    QVERIFY2(pedido.filter.startsWith(QStringLiteral("Arquivos  MS Excel ( *.xlsx ) (*.xlsx)")), qPrintable(pedido.filter));
    // Exactly one message also means that no error came before the confirmation.
    QCOMPARE(user.Requests().size(), 1);
    QCOMPARE(user.Last().kind, kit::MessageKind::Information);
    QCOMPARE(user.Last().text, QStringLiteral("Dados exportados para \"") + arquivo + QStringLiteral("\"."));
    QCOMPARE(shell.OpenedUrls, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
    // The override cursor is a stack shared by the whole application; one left on it would keep
    // the wait cursor on every window after the export.
    QVERIFY(!QApplication::overrideCursor());

    const xlsx::Planilha p = xlsx::ler(arquivo);
    QVERIFY2(p.ok, qPrintable(p.erro));
    const QStringList cab = p.cabecalho();
    // Every column offered for showing is there, hidden or not; those not offered are not.
    for (const char *c : {"Tipo", "Data", "Compensado", "Número", "Descrição", "Favorecido", "Categoria", "Receita",
                          "Despesa", "Saldo", "C/D", "Valor"})
        QVERIFY2(cab.contains(QString::fromUtf8(c)), c);
    for (const char *c : {"Competência", "Centro de Custos", "Favorecido (texto)"})
        QVERIFY2(!cab.contains(QString::fromUtf8(c)), c);
    // The header is row 1, so two entries end at row 3.
    QCOMPARE(p.ultimaLinha, 3);
    // Builds a cell reference from a column title and a row number, so the checks hold even if the
    // columns change places. An unknown title would give index -1; the titles used below were all
    // confirmed by the first loop above.
    const auto ref = [&](const char *titulo, int linha) {
        return xlsx::Planilha::coluna(int(cab.indexOf(QString::fromUtf8(titulo)))) + QString::number(linha);
    };
    // The rows in the order shown: by date.
    QCOMPARE(p.texto(ref("Descrição", 2)), QStringLiteral("Salário"));
    const xlsx::Celula formula = p.at(ref("Descrição", 3));
    // In the xlsx format a cell of type "s" points to a shared string, so the reader has found
    // text and not a calculated value.
    QCOMPARE(formula.tipo, QStringLiteral("s"));
    QVERIFY(!formula.formula);
    QCOMPARE(formula.valor, QStringLiteral("=1+1"));
    QCOMPARE(p.at(ref("Receita", 2)).valor.toDouble(), 100.0);
    QCOMPARE(p.at(ref("Receita", 2)).formato, QStringLiteral("#,##0.00"));
    // Expenses as the statement holds them: negative, shown in parentheses on screen.
    QCOMPARE(p.at(ref("Despesa", 3)).valor.toDouble(), -30.5);
    QCOMPARE(p.at(ref("Saldo", 3)).valor.toDouble(), 69.5);
    const xlsx::Celula data = p.at(ref("Data", 2));
    // A date cell is a plain number with no type of its own; only its format makes it a date.
    QCOMPARE(data.tipo, QString());
    QCOMPARE(data.formato, QStringLiteral("dd/mm/yyyy"));
    // Spreadsheet serial dates count days from 30 December 1899, so 5 March 2024 would be 45356.
    // Comparing as an integer also works because the entry has no time of day.
    QCOMPARE(data.valor.toInt(), QDate(1899, 12, 30).daysTo(dia));
    QCOMPARE(p.texto(ref("C/D", 3)), QStringLiteral("C"));  // the balance is a credit

    // The screen's grid is as it was.
    QVERIFY(!g->ColumnByFieldName(QStringLiteral("NUMERO"))->Visible());
    // The export includes hidden columns, so it could have shown them on the grid to read them.
    // NUMERO and Receita were hidden by this test, while PlanContaStr was hidden by the screen
    // itself; all three must stay that way.
    QVERIFY(!g->ColumnByFieldName(QStringLiteral("Receita"))->Visible());
    QVERIFY(!g->ColumnByFieldName(QStringLiteral("PlanContaStr"))->Visible());
}

void tst_TExportacaoDataViews::paraCsvComFiltroDaTela()
{
    const int banco = f.conta(QStringLiteral("Banco"));
    const QDate dia = QDate::currentDate().addDays(-5);
    f.lanc({.tipo = 1, .conta = banco, .data = dia, .valor = 10, .descricao = QStringLiteral("Mercado A")});
    // One row gathers the hard cases for CSV: a separator and quotes inside the text, accented
    // letters for the encoding, and a value above a thousand to show that no grouping mark is
    // written.
    f.lanc({.tipo = 1, .conta = banco, .data = dia.addDays(1), .valor = 1234.5,
            .descricao = QStringLiteral("Mercado; \"B\" Açúcar")});
    f.lanc({.tipo = 1, .conta = banco, .data = dia.addDays(2), .valor = 30, .descricao = QStringLiteral("Posto")});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Banco"));
    kit::GridView *g = fr->tbvListLancamentos;
    // The filter text is in lower case and the descriptions are not, so a match on both "Mercado"
    // rows also shows that case is ignored. "Posto" is the row left out.
    FilterTableView(g, QStringLiteral("mercado"));
    QCOMPARE(g->RecordCount(), 2);

    const QString arquivo = desktop() + QStringLiteral("Lancamentos__05032024.csv");
    KitFakeFileChooser chooser;
    chooser.Preset(arquivo);
    KitTestResponder user;
    user.Ok();
    KitFakeShell shell;
    QVERIFY(fr->actExportarCSV->isEnabled());
    fr->actExportarCSV->trigger();

    QCOMPARE(chooser.Requests().size(), 1);
    QCOMPARE(chooser.Requests().first().title, QStringLiteral("Exportar para CSV"));
    QCOMPARE(chooser.Requests().first().directory, arquivo);
    QCOMPARE(user.Texts(), QStringList{QStringLiteral("Dados exportados para \"") + arquivo + QStringLiteral("\".")});
    QCOMPARE(shell.OpenedUrls, QList<QUrl>{QUrl::fromLocalFile(arquivo)});

    const QStringList linhas = linhasCsv(arquivo);
    // The header plus the two rows that pass the filter.
    QCOMPARE(linhas.size(), 3);
    const QStringList cab = linhas.first().split(QLatin1Char(';'));
    // If the title is missing, indexOf() gives -1 and value(-1) gives an empty string, so the
    // comparison fails without reading out of range.
    QCOMPARE(cab.value(cab.indexOf(QStringLiteral("Data"))), QStringLiteral("Data"));
    const qsizetype data = cab.indexOf(QStringLiteral("Data"));
    const qsizetype despesa = cab.indexOf(QStringLiteral("Despesa"));
    QVERIFY(data >= 0 && despesa >= 0);
    // Cutting at every semicolon works for this row because "Mercado A" holds none. The next row
    // has one inside its description, which would shift the later fields, so that row is checked
    // with contains() instead.
    QCOMPARE(linhas[1].split(QLatin1Char(';')).value(data), dia.toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(linhas[1].split(QLatin1Char(';')).value(despesa), QStringLiteral("-10,00"));
    // A field that holds the separator or a quote is wrapped in quotes and each inner quote is
    // doubled. The semicolons around the expected text prove that the quotes enclose exactly that
    // one field.
    QVERIFY2(linhas[2].contains(QStringLiteral(";\"Mercado; \"\"B\"\" Açúcar\";")), qPrintable(linhas[2]));
    QVERIFY2(linhas[2].contains(QStringLiteral(";-1234,50;")), qPrintable(linhas[2]));
    QVERIFY(!linhas.join(QString()).contains(QStringLiteral("Posto")));
    // The screen keeps its filter.
    QCOMPARE(g->RecordCount(), 2);
}

void tst_TExportacaoDataViews::cancelarNaoGravaNemMostra()
{
    const int banco = f.conta(QStringLiteral("Banco"));
    f.lanc({.tipo = 0, .conta = banco, .valor = 5});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Banco"));
    KitFakeFileChooser chooser;
    // One cancellation for each of the two actions triggered below.
    chooser.PresetCancel().PresetCancel();
    KitTestResponder user;
    KitFakeShell shell;
    fr->actExportarExcel->trigger();
    fr->actExportarCSV->trigger();
    QCOMPARE(chooser.Requests().size(), 2);
    QCOMPARE(user.Requests().size(), 0);
    QVERIFY(shell.OpenedUrls.isEmpty());
    // Hidden entries are listed as well, so an empty or temporary file left behind by a cancelled
    // export would be noticed.
    QCOMPARE(QDir(desktop()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void tst_TExportacaoDataViews::pastaSemEscritaMostraErro()
{
    const int banco = f.conta(QStringLiteral("Banco"));
    f.lanc({.tipo = 0, .conta = banco, .valor = 5});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Banco"));

    // A folder no one may write into (root included: made immutable), or else a file
    // standing where the folder should be.
    const QString pasta = desktop() + QStringLiteral("protegida");
    QVERIFY(QDir().mkpath(pasta));
    bool imutavel = false;
    // Permission bits do not stop root, so they serve only for other users. For root the folder
    // gets the immutable flag. If chattr is missing or the file system refuses the flag, execute()
    // does not return 0 and an ordinary file takes the folder's place; no path below a file can be
    // created.
    if (geteuid() != 0) {
        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner);
    } else if (!(imutavel = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), pasta}) == 0)) {
        QDir(pasta).removeRecursively();
        QFile arquivoNoLugar(pasta);
        QVERIFY(arquivoNoLugar.open(QIODevice::WriteOnly));
    }
    // A failed QVERIFY returns from the function at once, so the folder is made writable again by
    // a guard and not by a last line. Otherwise the fixture's folder could not be removed. The
    // plain file of the third case needs no restoring.
    auto restaurar = qScopeGuard([&] {
        if (imutavel)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), pasta});
        else if (QFileInfo(pasta).isDir())
            QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    // The fakes are built anew in each pass, so the counts of one message and no opened file apply
    // to that action alone.
    for (QAction *acao : {fr->actExportarExcel, fr->actExportarCSV}) {
        const QString arquivo = pasta + (acao == fr->actExportarExcel ? QStringLiteral("/x.xlsx") : QStringLiteral("/x.csv"));
        KitFakeFileChooser chooser;
        chooser.Preset(arquivo);
        KitTestResponder user;
        user.Ok(arquivo);
        KitFakeShell shell;
        acao->trigger();
        QCOMPARE(user.Requests().size(), 1);
        QCOMPARE(user.Last().kind, kit::MessageKind::Error);
        QVERIFY(!user.Last().text.contains(QStringLiteral("Dados exportados")));
        QVERIFY(shell.OpenedUrls.isEmpty());
        QVERIFY(!QFile::exists(arquivo));
        // The wait cursor has to be given back on the failing path too.
        QVERIFY(!QApplication::overrideCursor());
    }
    QCOMPARE(fr->tbvListLancamentos->RecordCount(), 1);
}

void tst_TExportacaoDataViews::extratoSobDemandaInteiro()
{
    // Enough rows that the statement opens with only part of them loaded; the export must bring in
    // the rest by itself.
    constexpr int Linhas = 40000;
    const int banco = f.conta(QStringLiteral("Banco"));
    const QDate hoje = QDate::currentDate();
    double total = 0;
    {
        // The statement lives only inside this block, so it is finished before the screen opens
        // its own query. Parameters 0 to 4 follow the order in which :t, :c, :d, :v and :desc
        // appear in the text.
        fb::Statement ins(f.conn->Database(), f.conn->Transaction());
        ins.prepare(QStringLiteral(
            "insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, DATA, VALOR, COTACAO, TRANSFERENCIA, RECONCILIADO,"
            " IMPORTADO, TEM_DIVIDIDO, RES_FATURA, DESCRICAO, TIPO_ORIGEM, NUM_PARCELA, QTDE_PARCELAS)"
            " values (gen_id(ID_GENERATOR, 1), :t, 0, :c, :d, :v, 1, 0, 0, 0, 0, 0, :desc, 0, 1, 1)"));
        for (int i = 0; i < Linhas; ++i) {
            // Every third row, starting with the first, is an expense: i = 0 takes away 1, i = 1
            // adds 2, i = 2 adds 3.
            const int tipo = i % 3 == 0 ? 1 : 0;
            const double valor = 1 + i % 500;
            ins.setParam(0, tipo);
            ins.setParam(1, banco);
            // Spreads the rows evenly over four years, oldest first. With integer division i = 0
            // falls 1460 days back, and i = 39999 gives 1459, which is yesterday. Multiplying
            // before dividing matters, since i / Linhas alone would be 0 for every row.
            ins.setParam(2, hoje.addDays(-1460 + qint64(i) * 1460 / Linhas));
            ins.setParam(3, valor);
            ins.setParam(4, QStringLiteral("linha %1").arg(i));
            ins.execute();
            // Only whole numbers are added, so the sum in a double is exact and can be compared as
            // text at the end.
            total += tipo == 0 ? valor : -valor;
        }
        // Makes the rows permanent but keeps the transaction open, so the connection can go on
        // being used by the fixture.
        f.conn->Transaction().commitRetaining();
    }
    f.conta(QStringLiteral("Vazia"));
    TContasFrame *fr = f.mostrar();
    kit::GridView *g = fr->tbvListLancamentos;
    // The test needs rows still unread when the export starts, so none may be fetched in the
    // background meanwhile.
    f.lista().setBackgroundFetchMs(0);
    // The period is changed while an empty account is selected. Banco is then opened once, with
    // all dates already in force, and stays at its first load.
    f.escolherConta(QStringLiteral("Vazia"));
    fr->btPeriodos.at(1)->click();  // all dates
    f.escolherConta(QStringLiteral("Banco"));
    // These two checks guard the test itself: had everything been loaded already, the export would
    // prove nothing about fetching.
    QVERIFY(g->FetchPending());
    QVERIFY(f.lista().loadedRecordCount() < Linhas);

    const QString arquivo = desktop() + QStringLiteral("Lancamentos__05032024.csv");
    KitFakeFileChooser chooser;
    chooser.Preset(arquivo);
    KitTestResponder user;
    user.Ok(QStringLiteral("Dados exportados para"));
    KitFakeShell shell;
    fr->actExportarCSV->trigger();

    const QStringList linhas = linhasCsv(arquivo);
    QCOMPARE(linhas.size(), Linhas + 1);
    const qsizetype saldo = linhas.first().split(QLatin1Char(';')).indexOf(QStringLiteral("Saldo"));
    QVERIFY(saldo >= 0);
    // The last row's running balance equals the total only if every earlier row was counted.
    // QString::number() writes a point and no grouping, so changing the point to a comma gives the
    // form used in the CSV.
    QCOMPARE(linhas.last().split(QLatin1Char(';')).value(saldo), QString::number(total, 'f', 2).replace('.', ','));
    // The export has driven the screen's own list to its end, so nothing remains to be fetched.
    QVERIFY(!g->FetchPending());
}

QTEST_MAIN(tst_TExportacaoDataViews)
#include "tst_TExportacaoDataViews.moc"
