// The schedules data module through a real data file: the defaults of new rows, the running
// number, the calculated fields, the list openers and their conditions, the settled-items
// list and the installment helpers.
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "data/Abort.h"
#include "data/DB.Utils.h"
#include "data/TransacaoUnica.h"
#include "accounts/TConta.h"
#include "accounts/TContasController.h"
#include "accounts/TFrequencia.h"
#include "accounts/TPlanoDeConta.h"
#include "contacts/TPessoa.h"
#include "contacts/TPessoasController.h"
#include "schedules/TznAgendamento.h"

#include <QTest>
#include <algorithm>

// Each test writes rows through the fixture, opens a query of the data module d->prog and compares
// fields or ids with hand-computed values. QtTest runs init and cleanup around every test function
// and every data row, so ids, numbers and open queries don't carry over between cases. Queries are
// set up in a fixed order: parameters or the Condition1 macro first, then open, then locate,
// because fields are read from the current row. Rows changed by SQL behind an open query are seen
// only after it is closed and opened again.
class tst_TProgramacaoData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // QtTest pairs a slot with its table by name, so novasLinhas and novasLinhas_data have to be
    // renamed together. The same holds for the other _data slots.
    void novasLinhas_data();
    void novasLinhas();
    void numeroCorrido();
    void rateioZeroRecusado();

    void camposDaLista();
    void camposComNulos();
    void camposDaProgramacao();
    void numeroDaParcela();

    void abrirListas_data();
    void abrirListas();
    void listaMantemLinhaAtual();
    void filtrarPorDataEResponsavel_data();
    void filtrarPorDataEResponsavel();

    void contasPagas_data();
    void contasPagas();
    void contasPagasCancelada();
    void contasPagasIgnoraReentrada();

    void parcelas();
    void parcelasDeTransferencia();

    void agendamentosComoObjetos();

private:
    // Gives access to the module under test as d->prog, plus builders that insert rows and return
    // their ids.
    std::unique_ptr<ProgramacaoFixture> d;
    // Takes the place of the person answering messages: a test queues the expected text and answer
    // before the call that shows it.
    std::unique_ptr<KitTestResponder> user;
};

// Assigning new objects also replaces any left behind when a failed check in cleanup returned
// before its resets.
void tst_TProgramacaoData::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
}

void tst_TProgramacaoData::cleanup()
{
    // Fails a test that queued an answer for a message that was never shown. This has to come
    // before the reset, which discards the queue.
    QCOMPARE(user->Pending(), 0);
    // The responder goes before the fixture, the reverse of the order in which init creates them.
    user.reset();
    d.reset();
}

// ---------------------------------------------------------------------------------------

void tst_TProgramacaoData::novasLinhas_data()
{
    QTest::addColumn<QString>("conjunto");
    QTest::addColumn<QString>("campo");
    // The type held in the variant matters as well as its value: novasLinhas picks the field
    // accessor from it, so 0 is checked as an integer and 0.0 as a float.
    QTest::addColumn<QVariant>("esperado");
    // A fixed day, not the current one. The date defaults match only while the module takes 10 May
    // 2024 as today, which numeroCorrido also relies on for its stamps.
    const QDate hoje(2024, 5, 10);
    const QList<std::pair<const char *, QVariant>> prog{
        {"STATUS", 0}, {"VALOR", 0.0}, {"EMISSAO", hoje}, {"COMPETENCIA", hoje}, {"MULTA", 0.0}, {"JUROS", 0.0},
        {"CALC_JUROS", 0}, {"PARCELA", 0}, {"QTDE_PARCELAS", 1}, {"NUM_PARCELA", 1}, {"TEM_PARCELA", 0},
        {"BAIXA_AUTOMATICA", 0}, {"FREQUENCIA_ID", 3}, {"VENCIMENTO", hoje}, {"CONGELAR_BAIXA_AUTO", 0}};
    for (const auto &[campo, valor] : prog)
        QTest::addRow("qrProgramacao %s", campo) << QStringLiteral("qrProgramacao") << QString::fromLatin1(campo) << valor;
    // Both installment queries must give the same defaults, so one list feeds two rows per field.
    // PARCELA is 1 here and 0 in the two parent queries, which is what tells an installment from a
    // parent.
    const QList<std::pair<const char *, QVariant>> parcela{{"STATUS", 0},        {"PARCELA", 1},
                                                           {"TEM_PARCELA", 0},   {"FREQUENCIA_ID", 1},
                                                           {"BAIXA_AUTOMATICA", 0}, {"CONGELAR_BAIXA_AUTO", 0}};
    for (const auto &[campo, valor] : parcela) {
        QTest::addRow("qrParcela %s", campo) << QStringLiteral("qrParcela") << QString::fromLatin1(campo) << valor;
        QTest::addRow("qrParcelaTransf %s", campo)
            << QStringLiteral("qrParcelaTransf") << QString::fromLatin1(campo) << valor;
    }
    // A transfer starts with QTDE_PARCELAS 0, where an ordinary schedule starts with 1.
    const QList<std::pair<const char *, QVariant>> transf{{"STATUS", 0},      {"PARCELA", 0},
                                                          {"QTDE_PARCELAS", 0}, {"TEM_PARCELA", 0},
                                                          {"BAIXA_AUTOMATICA", 0}, {"CONGELAR_BAIXA_AUTO", 0}};
    for (const auto &[campo, valor] : transf)
        QTest::addRow("qrTransferencia %s", campo)
            << QStringLiteral("qrTransferencia") << QString::fromLatin1(campo) << valor;
}

void tst_TProgramacaoData::novasLinhas()
{
    QFETCH(QString, conjunto);
    QFETCH(QString, campo);
    QFETCH(QVariant, esperado);
    TIBQuery *q = nullptr;
    // A braced list needs one element type, so the queries of a derived class are cast to TIBQuery
    // pointers. The data row picks its query by object name.
    for (TIBQuery *c : {static_cast<TIBQuery *>(&d->prog->qrProgramacao), &d->prog->qrParcela,
                        static_cast<TIBQuery *>(&d->prog->qrTransferencia), &d->prog->qrParcelaTransf})
        if (c->objectName() == conjunto)
            q = c;
    // Stops here if no query carries the name, before the pointer is used.
    QVERIFY(q);
    // The queries don't share the same parameters, so each is set only where it exists. The value
    // -1 stands for no parent, since a new row needs none to get its defaults.
    for (const char *p : {"pProgramacao_id", "pTransfID"})
        if (q->params().findParam(QString::fromLatin1(p)))
            q->paramByName(QString::fromLatin1(p)).setValue(-1);
    // The defaults are filled in by append, so the row is read straight after it and then
    // cancelled, and nothing is posted.
    q->open();
    q->append();
    const TField &f = q->fieldByName(campo);
    // Null is ruled out first, so that an expected 0 has to be a value really set and not a
    // missing default.
    QVERIFY2(!f.isNull(), qPrintable(campo));
    if (esperado.typeId() == QMetaType::QDate)
        QCOMPARE(f.asDate(), esperado.toDate());
    else if (esperado.typeId() == QMetaType::Double)
        QCOMPARE(f.asFloat(), esperado.toDouble());
    else
        QCOMPARE(f.asInteger(), esperado.toInt());
    q->cancel();
    q->close();
}

void tst_TProgramacaoData::numeroCorrido()
{
    TIBQuery &q = d->prog->qrProgramacao;
    // Posts one new row and returns its number, read back from the table by id and not from the
    // dataset. An invalid variant leaves NUMERO untouched, while 0 is written explicitly, so both
    // ways of having no number are covered. Closing first lets the helper run several times on the
    // same query.
    auto nova = [&](QVariant numero) {
        q.close();
        q.open();
        q.append();
        q.fieldByName(QStringLiteral("TIPO")).setAsInteger(1);
        if (numero.isValid())
            q.fieldByName(QStringLiteral("NUMERO")).setValue(numero);
        GravarDataSet(q);
        // The test never sets ID, so it can be read only once the row has been saved.
        const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
        return d->committed(QStringLiteral("select NUMERO from PROGRAMACAO where ID = :id"), {{"id", id}}).toInt();
    };
    QCOMPARE(nova({}), 1);  // empty file
    QCOMPARE(nova(0), 2);   // 0 counts as none
    // Leaves a gap after 1 and 2. The next number follows the highest one in use, so it is 13 and
    // not 3.
    const int doze = d->programacao({.numero = 12});
    QCOMPARE(nova({}), 13);
    d->exec(QStringLiteral("delete from PROGRAMACAO where NUMERO = 13"));
    QCOMPARE(nova({}), 13);  // the highest deleted: its number again
    // The row numbered 12 keeps its number and stays the only one with it after the later
    // insertions.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO where NUMERO = 12 and ID = :id"),
                          {{"id", doze}})
                 .toInt(),
             1);
    // The row posted got its id, stamps and TEM_DIVIDIDO.
    const QList<QVariantList> r = d->rows(QStringLiteral(
        "select TEM_DIVIDIDO, CRIADO, ATUALIZADO, BAIXA_AUTOMATICA from PROGRAMACAO where NUMERO = 13"));
    // The first row numbered 13 was deleted, so exactly one is left, the one posted last.
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toInt(), 0);
    // Only the date part of the stamps is compared, as the time of day is not part of the rule.
    QCOMPARE(r[0][1].toDateTime().date(), QDate(2024, 5, 10));
    QCOMPARE(r[0][2].toDateTime().date(), QDate(2024, 5, 10));
    QCOMPARE(r[0][3].toInt(), 0);
}

void tst_TProgramacaoData::rateioZeroRecusado()
{
    TIBQuery &div = d->prog->qrProgramacaoDiv;
    // No parent schedule is needed: the rule looks at the row being posted.
    div.paramByName(QStringLiteral("pProgId")).setValue(-1);
    div.open();
    div.append();
    div.fieldByName(QStringLiteral("VALOR")).setAsFloat(0);
    // Queued before post, because the message appears while post is running.
    user->Ok(QStringLiteral("O valor do rateio não pode ser 0."));
    // The refusal has two parts: the message, then EAbort, which keeps the row from being written.
    QVERIFY_THROWS_EXCEPTION(EAbort, div.post());
    // The row is still being inserted after the refusal, so what was typed is not lost. The lines
    // below correct the value in that same row and post it again.
    QCOMPARE(div.state(), dsInsert);
    QCOMPARE(user->Requests().size(), 1);
    QCOMPARE(user->Last().kind, kit::MessageKind::Information);
    div.fieldByName(QStringLiteral("VALOR")).setAsFloat(12.5);
    div.post();
    // The second post went through and the row received its id, without any further message being
    // queued.
    QVERIFY(div.fieldByName(QStringLiteral("ID")).asInteger() > 0);
}

// ---------------------------------------------------------------------------------------

void tst_TProgramacaoData::camposDaLista()
{
    // Two accounts, because the transfer needs a destination whose name appears in the list.
    const int conta = d->conta(QStringLiteral("Banco"));
    const int poupanca = d->conta(QStringLiteral("Poupança"));
    const int salario = d->categoria(QStringLiteral("Salário"), 1, 0);
    const int ana = d->cliente(QStringLiteral("Ana"));
    const int empresa = d->clienteEmpresa(QString(), QStringLiteral("Empresa X Ltda"));
    const int rec = d->programacao({.tipo = 0, .conta = conta, .valor = 100, .cliente = ana, .planConta = salario});
    const int pag = d->programacao({.tipo = 1, .conta = conta, .valor = 40, .cliente = empresa, .planConta = salario});
    // Has a category of its own, yet the list has to show "(parcelado...)" in its place, since the
    // row stands for several installments. The 3 comes back in the frequency text as "(3x)".
    const int pai = d->programacao({.tipo = 1, .conta = conta, .valor = 30, .planConta = salario, .temParcela = 1,
                                    .qtdeParcelas = 3});
    d->programacao({.tipo = 1, .conta = conta, .valor = 30, .parcela = 1, .programacaoId = pai, .numParcela = 1});
    const int transf = d->transferencia(conta, poupanca, QDate(2024, 5, 10), 80);

    // The -1 asks for no particular payee and the 0 for open schedules. Only the source account of
    // the transfer is listed, so its amount is seen as money going out.
    d->prog->AbrirListaProgramacao({conta}, -1, 0);
    TDataSet &l = d->prog->qrListProgramacao;
    QCOMPARE(ProgramacaoFixture::ids(l).size(), 4);  // the installment is not listed
    // Amounts carry the sign shown in the list. For ordinary rows despRec is rec plus desp, as in
    // 0 + (-40) = -40. A transfer is neither income nor expense, so rec and desp are both 0 while
    // despRec still shows -80.
    struct Esperado
    {
        int id;
        double rec, desp, despRec;
        QString favorecido, planConta, ccusto, freq;
    };
    const QList<Esperado> esperados{
        {rec, 100, 0, 100, "Ana", "Salário", "", "Mensal"},
        {pag, 0, -40, -40, "Empresa X Ltda", "Salário", "", "Mensal"},
        {pai, 0, -30, -30, "", "(parcelado...)", "", "Mensal (3x)"},
        {transf, 0, 0, -80, "> para: Poupança", "<Transferência>", "<Transferência>", "Uma única vez"},
    };
    for (const Esperado &e : esperados) {
        // Finding each row by id keeps the test independent of the list's order and makes that row
        // current for the field reads below.
        QVERIFY(l.locate(QStringLiteral("ID"), e.id));
        QCOMPARE(l.fieldByName(QStringLiteral("ValorRec")).asFloat(), e.rec);
        QCOMPARE(l.fieldByName(QStringLiteral("ValorDesp")).asFloat(), e.desp);
        QCOMPARE(l.fieldByName(QStringLiteral("ValorDespRec")).asFloat(), e.despRec);
        QCOMPARE(l.fieldByName(QStringLiteral("FAVORECIDO")).asString(), e.favorecido);
        QCOMPARE(l.fieldByName(QStringLiteral("PlanContaStr")).asString(), e.planConta);
        QCOMPARE(l.fieldByName(QStringLiteral("CCustoStr")).asString(), e.ccusto);
        QCOMPARE(l.fieldByName(QStringLiteral("Frequencia_Str")).asString(), e.freq);
        QVERIFY(l.fieldByName(QStringLiteral("ORIGEM_NUMERO")).isNull());
    }
}

void tst_TProgramacaoData::camposComNulos()
{
    // A row with nothing but its kind and status.
    const int id = d->novoId();
    // Written in plain SQL because the fixture's builder would fill in more columns. Amount,
    // payee, category and frequency are left out, and the calculated fields must cope with that.
    d->exec(QStringLiteral("insert into PROGRAMACAO (ID, TIPO, STATUS, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO)"
                            " values (:id, 1, 0, 0, 0, 0)"),
            {{"id", id}});
    TDataSet &l = d->prog->qrListProgramacao;
    // The macro is text placed into the SQL, so it has to use the alias of the query it goes into:
    // pl in this list and prog in qrProgramacao below.
    d->prog->qrListProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("pl.id = ") + QString::number(id));
    l.open();
    QCOMPARE(ProgramacaoFixture::ids(l), QList<int>{id});
    QCOMPARE(l.fieldByName(QStringLiteral("ValorDesp")).asFloat(), 0.0);
    QCOMPARE(l.fieldByName(QStringLiteral("FAVORECIDO")).asString(), QString());
    QCOMPARE(l.fieldByName(QStringLiteral("PlanContaStr")).asString(), QString());
    QCOMPARE(l.fieldByName(QStringLiteral("Frequencia_Str")).asString(), QString());

    THIBQuery &p = d->prog->qrProgramacao;
    p.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("prog.id = ") + QString::number(id));
    p.open();
    QCOMPARE(p.fieldByName(QStringLiteral("ValorDisplay")).asFloat(), 0.0);
    d->prog->qrParcela.paramByName(QStringLiteral("pProgramacao_id")).setValue(id);
    // Makes the row its own parent, so that qrParcela lists it as an installment without a second
    // row. With no number, position or total, the text has to fall back to zeros as 00000-0/0.
    d->exec(QStringLiteral("update PROGRAMACAO set PROGRAMACAO_ID = :id, PARCELA = 1 where ID = :id"), {{"id", id}});
    d->prog->qrParcela.open();
    QCOMPARE(d->prog->qrParcela.fieldByName(QStringLiteral("NumParcelaText")).asString(), QStringLiteral("00000-0/0"));
}

void tst_TProgramacaoData::camposDaProgramacao()
{
    // Status 1 is settled and the other row is open. Only a settled schedule has a ValorPago: 100
    // for this one against 0 for the 40 still owed.
    const int rec = d->programacao({.tipo = 0, .valor = 100, .status = 1});
    const int pag = d->programacao({.tipo = 1, .valor = 40});
    THIBQuery &p = d->prog->qrProgramacao;
    p.MacroByName(QStringLiteral("Condition1"))
        .setValue(QStringLiteral("prog.id in (") + ListaIdsParaSQL({rec, pag}) + QStringLiteral(")"));
    p.open();
    QVERIFY(p.locate(QStringLiteral("ID"), rec));
    QCOMPARE(p.fieldByName(QStringLiteral("ValorPago")).asFloat(), 100.0);
    QCOMPARE(p.fieldByName(QStringLiteral("ValorDisplay")).asFloat(), 100.0);
    QCOMPARE(p.fieldByName(QStringLiteral("ValorRec")).asFloat(), 100.0);
    QCOMPARE(p.fieldByName(QStringLiteral("ValorDesp")).asFloat(), 0.0);
    QVERIFY(p.locate(QStringLiteral("ID"), pag));
    QCOMPARE(p.fieldByName(QStringLiteral("ValorPago")).asFloat(), 0.0);
    // ValorDisplay carries the sign, but ValorDesp in this query stays positive: -40 and 40 for
    // the same row. The list query differs, as its ValorDesp is itself negative.
    QCOMPARE(p.fieldByName(QStringLiteral("ValorDisplay")).asFloat(), -40.0);
    QCOMPARE(p.fieldByName(QStringLiteral("ValorRec")).asFloat(), 0.0);
    QCOMPARE(p.fieldByName(QStringLiteral("ValorDesp")).asFloat(), 40.0);
}

void tst_TProgramacaoData::numeroDaParcela()
{
    const int cat = d->categoria(QStringLiteral("Moradia"), 2, 1);
    // The parent holds the number 7 that both ways of building the text must end up with.
    const int pai = d->programacao({.numero = 7, .temParcela = 1, .qtdeParcelas = 10});
    // The first installment carries the number; the third has none of its own.
    d->programacao({.planConta = cat, .numero = 7, .parcela = 1, .programacaoId = pai, .numParcela = 1,
                    .qtdeParcelas = 10});
    const int terceira = d->programacao({.parcela = 1, .programacaoId = pai, .numParcela = 3, .qtdeParcelas = 10});
    TIBQuery &parc = d->prog->qrParcela;
    parc.paramByName(QStringLiteral("pProgramacao_id")).setValue(pai);
    parc.open();
    // No locate is needed, as the first installment is the current row after opening. The text is
    // the number padded to five digits, then position and total: 7, 1 and 10 give 00007-1/10. The
    // parent query is still closed, so the 7 comes from the installment itself.
    QCOMPARE(parc.fieldByName(QStringLiteral("NumParcelaText")).asString(), QStringLiteral("00007-1/10"));
    QCOMPARE(parc.fieldByName(QStringLiteral("PlanContaText")).asString(), QStringLiteral("Moradia"));
    // With the parent open for editing its number is the one shown.
    parc.close();
    d->prog->qrProgramacao.MacroByName(QStringLiteral("Condition1"))
        .setValue(QStringLiteral("prog.id = ") + QString::number(pai));
    // The parent has to be open before the installments are, since the third one takes its number
    // from there: 7 from the parent with its own 3 and 10 gives 00007-3/10.
    d->prog->qrProgramacao.open();
    parc.open();
    QVERIFY(parc.locate(QStringLiteral("ID"), terceira));
    QCOMPARE(parc.fieldByName(QStringLiteral("NumParcelaText")).asString(), QStringLiteral("00007-3/10"));
}

// ---------------------------------------------------------------------------------------

namespace {
// The rows of the list openers' fixture, by name.
struct Cenario
{
    QHash<QString, int> id;
};
} // namespace

void tst_TProgramacaoData::abrirListas_data()
{
    QTest::addColumn<QString>("abridor");
    // Accounts, payees and expected rows are given by name, because ids exist only once
    // abrirListas has inserted the rows. The names are the keys of its id table.
    QTest::addColumn<QStringList>("contas");
    QTest::addColumn<QString>("cliente");
    // Passed on only to AbrirListaProgramacao. The other openers take no status argument, so for
    // them the column merely documents the row.
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("esperados");
    // paiA stands for its installments: the parent is listed and its child is not.
    QTest::addRow("a pagar da conta A") << QStringLiteral("CPagar") << QStringList{"A"} << QStringLiteral("") << 0 << QStringList{"pagA", "paiA", "pagA2"};
    QTest::addRow("a pagar de um favorecido") << QStringLiteral("CPagar") << QStringList{"A"} << QStringLiteral("c1") << 0 << QStringList{"pagA"};
    QTest::addRow("a pagar de A e B") << QStringLiteral("CPagar") << QStringList{"A", "B"} << QStringLiteral("") << 0
                                      << QStringList{"pagA", "paiA", "pagA2", "pagB"};
    QTest::addRow("a receber") << QStringLiteral("CReceber") << QStringList{"A", "B"} << QStringLiteral("") << 0 << QStringList{"recA"};
    // A transfer belongs to its source account. The one from A to C is listed for A, while the one
    // from C to A is not, although A takes part in it.
    QTest::addRow("transferências") << QStringLiteral("Transf") << QStringList{"A", "B"} << QStringLiteral("") << 0 << QStringList{"transfA"};
    QTest::addRow("quitados") << QStringLiteral("Programacao") << QStringList{"A"} << QStringLiteral("") << 1 << QStringList{"quitA"};
    // This opener doesn't separate by kind, so the payee's receivable and payable both appear.
    QTest::addRow("todos os abertos de um favorecido") << QStringLiteral("Programacao") << QStringList{"A"} << QStringLiteral("c2") << 0
                                                       << QStringList{"recA", "pagA2"};
    QTest::addRow("cancelados") << QStringLiteral("Cancelado") << QStringList{"A", "B"} << QStringLiteral("") << 2 << QStringList{"cancA"};
    // No accounts must mean no rows. Dropping the condition for an empty list would show the
    // schedules of every account instead.
    QTest::addRow("sem contas, a pagar") << QStringLiteral("CPagar") << QStringList{} << QStringLiteral("") << 0 << QStringList{};
    QTest::addRow("sem contas, todos") << QStringLiteral("Programacao") << QStringList{} << QStringLiteral("") << 0 << QStringList{};
    QTest::addRow("sem contas, transferências") << QStringLiteral("Transf") << QStringList{} << QStringLiteral("") << 0 << QStringList{};
}

void tst_TProgramacaoData::abrirListas()
{
    QFETCH(QString, abridor);
    QFETCH(QStringList, contas);
    QFETCH(QString, cliente);
    QFETCH(int, status);
    QFETCH(QStringList, esperados);
    QHash<QString, int> id;
    id["A"] = d->conta(QStringLiteral("A"));
    id["B"] = d->conta(QStringLiteral("B"));
    id["C"] = d->conta(QStringLiteral("C"));
    id["c1"] = d->cliente(QStringLiteral("Um"));
    id["c2"] = d->cliente(QStringLiteral("Dois"));
    id["pagA"] = d->programacao({.tipo = 1, .conta = id["A"], .cliente = id["c1"]});
    id["paiA"] = d->programacao({.tipo = 1, .conta = id["A"], .vencimento = QDate(2024, 5, 11), .temParcela = 1});
    // An installment of paiA that would otherwise match the payable lists of account A. It isn't
    // kept by name, as no case may return it.
    d->programacao({.tipo = 1, .conta = id["A"], .parcela = 1, .programacaoId = id["paiA"]});
    id["pagA2"] = d->programacao({.tipo = 1, .conta = id["A"], .vencimento = QDate(2024, 5, 12), .cliente = id["c2"]});
    id["pagB"] = d->programacao({.tipo = 1, .conta = id["B"]});
    // Account C is never asked for, so this row must stay out of every result.
    d->programacao({.tipo = 1, .conta = id["C"]});
    id["recA"] = d->programacao({.tipo = 0, .conta = id["A"], .cliente = id["c2"]});
    id["quitA"] = d->programacao({.tipo = 0, .conta = id["A"], .status = 1});
    id["cancA"] = d->programacao({.tipo = 1, .conta = id["A"], .status = 2});
    id["transfA"] = d->transferencia(id["A"], id["C"], QDate(2024, 5, 10), 10);
    d->transferencia(id["C"], id["A"], QDate(2024, 5, 10), 10);  // seen from C only

    QList<int> contasId;
    // Looking up an unknown name in the table gives 0 rather than an error, so a misspelled
    // expected row shows up as a failed comparison of ids.
    for (const QString &c : contas)
        contasId << id[c];
    const int cli = cliente.isEmpty() ? -1 : id[cliente];
    // All the openers fill the same qrListProgramacao, so one comparison serves them all. A name
    // not tested for here ends up in the final branch, AbrirListaCancelado.
    if (abridor == "CPagar")
        d->prog->AbrirListaCPagar(contasId, cli);
    else if (abridor == "CReceber")
        d->prog->AbrirListaCReceber(contasId, cli);
    else if (abridor == "Transf")
        d->prog->AbrirListaTransfProg(contasId);
    else if (abridor == "Programacao")
        d->prog->AbrirListaProgramacao(contasId, cli, status);
    else
        d->prog->AbrirListaCancelado(contasId, cli);
    QList<int> esperadosId;
    for (const QString &e : esperados)
        esperadosId << id[e];
    QList<int> obtidos = ProgramacaoFixture::ids(d->prog->qrListProgramacao);
    // Both sides are sorted, so this test checks which rows are listed and not their order.
    std::sort(obtidos.begin(), obtidos.end());
    std::sort(esperadosId.begin(), esperadosId.end());
    QCOMPARE(obtidos, esperadosId);
}

void tst_TProgramacaoData::listaMantemLinhaAtual()
{
    const int a = d->conta(QStringLiteral("A"));
    d->programacao({.tipo = 1, .conta = a, .vencimento = QDate(2024, 5, 1)});
    // Due second on purpose: staying on this row after the list is reopened can't be mistaken for
    // landing on the first one.
    const int segunda = d->programacao({.tipo = 1, .conta = a, .vencimento = QDate(2024, 5, 2)});
    d->programacao({.tipo = 0, .conta = a, .vencimento = QDate(2024, 5, 3)});
    TDataSet &l = d->prog->qrListProgramacao;
    d->prog->AbrirListaProgramacao({a}, -1, 0);
    QVERIFY(l.locate(QStringLiteral("ID"), segunda));
    d->prog->AbrirListaCPagar({a}, -1);
    // The openers share one dataset, and the row that was current is found again by id in the new
    // result.
    QCOMPARE(l.fieldByName(QStringLiteral("ID")).asInteger(), segunda);
    d->prog->AbrirListaCReceber({a}, -1);  // gone: the first row
    QCOMPARE(l.currentRow(), 0);
}

void tst_TProgramacaoData::filtrarPorDataEResponsavel_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("comResponsavel");
    QTest::addColumn<bool>("emDolar");
    QTest::addColumn<QList<int>>("esperados");  // by the day of May they are due
    // The 4th and the 21st lie one day outside the range, and the 5th and the 20th exactly on its
    // limits.
    QTest::addRow("limites inclusivos") << QDate(2024, 5, 5) << QDate(2024, 5, 20) << -1 << false << false
                                        << QList<int>{5, 12, 20};
    QTest::addRow("um dia") << QDate(2024, 5, 12) << QDate(2024, 5, 12) << -1 << false << false << QList<int>{12};
    // The 12th and the 21st are in range but are receivables, so the kind alone removes them.
    QTest::addRow("só a pagar") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << 1 << false << false
                                << QList<int>{4, 5, 20};
    QTest::addRow("do responsável") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << -1 << true << false
                                    << QList<int>{12};
    QTest::addRow("da moeda") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << -1 << false << true << QList<int>{21};
}

void tst_TProgramacaoData::filtrarPorDataEResponsavel()
{
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(int, tipo);
    QFETCH(bool, comResponsavel);
    QFETCH(bool, emDolar);
    QFETCH(QList<int>, esperados);
    const int dolar = d->moeda(QStringLiteral("USD"), 5);
    const int a = d->conta(QStringLiteral("A"));
    // The currency belongs to the account. The schedule of the 21st is given none, so the currency
    // filter can reach it only through this account.
    const int usd = d->conta(QStringLiteral("USD"), 1, dolar);
    const int resp = d->cliente(QStringLiteral("Responsável"));
    QHash<int, int> porDia;
    for (int dia : {4, 5, 20})
        porDia[dia] = d->programacao({.tipo = 1, .conta = a, .vencimento = QDate(2024, 5, dia)});
    porDia[12] = d->programacao({.tipo = 0, .conta = a, .vencimento = QDate(2024, 5, 12), .responsavel = resp});
    porDia[21] = d->programacao({.tipo = 0, .conta = usd, .vencimento = QDate(2024, 5, 21)});
    // Already settled, and left out of porDia because no case may return it. It falls within the
    // range of the inclusive-limits and payable cases, which would list it if the status were not
    // checked.
    d->programacao({.tipo = 1, .conta = a, .vencimento = QDate(2024, 5, 13), .status = 1});
    // A value of -1 switches off the filter on kind, responsible person or currency, so each case
    // tests one condition at a time.
    d->prog->FiltrarListaProgDataRep(de, ate, {a, usd}, tipo, comResponsavel ? resp : -1, emDolar ? dolar : -1);
    QList<int> esperadosId;
    for (int dia : esperados)
        esperadosId << porDia[dia];
    // Compared without sorting, so the order counts too, and the days in the table have to be
    // written in ascending order.
    QCOMPARE(ProgramacaoFixture::ids(d->prog->qrListProgramacao), esperadosId);  // by due date
}

// ---------------------------------------------------------------------------------------

void tst_TProgramacaoData::contasPagas_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("doCliente");
    QTest::addColumn<bool>("porCategoria");
    QTest::addColumn<bool>("semContas");
    QTest::addColumn<QList<int>>("esperados");  // by the day of May they were paid
    // Payments exist on the 1st and the 10th as well, one day beyond each limit. The one on the
    // 6th is in range but belongs to account B.
    QTest::addRow("todos, limites inclusivos") << QDate(2024, 5, 2) << QDate(2024, 5, 9) << -1 << false << false
                                               << false << QList<int>{2, 5, 9};
    // The remaining cases span the whole month, so the filter being tested is the only thing that
    // removes the other payments of account A.
    QTest::addRow("a receber") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << 0 << false << false << false
                               << QList<int>{5};
    QTest::addRow("do favorecido") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << -1 << true << false << false
                                   << QList<int>{9};
    QTest::addRow("da categoria") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << -1 << false << true << false
                                  << QList<int>{2};
    QTest::addRow("sem contas") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << -1 << false << false << true
                                << QList<int>{};
}

void tst_TProgramacaoData::contasPagas()
{
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(int, tipo);
    QFETCH(bool, doCliente);
    QFETCH(bool, porCategoria);
    QFETCH(bool, semContas);
    QFETCH(QList<int>, esperados);
    const int a = d->conta(QStringLiteral("A"));
    const int b = d->conta(QStringLiteral("B"));
    const int cli = d->cliente(QStringLiteral("Ana"));
    const int cat = d->categoria(QStringLiteral("Luz"), 2, 1);
    const int prog = d->programacao({.conta = a});
    QHash<int, int> porDia;
    // Records a payment as a transaction plus the history row linking it to the schedule. The list
    // returns history rows, so that id is kept by day, while the transaction's id is returned for
    // setting a category or payee on it.
    auto pago = [&](int dia, int conta, int t) {
        const int l = d->lancamento(t, conta, QDate(2024, 5, dia), 10);
        porDia[dia] = d->historico(prog, l, t, 10, 0, 0);
        return l;
    };
    const int l2 = pago(2, a, 1);
    // The category goes on the transaction and not on the schedule, which has none. The filter
    // therefore has to look at the transaction, and so does the payee filter for the 9th.
    d->exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :c where ID = :id"), {{"c", cat}, {"id", l2}});
    pago(5, a, 0);
    const int l9 = pago(9, a, 1);
    d->exec(QStringLiteral("update LANCAMENTOS set CLIENTE_ID = :c where ID = :id"), {{"c", cli}, {"id", l9}});
    pago(1, a, 1);
    pago(10, a, 1);
    pago(6, b, 1);
    // Needs a name because its address is passed below. A null pointer there means no category
    // filter, which differs from an empty list of accounts, where nothing is returned.
    const QList<int> categorias{cat};
    d->prog->AbrirContasPagas(de, ate, semContas ? QList<int>{} : QList<int>{a}, porCategoria ? &categorias : nullptr,
                              tipo, doCliente ? cli : -1);
    QList<int> esperadosId;
    for (int dia : esperados)
        esperadosId << porDia[dia];
    QCOMPARE(ProgramacaoFixture::ids(d->prog->qrListHistorico), esperadosId);  // by the transaction's date
}

void tst_TProgramacaoData::contasPagasCancelada()
{
    const int a = d->conta(QStringLiteral("A"));
    const int prog = d->programacao({.conta = a});
    // The final 2 marks the transaction as cancelled. Its history row is still listed, but all its
    // amounts have to read 0 instead of 55.
    const int lCanc = d->lancamento(1, a, QDate(2024, 5, 3), 55, 2);
    const int lRec = d->lancamento(0, a, QDate(2024, 5, 4), 70);
    const int lPag = d->lancamento(1, a, QDate(2024, 5, 5), 30);
    // The last two numbers, 2 and 3, are added up in MultaEJuros as 5. Cancelling doesn't clear
    // that sum as it does the amounts.
    const int hCanc = d->historico(prog, lCanc, 1, 55, 2, 3);
    // Given only the notes, which then appear in ObsNotas. The next row is given another text
    // before its notes, and there ObsNotas has to stay blank.
    const int hRec = d->historico(prog, lRec, 0, 70, 0, 1, QString(), QStringLiteral("só notas"));
    const int hPag = d->historico(prog, lPag, 1, 30, 0, 0, QStringLiteral("Conta"), QStringLiteral("notas"));
    d->prog->AbrirContasPagas(QDate(2024, 5, 1), QDate(2024, 5, 31), {a}, nullptr, -1, -1);
    TDataSet &h = d->prog->qrListHistorico;
    struct Esperado
    {
        int id;
        double soma, rec, desp, multaEJuros;
        QString obs;
    };
    for (const Esperado &e : {Esperado{hCanc, 0, 0, 0, 5, ""}, Esperado{hRec, 70, 70, 0, 1, "só notas"},
                              Esperado{hPag, 30, 0, -30, 0, ""}}) {
        QVERIFY(h.locate(QStringLiteral("ID"), e.id));
        QCOMPARE(h.fieldByName(QStringLiteral("ValorSoma")).asFloat(), e.soma);
        QCOMPARE(h.fieldByName(QStringLiteral("ValorRec")).asFloat(), e.rec);
        QCOMPARE(h.fieldByName(QStringLiteral("ValorDesp")).asFloat(), e.desp);
        QCOMPARE(h.fieldByName(QStringLiteral("MultaEJuros")).asFloat(), e.multaEJuros);
        QCOMPARE(h.fieldByName(QStringLiteral("ObsNotas")).asString(), e.obs);
    }
}

void tst_TProgramacaoData::contasPagasIgnoraReentrada()
{
    const int a = d->conta(QStringLiteral("A"));
    const int b = d->conta(QStringLiteral("B"));
    const int prog = d->programacao({.conta = a});
    const int h = d->historico(prog, d->lancamento(1, a, QDate(2024, 5, 3), 5), 1, 5, 0, 0);
    TDataSet &l = d->prog->qrListHistorico;
    // Counts how often the dataset really starts to open: an inner call that got through would
    // raise it above 1.
    int aberturas = 0;
    // The handler holds references to locals of this test, while the dataset belongs to the
    // fixture and lives longer, so it is replaced and then removed before the end.
    l.beforeOpen = [&](TDataSet &) {
        ++aberturas;
        // Entered again while opening: ignored.
        d->prog->AbrirContasPagas(QDate(2024, 1, 1), QDate(2024, 12, 31), {b}, nullptr, -1, -1);
    };
    d->prog->AbrirContasPagas(QDate(2024, 5, 1), QDate(2024, 5, 31), {a}, nullptr, -1, -1);
    QCOMPARE(aberturas, 1);
    QCOMPARE(ProgramacaoFixture::ids(l), QList<int>{h});
    // A failed opening clears the guard.
    l.beforeOpen = [](TDataSet &) { throw std::runtime_error("falha"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             d->prog->AbrirContasPagas(QDate(2024, 5, 1), QDate(2024, 5, 31), {a}, nullptr, -1, -1));
    // Without this the next opening would throw again, whatever the state of the guard.
    l.beforeOpen = nullptr;
    // A guard left set by the exception would make this call return without opening, and the row
    // would not be listed.
    d->prog->AbrirContasPagas(QDate(2024, 5, 1), QDate(2024, 5, 31), {a}, nullptr, -1, -1);
    QCOMPARE(ProgramacaoFixture::ids(l), QList<int>{h});
}

// ---------------------------------------------------------------------------------------

void tst_TProgramacaoData::parcelas()
{
    const int pai = d->programacao({.temParcela = 1, .qtdeParcelas = 3});
    auto parcela = [&](int num, const QDate &venc, int status) {
        return d->programacao({.vencimento = venc, .status = status, .parcela = 1, .programacaoId = pai,
                               .numParcela = num});
    };
    parcela(1, QDate(2024, 5, 1), 1);
    // Created before the third, so that the next installment can't be found by order of creation.
    const int quarta = parcela(4, QDate(2024, 7, 10), 0);
    const int terceira = parcela(3, QDate(2024, 6, 10), 0);
    parcela(2, QDate(2024, 6, 10), 2);  // cancelled: neither open nor settled
    // A schedule without installments, for the zero and false answers.
    const int sozinho = d->programacao({});

    // Of the four, one is settled and one cancelled, which leaves the third and the fourth.
    QCOMPARE(d->prog->GetTotalParcAbertas(pai), 2);
    QVERIFY(d->prog->TemMaisParcelas(pai));
    QVERIFY(d->prog->TemParcelasFechadas(pai));
    QCOMPARE(d->prog->GetTotalParcAbertas(sozinho), 0);
    QVERIFY(!d->prog->TemMaisParcelas(sozinho));
    QVERIFY(!d->prog->TemParcelasFechadas(sozinho));

    TIBQuery &q = d->prog->qrParcela;
    QCOMPARE(d->prog->GetProxParcelaWithQrParcela(pai), -1);  // closed
    q.paramByName(QStringLiteral("pProgramacao_id")).setValue(pai);
    q.open();
    // Moves away from the expected answer, to show that the search neither starts from the current
    // row nor changes it.
    QVERIFY(q.locate(QStringLiteral("ID"), quarta));
    // The earliest due date among the open ones wins, 10 June before 10 July. The cancelled number
    // 2 is due that same day with a lower number, but is passed over.
    QCOMPARE(d->prog->GetProxParcelaWithQrParcela(pai), terceira);
    QCOMPARE(q.fieldByName(QStringLiteral("ID")).asInteger(), quarta);  // row kept
    // Two open installments due the same day: the lower number.
    const int segunda = d->programacao({.vencimento = QDate(2024, 6, 10), .parcela = 1, .programacaoId = pai,
                                        .numParcela = 2});
    // The open query doesn't contain the installment just inserted.
    q.close();
    q.open();
    // The answer comes from the rows loaded in qrParcela and not from the argument: even -99 gives
    // the second installment of pai.
    QCOMPARE(d->prog->GetProxParcelaWithQrParcela(-99), segunda);
    // Nothing open.
    d->exec(QStringLiteral("update PROGRAMACAO set STATUS = 1 where PROGRAMACAO_ID = :p"), {{"p", pai}});
    q.close();
    q.open();
    QCOMPARE(d->prog->GetProxParcelaWithQrParcela(pai), -1);
}

void tst_TProgramacaoData::parcelasDeTransferencia()
{
    const int a = d->conta(QStringLiteral("A"));
    const int b = d->conta(QStringLiteral("B"));
    const int pai = d->transferencia(a, b, QDate(2024, 5, 1), 100);
    // The first installment is settled and the two below are open, which gives the count of 2 and
    // one closed installment.
    d->transferencia(a, b, QDate(2024, 5, 1), 50, 1, 1, pai, 1);
    const int segunda = d->transferencia(a, b, QDate(2024, 6, 1), 50, 0, 1, pai, 2);
    d->transferencia(a, b, QDate(2024, 7, 1), 50, 0, 1, pai, 3);
    QCOMPARE(d->prog->GetTotalParcTransfAbertas(pai), 2);
    QVERIFY(d->prog->TransfTemMaisParcelas(pai));
    QVERIFY(d->prog->TemParcTransfFechadas(pai));
    // An installment has none of its own beneath it, so asking with its id instead of the parent's
    // answers no.
    QVERIFY(!d->prog->TransfTemMaisParcelas(segunda));
    QCOMPARE(d->prog->GetProxParcelaWithQrParcelaTransf(pai), -1);
    // The transfer query names its parent parameter pTransfID, unlike pProgramacao_id in
    // qrParcela.
    d->prog->qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(pai);
    d->prog->qrParcelaTransf.open();
    QCOMPARE(d->prog->GetProxParcelaWithQrParcelaTransf(pai), segunda);
}

// The schedules a transaction settled, read as objects with what the grid and the
// settlement need; what a settlement does not read keeps the object's initial value.
void tst_TProgramacaoData::agendamentosComoObjetos()
{
    // Declared first so that both controllers outlive the list of schedules, whose account and
    // payee are read up to the end of the test.
    TContasController contas;
    TPessoasController pessoas;
    const int banco = d->conta(QStringLiteral("Banco"));
    const int luz = d->categoria(QStringLiteral("Luz"), 2, 1);
    const int padaria = d->cliente(QStringLiteral("Padaria"));
    // Created first but due last, so that the order by due date can be told from the order of ids.
    const int a = d->programacao({.conta = banco, .vencimento = QDate(2024, 6, 1), .valor = 100, .cliente = padaria,
                                  .planConta = luz, .numero = 7});
    const int b = d->programacao({.conta = banco, .vencimento = QDate(2024, 5, 20), .valor = 50.25});
    // Fills columns that the builder was not given. The amounts in MULTA and JUROS are there to
    // show that they are not carried into the object.
    d->exec(QStringLiteral("update PROGRAMACAO set NUMERODOC = 'NF-1', MULTA = 2, JUROS = 1, TIT_NOME = 'Fulano',"
                           " BANCO_ID = (select first 1 ID from BANCO order by ID) where ID = :id"),
            {{QStringLiteral("id"), a}});
    // The amount is the sum of both schedules, 100 + 50.25.
    const int lanc = d->lancamento(tlDespesa, banco, QDate(2024, 6, 1), 150.25);
    // The -1 becomes a null PROGRAMACAO_ID below: a payment record tied to no schedule.
    for (int prog : {a, b, -1})
        d->exec(QStringLiteral("insert into HISTORICO_PROG (ID, LANCAMENTO_ID, PROGRAMACAO_ID, VALOR_PAGO)"
                               " values (:id, :l, :p, 1)"),
                {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("l"), lanc},
                 {QStringLiteral("p"), prog > 0 ? QVariant(prog) : QVariant()}});
    // A record without a schedule names none.
    QCOMPARE(d->prog->FindHistoricoAgIds(lanc), (QList<int>{a, b}));
    QVERIFY(d->prog->FindHistoricoAgIds(lanc + 1000).isEmpty());
    // An empty list of ids gives an empty result, not all the schedules.
    QVERIFY(d->prog->FindAgendamentos({}).empty());

    // Asked for as a, b and returned as b, a, because 20 May comes before 1 June.
    const TListaAgendamentos ags = d->prog->FindAgendamentos({a, b});
    QCOMPARE(int(ags.size()), 2);
    // By due date.
    const TznAgendamento &primeiro = *ags[0];
    const TznAgendamento &segundo = *ags[1];
    QCOMPARE(primeiro.ID(), b);
    QCOMPARE(primeiro.Valor, Money::fromDouble(50.25));
    // A schedule without a payee or category has null pointers there, so callers must test them
    // before use.
    QVERIFY(!primeiro.Favorecido);
    QVERIFY(!primeiro.PlanoDeConta);
    QCOMPARE(segundo.ID(), a);
    QCOMPARE(segundo.Tipo, taCPagar);
    QCOMPARE(segundo.Numero, 7);
    QCOMPARE(segundo.NumeroDoc, QStringLiteral("NF-1"));
    QCOMPARE(segundo.Vencimento, QDate(2024, 6, 1));
    QCOMPARE(segundo.Valor, Money::fromInt(100));
    QCOMPARE(segundo.Descricao, QStringLiteral("Agendamento %1").arg(a));
    QVERIFY(segundo.Conta);
    QCOMPARE(segundo.Conta->Nome(), QStringLiteral("Banco"));
    QVERIFY(segundo.Favorecido);
    QCOMPARE(segundo.Favorecido->NomeExibicao(), QStringLiteral("Padaria"));
    QVERIFY(segundo.PlanoDeConta);
    QCOMPARE(segundo.PlanoDeConta->ID(), luz);
    QVERIFY(segundo.Frequencia);
    // The test names no frequency, so this is the one the fixture's builder gives by itself.
    QCOMPARE(segundo.Frequencia->ID(), 5);
    QCOMPARE(segundo.Titular, QStringLiteral("Fulano"));
    QVERIFY(segundo.BancoId > 0);
    // Only BANCO_ID was stored on the schedule, so the name has to come from the bank's own row.
    QVERIFY(!segundo.BancoNome.isEmpty());
    // The row holds 2 and 1, yet the object keeps its initial zero amounts. A caller can't take
    // these fields as the stored fine and interest.
    QCOMPARE(segundo.Multa, Money());
    QCOMPARE(segundo.Juros, Money());
}

// Builds a main without a graphical application, as messages are answered by the responder. The
// moc output is included after it because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_TProgramacaoData)
#include "tst_TProgramacaoData.moc"
