// Scheduled transfers through the data module with a stand-in for the editor: how a
// transfer is divided into installments (values in whole cents, due dates stepped from the
// one before, descriptions cut to fit their "(i/n)"), and an editor that confirms without
// saving or cancels after dividing.
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "data/DB.Utils.h"
#include "schedules/TznAgendamento.h"

#include <QTest>

namespace {

using TEditor = std::function<int(bool, const TDialogosProgramacao::TGravar &)>;

// The reference belongs to the module's open transfer query, so it reads and writes whichever
// record is current there.
TField &campo(const char *nome) { return ProgramacaoData->qrTransferencia.fieldByName(QString::fromLatin1(nome)); }

// EditarDataSet runs before each value is set, so an editor lambda can write fields in any order
// without preparing the query itself.
void definir(const char *nome, const QVariant &valor)
{
    EditarDataSet(ProgramacaoData->qrTransferencia);
    campo(nome).setValue(valor);
}

} // namespace

// Each test installs a lambda in place of the editor and calls NovaTransferencia, which runs it.
// The lambda fills the fields and returns 1 to confirm or 2 to cancel, and the test then reads the
// result back from the tables. Qt Test runs init and cleanup around each test function and each
// data row, so no row sees another's transfers.
class tst_TransferenciaProgramada : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parcelas_data();
    void parcelas();
    void confirmadoSemGravar();
    void canceladoDepoisDeDividir();

private:
    // Has to be called before NovaTransferencia, which is what invokes the installed lambda.
    void editor(const TEditor &e)
    {
        TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::EditorTransferencia, e);
    }
    // A new transfer from A to B of aTotal with that frequency and description, divided in
    // the editor into n from aPrimeiro; its id.
    int dividida(int n, double aTotal, int aFrequencia, const QVariant &aDescricao, const QDate &aPrimeiro)
    {
        // The lambda captures this method's arguments by reference, so it is valid only until
        // dividida returns; that is why NovaTransferencia is called here too. It returns 2 for
        // anything but a new transfer.
        editor([&](bool novo, const TDialogosProgramacao::TGravar &) {
            if (!novo)
                return 2;
            definir("CONTA_DE_ID", a);
            definir("CONTA_PARA_ID", b);
            definir("FREQUENCIA_ID", aFrequencia);
            definir("DESCRICAO", aDescricao);
            // The fields are set before dividing because the installments are expected to carry
            // the accounts and description entered above.
            d->prog->CriarParcelasTransf(n, Money::fromDouble(aTotal), aPrimeiro);
            return 1;
        });
        return d->prog->NovaTransferencia();
    }

    // Members are destroyed in reverse order of declaration, which matches the order cleanup uses:
    // the guard, the responder, then the fixture.
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<GuardaDialogos<TProgramacaoData>> guarda;
    // Ids of the two accounts; init creates them again for each fixture, so they must not be kept
    // across tests.
    int a = 0;
    int b = 0;
};

void tst_TransferenciaProgramada::init()
{
    // The fixture comes first because the accounts are created through it, and the guard is in
    // place before a test swaps the editor.
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    guarda = std::make_unique<GuardaDialogos<TProgramacaoData>>();
    a = d->conta(QStringLiteral("A"));
    b = d->conta(QStringLiteral("B"));
}

void tst_TransferenciaProgramada::cleanup()
{
    // Checked while the responder still exists: an answer still pending means a question the test
    // expected was not asked.
    QCOMPARE(user->Pending(), 0);
    guarda.reset();
    user.reset();
    d.reset();
}

void tst_TransferenciaProgramada::parcelas_data()
{
    // The values in each row must follow this column order and have exactly these types, and
    // QFETCH looks the columns up by these names.
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<QVariant>("descricao");
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<QList<double>>("valores");
    QTest::addColumn<QList<QDate>>("datas");
    QTest::addColumn<QStringList>("descricoes");
    const QString cem(100, QLatin1Char('x'));
    // 10.00 in three gives 3.33 each, and the last installment takes the leftover cent: 3.34.
    // Frequency 3 steps seven days, from 30 May to 6 June.
    QTest::addRow("semanal, em centavos")
        << 3 << 10.0 << 3 << QVariant(QStringLiteral("Mesada")) << QDate(2024, 5, 30)
        << QList<double>{3.33, 3.33, 3.34} << QList<QDate>{QDate(2024, 5, 30), QDate(2024, 6, 6), QDate(2024, 6, 13)}
        << QStringList{"Mesada(1/3)", "Mesada(2/3)", "Mesada(3/3)"};
    // Each date is stepped from the previous one, so once February shortens 30 to 29, March stays
    // on 29 instead of going back to 30.
    QTest::addRow("mensal de 30/01, sem correção do dia")
        << 3 << 100.0 << 5 << QVariant(QStringLiteral("Aluguel")) << QDate(2024, 1, 30)
        << QList<double>{33.33, 33.33, 33.34} << QList<QDate>{QDate(2024, 1, 30), QDate(2024, 2, 29), QDate(2024, 3, 29)}
        << QStringList{"Aluguel(1/3)", "Aluguel(2/3)", "Aluguel(3/3)"};
    // The suffix "(1/2)" takes 5 characters, so 95 of the 100 are kept and the result is still 100
    // long. Three cents split into 1 and 2.
    QTest::addRow("descrição no limite, cortada")
        << 2 << 0.03 << 5 << QVariant(cem) << QDate(2024, 6, 10) << QList<double>{0.01, 0.02}
        << QList<QDate>{QDate(2024, 6, 10), QDate(2024, 7, 10)}
        << QStringList{cem.left(95) + "(1/2)", cem.left(95) + "(2/2)"};
    // A null description leaves just the suffix. Frequency 9 steps a year, and 29 February 2024
    // lands on 28 February 2025.
    QTest::addRow("sem descrição") << 2 << 50.0 << 9 << QVariant() << QDate(2024, 2, 29) << QList<double>{25, 25}
                                   << QList<QDate>{QDate(2024, 2, 29), QDate(2025, 2, 28)}
                                   << QStringList{"(1/2)", "(2/2)"};
}

void tst_TransferenciaProgramada::parcelas()
{
    QFETCH(int, n);
    QFETCH(double, total);
    QFETCH(int, frequencia);
    QFETCH(QVariant, descricao);
    QFETCH(QDate, primeiro);
    QFETCH(QList<double>, valores);
    QFETCH(QList<QDate>, datas);
    QFETCH(QStringList, descricoes);
    const int id = dividida(n, total, frequencia, descricao, primeiro);
    QVERIFY(id > 0);
    // Installments are rows of the same table that point to their parent through TRANSFERENCIA_ID.
    // Sorting by NUM_PARCELA makes row i the installment i + 1.
    const QList<QVariantList> filhas = d->rows(
        QStringLiteral("select VALOR, VENCIMENTO, DESCRICAO, NUM_PARCELA, QTDE_PARCELAS, CONTA_DE_ID, CONTA_PARA_ID"
                       " from TRANSFERENCIA where TRANSFERENCIA_ID = :id order by NUM_PARCELA"),
        {{QStringLiteral("id"), id}});
    QCOMPARE(filhas.size(), n);
    for (int i = 0; i < n; ++i)
        QCOMPARE(filhas[i], (QVariantList{valores[i], datas[i], descricoes[i], i + 1, n, a, b}));
    // The parent carries the first installment's value and date, not the total: 3.33 for the
    // transfer of 10.00.
    QCOMPARE(d->rows(QStringLiteral("select TEM_PARCELA, QTDE_PARCELAS, VALOR, VENCIMENTO from TRANSFERENCIA"
                                    " where ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{1, n, valores[0], datas[0]}}));
    // A divided transfer leaves no occurrences of its own here, unlike the undivided one in
    // confirmadoSemGravar.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where TIPO = 2")).toInt(), 0);
}

// An editor that confirms without having run the save still gets the transfer written,
// with its occurrences.
void tst_TransferenciaProgramada::confirmadoSemGravar()
{
    editor([&](bool, const TDialogosProgramacao::TGravar &) {
        definir("CONTA_DE_ID", a);
        definir("CONTA_PARA_ID", b);
        definir("VALOR", 20.0);
        return 1;
    });
    const int id = d->prog->NovaTransferencia();
    QVERIFY(id > 0);
    // The editor set only the accounts and the value, so the status, the frequency 1 and the zero
    // installment fields are defaults.
    QCOMPARE(d->rows(QStringLiteral("select VALOR, STATUS, FREQUENCIA_ID, TEM_PARCELA, PARCELA, QTDE_PARCELAS"
                                    " from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{20.0, 0, 1, 0, 0, 0}}));
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"
                                         " and TIPO = 2 and NUM_PARCELA = 1"),
                          {{QStringLiteral("id"), id}})
                 .toInt(),
             1);
    // Both queries must be closed again once NovaTransferencia returns.
    QVERIFY(!d->prog->qrTransferencia.active());
    QVERIFY(!d->prog->qrParcelaTransf.active());
}

void tst_TransferenciaProgramada::canceladoDepoisDeDividir()
{
    editor([&](bool, const TDialogosProgramacao::TGravar &) {
        definir("CONTA_DE_ID", a);
        definir("CONTA_PARA_ID", b);
        d->prog->CriarParcelasTransf(4, Money::fromInt(40), QDate(2024, 6, 1));
        return 2;
    });
    QCOMPARE(d->prog->NovaTransferencia(), -1);
    // Parents and installments share this table, so a zero count shows that neither survived the
    // cancel.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from TRANSFERENCIA")).toInt(), 0);
    QVERIFY(!d->prog->qrParcelaTransf.active());
}

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_TransferenciaProgramada)
#include "tst_TransferenciaProgramada.moc"
