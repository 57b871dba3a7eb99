// Existing transactions through TLancamentoData on a real data file: deleting with the
// questions and dependants (each deletion one database transaction), installment groups and
// invoice payments, the transaction of a settlement with its split lines, the status and
// reconciliation marks, moving between accounts, the editor chosen for a transaction, the
// copy, and the change of category.
#include "DialogosTeste.h"
#include "ContasFrameFixture.h"

#include "accounts/TBaixaAg.h"
#include "data/BrFormat.h"

#include "base/znDialogs.h"

#include <QDateEdit>

using kittest::Find;

// Each data row starts from init(), which opens the data file and adds one account. The test then
// inserts its own rows through the fixture, calls one LancamentoData operation and reads the
// tables back with SQL. Questions are answered by a KitTestResponder whose answers are queued
// before the call, and editors are replaced by fixture answers or by a swapped dialog function.
// Counts such as "select count(*) from LANCAMENTOS" have no filter, so they hold only if no rows
// are left from an earlier test. Several tests end by checking that the working datasets were
// closed again.
class tst_TLancamentoDataEdicao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void perguntaAoApagar_data();
    void perguntaAoApagar();
    void parcelas_data();
    void parcelas();
    void apagarFalhaDesfazTudo();
    void baixa_data();
    void baixa();
    void baixaFalhaNaoGravaNada();
    void mudarStatusENotas_data();
    void mudarStatusENotas();
    void moverConta_data();
    void moverConta();
    void editorEscolhido();
    void copia();
    void alterarCategoria();

private:
    // Reads one integer, whether a count or a plain column. A null comes back as 0 through
    // toInt(), so a test that must tell null from zero calls f.valor() and isNull() instead.
    int contar(const QString &sql, const QVariantMap &p = {}) { return f.valor(sql, p).toInt(); }
    // Besides the data file it holds the canned answers of the editors: f.lancamento for the
    // ordinary editor (fields to write, result, number of calls) and f.faturaEscolhida for the
    // invoice choice.
    cf::Fixture f;
    int conta = 0;
};

// The account is created after the file is opened and its id is read again for each test, so conta
// belongs to the file now open. A failed QVERIFY here makes Qt Test skip the test function.
void tst_TLancamentoDataEdicao::init()
{
    QVERIFY(f.abrir());
    conta = f.conta(QStringLiteral("Banco"));
}

// Qt Test calls this after each data row, also when the row failed, so the next init() does not
// find the file still open.
void tst_TLancamentoDataEdicao::cleanup()
{
    f.fechar();
}

// One id gives the singular question and two give the plural. In the last row pergunta stays empty
// because no question is expected and the text is never compared.
void tst_TLancamentoDataEdicao::perguntaAoApagar_data()
{
    QTest::addColumn<int>("quantos");
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<QString>("pergunta");
    QTest::addRow("um") << 1 << true << "Tem certeza de que quer apagar o lançamento selecionado?";
    QTest::addRow("dois") << 2 << true << "Tem certeza de que quer apagar os lançamentos selecionados?";
    QTest::addRow("sem confirmar") << 2 << false << "";
}

// Inserts the requested number of expenses and deletes them all. The table must then be empty, and
// the number of requests seen by the responder shows whether a question was asked.
void tst_TLancamentoDataEdicao::perguntaAoApagar()
{
    QFETCH(int, quantos);
    QFETCH(bool, confirmar);
    QFETCH(QString, pergunta);
    QList<int> ids;
    for (int i = 0; i < quantos; ++i)
        ids << f.lanc({.tipo = 1, .conta = conta, .valor = 10.0 + i});
    KitTestResponder user;
    // The answer has to be waiting before ExcluirLancamento runs, because the question is asked
    // inside that call.
    if (confirmar)
        user.Yes(pergunta);
    QVERIFY(LancamentoData->ExcluirLancamento(ids, confirmar));
    // Without confirmation the count must be 0: the deletion goes ahead silently instead of asking
    // and ignoring the answer.
    QCOMPARE(user.Requests().size(), confirmar ? 1 : 0);
    if (confirmar)
        QCOMPARE(user.Requests().first().text, pergunta);
    QCOMPARE(contar("select count(*) from LANCAMENTOS"), 0);
    // The deletion must not leave the working dataset open for the next operation.
    QVERIFY(!LancamentoData->qrLancamentos.active());
}

// The test inserts five rows: three installments, one plain expense and one unselected income.
// "Yes" removes the three installments and the expense, leaving 1. "No" removes the two selected
// rows, leaving 3. "Cancel" leaves all 5 and returns false.
void tst_TLancamentoDataEdicao::parcelas_data()
{
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("restantes");
    QTest::addColumn<bool>("resultado");
    QTest::addRow("sim: o grupo todo") << int(kit::mrYes) << 1 << true;
    QTest::addRow("não: só esta") << int(kit::mrNo) << 3 << true;
    QTest::addRow("cancelar: nenhuma") << int(kit::mrCancel) << 5 << false;
}

// Selects one installment and one plain expense, so a single deletion meets both the general
// question and the one about the group. The answer to the second decides how far the deletion
// reaches.
void tst_TLancamentoDataEdicao::parcelas()
{
    QFETCH(int, resposta);
    QFETCH(int, restantes);
    QFETCH(bool, resultado);
    // Three installments (the first is its own origin) and a plain expense, all selected
    // but the second and third installments.
    const int p1 = f.conn->IdGenerator();
    // Written as plain SQL because ORIGEM_ID must hold the row's own id, so the id is drawn from
    // the generator first and bound to both columns. f.lanc() returns an id only after the row
    // exists.
    f.exec("insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, DATA, VALOR, COTACAO, TRANSFERENCIA, RECONCILIADO,"
           " IMPORTADO, TEM_DIVIDIDO, RES_FATURA, TIPO_ORIGEM, ORIGEM_ID) values (:id, 1, 0, :c, '2024-03-10', 100,"
           " 1, 0, 0, 0, 0, 0, 6, :id)",
           {{"id", p1}, {"c", conta}});
    // The loop gives 10 May and 10 June (month 3 + i for i = 2 and 3), both pointing to p1 as
    // origin. The question quotes the selected installment, 10/03/2024, and not these.
    QList<int> outras;
    for (int i = 2; i <= 3; ++i)
        outras << f.lanc({.tipo = 1, .conta = conta, .data = QDate(2024, 3 + i, 10), .valor = 100, .tipoOrigem = 6,
                          .origem = p1});
    // The last installment has a receipt of its own.
    f.exec("insert into RECIBO (ID, LANCAMENTO_ID, VALOR, NUMERO) values (:id, :l, 100, 7)",
           {{"id", f.conn->IdGenerator()}, {"l", outras.last()}});
    const int simples = f.lanc({.tipo = 1, .conta = conta, .valor = 5});
    f.lanc({.tipo = 0, .conta = conta, .valor = 1});  // not selected
    // The plain expense gets a split line, which shows that dependants are removed with their
    // transaction and kept when the user cancels.
    f.exec("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, VALOR) values (:id, :l, 3)",
           {{"id", f.conn->IdGenerator()}, {"l", simples}});

    KitTestResponder user;
    // The queue follows the order of the questions: first the general confirmation of the
    // selection, then the one about the installment group.
    user.Yes(QStringLiteral("apagar os lançamentos selecionados"));
    // The three outcomes map to three different actions: mrYes to Confirm, mrNo to Close and
    // mrCancel to Cancel. Close and Cancel must stay apart, since the first still deletes the
    // selected rows and the second deletes nothing.
    user.Queue(resposta == kit::mrYes ? kit::MessageAction::Confirm
               : resposta == kit::mrNo ? kit::MessageAction::Close
                                       : kit::MessageAction::Cancel,
               false,
               QStringLiteral("O lançamento de \"10/03/2024\" no valor de \"100,00\" faz parte de um conjunto de "
                              "despesa parcelada.\r\n\r\nDeseja apagar as parcelas relacionadas junto com esta?"));
    QCOMPARE(LancamentoData->ExcluirLancamento({p1, simples}, true), resultado);
    // Both questions must have been consumed, even when the second is answered with cancel.
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(contar("select count(*) from LANCAMENTOS"), restantes);
    // On cancel the split line of the plain expense survives although the first question was
    // confirmed: cancelling the group question abandons the whole selection, not just the
    // installment.
    QCOMPARE(contar("select count(*) from LANCAMENTOS_DIV"), resultado ? 0 : 1);
    // The receipt hangs on the third installment, which is not selected, so it disappears only
    // when the whole group is deleted.
    QCOMPARE(contar("select count(*) from RECIBO"), resposta == kit::mrYes ? 0 : 1);
}

// A deletion the database refuses halfway keeps every row, receipt, split line and invoice
// state as it was.
void tst_TLancamentoDataEdicao::apagarFalhaDesfazTudo()
{
    const int cartao = f.conta(QStringLiteral("Visa"), 2);
    const int fat = f.fatura(cartao, QDate(2024, 4, 10), 3);
    // This transfer pays the invoice: it names fat both as its origin and as its invoice. Deleting
    // it asks about reopening the invoice and changes SITUACAO, a side effect that the failure
    // must undo too.
    const int pagto = f.lanc({.tipo = 2, .conta = conta, .valor = 300, .contaTransf = cartao, .tipoOrigem = 1,
                              .origem = fat, .fatura = fat});
    const int comRecibo = f.lanc({.tipo = 1, .conta = conta, .valor = 20});
    f.exec("insert into RECIBO (ID, LANCAMENTO_ID, VALOR, NUMERO) values (:id, :l, 20, 1)",
           {{"id", f.conn->IdGenerator()}, {"l", comRecibo}});
    const int preso = f.lanc({.tipo = 1, .conta = conta, .valor = 30});
    // This row refers to preso and is what makes the database refuse the deletion; the same call
    // succeeds further down once the row is gone.
    f.exec("insert into CLIENTE_COMISSAO (GID, LANCAMENTO_ID, VALOR) values ('g1', :l, 3)", {{"l", preso}});

    KitTestResponder user;
    // Two answers are needed: one for the deletion of the selection and one for the invoice going
    // back to open.
    user.Yes(QStringLiteral("selecionados"));
    user.Yes(QStringLiteral("Fatura ficará Em Aberto"));
    bool falhou = false;
    try {
        // The refused row comes last in the selection, behind the payment and the row with a
        // receipt. The exception must reach the caller, so it is caught here and recorded, and the
        // checks on the tables can follow.
        LancamentoData->ExcluirLancamento({pagto, comRecibo, preso}, true);
    } catch (const std::exception &) {
        falhou = true;
    }
    QVERIFY(falhou);
    QCOMPARE(contar("select count(*) from LANCAMENTOS"), 3);
    QCOMPARE(contar("select count(*) from RECIBO"), 1);
    // The invoice keeps the 3 it was created with. A 0 here would mean that its reopening was
    // stored apart from the deletion that failed.
    QCOMPARE(contar("select SITUACAO from FATURA_CONTA where ID = :f", {{"f", fat}}), 3);
    // The dataset must be closed on the exception path as well, otherwise the second attempt below
    // would start from leftovers.
    QVERIFY(!LancamentoData->qrLancamentos.active());

    // Once the reference is gone the same deletion goes through.
    f.exec("delete from CLIENTE_COMISSAO");
    // The retry asks both questions again, so two more answers are queued, this time without
    // checking the text.
    user.Yes();
    user.Yes();
    QVERIFY(LancamentoData->ExcluirLancamento({pagto, comRecibo, preso}, true));
    QCOMPARE(contar("select count(*) from LANCAMENTOS"), 0);
    // Now that the payment is really gone, the invoice state moves from 3 to 0.
    QCOMPARE(contar("select SITUACAO from FATURA_CONTA where ID = :f", {{"f", fat}}), 0);
}

// One item and several items differ in where the category is kept: with one it also stands on the
// transaction, with three it is found on no single transaction field.
void tst_TLancamentoDataEdicao::baixa_data()
{
    QTest::addColumn<int>("itens");
    QTest::addRow("um agendamento") << 1;
    QTest::addRow("três agendamentos") << 3;
}

// Fills a settlement with one or three scheduled items and has it written as one transaction with
// a split line per item. LancarBaixaAgendamento puts the new id into baixa.LancamentoID, through
// which the rows are read back.
void tst_TLancamentoDataEdicao::baixa()
{
    QFETCH(int, itens);
    const int cat = f.categoria(QStringLiteral("Moradia"), 2);
    TBaixaAg baixa;
    baixa.ContaId = conta;
    baixa.PlanoDeContaId = cat;
    baixa.Descricao = QStringLiteral("Contas de março");
    baixa.Numero = QStringLiteral("12");
    baixa.DataBaixa = QDate(2024, 3, 15);
    baixa.Emissao = QDate(2024, 3, 1);
    // Deliberately different from the sum of the items, which is 80 for one and 80 + 81 + 82 = 243
    // for three. The transaction must carry this value and not a total worked out from the lines.
    baixa.Valor = Money::fromDouble(251.5);
    for (int i = 0; i < itens; ++i) {
        const int prog = f.programacao(conta, 1, 80);
        // The items carry 80, 81 and 82 while each programacao is created with 80, so the values
        // read back below show that a split line takes its amount from the item.
        baixa.Agendamentos << TznAgendamentoBaixa{prog, 1, cat, -1, QStringLiteral("Item %1").arg(i + 1),
                                                  Money::fromInt(80 + i), -1, QStringLiteral("N%1").arg(i)};
    }
    QVERIFY(LancamentoData->LancarBaixaAgendamento(baixa));
    QVERIFY(baixa.LancamentoID > 0);
    const QList<QVariantList> lanc = ConsultarLinhas(
        "select TIPO, CONTA_ID, PLANCONTA_ID, VALOR, DATA, COMPETENCIA, DESCRICAO, NUMERO from LANCAMENTOS where ID = :id",
        {{"id", baixa.LancamentoID}});
    QCOMPARE(lanc.size(), 1);
    QCOMPARE(lanc.first().value(0).toInt(), 1);
    QCOMPARE(lanc.first().value(1).toInt(), conta);
    // With a single item the transaction keeps its category; with more than one it is null, as the
    // items could belong to different categories.
    QCOMPARE(lanc.first().value(2).isNull(), itens > 1);
    QCOMPARE(lanc.first().value(3).toDouble(), 251.5);
    QCOMPARE(lanc.first().value(4).toDate(), QDate(2024, 3, 15));
    // COMPETENCIA comes from Emissao (1 March) and DATA from DataBaixa (15 March), so the two
    // dates must not be swapped.
    QCOMPARE(lanc.first().value(5).toDate(), QDate(2024, 3, 1));
    // Ordering by VALOR makes line i match item i, because the item values rise with the index.
    const QList<QVariantList> div = ConsultarLinhas(
        "select PROGRAMACAO_ID, VALOR, DESCRICAO, NUMERODOC from LANCAMENTOS_DIV where LANCAMENTO_ID = :id order by VALOR",
        {{"id", baixa.LancamentoID}});
    // A single item also gets its split line; it is not folded into the transaction.
    QCOMPARE(div.size(), itens);
    for (int i = 0; i < itens; ++i) {
        QCOMPARE(div.at(i).value(0).toInt(), baixa.Agendamentos.at(i).ID);
        QCOMPARE(div.at(i).value(1).toDouble(), 80.0 + i);  // the schedule's own value
        QCOMPARE(div.at(i).value(2).toString(), QStringLiteral("Item %1").arg(i + 1));
    }
}

// The transaction itself is acceptable and its lines are not, so an empty LANCAMENTOS afterwards
// shows that both are written in one database transaction.
void tst_TLancamentoDataEdicao::baixaFalhaNaoGravaNada()
{
    TBaixaAg baixa;
    baixa.ContaId = conta;
    baixa.DataBaixa = QDate(2024, 3, 15);
    baixa.Valor = Money::fromInt(10);
    // A split line pointing at a category that does not exist: the database refuses it.
    baixa.Agendamentos << TznAgendamentoBaixa{-1, 0, 987654, -1, QStringLiteral("a"), Money::fromInt(5)}
                       << TznAgendamentoBaixa{-1, 0, 987654, -1, QStringLiteral("b"), Money::fromInt(5)};
    QVERIFY_THROWS_EXCEPTION(std::exception, LancamentoData->LancarBaixaAgendamento(baixa));
    QCOMPARE(contar("select count(*) from LANCAMENTOS"), 0);
    QCOMPARE(contar("select count(*) from LANCAMENTOS_DIV"), 0);
}

// The rows fix the separator rule: a line break goes in only when the old notes have visible text.
// Empty notes become the mark alone, and three spaces are kept with the mark directly behind them.
void tst_TLancamentoDataEdicao::mudarStatusENotas_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("depois");
    QTest::addRow("notas vazias") << "" << "> ESTORNADO <";
    QTest::addRow("notas em branco") << "   " << "   > ESTORNADO <";
    QTest::addRow("com notas") << "pago em dinheiro" << "pago em dinheiro\r\n> ESTORNADO <";
}

// Takes one transaction through the three states, stored as 2 for slCancelado, 1 for slCompensado
// and 0 for slNormal, and checks the notes or the clearing date that go with each change.
void tst_TLancamentoDataEdicao::mudarStatusENotas()
{
    QFETCH(QString, antes);
    QFETCH(QString, depois);
    const int id = f.lanc({.tipo = 1, .conta = conta, .valor = 10, .obs = antes});
    // Turns the empty string into a real null, so the first row covers notes that were never
    // filled in.
    if (antes.isEmpty())
        f.exec("update LANCAMENTOS set OBSERVACOES = null where ID = :id", {{"id", id}});
    LancamentoData->MudarStatus({id}, slCancelado, false, false, QStringLiteral("> ESTORNADO <"));
    QCOMPARE(contar("select STATUS from LANCAMENTOS where ID = :id", {{"id", id}}), 2);
    QCOMPARE(f.valor("select OBSERVACOES from LANCAMENTOS where ID = :id", {{"id", id}}).toString(), depois);

    // Marking all as cleared with a date, then unmarking all.
    const int outro = f.lanc({.tipo = 0, .conta = conta, .valor = 3});
    // MudarStatus blocks in its date dialog, so the second function sets the date and presses OK
    // while the first is still running. The result is verified so that a call which never opens
    // the dialog fails the test.
    QVERIFY(kittest::DriveModal([&] { LancamentoData->MudarStatus({id, outro}, slCompensado, false, true, QString()); },
                                [](QWidget *d) {
                                    Find<QDateEdit>(d, "edtData")->setDate(QDate(2024, 1, 31));
                                    QTest::mouseClick(Find<TznButton>(d, "btOK"), Qt::LeftButton);
                                }));
    // Both rows must get the date from the dialog, including the first, which was cancelled until
    // now.
    QCOMPARE(contar("select count(*) from LANCAMENTOS where STATUS = 1 and COMPENSACAO = '2024-01-31'"), 2);
    // Going back to normal has to clear COMPENSACAO too; a leftover date would describe a clearing
    // that no longer holds.
    LancamentoData->MudarStatus({id, outro}, slNormal, true, false, QString());
    QCOMPARE(contar("select count(*) from LANCAMENTOS where STATUS = 0 and COMPENSACAO is null"), 2);
}

// movido is compared in the two card cases; the other branches state their expected result
// directly.
void tst_TLancamentoDataEdicao::moverConta_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("movido");
    QTest::addRow("para a própria conta") << "propria" << false;
    QTest::addRow("para conta simples limpa a fatura") << "simples" << true;
    QTest::addRow("para cartão pede a fatura") << "cartao" << true;
    QTest::addRow("para cartão sem fatura escolhida") << "cartaoSem" << false;
    QTest::addRow("transferência pelo lado que recebe") << "recebe" << true;
    QTest::addRow("transferência para o outro lado") << "outroLado" << false;
}

// Starts either from an expense on a card invoice or, for the two transfer cases, from a transfer
// that leaves outra and enters conta. Each branch then moves it and checks which column changed.
void tst_TLancamentoDataEdicao::moverConta()
{
    QFETCH(QString, caso);
    QFETCH(bool, movido);
    const int outra = f.conta(QStringLiteral("Outra"));
    const int cartao = f.conta(QStringLiteral("Visa"), 2);
    const int fatAntiga = f.fatura(cartao, QDate(2024, 4, 10));
    const int fatNova = f.fatura(cartao, QDate(2024, 5, 10));
    const bool transf = caso == "recebe" || caso == "outroLado";
    const int id = transf ? f.lanc({.tipo = 2, .conta = outra, .valor = 9, .contaTransf = conta})
                          : f.lanc({.tipo = 1, .conta = cartao, .valor = 9, .fatura = fatAntiga});
    // The expense is already on cartao, so moving it there reports false.
    if (caso == "propria")
        QCOMPARE(LancamentoData->LancMoverConta(id, cartao), false);
    else if (caso == "simples")
        QCOMPARE(LancamentoData->LancMoverConta(id, outra), true);
    else if (caso.startsWith("cartao")) {
        const int novaCartao = f.conta(QStringLiteral("Master"), 2);
        const int fatMaster = f.fatura(novaCartao, QDate(2024, 4, 15));
        // The invoice choice is answered from this field, so it is set before the move. With -1 no
        // invoice is chosen, and the move must then be given up with the transaction still on its
        // old card.
        f.faturaEscolhida = caso == "cartao" ? fatMaster : -1;
        QCOMPARE(LancamentoData->LancMoverConta(id, novaCartao), movido);
        Q_UNUSED(fatNova);
        if (movido)
            QCOMPARE(contar("select FATURA_ID from LANCAMENTOS where ID = :id", {{"id", id}}), fatMaster);
        else
            QCOMPARE(contar("select CONTA_ID from LANCAMENTOS where ID = :id", {{"id", id}}), cartao);
        return;
    } else if (caso == "recebe") {
        const int terceira = f.conta(QStringLiteral("Terceira"));
        // The third argument says from which side the transfer is being moved. conta is the
        // receiving side, so CONTA_TRANSF_ID changes to the new account while CONTA_ID keeps the
        // paying one.
        QVERIFY(LancamentoData->LancMoverConta(id, terceira, conta));
        QCOMPARE(contar("select CONTA_TRANSF_ID from LANCAMENTOS where ID = :id", {{"id", id}}), terceira);
        QCOMPARE(contar("select CONTA_ID from LANCAMENTOS where ID = :id", {{"id", id}}), outra);
        return;
    } else {
        // outra is already the paying side; accepting the move would give a transfer from an
        // account to itself.
        QCOMPARE(LancamentoData->LancMoverConta(id, outra, conta), false);
        QCOMPARE(contar("select CONTA_TRANSF_ID from LANCAMENTOS where ID = :id", {{"id", id}}), conta);
        return;
    }
    if (caso == "simples") {
        QCOMPARE(contar("select CONTA_ID from LANCAMENTOS where ID = :id", {{"id", id}}), outra);
        // The old invoice belongs to the card, so a simple account must not keep the link.
        QVERIFY(f.valor("select FATURA_ID from LANCAMENTOS where ID = :id", {{"id", id}}).isNull());
        QVERIFY(!f.valor("select ATUALIZADO from LANCAMENTOS where ID = :id", {{"id", id}}).isNull());
    }
    // The card and transfer branches return earlier, so this check covers the move to the same
    // account and the move to a simple account.
    QVERIFY(!LancamentoData->qrLancamentos.active());
}

// The editor is chosen by the number of HISTORICO_PROG rows of the transaction: one still opens
// the ordinary editor, two open the one for several schedules.
void tst_TLancamentoDataEdicao::editorEscolhido()
{
    const int um = f.lanc({.tipo = 1, .conta = conta, .valor = 50});
    const int varios = f.lanc({.tipo = 1, .conta = conta, .valor = 90});
    // Gives one settlement row to each transaction; the insert after the loop brings varios to
    // two.
    for (int i = 0; i < 2; ++i) {
        const int prog = f.programacao(conta, 1, 45, 1);
        f.exec("insert into HISTORICO_PROG (ID, LANCAMENTO_ID, PROGRAMACAO_ID, VALOR_PAGO) values (:id, :l, :p, 45)",
               {{"id", f.conn->IdGenerator()}, {"l", i == 0 ? um : varios}, {"p", prog}});
    }
    // This second row has no PROGRAMACAO_ID and still counts, so the choice depends on the history
    // rows and not on the schedules they name.
    f.exec("insert into HISTORICO_PROG (ID, LANCAMENTO_ID, VALOR_PAGO) values (:id, :l, 45)",
           {{"id", f.conn->IdGenerator()}, {"l", varios}});
    int variosChamado = -1;
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorVariosAg, [&](int anId, bool, const TLancamentoData::TGravar &) {
        variosChamado = anId;
        return 2;
    });
    // The fixture's ordinary editor writes these fields into the transaction, so the stored
    // description proves that the edit was saved and not merely that the editor opened.
    f.lancamento.campos = {{"DESCRICAO", "editado"}};
    // One settled schedule: the ordinary editor.
    QVERIFY(LancamentoData->EditarLancamento(um, false));
    QCOMPARE(f.lancamento.chamadas, 1);
    QCOMPARE(f.valor("select DESCRICAO from LANCAMENTOS where ID = :id", {{"id", um}}).toString(), QStringLiteral("editado"));
    // Two or more: the multi-schedule editor.
    QVERIFY(!LancamentoData->EditarLancamento(varios, false));
    QCOMPARE(variosChamado, varios);
    // Still 1: the second transaction must not pass through the ordinary editor as well.
    QCOMPARE(f.lancamento.chamadas, 1);
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorVariosAg, nullptr);
    QVERIFY(!LancamentoData->qrLancamentos.active());
    QVERIFY(!LancamentoData->qrLancamentosDiv.active());
}

// The copy of a transaction with its split lines is written at once on confirmation, and
// not at all when the editor is cancelled.
void tst_TLancamentoDataEdicao::copia()
{
    const int id = f.lanc({.tipo = 1, .conta = conta, .valor = 70, .descricao = QStringLiteral("Luz")});
    // The lines add up to the transaction: 30 + 40 = 70.
    for (int v : {30, 40})
        f.exec("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, VALOR) values (:id, :l, :v)",
               {{"id", f.conn->IdGenerator()}, {"l", id}, {"v", v}});
    // The result is set before each call: 2 makes the editor cancel, 1 makes it confirm.
    f.lancamento.resultado = 2;
    const int cancelada = LancamentoData->DuplicarLancamentos(id);
    // A cancelled copy still returns a positive id, so the id is no proof of a save; the row
    // counts that follow are.
    QVERIFY(cancelada > 0);
    QCOMPARE(contar("select count(*) from LANCAMENTOS"), 1);
    QCOMPARE(contar("select count(*) from LANCAMENTOS_DIV"), 2);
    f.lancamento.resultado = 1;
    const int copia = LancamentoData->DuplicarLancamentos(id);
    // The copy is told apart from its source by the prefix added to the description.
    QCOMPARE(f.valor("select DESCRICAO from LANCAMENTOS where ID = :id", {{"id", copia}}).toString(),
             QStringLiteral("(Cópia) Luz"));
    QCOMPARE(contar("select count(*) from LANCAMENTOS_DIV where LANCAMENTO_ID = :id", {{"id", copia}}), 2);
}

// Changes the category of chosen transactions, then repeats the change in the other direction
// while one of the rows is locked, to see that a partial change is never kept.
void tst_TLancamentoDataEdicao::alterarCategoria()
{
    const int antiga = f.categoria(QStringLiteral("Luz"), 2);
    const int nova = f.categoria(QStringLiteral("Energia"), 2);
    QList<int> ids;
    for (int i = 0; i < 3; ++i)
        ids << f.lanc({.tipo = 1, .conta = conta, .valor = 1});
    // Has the old category like the others but is left out of ids, so it shows that the change
    // follows the list and not the category alone.
    const int fora = f.lanc({.tipo = 1, .conta = conta, .valor = 1});
    // Has no where clause on purpose of the setup: all four rows begin with the old category.
    f.exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :p"), {{"p", antiga}});
    QVERIFY(LancamentoData->AlterarLancCategoria(0, antiga, nova, ids));
    QCOMPARE(contar("select count(*) from LANCAMENTOS where PLANCONTA_ID = :p", {{"p", nova}}), 3);
    QCOMPARE(contar("select PLANCONTA_ID from LANCAMENTOS where ID = :id", {{"id", fora}}), antiga);

    // A row another transaction holds: the update fails, is told, and changes nothing.
    fb::Transaction outra(f.conn->Database());
    // The update is left uncommitted, which keeps the row locked. It is the last id of the list,
    // so two free rows stand before it.
    fb::execSql(f.conn->Database(), outra, QStringLiteral("update LANCAMENTOS set VALOR = 2 where ID = :id"),
                {{QStringLiteral("id"), ids.last()}});
    KitTestResponder user;
    user.Ok(QStringLiteral("Não foi possível alterar a categoria. Ocorreu um erro na alteração."));
    QVERIFY(!LancamentoData->AlterarLancCategoria(0, nova, antiga, ids));
    // Ends the foreign transaction, releasing the row before the final count.
    outra.rollback();
    // All three must still have the new category; fewer would mean that the unlocked rows had been
    // changed before the failure.
    QCOMPARE(contar("select count(*) from LANCAMENTOS where PLANCONTA_ID = :p", {{"p", nova}}), 3);
}

// QTEST_MAIN supplies the application object that the dialogs need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(tst_TLancamentoDataEdicao)
#include "tst_TLancamentoDataEdicao.moc"
