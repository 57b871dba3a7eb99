// Deleting schedules and transfers, and moving due dates, through a real data file: what
// is asked, what goes (and what stays), and that a failure halfway leaves everything.
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "accounts/TFrequencia.h"
#include "data/DB.Utils.h"
#include "data/fb/FbError.h"
#include "schedules/TznAgendamento.h"

#include <QTest>

namespace {

// The tests queue these texts as the questions they expect. The wording differs for a parent,
// which takes its installments along, so using the wrong constant would fail a test even when the
// right rows are deleted.
const QString PergProg = QStringLiteral("Tem certeza de que quer apagar o agendamento selecionado?");
const QString PergProgPai = QStringLiteral("Deseja apagar o agendamento selecionado e todas as parcelas?");
const QString PergTransf = QStringLiteral("Tem certeza de que quer apagar a transferência selecionada?");
const QString PergTransfPai =
    QStringLiteral("Tem certeza de que quer apagar a transferência selecionada e suas parcelas?");
// Part of the second question, asked after the first confirmation when a repeating schedule or
// transfer is deleted from a later occurrence.
const QString AvisoRepeticoes =
    QStringLiteral("Ao apagar ele, todas os demais repetições serão removidas também.");

// Parameters for the many queries whose only placeholder is :id.
QVariantMap pId(int id) { return {{QStringLiteral("id"), id}}; }

} // namespace

// The tests build rows in a real data file, queue the user's answers, call one deleting or
// date-moving method and compare the tables before and after. contagens takes a snapshot of a
// schedule and its dependents as eight counts, so one comparison covers both what went and what
// stayed. Failures are produced by a database trigger that refuses a chosen row, to show that the
// steps already done are undone. The queue of answers must be set up before each call, in the
// order the questions appear.
class tst_ProgramacaoExclusao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paiComParcelas();
    void paiComParcelasFalhaNoFim();
    void baixaEmLoteFica();
    void mensalDeOcorrenciaPosterior_data();
    void mensalDeOcorrenciaPosterior();
    void parcelaAvulsaRecontaPai();
    void idInexistente();
    void transferenciaRepetida_data();
    void transferenciaRepetida();
    void transferenciaPai();
    void grupoNovo();
    void grupoOrigem();
    void comOrigem();
    void comOrigemFalha();
    void deleteProgramacaoDeGrpAg();
    void alterarVencimentosMensal();
    void alterarVencimentosParcela();
    void alterarVencimentosOutrosIds();
    void alterarVencimentosFalha();

private:
    // Ids of the rows built by paiComTresParcelas. parcelas is in installment order, so index 0 is
    // the settled one and lanc is the transaction that settled it.
    struct Pai
    {
        int pai = -1;
        QList<int> parcelas;
        int lanc = -1;
    };
    // A parent with three monthly installments from 10 June, each with a split line and its
    // occurrence; the first settled by a transaction with a split line, a receipt and an
    // attachment.
    Pai paiComTresParcelas();
    int lancamentoCompleto(int conta, double valor);
    int historicoTransf(int transf, int lanc, int de, int para);
    // Links schedules to a group in two roles: those the group was made from and those it
    // produced. Deletion treats the two roles differently.
    void grupo(const QString &gid, const QList<int> &origens, const QList<int> &novos);
    // Rows in the file of: the schedules, their split lines, their settlement records, their
    // occurrences, the transaction, its split lines, receipts and attachments.
    QList<int> contagens(const QList<int> &progs, int lanc);
    // Also used to read a single number such as STATUS. A null or missing value reads as 0, so a
    // result of 0 does not by itself prove that the row exists.
    int contar(const QString &sql, const QVariantMap &p = {}) { return d->committed(sql, p).toInt(); }
    void trigger(const QString &tabela, const QString &evento, const QString &condicao);

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    // Two accounts created by init for every test; transfers need both, one for each side.
    int conta = -1;
    int outra = -1;
};

void tst_ProgramacaoExclusao::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    conta = d->conta(QStringLiteral("Banco"));
    outra = d->conta(QStringLiteral("Poupança"));
}

void tst_ProgramacaoExclusao::cleanup()
{
    // Fails the test if a queued answer was never used, which means an expected question was not
    // asked.
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

// Gives the transaction exactly one split line, one receipt and one attachment, so the last four
// counts of contagens are 1, 1, 1, 1 while it is whole. Attachments point to it through REL_ID,
// not LANCAMENTO_ID.
int tst_ProgramacaoExclusao::lancamentoCompleto(int c, double valor)
{
    const int lanc = d->lancamento(1, c, QDate(2024, 6, 10), valor);
    d->exec(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, VALOR) values (:id, :l, :v)"),
            {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("l"), lanc}, {QStringLiteral("v"), valor}});
    d->exec(QStringLiteral("insert into RECIBO (ID, LANCAMENTO_ID, VALOR, NUMERO) values (:id, :l, :v, 1)"),
            {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("l"), lanc}, {QStringLiteral("v"), valor}});
    d->exec(QStringLiteral("insert into LANCAMENTOS_ANEXOS (ID, NOME, REL_ID) values (:id, 'nota.pdf', :l)"),
            {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("l"), lanc}});
    return lanc;
}

tst_ProgramacaoExclusao::Pai tst_ProgramacaoExclusao::paiComTresParcelas()
{
    Pai p;
    NovaProg pai;
    pai.conta = conta;
    pai.temParcela = 1;
    // The parent mirrors its open installments: two are open, and the earliest is due on 10 July.
    // Starting with values that agree lets the tests see how they are recalculated.
    pai.qtdeParcelas = 2;
    pai.vencimento = QDate(2024, 7, 10);
    p.pai = d->programacao(pai);
    for (int i = 1; i <= 3; ++i) {
        NovaProg parc;
        parc.conta = conta;
        parc.parcela = 1;
        parc.frequencia = 1;
        parc.programacaoId = p.pai;
        parc.numParcela = i;
        parc.qtdeParcelas = 3;
        // With i from 1 to 3, this gives 10 June, 10 July and 10 August.
        parc.vencimento = QDate(2024, 5 + i, 10);
        parc.status = i == 1 ? saQuitado : saAberto;
        const int id = d->programacao(parc);
        p.parcelas << id;
        d->exec(QStringLiteral("insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, VALOR) values (:id, :p, 100)"),
                {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("p"), id}});
        // The settled installment gets no occurrence, so the family has two, not three.
        if (i > 1)
            d->prog->ReconstruirProgCache(id, taCPagar, i, TFrequencia(tfUnica, 1), parc.vencimento);
    }
    // Paid with the same account and amount as the first installment, then tied to it by the
    // settlement record below. That record is the only link between the two.
    p.lanc = lancamentoCompleto(conta, 100);
    d->historico(p.parcelas.first(), p.lanc, 1, 100, 0, 0);
    return p;
}

// The counterpart of historico for transfers: records that a transaction settled a transfer. The
// date and the amount of 50 are fixed because no test checks them.
int tst_ProgramacaoExclusao::historicoTransf(int transf, int lanc, int de, int para)
{
    const int id = d->novoId();
    d->exec(QStringLiteral("insert into HISTORICO_TRANSF (ID, LANCAMENTO_ID, TRANSFERENCIA_ID, CONTA_DE_ID,"
                           " CONTA_PARA_ID, DATA_TRANSFERENCIA, VALOR) values (:id, :l, :t, :de, :para, :d, 50)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("l"), lanc}, {QStringLiteral("t"), transf},
             {QStringLiteral("de"), de}, {QStringLiteral("para"), para}, {QStringLiteral("d"), QDate(2024, 4, 10)}});
    return id;
}

// The group's row is created first, and each link then carries its GID. Either list may hold
// several schedules.
void tst_ProgramacaoExclusao::grupo(const QString &gid, const QList<int> &origens, const QList<int> &novos)
{
    d->exec(QStringLiteral("insert into PROGRAMACAO_GRUPO (GID) values (:g)"), {{QStringLiteral("g"), gid}});
    for (const int o : origens)
        d->exec(QStringLiteral("insert into PROG_GRUPO_ORIGEM (PROG_GRUPO_ID, PROGRAMACAO_ID) values (:g, :p)"),
                {{QStringLiteral("g"), gid}, {QStringLiteral("p"), o}});
    for (const int n : novos)
        d->exec(QStringLiteral("insert into PROG_GRUPO_NOVO (PROG_GRUPO_ID, PROGRAMACAO_ID) values (:g, :p)"),
                {{QStringLiteral("g"), gid}, {QStringLiteral("p"), n}});
}

// The position of each count matters, because tests compare whole lists and take the transaction's
// part with mid(4). For an empty list of schedules, only those last four counts say anything.
QList<int> tst_ProgramacaoExclusao::contagens(const QList<int> &progs, int lanc)
{
    const QString ids = ListaIdsParaSQL(progs);
    const QVariantMap l = pId(lanc);
    return {contar(QStringLiteral("select count(*) from PROGRAMACAO where ID in (%1)").arg(ids)),
            contar(QStringLiteral("select count(*) from PROGRAMACAO_DIV where PROGRAMACAO_ID in (%1)").arg(ids)),
            contar(QStringLiteral("select count(*) from HISTORICO_PROG where PROGRAMACAO_ID in (%1)").arg(ids)),
            contar(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID in (%1)").arg(ids)),
            contar(QStringLiteral("select count(*) from LANCAMENTOS where ID = :id"), l),
            contar(QStringLiteral("select count(*) from LANCAMENTOS_DIV where LANCAMENTO_ID = :id"), l),
            contar(QStringLiteral("select count(*) from RECIBO where LANCAMENTO_ID = :id"), l),
            contar(QStringLiteral("select count(*) from LANCAMENTOS_ANEXOS where REL_ID = :id"), l)};
}

// Makes the database refuse an operation on the rows that meet the condition, which may refer to
// old values. The exception is created first because the trigger's body names it. Both names are
// fixed, so a test can call this only once per data file.
void tst_ProgramacaoExclusao::trigger(const QString &tabela, const QString &evento, const QString &condicao)
{
    d->exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    d->exec(QStringLiteral("create trigger T_TESTE for %1 %2 as begin if (%3) then exception E_TESTE; end")
                .arg(tabela, evento, condicao));
}

void tst_ProgramacaoExclusao::paiComParcelas()
{
    const Pai p = paiComTresParcelas();
    const QList<int> todas = QList<int>{p.pai} + p.parcelas;
    // Four schedules, three split lines, one settlement record, two occurrences, then the
    // transaction and its three dependents. The check makes sure there is something to delete in
    // every table.
    QCOMPARE(contagens(todas, p.lanc), (QList<int>{4, 3, 1, 2, 1, 1, 1, 1}));
    user->Yes(PergProgPai);
    // A later occurrence does not matter for a parent: no repetition warning.
    QVERIFY(d->prog->ExcluirProgramacao(p.pai, QDate(2024, 9, 10)));
    QCOMPARE(user->Requests().size(), 1);
    QCOMPARE(user->Last().defaultButton, kit::MessageButton::Close);
    // Parentheses build a list of eight zeros; braces would build a list of the two numbers 8 and
    // 0. The transaction goes too, since it paid for nothing but the deleted installment.
    QCOMPARE(contagens(todas, p.lanc), (QList<int>(8, 0)));
}

void tst_ProgramacaoExclusao::paiComParcelasFalhaNoFim()
{
    const Pai p = paiComTresParcelas();
    const QList<int> todas = QList<int>{p.pai} + p.parcelas;
    // The parent's row is the last to go.
    trigger(QStringLiteral("PROGRAMACAO"), QStringLiteral("before delete"), QStringLiteral("old.TEM_PARCELA = 1"));
    // Taken after the trigger is in place and before the deletion, so it is the exact state the
    // failed call must return to.
    const QList<int> antes = contagens(todas, p.lanc);
    user->Yes(PergProgPai);
    // Answers the error message, which appears after the confirmation, so it has to be queued
    // second.
    user->Ok(QStringLiteral("recusado pelo teste"));
    QVERIFY(!d->prog->ExcluirProgramacao(p.pai, QDate(2024, 7, 10)));
    QCOMPARE(user->Last().kind, kit::MessageKind::Error);
    QVERIFY(user->Last().text.startsWith(QStringLiteral("Não foi possível excluir o agendamento.")));
    // By the time the parent is refused, its installments and their dependents have been deleted.
    // Equal counts show that everything ran in one transaction and was rolled back.
    QCOMPARE(contagens(todas, p.lanc), antes);
}

void tst_ProgramacaoExclusao::baixaEmLoteFica()
{
    const Pai p = paiComTresParcelas();
    NovaProg outroP;
    outroP.conta = conta;
    const int outro = d->programacao(outroP);
    // The installment's transaction also paid the other schedule.
    const int reg = d->historico(outro, p.lanc, 1, 100, 0, 0);
    user->Yes(PergProgPai);
    QVERIFY(d->prog->ExcluirProgramacao(p.pai, QDate()));
    // The schedule side is emptied, but the transaction and its dependents all stay.
    QCOMPARE(contagens(QList<int>{p.pai} + p.parcelas, p.lanc), (QList<int>{0, 0, 0, 0, 1, 1, 1, 1}));
    // Checks the identity of the surviving record, not just the count: the one removed must be the
    // installment's.
    QCOMPARE(d->rows(QStringLiteral("select ID, PROGRAMACAO_ID from HISTORICO_PROG")),
             (QList<QVariantList>{{reg, outro}}));
}

// Covers each point at which the user can refuse. The warning is expected only for an occurrence
// after the due date of 10 May 2024, so the last row asks one question instead of two.
void tst_ProgramacaoExclusao::mensalDeOcorrenciaPosterior_data()
{
    QTest::addColumn<QDate>("ocorrencia");
    QTest::addColumn<int>("respostas");  // how many questions are answered Yes before a No; 9 all Yes
    QTest::addColumn<int>("perguntas");
    QTest::addColumn<bool>("apagado");
    QTest::addRow("posterior, não na primeira") << QDate(2024, 8, 10) << 0 << 1 << false;
    QTest::addRow("posterior, não no aviso") << QDate(2024, 8, 10) << 1 << 2 << false;
    QTest::addRow("posterior, sim") << QDate(2024, 8, 10) << 9 << 2 << true;
    QTest::addRow("o próprio vencimento") << QDate(2024, 5, 10) << 9 << 1 << true;
}

void tst_ProgramacaoExclusao::mensalDeOcorrenciaPosterior()
{
    QFETCH(QDate, ocorrencia);
    QFETCH(int, respostas);
    QFETCH(int, perguntas);
    QFETCH(bool, apagado);
    NovaProg p;
    p.conta = conta;
    const int id = d->programacao(p);
    d->prog->ReconstruirProgCache(id, taCPagar, 1, TFrequencia(tfMensal, 1), p.vencimento);
    d->exec(QStringLiteral("insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, VALOR) values (:id, :p, 100)"),
            {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("p"), id}});
    // An earlier month, settled: the transaction stays, its record goes with the schedule.
    const int pago = lancamentoCompleto(conta, 100);
    d->historico(id, pago, 1, 100, 0, 0);
    const QList<int> antes = contagens({id}, pago);
    // One of each dependent row, and twelve occurrences for a monthly schedule.
    QCOMPARE(antes, (QList<int>{1, 1, 1, 12, 1, 1, 1, 1}));
    const QStringList textos{PergProg, AvisoRepeticoes};
    // Queues as many Yes answers as respostas says, then No. With respostas 1 and perguntas 2, the
    // confirmation gets Yes and the warning No; with 9, the index never reaches the limit and
    // every answer is Yes.
    for (int i = 0; i < perguntas; ++i)
        i < respostas ? user->Yes(textos[i]) : user->No(textos[i]);
    QCOMPARE(d->prog->ExcluirProgramacao(id, ocorrencia), apagado);
    QCOMPARE(user->Requests().size(), perguntas);
    // Every question must have the negative button as its default, so that pressing Enter without
    // reading deletes nothing.
    for (const kit::MessageRequest &r : user->Requests())
        QCOMPARE(r.defaultButton, kit::MessageButton::Close);
    // A refusal at either question leaves all eight counts as they were. A deletion clears the
    // schedule's four and keeps the payment already made, unlike the deletion of a parent with its
    // installments.
    QCOMPARE(contagens({id}, pago), apagado ? (QList<int>{0, 0, 0, 0, 1, 1, 1, 1}) : antes);
}

// Deleting one installment makes the parent's due date, count and status follow the open ones that
// remain.
void tst_ProgramacaoExclusao::parcelaAvulsaRecontaPai()
{
    const Pai p = paiComTresParcelas();
    // The second installment (the earliest open one) goes; the parent follows the third.
    user->Yes(PergProg);
    // The occurrence date is long after the due date, yet only the plain confirmation is queued:
    // an installment does not repeat, so it gets no warning.
    QVERIFY(d->prog->ExcluirProgramacao(p.parcelas[1], QDate(2024, 12, 10)));
    QCOMPARE(d->rows(QStringLiteral("select VENCIMENTO, QTDE_PARCELAS, STATUS from PROGRAMACAO where ID = :id"),
                     pId(p.pai)),
             (QList<QVariantList>{{QDate(2024, 8, 10), 1, 0}}));
    // The last open one: the parent is settled.
    user->Yes(PergProg);
    QVERIFY(d->prog->ExcluirProgramacao(p.parcelas[2], QDate()));
    // Only the installment that was already settled remains, so nothing is open and the parent
    // takes the settled status.
    QCOMPARE(contar(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), pId(p.pai)), int(saQuitado));
}

// An id that matches nothing returns false without bothering the user. The lookup must therefore
// come before the confirmation.
void tst_ProgramacaoExclusao::idInexistente()
{
    QVERIFY(!d->prog->ExcluirProgramacao(987654, QDate()));
    QVERIFY(!d->prog->ExcluirTransferencia(987654, QDate()));
    QCOMPARE(user->Requests().size(), 0);
}

void tst_ProgramacaoExclusao::transferenciaRepetida_data()
{
    QTest::addColumn<bool>("sim");
    QTest::addRow("sim") << true;
    QTest::addRow("não no aviso") << false;
}

// A schedule and a transfer can have the same id in PROGRAMACAO_CACHE, where TIPO tells them
// apart. Deleting the transfer must filter on both.
void tst_ProgramacaoExclusao::transferenciaRepetida()
{
    QFETCH(bool, sim);
    const int t = d->transferencia(conta, outra, QDate(2024, 5, 10), 50);
    // Set directly in the table because the transfer is created above without a frequency; 5 is
    // monthly, which is what makes the warning apply.
    d->exec(QStringLiteral("update TRANSFERENCIA set FREQUENCIA_ID = 5 where ID = :id"), pId(t));
    d->prog->ReconstruirProgCache(t, taTransfOrigem, 1, TFrequencia(tfMensal, 1), QDate(2024, 5, 10));
    // A schedule of the same id (migrated data) keeps its own occurrences.
    d->prog->ReconstruirProgCache(t, taCPagar, 1, TFrequencia(tfUnica, 1), QDate(2024, 5, 10));
    const int pago = d->lancamento(2, conta, QDate(2024, 4, 10), 50, 0, outra);
    historicoTransf(t, pago, conta, outra);
    user->Yes(PergTransf);
    sim ? user->Yes(AvisoRepeticoes) : user->No(AvisoRepeticoes);
    QCOMPARE(d->prog->ExcluirTransferencia(t, QDate(2024, 7, 10)), sim);
    QCOMPARE(user->Requests().size(), 2);
    QCOMPARE(user->Last().defaultButton, kit::MessageButton::Close);
    const QVariantMap pt = pId(t);
    // The counts are the transfer, its settlement records, its own occurrences (type 2), those of
    // the schedule with the same id (type 1) and the paid transaction. The last two are 1 whether
    // the user accepts or refuses.
    QCOMPARE((QList<int>{contar(QStringLiteral("select count(*) from TRANSFERENCIA where ID = :id"), pt),
                         contar(QStringLiteral("select count(*) from HISTORICO_TRANSF where TRANSFERENCIA_ID = :id"), pt),
                         contar(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"
                                               " and TIPO = 2"),
                                pt),
                         contar(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"
                                               " and TIPO = 1"),
                                pt),
                         contar(QStringLiteral("select count(*) from LANCAMENTOS where ID = :id"), pId(pago))}),
             sim ? (QList<int>{0, 0, 0, 1, 1}) : (QList<int>{1, 1, 12, 1, 1}));
}

// Deleting a parent transfer takes its settled and open installments, and also the transaction
// that settled one of them. As with schedules, a later occurrence brings no repetition warning.
void tst_ProgramacaoExclusao::transferenciaPai()
{
    const int pai = d->transferencia(conta, outra, QDate(2024, 6, 10), 50);
    // The count is 1 because only one of the two installments created next is open.
    d->exec(QStringLiteral("update TRANSFERENCIA set TEM_PARCELA = 1, QTDE_PARCELAS = 1 where ID = :id"), pId(pai));
    const int paga = d->transferencia(conta, outra, QDate(2024, 5, 10), 50, saQuitado, 1, pai, 1);
    const int aberta = d->transferencia(conta, outra, QDate(2024, 6, 10), 50, saAberto, 1, pai, 2);
    const int lanc = lancamentoCompleto(conta, 50);
    historicoTransf(paga, lanc, conta, outra);
    user->Yes(PergTransfPai);
    QVERIFY(d->prog->ExcluirTransferencia(pai, QDate(2024, 9, 10)));
    QCOMPARE(user->Requests().size(), 1);
    QCOMPARE(contar(QStringLiteral("select count(*) from TRANSFERENCIA where ID in (%1)")
                        .arg(ListaIdsParaSQL({pai, paga, aberta}))),
             0);
    QCOMPARE(contar(QStringLiteral("select count(*) from HISTORICO_TRANSF")), 0);
    // No schedules are involved, so the list is empty and only the transaction's four counts are
    // compared.
    QCOMPARE(contagens({}, lanc).mid(4), (QList<int>{0, 0, 0, 0}));
}

// Deleting one schedule produced by a group undoes the group: its cancelled origins and all its
// links go as well. The other produced schedule stays, as an ordinary one without a group.
void tst_ProgramacaoExclusao::grupoNovo()
{
    NovaProg o;
    o.status = saCancelado;
    const int o1 = d->programacao(o), o2 = d->programacao(o);
    NovaProg n;
    const int n1 = d->programacao(n), n2 = d->programacao(n);
    grupo(QStringLiteral("{G1}"), {o1, o2}, {n1, n2});
    user->Yes(PergProg);
    QVERIFY(d->prog->ExcluirProgramacao(n1, QDate(2024, 5, 10)));
    QCOMPARE(d->rows(QStringLiteral("select ID from PROGRAMACAO order by ID")), (QList<QVariantList>{{n2}}));
    // Table names can't be passed as query parameters, so they are placed in the text. The names
    // come from the fixed list above.
    for (const char *t : {"PROGRAMACAO_GRUPO", "PROG_GRUPO_ORIGEM", "PROG_GRUPO_NOVO"})
        QCOMPARE(contar(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0);
}

// Deleting an origin is the mild case: only that schedule and its link go. The group, the other
// origin and the produced schedule remain.
void tst_ProgramacaoExclusao::grupoOrigem()
{
    NovaProg o;
    o.status = saCancelado;
    const int o1 = d->programacao(o), o2 = d->programacao(o);
    NovaProg n;
    const int n1 = d->programacao(n);
    grupo(QStringLiteral("{G1}"), {o1, o2}, {n1});
    user->Yes(PergProg);
    QVERIFY(d->prog->ExcluirProgramacao(o1, QDate(2024, 5, 10)));
    QCOMPARE(d->rows(QStringLiteral("select ID from PROGRAMACAO order by ID")), (QList<QVariantList>{{o2}, {n1}}));
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID from PROG_GRUPO_ORIGEM")), (QList<QVariantList>{{o2}}));
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID from PROG_GRUPO_NOVO")), (QList<QVariantList>{{n1}}));
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO_GRUPO")), 1);
}

// Deletes by what created the schedules, not by their ids. The id of the origin is the first
// argument and its kind the second, so (77, 3) matches ORIGEM_ID 77 with ORIGEM 3.
void tst_ProgramacaoExclusao::comOrigem()
{
    NovaProg p;
    p.conta = conta;
    const int a = d->programacao(p), b = d->programacao(p), alheio = d->programacao(p);
    d->exec(QStringLiteral("update PROGRAMACAO set ORIGEM = 3, ORIGEM_ID = 77 where ID in (%1)")
                .arg(ListaIdsParaSQL({a, b})));
    // Same kind of origin with another id, so it would be deleted by mistake if only ORIGEM were
    // compared.
    d->exec(QStringLiteral("update PROGRAMACAO set ORIGEM = 3, ORIGEM_ID = 78 where ID = :id"), pId(alheio));
    // One schedule has occurrences and the other a payment, so both kinds of dependents are
    // covered by the same call.
    d->prog->ReconstruirProgCache(b, taCPagar, 1, TFrequencia(tfMensal, 1), p.vencimento);
    const int lanc = lancamentoCompleto(conta, 100);
    d->historico(a, lanc, 1, 100, 0, 0);
    QVERIFY(d->prog->ApagarProgramacaoComOrigem(77, 3));
    // This deletion is started by the program, not by the user, and so it asks nothing.
    QCOMPARE(user->Requests().size(), 0);
    QCOMPARE(contagens({a, b}, lanc), (QList<int>(8, 0)));
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO where ID = :id"), pId(alheio)), 1);
    // No schedule of that origin: nothing to do.
    QVERIFY(d->prog->ApagarProgramacaoComOrigem(77, 3));
}

void tst_ProgramacaoExclusao::comOrigemFalha()
{
    NovaProg p;
    p.conta = conta;
    const int a = d->programacao(p), b = d->programacao(p);
    d->exec(QStringLiteral("update PROGRAMACAO set ORIGEM = 3, ORIGEM_ID = 77 where ID in (%1)")
                .arg(ListaIdsParaSQL({a, b})));
    const int lanc = lancamentoCompleto(conta, 100);
    d->historico(a, lanc, 1, 100, 0, 0);
    // Only b is refused. If a and its payment have already gone by then, they must come back.
    trigger(QStringLiteral("PROGRAMACAO"), QStringLiteral("before delete"), QStringLiteral("old.ID = %1").arg(b));
    const QList<int> antes = contagens({a, b}, lanc);
    // Queues just the start of the message; the database's own text follows it and is checked
    // apart.
    user->Ok(QStringLiteral("Não foi possível excluir o financeiro. \r\n\r\n"));
    QVERIFY(!d->prog->ApagarProgramacaoComOrigem(77, 3));
    QVERIFY(user->Last().text.contains(QStringLiteral("recusado pelo teste")));
    QCOMPARE(contagens({a, b}, lanc), antes);
}

// Removes one produced schedule with its link and occurrences and leaves the group standing. This
// is the difference from ExcluirProgramacao, which in grupoNovo takes the origins along.
void tst_ProgramacaoExclusao::deleteProgramacaoDeGrpAg()
{
    NovaProg o;
    o.status = saCancelado;
    const int o1 = d->programacao(o);
    NovaProg n;
    const int n1 = d->programacao(n), n2 = d->programacao(n);
    d->prog->ReconstruirProgCache(n1, taCPagar, 1, TFrequencia(tfMensal, 1), n.vencimento);
    grupo(QStringLiteral("{G1}"), {o1}, {n1, n2});
    QVERIFY(d->prog->DeleteProgramacaoDeGrpAg(n1));
    QCOMPARE(d->rows(QStringLiteral("select ID from PROGRAMACAO order by ID")), (QList<QVariantList>{{o1}, {n2}}));
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID from PROG_GRUPO_NOVO")), (QList<QVariantList>{{n2}}));
    // No id is needed in the query: n1 was the only schedule given occurrences.
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO_CACHE")), 0);
}

void tst_ProgramacaoExclusao::alterarVencimentosMensal()
{
    NovaProg p;
    p.tipo = taCReceber;
    const int id = d->programacao(p);
    d->prog->ReconstruirProgCache(id, taCReceber, 1, TFrequencia(tfMensal, 1), p.vencimento);
    // The id is passed twice on purpose. Handling it twice must not produce a second set of
    // occurrences.
    QVERIFY(d->prog->AlterarVencimentos({id, id}, QDate(2024, 6, 15)));
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO where ID = :id and VENCIMENTO = '2024-06-15'"),
                    pId(id)),
             1);
    // Counts only the occurrences that fall on day 15. Twelve rows with twelve different dates
    // rule out duplicates, and a TIPO of 0 at both ends shows that they are still receivables.
    const QList<QVariantList> r = d->rows(QStringLiteral(
        "select count(*), count(distinct VENCIMENTO), min(VENCIMENTO), max(VENCIMENTO), min(TIPO), max(TIPO)"
        " from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id and extract(day from VENCIMENTO) = 15"),
                                          pId(id));
    QCOMPARE(r.first(), (QVariantList{12, 12, QDate(2024, 6, 15), QDate(2025, 5, 15), 0, 0}));
    // The total without the day filter is also 12, so none of the old occurrences on day 10 is
    // left.
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"), pId(id)), 12);
}

// Moving an installment also updates its parent, which always shows the earliest open due date: 20
// June now comes before the second installment's 10 July.
void tst_ProgramacaoExclusao::alterarVencimentosParcela()
{
    const Pai p = paiComTresParcelas();
    // The third installment moves before the second: the parent follows it.
    QVERIFY(d->prog->AlterarVencimentos({p.parcelas[2]}, QDate(2024, 6, 20)));
    // The occurrence is rebuilt with number 3. Moving the date ahead of the second installment
    // does not renumber it.
    QCOMPARE(d->rows(QStringLiteral("select VENCIMENTO, NUM_PARCELA from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"),
                     pId(p.parcelas[2])),
             (QList<QVariantList>{{QDate(2024, 6, 20), 3}}));
    // The count stays at 2, since moving a date neither opens nor settles an installment.
    QCOMPARE(d->rows(QStringLiteral("select VENCIMENTO, QTDE_PARCELAS from PROGRAMACAO where ID = :id"), pId(p.pai)),
             (QList<QVariantList>{{QDate(2024, 6, 20), 2}}));
    // The settled one is not an open schedule: nothing moves.
    QVERIFY(d->prog->AlterarVencimentos({p.parcelas[0]}, QDate(2024, 1, 1)));
    QCOMPARE(d->committed(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), pId(p.parcelas[0])),
             QVariant(QDate(2024, 6, 10)));
}

// The ids given are those of schedules. One that belongs only to a transfer is ignored, and so is
// an empty list, with success in both cases.
void tst_ProgramacaoExclusao::alterarVencimentosOutrosIds()
{
    const int t = d->transferencia(conta, outra, QDate(2024, 5, 10), 50);
    d->prog->ReconstruirProgCache(t, taTransfOrigem, 1, TFrequencia(tfUnica, 1), QDate(2024, 5, 10));
    const QList<QVariantList> antes = d->rows(QStringLiteral("select * from PROGRAMACAO_CACHE"));
    QVERIFY(d->prog->AlterarVencimentos({t}, QDate(2024, 6, 15)));
    QVERIFY(d->prog->AlterarVencimentos({}, QDate(2024, 6, 15)));
    QCOMPARE(d->rows(QStringLiteral("select * from PROGRAMACAO_CACHE")), antes);
    QCOMPARE(d->committed(QStringLiteral("select VENCIMENTO from TRANSFERENCIA where ID = :id"), pId(t)),
             QVariant(QDate(2024, 5, 10)));
}

// Here a failure is thrown to the caller with a prefix of its own, unlike the deletions, which
// show a message and return false.
void tst_ProgramacaoExclusao::alterarVencimentosFalha()
{
    NovaProg p;
    const int a = d->programacao(p), b = d->programacao(p);
    d->prog->ReconstruirProgCache(a, taCPagar, 1, TFrequencia(tfMensal, 1), p.vencimento);
    // The update of b is refused, while a has twelve occurrences that may already have been
    // rebuilt by then.
    trigger(QStringLiteral("PROGRAMACAO"), QStringLiteral("before update"), QStringLiteral("old.ID = %1").arg(b));
    const QList<QVariantList> antes = d->rows(QStringLiteral("select * from PROGRAMACAO_CACHE order by ID"));
    try {
        d->prog->AlterarVencimentos({a, b}, QDate(2024, 6, 15));
        // Ends the test at once, so the comparisons at the bottom run only after the expected
        // exception.
        QFAIL("no error");
    } catch (const std::exception &e) {
        QVERIFY(fb::errorText(e).startsWith(QStringLiteral("Erro ao alterar vencimentos: \r\n")));
        QVERIFY(fb::errorText(e).contains(QStringLiteral("recusado pelo teste")));
    }
    // The whole rows are compared, ids included, so occurrences deleted and created again with the
    // same dates would be noticed. Sorting keeps the two lists comparable.
    QCOMPARE(d->rows(QStringLiteral("select * from PROGRAMACAO_CACHE order by ID")), antes);
    // Neither schedule may keep the new date: the call moves all of them or none.
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO where VENCIMENTO = '2024-06-15'")), 0);
}

QTEST_GUILESS_MAIN(tst_ProgramacaoExclusao)
#include "tst_ProgramacaoExclusao.moc"
