// The statement import through a real data file, with stand-ins for its dialogs: the rows
// written, the counted duplicate check, the duplicates dialog's answers, the classification
// from earlier transactions, the QIF splits, and files or writes that fail leaving nothing.
#include "ImportacaoFixture.h"

#include "data/Relogio.h"
#include "data/TextFile.h"
#include "data/TransacaoUnica.h"
#include "schedules/TProgramacaoData.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

// The environment variable that turns this program into the child process. Its value is the data
// file, the statement and the account id joined by |, as main splits them again.
const char *const ChildEnv = "TALVORO_IMPORT_CHILD";
// Compared in full with the recorded error, so any change to the wording shown to the user must be
// repeated here.
const QString MsgErroAbrir = QStringLiteral(
    "Erro ao abrir o arquivo. Talvez ele esteja aberto em outro programa. Feche o arquivo e tente novamente.");

// Decodes the source's UTF-8 literals, so accented text compares equal to what the database
// returns.
QString s(const char *t) { return QString::fromUtf8(t); }

} // namespace

// Each test runs between init and cleanup on a data file opened for it; several count all rows of
// LANCAMENTOS and rely on the table starting empty. The dialogs are replaced by callbacks that log
// to f.eventos, so the order of windows and messages can be checked as a list.
class tst_TImportacaoData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ofxLineBecomesTransaction();
    void ofxKinds();
    void fileChooser();
    void countedDuplicates_data();
    void countedDuplicates();
    void reimportHoldsEveryLineAndCancelWritesNothing();
    void confirmedLinesKeepTheirClassification();
    void csvIntoInvoiceOrAccount_data();
    void csvIntoInvoiceOrAccount();
    void qifSplits();
    void classificationFromEarlierEntries();
    void searchAgreesWithContaining();
    void faultyFileWritesNothing_data();
    void faultyFileWritesNothing();
    void unreadableFile_data();
    void unreadableFile();
    void databaseFailureWritesNothing();
    void killedImportLeavesAllOrNothing();
    void payeesCsvNewAndMatched();
    void chartCsvParentsFirst();
    void chartCsvMissingParentRefused();
    void schedulesCsv();
    void schedulesCsvRefusedOrFailedWritesNothing();

private:
    // A transaction already in the file, with its classification (0: none).
    int existente(int conta, const QString &desc, int tipo = 1, double valor = 10, const QDate &data = QDate(2024, 1, 2),
                  int planConta = 0, int cCusto = 0, int cliente = 0)
    {
        const int id = f.conn->IdGenerator();
        // Zero turns into null, because a stored 0 would be a reference to a row and not the
        // absence of one.
        auto idOuNulo = [](int v) { return v > 0 ? QVariant(v) : QVariant(); };
        // IMPORTADO is 0, which keeps these rows out of what f.importados counts, so tests can
        // tell them from the lines an import wrote.
        ExecutarComando(
            QStringLiteral("insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, STATUS, DATA, VALOR, COTACAO,"
                           " TRANSFERENCIA, TEM_DIVIDIDO, IMPORTADO, RECONCILIADO, RES_FATURA, PLANCONTA_ID, CCUSTO_ID,"
                           " CLIENTE_ID) values (:id, :c, :t, :d, 0, :data, :v, 1, 0, 0, 0, 0, 0, :p, :cc, :cl)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("c"), conta}, {QStringLiteral("t"), tipo},
             {QStringLiteral("d"), desc}, {QStringLiteral("data"), data}, {QStringLiteral("v"), valor},
             {QStringLiteral("p"), idOuNulo(planConta)}, {QStringLiteral("cc"), idOuNulo(cCusto)},
             {QStringLiteral("cl"), idOuNulo(cliente)}});
        return id;
    }
    // Kind 0 is income and goes under category 1; kind 1 is expense and goes under category 2.
    int categoria(const QString &nome, int tipo)
    {
        const int id = f.conn->IdGenerator();
        ExecutarComando(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                                       " values (:id, :n, :t, 2, :p, 0)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("t"), tipo},
                         {QStringLiteral("p"), tipo == 0 ? 1 : 2}});
        return id;
    }
    int centro(const QString &nome)
    {
        const int id = f.conn->IdGenerator();
        ExecutarComando(QStringLiteral("insert into CENTRO_CUSTO (ID, CCUSTO, INATIVO) values (:id, :n, 0)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}});
        return id;
    }
    int favorecido(const QString &nome)
    {
        const int id = f.conn->IdGenerator();
        ExecutarComando(QStringLiteral("insert into CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, INATIVO)"
                                       " values (:id, :n, 0, 0, 0)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}});
        return id;
    }
    // Picks the error messages out of the event log in the order they were shown, without the six
    // characters of the "erro: " prefix. Other events do not disturb tests that care about
    // messages alone.
    QStringList erros() const
    {
        QStringList r;
        for (const QString &e : f.eventos)
            if (e.startsWith(u"erro: "))
                r << e.mid(6);
        return r;
    }

    ImportacaoFixture f;
    // The account most tests import into, created again by init for each test.
    int m_conta = 0;
};

void tst_TImportacaoData::init()
{
    QVERIFY(f.abrir());
    // The fixture object lives through the whole run, so what an earlier test logged, held or
    // chose has to be cleared by hand.
    f.eventos.clear();
    f.retidas.clear();
    f.arquivoEscolhido.clear();
    // With no answer set, the duplicates dialog counts as cancelled: held lines are not written.
    // Tests that confirm lines set their own answer afterwards.
    f.responderDuplicados = nullptr;
    f.instalarDialogos();
    m_conta = f.conta({QStringLiteral("Banco")});
}

void tst_TImportacaoData::cleanup()
{
    // The dialogs are set on the class and not on an object, so they would outlive the fixture's
    // data file; they are taken away before it closes.
    TImportacaoData::SetDialogos({});
    f.fechar();
}

void tst_TImportacaoData::ofxLineBecomesTransaction()
{
    // With the clock held still, the creation and update times can be compared exactly instead of
    // within a margin.
    Relogio::Fixar(QDateTime(QDate(2024, 3, 6), QTime(9, 30)));
    // The invoice argument -1 means no invoice and must be stored as null, not as -1.
    const QString arq = f.escrever(QStringLiteral("extrato.ofx"),
                                   ImportacaoFixture::ofx({{"DEBIT", QDate(2024, 3, 5), "-1250.75", "123", "PAGTO LUZ"}}));
    QVERIFY(f.importacao->ImportarOFX(arq, m_conta, -1));
    Relogio::Soltar();
    const auto rows = f.gravadas(
        QStringLiteral("select TIPO, VALOR, DATA, NUMERO, DESCRICAO, IMPORTADO, STATUS, COTACAO, TRANSFERENCIA,"
                       " TEM_DIVIDIDO, RES_FATURA, RECONCILIADO, FATURA_ID, CRIADO, ATUALIZADO from LANCAMENTOS"
                       " where CONTA_ID = :c"),
        {{QStringLiteral("c"), m_conta}});
    QCOMPARE(rows.size(), 1);
    const QVariantList &r = rows.first();
    // The sign moves into the kind: -1250.75 is stored as kind 1, expense, with the amount
    // 1250.75.
    QCOMPARE(r[0].toInt(), 1);
    QCOMPARE(r[1].toDouble(), 1250.75);
    QCOMPARE(r[2].toDate(), QDate(2024, 3, 5));
    QCOMPARE(r[3].toString(), QStringLiteral("123"));
    QCOMPARE(r[4].toString(), QStringLiteral("PAGTO LUZ"));
    // Columns 5 and 7 are IMPORTADO and COTACAO: the row is marked as imported and its rate is 1.
    for (int i : {5, 7})
        QCOMPARE(r[i].toInt(), 1);
    // STATUS, TRANSFERENCIA, TEM_DIVIDIDO, RES_FATURA and RECONCILIADO must be written as 0; the
    // list skips column 7, the rate.
    for (int i : {6, 8, 9, 10, 11})
        QCOMPARE(r[i].toInt(), 0);
    QVERIFY(r[12].isNull());
    QCOMPARE(r[13].toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(9, 30)));
    QCOMPARE(r[14], r[13]);
    // Reading page, one progress per line, closed before anything else; no dialog.
    QCOMPARE(f.eventos, QStringList({"lendo", "progresso", "fechar"}));
    // The pair is the total first and the current line second.
    QCOMPARE(f.ultimoProgresso, qMakePair(1, 1));
}

void tst_TImportacaoData::ofxKinds()
{
    // A text file that is an OFX statement goes through the OFX rules.
    const QString arq = f.escrever(QStringLiteral("extrato.txt"),
                                   ImportacaoFixture::ofx({
                                       {"PAYMENT", QDate(2024, 3, 1), "80.00", "", "Pagamento positivo"},
                                       {"CREDIT", QDate(2024, 3, 2), "-15.50", "", "Credito negativo"},
                                       {"debit", QDate(2024, 3, 3), "7.00", "", "Debito minusculo"},
                                       {"CREDIT", QDate(2024, 3, 4), "300.00", "", "Deposito"},
                                       {"XFER", QDate(2024, 3, 5), "1.00", "", "D'agua \"bica\""},
                                   }));
    // The entries show the rule for the kind. A negative amount is an expense even under CREDIT,
    // and DEBIT, in either letter case, and PAYMENT are expenses even when positive. The rest,
    // here a positive CREDIT and a positive XFER, are income. Amounts are stored without sign, and
    // both kinds of quote are dropped from the description.
    QVERIFY(f.importacao->ImportarTXT(arq, m_conta, -1));
    const auto rows = f.gravadas(
        QStringLiteral("select DESCRICAO, TIPO, VALOR from LANCAMENTOS where CONTA_ID = :c order by DATA"),
        {{QStringLiteral("c"), m_conta}});
    // Each entry has its own date, which makes the order of the rows certain.
    QCOMPARE(rows, (QList<QVariantList>{{s("Pagamento positivo"), 1, 80.0},
                                        {s("Credito negativo"), 1, 15.5},
                                        {s("Debito minusculo"), 1, 7.0},
                                        {s("Deposito"), 0, 300.0},
                                        {s("Dagua bica"), 0, 1.0}}));
}

void tst_TImportacaoData::fileChooser()
{
    // Cancelled: nothing read.
    QVERIFY(!f.importacao->ImportarExtrato(m_conta, -1));
    QCOMPARE(f.eventos, QStringList({"abrir"}));
    QCOMPARE(f.escolha.Titulo, QStringLiteral("Importar Extrato"));
    QCOMPARE(f.escolha.ExtensaoPadrao, QStringLiteral("*.ofx"));
    QCOMPARE(f.escolha.Tipos.size(), 7);
    QCOMPARE(f.escolha.Tipos.first(), qMakePair(s("Arquivos de Extrato(*.ofx;*.ofc;*.qif;*.csv,*.txt)"),
                                                s("*.ofx;*.ofc;*.qif;*.csv;*.txt")));
    QCOMPARE(f.escolha.Tipos.last(), qMakePair(s("Todos os arquivos(*.*)"), s("*.*")));

    // An extension outside the five.
    f.eventos.clear();
    // The content does not matter here, since the extension alone is enough to refuse the file.
    f.arquivoEscolhido = f.escrever(QStringLiteral("extrato.xls"), "x");
    QVERIFY(!f.importacao->ImportarExtrato(m_conta, -1));
    QCOMPARE(erros(), QStringList(
                          s("Formato de arquivo não reconhecido. Escolha um arquivo OFX, OFC, QIF, CSV ou TXT.")));

    // The extension chooses the reader, whatever its letter case.
    f.arquivoEscolhido = f.escrever(QStringLiteral("EXTRATO.OFX"),
                                    ImportacaoFixture::ofx({{"DEBIT", QDate(2024, 3, 5), "-10.00", "", "Padaria"}}));
    QVERIFY(f.importacao->ImportarExtrato(m_conta, -1));
    QCOMPARE(f.importados(m_conta), 1);
}

// The file has two equal lines. Each stored row that matches accounts for one of them, so the
// lines written are 2 minus iguais and not below zero: one match leaves one to write, and three
// matches still leave none.
void tst_TImportacaoData::countedDuplicates_data()
{
    QTest::addColumn<int>("iguais");
    QTest::addColumn<int>("escritas");
    QTest::addRow("nenhuma linha igual") << 0 << 2;
    QTest::addRow("uma") << 1 << 1;
    QTest::addRow("duas") << 2 << 0;
    QTest::addRow("tres") << 3 << 0;
}

void tst_TImportacaoData::countedDuplicates()
{
    QFETCH(int, iguais);
    QFETCH(int, escritas);
    // These rows say "Cafe" while the file says "Cafe A" and "Cafe B"; they match all the same, so
    // the description plays no part either.
    for (int i = 0; i < iguais; ++i)
        existente(m_conta, QStringLiteral("Cafe"), 1, 5, QDate(2024, 3, 5));
    // Rows that differ in one of type, amount, date or account hold nothing.
    existente(m_conta, QStringLiteral("Cafe"), 0, 5, QDate(2024, 3, 5));
    // One cent is enough to make a different transaction.
    existente(m_conta, QStringLiteral("Cafe"), 1, 5.01, QDate(2024, 3, 5));
    existente(m_conta, QStringLiteral("Cafe"), 1, 5, QDate(2024, 3, 6));
    existente(f.conta({QStringLiteral("Outra")}), QStringLiteral("Cafe"), 1, 5, QDate(2024, 3, 5));
    // Two purchases of 5,00 on one day, with their own numbers: the number plays no part.
    const QString arq = f.escrever(QStringLiteral("extrato.ofx"),
                                   ImportacaoFixture::ofx({{"DEBIT", QDate(2024, 3, 5), "-5.00", "1", "Cafe A"},
                                                           {"DEBIT", QDate(2024, 3, 5), "-5.00", "2", "Cafe B"}}));
    // The result tells whether at least one line was written, so it stays true when one line goes
    // in and the other is held.
    QCOMPARE(f.importacao->ImportarOFX(arq, m_conta, -1), escritas > 0);
    QCOMPARE(f.importados(m_conta), escritas);
    // No line may get lost: each of the two is either written or held.
    QCOMPARE(f.retidas.size(), 2 - escritas);
    // The dialog appears only when there is something to ask about.
    QCOMPARE(f.eventos.contains(QStringLiteral("duplicados")), escritas < 2);
}

void tst_TImportacaoData::reimportHoldsEveryLineAndCancelWritesNothing()
{
    // The first two lines have the same date, amount and kind, yet the first import writes both.
    // Lines are compared with what was stored before the import, not with each other.
    const QString arq = f.escrever(QStringLiteral("extrato.ofx"),
                                   ImportacaoFixture::ofx({{"DEBIT", QDate(2024, 3, 5), "-5.00", "1", "Cafe"},
                                                           {"DEBIT", QDate(2024, 3, 5), "-5.00", "2", "Cafe"},
                                                           {"CREDIT", QDate(2024, 3, 6), "900.00", "", "Salario"}}));
    QVERIFY(f.importacao->ImportarOFX(arq, m_conta, -1));
    QCOMPARE(f.importados(m_conta), 3);
    f.eventos.clear();
    // Every line now finds its stored twin, so nothing is written and the result is false.
    QVERIFY(!f.importacao->ImportarOFX(arq, m_conta, -1));
    // Listed unmarked, after the progress window closed; "Cancelar" writes nothing.
    QCOMPARE(f.retidas, (QList<QVariantList>{{s("Cafe"), 0}, {s("Cafe"), 0}, {s("Salario"), 0}}));
    // Progress for three lines still stands as one entry in the log; the number of lines reported
    // is seen in f.ultimoProgresso.
    QCOMPARE(f.eventos, QStringList({"lendo", "progresso", "fechar", "duplicados"}));
    QCOMPARE(f.importados(m_conta), 3);
    // The held lines must not remain in the data set, where the next import could find them.
    QVERIFY(f.importacao->mdtDuplicados.isEmpty());
}

void tst_TImportacaoData::confirmedLinesKeepTheirClassification()
{
    const int cartao = f.conta({QStringLiteral("Cartão"), 2});
    const int fatura = f.fatura(cartao, QDate(2024, 4, 10));
    const int cat = categoria(QStringLiteral("Energia"), 1);
    const int cc = centro(QStringLiteral("Casa"));
    const int cli = favorecido(QStringLiteral("Companhia de Luz"));
    // An earlier classified transaction in another account, and the held rows in the card.
    existente(m_conta, QStringLiteral("CONTA DE LUZ"), 1, 99, QDate(2023, 1, 1), cat, cc, cli);
    // Both lines of the file must be held, so each has a twin in the card account with the same
    // kind, amount and date. Their text and classification differ, which shows that the values
    // checked below come from the file and the earlier entry.
    existente(cartao, QStringLiteral("x"), 1, 120, QDate(2024, 3, 5));
    existente(cartao, QStringLiteral("x"), 1, 30, QDate(2024, 3, 6));
    const QString arq = f.escrever(QStringLiteral("fatura.ofx"),
                                   ImportacaoFixture::ofx({{"DEBIT", QDate(2024, 3, 5), "-120.00", "7", "CONTA DE LUZ"},
                                                           {"DEBIT", QDate(2024, 3, 6), "-30.00", "", "Padaria"}}));
    // The answer works on the held lines themselves: setting Importar to 1 marks a line, and
    // returning true confirms the dialog. If one of the columns is missing it returns false,
    // nothing is written, and the import's result fails the test.
    f.responderDuplicados = [](TDataSet &ds) {
        // The dialog's columns; the first line marked.
        for (const char *campo : {"Data", "Tipo", "Histórico", "NumeroDoc", "Valor", "Importar", "Planconta_ID",
                                  "CCusto_ID", "Cliente_ID", "Fatura_ID"})
            if (!ds.findField(QString::fromUtf8(campo)))
                return false;
        ds.first();
        ds.edit();
        ds.fieldByName(QStringLiteral("Importar")).setAsInteger(1);
        ds.post();
        return true;
    };
    // Two lines are held and one is marked, so one is written and the result is true.
    QVERIFY(f.importacao->ImportarOFX(arq, cartao, fatura));
    const auto rows = f.gravadas(
        QStringLiteral("select DESCRICAO, NUMERO, VALOR, TIPO, FATURA_ID, PLANCONTA_ID, CCUSTO_ID, CLIENTE_ID,"
                       " IMPORTADO, TEM_DIVIDIDO, RES_FATURA from LANCAMENTOS where CONTA_ID = :c and IMPORTADO = 1"),
        {{QStringLiteral("c"), cartao}});
    // The confirmed line keeps its number and invoice and also the category, cost centre and payee
    // suggested before it was held. Padaria was left unmarked and must be absent; the existente
    // rows are kept out by IMPORTADO = 1.
    QCOMPARE(rows, (QList<QVariantList>{{s("CONTA DE LUZ"), s("7"), 120.0, 1, fatura, cat, cc, cli, 1, 0, 0}}));
}

void tst_TImportacaoData::csvIntoInvoiceOrAccount_data()
{
    // The sign of a CSV amount reads the other way round in the two cases. Within an invoice
    // 120,00 is a purchase and -50,00 a refund; within an account 120,00 is money coming in and
    // -50,00 money going out.
    QTest::addColumn<bool>("naFatura");
    QTest::addRow("fatura: positivos são compras") << true;
    QTest::addRow("conta: negativos são despesas") << false;
}

void tst_TImportacaoData::csvIntoInvoiceOrAccount()
{
    QFETCH(bool, naFatura);
    const int cartao = f.conta({QStringLiteral("Cartão"), 2});
    const int fatura = naFatura ? f.fatura(cartao, QDate(2024, 4, 10)) : -1;
    // The first row covers several conversions at once: a decimal comma, quotes dropped from the
    // description, and a category path with a colon, where Compras is the parent and Roupas the
    // child. The second leaves its last three fields empty.
    const QString arq = f.escrever(
        QStringLiteral("fatura.csv"),
        QStringLiteral("Data;Descrição;Valor;Favorecido;Categoria;Centro de Custo\n"
                       "05/03/2024;Loja 'X';120,00;Loja X;Compras:Roupas;Casa\n"
                       "06/03/2024;Estorno;-50,00;;;\n")
            .toUtf8());
    QVERIFY(f.importacao->ImportarCSV(arq, cartao, fatura));
    const auto rows = f.gravadas(
        QStringLiteral("select l.DESCRICAO, l.TIPO, l.VALOR, l.FATURA_ID, l.TEM_DIVIDIDO, l.RES_FATURA, c.NOME,"
                       " p.PLANCONTA, p.TIPO, pai.PLANCONTA, cc.CCUSTO from LANCAMENTOS l"
                       " left join CLIENTE c on c.ID = l.CLIENTE_ID left join PLAN_CONTA p on p.ID = l.PLANCONTA_ID"
                       " left join PLAN_CONTA pai on pai.ID = p.PLANCONTA_ID"
                       " left join CENTRO_CUSTO cc on cc.ID = l.CCUSTO_ID where l.CONTA_ID = :c order by l.DATA"),
        {{QStringLiteral("c"), cartao}});
    QCOMPARE(rows.size(), 2);
    // The kind expected for the positive row: 1 for a purchase on an invoice, 0 for income in an
    // account. The refund has the opposite one, 1 - compra.
    const int compra = naFatura ? 1 : 0;
    const QVariant fat = naFatura ? QVariant(fatura) : QVariant();
    // The test inserts no payee, category or cost centre, so these names come from the file. The
    // category has the kind of its transaction, so the same path ends up as expense in one case
    // and income in the other.
    QCOMPARE(rows[0], (QVariantList{s("Loja X"), compra, 120.0, fat, 0, 0, s("Loja X"), s("Roupas"), compra,
                                    s("Compras"), s("Casa")}));
    QCOMPARE(rows[1].mid(0, 6), (QVariantList{s("Estorno"), 1 - compra, 50.0, fat, 0, 0}));
    // From column 6 on come the joined names. Empty fields must leave the references null and not
    // create entries with empty names.
    for (int i = 6; i < rows[1].size(); ++i)
        QVERIFY(rows[1][i].isNull());
}

void tst_TImportacaoData::qifSplits()
{
    // In QIF, D is the date with the month first, T the total, P the payee, M the memo and L the
    // category. S, E and $ give the category, memo and amount of a split, and ^ ends the entry.
    // After the category, a slash introduces the cost centre, as in Limpeza/Casa.
    const QString arq = f.escrever(QStringLiteral("extrato.qif"),
                                   "!Type:Bank\n"
                                   "D03/05/2024\nT-100.00\nPMercado\nMCompra do mes\nSAlimentação\nEArroz\n$-70.00\n"
                                   "SLimpeza/Casa\n$-30.00\n^\n"
                                   "D03/06/2024\nT-100.00\nMLoja\nSRoupas\n$-110.00\nSRoupas\nEDevolucao\n$10.00\n^\n"
                                   "D03/07/2024\nT250.00\nMSalario\nLSalário\n^\n");
    QVERIFY(f.importacao->ImportarQif(arq, m_conta, -1));
    const auto lancs = f.gravadas(
        QStringLiteral("select l.DESCRICAO, l.TIPO, l.VALOR, l.TEM_DIVIDIDO, l.PLANCONTA_ID, c.NOME from LANCAMENTOS l"
                       " left join CLIENTE c on c.ID = l.CLIENTE_ID where l.CONTA_ID = :c order by l.DATA"),
        {{QStringLiteral("c"), m_conta}});
    QCOMPARE(lancs.size(), 3);
    // A split transaction has TEM_DIVIDIDO set and no category of its own, since each split has
    // one.
    QCOMPARE(lancs[0], (QVariantList{s("Compra do mes"), 1, 100.0, 1, QVariant(), s("Mercado")}));
    QCOMPARE(lancs[1].mid(0, 5), (QVariantList{s("Loja"), 1, 100.0, 1, QVariant()}));
    QCOMPARE(lancs[2].mid(0, 4), (QVariantList{s("Salario"), 0, 250.0, 0}));
    // Without splits, the L line gives the category to the transaction itself.
    QVERIFY(!lancs[2][4].isNull());
    // The refund keeps its negative amount and, like every split, a category of the
    // transaction's own kind.
    const auto divs = f.gravadas(
        QStringLiteral("select l.DESCRICAO, d.DESCRICAO, d.VALOR, p.PLANCONTA, p.TIPO, cc.CCUSTO from LANCAMENTOS_DIV d"
                       " join LANCAMENTOS l on l.ID = d.LANCAMENTO_ID join PLAN_CONTA p on p.ID = d.PLANCONTA_ID"
                       " left join CENTRO_CUSTO cc on cc.ID = d.CCUSTO_ID order by l.DATA, d.VALOR desc"));
    // Split amounts are turned round along with the total of an expense: -110.00 is stored as 110
    // and 10.00 as -10, which add up to the 100 of the transaction. Likewise 70 and 30 make up the
    // first one. A split with no E line has a null description.
    QCOMPARE(divs, (QList<QVariantList>{{s("Compra do mes"), s("Arroz"), 70.0, s("Alimentação"), 1, QVariant()},
                                        {s("Compra do mes"), QVariant(), 30.0, s("Limpeza"), 1, s("Casa")},
                                        {s("Loja"), QVariant(), 110.0, s("Roupas"), 1, QVariant()},
                                        {s("Loja"), s("Devolucao"), -10.0, s("Roupas"), 1, QVariant()}}));

    // Imported again: held, and a held split transaction confirmed comes with its splits.
    f.responderDuplicados = [](TDataSet &ds) {
        ds.first();
        ds.edit();
        ds.fieldByName(QStringLiteral("Importar")).setAsInteger(1);
        ds.post();
        return true;
    };
    QVERIFY(f.importacao->ImportarQif(arq, m_conta, -1));
    QCOMPARE(f.retidas.size(), 3);
    // Four splits from the first import plus the two of the confirmed transaction.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from LANCAMENTOS_DIV")).toInt(), 6);
    // Two from the first import plus the confirmed one; the other two entries of the file stay
    // held.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from LANCAMENTOS where TEM_DIVIDIDO = 1")).toInt(), 3);
}

void tst_TImportacaoData::classificationFromEarlierEntries()
{
    // A suggestion needs every matching row to agree on category, cost centre and payee together.
    // The rows below are arranged so that each line of the file ends at a different point of that
    // search.
    const int luz = categoria(QStringLiteral("Luz"), 1);
    const int casa = categoria(QStringLiteral("Casa"), 1);
    const int cc = centro(QStringLiteral("Residência"));
    const int cli = favorecido(QStringLiteral("Distribuidora"));
    // This account is not the one imported into, so its row shows that the search covers all
    // accounts.
    const int outra = f.conta({QStringLiteral("Outra")});
    // Whole text: every row containing it agrees (another account counts too).
    existente(outra, QStringLiteral("Pag luz casa março"), 1, 10, QDate(2023, 1, 1), luz, cc, cli);
    existente(m_conta, QStringLiteral("PAG LUZ CASA"), 1, 11, QDate(2023, 1, 2), luz, cc, cli);
    // "PAG AGUA": the whole text disagrees, the first word (one word of two) too: none.
    existente(m_conta, QStringLiteral("PAG AGUA"), 1, 12, QDate(2023, 1, 3), luz);
    existente(m_conta, QStringLiteral("PAG AGUA"), 1, 13, QDate(2023, 1, 4), casa);
    // "MERCADO CENTRAL LTDA": the whole text unknown, the first two words agree.
    existente(m_conta, QStringLiteral("Mercado Central"), 1, 14, QDate(2023, 1, 5), casa, 0, cli);
    // "FARMACIA, POPULAR": two words, the first one agrees.
    existente(m_conta, QStringLiteral("Farmacia Sao Jose"), 1, 15, QDate(2023, 1, 6), luz, cc);
    // "Pão": the search text loses its accents, the stored ones do not.
    existente(m_conta, QStringLiteral("Pão de queijo"), 1, 16, QDate(2023, 1, 7), casa);

    const QString arq = f.escrever(QStringLiteral("extrato.ofx"),
                                   ImportacaoFixture::ofx({{"DEBIT", QDate(2024, 3, 1), "-1.00", "", "PAG LUZ CASA"},
                                                           {"DEBIT", QDate(2024, 3, 2), "-1.00", "", "PAG AGUA"},
                                                           {"DEBIT", QDate(2024, 3, 3), "-1.00", "", "MERCADO CENTRAL LTDA"},
                                                           {"DEBIT", QDate(2024, 3, 4), "-1.00", "", "FARMACIA, POPULAR"},
                                                           {"DEBIT", QDate(2024, 3, 5), "-1.00", "", "Pão"},
                                                           {"DEBIT", QDate(2024, 3, 6), "-1.00", "", "PAG LUZ CASA"}}));
    // Amounts of 1.00 in 2024 match none of the earlier rows, so no line is held and all six are
    // written.
    QVERIFY(f.importacao->ImportarOFX(arq, m_conta, -1));
    const auto rows = f.gravadas(
        QStringLiteral("select DESCRICAO, PLANCONTA_ID, CCUSTO_ID, CLIENTE_ID from LANCAMENTOS"
                       " where CONTA_ID = :c and IMPORTADO = 1 order by DATA"),
        {{QStringLiteral("c"), m_conta}});
    const QVariant n;
    // PAG LUZ CASA is the first and the last line and must get the same answer both times. For
    // MERCADO CENTRAL LTDA the earlier row has no cost centre; this counts as agreement too, and
    // the column stays null while the other two are filled.
    QCOMPARE(rows, (QList<QVariantList>{{s("PAG LUZ CASA"), luz, cc, cli},
                                        {s("PAG AGUA"), n, n, n},
                                        {s("MERCADO CENTRAL LTDA"), casa, n, cli},
                                        {s("FARMACIA, POPULAR"), luz, cc, n},
                                        {s("Pão"), n, n, n},
                                        {s("PAG LUZ CASA"), luz, cc, cli}}));

    // The file's own category and payee stay in QIF; the suggestion fills the cost centre.
    const QString qif = f.escrever(QStringLiteral("extrato.qif"),
                                   "!Type:Bank\nD03/10/2024\nT-1.00\nMPAG LUZ CASA\nPOutro\nLEnergia\n^\n");
    QVERIFY(f.importacao->ImportarQif(qif, m_conta, -1));
    // The date singles out the new entry. D03/10/2024 is 10 March, as QIF puts the month first.
    const auto q = f.gravadas(
        QStringLiteral("select p.PLANCONTA, c.NOME, l.CCUSTO_ID from LANCAMENTOS l join PLAN_CONTA p on p.ID ="
                       " l.PLANCONTA_ID join CLIENTE c on c.ID = l.CLIENTE_ID where l.DATA = :d"),
        {{QStringLiteral("d"), QDate(2024, 3, 10)}});
    QCOMPARE(q, (QList<QVariantList>{{s("Energia"), s("Outro"), cc}}));
}

void tst_TImportacaoData::searchAgreesWithContaining()
{
    // Each of these descriptions gets a category of its own, C1, C2 and so on. A term found in
    // just one of them therefore has an answer, while a term found in two has none, so a match too
    // many or too few changes the result.
    int i = 0;
    for (const char *d : {"Café da manhã", "CAFE EXPRESSO", "café", "pão 50% off", "taxa_bancaria", "TAXA BANCARIA",
                          "ÁGUA MINERAL", "água de coco", "AGUA", "Promoção", "Straße", "µ-ÿ", "x  y", "Preço €5"})
        existente(m_conta, QString::fromUtf8(d), 1, 1, QDate(2023, 1, 1), categoria(QStringLiteral("C%1").arg(++i), 1));
    // Two rows that agree, and a description shared by rows that disagree.
    const int cafe = categoria(QStringLiteral("Cafés"), 1);
    // These two differ in letter case but share a category, so CAFETERIA must be answered even
    // though two rows match.
    existente(m_conta, QStringLiteral("Cafeteria"), 1, 1, QDate(2023, 1, 1), cafe);
    existente(m_conta, QStringLiteral("cafeteria"), 1, 1, QDate(2023, 1, 1), cafe);
    // Same text and category, but one has a cost centre and the other does not: agreement covers
    // all three fields, so "ab" has no answer.
    existente(m_conta, QStringLiteral("ab"), 1, 1, QDate(2023, 1, 1), cafe);
    existente(m_conta, QStringLiteral("ab"), 1, 1, QDate(2023, 1, 1), cafe, centro(QStringLiteral("CC")));

    // The percent sign and the underscore are wildcards in LIKE but plain characters in
    // CONTAINING, so "50%" must match only where it is written. The accented terms, the sharp s
    // and the signs outside ASCII test whether letters are folded exactly as the database does it.
    for (const char *t : {"cafe", "CAFÉ", "café", "é", "50%", "%", "_", "taxa_b", "TAXA B", "a", "ÁGUA", "água",
                          "agua", "ç", "ÇÃO", "straße", "STRASSE", "µ", "ÿ", "Ÿ", "x", "  ", "ab", "€", "?", "CAFETERIA"}) {
        const QString texto = QString::fromUtf8(t);
        // The engine's answer by the agreement rule.
        const auto rows = f.gravadas(QStringLiteral("select coalesce(PLANCONTA_ID, 0), coalesce(CCUSTO_ID, 0),"
                                                    " coalesce(CLIENTE_ID, 0) from LANCAMENTOS where DESCRICAO"
                                                    " containing :t"),
                                     {{QStringLiteral("t"), texto}});
        // No match at all is a "no"; otherwise all rows must equal the first.
        bool esperado = !rows.isEmpty();
        for (const QVariantList &r : rows)
            esperado = esperado && r == rows.first();
        int p = -1, c = -1, cl = -1;
        // The three values are compared only after a positive answer; after a negative one nothing
        // is expected of them.
        QVERIFY2(f.importacao->BuscarClassificacaoPorDescricao(texto, p, c, cl) == esperado, t);
        if (esperado)
            QVERIFY2((QVariantList{p, c, cl}) == rows.first(), t);
    }
}

void tst_TImportacaoData::faultyFileWritesNothing_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("mensagem");
    QByteArray csv = "Data;Descrição;Valor\n";
    for (int i = 1; i <= 8; ++i)
        csv += "0" + QByteArray::number(i) + "/03/2024;Linha;" + (i == 6 ? "12..50" : "10,00") + "\n";
    QTest::addRow("valor ruim na linha 7") << "extrato.csv" << csv << s("Valor inválido na linha 7: \"12..50\".");
    QTest::addRow("vazio") << "extrato.ofx" << QByteArray()
                           << s("O arquivo parece estar vazio.\n\nCertifique-se que o arquivo está correto e tente novamente.");
    // A well-formed statement without entries, which must be told apart from a file with no bytes.
    QTest::addRow("sem lançamentos") << "extrato.ofx" << ImportacaoFixture::ofx({})
                                     << s("Nenhum lançamento encontrado no arquivo.");
    // The second entry has an amount but no D line. It may not take over the date of the entry
    // before it.
    QTest::addRow("qif sem data") << "extrato.qif" << QByteArray("!Type:Bank\nD03/05/2024\nT-1.00\n^\nT-2.00\n^\n")
                                  << s("O arquivo possui um lançamento sem data.");
}

void tst_TImportacaoData::faultyFileWritesNothing()
{
    QFETCH(QString, nome);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    f.arquivoEscolhido = f.escrever(nome, conteudo);
    QVERIFY(!f.importacao->ImportarExtrato(m_conta, -1));
    // The reading window closes before the message appears, and there is no progress entry because
    // the file is refused before any line is processed.
    QCOMPARE(f.eventos, QStringList({"abrir", "lendo", "fechar", "erro: " + mensagem}));
    // Counts the whole table and not one account, so a row written anywhere would be noticed.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
}

void tst_TImportacaoData::unreadableFile_data()
{
    QTest::addColumn<int>("caso");
    QTest::addRow("sem permissão de leitura") << 0;
    QTest::addRow("uma pasta") << 1;
    QTest::addRow("apagado depois de escolhido") << 2;
}

void tst_TImportacaoData::unreadableFile()
{
    QFETCH(int, caso);
    QString arq = f.escrever(QStringLiteral("extrato.ofx"),
                             ImportacaoFixture::ofx({{"DEBIT", QDate(2024, 3, 5), "-5.00", "", "Cafe"}}));
    if (caso == 0) {
        // Root can read the file in spite of this, and then the case cannot be produced; access
        // tells whether that is so, and the row is skipped.
        QFile::setPermissions(arq, {});
        if (::access(QFile::encodeName(arq).constData(), R_OK) == 0)
            QSKIP("this user reads files without read permission");
    } else if (caso == 1) {
        // A folder whose name has a statement's extension passes the check of the extension, so it
        // has to be caught when it is opened.
        arq = f.file->folder() + QStringLiteral("/pasta.ofx");
        QVERIFY(QDir().mkdir(arq));
    } else {
        QFile::remove(arq);
    }
    f.arquivoEscolhido = arq;
    QVERIFY(!f.importacao->ImportarExtrato(m_conta, -1));
    // All three causes give the same message, shown once the reading window is closed.
    QCOMPARE(f.eventos, QStringList({"abrir", "lendo", "fechar", "erro: " + MsgErroAbrir}));
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
}

void tst_TImportacaoData::databaseFailureWritesNothing()
{
    ExecutarComando(QStringLiteral("create exception E_TESTE_IMPORTACAO 'falha simulada'"));
    // The trigger makes the database itself refuse one chosen description, so the failure comes
    // from a real insert in the middle of the import.
    ExecutarComando(QStringLiteral("create trigger T_TESTE_IMPORTACAO for LANCAMENTOS before insert as begin"
                                   " if (new.DESCRICAO = 'FALHA') then exception E_TESTE_IMPORTACAO; end"));
    QList<LinhaOfx> linhas;
    // The failing line is number 5000 of 5001, so thousands of rows come before it. The amounts
    // are all different, so no line looks like another.
    for (int i = 1; i <= 5001; ++i)
        linhas.append({"DEBIT", QDate(2024, 1, 1).addDays(i % 300), QString::number(i) + ".00", "",
                       i == 5000 ? QStringLiteral("FALHA") : QStringLiteral("Linha %1").arg(i)});
    const QString arq = f.escrever(QStringLiteral("extrato.ofx"), ImportacaoFixture::ofx(linhas));
    QVERIFY(!f.importacao->ImportarOFX(arq, m_conta, -1));
    // Progress had reached the failing line, so the error came late and not while the file was
    // being read.
    QCOMPARE(f.ultimoProgresso, qMakePair(5001, 5000));
    QCOMPARE(f.eventos.mid(0, 3), QStringList({"lendo", "progresso", "fechar"}));
    QCOMPARE(f.eventos.size(), 4);
    QVERIFY2(f.eventos[3].contains(u"falha simulada"), qPrintable(f.eventos[3]));
    // The 4999 lines before the failing one must be undone along with it.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
    // The connection goes on working: a retry without the fault writes every line.
    ExecutarComando(QStringLiteral("drop trigger T_TESTE_IMPORTACAO"));
    // This also shows that no row of the failed attempt stayed behind, as it would have held its
    // line as a duplicate.
    QVERIFY(f.importacao->ImportarOFX(arq, m_conta, -1));
    QCOMPARE(f.importados(m_conta), 5001);
}

void tst_TImportacaoData::killedImportLeavesAllOrNothing()
{
    constexpr int Linhas = 4000;
    QList<LinhaOfx> linhas;
    for (int i = 1; i <= Linhas; ++i)
        linhas.append({"DEBIT", QDate(2024, 1, 1).addDays(i % 300), QString::number(i) + ".00", "",
                       QStringLiteral("Linha %1").arg(i)});
    const QString arq = f.escrever(QStringLiteral("extrato.ofx"), ImportacaoFixture::ofx(linhas));
    const QString banco = f.file->path();
    const QString conta = QString::number(m_conta);
    // Killed as the writing begins, half-way through it, and once it was committed.
    for (const char *momento : {"inicio", "metade", "fim"}) {
        // The child holds the data file alone; a private lock folder keeps what a killed
        // engine leaves behind away from every other test.
        f.desconectar();
        QTemporaryDir travas;
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), travas.path());
        // The child takes its whole task from this variable and is started without arguments.
        // Inherited variables are kept, so it runs with the same settings as the parent apart from
        // the lock folder.
        env.insert(QString::fromLatin1(ChildEnv), banco + u'|' + arq + u'|' + conta);
        filho.setProcessEnvironment(env);
        filho.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(filho.waitForStarted(10000));
        QByteArray saida;
        // Output is collected over several reads because a word may arrive in pieces. The loop
        // also ends when the child stops by itself; the check after it then fails and shows what
        // was printed.
        while (!saida.contains(momento) && filho.state() == QProcess::Running) {
            filho.waitForReadyRead(100);
            saida += filho.readAllStandardOutput();
        }
        QVERIFY2(saida.contains(momento), saida.constData());
        ::kill(pid_t(filho.processId()), SIGKILL);
        // The process must be gone before the data file is opened again.
        QVERIFY(filho.waitForFinished(30000));
        // SIGKILL gives the child no chance to roll back, so it falls to the database, when
        // reopened, to discard the unfinished transaction.
        f.reconectar();
        const int n = f.importados(m_conta);
        // Nothing may remain after a kill before the commit, and all 4000 rows after it. Any
        // number in between means the import was not a single transaction.
        QCOMPARE(n, qstrcmp(momento, "fim") == 0 ? Linhas : 0);
        // The next round imports the same file, and rows left over would hold its lines as
        // duplicates.
        ExecutarComando(QStringLiteral("delete from LANCAMENTOS"));
    }
}

// ---- Lists from CSV files ------------------------------------------------------------------

void tst_TImportacaoData::payeesCsvNewAndMatched()
{
    // Maria gets contact data that the second file does not carry, which is how the test sees
    // whether a match overwrites them.
    const int maria = f.conn->IdGenerator();
    ExecutarComando(QStringLiteral("insert into CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, INATIVO, CPF, TELEFONE,"
                                   " EMAIL, CEP, ENDERECO) values (:id, 'Maria', 2, 0, 0, '111.222.333-96', '4133',"
                                   " 'm@x.br', '80000000', 'Rua A')"),
                    {{QStringLiteral("id"), maria}});
    // The new data file may already contain payees, so the counts are taken relative to this one.
    const int antes = f.gravado(QStringLiteral("select count(*) from CLIENTE")).toInt();
    // Saved as Windows-1252, so the accent in Pessoa Física also tests the decoding. The person
    // type is given once in words, once as PF and once not at all; the last row has no name, just
    // a company name and a CNPJ.
    f.arquivoEscolhido = f.escrever(QStringLiteral("fav.csv"),
                                    TextFile::toWindows1252(s("NOME;CEP;CPF;CNPJ;TIPOPESSOA;RAZAOSOCIAL\n"
                                                              "Ana;01.310-100;123.456.789-09;;Pessoa Física;\n"
                                                              "Beto;;529.982.247-25;;PF;\n"
                                                              ";;;12.345.678/0001-95;;Loja X Ltda\n")));
    QVERIFY(f.importacao->ImportarClientesCSV(0));
    QCOMPARE(f.escolha.Titulo, QStringLiteral("Importar Favorecidos"));
    QCOMPARE(f.escolha.ExtensaoPadrao, QStringLiteral("*.csv"));
    QCOMPARE(f.escolha.Tipos.first(), (QPair<QString, QString>(QStringLiteral("Arquivo CSV"), QStringLiteral("*.csv"))));
    QVERIFY(erros().isEmpty());
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from CLIENTE")).toInt(), antes + 3);
    // Returns the first matching row, or an empty list when there is none, so that a missing payee
    // leads to a failed comparison and not to an access past the end.
    auto linha = [this](const QString &cond, const QString &cols) {
        const QList<QVariantList> r = ConsultarLinhas(QStringLiteral("select ") + cols
                                                      + QStringLiteral(" from CLIENTE where ") + cond);
        return r.value(0);
    };
    QVariantList ana = linha(QStringLiteral("NOME = 'Ana'"), QStringLiteral("CEP, TIPO_PESSOA, IMPORTADO, CPF, TIPO_CLIENTE"));
    // The postal code is stored as digits alone, 01.310-100 becoming 01310100, while the CPF
    // further down keeps its punctuation.
    QCOMPARE(ana.value(0).toString(), QStringLiteral("01310100"));
    QCOMPARE(ana.value(1).toInt(), 0);
    QCOMPARE(ana.value(2).toInt(), 1);
    QCOMPARE(ana.value(3).toString(), QStringLiteral("123.456.789-09"));
    // The payee type is the 0 passed to ImportarClientesCSV.
    QCOMPARE(ana.value(4).toInt(), 0);
    QCOMPARE(linha(QStringLiteral("NOME = 'Beto'"), QStringLiteral("TIPO_PESSOA")).value(0).toInt(), 0);
    QVariantList loja = linha(QStringLiteral("RAZAO_SOCIAL = 'Loja X Ltda'"), QStringLiteral("NOME, TIPO_PESSOA, CNPJ"));
    // Without a name the company name is used in its place, and the CNPJ makes it a company, type
    // 1.
    QCOMPARE(loja.value(0).toString(), QStringLiteral("Loja X Ltda"));
    QCOMPARE(loja.value(1).toInt(), 1);
    QCOMPARE(loja.value(2).toString(), QStringLiteral("12.345.678/0001-95"));

    // A file of names and CPFs: the matched person keeps what the file does not carry.
    f.arquivoEscolhido = f.escrever(QStringLiteral("nomes.csv"), "NOME;CPF\nMaria Souza;111.222.333-96\n");
    QVERIFY(f.importacao->ImportarClientesCSV(0));
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from CLIENTE")).toInt(), antes + 3);
    QVariantList m = linha(QStringLiteral("ID = %1").arg(maria),
                           QStringLiteral("NOME, TIPO_PESSOA, TELEFONE, EMAIL, CEP, ENDERECO, TIPO_CLIENTE, IMPORTADO"));
    QCOMPARE(m.value(0).toString(), QStringLiteral("Maria Souza"));
    QCOMPARE(m.value(1).toInt(), 0);
    QCOMPARE(m.value(2).toString(), QStringLiteral("4133"));
    QCOMPARE(m.value(3).toString(), QStringLiteral("m@x.br"));
    QCOMPARE(m.value(4).toString(), QStringLiteral("80000000"));
    QCOMPARE(m.value(5).toString(), QStringLiteral("Rua A"));
    // The type stays 2 although the import was called with 0, and the row is not marked as
    // imported, since both belong to an entry that existed before.
    QCOMPARE(m.value(6).toInt(), 2);
    QCOMPARE(m.value(7).toInt(), 0);

    // Cancelled: false, nothing read.
    f.arquivoEscolhido.clear();
    QVERIFY(!f.importacao->ImportarClientesCSV(0));
}

void tst_TImportacaoData::chartCsvParentsFirst()
{
    const int antes = f.gravado(QStringLiteral("select count(*) from PLAN_CONTA")).toInt();
    // Entry 11 stands before its parent 10, so the order of the file cannot be the order of
    // writing. Luz also says kind 0 while its parent Casa says 1.
    f.arquivoEscolhido = f.escrever(QStringLiteral("plano.csv"), "id;id_pai;descricao;tipo\n11;10;Luz;0\n10;;Casa;1\n"
                                                                 "12;;Bolsa;0\n");
    QVERIFY(f.importacao->ImportarPlanoDeContasCSV());
    QCOMPARE(f.escolha.Titulo, QStringLiteral("Importar Categorias"));
    QVERIFY(erros().isEmpty());
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from PLAN_CONTA")).toInt(), antes + 3);
    const QList<QVariantList> casa = ConsultarLinhas(
        QStringLiteral("select ID, PLANCONTA_ID, TIPO, INATIVO, ROOT from PLAN_CONTA where PLANCONTA = 'Casa'"));
    QCOMPARE(casa.size(), 1);
    // An entry without a parent goes under the root of its own kind: Casa under expenses, and
    // Bolsa, further down, under income.
    QCOMPARE(casa[0].value(1).toInt(), f.categorias->GetRootDespesa());
    QCOMPARE(casa[0].value(2).toInt(), 1);
    QCOMPARE(casa[0].value(3).toInt(), 0);
    QCOMPARE(casa[0].value(4).toInt(), 2);
    const QList<QVariantList> luz = ConsultarLinhas(
        QStringLiteral("select PLANCONTA_ID, TIPO, INATIVO from PLAN_CONTA where PLANCONTA = 'Luz'"));
    // The link must lead to the ID that Casa received in the database, not to the number 10 used
    // in the file.
    QCOMPARE(luz[0].value(0).toInt(), casa[0].value(0).toInt());
    // The parent's kind wins over the 0 in the file, so a branch does not mix income and expense.
    QCOMPARE(luz[0].value(1).toInt(), 1);
    QCOMPARE(luz[0].value(2).toInt(), 0);
    QCOMPARE(ConsultarValor(QStringLiteral("select PLANCONTA_ID from PLAN_CONTA where PLANCONTA = 'Bolsa'")).toInt(),
             f.categorias->GetRootReceita());
}

void tst_TImportacaoData::chartCsvMissingParentRefused()
{
    const int antes = f.gravado(QStringLiteral("select count(*) from PLAN_CONTA")).toInt();
    f.arquivoEscolhido = f.escrever(QStringLiteral("orfao.csv"), "id;id_pai;descricao;tipo\n1;;A;0\n\n2;99;B;0\n");
    QVERIFY(!f.importacao->ImportarPlanoDeContasCSV());
    QCOMPARE(erros(), QStringList(s("Linha 4: a categoria pai 99 não está no arquivo.")));
    f.eventos.clear();
    // Both parents are in the file, but each waits for the other, so neither can be written first.
    // The loop must end in an error, here with the wording used for a missing parent.
    f.arquivoEscolhido = f.escrever(QStringLiteral("laco.csv"), "id;id_pai;descricao;tipo\n1;2;A;0\n2;1;B;0\n");
    QVERIFY(!f.importacao->ImportarPlanoDeContasCSV());
    QCOMPARE(erros().size(), 1);
    QVERIFY(erros().first().contains(s("não está no arquivo")));
    // One count after both files; it also shows that the valid entry A of the first file was not
    // written.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from PLAN_CONTA")).toInt(), antes);
}

void tst_TImportacaoData::schedulesCsv()
{
    TProgramacaoData prog;
    // Taken from today, so that the due date lies ahead and within the 60 days asked for below,
    // whenever the test runs.
    const QDate venc = Relogio::Hoje().addDays(10);
    // In the amount the dot groups thousands and the comma marks decimals, so 1.500,00 is 1500.
    // The account Banco Novo is not created by the test and has to come from the file.
    const QByteArray arquivo = "DESCRICAO;VALOR;VENCIMENTO;CONTA;REPETIR;PCONTA\nAluguel;1.500,00;"
                               + venc.toString(u"dd/MM/yyyy").toLatin1() + ";Banco Novo;Mensal;(Parcelado)\n";
    f.arquivoEscolhido = f.escrever(QStringLiteral("prog.csv"), arquivo);
    QStringList infos;
    // Works on a copy of the installed dialogs and adds just this callback, so the chooser and the
    // error log of the fixture stay in use. The list it refers to is local; cleanup removes the
    // callback before another test runs.
    TDialogosImportacao d = TImportacaoData::Dialogos();
    d.MostrarInformacao = [&infos](const QString &m) { infos << m; };
    TImportacaoData::SetDialogos(d);
    // The 1 is the kind given to entries when the file has no column for it: expense.
    QVERIFY(f.importacao->ImportarProgramacaoCSV(1));
    QCOMPARE(f.escolha.Titulo, QStringLiteral("Importar Contas a Pagar e Receber"));
    QVERIFY(erros().isEmpty());
    QCOMPARE(infos, QStringList(s("Importação concluída.")));
    const QList<QVariantList> p = ConsultarLinhas(QStringLiteral(
        "select p.TIPO, p.FREQUENCIA_ID, p.PLANCONTA_ID, p.VALOR, p.VENCIMENTO, p.STATUS, c.NOME, f.FREQUENCIA"
        " from PROGRAMACAO p join CONTA c on c.ID = p.CONTA_ID left join FREQUENCIA f on f.ID = p.FREQUENCIA_ID"
        " where p.DESCRICAO = 'Aluguel'"));
    QCOMPARE(p.size(), 1);
    QCOMPARE(p[0].value(0).toInt(), 1);
    // Mensal is resolved to the frequency with ID 5.
    QCOMPARE(p[0].value(1).toInt(), 5);
    // (Parcelado) is a marker in the category column and must not become a category.
    QVERIFY(p[0].value(2).isNull());
    QCOMPARE(p[0].value(3).toDouble(), 1500.0);
    QCOMPARE(p[0].value(4).toDate(), venc);
    QCOMPARE(p[0].value(5).toInt(), 0);
    QCOMPARE(p[0].value(6).toString(), QStringLiteral("Banco Novo"));
    // No occurrence rows yet; the upcoming items start it at its due date.
    QCOMPARE(ConsultarValor(QStringLiteral("select count(*) from PROGRAMACAO_CACHE c join PROGRAMACAO p"
                                           " on p.ID = c.PROGRAMACAO_ID where p.DESCRICAO = 'Aluguel'")).toInt(), 0);
    // The window of 60 days from today includes the due date ten days ahead.
    prog.VerificarProgCache(Relogio::Hoje(), Relogio::Hoje().addDays(60));
    prog.AbrirResumoProgramacao(Relogio::Hoje().addDays(60), nullptr, 0, 0, false);
    QStringList descricoes;
    // The result is a data set with a cursor, so it is walked from first to eof to collect the
    // descriptions.
    TDataSet &t = prog.mtbResumoProg;
    for (t.first(); !t.eof(); t.next())
        descricoes << t.fieldByName(QStringLiteral("Descricao")).asString();
    QVERIFY2(descricoes.contains(QStringLiteral("Aluguel")), qPrintable(descricoes.join(u'|')));
}

void tst_TImportacaoData::schedulesCsvRefusedOrFailedWritesNothing()
{
    TProgramacaoData prog;
    // Schedules may already be in the data file. This one count is compared at the very end and so
    // covers all three attempts.
    const int antes = f.gravado(QStringLiteral("select count(*) from PROGRAMACAO")).toInt();
    // No kind chosen and none in the file.
    f.arquivoEscolhido = f.escrever(QStringLiteral("sem.csv"), "DESCRICAO;VALOR;VENCIMENTO\nLuz;10,00;01/01/2030\n");
    // With -1 no kind is chosen, so it would have to come from a TIPO column, which this file does
    // not have.
    QVERIFY(!f.importacao->ImportarProgramacaoCSV(-1));
    QCOMPARE(erros(), QStringList(s("O arquivo informado não possui a informação do tipo do agendamento. "
                                    "(Receita ou Despesa)")));
    // A kind that is neither income nor expense.
    f.eventos.clear();
    f.arquivoEscolhido = f.escrever(QStringLiteral("tipo.csv"), "DESCRICAO;VALOR;VENCIMENTO;TIPO\n"
                                                                "Luz;10,00;01/01/2030;1\nAgua;5,00;01/01/2030;7\n");
    QVERIFY(!f.importacao->ImportarProgramacaoCSV(-1));
    QCOMPARE(erros(), QStringList(s("Linha 3: tipo do agendamento inválido. (Receita ou Despesa)")));
    // A failure on the last row leaves nothing.
    f.eventos.clear();
    ExecutarComando(QStringLiteral("create exception E_TESTE 'Recusado pelo teste'"));
    // Luz is accepted and Erro is refused by the database, so the failure comes after a good row
    // has been handed over; that row must be undone.
    ExecutarComando(QStringLiteral("create trigger T_TESTE for PROGRAMACAO before insert as begin "
                                   "if (new.DESCRICAO = 'Erro') then exception E_TESTE; end"));
    f.arquivoEscolhido = f.escrever(QStringLiteral("erro.csv"), "DESCRICAO;VALOR;VENCIMENTO\n"
                                                                "Luz;10,00;01/01/2030\nErro;5,00;01/01/2030\n");
    QVERIFY(!f.importacao->ImportarProgramacaoCSV(0));
    QCOMPARE(erros().size(), 1);
    QVERIFY(erros().first().contains(QStringLiteral("Recusado pelo teste")));
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from PROGRAMACAO")).toInt(), antes);
    // The progress window must close on the failing path too, or it would stay open over the error
    // message.
    QVERIFY(f.eventos.contains(QStringLiteral("fechar")));
}


// The same program doubles as the child process that imports a file and is killed.
int main(int argc, char **argv)
{
    // The variable is set by killedImportLeavesAllOrNothing for its child alone; in an ordinary
    // run it is empty and the tests start.
    const QString filho = qEnvironmentVariable(ChildEnv);
    if (!filho.isEmpty()) {
        QCoreApplication app(argc, argv);
        // The order is data file, statement and account id, as the parent joined them. None of the
        // three may contain the separator.
        const QStringList partes = filho.split(u'|');
        try {
            TConnection conn;
            conn.Conectar(partes.value(0));
            TCategoriaData categorias;
            TClienteData clientes;
            TImportacaoData importacao;
            TDialogosImportacao d;
            d.AtualizarProgresso = [](int total, int atual) {
                if (atual == 1)
                    std::cout << "inicio" << std::endl;
                else if (atual == total / 2)
                    std::cout << "metade" << std::endl;
            };
            // Errors go to the other stream, so they cannot be taken for one of the words the
            // parent waits for.
            d.MostrarErro = [](const QString &m) { std::cerr << m.toStdString() << std::endl; };
            TImportacaoData::SetDialogos(d);
            // Code 3 is an import that reported failure and 4, below, an exception. Either way the
            // child ends without printing "fim", and the parent's wait fails.
            if (!importacao.ImportarOFX(partes.value(1), partes.value(2).toInt(), -1))
                return 3;
            // Committed: the parent kills it now.
            std::cout << "fim" << std::endl;
            std::string linha;
            // Keeps the process, and with it the open connection, alive until the kill. If the
            // parent goes away first, its end of the pipe closes, getline fails and the child ends
            // by itself.
            while (std::getline(std::cin, linha)) {
            }
            return 0;
        } catch (const std::exception &e) {
            std::cerr << fb::errorText(e).toStdString() << std::endl;
            return 4;
        }
    }
    // The ordinary run. The application object comes before the tests because they ask it for the
    // program's path when starting the child.
    QCoreApplication app(argc, argv);
    tst_TImportacaoData t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_TImportacaoData.moc"
