// The schedules controller and the entity access under it, through a real data file: objects
// written and read back with their occurrences, the bulk settlement with a stand-in dialog
// (the shares of each record, the refusals before the dialog, one database transaction,
// installments' parents); groups of schedules written in a transaction of their own, which
// only the controller ends, with a stand-in group editor.
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "accounts/TBaixaAg.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TConta.h"
#include "accounts/TContasController.h"
#include "accounts/TFrequencia.h"
#include "accounts/TPlanoDeConta.h"
#include "contacts/TPessoa.h"
#include "contacts/TPessoasController.h"
#include "data/Abort.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "schedules/TznAgendamento.h"

#include <QTest>

// The tests share two things: the account "conta", made in init(), and the dialogs, which are
// static in the controller and so outlive a test unless cleanup() takes them away.
class tst_TAgendamentosController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inserirEAlterarObjetos();
    void listasVaziasEIdsDesconhecidos();

    void baixaEmLote_data();
    void baixaEmLote();
    void listasRecusadasSemDialogo_data();
    void listasRecusadasSemDialogo();
    void dialogoCanceladoNaoGrava();
    void falhaNosRegistrosNaoDeixaNada();
    void parcelaRecontaOPai();

    void transacaoDoGrupo();
    void grupoGravadoELido();
    void editorDoGrupo_data();
    void editorDoGrupo();
    void grupoDeAgendamento();

private:
    struct Dialogo
    {
        int chamadas = 0;
        // 1 confirms. Another value is returned as it is, before a settlement object is made.
        int resultado = 1;
        // The totals the stand-in dialog answers with.
        Money valor, multa, juros, desconto;
        // When true, the amount paid is the sum of the schedules' values and the field "valor" is
        // ignored.
        bool usarTotal = true;
        int tipoDoc = -1;
    };
    void instalar(Dialogo &dlg)
    {
        TDialogosAgendamentos a;
        a.BaixarVariasProg = [this, &dlg](const TListaAgendamentos &ags, std::unique_ptr<TBaixaAg> &baixa) {
            ++dlg.chamadas;
            if (dlg.resultado != 1)
                return dlg.resultado;
            baixa = std::make_unique<TBaixaAg>();
            Money total;
            // One item per schedule, in the order of the list, while their values are added up for
            // the original total.
            for (const auto &ag : ags) {
                baixa->Agendamentos << TProgramacaoData::ItemDeBaixa(*ag);
                total += ag->Valor;
            }
            baixa->ContaId = conta;
            baixa->Descricao = QStringLiteral("Vários pagamentos");
            baixa->DataBaixa = Relogio::Hoje();
            baixa->Emissao = Relogio::Hoje();
            baixa->ValorOriginal = total;
            baixa->Valor = dlg.usarTotal ? total : dlg.valor;
            baixa->Multa = dlg.multa;
            baixa->Juros = dlg.juros;
            baixa->Desconto = dlg.desconto;
            baixa->TipoDocId = dlg.tipoDoc;
            return 1;
        };
        TAgendamentosController::SetDialogos(a);
    }
    // A payable in the shared account, due once unless another frequency is given; 5 is the
    // monthly one. No occurrence is built here, unlike in receber().
    int pagar(double valor, const QString &numDoc = QString(), int freq = 1)
    {
        const int id = d->programacao({.conta = conta, .valor = valor, .frequencia = freq});
        d->exec(QStringLiteral("update PROGRAMACAO set NUMERODOC = :n where ID = :id"),
                {{QStringLiteral("n"), numDoc}, {QStringLiteral("id"), id}});
        return id;
    }
    // An open receivable due once, with its occurrence.
    int receber(double valor, const QDate &venc = QDate(2024, 5, 20))
    {
        const int id = d->programacao({.tipo = 0, .conta = conta, .vencimento = venc, .valor = valor, .frequencia = 1});
        // The occurrence is built here explicitly, because the group tests count it before and
        // after the schedule is cancelled.
        d->prog->ReconstruirProgCache(id, 0, 1, TFrequencia(tfUnica, 1), venc);
        return id;
    }
    // A part of a group as the editor makes it.
    std::unique_ptr<TznAgendamento> parte(double valor, const QDate &venc = QDate(2024, 7, 1))
    {
        // The object exists in memory only, under an ID already reserved. Nothing is in the data
        // file until the test hands it to InsertProgramacao.
        std::unique_ptr<TznAgendamento> ag = TznAgendamento::Create(d->novoId(), taCReceber);
        ag->Conta = contas->ContaById(conta);
        ag->Vencimento = venc;
        ag->Valor = Money::fromDouble(valor);
        ag->Descricao = QStringLiteral("Parte de grupo de agendamentos");
        return ag;
    }
    int cacheDe(int id)
    {
        return ler(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"), id).toInt();
    }
    int statusDe(int id) { return ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), id).toInt(); }
    // The schedules on one side of a group, sorted by ID so that they can be compared with a plain
    // list. The table's name goes in with arg() because SQL takes no parameter in its place.
    QList<int> membros(const QString &tabela, const QString &gid)
    {
        QList<int> out;
        for (const QVariantList &r : d->rows(QStringLiteral("select PROGRAMACAO_ID from %1 where PROG_GRUPO_ID = :g"
                                                            " order by PROGRAMACAO_ID")
                                                 .arg(tabela),
                                             {{QStringLiteral("g"), gid}}))
            out << r.value(0).toInt();
        return out;
    }
    TAgendamentosController &controller() { return *d->controller; }
    // Reads committed data, so what a group's open transaction has written does not show. Several
    // tests rely on that to tell a pending write from a finished one.
    QVariant ler(const QString &sql, int id) { return d->committed(sql, {{QStringLiteral("id"), id}}); }
    int contar(const QString &tabela) { return d->committed(QStringLiteral("select count(*) from %1").arg(tabela)).toInt(); }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<TContasController> contas;
    std::unique_ptr<TPessoasController> pessoas;
    int conta = 0;
};

void tst_TAgendamentosController::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    // The controllers come after the fixture that opens the data file, and cleanup() releases them
    // before it.
    contas = std::make_unique<TContasController>();
    pessoas = std::make_unique<TPessoasController>();
    conta = d->conta(QStringLiteral("Banco"));
}

void tst_TAgendamentosController::cleanup()
{
    // The installed functions hold references to locals of the test that has just ended, so they
    // are removed before anything else can call them.
    TAgendamentosController::SetDialogos({});
    // A message a test announced with Ok() and that never came is still pending, and fails the
    // test here.
    QCOMPARE(user->Pending(), 0);
    pessoas.reset();
    contas.reset();
    user.reset();
    d.reset();
}

// An object written as a new row reads back as it was, with a number and occurrences of its
// own; an update moving the due date leaves occurrences from the new date only.
void tst_TAgendamentosController::inserirEAlterarObjetos()
{
    const int luz = d->categoria(QStringLiteral("Luz"), 2, 1);
    const int padaria = d->cliente(QStringLiteral("Padaria"));
    // Asking for the next number must not use it up: the insert below is expected to receive that
    // same number.
    const int ultimoNumero = d->prog->ProximoNumero() - 1;

    std::unique_ptr<TznAgendamento> novo = TznAgendamento::Create(d->novoId(), taCReceber);
    novo->Conta = contas->ContaById(conta);
    novo->Favorecido = pessoas->PessoaById(padaria);
    novo->PlanoDeConta = d->categorias->FindPlanConta(luz);
    novo->Frequencia = d->categorias->FrequenciaById(5);
    novo->Vencimento = QDate(2024, 6, 15);
    novo->Valor = Money::fromDouble(80.5);
    novo->Descricao = QStringLiteral("Parte de grupo");
    novo->NumeroDoc = QStringLiteral("D-1");
    novo->Titular = QStringLiteral("Fulano");
    novo->TitTipoPessoa = 1;
    novo->TitCPFCNPJ = QStringLiteral("12345678000195");
    novo->Agencia = QStringLiteral("0001");
    novo->NumConta = QStringLiteral("99-9");
    // The origin is a pair, this ID and the kind set on the next line. AgendamentosDeOrigem
    // further down looks a schedule up by both.
    novo->OrigemId = 77;
    novo->setOrigem(3);
    QVERIFY(d->prog->InsertProgramacao(*novo));
    // The insert writes the number it gave back into the object, so the caller need not read the
    // row again.
    QCOMPARE(novo->Numero, ultimoNumero + 1);

    // A second object built from the file. The comparisons that follow would prove nothing if made
    // on the object that was written.
    const std::unique_ptr<TznAgendamento> lido = controller().AgendamentoByID(novo->ID());
    // An unknown ID gives a null pointer, so this is checked before the fields are read.
    QVERIFY(lido);
    QCOMPARE(lido->Tipo, taCReceber);
    QCOMPARE(lido->Conta->ID(), conta);
    QCOMPARE(lido->Favorecido->ID(), padaria);
    QCOMPARE(lido->PlanoDeConta->ID(), luz);
    QCOMPARE(lido->Frequencia->ID(), 5);
    QCOMPARE(lido->Vencimento, QDate(2024, 6, 15));
    QCOMPARE(lido->Valor, Money::fromDouble(80.5));
    QCOMPARE(lido->Numero, novo->Numero);
    QCOMPARE(lido->NumeroDoc, QStringLiteral("D-1"));
    QCOMPARE(lido->Titular, QStringLiteral("Fulano"));
    QCOMPARE(lido->TitTipoPessoa, 1);
    QCOMPARE(lido->TitCPFCNPJ, QStringLiteral("12345678000195"));
    QCOMPARE(lido->Agencia, QStringLiteral("0001"));
    QCOMPARE(lido->NumConta, QStringLiteral("99-9"));
    QCOMPARE(lido->Status, int(saAberto));
    QCOMPARE(lido->Origem(), 3);
    QCOMPARE(lido->OrigemId, 77);
    QCOMPARE(int(controller().AgendamentosDeOrigem(3, 77).size()), 1);
    // The same kind with another ID finds nothing: half of the pair is not enough.
    QVERIFY(controller().AgendamentosDeOrigem(3, 78).empty());

    const QString cache = QStringLiteral("select count(*), min(VENCIMENTO) from PROGRAMACAO_CACHE"
                                         " where PROGRAMACAO_ID = :id");
    // Hides the member of the same name inside this test: it gives the count together with the
    // earliest date, not the count alone.
    const auto cacheDe = [&](int id) { return d->rows(cache, {{QStringLiteral("id"), id}}).value(0); };
    // A monthly schedule without an end gets twelve occurrences, the first on its own due date.
    QCOMPARE(cacheDe(novo->ID()), (QVariantList{12, QDate(2024, 6, 15)}));

    lido->Vencimento = QDate(2024, 8, 31);
    lido->Valor = Money::fromInt(90);
    QVERIFY(d->prog->UpdateProgramacao(*lido));
    // Still twelve, and the earliest is now 31/08. Had the old ones been kept, the count would be
    // higher and the earliest date still 15/06.
    QCOMPARE(cacheDe(novo->ID()), (QVariantList{12, QDate(2024, 8, 31)}));
    QCOMPARE(ler(QStringLiteral("select VALOR from PROGRAMACAO where ID = :id"), novo->ID()).toDouble(), 90.0);
    // A cancelled row keeps no occurrences.
    lido->Status = saCancelado;
    QVERIFY(d->prog->UpdateProgramacao(*lido));
    QCOMPARE(cacheDe(novo->ID()).value(0).toInt(), 0);
}

// Unknown IDs are not an error: a single lookup gives null, and a list leaves them out and returns
// the rest.
void tst_TAgendamentosController::listasVaziasEIdsDesconhecidos()
{
    QVERIFY(controller().AgendamentosList({}).empty());
    QVERIFY(!controller().AgendamentoByID(987654));
    const int a = pagar(10);
    QCOMPARE(int(controller().AgendamentosList({a, 987654}).size()), 1);
}

// Each record holds its schedule's share of the settlement's totals, rounded to the cent with
// the remainder on the last, so that the history adds up to what was paid.
void tst_TAgendamentosController::baixaEmLote_data()
{
    QTest::addColumn<QList<double>>("valores");
    // The first total doubles as a switch: below zero, the test sets usarTotal and the dialog pays
    // the sum of the values.
    QTest::addColumn<QList<double>>("totais");  // paid, fine, interest, discount; paid < 0: the values' sum
    QTest::addColumn<QList<QList<double>>>("registros");  // VALOR_ORIGINAL, VALOR_PAGO, MULTA, JUROS, DESCONTO
    QTest::newRow("pago inteiro") << QList<double>{100, 50, 25.5} << QList<double>{-1, 0, 0, 0}
                                  << QList<QList<double>>{{100, 100, 0, 0, 0}, {50, 50, 0, 0, 0}, {25.5, 25.5, 0, 0, 0}};
    // The values add up to 175,50. The first two discounts are 5,50 x 100 / 175,50 = 3,13 and 5,50
    // x 50 / 175,50 = 1,57, and the last takes what is left, 0,80. The amounts paid follow the
    // same way: 96,87, 48,43 and 170 - 145,30 = 24,70.
    QTest::newRow("desconto de 5,50")
        << QList<double>{100, 50, 25.5} << QList<double>{170, 0, 0, 5.5}
        << QList<QList<double>>{{100, 96.87, 0, 0, 3.13}, {50, 48.43, 0, 0, 1.57}, {25.5, 24.7, 0, 0, 0.8}};
    // Thirds that do not divide evenly: 310 gives 103,33 twice and 103,34, 2 gives 0,67 twice and
    // 0,66, 8 gives 2,67 twice and 2,66. The last record's difference may go either way.
    QTest::newRow("multa e juros") << QList<double>{100, 100, 100} << QList<double>{310, 2, 8, 0}
                                   << QList<QList<double>>{{100, 103.33, 0.67, 2.67, 0},
                                                           {100, 103.33, 0.67, 2.67, 0},
                                                           {100, 103.34, 0.66, 2.66, 0}};
    // The transaction refuses a split line of 0: nothing is written.
    QTest::newRow("valor zero recusado") << QList<double>{10, 0} << QList<double>{10, 0, 0, 0}
                                         << QList<QList<double>>{};
}

// Runs one row of the table through the controller. An empty list of expected records means that
// the settlement must be refused.
void tst_TAgendamentosController::baixaEmLote()
{
    QFETCH(QList<double>, valores);
    QFETCH(QList<double>, totais);
    QFETCH(QList<QList<double>>, registros);
    QList<int> ids;
    // Each schedule gets a document number of its own: 11, 12, 13.
    for (double v : valores)
        ids << pagar(v, QString::number(ids.size() + 11));
    Dialogo dlg;
    dlg.usarTotal = totais[0] < 0;
    dlg.valor = Money::fromDouble(totais[0]);
    dlg.multa = Money::fromDouble(totais[1]);
    dlg.juros = Money::fromDouble(totais[2]);
    dlg.desconto = Money::fromDouble(totais[3]);
    instalar(dlg);
    if (registros.isEmpty()) {
        // The expected message is announced before the call, since the responder has to answer
        // while the controller is still running.
        user->Ok(QStringLiteral("O valor não pode ser 0."));
        QVERIFY_THROWS_EXCEPTION(EAbort, controller().BaixarAgendamentos(controller().AgendamentosList(ids)));
        // Counts cannot be negative, so a sum of zero shows that both tables are empty.
        QCOMPARE(contar(QStringLiteral("LANCAMENTOS")) + contar(QStringLiteral("HISTORICO_PROG")), 0);
        QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO where STATUS = 0")).toInt(),
                 int(valores.size()));
        return;
    }
    user->Ok(QStringLiteral("Baixa de agendamentos efetuada com sucesso!"));
    QVERIFY(controller().BaixarAgendamentos(controller().AgendamentosList(ids)));
    // The dialog opens once for the whole list, not once per schedule.
    QCOMPARE(dlg.chamadas, 1);

    const QList<QVariantList> lanc = d->rows(QStringLiteral("select ID, VALOR from LANCAMENTOS"));
    // However many schedules are settled, the account gets a single transaction; its ID is then
    // expected in each of the history records.
    QCOMPARE(lanc.size(), 1);
    const int lancId = lanc[0][0].toInt();
    QList<QVariantList> esperado;
    for (const QList<double> &r : registros)
        esperado << QVariantList{r[0], r[1], r[2], r[3], r[4], lancId};
    // With equal original values the amount paid decides the order, which puts the record holding
    // the remainder (103,34) last, as in the expected list.
    QCOMPARE(d->rows(QStringLiteral("select VALOR_ORIGINAL, VALOR_PAGO, MULTA, JUROS, DESCONTO, LANCAMENTO_ID"
                                    " from HISTORICO_PROG order by VALOR_ORIGINAL desc, VALOR_PAGO, ID")),
             esperado);
    // The single transaction is split into one line per schedule.
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID, VALOR from LANCAMENTOS_DIV order by ID")).size(),
             valores.size());
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO where STATUS = 1")).toInt(),
             int(valores.size()));
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO_CACHE")), 0);
}

// Each row names the second schedule of the list; the first is a payable that could be settled by
// itself.
void tst_TAgendamentosController::listasRecusadasSemDialogo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("mensal") << "mensal";
    QTest::newRow("quitado") << "quitado";
    QTest::newRow("tipos misturados") << "misturados";
    QTest::newRow("parcelado (pai)") << "pai";
}

// What the screen never offers is refused before the dialog: a repeating schedule would be
// ended by a settlement that only closes one-offs.
void tst_TAgendamentosController::listasRecusadasSemDialogo()
{
    QFETCH(QString, caso);
    // This one is acceptable, so the refusal must come from the schedule added below and must hold
    // for the whole list.
    QList<int> ids{pagar(10)};
    if (caso == QLatin1String("mensal"))
        ids << pagar(20, QString(), 5);
    else if (caso == QLatin1String("quitado"))
        ids << d->programacao({.conta = conta, .status = 1, .frequencia = 1});
    else if (caso == QLatin1String("misturados"))
        ids << d->programacao({.tipo = 0, .conta = conta, .frequencia = 1});
    else
        ids << d->programacao({.conta = conta, .frequencia = 1, .temParcela = 1});
    Dialogo dlg;
    instalar(dlg);
    // The due date is part of the snapshot because settling a repeating schedule could move it
    // without changing the status.
    const auto antes = d->rows(QStringLiteral("select ID, STATUS, VENCIMENTO from PROGRAMACAO order by ID"));
    QVERIFY(!controller().BaixarAgendamentos(controller().AgendamentosList(ids)));
    // Refused before the dialog: nobody is asked to fill in a settlement that cannot be made.
    QCOMPARE(dlg.chamadas, 0);
    QCOMPARE(d->rows(QStringLiteral("select ID, STATUS, VENCIMENTO from PROGRAMACAO order by ID")), antes);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
}

void tst_TAgendamentosController::dialogoCanceladoNaoGrava()
{
    const QList<int> ids{pagar(10), pagar(20)};
    Dialogo dlg;
    dlg.resultado = 2;
    instalar(dlg);
    QVERIFY(!controller().BaixarAgendamentos(controller().AgendamentosList(ids)));
    QCOMPARE(dlg.chamadas, 1);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);
}

// The transaction, its split lines, the records and the schedules' status are one database
// transaction: a record that cannot be written leaves all of them as they were.
void tst_TAgendamentosController::falhaNosRegistrosNaoDeixaNada()
{
    const QList<int> ids{pagar(100, QStringLiteral("11")), pagar(50, QStringLiteral("12"))};
    // The division by zero makes each insert into HISTORICO_PROG fail in the database itself, so
    // the error arises in the middle of the settlement and not in a check made before it.
    d->exec(QStringLiteral("create trigger TST_FALHA_HIST for HISTORICO_PROG before insert as begin"
                           " new.ID = 1 / 0; end"));
    // Counts of the four tables a settlement touches and the list of statuses, in one value that
    // can be compared as a whole.
    const auto retrato = [&] {
        return QVariantList{contar(QStringLiteral("LANCAMENTOS")), contar(QStringLiteral("LANCAMENTOS_DIV")),
                            contar(QStringLiteral("HISTORICO_PROG")), contar(QStringLiteral("PROGRAMACAO_CACHE")),
                            d->committed(QStringLiteral("select list(STATUS) from PROGRAMACAO"))};
    };
    // Occurrences are filled in before the snapshot, so that rows added here are not mistaken for
    // something the failed settlement did.
    d->prog->VerificarProgCache(Relogio::Hoje(), Relogio::Hoje().addMonths(1));
    const QVariantList antes = retrato();
    Dialogo dlg;
    instalar(dlg);
    QVERIFY_THROWS_EXCEPTION(std::exception, controller().BaixarAgendamentos(controller().AgendamentosList(ids)));
    QCOMPARE(retrato(), antes);
    // The unit must be closed as well as undone: left active, it would take in the writes that
    // come after it.
    QVERIFY(!TransacaoUnica::Ativa());
}

// An installment settled in bulk recounts its parent, and closes it with the last one open.
void tst_TAgendamentosController::parcelaRecontaOPai()
{
    // The parent stands for what is still open: two installments, with the value of the first.
    const int pai = d->programacao({.conta = conta, .valor = 30, .frequencia = 1, .temParcela = 1, .qtdeParcelas = 2});
    const int p1 = d->programacao({.conta = conta, .vencimento = QDate(2024, 5, 10), .valor = 30, .frequencia = 1,
                                   .parcela = 1, .programacaoId = pai, .numParcela = 1, .qtdeParcelas = 2});
    const int p2 = d->programacao({.conta = conta, .vencimento = QDate(2024, 6, 10), .valor = 40, .frequencia = 1,
                                   .parcela = 1, .programacaoId = pai, .numParcela = 2, .qtdeParcelas = 2});
    // A plain schedule settled along with the installment shows that the recount does not need a
    // list made of installments alone.
    const int avulsa = pagar(5);
    Dialogo dlg;
    instalar(dlg);
    user->Ok(QStringLiteral("Baixa de agendamentos efetuada com sucesso!"));
    QVERIFY(controller().BaixarAgendamentos(controller().AgendamentosList({p1, avulsa})));
    // With one installment settled, the parent stays open, counts one, and has taken the due date
    // and value of the next: 10/06 and 40.
    QCOMPARE(d->rows(QStringLiteral("select STATUS, QTDE_PARCELAS, VENCIMENTO, VALOR from PROGRAMACAO where ID = :id"),
                     {{QStringLiteral("id"), pai}}),
             (QList<QVariantList>{{0, 1, QDate(2024, 6, 10), 40.0}}));
    // The message is announced again, as each announcement serves one settlement.
    user->Ok(QStringLiteral("Baixa de agendamentos efetuada com sucesso!"));
    QVERIFY(controller().BaixarAgendamentos(controller().AgendamentosList({p2})));
    // No installment is open any more, so the parent is closed with the last one.
    QCOMPARE(ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), pai).toInt(), 1);
}

// The group's writes go to its own transaction: committing the shared one, alone or by a
// unit, takes none of them; its rollback leaves nothing, its commit all, with occurrences.
void tst_TAgendamentosController::transacaoDoGrupo()
{
    // Counts taken before the group writes anything; the checks after each commit and after the
    // rollback are made against them.
    const int linhas = contar(QStringLiteral("PROGRAMACAO"));
    const int ocorrencias = contar(QStringLiteral("PROGRAMACAO_CACHE"));
    const int ultimoNumero = d->prog->ProximoNumero() - 1;
    {
        // The inner block ends this transaction's life before another of the same name is opened
        // for the commit case.
        fb::Transaction tr(d->conn->Database());
        std::unique_ptr<TznAgendamento> a = parte(100);
        std::unique_ptr<TznAgendamento> b = parte(150);
        QVERIFY(d->prog->InsertProgramacao(*a, &tr));
        QVERIFY(d->prog->InsertProgramacao(*b, &tr));
        // Numbered as the group's transaction sees the table.
        QCOMPARE(a->Numero, ultimoNumero + 1);
        // The second number already counts the first row, which is not committed: it has to be
        // looked up in the group's transaction, or both schedules would get the same one.
        QCOMPARE(b->Numero, ultimoNumero + 2);
        a->Vencimento = QDate(2024, 8, 1);
        QVERIFY(d->prog->UpdateProgramacao(*a, &tr));
        // The second part is removed again inside the same transaction, together with its
        // occurrence.
        QVERIFY(d->prog->DeleteProgramacaoDeGrpAg(b->ID(), &tr));
        const QString cache = QStringLiteral("select count(*), min(VENCIMENTO) from PROGRAMACAO_CACHE"
                                             " where PROGRAMACAO_ID = :id");
        // Read through the group's transaction, which sees its own writes: one occurrence, moved
        // from 01/07 to 01/08 by the update.
        QCOMPARE(fb::queryRows(d->conn->Database(), tr, cache, {{QStringLiteral("id"), a->ID()}}).value(0),
                 (QVariantList{1, QDate(2024, 8, 1)}));
        QCOMPARE(fb::queryValue(d->conn->Database(), tr, cache, {{QStringLiteral("id"), b->ID()}}).toInt(), 0);

        {
            // First a unit that is confirmed, then a plain command and a commit of the shared
            // transaction: neither way may carry the group's rows along.
            TransacaoUnica unidade;
            ExecutarComando(QStringLiteral("update CONTA set NOME = 'Banco 2' where ID = :id"),
                            {{QStringLiteral("id"), conta}});
            unidade.Confirmar();
        }
        ExecutarComando(QStringLiteral("update CONTA set NOME = 'Banco 3' where ID = :id"),
                        {{QStringLiteral("id"), conta}});
        d->conn->Transaction().commit();
        QCOMPARE(contar(QStringLiteral("PROGRAMACAO")), linhas);
        QCOMPARE(contar(QStringLiteral("PROGRAMACAO_CACHE")), ocorrencias);
        // The new name proves that the shared transaction really was committed; without this, the
        // unchanged counts above would say little.
        QCOMPARE(ler(QStringLiteral("select NOME from CONTA where ID = :id"), conta).toString(),
                 QStringLiteral("Banco 3"));
        tr.rollback();
    }
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO")), linhas);
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO_CACHE")), ocorrencias);

    // The other ending: the same kind of insert, this time committed, brings the schedule and its
    // occurrence together.
    fb::Transaction tr(d->conn->Database());
    std::unique_ptr<TznAgendamento> c = parte(70);
    QVERIFY(d->prog->InsertProgramacao(*c, &tr));
    tr.commit();
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO")), linhas + 1);
    QCOMPARE(cacheDe(c->ID()), 1);
}

// A group written from its origins and parts: the memberships, the origins cancelled without
// occurrences; read back from any of its schedules; its memberships written again after a
// part went and another came.
void tst_TAgendamentosController::grupoGravadoELido()
{
    const int o1 = receber(100);
    const int o2 = receber(200);
    // Belongs to no group: it must stay open with its occurrence, and a lookup of its group must
    // find nothing.
    const int fora = receber(5);
    std::unique_ptr<TznGrupoAgendamentos> g = TznEntity::Create<TznGrupoAgendamentos>();
    g->AgendamentosOrigem = std::make_unique<TListaAgendamentos>(d->prog->FindAgendamentos({o1, o2}));
    fb::Transaction tr(d->conn->Database());
    for (const double v : {100.0, 200.0}) {
        // The group owns its parts. Each is moved into the list first and then written from there,
        // since parte() leaves no other pointer to it.
        g->AgendamentosNovos->push_back(parte(v));
        QVERIFY(d->prog->InsertProgramacao(*g->AgendamentosNovos->back(), &tr));
    }
    const int p1 = g->AgendamentosNovos->at(0)->ID();
    const int p2 = g->AgendamentosNovos->at(1)->ID();
    // The parts are already written by now. This call adds the group, the memberships of both
    // sides and the cancelling of the origins, all within the same transaction.
    QVERIFY(d->prog->InsertGrupoProgramacao(*g, &tr));
    // Not visible outside the transaction until the commit on the next line.
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO_GRUPO")), 0);
    tr.commit();

    QCOMPARE(d->rows(QStringLiteral("select GID from PROGRAMACAO_GRUPO")), (QList<QVariantList>{{g->GUID()}}));
    QCOMPARE(membros(QStringLiteral("PROG_GRUPO_ORIGEM"), g->GUID()), (QList<int>{o1, o2}));
    QCOMPARE(membros(QStringLiteral("PROG_GRUPO_NOVO"), g->GUID()), (QList<int>{p1, p2}));
    for (const int o : {o1, o2}) {
        QCOMPARE(statusDe(o), int(saCancelado));
        QCOMPARE(cacheDe(o), 0);
    }
    QCOMPARE(statusDe(fora), int(saAberto));
    QCOMPARE(cacheDe(fora), 1);
    QCOMPARE(cacheDe(p1), 1);

    // One schedule from each side: an origin, though cancelled, leads to the group as well as a
    // part does.
    for (const int id : {o2, p1}) {
        const std::unique_ptr<TznGrupoAgendamentos> lido = controller().GrupoDeAgendamentosDeAg(id);
        QVERIFY(lido);
        QCOMPARE(lido->GUID(), g->GUID());
        // With false the call gives the IDs of the origins.
        QCOMPARE(d->prog->GetGrpAgAgendamentosIds(*lido, false), (QList<int>{o1, o2}));
        QCOMPARE(int(lido->AgendamentosOrigem->size()), 2);
        QCOMPARE(lido->AgendamentosNovos->at(1)->Valor, Money::fromInt(200));
    }
    QVERIFY(!controller().GrupoDeAgendamentosDeAg(fora));

    std::unique_ptr<TznGrupoAgendamentos> lido = controller().GrupoDeAgendamentosDeAg(p1);
    fb::Transaction tr2(d->conn->Database());
    // Deleting the row and taking the part out of the list are two separate steps. The update
    // below writes the memberships from the list, so a part left in it would be recorded again.
    QVERIFY(d->prog->DeleteProgramacaoDeGrpAg(p2, &tr2));
    lido->AgendamentosNovos->pop_back();
    lido->AgendamentosNovos->push_back(parte(200));
    QVERIFY(d->prog->InsertProgramacao(*lido->AgendamentosNovos->back(), &tr2));
    // The pointer was moved into the list, so the ID is read from there.
    const int p3 = lido->AgendamentosNovos->back()->ID();
    QVERIFY(d->prog->UpdateGrupoProgramacao(*lido, &tr2));
    tr2.commit();
    // The origins were not touched in memory, and they must survive the rewriting of the
    // memberships.
    QCOMPARE(membros(QStringLiteral("PROG_GRUPO_ORIGEM"), g->GUID()), (QList<int>{o1, o2}));
    QCOMPARE(membros(QStringLiteral("PROG_GRUPO_NOVO"), g->GUID()), (QList<int>{p1, p3}));
    QCOMPARE(ler(QStringLiteral("select count(*) from PROGRAMACAO where ID = :id"), p2).toInt(), 0);
}

// The controller opens the editor with a transaction of the group's own and ends it: committed
// with the group on "OK", rolled back when cancelled or when the editor ends by an error
// (shown), even after the shared transaction was committed meanwhile.
void tst_TAgendamentosController::editorDoGrupo_data()
{
    QTest::addColumn<int>("resultado");  // -1: the editor ends by an error
    QTest::addRow("OK") << 1;
    QTest::addRow("Cancelar") << 2;
    QTest::addRow("erro") << -1;
}

// The same editor runs for the three endings: it writes two parts and then confirms, cancels or
// throws. After the last two the file must look as it did before.
void tst_TAgendamentosController::editorDoGrupo()
{
    QFETCH(int, resultado);
    const int o1 = receber(100);
    const int o2 = receber(200);
    // The statuses are included because cancelling the origins changes no row count in
    // PROGRAMACAO.
    const auto retrato = [&] {
        return QVariantList{contar(QStringLiteral("PROGRAMACAO")), contar(QStringLiteral("PROGRAMACAO_CACHE")),
                            contar(QStringLiteral("PROGRAMACAO_GRUPO")), contar(QStringLiteral("PROG_GRUPO_NOVO")),
                            d->committed(QStringLiteral("select list(STATUS) from PROGRAMACAO"))};
    };
    const QVariantList antes = retrato();
    int chamadas = 0;
    TDialogosAgendamentos a;
    // Stands in for the group editor: it writes the parts with the transaction it is given and
    // leaves the ending of that transaction to the controller.
    a.RateioAgendamentos = [&](TznGrupoAgendamentos &g, fb::Transaction &tr) {
        ++chamadas;
        // The parts add up to 250 against origins of 300, and the "OK" row still expects them to
        // be saved.
        for (const double v : {100.0, 150.0}) {
            g.AgendamentosNovos->push_back(parte(v));
            d->prog->InsertProgramacao(*g.AgendamentosNovos->back(), &tr);
            // Other code commits the shared transaction in the middle.
            ExecutarComando(QStringLiteral("update CONTA set NOME = 'Banco' where ID = :id"),
                            {{QStringLiteral("id"), conta}});
        }
        // Thrown after both parts were written, so there is something to roll back.
        if (resultado < 0)
            throw fb::Error(QStringLiteral("Falha no meio do grupo"));
        return resultado;
    };
    TAgendamentosController::SetDialogos(a);
    // The controller shows the error's own text instead of passing the exception on, so the
    // message must be announced.
    if (resultado < 0)
        user->Ok(QStringLiteral("Falha no meio do grupo"));

    // The group comes back in all three cases, even when nothing was saved, so the pointer does
    // not tell whether it was confirmed.
    const std::unique_ptr<TznGrupoAgendamentos> g = controller().NewGrupoAgendamentos(controller().AgendamentosList({o1, o2}));
    QVERIFY(g);
    QCOMPARE(chamadas, 1);
    QCOMPARE(int(g->AgendamentosOrigem->size()), 2);
    if (resultado != 1) {
        QCOMPARE(retrato(), antes);
        QCOMPARE(statusDe(o1), int(saAberto));
        QCOMPARE(cacheDe(o1), 1);
        return;
    }
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO")), antes.value(0).toInt() + 2);
    QCOMPARE(membros(QStringLiteral("PROG_GRUPO_NOVO"), g->GUID()).size(), 2);
    QCOMPARE(statusDe(o1), int(saCancelado));
    QCOMPARE(cacheDe(o1), 0);
    for (const auto &p : *g->AgendamentosNovos)
        QCOMPARE(cacheDe(p->ID()), 1);

    // Editing the group answers whether it was confirmed.
    a.RateioAgendamentos = [&](TznGrupoAgendamentos &, fb::Transaction &) {
        ++chamadas;
        return 1;
    };
    TAgendamentosController::SetDialogos(a);
    // Looked up through an origin, which is cancelled by now and still leads to its group.
    std::unique_ptr<TznGrupoAgendamentos> lido = controller().GrupoDeAgendamentosDeAg(o1);
    QVERIFY(controller().EditGrupoAgendamentos(lido.get()));
    QVERIFY(!controller().EditGrupoAgendamentos(nullptr));
    // One call for the new group and one for the edit: the null group was refused without opening
    // the editor.
    QCOMPARE(chamadas, 2);
    QCOMPARE(membros(QStringLiteral("PROG_GRUPO_ORIGEM"), g->GUID()), (QList<int>{o1, o2}));
}

// Editing the group of a schedule answers false in every case, and opens nothing for a
// schedule outside any group.
void tst_TAgendamentosController::grupoDeAgendamento()
{
    const int o1 = receber(100);
    const int fora = receber(5);
    int chamadas = 0;
    int resposta = 1;
    TDialogosAgendamentos a;
    a.RateioAgendamentos = [&](TznGrupoAgendamentos &g, fb::Transaction &tr) {
        // A part is added in the first call, when the group is made; the later calls are edits
        // that leave the group as it is.
        if (++chamadas == 1) {
            g.AgendamentosNovos->push_back(parte(100));
            d->prog->InsertProgramacao(*g.AgendamentosNovos->back(), &tr);
        }
        // Captured by reference, so the loop below can change the answer without installing the
        // editor again.
        return resposta;
    };
    TAgendamentosController::SetDialogos(a);
    controller().NewGrupoAgendamentos(controller().AgendamentosList({o1}));
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO_GRUPO")), 1);
    // Confirmed or cancelled, the answer is the same false, so a caller cannot learn from it
    // whether the group was saved.
    for (const int r : {1, 2}) {
        resposta = r;
        QVERIFY(!controller().EditGrupoAgendamentosDeAg(o1));
    }
    // One call made the group and two edited it, so the false above did not come from an editor
    // that failed to open.
    QCOMPARE(chamadas, 3);
    QVERIFY(!controller().EditGrupoAgendamentosDeAg(fora));
    QCOMPARE(chamadas, 3);
}

QTEST_GUILESS_MAIN(tst_TAgendamentosController)
#include "tst_TAgendamentosController.moc"
