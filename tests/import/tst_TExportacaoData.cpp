// The export writers without screens: the CSV's bytes, the workbook read back through
// libzip, the proposed names, and failures that leave nothing behind.

#include "LeitorXlsx.h"

#include "data/TextFile.h"
#include "import/EscritaCsv.h"
#include "import/TExportacaoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

using T = TTipoColunaExportacao;

// Both writers are tested with this one table. Its first row fills every column, the second is
// null after text and money, and the third holds a negative integer and a zero. csvTiposEAspas and
// xlsxTipado spell out its cells by position, so a change here must be carried into both.
TTabelaExportacao tabelaMista()
{
    TTabelaExportacao t;
    // The 4 asks for four decimals: 5.1234 becomes 5,1234 and 0.0 becomes 0,0000 in the CSV, and
    // the workbook column gets the format #,##0.0000.
    t.Colunas = {{QStringLiteral("Descrição"), T::Texto},
                 {QStringLiteral("Valor"), T::Dinheiro},
                 {QStringLiteral("Data"), T::Data},
                 {QStringLiteral("Número"), T::Inteiro},
                 {QStringLiteral("Cotação"), T::Numero, 4},
                 {QStringLiteral("Criado"), T::DataHora}};
    // 1234567.891 has one decimal more than money shows, so the CSV must round it to 1234567,89.
    t.Linhas = {
        {QStringLiteral("=1+1"), 1234.56, QDate(2024, 3, 5), 42, 5.1234, QDateTime(QDate(2024, 3, 5), QTime(18, 0))},
        {QStringLiteral("Açúcar; \"fino\""), -0.5, QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral("-PIX"), 1234567.891, QDate(1999, 12, 31), -7, 0.0, QVariant()},
    };
    return t;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with bytes that are not empty.
QByteArray lerBytes(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder no one may write into, root included (made immutable), or else a file standing
// where the folder should be.
struct PastaSemEscrita
{
    QString pasta;
    // True only when chattr succeeded; the destructor reads it to know which change to undo.
    bool imutavel = false;
    explicit PastaSemEscrita(const QTemporaryDir &dir)
    {
        pasta = dir.filePath(QStringLiteral("somente-leitura"));
        QDir().mkpath(pasta);
        // Permission bits stop an ordinary user, but root passes them by, so root goes on to the
        // immutable flag below.
        if (geteuid() != 0) {
            QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        // QProcess::execute gives a negative result when the program cannot start, so a missing
        // chattr counts as a failure just like a file system that refuses the flag.
        imutavel = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), pasta}) == 0;
        if (!imutavel) {
            // With a plain file at this path, opening anything "inside" it fails even for root,
            // because a parent of the path is not a folder.
            QDir(pasta).removeRecursively();
            QFile f(pasta);
            f.open(QIODevice::WriteOnly);
        }
    }
    // Runs before the QTemporaryDir goes, as the caller declares this object in an inner block; an
    // immutable or read-only folder could otherwise hinder the removal of the temporary tree.
    ~PastaSemEscrita()
    {
        if (imutavel)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), pasta});
        else
            QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

} // namespace

class tst_TExportacaoData : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first and then runs the slot of the same name once
    // for each row it added.
    void nomeProposto_data();
    void nomeProposto();
    void campoCsv_data();
    void campoCsv();
    void csvTiposEAspas();
    void xlsxTipado();
    void xlsxVazioEGrande();
    void falhaNaoDeixaArquivo_data();
    void falhaNaoDeixaArquivo();
    void extensaoDesconhecidaNaoGrava();
};

void tst_TExportacaoData::nomeProposto_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("esperado");
    // The date goes in as day, month and year with no separators: 5 March 2024 becomes 05032024,
    // after two underscores.
    QTest::addRow("csv") << "Agendamentos" << "csv" << "Agendamentos__05032024.csv";
    // "xls" is the name of the format, not the extension on disk, which is xlsx.
    QTest::addRow("xls escreve xlsx, sem acentos") << "Lançamentos" << "xls" << "Lancamentos__05032024.xlsx";
    QTest::addRow("barra não vira pasta") << "Contas a Pagar/Receber" << "csv" << "Contas a Pagar-Receber__05032024.csv";
}

void tst_TExportacaoData::nomeProposto()
{
    QFETCH(QString, nome);
    QFETCH(QString, ext);
    QFETCH(QString, esperado);
    // The date is passed in, so the expected names hold on whatever day the test runs.
    QCOMPARE(TExportacaoData::NomeProposto(nome, ext, QDate(2024, 3, 5)), esperado);
}

void tst_TExportacaoData::campoCsv_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("sempre");
    QTest::addColumn<QString>("esperado");
    QTest::addRow("simples") << "Mercado" << false << "Mercado";
    QTest::addRow("ponto e vírgula") << "a;b" << false << "\"a;b\"";
    // Each inner quote is doubled and the whole is then wrapped: diz "oi" becomes "diz ""oi""".
    QTest::addRow("aspas dobradas") << "diz \"oi\"" << false << "\"diz \"\"oi\"\"\"";
    QTest::addRow("quebra de linha") << "um\r\ndois" << false << "\"um\r\ndois\"";
    QTest::addRow("só LF") << "um\ndois" << false << "\"um\ndois\"";
    QTest::addRow("sempre entre aspas") << "Mercado" << true << "\"Mercado\"";
    // An empty text shows the flag's effect most plainly: two quotes with it, nothing at all
    // without it.
    QTest::addRow("vazio sempre") << "" << true << "\"\"";
    QTest::addRow("vazio") << "" << false << "";
}

void tst_TExportacaoData::campoCsv()
{
    QFETCH(QString, texto);
    QFETCH(bool, sempre);
    QFETCH(QString, esperado);
    QCOMPARE(EscritaCsv::Campo(texto, sempre), esperado);
}

void tst_TExportacaoData::csvTiposEAspas()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("x.csv"));
    TTabelaExportacao t = tabelaMista();
    // Windows-1252 has a code for the euro sign but none for the check mark, which is expected
    // back as a question mark.
    t.Linhas.append(QVariantList{QStringLiteral("linha\r\nquebrada €, ✓"), QVariant(), QVariant(), QVariant(),
                                 QVariant(), QVariant()});
    t.Linhas.append(QVariantList{QStringLiteral("+55 @x"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    t.Linhas.append(QVariantList{QStringLiteral("@SUM(A1)"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    QVERIFY(TExportacaoData::Gravar(QStringLiteral("csv"), arquivo, t));
    // Text starting with =, -, + or @ gets a leading apostrophe, while the numbers -0,50 and -7 do
    // not. Null values leave their field empty but keep its separator, so a row with text alone
    // ends in five semicolons for six columns.
    const QByteArray esperado = TextFile::toWindows1252(
        u"Descrição;Valor;Data;Número;Cotação;Criado\r\n"
        u"'=1+1;1234,56;05/03/2024;42;5,1234;05/03/2024 18:00\r\n"
        u"\"Açúcar; \"\"fino\"\"\";-0,50;;;;\r\n"
        u"'-PIX;1234567,89;31/12/1999;-7;0,0000;\r\n"
        u"\"linha\r\nquebrada €, ?\";;;;;\r\n"
        u"'+55 @x;;;;;\r\n"
        u"'@SUM(A1);;;;;\r\n");
    const QByteArray lido = lerBytes(arquivo);
    // The expected text was converted by toWindows1252 as well, so this comparison cannot vouch
    // for the conversion itself; the literal byte checks that follow do that.
    QCOMPARE(lido, esperado);
    // Windows-1252 bytes, no byte-order mark: "ç" is one byte 0xE7, "€" 0x80.
    QVERIFY(lido.startsWith(QByteArray("Descri\xe7\xe3o;")));
    QVERIFY(lido.contains('\x80'));
}

void tst_TExportacaoData::xlsxTipado()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("x.xlsx"));
    QVERIFY(TExportacaoData::Gravar(QStringLiteral("xls"), arquivo, tabelaMista()));
    const xlsx::Planilha p = xlsx::ler(arquivo);
    QVERIFY2(p.ok, qPrintable(p.erro));
    QCOMPARE(p.cabecalho(), (QStringList{"Descrição", "Valor", "Data", "Número", "Cotação", "Criado"}));
    QCOMPARE(p.at("A1").tipo, QStringLiteral("s"));
    // Header frozen, with an autofilter over header and rows.
    QCOMPARE(p.painel, QStringLiteral("1|A2|frozen"));
    // Columns A to F are the six columns, and row 4 is the header plus three data rows.
    QCOMPARE(p.autoFiltro, QStringLiteral("A1:F4"));
    QCOMPARE(p.ultimaLinha, 4);

    // Text is a string, never a formula, whatever it starts with.
    const xlsx::Celula formula = p.at("A2");
    QCOMPARE(formula.tipo, QStringLiteral("s"));
    QVERIFY(!formula.formula);
    QCOMPARE(formula.valor, QStringLiteral("=1+1"));
    QCOMPARE(p.texto("A3"), QStringLiteral("Açúcar; \"fino\""));
    QCOMPARE(p.texto("A4"), QStringLiteral("-PIX"));

    // Numbers are numbers in their column's format.
    const xlsx::Celula valor = p.at("B2");
    // A cell without a type attribute is a number in the workbook format.
    QCOMPARE(valor.tipo, QString());
    QCOMPARE(valor.valor.toDouble(), 1234.56);
    QCOMPARE(valor.formato, QStringLiteral("#,##0.00"));
    QCOMPARE(p.at("B3").valor.toDouble(), -0.5);
    // Compared as text, so the stored integer may carry no decimals.
    QCOMPARE(p.at("D2").valor, QStringLiteral("42"));
    QCOMPARE(p.at("D2").formato, QStringLiteral("0"));
    QCOMPARE(p.at("E2").formato, QStringLiteral("#,##0.0000"));
    QCOMPARE(p.at("E2").valor.toDouble(), 5.1234);

    // Dates are day numbers shown dd/mm/yyyy: 5 March 2024 is day 45356.
    const xlsx::Celula data = p.at("C2");
    QCOMPARE(data.tipo, QString());
    QCOMPARE(data.valor.toDouble(), 45356.0);
    QCOMPARE(data.formato, QStringLiteral("dd/mm/yyyy"));
    // 31 December 1999 is one day before 1 January 2000, day 36526.
    QCOMPARE(p.at("C4").valor.toDouble(), 36525.0);
    // The time is the fraction of a day: 18:00 is 18/24, or 0.75, added to day 45356.
    QCOMPARE(p.at("F2").valor.toDouble(), 45356.75);
    QCOMPARE(p.at("F2").formato, QStringLiteral("dd/mm/yyyy hh:mm"));

    // A null value is no cell at all.
    QVERIFY(!p.celulas.contains(QStringLiteral("C3")));
    QVERIFY(!p.celulas.contains(QStringLiteral("D3")));
}

void tst_TExportacaoData::xlsxVazioEGrande()
{
    QTemporaryDir dir;
    // No rows: the header alone.
    TTabelaExportacao vazia = tabelaMista();
    // The columns stay, so the filter must shrink to A1:F1 and not vanish.
    vazia.Linhas.clear();
    const QString a = dir.filePath(QStringLiteral("vazia.xlsx"));
    TExportacaoData::Gravar(QStringLiteral("xls"), a, vazia);
    xlsx::Planilha p = xlsx::ler(a);
    QVERIFY2(p.ok, qPrintable(p.erro));
    QCOMPARE(p.ultimaLinha, 1);
    QCOMPARE(p.autoFiltro, QStringLiteral("A1:F1"));

    // A text longer than a cell holds is cut, not refused.
    TTabelaExportacao longa;
    longa.Colunas = {{QStringLiteral("Obs"), T::Texto}};
    // 32767 characters is the limit of a cell, so 7233 of these 40000 must go.
    longa.Linhas = {{QString(40000, u'x')}};
    const QString b = dir.filePath(QStringLiteral("longa.xlsx"));
    TExportacaoData::Gravar(QStringLiteral("xls"), b, longa);
    p = xlsx::ler(b);
    QVERIFY2(p.ok, qPrintable(p.erro));
    QCOMPARE(p.texto("A2").size(), 32767);
}

void tst_TExportacaoData::falhaNaoDeixaArquivo_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addRow("xls") << "xls";
    QTest::addRow("csv") << "csv";
}

void tst_TExportacaoData::falhaNaoDeixaArquivo()
{
    QFETCH(QString, ext);
    QTemporaryDir dir;
    {
        // The inner block ends the folder's lock before the second half of the test writes into
        // the same temporary folder.
        PastaSemEscrita pasta(dir);
        const QString arquivo = pasta.pasta + QStringLiteral("/x.") + TExportacaoData::ExtensaoArquivo(ext);
        QString erro;
        // When nothing is thrown, erro stays empty and the check for the path in it fails; an
        // exception of another type ends the test as a failure.
        try {
            TExportacaoData::Gravar(ext, arquivo, tabelaMista());
        } catch (const TextFile::Error &e) {
            erro = e.message();
        }
        QVERIFY2(erro.contains(arquivo), qPrintable(erro));
        QVERIFY(!QFile::exists(arquivo));
        // Hidden entries are listed too, so a temporary file left by the writer would show. The
        // fallback with a plain file has no folder to list.
        if (QFileInfo(pasta.pasta).isDir())
            QCOMPARE(QDir(pasta.pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A failed write leaves an earlier file as it was.
    const QString antigo = dir.filePath(QStringLiteral("antigo.") + TExportacaoData::ExtensaoArquivo(ext));
    {
        QFile f(antigo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("antes");
    }
    TTabelaExportacao demais;
    // A worksheet holds at most 16384 columns. The limit belongs to the workbook format, so only
    // xls is expected to refuse the table.
    demais.Colunas.resize(20000);
    if (ext == QLatin1String("xls"))
        QVERIFY_THROWS_EXCEPTION(TextFile::Error, TExportacaoData::Gravar(ext, antigo, demais));
    QCOMPARE(lerBytes(antigo), QByteArray("antes"));
}

void tst_TExportacaoData::extensaoDesconhecidaNaoGrava()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("x.txt"));
    // An unknown format is answered with false and not with an exception, which would fail the
    // test here.
    QVERIFY(!TExportacaoData::Gravar(QStringLiteral("txt"), arquivo, tabelaMista()));
    QVERIFY(!QFile::exists(arquivo));
}

QTEST_GUILESS_MAIN(tst_TExportacaoData)
#include "tst_TExportacaoData.moc"
