// New, edited, copied and cancelled schedules through a real data file, with a stand-in for
// the editor: what is written, with which defaults and occurrences, what the repetition
// warning guards, and the example schedules.
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "accounts/TFrequencia.h"
#include "data/DB.Utils.h"
#include "data/TransacaoUnica.h"
#include "schedules/TznAgendamento.h"

#include <QTest>

namespace {

using TEditor = std::function<int(bool, bool, bool, bool, const TDialogosProgramacao::TGravar &)>;

// Goes through the global ProgramacaoData rather than the fixture's d->prog, so the editor lambdas
// see the record as the module holds it at that moment. It is only useful while that dataset is
// open.
TField &campo(const char *nome) { return ProgramacaoData->qrProgramacao.fieldByName(QString::fromLatin1(nome)); }

// Changes one field of the current record as a user of the editor would. EditarDataSet runs before
// each write, so the lambdas can set fields in any order without preparing the dataset themselves.
void definir(const char *nome, const QVariant &valor)
{
    EditarDataSet(ProgramacaoData->qrProgramacao);
    campo(nome).setValue(valor);
}

} // namespace

// Each test replaces the schedule editor with a lambda, calls the data module and then reads the
// data file back with SQL. The lambda receives the opening flags and a save callback, may change
// the current record through definir, and returns 1 to keep the record or 2 to drop it. Questions
// to the user are answered in advance through user, so those answers must be queued before the
// module is called. Checks on the file use rows and committed, not the dataset, so they see what
// was really stored.
class tst_ProgramacaoEdicao : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every test function and every data row, so each row
    // starts with a new fixture and no rows left from the one before.
    void init();
    void cleanup();

    void novaContaPagar();
    void novaContaReceberCancelada();
    void avisoDeRepeticao_data();
    void avisoDeRepeticao();
    void copiaDeQuitada();
    void copiaDeParcela();
    void cancelarAgendamento();
    void exemplos();
    void adicionarSemDialogo();

private:
    // The replacement is made for the TProgramacaoData type, not for one instance, so it must be
    // set before the call that opens the editor. guarda is alive for the whole of that time, from
    // init to cleanup.
    void editor(const TEditor &e) { TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::EditorProgramacao, e); }
    // Counts occurrences by schedule id alone, without looking at TIPO. That is enough here
    // because these tests create no transfers, whose occurrences share the same table.
    int cacheDe(int id)
    {
        return d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"),
                            {{QStringLiteral("id"), id}})
            .toInt();
    }

    // Members are destroyed in reverse order of declaration, so guarda goes first and the fixture
    // last, the same order cleanup uses. Keep the fixture first if members are added.
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<GuardaDialogos<TProgramacaoData>> guarda;
};

void tst_ProgramacaoEdicao::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    guarda = std::make_unique<GuardaDialogos<TProgramacaoData>>();
}

void tst_ProgramacaoEdicao::cleanup()
{
    // An answer that was queued but never asked for fails the test here. This catches a question
    // that has disappeared, which the other checks could miss.
    QCOMPARE(user->Pending(), 0);
    guarda.reset();
    user.reset();
    d.reset();
}

// Follows a new payable from the defaults the editor is given to the stored row and its
// occurrences.
void tst_ProgramacaoEdicao::novaContaPagar()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    // An existing schedule numbered 41 makes the numbering visible: the new one must be stored as
    // 42, not 1.
    NovaProg antiga;
    antiga.numero = 41;
    d->programacao(antiga);
    QVariantList recebido;
    editor([&](bool novo, bool boleto, bool verOrigem, bool grupo, const TDialogosProgramacao::TGravar &) {
        // Read before any definir call, so the list holds the defaults prepared by the module and
        // not the values entered below.
        recebido = {novo, boleto, verOrigem, grupo, campo("TIPO").value(), campo("FREQUENCIA_ID").value(),
                    campo("VENCIMENTO").value(), campo("COTACAO").asFloat()};
        definir("CONTA_ID", conta);
        definir("VALOR", 80.0);
        definir("FREQUENCIA_ID", 5);  // monthly
        definir("DESCRICAO", QStringLiteral("Internet"));
        return 1;
    });
    const int id = d->prog->NovaContaPagar();
    QVERIFY(id > 0);
    // In order: new, not a boleto, the two remaining flags, payable (1), once (1), due on 10 May
    // 2024 and a quote of 1.0. The frequency is still 1 here because the lambda changes it to 5
    // only afterwards.
    QCOMPARE(recebido, (QVariantList{true, false, true, true, 1, 1, QDate(2024, 5, 10), 1.0}));
    const QList<QVariantList> r = d->rows(
        QStringLiteral("select TIPO, QTDE_PARCELAS, NUM_PARCELA, STATUS, TIPODOC_ID, TIPOPAGAMENTO_ID, BANCO_ID,"
                       " RESPONSAVEL_ID, PROGRAMACAO_ID, NUMERO, CONTA_ID, VALOR, TEM_DIVIDIDO, CRIADO, ATUALIZADO"
                       " from PROGRAMACAO where ID = :id"),
        {{QStringLiteral("id"), id}});
    QCOMPARE(r.size(), 1);
    // The first 13 columns are compared exactly and the two timestamps apart. References nobody
    // filled in must be null, not 0 or -1, and TEM_DIVIDIDO is 0 because there are no split lines.
    QCOMPARE(r[0].mid(0, 13), (QVariantList{1, 1, 1, 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                            42, conta, 80.0, 0}));
    QVERIFY(!r[0][13].isNull());
    // Both timestamps must hold the same moment for a new row. Comparing them with each other
    // avoids depending on the clock.
    QCOMPARE(r[0][13], r[0][14]);
    // A monthly schedule keeps a year of occurrences, numbered from 1.
    QCOMPARE(d->rows(QStringLiteral("select min(VENCIMENTO), max(VENCIMENTO), count(*), min(NUM_PARCELA), min(TIPO)"
                                    " from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{QDate(2024, 5, 10), QDate(2025, 4, 10), 12, 1, 1}}));
    // The dataset was open while the lambda read its fields, so this shows that the module closes
    // it again after saving.
    QVERIFY(!d->prog->qrProgramacao.active());
}

// A cancelled editor must leave no trace, even though the lambda has already changed a field when
// it returns 2.
void tst_ProgramacaoEdicao::novaContaReceberCancelada()
{
    // Starts at -1, a value the module does not use for a type here, so the later comparison with
    // 0 (receivable) also proves that the editor was opened.
    int tipo = -1;
    editor([&](bool, bool, bool, bool, const TDialogosProgramacao::TGravar &) {
        tipo = campo("TIPO").asInteger();
        definir("VALOR", 10.0);
        return 2;
    });
    QCOMPARE(d->prog->NovaContaReceber(), -1);
    QCOMPARE(tipo, 0);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO")).toInt(), 0);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE")).toInt(), 0);
}

// The warning needs three things together: a repeating frequency, a schedule that is not an
// installment, and an occurrence later than the due date of 10 May 2024. The last three rows each
// take away one of them and expect no question.
void tst_ProgramacaoEdicao::avisoDeRepeticao_data()
{
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<int>("parcela");
    QTest::addColumn<QDate>("ocorrencia");
    QTest::addColumn<int>("resposta");  // 0 no question, 6 yes, 7 no
    QTest::addRow("mensal, três meses depois, não") << 5 << 0 << QDate(2024, 8, 10) << 7;
    QTest::addRow("mensal, três meses depois, sim") << 5 << 0 << QDate(2024, 8, 10) << 6;
    QTest::addRow("mensal, o próprio vencimento") << 5 << 0 << QDate(2024, 5, 10) << 0;
    QTest::addRow("uma vez") << 1 << 0 << QDate(2024, 8, 10) << 0;
    QTest::addRow("parcela") << 5 << 1 << QDate(2024, 8, 10) << 0;
}

void tst_ProgramacaoEdicao::avisoDeRepeticao()
{
    QFETCH(int, frequencia);
    QFETCH(int, parcela);
    QFETCH(QDate, ocorrencia);
    QFETCH(int, resposta);
    NovaProg p;
    p.frequencia = frequencia;
    p.parcela = parcela;
    const int id = d->programacao(p);
    // Sets the update time to a known past moment, so that an untouched row and a saved row can be
    // told apart afterwards.
    const QDateTime antes(QDate(2024, 1, 1), QTime(8, 0));
    d->exec(QStringLiteral("update PROGRAMACAO set ATUALIZADO = :a where ID = :id"),
            {{QStringLiteral("a"), antes}, {QStringLiteral("id"), id}});
    bool aberto = false;
    editor([&](bool novo, bool, bool, bool, const TDialogosProgramacao::TGravar &gravar) {
        // Stays false if the editor never opens, and also if it opens as though the schedule were
        // new.
        aberto = !novo;
        definir("VALOR", 55.0);
        // Saves through the callback while the editor is still open, and then closes with 1. The
        // stored row must be right after both steps.
        gravar();
        return 1;
    });
    // The two answers look for different parts of the same question, so the Yes and No rows
    // together check both pieces of its text. Rows with 0 queue nothing.
    if (resposta == 7)
        user->No(QStringLiteral("Este agendamento faz parte de uma conta que se repete"));
    else if (resposta == 6)
        user->Yes(QStringLiteral("Ao alterar os dados, as modificações serão aplicadas a partir do primeiro vencimento."));
    const int r = d->prog->EditarProgramacao(id, ocorrencia, false, true);
    // Refusing the warning gives 2, the same result as a cancelled editor, so a caller sees no
    // difference between the two.
    QCOMPARE(r, resposta == 7 ? 2 : 1);
    QCOMPARE(aberto, resposta != 7);
    QCOMPARE(user->Requests().size(), resposta ? 1 : 0);
    // The warning has No as its default.
    if (resposta)
        QCOMPARE(user->Last().defaultButton, kit::MessageButton::Close);
    const QList<QVariantList> linha = d->rows(QStringLiteral("select VALOR, ATUALIZADO from PROGRAMACAO where ID = :id"),
                                              {{QStringLiteral("id"), id}});
    if (resposta == 7) {
        // After No, both the value of 100 and the old timestamp must be intact: the row was not
        // written at all, not merely written back with the same value.
        QCOMPARE(linha[0], (QVariantList{100.0, antes}));
    } else {
        QCOMPARE(linha[0][0].toDouble(), 55.0);
        QVERIFY(linha[0][1].toDateTime() > antes);
    }
}

// Copying a settled schedule keeps its status, account, value and split lines, but gives the copy
// a number and description of its own.
void tst_ProgramacaoEdicao::copiaDeQuitada()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Luz"), 2, 1);
    const int agua = d->categoria(QStringLiteral("Água"), 2, 1);
    NovaProg p;
    p.conta = conta;
    p.status = saQuitado;
    p.numero = 7;
    const int origem = d->programacao(p);
    // The lines of 60 and 40 add up to the schedule's value of 100. Their different amounts let
    // the copy be checked in a fixed order by value.
    for (const auto &[c, v] : {std::pair{cat, 60.0}, std::pair{agua, 40.0}})
        d->exec(QStringLiteral("insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, PLANCONTA_ID, VALOR)"
                               " values (:id, :p, :c, :v)"),
                {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("p"), origem}, {QStringLiteral("c"), c},
                 {QStringLiteral("v"), v}});
    // Accepts only when the editor is opened as new, so a copy opened as an ordinary edit would be
    // dropped and the test would fail.
    editor([&](bool novo, bool, bool, bool, const TDialogosProgramacao::TGravar &) { return novo ? 1 : 2; });
    QVERIFY(d->prog->DuplicarProgramacao(origem));
    // DuplicarProgramacao reports only success, so the copy is found as the one schedule that is
    // not the source.
    const QList<QVariantList> r = d->rows(QStringLiteral(
        "select ID, STATUS, DESCRICAO, NUMERO, CONTA_ID, VALOR, TEM_DIVIDIDO from PROGRAMACAO where ID <> :o"),
                                          {{QStringLiteral("o"), origem}});
    QCOMPARE(r.size(), 1);
    const int copia = r[0][0].toInt();
    // The number is 8 because the source has 7, and TEM_DIVIDIDO is 1 because the lines were
    // copied too.
    QCOMPARE(r[0].mid(1), (QVariantList{1, QStringLiteral("(Cópia) Agendamento %1").arg(origem), 8, conta, 100.0, 1}));
    QCOMPARE(d->rows(QStringLiteral("select PLANCONTA_ID, VALOR from PROGRAMACAO_DIV where PROGRAMACAO_ID = :c"
                                    " order by VALOR desc"),
                     {{QStringLiteral("c"), copia}}),
             (QList<QVariantList>{{cat, 60.0}, {agua, 40.0}}));
    // Settled: no occurrences. The source keeps its own lines.
    QCOMPARE(cacheDe(copia), 0);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO_DIV where PROGRAMACAO_ID = :o"),
                          {{QStringLiteral("o"), origem}})
                 .toInt(),
             2);
}

// The copy of an installment stands alone. Number 2 of 3 becomes 1 of 1, with no parent and
// PARCELA at 0, so it can't be counted among the parent's installments.
void tst_ProgramacaoEdicao::copiaDeParcela()
{
    NovaProg pai;
    pai.temParcela = 1;
    pai.qtdeParcelas = 3;
    const int idPai = d->programacao(pai);
    NovaProg parcela;
    parcela.parcela = 1;
    parcela.programacaoId = idPai;
    parcela.numParcela = 2;
    parcela.qtdeParcelas = 3;
    parcela.frequencia = 1;
    const int origem = d->programacao(parcela);
    editor([](bool, bool, bool, bool, const TDialogosProgramacao::TGravar &) { return 1; });
    QVERIFY(d->prog->DuplicarProgramacao(origem));
    // Parent and source are both in the file, so the copy is picked out by the prefix added to its
    // description.
    const QList<QVariantList> r = d->rows(
        QStringLiteral("select ID, PROGRAMACAO_ID, NUM_PARCELA, QTDE_PARCELAS, PARCELA, STATUS from PROGRAMACAO"
                       " where DESCRICAO starting with '(Cópia) '"));
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].mid(1), (QVariantList{QVariant(), 1, 1, 0, 0}));
    // An open copy is saved with its occurrence.
    QCOMPARE(cacheDe(r[0][0].toInt()), 1);
}

// Cancelling keeps the schedule's row with status 2, removes its occurrences and changes the
// status of some of its boletos.
void tst_ProgramacaoEdicao::cancelarAgendamento()
{
    NovaProg p;
    const int id = d->programacao(p);
    d->prog->ReconstruirProgCache(id, 1, 1, TFrequencia(tfMensal, 1), p.vencimento);
    QCOMPARE(cacheDe(id), 12);
    QList<int> boletos;
    // One boleto for each status of interest, all tied to the same schedule, so a single
    // cancellation shows which ones change.
    for (int status : {0, 1, 2, 4, 10}) {
        boletos << d->novoId();
        d->exec(QStringLiteral("insert into BOLETO (ID, PROGRAMACAO_ID, STATUS, ACEITE, TEM_REMESSA, SACADO_TIPOPESSOA)"
                               " values (:id, :p, :s, 0, 0, 0)"),
                {{QStringLiteral("id"), boletos.last()}, {QStringLiteral("p"), id}, {QStringLiteral("s"), status}});
    }
    QVERIFY(d->prog->CancelarAgendamento(id));
    QCOMPARE(d->committed(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), {{QStringLiteral("id"), id}})
                 .toInt(),
             2);
    QCOMPARE(cacheDe(id), 0);
    // Statuses 1, 2 and 10 become 3, while 0 and 4 stay as they were. Ordering by ID matches the
    // order of insertion as long as novoId hands out rising ids.
    QCOMPARE(d->rows(QStringLiteral("select STATUS from BOLETO order by ID")),
             (QList<QVariantList>{{0}, {3}, {3}, {4}, {3}}));
}

void tst_ProgramacaoEdicao::exemplos()
{
    d->prog->CriarProgExemplo();
    // Sorting by NUMERO gives the order in which the examples were numbered, which the positions
    // checked below rely on.
    const QList<QVariantList> r = d->rows(QStringLiteral(
        "select DESCRICAO, TIPO, FREQUENCIA_ID, VENCIMENTO, CONTA_ID, STATUS, VALOR, CCUSTO_ID from PROGRAMACAO"
        " order by NUMERO"));
    QCOMPARE(r.size(), 10);
    QCOMPARE(r.first().mid(0, 8), (QVariantList{QStringLiteral("Conta de luz"), 1, 4, QDate(2024, 5, 15), 1, 0, 0.0, 1}));
    QCOMPARE(r[4][0].toString(), QStringLiteral("TV por assinatura"));
    // Not every example has a cost centre: the fifth leaves it null, while the first has 1.
    QCOMPARE(r[4][7], QVariant());
    QCOMPARE(r.last().mid(0, 4), (QVariantList{QStringLiteral("Salário"), 0, 4, QDate(2024, 5, 15)}));
}

// A schedule appended by another routine (no editor): the caller applies it; its quote is
// the account currency's when none is given, and its occurrence is already there.
void tst_ProgramacaoEdicao::adicionarSemDialogo()
{
    // The rate of 5.25 differs from the 1.0 seen for a new payable, so the stored quote can only
    // have come from the account's currency.
    const int usd = d->moeda(QStringLiteral("US$"), 5.25);
    const int conta = d->conta(QStringLiteral("Dólares"), 1, usd);
    TProgramacaoData &p = *d->prog;
    p.qrProgramacao.open();
    // Ids passed as -1 mean none and are stored as null, as CLIENTE_ID shows. Of the three dates,
    // the middle one, 1 June, becomes the due date. The empty Money at the end is the quote left
    // out.
    const int id = p.AddProgramacao(7, 99, taCReceber, conta, -1, -1, -1, -1, QStringLiteral("Venda"),
                                    QStringLiteral("NF 1"), QDate(2024, 5, 1), QDate(2024, 6, 1), QDate(2024, 5, 1),
                                    Money::fromInt(300), 1, -1, true, -1, QString(), 0, QStringLiteral("Dólares"),
                                    Money());
    // AddProgramacao leaves the new row pending in the open dataset. Without this call, the query
    // below would not find it.
    GravarDataSet(p.qrProgramacao);
    QCOMPARE(d->rows(QStringLiteral("select ORIGEM, ORIGEM_ID, TIPO, CONTA_ID, CLIENTE_ID, VALOR, VENCIMENTO, STATUS,"
                                    " FREQUENCIA_ID, BAIXA_AUTOMATICA, COTACAO, NUMERO from PROGRAMACAO where ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{7, 99, 0, conta, QVariant(), 300.0, QDate(2024, 6, 1), 0, 1, 1, 5.25, 1}}));
    QCOMPARE(cacheDe(id), 1);
}

// Runs without a graphical application, so no real window can open: each dialog a test reaches
// must have been replaced or answered beforehand.
QTEST_GUILESS_MAIN(tst_ProgramacaoEdicao)
#include "tst_ProgramacaoEdicao.moc"
