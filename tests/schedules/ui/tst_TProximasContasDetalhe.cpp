// The upcoming-items pop-up offscreen over a real data file with the clock set: its groups by
// due date and the period bounds, every account grouped by account, the invoice period, the
// settle button of each kind and settling from it, and its size.
#include "KitTestResponder.h"
#include "GridLinhas.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "schedules/ui/TProximasContasDetalhe.h"

#include <QCheckBox>
#include <QTest>
#include <QTreeView>

using kittest::DriveModal;
using kittest::Find;

namespace {
// The expected groups below are worked out from this date: one day is left in November, so items
// due on 01/12 fall outside the current month although they belong to this week.
const QDate Hoje(2024, 11, 29);  // a Friday; the next Monday is 02/12

void clicar(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

// "group > description" of every record row, in the order shown.
QStringList linhas(kit::GridView *v) { return kittest::GridLines(v, QStringLiteral("Descricao")); }
} // namespace

class tst_TProximasContasDetalhe : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gruposPorVencimento();
    void vencidos();
    void todasAsContas();
    void periodoDaFatura();
    void botaoDeCadaTipoEBaixa();
    void tamanho();

private:
    // The description is written by a second statement because linhas() identifies rows by it. The
    // kinds used here are 0 for a receivable and 1 for a payable, and the returned ID is what the
    // list shows as Programacao_ID.
    int prog(int tipo, int c, const QDate &venc, const QString &descricao)
    {
        const int id = d->programacao({.tipo = tipo, .conta = c, .vencimento = venc, .frequencia = 1});
        d->exec(QStringLiteral("update PROGRAMACAO set DESCRICAO = :d where ID = :id"),
                {{QStringLiteral("d"), descricao}, {QStringLiteral("id"), id}});
        return id;
    }
    // Opens the pop-up modally and runs drive on it while it is open. The default caller size of
    // 2000 by 2000 is larger than the pop-up, so the height and width are not cut unless a test
    // passes smaller ones. The dates matter to the test that passes fatura as true.
    bool abrir(const std::function<void(TProximasContasDetalhe *)> &drive, bool fatura = false, const QDate &de = {},
               const QDate &ate = {}, int largura = 2000, int altura = 2000)
    {
        return DriveModal(
            [&] { TProximasContasDetalhe::VerProximasContas(10, 20, largura, altura, fatura, de, ate); },
            [&](QWidget *w) {
                auto *dlg = qobject_cast<TProximasContasDetalhe *>(w);
                QVERIFY(dlg);
                drive(dlg);
                // A failed QVERIFY inside drive returns from drive alone, so control still gets
                // here and the pop-up is closed; otherwise the modal call would not return.
                if (dlg->isVisible())
                    clicar(dlg->btFechar);
            });
    }

    // Made anew by init() and released by cleanup(), so no test sees another's data file.
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    int conta = 0;
    int outra = 0;
};

// The clock is set before a pop-up is opened, since the groups and the period bounds depend on
// today's date.
void tst_TProximasContasDetalhe::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    Relogio::Fixar(Hoje);
    user = std::make_unique<KitTestResponder>();
    // Leaves Banco and Carteira as the only accounts, so the account groups in todasAsContas can
    // be compared exactly.
    d->exec(QStringLiteral("delete from CONTA"));
    conta = d->conta(QStringLiteral("Banco"));
    outra = d->conta(QStringLiteral("Carteira"));
    // The account focused in the accounts screen.
    d->contas->qrListConta->open();
    QVERIFY(d->contas->qrListConta->locate(QStringLiteral("ID"), conta));
    // The pop-up lists this account while "all accounts" is not ticked, so the tests rest on the
    // cursor really being on Banco.
    QCOMPARE(d->contas->qrListConta->fieldByName(QStringLiteral("ID")).asInteger(), conta);
}

void tst_TProximasContasDetalhe::cleanup()
{
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

// On Friday 29/11 an item due Sunday 01/12 is this week; Monday 02/12 is in the next months.
void tst_TProximasContasDetalhe::gruposPorVencimento()
{
    // Written out of date order on purpose for the comparison: the list comes back as Sexta,
    // Domingo, Segunda, that is, by due date.
    prog(1, conta, QDate(2024, 12, 1), QStringLiteral("Domingo"));
    prog(1, conta, QDate(2024, 12, 2), QStringLiteral("Segunda"));
    prog(1, conta, QDate(2024, 11, 29), QStringLiteral("Sexta"));
    // Due today but in Carteira, so its absence from both lists below shows the filter by account.
    prog(1, outra, QDate(2024, 11, 29), QStringLiteral("Outra conta"));
    QVERIFY(abrir([&](TProximasContasDetalhe *dlg) {
        QVERIFY(dlg->btMes->Down());
        // The current month ends on 30/11.
        QCOMPARE(linhas(dlg->tbvProximas), (QStringList{"Hoje > Sexta"}));
        // The two period buttons exclude each other: pressing this one releases btMes. The longer
        // period brings in 01/12 and 02/12.
        clicar(dlg->bt30Dias);
        QVERIFY(dlg->bt30Dias->Down());
        QVERIFY(!dlg->btMes->Down());
        QCOMPARE(linhas(dlg->tbvProximas),
                 (QStringList{"Hoje > Sexta", "Esta semana > Domingo", "Próximos meses > Segunda"}));
    }));
}

// Released, the list starts today (by date); pressed, 15 days earlier.
void tst_TProximasContasDetalhe::vencidos()
{
    prog(1, conta, QDate(2024, 11, 29), QStringLiteral("Hoje"));
    prog(1, conta, QDate(2024, 11, 28), QStringLiteral("Ontem"));
    // Fifteen days before 29/11 is 14/11, so this item due on 19/11 is listed and the next one,
    // due on 09/11, is too old even with the button pressed.
    prog(1, conta, QDate(2024, 11, 19), QStringLiteral("Dez dias"));
    prog(1, conta, QDate(2024, 11, 9), QStringLiteral("Vinte dias"));
    QVERIFY(abrir([&](TProximasContasDetalhe *dlg) {
        QVERIFY(dlg->btVencidos->Down());
        QCOMPARE(linhas(dlg->tbvProximas),
                 (QStringList{"Vencidos > Dez dias", "Vencidos > Ontem", "Hoje > Hoje"}));
        clicar(dlg->btVencidos);
        QVERIFY(!dlg->btVencidos->Down());
        QCOMPARE(linhas(dlg->tbvProximas), (QStringList{"Hoje > Hoje"}));
    }));
}

// Ticking the box adds the account as the outer group and brings in the other account's items;
// unticking it must restore both the single grouping and the filter by account.
void tst_TProximasContasDetalhe::todasAsContas()
{
    prog(1, conta, QDate(2024, 11, 29), QStringLiteral("Luz"));
    // Saturday 30/11 is inside both the current month and the current week, so this item is
    // missing at first because of its account and not because of its date.
    prog(0, outra, QDate(2024, 11, 30), QStringLiteral("Salário"));
    QVERIFY(abrir([&](TProximasContasDetalhe *dlg) {
        QCOMPARE(linhas(dlg->tbvProximas), (QStringList{"Hoje > Luz"}));
        dlg->cbTodasContas->setChecked(true);
        QStringList grupos;
        // The order counts: the first field is the outer level, which gives paths such as "Conta:
        // Banco / Hoje".
        for (const kit::GridColumn *c : dlg->tbvProximas->GroupedColumns())
            grupos << c->FieldName();
        QCOMPARE(grupos, (QStringList{"Conta", "TipoVencimento"}));
        QCOMPARE(linhas(dlg->tbvProximas),
                 (QStringList{"Conta: Banco / Hoje > Luz", "Conta: Carteira / Esta semana > Salário"}));
        dlg->cbTodasContas->setChecked(false);
        QCOMPARE(linhas(dlg->tbvProximas), (QStringList{"Hoje > Luz"}));
    }));
}

// With an invoice, the pop-up starts on the invoice's period instead of the month. From 01/12 to
// 31/12 the item of 10/12 is in and that of 05/01 is out.
void tst_TProximasContasDetalhe::periodoDaFatura()
{
    prog(1, conta, QDate(2024, 12, 10), QStringLiteral("Na fatura"));
    prog(1, conta, QDate(2025, 1, 5), QStringLiteral("Depois"));
    QVERIFY(abrir(
        [&](TProximasContasDetalhe *dlg) {
            QVERIFY(dlg->btFatura->isVisible());
            QVERIFY(dlg->btFatura->Down());
            QVERIFY(!dlg->btMes->Down());
            QCOMPARE(linhas(dlg->tbvProximas), (QStringList{"Próximos meses > Na fatura"}));
        },
        true, QDate(2024, 12, 1), QDate(2024, 12, 31)));
    // Opened again without an invoice, over the same data, the button must not be offered.
    QVERIFY(abrir([&](TProximasContasDetalhe *dlg) { QVERIFY(!dlg->btFatura->isVisible()); }));
}

// Each row's button reads by kind; a payable settled by its button leaves the list.
void tst_TProximasContasDetalhe::botaoDeCadaTipoEBaixa()
{
    const int pagar = prog(1, conta, Hoje, QStringLiteral("Luz"));
    prog(0, conta, Hoje, QStringLiteral("Aluguel recebido"));
    d->transferencia(conta, outra, Hoje, 30);
    QVERIFY(abrir([&](TProximasContasDetalhe *dlg) {
        kit::GridView *v = dlg->tbvProximas;
        // Keyed by kind, which works because the data holds one schedule of each of the three
        // kinds.
        QMap<QString, QString> acoes;
        for (int r : v->RecordIndexes())
            acoes.insert(v->Value(r, QStringLiteral("Tipo")).toString(), v->Value(r, QStringLiteral("Acao")).toString());
        QCOMPARE(acoes.value(QStringLiteral("0")), QStringLiteral("Receber"));
        QCOMPARE(acoes.value(QStringLiteral("1")), QStringLiteral("Pagar"));
        QCOMPARE(acoes.value(QStringLiteral("2")), QStringLiteral("Transferir"));

        // The payable's button, where it is drawn.
        QTreeView *t = v->Tree();
        // The tree's model is addressed by the column's position on screen, so the position of
        // Acao is searched for among the visible columns instead of being fixed.
        int posAcao = -1;
        for (int p = 0; p < v->VisibleColumns().size(); ++p)
            if (v->ColumnAtPosition(p)->FieldName() == QLatin1String("Acao"))
                posAcao = p;
        QVERIFY(posAcao >= 0);
        QModelIndex botao;
        const QAbstractItemModel *m = t->model();
        // Top rows are groups and the records are their children. RecordRole turns a child row
        // into the record number that v->Value expects.
        for (int g = 0; g < m->rowCount() && !botao.isValid(); ++g) {
            const QModelIndex grupo = m->index(g, 0);
            for (int r = 0; r < m->rowCount(grupo); ++r) {
                const QModelIndex i = m->index(r, posAcao, grupo);
                const int rec = i.data(kit::GridGroupModel::RecordRole).toInt();
                if (v->Value(rec, QStringLiteral("Programacao_ID")).toInt() == pagar)
                    botao = i;
            }
        }
        QVERIFY(botao.isValid());
        QCOMPARE(botao.data().toString(), QStringLiteral("Pagar"));
        // Has to come before visualRect, whose result is in viewport coordinates and changes with
        // scrolling.
        t->scrollTo(botao);
        const QRect onde = t->visualRect(botao);
        // A click outside the viewport would miss the button, so the position is checked first.
        QVERIFY(t->viewport()->rect().contains(onde.center()));
        // The settlement starts right after the click.
        QVERIFY(DriveModal([&] {
                    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, onde.center());
                    // Runs the events left by the click while DriveModal is still waiting for the
                    // settlement window.
                    QCoreApplication::processEvents();
                },
                           [&](QWidget *baixa) { clicar(Find<TznButton>(baixa, QStringLiteral("btBaixar"))); }));
        // Polls instead of comparing once, as the list may be read again a little after the
        // settlement closes. Three rows less the payable leave two.
        QTRY_COMPARE(v->RecordCount(), 2);
        for (int r : v->RecordIndexes())
            QVERIFY(v->Value(r, QStringLiteral("Programacao_ID")).toInt() != pagar);
    }));
    // The row leaving the list is not enough: the settlement must also have left exactly one
    // history row in the file.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from HISTORICO_PROG where PROGRAMACAO_ID = :id"),
                          {{QStringLiteral("id"), pagar}})
                 .toInt(),
             1);
}

// 876 by 445 at the caller's corner, lowered to the caller's size.
void tst_TProximasContasDetalhe::tamanho()
{
    QVERIFY(abrir([&](TProximasContasDetalhe *dlg) { QCOMPARE(dlg->size(), QSize(876, 445)); }));
    // Both limits apply here: 700 is below 876 and 300 is below 445.
    QVERIFY(abrir([&](TProximasContasDetalhe *dlg) { QCOMPARE(dlg->size(), QSize(700, 300)); }, false, {}, {}, 700,
                  300));
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_TProximasContasDetalhe)
#include "tst_TProximasContasDetalhe.moc"
