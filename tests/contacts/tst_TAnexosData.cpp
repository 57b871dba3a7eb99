// The attachments module over a real data file: file kinds, names, per-record sets that
// are applied or dropped on their own, adding, saving and the private temporary copies.

#include "AnexosFixture.h"
#include "KitTestResponder.h"

#include <QFileInfo>
#include <QtTest>
#include <unistd.h>

// Each test gets its own data file from init, so rows left by one cannot change the counts of
// another. Within a test, sets are told apart by table and record together.
class tst_TAnexosData : public QObject
{
    Q_OBJECT

private:
    AnexosFixture f;
    static const QString Conta;
    static const QString Cliente;

    // Turns a test's own number into an owner ID for the given table. Tests repeat the call with
    // the same number and rely on getting the same ID.
    int R(const QString &tabela, int n) { return f.dono(tabela, n); }
    int linhas(const QString &tabela, int rel)
    {
        // The table name goes in as text because SQL cannot bind one; the record ID is bound.
        // Pending rows of an open set do not count here, which is how the tests tell cached from
        // applied.
        return int(f.gravadas(QStringLiteral("select ID from %1 where REL_ID = :r").arg(tabela),
                              {{QStringLiteral("r"), rel}})
                       .size());
    }

private Q_SLOTS:
    void init()
    {
        // Without the template there is nothing to test against, so the test is skipped and not
        // reported as failed.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(f.abrir());
    }
    // fechar also runs after copiaTemporariaPrivada, which has already released the attachments
    // module.
    void cleanup() { f.fechar(); }

    void tiposDeArquivo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("suportado");
        QTest::addRow("xml") << "nota.xml" << 1 << true;
        // Kind and support are separate answers: the kind of an XML or PDF ignores case, while
        // support accepts only the lower-case extension.
        QTest::addRow("XML in capitals") << "NOTA.XML" << 1 << false;
        QTest::addRow("png") << "foto.png" << 2 << true;
        QTest::addRow("jpeg") << "foto.final.jpeg" << 2 << true;
        // Images differ from XML and PDF: in capitals the kind is lost as well, giving 0.
        QTest::addRow("PNG in capitals") << "foto.PNG" << 0 << false;
        QTest::addRow("pdf") << "boleto.pdf" << 3 << true;
        QTest::addRow("PDF in capitals") << "boleto.PDF" << 3 << false;
        QTest::addRow("txt") << "leia.txt" << 4 << true;
        // A recognised kind need not be supported: spreadsheets and word-processor files have a
        // kind of their own but are turned down by AnexoSuportado.
        QTest::addRow("xlsx") << "planilha.xlsx" << 5 << false;
        QTest::addRow("doc") << "carta.DOC" << 6 << false;
        QTest::addRow("docx") << "carta.docx" << 6 << false;
        QTest::addRow("no extension") << "LEIAME" << 0 << false;
        // The extension is looked for in the last path component, so the dot in "pasta.d" does not
        // count.
        QTest::addRow("point in a folder only") << "pasta.d/arquivo" << 0 << false;
    }
    void tiposDeArquivo()
    {
        QFETCH(QString, nome);
        QFETCH(int, tipo);
        QFETCH(bool, suportado);
        QCOMPARE(TipoArquivoAnexo(nome), tipo);
        QCOMPARE(TAnexosData::AnexoSuportado(ExtensaoAnexo(nome)), suportado);
    }

    void nomes()
    {
        // Cut to NOME's 100 characters keeping the extension.
        const QString longo = QString(120, QLatin1Char('a')) + QStringLiteral(".pdf");
        // The name has 120 + 4 = 124 characters. The folder is dropped and the base cut to 96, so
        // that 96 + 4 for ".pdf" makes exactly 100.
        const QString gravado = NomeAnexoGravado(QStringLiteral("/tmp/pasta/") + longo);
        QCOMPARE(gravado.size(), 100);
        QVERIFY(gravado.endsWith(QStringLiteral("aaa.pdf")));
        QCOMPARE(NomeAnexoGravado(QStringLiteral("/tmp/curto.txt")), QStringLiteral("curto.txt"));
        // Names from the data file never name another folder.
        QCOMPARE(NomeSeguroAnexo(QStringLiteral("../../x")), QStringLiteral(".._.._x"));
        // Both kinds of slash become an underscore and the dots stay, since dots without a
        // separator cannot lead to another folder.
        QCOMPARE(NomeSeguroAnexo(QStringLiteral("..\\..\\x")), QStringLiteral(".._.._x"));
        QCOMPARE(NomeSeguroAnexo(QStringLiteral("/etc/passwd")), QStringLiteral("_etc_passwd"));
        // A bare ".." has no separator to replace yet still names the parent folder, so it gets a
        // fixed name, as an empty name does.
        QCOMPARE(NomeSeguroAnexo(QStringLiteral("..")), QStringLiteral("anexo"));
        QCOMPARE(NomeSeguroAnexo(QString()), QStringLiteral("anexo"));
    }

    void conjuntoVazioETemAnexos()
    {
        TConjuntoAnexos *a = f.anexos->AbrirAnexos(Conta, R(Conta, 77));
        // A record without attachments still gets an open set, ready to take rows.
        QVERIFY(a->active());
        QVERIFY(a->isEmpty());
        QVERIFY(!f.anexos->TemAnexos(Conta, R(Conta, 77)));
        f.linha(Conta, R(Conta, 77), QStringLiteral("a.txt"), "a");
        QVERIFY(f.anexos->TemAnexos(Conta, R(Conta, 77)));
        // The same number under another table has no attachments: the answer depends on table and
        // record together.
        QVERIFY(!f.anexos->TemAnexos(Cliente, R(Cliente, 77)));
        // A table name cannot be bound as a parameter, so unexpected names are refused by an
        // exception. Even CONTA, a plain table name without SQL added to it, is turned down
        // because it is not an attachment table.
        QVERIFY_THROWS_EXCEPTION(std::exception, f.anexos->TemAnexos(QStringLiteral("CONTA; drop table X"), 1));
        QVERIFY_THROWS_EXCEPTION(std::exception, f.anexos->AbrirAnexos(QStringLiteral("CONTA"), 1));
    }

    // The same file twice gives two rows; the set is written only when applied.
    void adicionarEAplicar()
    {
        const QString arq = f.arquivo(QStringLiteral("recibo.pdf"), "%PDF recibo");
        TConjuntoAnexos *a = f.anexos->AbrirAnexos(Conta, R(Conta, 10));
        QVERIFY(f.anexos->AddArquivos(*a, R(Conta, 10), {arq, arq}));
        QCOMPARE(a->recordCount(), 2);
        // 3 is the kind that TipoArquivoAnexo gives for a PDF, as in tiposDeArquivo.
        QCOMPARE(a->fieldByName(QStringLiteral("Icon")).asInteger(), 3);
        // Both rows exist only in the set's cache until ApplyUpdates.
        QCOMPARE(linhas(Conta, R(Conta, 10)), 0);
        // Anexos finds the set already open for this record and returns the same object, so
        // pending rows are seen by whoever asks for it.
        QVERIFY(f.anexos->Anexos(Conta, R(Conta, 10)) == a);
        f.conn->ApplyUpdates(a);
        QCOMPARE(f.gravadas(QStringLiteral("select NOME, ARQUIVO from CONTA_ANEXOS where REL_ID = :r"),
                            {{QStringLiteral("r"), R(Conta, 10)}}),
                 (QList<QVariantList>{{QStringLiteral("recibo.pdf"), QByteArray("%PDF recibo")},
                                      {QStringLiteral("recibo.pdf"), QByteArray("%PDF recibo")}}));
        // Deleted in the cache, then applied.
        a->first();
        // One of the two equal rows goes. The count of 1 after applying shows that the delete hit
        // a single row and not the twin with the same name and content.
        a->deleteRecord();
        f.conn->ApplyUpdates(a);
        QCOMPARE(linhas(Conta, R(Conta, 10)), 1);
        // Closing removes the set from the module, and Anexos then gives null. The pointer a must
        // not be used after this.
        f.anexos->FecharAnexos(Conta, R(Conta, 10));
        QVERIFY(!f.anexos->Anexos(Conta, R(Conta, 10)));
    }

    // Two records edited at once keep their own pending files.
    void doisRegistrosAoMesmoTempo()
    {
        const QString arq1 = f.arquivo(QStringLiteral("um.txt"), "um");
        const QString arq2 = f.arquivo(QStringLiteral("dois.txt"), "dois");
        TConjuntoAnexos *conta = f.anexos->AbrirAnexos(Conta, R(Conta, 20));
        QVERIFY(f.anexos->AddAnexo(*conta, R(Conta, 20), arq1));
        // A payee made from inside the first editor.
        TConjuntoAnexos *cliente = f.anexos->AbrirAnexos(Cliente, R(Cliente, 21));
        QVERIFY(f.anexos->AddAnexo(*cliente, R(Cliente, 21), arq2));
        // Applying the payee's set must leave the account's set alone, although both go through
        // the same connection.
        f.conn->ApplyUpdates(cliente);
        f.anexos->FecharAnexos(Cliente, R(Cliente, 21));
        // Same object, same pending row: opening, applying and closing the second set neither
        // replaced nor emptied the first.
        QCOMPARE(f.anexos->Anexos(Conta, R(Conta, 20)), conta);
        QVERIFY(conta->updatesPending());
        QCOMPARE(conta->recordCount(), 1);
        QCOMPARE(conta->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("um.txt"));
        QCOMPARE(linhas(Cliente, R(Cliente, 21)), 1);
        QCOMPARE(linhas(Conta, R(Conta, 20)), 0);
        // Dropping the first one (its editor cancelled) writes nothing.
        f.anexos->FecharAnexos(Conta, R(Conta, 20));
        QCOMPARE(linhas(Conta, R(Conta, 20)), 0);
        // Opening a record's set again starts from what is stored.
        TConjuntoAnexos *outra = f.anexos->AbrirAnexos(Cliente, R(Cliente, 21));
        QCOMPARE(outra->recordCount(), 1);
        // The stored row is loaded as unchanged, so applying the set again would have nothing to
        // write.
        QVERIFY(!outra->updatesPending());
    }

    void arquivoIlegivelParaOLote()
    {
        const QString bom = f.arquivo(QStringLiteral("bom.txt"), "bom");
        // A folder is a path that exists but cannot be read as a file, so checking for existence
        // alone would not catch it.
        const QString pasta = QDir(f.file->folder()).filePath(QStringLiteral("uma pasta"));
        QVERIFY(QDir().mkpath(pasta));
        TConjuntoAnexos *a = f.anexos->AbrirAnexos(Conta, R(Conta, 30));
        KitTestResponder user;
        user.Ok(QStringLiteral("Não foi possível adicionar o anexo. Tente novamente."));
        QVERIFY(!f.anexos->AddArquivos(*a, R(Conta, 30), {bom, pasta, bom, QStringLiteral("/nao/existe.txt")}));
        // One message and one row show that the batch stops at the folder: the first file stays in
        // the set, while the second copy of it and the missing file are never tried.
        QCOMPARE(user.Requests().size(), 1);
        QCOMPARE(user.Last().title, QStringLiteral("Erro"));
        QCOMPARE(a->recordCount(), 1);
        // The picker cancelled: nothing added, false.
        KitFakeFileChooser escolha;
        escolha.PresetCancel();
        // A path of blanks counts as no path, so the module asks through the file chooser, which
        // answers with a cancel here.
        QVERIFY(!f.anexos->AddAnexo(*a, R(Conta, 30), QStringLiteral("  ")));
        QCOMPARE(a->recordCount(), 1);
    }

    void salvarAnexo()
    {
        const QByteArray bytes("conteúdo do anexo");
        const int id = f.linha(Conta, R(Conta, 40), QStringLiteral("../../segredo.txt"), bytes);
        TConjuntoAnexos *a = f.anexos->AbrirAnexos(Conta, R(Conta, 40));
        const QString destino = QDir(f.file->folder()).filePath(QStringLiteral("salvo.txt"));
        KitFakeFileChooser escolha;
        // The answers are used in order, one for each call that reaches the chooser: a writable
        // path, a cancel, and a path in a folder that does not exist.
        escolha.Preset(destino).PresetCancel().Preset(QStringLiteral("/nao/existe/pasta/x.txt"));
        QVERIFY(f.anexos->SalvarAnexo(*a, id));
        QCOMPARE(escolha.Requests().first().title, QStringLiteral("Salvar Anexo "));
        // The suggested name comes from the stored NOME, with its slashes replaced so that it
        // cannot steer the dialog to another folder.
        QCOMPARE(escolha.Requests().first().directory, QStringLiteral(".._.._segredo.txt"));
        QFile salvo(destino);
        QVERIFY(salvo.open(QIODevice::ReadOnly));
        QCOMPARE(salvo.readAll(), bytes);
        QVERIFY(!f.anexos->SalvarAnexo(*a, id));   // cancelled
        KitTestResponder user;
        user.Ok(QStringLiteral("Não foi possível salvar o anexo: \n\n"));
        // The third answer cannot be written to, so this false comes with one error message, while
        // the cancel above gave false without one.
        QVERIFY(!f.anexos->SalvarAnexo(*a, id));
        QCOMPARE(user.Requests().size(), 1);
        QVERIFY(!f.anexos->SalvarAnexo(*a, id + 1000));   // no such row: nothing asked
    }

    // The copies for the desktop stay in a private folder, whatever NOME says.
    void copiaTemporariaPrivada()
    {
        const int id = f.linha(Conta, R(Conta, 50), QStringLiteral("../../x"), "perigo");
        const int id2 = f.linha(Conta, R(Conta, 50), QStringLiteral("nota.docx"), "docx");
        TConjuntoAnexos *a = f.anexos->AbrirAnexos(Conta, R(Conta, 50));
        QString caminho;
        QVERIFY(f.anexos->SalvarAnexoTemp(*a, id, caminho));
        const QFileInfo info(caminho);
        // The prefix goes before the cleaned name, so the copy never bears a name made up of the
        // stored text alone.
        QCOMPARE(info.fileName(), QStringLiteral("Anexo-.._.._x"));
        // The mask keeps the read and write bits of group and others; an empty result means that
        // none of them is set.
        QCOMPARE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                                       | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
        QFile copia(caminho);
        QVERIFY(copia.open(QIODevice::ReadOnly));
        QCOMPARE(copia.readAll(), QByteArray("perigo"));
        const QString pasta = info.dir().absolutePath();
        // The canonical path resolves links and "..", so this proves that the copy really lies
        // directly in pasta and does not just appear to.
        QCOMPARE(info.canonicalFilePath(), QDir(pasta).canonicalPath() + QStringLiteral("/Anexo-.._.._x"));
        // Hidden entries are listed too, so no leftover file can go unnoticed beside the copy.
        QCOMPARE(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Anexo-.._.._x"});
        QString outro;
        QVERIFY(f.anexos->SalvarAnexoTemp(*a, id2, outro));
        QCOMPARE(QFileInfo(outro).fileName(), QStringLiteral("Anexo-nota.docx"));
        // The folder goes with the module (the program's end).
        const QString raiz = QFileInfo(pasta).dir().absolutePath();
        QVERIFY(QFileInfo(raiz).isDir());
        // The parent folder must also be closed to other users, or they could list what lies below
        // it.
        QVERIFY((QFileInfo(raiz).permissions() & QFileDevice::ReadOther) == 0);
        QVERIFY(info.canonicalFilePath().startsWith(QFileInfo(raiz).canonicalFilePath() + QLatin1Char('/')));
        // Releasing the module stands in for the program's end. The static QFileInfo::exists looks
        // at the disk again, whereas info may still hold cached answers.
        f.anexos.reset();
        QVERIFY(!QFileInfo::exists(caminho));
        QVERIFY(!QFileInfo::exists(raiz));
    }
};

// Static members of this type need one definition outside the class. The names are the attachment
// tables themselves, as AbrirAnexos and TemAnexos expect them, not the tables of the owning
// records.
const QString tst_TAnexosData::Conta = QStringLiteral("CONTA_ANEXOS");
const QString tst_TAnexosData::Cliente = QStringLiteral("CLIENTE_ANEXOS");

QTEST_GUILESS_MAIN(tst_TAnexosData)
#include "tst_TAnexosData.moc"
