// Budgets without widgets, on a real data file: creating, editing, re-dating and deleting
// budgets in one transaction each, the grid with its roll-up, totals and month captions,
// saving a grid edit (also one that fails), repeat and percentage.

#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "OrcamentoFixture.h"

#include "data/DataSet.h"
#include "data/Money.h"
#include "data/Relogio.h"
#include "reports/LegendaMes.h"

#include <QtTest>
#include <functional>

using DialogoOrcamento = std::function<int(TOrcamentoData &, bool Novo)>;

// Each test opens a data file through the fixture, drives d.dados and checks the outcome either in
// the grid, read as text by linhas(), or in the file, read by the fixture's queries. The edit
// dialog is replaced by a function the test supplies, so a test decides what the user changes and
// whether the change is accepted. State lives from init() to cleanup(); no test relies on
// another's data.
class tst_TOrcamentoData : public QObject
{
    Q_OBJECT

private:
    // Owns the open file and d.dados, the object under test. References taken from d.dados, such
    // as the one grid() returns, must not outlive cleanup().
    orcamento::Fixture d;
    // Held from before the dialog is replaced in init() until cleanup(), so a replacement belongs
    // to one test.
    std::unique_ptr<GuardaDialogos<TOrcamentoData>> m_guarda;
    std::unique_ptr<KitTestResponder> m_user;
    // Stands in for the edit dialog. It gets the data object and whether the budget is new, and
    // its result decides the outcome: 1 accepts, 2 cancels. Left empty, opening the dialog fails
    // the test.
    DialogoOrcamento m_dialogo;
    // Lets a test show that the dialog opened exactly once, or not at all.
    int m_chamadas = 0;

    TDataSet &grid() { return d.dados->mdtOrcamento; }
    static TField &f(TDataSet &ds, const QString &nome) { return ds.fieldByName(nome); }

    // One line per grid row: caption (with its indent), Nivel, TemFilhos, IsTotal, the twelve
    // months ("-" for none) and the total.
    QStringList linhas()
    {
        // Reading moves the grid's cursor and leaves it on the last row, so a test that goes on to
        // edit has to call irPara() again.
        QStringList r;
        TDataSet &g = grid();
        const int n = g.recordCount();
        for (int i = 0; i < n; ++i) {
            g.moveTo(i);
            // These four fields take positions 0 to 3 of the joined line, so month k is at
            // position 3 + k and the total comes last, at 16. Tests that split a line depend on
            // this.
            QStringList c{f(g, "PlanContaStr").asString(), f(g, "Nivel").asString(), f(g, "TemFilhos").asString(),
                          f(g, "IsTotal").asString()};
            for (int k = 1; k <= 12; ++k) {
                // Null and zero must stay apart: a root row shows nothing, while a leaf without
                // amounts shows "0,0000".
                TField &v = f(g, QStringLiteral("Valor_%1").arg(k));
                c << (v.isNull() ? QStringLiteral("-") : v.asMoney().toString(4));
            }
            c << (f(g, "Total").isNull() ? QStringLiteral("-") : f(g, "Total").asMoney().toString(4));
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    // A row of linhas(): the twelve months given as a repeated value or a list.
    static QString linha(const QString &nome, int nivel, int filhos, int isTotal, const QStringList &meses,
                         const QString &total)
    {
        // Builds the same layout as linhas(), so expected and actual rows compare as plain strings
        // and a mismatch prints the whole row.
        return (QStringList{nome, QString::number(nivel), QString::number(filhos), QString::number(isTotal)} + meses
                + QStringList{total})
            .join(QLatin1Char('|'));
    }
    static QStringList doze(const QString &v) { return QStringList(12, v); }
    // Searches from the first row and leaves the cursor on the match, which is what makes it
    // usable before edit(). When nothing matches, the cursor stays on the last row.
    bool irPara(int planConta, int isTotal = 0)
    {
        TDataSet &g = grid();
        for (int i = 0; i < g.recordCount(); ++i) {
            g.moveTo(i);
            // The ID alone is not enough: a root and its total row share it. irPara(1) finds
            // "Receita", irPara(1, 1) finds "Total Receita".
            if (f(g, "ID").asInteger() == planConta && f(g, "IsTotal").asInteger() == isTotal)
                return true;
        }
        return false;
    }
    // Edits through the grid as a user would; post() is what sends the amount to the file. If the
    // row is missing, the check fails and returns before edit(), so no other row is written.
    void escreverMes(int planConta, int mes, double valor)
    {
        QVERIFY(irPara(planConta));
        grid().edit();
        f(grid(), QStringLiteral("Valor_%1").arg(mes)).setAsFloat(valor);
        grid().post();
    }

    // A budget of 2026 with income 1001 (100 a month), 1003 as a group over 1004 (20) and
    // 1005 (30), expense 1013 over 1014 (50), and 1023 whose parent is not budgeted.
    int orcamentoCompleto()
    {
        // Nine items in all, a number the failed-deletion test counts on. Per month the grid
        // should show 150 of income, 50 of expense and a result of 100; 999, 777 and 1000 are
        // large enough to stand out if they leaked into a sum.
        const int orc = d.orcamento(QStringLiteral("Casa"), QDate(2026, 1, 1));
        d.item(orc, 1);
        d.item(orc, 1001, QList<double>(12, 100));
        d.item(orc, 1003, QList<double>(12, 999));  // a group's stored amounts are not shown
        d.item(orc, 1004, QList<double>(12, 20));
        d.item(orc, 1005, QList<double>(12, 30));
        d.item(orc, 2);
        d.item(orc, 1013, QList<double>(12, 777));
        d.item(orc, 1014, QList<double>(12, 50));
        // Without its parent in the budget this item gets no row in the grid, and its 1000 must
        // not reach a total.
        d.item(orc, 1023, QList<double>(12, 1000));
        return orc;
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(d.abrir());
        // Captions leave the year out for months of the current year, so the expected texts hold
        // just while "today" lies in 2026.
        Relogio::Fixar(QDate(2026, 5, 17));
        m_guarda = std::make_unique<GuardaDialogos<TOrcamentoData>>();
        m_chamadas = 0;
        // A dialog set by an earlier test may hold references to that test's local variables, so
        // it must be dropped before the next one runs.
        m_dialogo = nullptr;
        // The replacement looks up m_dialogo when it is called, not now, which lets a test assign
        // its own behaviour after init() has run.
        TrocarDialogo<TOrcamentoData>(&TDialogosOrcamento::EditOrcamento, [this](bool Novo) {
            ++m_chamadas;
            if (!m_dialogo) {
                QTest::qFail("the dialog was not expected", __FILE__, __LINE__);
                // Answers as a cancel, so an unexpected dialog saves nothing on top of the failure
                // already recorded.
                return 2;
            }
            return m_dialogo(*d.dados, Novo);
        });
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // m_user is created on the last line of init(), so it is null if init() ended early.
        // Otherwise an answer that was queued but never asked for fails the test.
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        m_user.reset();
        // The replaced dialog reaches into d.dados, so it is released before the fixture is
        // closed.
        m_guarda.reset();
        Relogio::Soltar();
        d.fechar();
    }

    // A new budget starts on the first day of the month after today and ends eleven months later,
    // also stored as a first day: 17 May 2026 gives 2026-06-01 to 2027-05-01. The December row
    // checks that the next month rolls over into the next year.
    void novoOrcamento_data()
    {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addRow("maio") << QDate(2026, 5, 17) << "2026-06-01" << "2027-05-01";
        QTest::addRow("dezembro") << QDate(2026, 12, 31) << "2027-01-01" << "2027-12-01";
    }
    void novoOrcamento()
    {
        QFETCH(QDate, hoje);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        // Replaces the date fixed in init() and has to come before NovoOrcamento, which derives
        // the period from it.
        Relogio::Fixar(hoje);
        m_dialogo = [](TOrcamentoData &o, bool Novo) {
            // QVERIFY contains a plain return, which does not compile in a function returning int.
            // The inner lambda returns void, so the checks can sit there.
            [&] {
                QVERIFY(Novo);
                QVERIFY(o.qrPlanOrc.active());
                QVERIFY(o.qrPOrcPContaEdit.active());
            }();
            return 1;
        };
        int id = 0;
        QVERIFY(d.dados->NovoOrcamento(id));
        QVERIFY(id > 0);
        QCOMPARE(m_chamadas, 1);
        // Both datasets were open while the dialog ran and must be closed once it is done.
        QVERIFY(!d.dados->qrPlanOrc.active());
        QVERIFY(!d.dados->qrPOrcPContaEdit.active());
        QVERIFY(d.dados->TemOrcamento());

        // The stored form, read by an outside tool.
        d.desconectar();
        // CRIADO depends on when the test runs, so the query reduces it to a fixed word telling
        // whether it was filled in.
        const QString out = d.isql(QStringLiteral(
            "select NOME, INICIO, FIM, INATIVO, iif(CRIADO is null, 'sem', 'com') as CRIADO_ from PLAN_ORCAMENTO"));
        // Empty output is taken to mean that the tool could not be run, which skips the test
        // rather than failing it.
        if (out.isEmpty())
            QSKIP("isql-fb (firebird3.0-utils) is not installed");
        // The line break at the end of the pattern keeps a longer value from matching. The whole
        // output is printed on failure.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("NOME\\s+Novo Orçamento\\n"))), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("INICIO\\s+%1\\n").arg(inicio))), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("FIM\\s+%1\\n").arg(fim))), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("INATIVO\\s+0\\n"))), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("CRIADO_\\s+com"))), qPrintable(out));
    }

    void novoOrcamentoCanceladoNadaGrava()
    {
        m_dialogo = [](TOrcamentoData &o, bool) {
            // The new budget's ID can already be read while the dialog is open, so items can refer
            // to it before anything is accepted. These writes must vanish with the cancel.
            o.InsertUpdatePOrcPConta(f(o.qrPlanOrc, "ID").asInteger(), {1, 1001}, QDate(2026, 6, 1));
            return 2;
        };
        int id = 0;
        QVERIFY(!d.dados->NovoOrcamento(id));
        // On cancel the id is set to -1, replacing the 0 the caller passed in.
        QCOMPARE(id, -1);
        QCOMPARE(d.valor(QStringLiteral("select count(*) from PLAN_ORCAMENTO")).toInt(), 0);
        QCOMPARE(d.valor(QStringLiteral("select count(*) from PLAN_ORC_PCONTA")).toInt(), 0);
        QVERIFY(!d.dados->TemOrcamento());
    }

    // A failure while writing leaves neither the budget nor its items.
    void novoOrcamentoComFalhaNadaGrava()
    {
        d.exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
        // The trigger refuses item 1001 and lets item 1 through, so the failure hits one of the
        // two items the dialog asks for.
        d.exec(QStringLiteral("create trigger T_TESTE for PLAN_ORC_PCONTA before insert as begin"
                              " if (new.PLAN_CONTA_ID = 1001) then exception E_TESTE; end"));
        m_dialogo = [](TOrcamentoData &o, bool) {
            o.InsertUpdatePOrcPConta(f(o.qrPlanOrc, "ID").asInteger(), {1, 1001}, QDate(2026, 6, 1));
            return 1;
        };
        int id = 0;
        bool falhou = false;
        try {
            d.dados->NovoOrcamento(id);
        } catch (const std::exception &e) {
            // The text is compared so that some unrelated exception does not pass as the expected
            // refusal.
            falhou = QString::fromUtf8(e.what()).contains(QStringLiteral("recusado pelo teste"));
        }
        QVERIFY(falhou);
        // The exception reaches the caller, yet id has been set to -1 and, as checked below, both
        // datasets are closed, just as after a cancel.
        QCOMPARE(id, -1);
        QCOMPARE(d.valor(QStringLiteral("select count(*) from PLAN_ORCAMENTO")).toInt(), 0);
        QCOMPARE(d.valor(QStringLiteral("select count(*) from PLAN_ORC_PCONTA")).toInt(), 0);
        QVERIFY(!d.dados->qrPlanOrc.active());
        QVERIFY(!d.dados->qrPOrcPContaEdit.active());
    }

    // A new start keeps every item's amounts and re-dates its months; newly checked items
    // start at 0; unchecked ones lose their row; cancel changes nothing.
    void editarOrcamento_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addRow("salvo") << 1;
        QTest::addRow("cancelado") << 2;
    }
    void editarOrcamento()
    {
        QFETCH(int, resposta);
        const int orc = d.orcamento(QStringLiteral("Casa"), QDate(2026, 1, 1));
        d.item(orc, 1, {}, QDate(2026, 1, 1));
        // Twelve different amounts, so a value that moved to another month would show.
        d.item(orc, 1001, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, QDate(2026, 1, 1));
        d.item(orc, 2, {}, QDate(2026, 1, 1));
        d.item(orc, 1014, QList<double>(12, 50), QDate(2026, 1, 1));
        const QDate novoInicio(2026, 3, 1);
        m_dialogo = [&](TOrcamentoData &o, bool Novo) {
            // The check sits in a void lambda because this dialog returns int.
            [&] { QVERIFY(!Novo); }();
            o.qrPlanOrc.edit();
            f(o.qrPlanOrc, "NOME").setAsString(QStringLiteral("Casa nova"));
            f(o.qrPlanOrc, "INICIO").setAsDate(novoInicio);
            f(o.qrPlanOrc, "FIM").setAsDate(novoInicio.addMonths(11));
            f(o.qrPlanOrc, "INATIVO").setAsInteger(1);
            o.DeletePOrcPConta({2, 1014});
            // The list mixes items the budget has (1 and 1001), which keep their amounts and get
            // new months, with 1003, which is new and starts with twelve zeros.
            o.InsertUpdatePOrcPConta(orc, {1, 1001, 1003}, novoInicio);
            // The edits are the same in both rows of the test data; just the answer differs, so
            // what changes afterwards is down to it.
            return resposta;
        };
        bool inativado = false;
        QCOMPARE(d.dados->EditarOrcamento(orc, inativado, true), resposta == 1);
        // inativado reports that an active budget was saved as inactive. On cancel it stays false
        // although the dialog had set INATIVO to 1.
        QCOMPARE(inativado, resposta == 1);
        QVERIFY(!d.dados->qrPlanOrc.active());
        QVERIFY(!d.dados->qrPOrcPContaEdit.active());

        // Amounts follow their position, not their calendar month: the 1 that stood for January
        // stands for March after the new start is saved.
        QCOMPARE(d.valores(orc, 1001), QList<double>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        const QList<QVariantList> meses = d.committed(
            QStringLiteral("select MES_1, MES_2, MES_12 from PLAN_ORC_PCONTA where PLAN_ORC_ID = :O and PLAN_CONTA_ID = 1001"),
            {{QStringLiteral("O"), orc}});
        QCOMPARE(meses.size(), 1);
        const QString nome = d.valor(QStringLiteral("select NOME from PLAN_ORCAMENTO where ID = :O"),
                                     {{QStringLiteral("O"), orc}}).toString();
        if (resposta == 1) {
            QCOMPARE(nome, QStringLiteral("Casa nova"));
            // Twelve months counted from the new start: March 2026 is the first, April the second
            // and February 2027 the twelfth.
            QCOMPARE(meses.first(), QVariantList({QDate(2026, 3, 1), QDate(2026, 4, 1), QDate(2027, 2, 1)}));
            QCOMPARE(d.valores(orc, 1003), QList<double>(12, 0));
            // An empty list means that the item has no row, unlike the twelve zeros expected for
            // 1003.
            QCOMPARE(d.valores(orc, 1014), QList<double>());
            QCOMPARE(d.valores(orc, 2), QList<double>());
            // The file's single budget is now inactive, and inactive budgets do not count.
            QVERIFY(!d.dados->TemOrcamento());
        } else {
            QCOMPARE(nome, QStringLiteral("Casa"));
            QCOMPARE(meses.first(), QVariantList({QDate(2026, 1, 1), QDate(2026, 2, 1), QDate(2026, 12, 1)}));
            QCOMPARE(d.valores(orc, 1003), QList<double>());
            QCOMPARE(d.valores(orc, 1014), QList<double>(12, 50));
            QVERIFY(d.dados->TemOrcamento());
        }
    }

    // An unknown id gives false before any dialog is opened.
    void editarOrcamentoInexistenteSemDialogo()
    {
        bool inativado = true;
        QVERIFY(!d.dados->EditarOrcamento(4242, inativado, false));
        QCOMPARE(m_chamadas, 0);
    }

    void apagarOrcamento()
    {
        const int orc = orcamentoCompleto();
        // A second budget with the same item 1001 shows that deletion goes by budget, not by item.
        const int outro = d.orcamento(QStringLiteral("Outro"), QDate(2026, 1, 1));
        d.item(outro, 1001, QList<double>(12, 5));
        QVERIFY(d.dados->ApagarOrcamento(orc, true));
        QCOMPARE(d.valor(QStringLiteral("select count(*) from PLAN_ORC_PCONTA where PLAN_ORC_ID = :O"),
                         {{QStringLiteral("O"), orc}}).toInt(), 0);
        QCOMPARE(d.valor(QStringLiteral("select count(*) from PLAN_ORCAMENTO where ID = :O"),
                         {{QStringLiteral("O"), orc}}).toInt(), 0);
        QCOMPARE(d.valores(outro, 1001), QList<double>(12, 5));
        QCOMPARE(m_user->Requests().size(), 0);
    }

    // Another transaction holds the budget's row: nothing is deleted, the error is shown.
    void apagarOrcamentoComFalha()
    {
        const int orc = orcamentoCompleto();
        // Setting NOME to itself changes no data, but the uncommitted update keeps the row locked
        // until the rollback below, so the deletion runs into a conflict.
        fb::Transaction outra(d.conn->Database());
        fb::execSql(d.conn->Database(), outra, QStringLiteral("update PLAN_ORCAMENTO set NOME = NOME where ID = :O"),
                    {{QStringLiteral("O"), orc}});
        // The answer to the error message is queued before the call, because the message appears
        // while ApagarOrcamento runs.
        m_user->Ok();
        QVERIFY(!d.dados->ApagarOrcamento(orc, false));
        outra.rollback();
        QCOMPARE(m_user->Requests().size(), 1);
        // Just the budget's own row is locked, not its items. All nine still being there shows
        // that items are not deleted without their budget.
        QCOMPARE(d.valor(QStringLiteral("select count(*) from PLAN_ORC_PCONTA where PLAN_ORC_ID = :O"),
                         {{QStringLiteral("O"), orc}}).toInt(), 9);
        QCOMPARE(d.valor(QStringLiteral("select count(*) from PLAN_ORCAMENTO where ID = :O"),
                         {{QStringLiteral("O"), orc}}).toInt(), 1);
    }

    void temOrcamento()
    {
        // Goes from no budget to an inactive one to an active one; just the last makes the answer
        // true. The third argument is the stored INATIVO.
        QVERIFY(!d.dados->TemOrcamento());
        d.orcamento(QStringLiteral("Inativo"), QDate(2026, 1, 1), 1);
        QVERIFY(!d.dados->TemOrcamento());
        d.orcamento(QStringLiteral("Ativo"), QDate(2026, 1, 1), 0);
        QVERIFY(d.dados->TemOrcamento());
    }

    void gradeSemItens()
    {
        const int orc = d.orcamento(QStringLiteral("Vazio"), QDate(2026, 1, 1));
        d.dados->AbrirOrcamento(orc);
        // The two closing rows appear even without items. The running balance has no total of its
        // own, because adding up balances would mean nothing.
        QCOMPARE(linhas(), QStringList({linha("Resultado Final", 0, 1, 2, doze("0,0000"), "0,0000"),
                                        linha("Saldo Acumulado", 0, 1, 3, doze("0,0000"), "-")}));
    }

    void gradeIdInvalidoNadaMonta()
    {
        // With an id that matches no budget the grid has no rows at all, not even the two closing
        // rows an empty budget gets.
        d.dados->AbrirOrcamento(0);
        QCOMPARE(grid().recordCount(), 0);
        d.dados->AbrirOrcamento(4242);
        QCOMPARE(grid().recordCount(), 0);
    }

    // Roots in id order, children by name and indented, groups as sums of their leaves,
    // a total per root, the result and the running balance.
    void gradeComRollUp()
    {
        d.dados->AbrirOrcamento(orcamentoCompleto());
        // The result is 100 in each month, so the balance runs 100, 200 and so on up to 1200.
        QStringList saldo;
        for (int k = 1; k <= 12; ++k)
            saldo << Money::fromInt(100 * k).toString(4);
        // "Renda Extra" comes before "Salário" although its ID is higher, since children go by
        // name. Its 50 is 20 + 30 from its leaves, not the stored 999, and "Moradia" shows 50
        // rather than 777.
        QCOMPARE(linhas(), QStringList({
            linha("Receita", 0, 1, 0, doze("-"), "-"),
            linha("   Renda Extra", 1, 1, 0, doze("50,0000"), "600,0000"),
            linha("      Trabalhos Avulsos", 2, 0, 0, doze("20,0000"), "240,0000"),
            linha("      Vendas", 2, 0, 0, doze("30,0000"), "360,0000"),
            linha("   Salário", 1, 0, 0, doze("100,0000"), "1.200,0000"),
            linha("Total Receita", 0, 1, 1, doze("150,0000"), "1.800,0000"),
            linha("Despesa", 0, 1, 0, doze("-"), "-"),
            linha("   Moradia", 1, 1, 0, doze("50,0000"), "600,0000"),
            linha("      Aluguel", 2, 0, 0, doze("50,0000"), "600,0000"),
            linha("Total Despesa", 0, 1, 1, doze("50,0000"), "600,0000"),
            linha("Resultado Final", 0, 1, 2, doze("100,0000"), "1.200,0000"),
            linha("Saldo Acumulado", 0, 1, 3, saldo, "-"),
        }));
    }

    void raizSemValoresDaTotalZerado()
    {
        // Items created without amounts count as zero in the leaf, the group and the totals. The
        // root's own row alone stays blank.
        const int orc = d.orcamento(QStringLiteral("Despesas"), QDate(2026, 1, 1));
        d.item(orc, 2);
        d.item(orc, 1013);
        d.item(orc, 1014);
        d.dados->AbrirOrcamento(orc);
        QCOMPARE(linhas(), QStringList({
            linha("Despesa", 0, 1, 0, doze("-"), "-"),
            linha("   Moradia", 1, 1, 0, doze("0,0000"), "0,0000"),
            linha("      Aluguel", 2, 0, 0, doze("0,0000"), "0,0000"),
            linha("Total Despesa", 0, 1, 1, doze("0,0000"), "0,0000"),
            linha("Resultado Final", 0, 1, 2, doze("0,0000"), "0,0000"),
            linha("Saldo Acumulado", 0, 1, 3, doze("0,0000"), "-"),
        }));
    }

    // Editing a leaf's month 3 is saved at once and moves month 3 of its groups, its root's
    // total, the result, and the running balance from month 3 on.
    void editarFolhaRecalcula()
    {
        const int orc = orcamentoCompleto();
        d.dados->AbrirOrcamento(orc);
        const QStringList antes = linhas();
        // Raises month 3 from 20 to 25; the difference of 5 is what the rows above it must gain.
        escreverMes(1004, 3, 25);
        QCOMPARE(d.valores(orc, 1004), QList<double>({20, 20, 25, 20, 20, 20, 20, 20, 20, 20, 20, 20}));
        const QStringList depois = linhas();
        // Four leading fields, then month 3 at offset 2.
        const auto mes3 = [](const QString &l) { return l.split('|').value(4 + 2); };
        const auto comMes3 = [](QString l, const QString &v) {
            QStringList c = l.split('|');
            c[4 + 2] = v;
            return c;
        };
        QCOMPARE(mes3(depois[2]), QStringLiteral("25,0000"));  // the leaf
        QCOMPARE(mes3(depois[1]), QStringLiteral("55,0000"));  // its group
        QCOMPARE(depois[0], antes[0]);                          // the root shows nothing
        QCOMPARE(mes3(depois[5]), QStringLiteral("155,0000"));  // Total Receita
        QCOMPARE(mes3(depois[10]), QStringLiteral("105,0000")); // Resultado Final
        // Siblings of the edited leaf, the expense root's own row and its branch must be identical
        // in full, totals included.
        for (int i : {3, 4, 6, 7, 8, 9})
            QCOMPARE(depois[i], antes[i]);
        // Every other month of the changed rows is as before.
        for (int i : {1, 2, 5, 10}) {
            // Month 3 is blanked on both sides and the total dropped, since both move with the
            // edit; the rest must match.
            QStringList a = comMes3(antes[i], QString()), b = comMes3(depois[i], QString());
            a.removeLast();
            b.removeLast();
            QCOMPARE(b, a);
        }
        // The 5 is carried forward: month 2 stays at 200, month 3 becomes 305 and month 12 becomes
        // 1205.
        const QStringList saldo = depois[11].split('|');
        for (int k = 1; k <= 12; ++k)
            QCOMPARE(saldo[3 + k], Money::fromInt(100 * k + (k >= 3 ? 5 : 0)).toString(4));
    }

    // A save refused by the database (another transaction holds the row) reaches the caller
    // and the grid then shows what the file holds; a later save works.
    void gravacaoComFalhaReconstroiGrade()
    {
        const int orc = orcamentoCompleto();
        d.dados->AbrirOrcamento(orc);
        const QStringList antes = linhas();
        {
            // Holds the row of item 1004 through an uncommitted update of VALOR_1. The grid edit
            // below changes month 3, yet still conflicts, because the lock covers the whole row.
            fb::Transaction outra(d.conn->Database());
            fb::execSql(d.conn->Database(), outra,
                        QStringLiteral("update PLAN_ORC_PCONTA set VALOR_1 = VALOR_1 where PLAN_ORC_ID = :O and "
                                       "PLAN_CONTA_ID = 1004"),
                        {{QStringLiteral("O"), orc}});
            QVERIFY(irPara(1004));
            grid().edit();
            f(grid(), "Valor_3").setAsFloat(99);
            bool falhou = false;
            try {
                grid().post();
            } catch (const std::exception &) {
                falhou = true;
            }
            QVERIFY(falhou);
            // Releases the row, without which the second save at the end would be refused too.
            outra.rollback();
        }
        // The 99 typed into the grid is gone: after the failure its rows are those of the file
        // again.
        QCOMPARE(linhas(), antes);
        QCOMPARE(d.valores(orc, 1004), QList<double>(12, 20));
        escreverMes(1004, 3, 25);
        QCOMPARE(d.valores(orc, 1004)[2], 25.0);
    }

    // A month gets a year suffix when it is not in 2026, the year of the fixed clock. A start in
    // November 2026 gives "nov", "dez", then "jan/27"; a start in March 2025 has suffixes up to
    // "dez/25" and none for the last two months.
    void mesesLegendados_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QStringList>("legendas");
        QTest::addRow("ano corrente") << QDate(2026, 1, 1)
                                      << QStringList{"jan", "fev", "mar", "abr", "mai", "jun",
                                                     "jul", "ago", "set", "out", "nov", "dez"};
        QTest::addRow("atravessa o ano") << QDate(2026, 11, 1)
                                         << QStringList{"nov", "dez", "jan/27", "fev/27", "mar/27", "abr/27",
                                                        "mai/27", "jun/27", "jul/27", "ago/27", "set/27", "out/27"};
        QTest::addRow("outro ano") << QDate(2025, 3, 1)
                                   << QStringList{"mar/25", "abr/25", "mai/25", "jun/25", "jul/25", "ago/25",
                                                  "set/25", "out/25", "nov/25", "dez/25", "jan", "fev"};
    }
    void mesesLegendados()
    {
        QFETCH(QDate, inicio);
        QFETCH(QStringList, legendas);
        // The captions are set on the month fields when the budget is opened, so no item is
        // needed.
        d.dados->AbrirOrcamento(d.orcamento(QStringLiteral("L"), inicio));
        QStringList r;
        for (int k = 1; k <= 12; ++k)
            r << f(grid(), QStringLiteral("Valor_%1").arg(k)).displayLabel();
        QCOMPARE(r, legendas);
    }

    // origem selects the months: 1 to 12 fills from that month to the last, -1 fills all twelve,
    // and 100 + n fills from the first month to month n. The other values tried here change
    // nothing.
    void repetirValor_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("origem");
        QTest::addColumn<QString>("acrescimo");
        QTest::addColumn<QStringList>("meses");
        // The amount stored in every month beforehand, so a 7 in the result marks a month that was
        // left alone.
        const QString s = QStringLiteral("7");
        // newRow is used because the name holds a percent sign, which addRow would read as a
        // format.
        QTest::newRow("+5% do mês 1") << "100" << 1 << "5"
                                      << QStringList{"100", "105", "110,25", "115,7625", "121,5506", "127,6281",
                                                     "134,0095", "140,71", "147,7455", "155,1328", "162,8894",
                                                     "171,0339"};
        // Each increase is rounded to four places and added to the month before: 10 % of 34.8678
        // is 3.48678, rounded to 3.4868, which leaves 31.3810. Carrying the unrounded product
        // through would end at 31.3811.
        QTest::newRow("-10% do mês 1") << "100" << 1 << "-10"
                                       << QStringList{"100", "90", "81", "72,9", "65,61", "59,049", "53,1441",
                                                      "47,8297", "43,0467", "38,742", "34,8678", "31,381"};
        // 0.0005 x 10 % is exactly half of the last place: halves go to even (0), not up.
        QTest::addRow("metade para o par") << "0,0005" << 11 << "10"
                                           << QStringList{s, s, s, s, s, s, s, s, s, s, "0,0005", "0,0005"};
        QTest::addRow("todos os meses") << "100" << -1 << "0" << QStringList(12, "100");
        QTest::addRow("até o fim do mês 5") << "100" << 5 << "0"
                                            << QStringList{s, s, s, s, "100", "100", "100", "100", "100", "100",
                                                           "100", "100"};
        QTest::addRow("até o fim do mês 12") << "100" << 12 << "0"
                                             << QStringList{s, s, s, s, s, s, s, s, s, s, s, "100"};
        QTest::addRow("até o início do mês 1") << "100" << 101 << "0"
                                               << QStringList{"100", s, s, s, s, s, s, s, s, s, s, s};
        // The increase of 5 % has no effect when filling from the start: the four months all get
        // 100.
        QTest::addRow("até o início do mês 4") << "100" << 104 << "5"
                                               << QStringList{"100", "100", "100", "100", s, s, s, s, s, s, s, s};
        // From here on, values outside the accepted ranges, including 113 just past the last valid
        // one, leave the item as it was.
        QTest::addRow("origem 13") << "100" << 13 << "0" << QStringList(12, s);
        QTest::addRow("origem 99") << "100" << 99 << "0" << QStringList(12, s);
        QTest::addRow("origem 0") << "100" << 0 << "0" << QStringList(12, s);
        QTest::addRow("origem 113") << "100" << 113 << "0" << QStringList(12, s);
    }
    void repetirValor()
    {
        QFETCH(QString, valor);
        QFETCH(int, origem);
        QFETCH(QString, acrescimo);
        QFETCH(QStringList, meses);
        const int orc = d.orcamento(QStringLiteral("R"), QDate(2026, 1, 1));
        d.item(orc, 1);
        d.item(orc, 1001, QList<double>(12, 7));
        d.dados->AbrirOrcamento(orc);
        // RepetirValor takes no item; it works on the grid's current row, so the cursor must be
        // placed first.
        QVERIFY(irPara(1001));
        d.dados->RepetirValor(*Money::fromText(valor), origem, *Money::fromText(acrescimo));
        QStringList naGrade, noArquivo;
        // The row is looked up again rather than relying on where RepetirValor left the cursor.
        QVERIFY(irPara(1001));
        for (int k = 1; k <= 12; ++k)
            naGrade << f(grid(), QStringLiteral("Valor_%1").arg(k)).asMoney().toString(4);
        for (double v : d.valores(orc, 1001))
            noArquivo << Money::fromDouble(v).toString(4);
        // Brings the short texts of the test data to four places, so "140,71" becomes "140,7100"
        // and compares with the other two lists.
        QStringList esperado;
        for (const QString &m : meses)
            esperado << Money::fromText(m)->toString(4);
        QCOMPARE(naGrade, esperado);
        QCOMPARE(noArquivo, esperado);
        // The totals follow.
        QVERIFY(irPara(1, 1));
        // Item 1001 is the single leaf under the root, so the root's total must equal the sum of
        // its twelve months.
        Money total;
        for (const QString &m : meses)
            total += *Money::fromText(m);
        QCOMPARE(f(grid(), "Total").asMoney(), total);
    }

    // What the check tree shows: active items of one parent by kind and name, checked
    // where the budget holds them.
    void itensDaArvore()
    {
        const int orc = orcamentoCompleto();
        // Makes one of the two children of 1003 inactive although the budget holds it; it must
        // disappear from the list below.
        d.exec(QStringLiteral("update PLAN_CONTA set INATIVO = 1 where ID = 1005"));
        // A parent of -1 asks for the roots.
        const auto raizes = d.dados->ItensPlanConta(orc, -1);
        QCOMPARE(raizes.size(), 2);
        QCOMPARE(raizes[0].Nome, QStringLiteral("Receita"));
        QVERIFY(raizes[0].NoOrcamento);
        QCOMPARE(raizes[1].Tipo, 1);
        QStringList filhos;
        for (const auto &i : d.dados->ItensPlanConta(orc, 1003))
            filhos << QStringLiteral("%1:%2").arg(i.Nome).arg(i.NoOrcamento);
        QCOMPARE(filhos, QStringList({"Trabalhos Avulsos:1"}));
        // Becomes true just when 1006 is listed and unchecked, so it also fails if an active item
        // outside the budget is left out.
        bool investimentos = false;
        for (const auto &i : d.dados->ItensPlanConta(orc, 1))
            if (i.Id == 1006)
                investimentos = !i.NoOrcamento;
        QVERIFY(investimentos);
    }
};

QTEST_GUILESS_MAIN(tst_TOrcamentoData)
#include "tst_TOrcamentoData.moc"
