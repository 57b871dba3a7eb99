// The statement readers over the fixture files in extratos/: each NAME has NAME.expected
// beside it, the dump of its rows (LeitoresExtrato::Dump) or "ERRO: " and the message.
#include "data/Relogio.h"
#include "data/TextFile.h"
#include "import/LeitoresExtrato.h"
#include "import/TImportacaoCSV.h"
#include "import/TImportacaoOFX.h"
#include "import/TImportacaoQIF.h"
#include "import/TImportacaoTxt.h"
#include "import/TZqOFXReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Checks the statement readers at three levels: whole files turned into a dump and compared with
// stored text, single readers driven through Import and their data set, and the helpers that split
// fields, read tags and decode entities. Qt Test runs the private slots; a slot ending in _data
// fills the table from which its namesake fetches one row per run. Most tests take a reader from
// LeitoresExtrato, set FileName, call Import and then look at the state it left. The QIF tests
// also share the process-wide clock of Relogio, which has to be fixed before Import and released
// after it.
class tst_LeitoresExtrato : public QObject
{
    Q_OBJECT
private slots:
    void fixtures_data();
    void fixtures();
    void missingFile();
    void faultyFileLeavesNoRows();
    void txtRecognisesOfx_data();
    void txtRecognisesOfx();
    void csvHeaderMapping();
    void separarCampos_data();
    void separarCampos();
    void tagReaderDirectly();
    void entities_data();
    void entities();
    void oversizedFileRefused();
    void importDumpProgram();
    void qifLog();
    void qifWithoutLog();
    void qifLogKeepsTheFailingRecord();

private:
    // TALVORO_TESTS_DIR must expand to a string literal, since the compiler joins it with the rest
    // of the path.
    QString fixtureDir() const { return QStringLiteral(TALVORO_TESTS_DIR "/import/extratos"); }
};

namespace {

// Gives an empty string both for a file that cannot be opened and for an empty one, so a caller
// that needs the file must test for that. The file is opened without text mode, so line endings
// count in comparisons.
QString readUtf8(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Turns a reading error into text, so a faulty fixture is compared in the same way as a good one.
// The message ends in a line feed, which the .expected file needs too. Only EImportacao is caught;
// an exception outside that type goes on to the caller.
QString dumpOrError(const QString &path)
{
    try {
        return LeitoresExtrato::LerEDump(path);
    } catch (const EImportacao &e) {
        return QStringLiteral("ERRO: ") + e.message() + u'\n';
    }
}

} // namespace

void tst_LeitoresExtrato::fixtures_data()
{
    QTest::addColumn<QString>("file");
    const QDir dir(fixtureDir());
    // A wrong folder has to fail here, because entryList on it would just give no names and so no
    // rows to test.
    QVERIFY(dir.exists());
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        if (!name.endsWith(u".expected"))
            QTest::newRow(name.toUtf8().constData()) << dir.filePath(name);
}

void tst_LeitoresExtrato::fixtures()
{
    QFETCH(QString, file);
    const QString expected = readUtf8(file + QStringLiteral(".expected"));
    // Catches a fixture added without its dump, and also an empty dump.
    QVERIFY2(!expected.isEmpty(), "missing .expected file");
    // Read from a copy: the QIF reader writes its log beside the file.
    QTemporaryDir tmp;
    // The copy keeps the file's own name, since the path is all that LerEDump is given.
    const QString copy = tmp.filePath(QFileInfo(file).fileName());
    QVERIFY(QFile::copy(file, copy));
    const QString actual = dumpOrError(copy);
    // Compared by hand because QCOMPARE cuts long strings short in its message; noquote prints the
    // line breaks as they are, so both dumps can be read side by side.
    if (actual != expected) {
        qWarning().noquote() << "actual:\n" << actual << "\nexpected:\n" << expected;
        QFAIL("dump differs");
    }
}

void tst_LeitoresExtrato::missingFile()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("nao-existe.ofx"));
    std::unique_ptr<TImportacao> r(LeitoresExtrato::NovoLeitorOFX());
    r->FileName = path;
    try {
        r->Import();
        // Reached only if Import returns normally.
        QFAIL("no error");
    } catch (const TextFile::Error &e) {
        QVERIFY(e.message().startsWith(QStringLiteral("Não foi possível abrir o arquivo")));
    }
    QVERIFY(!r->GetDataSet()->active());

    // The tag readers, unlike Import above, report a file they cannot open by returning false,
    // with no exception.
    TZqOFXReader ofx;
    ofx.OFXFile = path;
    QVERIFY(!ofx.Process());
    QCOMPARE(ofx.Count(), 0);
    TZqOFCReader ofc;
    ofc.OFCFile = path;
    QVERIFY(!ofc.Process());
}

// A reader that read a good file and then a faulty one keeps nothing of either; the
// same reader reads a good file again afterwards.
void tst_LeitoresExtrato::faultyFileLeavesNoRows()
{
    const QDir dir(fixtureDir());
    std::unique_ptr<TImportacaoCSV> r(LeitoresExtrato::NovoLeitorCSV());
    r->FileName = dir.filePath(QStringLiteral("csv_utf8_bom.csv"));
    r->Import();
    QCOMPARE(r->GetDataSet()->recordCount(), 2);
    // Strings must be filled at this point, or finding it empty after the faulty file would prove
    // nothing.
    QVERIFY(!r->Strings.isEmpty());

    r->FileName = dir.filePath(QStringLiteral("csv_valor_vazio.csv"));
    QVERIFY_THROWS_EXCEPTION(EImportacao, r->Import());
    QVERIFY(!r->GetDataSet()->active());
    QVERIFY(r->Strings.isEmpty());

    r->FileName = dir.filePath(QStringLiteral("csv_utf8_bom.csv"));
    r->Import();
    QCOMPARE(r->GetDataSet()->recordCount(), 2);
    QCOMPARE(r->GetDataSet()->fieldCount(), 7);  // fields built once, not again
    // After a successful Import the rows stay readable until EndImport, which closes the data set
    // and empties Strings.
    r->EndImport();
    QVERIFY(!r->GetDataSet()->active());
    QVERIFY(r->Strings.isEmpty());
}

// The first line that is not blank decides: blank lines before OFXHEADER do no harm, but a
// statement row before it does. The case of the letters matters. An XML declaration alone is not
// enough, as the two XML rows start alike and differ only in what follows.
void tst_LeitoresExtrato::txtRecognisesOfx_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ofx");
    QTest::addRow("OFX 1 header") << "OFXHEADER:100\n<OFX>\n" << true;
    QTest::addRow("after blank lines") << "\n  \nOFXHEADER:100\n" << true;
    QTest::addRow("XML OFX") << "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?>\n<OFX>\n" << true;
    QTest::addRow("header in lower case") << "ofxheader:100\n" << false;
    QTest::addRow("plain XML") << "<?xml version=\"1.0\"?>\n<root/>\n" << false;
    QTest::addRow("OFXHEADER later") << "05/03/2024;x;1,00\nOFXHEADER:100\n" << false;
}

void tst_LeitoresExtrato::txtRecognisesOfx()
{
    QFETCH(QString, text);
    QFETCH(bool, ofx);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("extrato.txt"));
    TextFile::write(path, text);
    std::unique_ptr<TImportacaoTxt> r(LeitoresExtrato::NovoLeitorTxt());
    r->FileName = path;
    try {
        r->Import();
    } catch (const EImportacao &) {
        // An exception is accepted only for text that is not OFX; the return then skips the checks
        // on a finished reading.
        QVERIFY(!ofx);  // text that is neither may be a faulty text layout
        return;
    }
    QCOMPARE(r->IsOfx(), ofx);
    // Lines recognised as OFX must not turn up as rows of the text layout.
    if (ofx)
        QCOMPARE(r->GetDataSet()->recordCount(), 0);
}

void tst_LeitoresExtrato::csvHeaderMapping()
{
    std::unique_ptr<TImportacaoCSV> r(LeitoresExtrato::NovoLeitorCSV());
    r->FileName = QDir(fixtureDir()).filePath(QStringLiteral("csv_utf8_bom.csv"));
    r->Import();
    // The two lists run in parallel: "Descrição" at index 0 maps to HISTORICO at index 0. A column
    // without a match keeps its name and gains "_not_found", as Saldo does. The first name is
    // equal only if no byte order mark is left in front of it.
    QCOMPARE(r->FHeaderCols, QStringList({"Descrição", "Data", "Valor (em R$)", "Saldo"}));
    QCOMPARE(r->FMappedCols, QStringList({"HISTORICO", "DATA", "VALOR", "Saldo_not_found"}));
    QCOMPARE(r->SeparadorUsado(), QChar(u';'));

    // The same reader goes on to a second file, so separator and mapping must be worked out anew:
    // the semicolon gives way to a tab and four columns to six.
    r->FileName = QDir(fixtureDir()).filePath(QStringLiteral("csv_tab_1252.csv"));
    r->Import();
    QCOMPARE(r->SeparadorUsado(), QChar(u'\t'));
    QCOMPARE(r->FMappedCols,
             QStringList({"DATA", "HISTORICO", "VALOR", "FAVORECIDO", "PCONTA", "CCUSTO"}));
}

// Two separators always make three fields, and an empty line makes one empty field. A quote has
// its special meaning only at the start of a field: a"b stays as it is. Inside quotes a separator
// is plain text and a doubled quote stands for one, so "diz ""oi""" gives diz "oi". An unclosed
// quote takes the rest of the line, and text after a closing quote is added to the field.
void tst_LeitoresExtrato::separarCampos_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::addRow("plain") << "a;b;c" << QStringList{"a", "b", "c"};
    QTest::addRow("blanks kept") << " a ; b" << QStringList{" a ", " b"};
    QTest::addRow("empty fields") << ";;" << QStringList{"", "", ""};
    QTest::addRow("empty line") << "" << QStringList{""};
    QTest::addRow("quoted delimiter") << "\"a;b\";c" << QStringList{"a;b", "c"};
    QTest::addRow("doubled quote") << "\"diz \"\"oi\"\"\";x" << QStringList{"diz \"oi\"", "x"};
    QTest::addRow("unclosed quote") << "\"abc;d" << QStringList{"abc;d"};
    QTest::addRow("text after closing quote") << "\"ab\"cd;e" << QStringList{"abcd", "e"};
    QTest::addRow("quote inside plain field") << "a\"b;c" << QStringList{"a\"b", "c"};
}

void tst_LeitoresExtrato::separarCampos()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    // Filled beforehand to show that SepararCampos replaces the contents of the list and does not
    // append to them.
    QStringList out{"left over"};
    TImportacao::SepararCampos(line, out, u';');
    QCOMPARE(out, fields);
}

void tst_LeitoresExtrato::tagReaderDirectly()
{
    const QDir dir(fixtureDir());
    TZqOFXReader ofx;
    ofx.OFXFile = dir.filePath(QStringLiteral("ofx1_sgml_1252.ofx"));
    QVERIFY(ofx.Process());
    QCOMPARE(ofx.Count(), 4);
    QCOMPARE(ofx.Get(0).MovType, QStringLiteral("DEBIT"));
    QCOMPARE(ofx.Get(0).MovDate, QDate(2024, 3, 5));
    // The raw integer is compared, so no rounding can hide a difference.
    QCOMPARE(ofx.Get(0).Value.raw(), qint64(-12507500));
    // The document number is text; as a number it would lose its leading zeros.
    QCOMPARE(ofx.Get(0).Document, QStringLiteral("000123"));
    QCOMPARE(ofx.Get(0).Desc, QStringLiteral("PAGTO CONTA LUZ - CEMIG DISTRIBUIÇÃO"));

    ofx.OFXFile = dir.filePath(QStringLiteral("ofx_sem_inicio.ofx"));
    // A file without a start is answered with false, while the unclosed block further down throws;
    // in both cases the count must fall to 0.
    QVERIFY(!ofx.Process());
    QCOMPARE(ofx.Count(), 0);

    // A faulty file leaves no items of an earlier one.
    ofx.OFXFile = dir.filePath(QStringLiteral("ofx1_sgml_1252.ofx"));
    // Read again because the count is already 0 here; without items to lose, the check after the
    // exception would prove nothing.
    QVERIFY(ofx.Process());
    ofx.OFXFile = dir.filePath(QStringLiteral("ofx_bloco_aberto.ofx"));
    QVERIFY_THROWS_EXCEPTION(EImportacao, ofx.Process());
    QCOMPARE(ofx.Count(), 0);

    TZqOFCReader ofc;
    ofc.OFCFile = dir.filePath(QStringLiteral("ofc_acentos.ofc"));
    QVERIFY(ofc.Process());
    QCOMPARE(ofc.Count(), 3);
    // MovType is a number in the OFC reader, where the OFX reader has text such as DEBIT.
    QCOMPARE(ofc.Get(0).MovType, 1);
    QCOMPARE(ofc.Get(1).MovType, 0);  // "x" is not a number
    QCOMPARE(ofc.Get(0).Value.raw(), qint64(-800000));
}

void tst_LeitoresExtrato::entities_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addRow("named") << "A &amp; B &lt;c&gt; &quot;d&quot; &apos;e&apos;" << "A & B <c> \"d\" 'e'";
    // Decimal 233 and hexadecimal E9 are the same character, é, and the X may be a capital: 41 in
    // hexadecimal is A.
    QTest::addRow("numeric") << "&#233;&#xE9;&#X41;" << "ééA";
    // 128512 is 1F600 in hexadecimal, above FFFF, so the result takes two UTF-16 units in the
    // string.
    QTest::addRow("beyond the plane") << "&#128512;" << QString::fromUcs4(U"\U0001F600");
    QTest::addRow("unknown kept") << "&nbsp; & ;" << "&nbsp; & ;";
    // Each number names no usable character: zero, a lone surrogate, 1114112, which is one past
    // the last code point 10FFFF, and 12a, which is not decimal. The text then stays exactly as it
    // was.
    QTest::addRow("bad numbers kept") << "&#0;&#xD800;&#1114112;&#12a;" << "&#0;&#xD800;&#1114112;&#12a;";
    QTest::addRow("far semicolon") << "R&D department; x" << "R&D department; x";
}

void tst_LeitoresExtrato::entities()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(OfxTags::DecodificarEntidades(in), out);
}

void tst_LeitoresExtrato::oversizedFileRefused()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("grande.ofx"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One byte over the limit, so the size alone must cause the refusal.
    QVERIFY(f.resize(TImportacao::MaxFileSize + 1));  // sparse: nothing is written
    f.close();
    std::unique_ptr<TImportacao> r(LeitoresExtrato::NovoLeitorOFX());
    r->FileName = path;
    try {
        r->Import();
        QFAIL("no error");
    } catch (const EImportacao &e) {
        // The message is checked because a file of zeros could also be refused for its contents,
        // which would not test the limit.
        QVERIFY(e.message().contains(QStringLiteral("grande demais")));
    }
}

void tst_LeitoresExtrato::importDumpProgram()
{
    // The program is looked for beside the test's own executable.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/import-dump");
    if (!QFile::exists(program))
        QSKIP("import-dump not built");
    const QDir dir(fixtureDir());
    QProcess p;
    // The format is named here, yet the output must equal the same .expected file that fixtures()
    // uses with only a path given.
    p.start(program, {QStringLiteral("--format"), QStringLiteral("ofx"), dir.filePath(QStringLiteral("txt_ofx.txt"))});
    // Waits up to 60 seconds; false also means that the program did not start.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             readUtf8(dir.filePath(QStringLiteral("txt_ofx.txt.expected"))));

    // A faulty file gives exit code 1, nothing on standard output, and the bare message on
    // standard error, without the "ERRO: " that dumpOrError puts before it.
    p.start(program, {dir.filePath(QStringLiteral("txt_campos.txt"))});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString());
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QStringLiteral("Linha 2: campos insuficientes.\n"));
}

void tst_LeitoresExtrato::qifLog()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("extrato.qif"));
    QVERIFY(QFile::copy(QDir(fixtureDir()).filePath(QStringLiteral("qif_banco.qif")), path));
    // The log's name is made from the clock, so the time must be fixed before Import: 5 March
    // 2024, 14:07:09 becomes 20240305-140709.
    Relogio::Fixar(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    std::unique_ptr<TImportacaoQIF> r(LeitoresExtrato::NovoLeitorQIF());
    r->FileName = path;
    r->Import();
    // Released before the comparisons, because a failing QCOMPARE leaves the method at once and
    // the clock would stay fixed for the tests that follow.
    Relogio::Soltar();
    QCOMPARE(r->GetDataSet()->recordCount(), 1);
    const QString log = tmp.filePath(QStringLiteral("QIF-Log_20240305-140709.log"));
    QCOMPARE(r->ArquivoLog(), log);
    const QStringList lines = TextFile::readLines(log);
    // Each LC line repeats a line of the file, and DataEx shows the date after day and month
    // change places: 01/15/2024 becomes 15/01/2024. The blanks at the end of "PMercado " and "End.
    // " are part of the expected text.
    const QStringList expected{
        "QIF log:", "> !Type:Bank", "> LC:D01/15/2024", "> DataEx:15/01/2024", "> LC:T-150.00", "> LC:PMercado ",
        "> LC:LAlimentação/Casa", "> LC:N123", "> LC:MCompra do mês", "> LC:CX", "> Count: 9", "> FCount: 9",
        "> End. "};
    QCOMPARE(lines, expected);
}

// The log's name taken by a folder stands for a folder that cannot be written (the tests
// run as root, for whom permissions do not stop a write): the rows come, the log does not.
void tst_LeitoresExtrato::qifWithoutLog()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("extrato.qif"));
    QVERIFY(QFile::copy(QDir(fixtureDir()).filePath(QStringLiteral("qif_divisoes.qif")), path));
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("QIF-Log_20240305-140709.log")));
    // Must be the same time as in the folder's name above, or the log would find its name free.
    Relogio::Fixar(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    std::unique_ptr<TImportacaoQIF> r(LeitoresExtrato::NovoLeitorQIF());
    r->FileName = path;
    r->Import();
    Relogio::Soltar();
    QCOMPARE(r->GetDataSet()->recordCount(), 9);
    // An empty ArquivoLog tells the caller that no log was written. The listing below counts files
    // only, so it leaves out the folder and would show a log written under another name.
    QCOMPARE(r->ArquivoLog(), QString());
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"extrato.qif"});
}

// The log is written a record at a time; a reading error still leaves the lines that led
// to it in the file.
void tst_LeitoresExtrato::qifLogKeepsTheFailingRecord()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("extrato.qif"));
    QVERIFY(QFile::copy(QDir(fixtureDir()).filePath(QStringLiteral("qif_data_invalida.qif")), path));
    Relogio::Fixar(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    std::unique_ptr<TImportacaoQIF> r(LeitoresExtrato::NovoLeitorQIF());
    r->FileName = path;
    QVERIFY_THROWS_EXCEPTION(EImportacao, r->Import());
    Relogio::Soltar();
    // The second date is logged after the swap, as 15/13/2024, before month 13 is refused. The
    // list stops there: the Count and End lines belong to a reading that finishes.
    const QStringList expected{"QIF log:", "> !Type:Bank", "> LC:D01/15/2024", "> DataEx:15/01/2024",
                               "> LC:T-1.00", "> LC:D13/15/2024", "> DataEx:15/13/2024"};
    // The reader still exists while the log is read, so the lines must have reached the file
    // without waiting for its destructor.
    QCOMPARE(TextFile::readLines(tmp.filePath(QStringLiteral("QIF-Log_20240305-140709.log"))), expected);
}

// Creates a QCoreApplication without any GUI, which applicationDirPath needs. The moc file is
// included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(tst_LeitoresExtrato)
#include "tst_LeitoresExtrato.moc"
