// The generic importer without widgets: the CSV parser (encodings, header, cells), the
// table mapper's header matching, and the controller through the payees module's import
// on a real data file, the wizard replaced by a stand-in that maps columns by their
// headers and imports.

#include "contacts/ClientesFixture.h"
#include "DialogosTeste.h"
#include "KitTestResponder.h"

#include "data/TextFile.h"
#include "import/TznCSVFileParser.h"
#include "import/TznImporterController.h"

#include <QFile>
#include <QtTest>

using namespace clientes;
using E = TextFile::Encoding;

// Registers the encoding enum with the meta-type system, so QTest::addColumn and QFETCH can carry
// it through the data tables below.
Q_DECLARE_METATYPE(TextFile::Encoding)

class tst_TznImporterController : public QObject
{
    Q_OBJECT

private:
    // init opens it and cleanup closes it around each test run, so a test can count on an open
    // database but not on rows left by another test.
    Fixture d;
    std::unique_ptr<GuardaDialogos<TClienteData>> m_guarda;
    std::unique_ptr<KitTestResponder> m_user;
    // The stand-in wizard's file, and what it does around the import.
    QString m_arquivo;
    // Runs after the columns are mapped and before Import, which is the moment to hang callbacks
    // on the controller. Tests store lambdas here that capture their locals by reference. That
    // holds because the import runs inside the test function and init clears the member before the
    // next one.
    std::function<void(TznImporterController &)> m_antes;
    int m_resultado = -1;

    // Writes the bytes untouched: the file is not opened in text mode, so line ends and byte-order
    // marks reach the parser exactly as the test spelled them. A second call with the same name
    // replaces the file. The QFile closes on return, so the caller can hand the path straight to a
    // parser.
    QString escrever(const QString &nome, const QByteArray &bytes)
    {
        const QString caminho = d.file->folder() + u'/' + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return caminho;
    }
    QString csv(const QString &nome, const QString &texto) { return escrever(nome, TextFile::toWindows1252(texto)); }
    // Every column mapped as the wizard proposes it (a field goes to the first column).
    static void mapearPorCabecalho(TznImporterController &c)
    {
        // The table has columns only after OpenFile, so the file must be opened before this is
        // called. Headings are read from displayLabel, since the field names are just column_1,
        // column_2 and so on.
        TDataSet &t = c.FileParser().MemTable();
        QSet<TznFieldMap *> usados;
        c.ClearColFieldMap();
        for (int i = 0; i < t.fieldCount(); ++i)
            if (TznFieldMap *m = c.TableMapper().GetFieldMap(t.field(i).displayLabel()); m && !usados.contains(m)) {
                // A later column whose heading leads to the same field map stays unmapped, as does
                // one whose heading has no field map at all.
                usados.insert(m);
                c.AddColFieldMap(i, m);
            }
    }
    bool importar(const QString &arquivo)
    {
        m_arquivo = arquivo;
        return d.dados->ImportarCliente();
    }
    // The first matching row, or an empty list when there is none. Reading past an empty list
    // gives null variants, which convert to 0, so a check for 0 or null needs a check of some
    // other value beside it to show that the row exists.
    QVariantList cliente(const QString &condicao, const QString &colunas)
    {
        return d.committed(QStringLiteral("select ") + colunas + QStringLiteral(" from CLIENTE where ") + condicao)
            .value(0);
    }

private slots:
    // QtTest runs this before each test function and again before each data row.
    void init()
    {
        QVERIFY(d.abrir());
        m_guarda = std::make_unique<GuardaDialogos<TClienteData>>();
        m_user = std::make_unique<KitTestResponder>();
        m_antes = nullptr;
        m_resultado = -1;
        // The order matters: opening the file creates the columns that the mapping walks, and
        // m_antes must have set its callbacks before Import starts.
        TrocarDialogo<TClienteData>(&TDialogosCliente::AssistenteImportar, [this](TznImporterController &c) {
            c.FileParser().FileName = m_arquivo;
            c.FileParser().OpenFile();
            mapearPorCabecalho(c);
            if (m_antes)
                m_antes(c);
            m_resultado = c.Import();
            // The same answer whatever Import returned, so cancelled and empty imports still make
            // ImportarCliente return true.
            return 1;
        });
    }
    // A failed QVERIFY returns from the test at once, so teardown belongs here, where QtTest runs
    // it anyway. Things are released in the reverse of the order init made them, the database
    // last.
    void cleanup()
    {
        m_user.reset();
        m_guarda.reset();
        d.fechar();
    }

    // QtTest finds the table by name: the slot called like the test plus _data supplies its rows,
    // so both must be renamed together.
    void codificacoes_data();
    void codificacoes();
    void detectarCodificacao_data();
    void detectarCodificacao();
    void parserCelulas();
    void parserSemCabecalhoEArquivoAusente();
    void cabecalhos();
    void criarSemParserOuDataSet();
    void novosFavorecidos();
    void chaves();
    void lotesDeGravacao();
    void cancelar();
    void semLinhas();
    void erroDoBanco();
};

// Each of the six encodings over "Açougue", with and without a byte-order mark.
void tst_TznImporterController::codificacoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextFile::Encoding>("codificacao");
    QTest::addColumn<QString>("esperado");
    const QString texto = QStringLiteral("Nome\r\nAçougue\r\n");
    const QByteArray ansi = TextFile::toWindows1252(texto);
    QTest::newRow("ANSI") << ansi << E::Windows1252 << QStringLiteral("Açougue");
    // ASCII turns each byte above 127 into a question mark. In Windows-1252 the ç is the single
    // byte E7, hence one mark.
    QTest::newRow("ASCII") << ansi << E::Ascii << QStringLiteral("A?ougue");
    // In UTF-8 the ç takes two bytes, C3 A7, hence two marks.
    QTest::newRow("ASCII de UTF-8") << texto.toUtf8() << E::Ascii << QStringLiteral("A??ougue");
    QTest::newRow("UTF-8") << texto.toUtf8() << E::Utf8 << QStringLiteral("Açougue");
    QTest::newRow("UTF-8 com BOM") << QByteArray("\xEF\xBB\xBF") + texto.toUtf8() << E::Utf8
                                   << QStringLiteral("Açougue");
    // UTF-7 writes ç as the base64 of its UTF-16 unit: 00E7 gives AOc, between a plus and a minus.
    QTest::newRow("UTF-7") << QByteArray("Nome\r\nA+AOc-ougue\r\n") << E::Utf7 << QStringLiteral("Açougue");
    // The same scheme applied to the byte-order mark: FEFF gives /v8.
    QTest::newRow("UTF-7 com BOM") << QByteArray("+/v8-Nome\r\nA+AOc-ougue\r\n") << E::Utf7
                                   << QStringLiteral("Açougue");
    QTest::newRow("UTF-7 do codificador") << TextFile::toUtf7(texto) << E::Utf7 << QStringLiteral("Açougue");
    // encode puts a two-byte mark in front for UTF-16, and mid(2) cuts it off to get the unmarked
    // case. The big-endian rows do the same.
    QTest::newRow("Unicode") << TextFile::encode(texto, E::Utf16LE).mid(2) << E::Utf16LE << QStringLiteral("Açougue");
    QTest::newRow("Unicode com BOM") << TextFile::encode(texto, E::Utf16LE) << E::Utf16LE << QStringLiteral("Açougue");
    QTest::newRow("Big Endian") << TextFile::encode(texto, E::Utf16BE).mid(2) << E::Utf16BE
                                << QStringLiteral("Açougue");
    QTest::newRow("Big Endian com BOM") << TextFile::encode(texto, E::Utf16BE) << E::Utf16BE
                                        << QStringLiteral("Açougue");
}

void tst_TznImporterController::codificacoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextFile::Encoding, codificacao);
    QFETCH(QString, esperado);
    TznCSVFileParser p;
    p.FileName = escrever(QStringLiteral("cod.csv"), bytes);
    // The encoding is passed in, so nothing is detected here. The rows with a mark check that it
    // is dropped even when the encoding was chosen by the caller.
    QVERIFY(p.OpenFile(codificacao));
    TDataSet &t = p.MemTable();
    QCOMPARE(t.fieldCount(), 1);
    QCOMPARE(t.field(0).displayLabel(), QStringLiteral("Nome"));  // no mark left on the header
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.field(0).asString(), esperado);
}

void tst_TznImporterController::detectarCodificacao_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextFile::Encoding>("detectada");
    const QString texto = QStringLiteral("Nome\nAçougue\n");
    // The byte E7 would open a three-byte UTF-8 sequence, but the letter o that follows cannot
    // continue one. The text is therefore not UTF-8 and counts as Windows-1252.
    QTest::newRow("ANSI") << TextFile::toWindows1252(texto) << E::Windows1252;
    // Plain ASCII bytes read the same in either encoding; the expected answer is Windows-1252.
    QTest::newRow("só ASCII") << QByteArray("Nome\nAcougue\n") << E::Windows1252;
    // Without a mark only the content can tell: C3 A7 is a well-formed UTF-8 pair.
    QTest::newRow("UTF-8 sem BOM") << texto.toUtf8() << E::Utf8;
    // A marked file is reported as Utf8Bom, a different value from the Utf8 of the row above.
    QTest::newRow("UTF-8 com BOM") << QByteArray("\xEF\xBB\xBF") + texto.toUtf8() << E::Utf8Bom;
    QTest::newRow("Unicode") << TextFile::encode(texto, E::Utf16LE) << E::Utf16LE;
    QTest::newRow("Big Endian") << TextFile::encode(texto, E::Utf16BE) << E::Utf16BE;
}

void tst_TznImporterController::detectarCodificacao()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextFile::Encoding, detectada);
    TznCSVFileParser p;
    p.FileName = escrever(QStringLiteral("det.csv"), bytes);
    // Called without an encoding, OpenFile detects it and leaves the answer in FileEncoding.
    QVERIFY(p.OpenFile());
    QCOMPARE(p.FileEncoding, detectada);
    p.MemTable().first();
    // Only the plain ASCII row begins with these bytes. In the others a mark comes first or the A
    // is followed by a byte of the ç.
    QCOMPARE(p.MemTable().field(0).asString(), bytes.startsWith("Nome\nAc") ? QStringLiteral("Acougue")
                                                                              : QStringLiteral("Açougue"));
}

void tst_TznImporterController::parserCelulas()
{
    const QString longo(300, u'x');
    TznCSVFileParser p;
    // Besides the header there are three real rows: a quoted cell holding the separator, with a
    // long cell and a blank one; a row with one cell; and a row with five. The empty line and the
    // line of spaces between them must not count.
    p.FileName = csv(QStringLiteral("celulas.csv"),
                     QStringLiteral("Nome;Obs;Cidade\n\"Silva; Filhos\";") + longo
                         + QStringLiteral(";  \n\n   \nSó nome\nA;B;C;D;E\n"));
    QVERIFY(p.OpenFile());
    TDataSet &t = p.MemTable();
    QCOMPARE(t.fieldCount(), 3);
    // Field names are numbered by position from 1, and the heading becomes the display label.
    // Lower-casing keeps the letter case of the name out of the check.
    QCOMPARE(t.field(0).fieldName().toLower(), QStringLiteral("column_1"));
    QCOMPARE(t.field(2).displayLabel(), QStringLiteral("Cidade"));
    // Blank lines are no records.
    QCOMPARE(t.recordCount(), 3);
    t.first();
    QCOMPARE(t.field(0).asString(), QStringLiteral("Silva; Filhos"));
    QCOMPARE(t.field(1).asString(), longo);  // kept whole
    QVERIFY(t.field(2).isNull());             // blanks only: null
    t.next();
    QCOMPARE(t.field(0).asString(), QStringLiteral("Só nome"));
    // A row shorter than the header leaves its missing cells null.
    QVERIFY(t.field(1).isNull());
    t.next();
    QCOMPARE(t.field(2).asString(), QStringLiteral("C"));  // D and E have no column
    QVERIFY(!p.EmptyFile());
}

void tst_TznImporterController::parserSemCabecalhoEArquivoAusente()
{
    TznCSVFileParser p;
    // Both settings shape the columns, so they are set before OpenFile. Without a header line each
    // column is called the caption, a space and its number from 1.
    p.DefColumnCaption = QStringLiteral("Coluna");
    p.FirstLineAsCols = false;
    p.FileName = csv(QStringLiteral("sem.csv"), QStringLiteral("Nome;CPF\nAna;1\n"));
    QVERIFY(p.OpenFile());
    TDataSet &t = p.MemTable();
    QCOMPARE(t.field(0).displayLabel(), QStringLiteral("Coluna 1"));
    QCOMPARE(t.field(1).displayLabel(), QStringLiteral("Coluna 2"));
    QCOMPARE(t.recordCount(), 2);  // the first line is a row
    t.first();
    QCOMPARE(t.field(0).asString(), QStringLiteral("Nome"));

    // Reading a file that vanished: the parser's text, and the old rows gone.
    p.FileName = d.file->folder() + QStringLiteral("/nao-existe.csv");
    try {
        p.OpenFile();
        // Reached only if OpenFile did not throw. QFAIL returns from the test.
        QFAIL("no error");
    } catch (const TextFile::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("File not found: ") + p.FileName);
    }
    TznCSVFileParser vazio;
    vazio.FileName = csv(QStringLiteral("vazio.csv"), QString());
    QVERIFY(vazio.OpenFile());
    QVERIFY(vazio.EmptyFile());
    // A file of zero bytes may leave the table closed or open without rows; either is accepted.
    QVERIFY(!vazio.MemTable().active() || vazio.MemTable().isEmpty());
}

void tst_TznImporterController::cabecalhos()
{
    std::unique_ptr<TznImporterController> c = d.dados->CriarImportadorClientes();
    TznTableMapper &m = c->TableMapper();
    // An unknown heading gives an empty string instead of a null pointer, so it can be compared
    // like the others.
    auto nome = [&m](const QString &h) {
        TznFieldMap *f = m.GetFieldMap(h);
        return f ? f->FieldName : QString();
    };
    QCOMPARE(nome(QStringLiteral("RAZÃO SOCIAL")), QStringLiteral("Razao_Social"));
    QCOMPARE(nome(QStringLiteral(" Cliente ")), QStringLiteral("Nome"));
    QCOMPARE(nome(QStringLiteral("C.P.F.")), QStringLiteral("Cpf"));
    QCOMPARE(nome(QStringLiteral("Município")), QString());  // the heading is kept with its accent
    QCOMPARE(nome(QStringLiteral("Identidade")), QStringLiteral("rg"));
    QCOMPARE(m.GetFieldMap(QStringLiteral("Contato"))->DisplayLabel(), QStringLiteral("Contato"));
    // The option text is translated to the value stored in the field. A text that is no option
    // gives a null variant, which is how the import knows to leave the field alone.
    QCOMPARE(m.GetFieldMap(QStringLiteral("Pessoa"))->GetValueOption(QStringLiteral("Pessoa Jurídica")), QVariant(1));
    QVERIFY(m.GetFieldMap(QStringLiteral("Pessoa"))->GetValueOption(QStringLiteral("talvez")).isNull());
    // The list is compared in order, so moving a key fails the test as much as dropping one.
    QCOMPARE(c->KeyFields(), QStringList({"cnpj", "cpf", "nome", "razao_social"}));
}

void tst_TznImporterController::criarSemParserOuDataSet()
{
    TDataSet ds;
    // Returns the text of the exception, or an empty string if nothing was thrown, which then
    // fails the comparison. The texts are matched letter for letter, so they change together with
    // the controller's.
    auto erro = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    QCOMPARE(erro([&] { TznImporterController c(QString(), QStringLiteral("X"), nullptr, &ds); }),
             QStringLiteral("FileParser can not be nil."));
    QCOMPARE(erro([&] { TznImporterController c(QString(), QStringLiteral("X"), std::make_unique<TznCSVFileParser>(),
                                                 nullptr); }),
             QStringLiteral("TagetDataSet can not be nil."));
}

void tst_TznImporterController::novosFavorecidos()
{
    const int saoPaulo = d.valor(QStringLiteral("select ID from CIDADE where CODIGO_IBGE = '3550308'")).toInt();
    // 254 characters in all, longer than the 200 the address column keeps.
    const QString longo = QStringLiteral("Rua ") + QString(250, u'a');
    // Ana's cells all translate, except the one under Município, which has no field. Bia has an
    // unknown kind, a city without accents and a date that does not exist. Caio gives a one-letter
    // kind and an unknown city. The last two rows also stop short of the header.
    QVERIFY(importar(csv(QStringLiteral("novos.csv"),
                         QStringLiteral("Nome;Tipo;Pessoa;Cidade;Nascimento;Sexo;Endereço;Município;País\n"
                                        "Ana;Fornecedor;pj;São Paulo;03/04/1985;homem;")
                             + longo
                             + QStringLiteral(";x;Brasil\n"
                                              "Bia;talvez;Física;SAO PAULO;31/02/1985;;Rua B\n"
                                              "Caio;t;0;Cidade Nenhuma\n"))));
    QCOMPARE(m_resultado, 0);
    QCOMPARE(d.contar(QStringLiteral("CLIENTE"), QStringLiteral("IMPORTADO = 1")), 3);
    QVariantList ana = cliente(QStringLiteral("NOME = 'Ana'"),
                               QStringLiteral("TIPO_CLIENTE, TIPO_PESSOA, CIDADE_ID, NASCIMENTO, SEXO, ENDERECO, "
                                              "PAIS_CODIGO, INATIVO, ENVIA_MAIL, DEPENDENTES, CRIADO"));
    QCOMPARE(ana.value(0).toInt(), 1);
    QCOMPARE(ana.value(1).toInt(), 1);
    QCOMPARE(ana.value(2).toInt(), saoPaulo);
    // Dates are read day first: 03/04/1985 is 3 April.
    QCOMPARE(ana.value(3).toDateTime().date(), QDate(1985, 4, 3));
    QCOMPARE(ana.value(4).toInt(), 1);
    QCOMPARE(ana.value(5).toString(), longo.left(200));  // cut to the column
    QCOMPARE(ana.value(6).toInt(), 1058);
    QCOMPARE(ana.value(7).toInt(), 0);
    QCOMPARE(ana.value(8).toInt(), 0);
    QCOMPARE(ana.value(9).toInt(), 0);
    QVERIFY(!ana.value(10).isNull());
    // Values that do not translate leave their field alone: the kind gets the post rule's 0,
    // the date and the sex stay as the defaults left them.
    QVariantList bia = cliente(QStringLiteral("NOME = 'Bia'"), QStringLiteral("TIPO_CLIENTE, TIPO_PESSOA, CIDADE_ID, "
                                                                              "NASCIMENTO, SEXO"));
    QCOMPARE(bia.value(0).toInt(), 0);
    QCOMPARE(bia.value(1).toInt(), 0);
    // SAO PAULO finds the same city as São Paulo, so the lookup ignores case and accents.
    QCOMPARE(bia.value(2).toInt(), saoPaulo);
    QVERIFY(bia.value(3).isNull());
    QCOMPARE(bia.value(4).toInt(), 0);
    QVariantList caio = cliente(QStringLiteral("NOME = 'Caio'"), QStringLiteral("TIPO_CLIENTE, TIPO_PESSOA, CIDADE_ID"));
    // The single letter t is enough to pick kind 4.
    QCOMPARE(caio.value(0).toInt(), 4);
    QCOMPARE(caio.value(1).toInt(), 0);
    // A city that is not found leaves the reference null, and the row is still imported.
    QVERIFY(caio.value(2).isNull());
}

void tst_TznImporterController::chaves()
{
    NovoCliente maria;
    maria.nome = QStringLiteral("Maria");
    maria.cpf = QStringLiteral("123.456.789-09");
    maria.telefone = QStringLiteral("1111");
    const int idMaria = d.cliente(maria);
    NovoCliente semCnpj;
    semCnpj.nome = QStringLiteral("Sem documento");
    semCnpj.tipoPessoa = 1;
    semCnpj.cnpj = QStringLiteral("");
    const int idSem = d.cliente(semCnpj);
    // Sets the stamp far back, so that an update made by the import shows as a later time.
    d.exec(QStringLiteral("update CLIENTE set ATUALIZADO = '2020-01-01 10:00'"));
    const int antes = d.contar(QStringLiteral("CLIENTE"));
    // Whatever condition an earlier edit left on the payee dataset.
    d.dados->qrCliente.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("cli.id = -1"));
    // Leaves the dataset open under a condition that would hide Maria. The import has to find her
    // all the same, and the last check wants the dataset closed.
    d.dados->qrCliente.open();

    // The first row has a new name but Maria's CPF, so it updates her. The second has a blank
    // CNPJ, an empty CPF and a name nobody has, so it is inserted. Two rows therefore add one
    // payee.
    QVERIFY(importar(csv(QStringLiteral("chaves.csv"),
                         QStringLiteral("Nome;CNPJ;CPF;Telefone\n"
                                        "Maria Souza;;123.456.789-09;2222\n"
                                        "Outro;  ;;3333\n"))));
    QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes + 1);
    QVariantList m = cliente(QStringLiteral("ID = %1").arg(idMaria), QStringLiteral("NOME, TELEFONE, ATUALIZADO, IMPORTADO"));
    QCOMPARE(m.value(0).toString(), QStringLiteral("Maria Souza"));
    QCOMPARE(m.value(1).toString(), QStringLiteral("2222"));
    QVERIFY(m.value(2).toDateTime() > QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
    QCOMPARE(m.value(3).toInt(), 0);  // an update leaves the import mark
    // Empty CNPJ and CPF match nothing: the payee with an empty CNPJ is untouched.
    QVariantList s = cliente(QStringLiteral("ID = %1").arg(idSem), QStringLiteral("NOME, TELEFONE"));
    QCOMPARE(s.value(0).toString(), QStringLiteral("Sem documento"));
    QVERIFY(s.value(1).isNull());
    const QVariantList outro = cliente(QStringLiteral("NOME = 'Outro'"), QStringLiteral("TELEFONE, IMPORTADO"));
    QCOMPARE(outro.value(0).toString(), QStringLiteral("3333"));
    QCOMPARE(outro.value(1).toInt(), 1);
    QVERIFY(!d.dados->qrCliente.active());
}

void tst_TznImporterController::lotesDeGravacao()
{
    QString texto = QStringLiteral("Nome\n");
    for (int i = 1; i <= 250; ++i)
        texto += QStringLiteral("Lote %1\n").arg(i);
    const int antes = d.contar(QStringLiteral("CLIENTE"));
    QMap<int, int> gravados;
    m_antes = [&](TznImporterController &c) {
        c.OnImportItem = [&](TznImporterController &, int aRow, int aRowCount) {
            // Inside the lambda a failing QCOMPARE leaves only the callback. The failure is
            // recorded, but the import goes on.
            QCOMPARE(aRowCount, 250);
            if (aRow == 99 || aRow == 100 || aRow == 198 || aRow == 199)
                gravados.insert(aRow, d.contar(QStringLiteral("CLIENTE")) - antes);
        };
    };
    QVERIFY(importar(csv(QStringLiteral("lotes.csv"), texto)));
    // Rows are committed 99 at a time. At row 99 nothing is visible yet, at row 100 the first 99
    // are, and the count stays there until row 199 shows 198. The 52 rows left over are committed
    // at the end, which the total below confirms.
    QCOMPARE(gravados.value(99), 0);
    QCOMPARE(gravados.value(100), 99);
    QCOMPARE(gravados.value(198), 99);
    QCOMPARE(gravados.value(199), 198);
    QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes + 250);
}

void tst_TznImporterController::cancelar()
{
    QString texto = QStringLiteral("Nome\n");
    for (int i = 1; i <= 250; ++i)
        texto += QStringLiteral("Lote %1\n").arg(i);
    const int antes = d.contar(QStringLiteral("CLIENTE"));
    int ultima = 0;
    m_antes = [&](TznImporterController &c) {
        c.OnImportItem = [&](TznImporterController &s, int aRow, int) {
            ultima = aRow;
            // Cancelling from inside the callback stops the loop at this row: the callback is not
            // called again, so ultima stays 150, and Import returns 1.
            if (aRow == 150)
                s.CancelImport();
        };
    };
    QVERIFY(importar(csv(QStringLiteral("cancelar.csv"), texto)));
    QCOMPARE(m_resultado, 1);
    QCOMPARE(ultima, 150);
    // A cancel undoes only the open batch. Rows 1 to 99 were already committed and stay; those
    // from row 100 on are lost.
    QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes + 99);
}

void tst_TznImporterController::semLinhas()
{
    const int antes = d.contar(QStringLiteral("CLIENTE"));
    // A header without rows and a file of zero bytes both end like a finished import, with result
    // 0 and no payee added.
    QVERIFY(importar(csv(QStringLiteral("cabecalho.csv"), QStringLiteral("Nome;CPF\n"))));
    QCOMPARE(m_resultado, 0);
    QVERIFY(importar(csv(QStringLiteral("vazio.csv"), QString())));
    QCOMPARE(m_resultado, 0);
    QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes);
}

void tst_TznImporterController::erroDoBanco()
{
    // The exception is created first because the trigger refers to it by name.
    d.exec(QStringLiteral("create exception E_TESTE 'Recusado pelo teste'"));
    d.exec(QStringLiteral("create trigger T_TESTE for CLIENTE before insert as begin "
                          "if (new.NOME = 'Erro') then exception E_TESTE; end"));
    const int antes = d.contar(QStringLiteral("CLIENTE"));
    QString erro, ultimoErro;
    m_antes = [&](TznImporterController &c) {
        c.OnInsertItem = [&](TznImporterController &s, int, TDataSet &) { ultimoErro = s.GetLastError(); };
    };
    try {
        importar(csv(QStringLiteral("erro.csv"), QStringLiteral("Nome\nBoa\nErro\n")));
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    // The database may wrap the trigger's text in more words, so only the part is looked for. If
    // nothing was thrown, erro is empty and this fails.
    QVERIFY2(erro.contains(QStringLiteral("Recusado pelo teste")), qPrintable(erro));
    QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes);
    // The dataset must be closed after a failed import as well as after a good one.
    QVERIFY(!d.dados->qrCliente.active());
}

// Makes a main with a core application only. No widgets can be created in it, which is why the
// wizard has to be replaced in init.
QTEST_GUILESS_MAIN(tst_TznImporterController)
#include "tst_TznImporterController.moc"
