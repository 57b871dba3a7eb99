// The apportionment editor on a transaction's split lines, driven through its widgets
// offscreen: the proposed rest, the difference, the choice when the lines and the value
// differ, editing and deleting lines, clearing, and a line without a category.
#include "DadosLancamento.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "accounts/ui/TRateioValoresForm.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Selecting the old text first makes the typed keys replace it: with "70,00" in the field, typing
// "30" leaves "30" and not a mix of both.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

// Adds a line through the line editor.
void adicionar(QWidget *d, int categoria, const QString &descricao, const QString &valor)
{
    // A category of 0 leaves the combo as it stands, so the line takes whatever category the form
    // proposes, or none if the test has cleared the combo.
    if (categoria > 0)
        Find<TkxDBExtLookupComboBox>(d, QStringLiteral("lkpPlanoConta"))->SetEditValue(categoria);
    digitar(Find<QLineEdit>(d, QStringLiteral("edtDescricao")), descricao);
    digitar(Find<QLineEdit>(d, QStringLiteral("cedValor")), valor);
    clicar(d, QStringLiteral("btAdicionar"));
}

QString texto(QWidget *d, const QString &nome) { return Find<QLabel>(d, nome)->text(); }

} // namespace

// Each test opens the editor through abrir on a new data set and works its widgets by object name.
// It then checks three separate results: the returned code, the final value in m_final and the
// lines left in qrLancamentosDiv.
class tst_TRateioValoresForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void restoProposto();
    void totalDiferenteDoValor_data();
    void totalDiferenteDoValor();
    void editarEApagar();
    void limparRateio_data();
    void limparRateio();

private:
    // Returns the editor's own code, which the tests expect to be 1 after OK and 2 after cancel,
    // or -1 when DriveModal reports failure. The final value comes back through m_final.
    int abrir(Money valor, bool podeLimpar, const std::function<void(QWidget *)> &drive);

    std::unique_ptr<DadosLancamento> d;
    std::unique_ptr<KitTestResponder> user;
    // Ids of the transaction and its two categories. init creates them anew for each test function
    // and data row, so they must not be kept across tests.
    int m_lanc = 0;
    int m_cat = 0;
    int m_cat2 = 0;
    // Passed to EditarRateio to receive the value the transaction ends up with. init does not
    // reset it, so it means something only after the test's own call to abrir.
    Money m_final;
};

// Builds a transaction with a value of 100 and opens its split lines while there are none.
// limparRateio therefore adds its lines and opens the query again itself.
void tst_TRateioValoresForm::init()
{
    d = std::make_unique<DadosLancamento>();
    user = std::make_unique<KitTestResponder>();
    m_cat = d->categoria(QStringLiteral("Mercado"), 2, 1);
    m_cat2 = d->categoria(QStringLiteral("Farmácia"), 2, 1);
    m_lanc = d->lancamento(tlDespesa, d->conta(QStringLiteral("Banco")), QDate::currentDate(), 100);
    TIBQuery &div = d->lanc->qrLancamentosDiv;
    // The parameter must be set before the open, as it ties the query to this transaction's id.
    div.paramByName(QStringLiteral("pLancId")).setValue(m_lanc);
    div.open();
}

void tst_TRateioValoresForm::cleanup()
{
    // An answer still queued here means that a question the test expected was never asked, so the
    // test fails even if its other checks passed.
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

int tst_TRateioValoresForm::abrir(Money valor, bool podeLimpar, const std::function<void(QWidget *)> &drive)
{
    // Starting at -1 keeps a dialog that never ran apart from the real codes 1 and 2.
    int resultado = -1;
    const bool ok = DriveModal(
        [&] {
            // m_cat is the category the editor proposes for a new line, and valor is the amount
            // the lines are measured against. The word "Lançamento" turns up in the form's title
            // and labels, which restoProposto checks.
            resultado = TRateioValoresForm::EditarRateio(d->lanc->qrLancamentosDiv, QStringLiteral("Lançamento"),
                                                         m_lanc, QStringLiteral("Lancamento_ID"), m_cat, -1, valor,
                                                         m_final, true, podeLimpar);
        },
        drive);
    return ok ? resultado : -1;
}

void tst_TRateioValoresForm::restoProposto()
{
    // The checks inside this lambda return from the lambda alone when they fail. The rest of the
    // dialog steps are then skipped, but the test function itself goes on after abrir.
    const int r = abrir(Money::fromInt(100), true, [this](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Rateio dos valores"));
        QCOMPARE(texto(dlg, QStringLiteral("lbTitle")), QStringLiteral("Valores do Rateio do Lançamento"));
        QCOMPARE(texto(dlg, QStringLiteral("lbLancamento")), QStringLiteral("Total do Lançamento"));
        auto *valor = Find<QLineEdit>(dlg, QStringLiteral("cedValor"));
        // The first line proposes the whole value and the caller's category.
        QCOMPARE(valor->text(), QStringLiteral("100,00"));
        QCOMPARE(Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))->EditValue().toInt(), m_cat);
        QCOMPARE(texto(dlg, QStringLiteral("lbDifValor")), QStringLiteral("100,00"));

        // Category 0 keeps the proposed m_cat, which the stored "arroz" row confirms at the end.
        // The next proposal is the rest: 100 - 30 = 70.
        adicionar(dlg, 0, QStringLiteral("arroz"), QStringLiteral("30"));
        QCOMPARE(valor->text(), QStringLiteral("70,00"));
        auto *dif = Find<QLabel>(dlg, QStringLiteral("lbDiferenca"));
        QVERIFY(dif->isVisible());
        QCOMPARE(dif->palette().color(QPalette::WindowText), QColor(185, 0, 0));
        QCOMPARE(texto(dlg, QStringLiteral("lbDifValor")), QStringLiteral("70,00"));
        QCOMPARE(texto(dlg, QStringLiteral("lbTotalRateio")), QStringLiteral("30,00"));

        // A line without a category; the exact rest closes the difference.
        Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))->SetEditValue(QVariant());
        // 30 + 69,99 = 99,99 leaves one cent open. The next line of 0,01 brings the sum to exactly
        // 100,00, and the difference label has to vanish, so a sum that drifted by a fraction
        // would show up here.
        adicionar(dlg, 0, QStringLiteral("sem categoria"), QStringLiteral("69,99"));
        adicionar(dlg, m_cat2, QStringLiteral("centavo"), QStringLiteral("0,01"));
        QVERIFY(!Find<QLabel>(dlg, QStringLiteral("lbDiferenca"))->isVisible());
        QCOMPARE(Find<QTableWidget>(dlg, QStringLiteral("tbvRateio"))->rowCount(), 3);
        clicar(dlg, QStringLiteral("btOK"));
    });
    QCOMPARE(r, 1);
    QCOMPARE(m_final, Money::fromInt(100));
    // The edited lines are sent to the database first, because the select below reads the table
    // and not the open dataset.
    QVERIFY(d->conn->ApplyUpdates(&d->lanc->qrLancamentosDiv));
    // Sorting by value fixes the row order as 69.99, 30 and 0.01, whatever order the lines were
    // entered in. The line without a category must come back as null, not as 0.
    QCOMPARE(d->rows(QStringLiteral("select DESCRICAO, PLANCONTA_ID, VALOR, LANCAMENTO_ID from LANCAMENTOS_DIV"
                                    " order by VALOR desc")),
             (QList<QVariantList>{{QStringLiteral("sem categoria"), QVariant(), 69.99, m_lanc},
                                  {QStringLiteral("arroz"), m_cat, 30.0, m_lanc},
                                  {QStringLiteral("centavo"), m_cat2, 0.01, m_lanc}}));
}

// The two rows take the same mismatch down both ways out of the choice dialog: change the
// transaction's value, or return to the editor.
void tst_TRateioValoresForm::totalDiferenteDoValor_data()
{
    QTest::addColumn<bool>("aceitar");
    QTest::addRow("assume o total") << true;
    QTest::addRow("volta ao rateio") << false;
}

void tst_TRateioValoresForm::totalDiferenteDoValor()
{
    QFETCH(bool, aceitar);
    QString pergunta;
    // The lines add up to 80 + 40 = 120 against a value of 100, so OK cannot finish without a
    // choice.
    const int r = abrir(Money::fromInt(100), true, [&](QWidget *dlg) {
        adicionar(dlg, m_cat, QStringLiteral("a"), QStringLiteral("80"));
        adicionar(dlg, m_cat2, QStringLiteral("b"), QStringLiteral("40"));
        // The click on OK opens a second modal dialog and does not return until that one closes.
        // It therefore needs its own DriveModal nested in the outer one.
        DriveModal([&] { clicar(dlg, QStringLiteral("btOK")); },
                   [&](QWidget *opcao) {
                       QCOMPARE(opcao->windowTitle(), QStringLiteral("Escolha uma opção"));
                       pergunta = Find<QLabel>(opcao, QStringLiteral("lbTitulo"))->text();
                       QCOMPARE(Find<TznButton>(opcao, QStringLiteral("btAlterarValor"))->text(),
                                QStringLiteral("Alterar o Valor do Lançamento e conluir o rateio"));
                       clicar(opcao, aceitar ? QStringLiteral("btAlterarValor") : QStringLiteral("btVoltar"));
                   });
        // Going back leaves the editor open, so the test has to cancel it for abrir to return.
        // After btAlterarValor the editor closes by itself with code 1.
        if (!aceitar) {
            QVERIFY(dlg->isVisible());
            clicar(dlg, QStringLiteral("btCancelar"));
        }
    });
    // The text was captured inside the inner dialog. Had that dialog never appeared, pergunta
    // would still be empty and this comparison would fail.
    QCOMPARE(pergunta, QStringLiteral("O Total do Rateio está diferente do Valor do Lançamento. Por favor, escolha a"
                                      " seguir o que quer fazer:"));
    QCOMPARE(r, aceitar ? 1 : 2);
    // Accepting takes the lines' total of 120 as the new value. Going back and cancelling returns
    // the 100 that was passed in.
    QCOMPARE(m_final, aceitar ? Money::fromInt(120) : Money::fromInt(100));
}

void tst_TRateioValoresForm::editarEApagar()
{
    const int r = abrir(Money::fromInt(50), true, [&](QWidget *dlg) {
        adicionar(dlg, m_cat, QStringLiteral("a"), QStringLiteral("20"));
        adicionar(dlg, m_cat2, QStringLiteral("b"), QStringLiteral("30"));
        auto *grade = Find<QTableWidget>(dlg, QStringLiteral("tbvRateio"));
        // Editing the first line changes it in place.
        auto *botoes = grade->cellWidget(0, 0);
        // The edit and delete buttons live in a widget placed in column 0 of each row, so they are
        // searched for inside that cell and not in the whole dialog.
        QTest::mouseClick(botoes->findChild<TznButton *>(QStringLiteral("btEditarLinha")), Qt::LeftButton);
        QCOMPARE(Find<TznButton>(dlg, QStringLiteral("btAdicionar"))->text(), QStringLiteral("Atualizar"));
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("cedValor"))->text(), QStringLiteral("20,00"));
        digitar(Find<QLineEdit>(dlg, QStringLiteral("cedValor")), QStringLiteral("-5"));
        clicar(dlg, QStringLiteral("btAdicionar"));
        // Still two rows: the button, now labelled "Atualizar", changed the line being edited and
        // did not append a third. The new total is -5 + 30 = 25.
        QCOMPARE(grade->rowCount(), 2);
        // A negative line is drawn red and lowers the total.
        QCOMPARE(grade->item(0, 5)->text(), QStringLiteral("(5,00)"));
        QCOMPARE(grade->item(0, 5)->foreground().color(), QColor(185, 0, 0));
        QCOMPARE(texto(dlg, QStringLiteral("lbTotalRateio")), QStringLiteral("25,00"));
        // Deleting asks first; No keeps the line.
        user->No(QStringLiteral("Tem certeza que quer apagar o item atual?"));
        // The answer is queued before the click because the question is asked while the click is
        // being handled.
        QTest::mouseClick(grade->cellWidget(1, 0)->findChild<TznButton *>(QStringLiteral("btApagarLinha")),
                          Qt::LeftButton);
        QCOMPARE(grade->rowCount(), 2);
        user->Yes(QStringLiteral("Tem certeza que quer apagar o item atual?"));
        // The cell widget is fetched again for each click, so the test holds no pointer to a row's
        // buttons across a change of the grid.
        QTest::mouseClick(grade->cellWidget(1, 0)->findChild<TznButton *>(QStringLiteral("btApagarLinha")),
                          Qt::LeftButton);
        QCOMPARE(grade->rowCount(), 1);
        QCOMPARE(texto(dlg, QStringLiteral("lbTotalRateio")), QStringLiteral("(5,00)"));
        clicar(dlg, QStringLiteral("btCancelar"));
    });
    QCOMPARE(r, 2);
    QCOMPARE(m_final, Money::fromInt(50));
    TDataSet &div = d->lanc->qrLancamentosDiv;
    // Cancel returns 2 and the value passed in, yet it does not bring the lines back: the dataset
    // still holds the edited -5 line, and the deleted one stays gone. A caller that wants the old
    // lines must restore them itself.
    QCOMPARE(div.recordCount(), 1);
    QCOMPARE(div.fieldByName(QStringLiteral("VALOR")).asFloat(), -5.0);
}

void tst_TRateioValoresForm::limparRateio_data()
{
    QTest::addColumn<bool>("podeLimpar");
    QTest::addRow("limpar permitido") << true;
    QTest::addRow("rateio do agendamento") << false;
}

void tst_TRateioValoresForm::limparRateio()
{
    QFETCH(bool, podeLimpar);
    // 60 + 40 equals the value of 100, so the editor opens with complete lines and no difference
    // to settle.
    d->lanc->NovoLancamentoDiv(m_lanc, m_cat, -1, Money::fromInt(60), QStringLiteral("a"));
    d->lanc->NovoLancamentoDiv(m_lanc, m_cat2, -1, Money::fromInt(40), QStringLiteral("b"));
    TIBQuery &div = d->lanc->qrLancamentosDiv;
    div.paramByName(QStringLiteral("pLancId")).setValue(m_lanc);
    div.open();
    QCOMPARE(div.recordCount(), 2);
    const int r = abrir(Money::fromInt(100), podeLimpar, [&](QWidget *dlg) {
        // With lines, the line editor waits behind "Editar Rateio".
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("pnRateioDetalhe"))->isVisible());
        QVERIFY(Find<QWidget>(dlg, QStringLiteral("btEditarRateio"))->isVisible());
        QCOMPARE(Find<QWidget>(dlg, QStringLiteral("btLimpar"))->isVisible(), podeLimpar);
        if (podeLimpar) {
            user->Yes(QStringLiteral("Tem certeza que quer apagar todos os itens  do rateio?"));
            clicar(dlg, QStringLiteral("btLimpar"));
            // With no lines left, the line editor shows again without a click on btEditarRateio.
            // OK then accepts the empty apportionment.
            QVERIFY(Find<QWidget>(dlg, QStringLiteral("pnRateioDetalhe"))->isVisible());
            clicar(dlg, QStringLiteral("btOK"));
            return;
        }
        auto *grade = Find<QTableWidget>(dlg, QStringLiteral("tbvRateio"));
        clicar(dlg, QStringLiteral("btEditarRateio"));
        for (int i = 0; i < 2; ++i) {
            user->Yes();
            // Row 0 is deleted twice because the second line moves up after the first deletion.
            QTest::mouseClick(grade->cellWidget(0, 0)->findChild<TznButton *>(QStringLiteral("btApagarLinha")),
                              Qt::LeftButton);
        }
        // Where clearing is not allowed, deleting the lines one by one must not get past the rule
        // either: OK shows this message and the editor stays open until cancelled.
        user->Ok(QStringLiteral("Este lançamento é originado de um Agendamento com Rateio."));
        clicar(dlg, QStringLiteral("btOK"));
        QVERIFY(dlg->isVisible());
        clicar(dlg, QStringLiteral("btCancelar"));
    });
    QCOMPARE(r, podeLimpar ? 1 : 2);
    QCOMPARE(m_final, Money::fromInt(100));
    // Both rows end with an empty dataset. They differ in the code, 1 for the accepted clearing
    // and 2 for the cancel.
    QCOMPARE(div.recordCount(), 0);
}

QTEST_MAIN(tst_TRateioValoresForm)
#include "tst_TRateioValoresForm.moc"
