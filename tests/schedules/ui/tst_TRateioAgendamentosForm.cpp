// The group editor offscreen over a real data file, opened by the schedules controller: a
// new group's proposals, difference and confirmation, written with its memberships; nothing
// left by "Cancelar" (also after the shared transaction was committed meanwhile, read back
// by isql-fb) nor by an error in the middle; the checks of a part; deleting parts; an
// existing group's parts in the schedule editor or the settlement view; "Ver Grupo..." in
// the schedule editor.
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "accounts/TContasController.h"
#include "accounts/TFrequencia.h"
#include "contacts/TPessoasController.h"
#include "data/TransacaoUnica.h"
#include "kit/TznButton.h"
#include "schedules/ui/TRateioAgendamentosForm.h"
#include "DialogosTeste.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

using kittest::DriveModal;
using kittest::DriveSequence;
using kittest::Find;

namespace {

// Given to the responder as the question expected from "OK" when the parts do not add up to the
// origins' total.
const QString MsgSomaDiferente = QStringLiteral("A soma das parcelas do rateio está diferente do total");

// Selecting everything makes the typed text replace the proposed value instead of being added to
// it. The final Tab takes the focus away, so the field finishes its editing before the test reads
// or clicks anything else.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

void clicar(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Chooses by the ID kept as item data, not by position. An ID that is not in the list gives -1,
// which clears the choice.
void escolher(QComboBox *c, int id) { c->setCurrentIndex(c->findData(id)); }

// Gives null, with a warning naming the window, when another dialog came up, so a wrong sequence
// shows in the log. Callers test the result before using it.
TRateioAgendamentosForm *form(QWidget *dlg)
{
    auto *f = qobject_cast<TRateioAgendamentosForm *>(dlg);
    if (!f)
        qWarning("not the group editor: %s", qPrintable(dlg ? dlg->objectName() : QString()));
    return f;
}

// The row of a part in the new schedules' grid; -1 when it is not there.
int linhaDe(TRateioAgendamentosForm *f, int id)
{
    // The part's ID is kept as user data in column 1, whose text is the account name; rows without
    // that cell are passed over.
    for (int r = 0; r < f->grdRateio->rowCount(); ++r)
        if (f->grdRateio->item(r, 1) && f->grdRateio->item(r, 1)->data(Qt::UserRole).toInt() == id)
            return r;
    return -1;
}

// The buttons of a row sit together in a widget in the last column and are told apart by object
// name. A part that is not in the grid gives row -1, for which there is no cell widget, so the
// answer is null.
TznButton *botaoDaLinha(TRateioAgendamentosForm *f, int id, const char *nome)
{
    QWidget *celula = f->grdRateio->cellWidget(linhaDe(f, id), f->grdRateio->columnCount() - 1);
    return celula ? celula->findChild<TznButton *>(QString::fromLatin1(nome)) : nullptr;
}

} // namespace

class tst_TRateioAgendamentosForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void novoGrupoComDiferenca();
    void cancelarNaoDeixaNada_data();
    void cancelarNaoDeixaNada();
    void erroNaSegundaInclusao();
    void checagens_data();
    void checagens();
    void apagarPartes();
    void teclas();
    void editarGrupo();
    void verGrupoNoEditor();

private:
    // An open receivable of the client due once, with its occurrence.
    int origem(double valor, const QString &numDoc, const QDate &venc)
    {
        const int id = d->programacao({.tipo = 0, .conta = conta, .vencimento = venc, .valor = valor,
                                       .cliente = cliente, .frequencia = 1});
        // The document number and type are set afterwards. They matter because the editor's first
        // proposal takes its type and the number in its description from the first origin.
        d->exec(QStringLiteral("update PROGRAMACAO set NUMERODOC = :n, TIPODOC_ID = :t where ID = :id"),
                {{QStringLiteral("n"), numDoc}, {QStringLiteral("t"), tipoDoc}, {QStringLiteral("id"), id}});
        // Creates the occurrence in PROGRAMACAO_CACHE. Without it, cacheDe() could not tell an
        // open schedule, with 1, from a cancelled one, with 0.
        d->prog->ReconstruirProgCache(id, 0, 1, TFrequencia(tfUnica, 1), venc);
        return id;
    }
    // The statement passed must use :id, the one parameter bound here.
    QVariant ler(const QString &sql, int id) { return d->committed(sql, {{QStringLiteral("id"), id}}); }
    // The table name is put into the text because SQL takes parameters for values, not for table
    // names.
    int contar(const QString &tabela) { return d->committed(QStringLiteral("select count(*) from %1").arg(tabela)).toInt(); }
    int cacheDe(int id)
    {
        return ler(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"), id).toInt();
    }
    int statusDe(int id) { return ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), id).toInt(); }
    // A picture of the file to compare before and after a dialog that must change nothing. The
    // counts reveal rows left behind, and the list of statuses reveals an origin left cancelled,
    // which no count of schedules would show. The first item is the number of schedules, used
    // alone by cancelarNaoDeixaNada.
    QVariantList retrato()
    {
        return {contar(QStringLiteral("PROGRAMACAO")), contar(QStringLiteral("PROGRAMACAO_CACHE")),
                contar(QStringLiteral("PROGRAMACAO_GRUPO")), contar(QStringLiteral("PROG_GRUPO_ORIGEM")),
                contar(QStringLiteral("PROG_GRUPO_NOVO")),
                d->committed(QStringLiteral("select list(STATUS) from PROGRAMACAO"))};
    }
    // The value typed and "Adicionar".
    void adicionar(TRateioAgendamentosForm *f, const QString &valor)
    {
        // The Tab sent by digitar makes the field take the value before the button reads it.
        digitar(f->cedValor, valor);
        clicar(f->btAdicionar);
    }
    // The group controller's new group of the origins, through the real dialog.
    std::unique_ptr<TznGrupoAgendamentos> novoGrupo(const QList<int> &origens,
                                                    const std::function<void(TRateioAgendamentosForm *)> &aDriver)
    {
        // Filled by the modal call below and handed to the caller. The driver runs while that call
        // is still going on, so the group cannot be used from inside it.
        std::unique_ptr<TznGrupoAgendamentos> g;
        const bool ok = DriveModal(
            [&] { g = d->controller->NewGrupoAgendamentos(d->controller->AgendamentosList(origens)); },
            [&](QWidget *dlg) {
                if (TRateioAgendamentosForm *f = form(dlg))
                    aDriver(f);
            });
        // A warning is used because QVERIFY returns without a value and so does not compile in a
        // function that returns one.
        if (!ok)
            qWarning("the group editor did not open or stayed open");
        return g;
    }
    // A group in the file: the origins cancelled, the parts as given (value, status).
    QString grupoNoArquivo(const QList<int> &origens, const QList<int> &partes)
    {
        // Writes the group by SQL, without the editor, so that the tests of existing groups do not
        // depend on the creation of new ones.
        const QString gid = TConnection::NewGUID();
        d->exec(QStringLiteral("insert into PROGRAMACAO_GRUPO (GID, CRIADO, ATUALIZADO) values (:g, :c, :c)"),
                {{QStringLiteral("g"), gid}, {QStringLiteral("c"), QDateTime(QDate(2024, 5, 1), QTime(9, 0))}});
        for (const int o : origens) {
            d->exec(QStringLiteral("insert into PROG_GRUPO_ORIGEM (PROG_GRUPO_ID, PROGRAMACAO_ID) values (:g, :id)"),
                    {{QStringLiteral("g"), gid}, {QStringLiteral("id"), o}});
            // Together with the removal of the occurrence, this puts an origin in the state that a
            // confirmed group leaves: status saCancelado and nothing in the cache.
            d->exec(QStringLiteral("update PROGRAMACAO set STATUS = 2 where ID = :id"), {{QStringLiteral("id"), o}});
            d->prog->DelFromProgCache(o);
        }
        // Parts receive just their membership. Their status and occurrences stay as the caller
        // prepared them, which lets editarGrupo include a settled part.
        for (const int p : partes)
            d->exec(QStringLiteral("insert into PROG_GRUPO_NOVO (PROG_GRUPO_ID, PROGRAMACAO_ID) values (:g, :id)"),
                    {{QStringLiteral("g"), gid}, {QStringLiteral("id"), p}});
        return gid;
    }
    // The data file let go, so that another process may open it.
    void soltarArquivo()
    {
        // What works over the connection goes first and the connection itself goes last.
        // Afterwards the fixture can no longer query; only its file path is still used. The resets
        // in cleanup() then find empty pointers and do nothing.
        pessoas.reset();
        contas.reset();
        d->controller.reset();
        d->prog.reset();
        d->anexos.reset();
        d->faturas.reset();
        d->lanc.reset();
        d->clientes.reset();
        d->contas.reset();
        d->categoriasAux.reset();
        d->categorias.reset();
        d->config.reset();
        d->conn.reset();
    }
    // isql-fb's answer to a count on the data file, after this process let it go; -1
    // without isql-fb.
    int contarIsql(const QString &sql)
    {
        // Looked up before the file is let go, so without the program the fixture's connection
        // stays open.
        const QString prog = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        if (prog.isEmpty())
            return -1;
        soltarArquivo();
        QProcess p;
        p.start(prog, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                       QStringLiteral("sysdba"), d->file.path()});
        // The failures have codes of their own: -2 when the program does not start, -3 when it
        // does not end within 30 seconds and -4 when no count is found in its output. A real count
        // is never negative, so none can pass for an answer.
        if (!p.waitForStarted())
            return -2;
        // In list mode a result is printed as a name and its value on one line, such as "COUNT 7",
        // from which the expression below takes the 7.
        p.write(("set list on;\n" + sql + ";\n").toUtf8());
        // Marks the end of the input, on which the program ends; without it the wait below would
        // run out.
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) {
            // After the kill, the second wait lets the process really end before the QProcess
            // object is destroyed.
            p.kill();
            p.waitForFinished();
            return -3;
        }
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("COUNT\\s+(\\d+)"))
                                              .match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -4;
    }

    // Declared first, so it is destroyed last: the controllers below work over its connection.
    // cleanup() keeps the same order explicitly.
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<TContasController> contas;
    std::unique_ptr<TPessoasController> pessoas;
    int conta = 0;
    // The origins use the first account and the first document type. The second ones are chosen by
    // hand in novoGrupoComDiferenca, to tell data carried from the last part from data taken from
    // an origin.
    int conta2 = 0;
    int tipoDoc = 0;
    int tipoDoc2 = 0;
    int cliente = 0;
    int o1 = 0;
    int o2 = 0;
};

// The fixture comes first because the controllers and all the inserts need its connection. The
// origins come last because they refer to the account, the document type and the client.
void tst_TRateioAgendamentosForm::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    contas = std::make_unique<TContasController>();
    pessoas = std::make_unique<TPessoasController>();
    d->exec(QStringLiteral("update CONFIG set CONF_CLIENTE = 0, CONF_PLANCONTA = 0"));
    // The settings were changed directly in the table, so the dataset is closed and opened again
    // to read the new values.
    d->config->qrViewConfig.close();
    d->config->qrViewConfig.open();
    conta = d->conta(QStringLiteral("Banco"));
    conta2 = d->conta(QStringLiteral("Cobrança"));
    tipoDoc = d->novoId();
    tipoDoc2 = d->novoId();
    for (const auto &[id, nome] : {std::pair{tipoDoc, "Boleto"}, std::pair{tipoDoc2, "Duplicata"}})
        d->exec(QStringLiteral("insert into TIPODOCUMENTO (ID, DESCRICAO) values (:id, :d)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("d"), QString::fromLatin1(nome)}});
    cliente = d->cliente(QStringLiteral("Mercado Central"));
    // The two origins add up to 300,00, the total that the proposals and differences in the tests
    // start from. NF-1 is the first one, so its data feeds the first proposal.
    o1 = origem(100, QStringLiteral("NF-1"), QDate(2024, 5, 20));
    o2 = origem(200, QStringLiteral("NF-2"), QDate(2024, 6, 20));
}

void tst_TRateioAgendamentosForm::cleanup()
{
    // Answers are queued before the click that needs them. One still waiting here means that an
    // expected message did not appear, which fails the test.
    QCOMPARE(user->Pending(), 0);
    pessoas.reset();
    contas.reset();
    user.reset();
    d.reset();
}

// 300,00 split into 100,00 and 150,00: each new part proposes what is left, with the first
// origin's document number and the last part's due date, account and document type; the
// difference shows in red and "OK" asks before concluding. The group lands whole.
void tst_TRateioAgendamentosForm::novoGrupoComDiferenca()
{
    // Starts at -1 so that the comparison with 0 fails if the driver did not get as far as
    // counting the groups.
    int aberto = -1;
    std::unique_ptr<TznGrupoAgendamentos> g = novoGrupo({o1, o2}, [&](TRateioAgendamentosForm *f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Rateio de Grupo de Agendamentos"));
        QCOMPARE(f->edtFavorecido->text(), QStringLiteral("Mercado Central"));
        QCOMPARE(f->lbQtde->text(), QStringLiteral("2 agendamentos"));
        QCOMPARE(f->edtTotal->text(), QStringLiteral("300,00"));
        QCOMPARE(f->grdOrigem->rowCount(), 2);
        QVERIFY(f->pnDetalhe->isVisible());
        QVERIFY(f->lbDiferenca->isVisible());
        // With no part yet, the difference is the whole total.
        QCOMPARE(f->lbDifValor->text(), QStringLiteral("300,00"));
        // The first proposal: everything, from the first origin.
        QCOMPARE(f->cedValor->text(), QStringLiteral("300,00"));
        QCOMPARE(f->edtDescricao->text(), QStringLiteral("Parte de grupo de agendamentos - NF-1"));
        QCOMPARE(f->edtVencimento->text(), QStringLiteral("20/05/2024"));
        QCOMPARE(f->lkpConta->currentData().toInt(), conta);
        QCOMPARE(f->lkpTipoDoc->currentData().toInt(), tipoDoc);
        QCOMPARE(f->btAdicionar->text(), QStringLiteral("Adicionar"));

        // These changes make the first part differ from the origin in account, document type and
        // due date. The second proposal can then show that it follows the last part.
        escolher(f->lkpConta, conta2);
        escolher(f->lkpTipoDoc, tipoDoc2);
        digitar(f->edtVencimento, QStringLiteral("01/07/2024"));
        digitar(f->edtTitular, QStringLiteral("Fulano"));
        escolher(f->cbTipoPessoa, 1);
        QCOMPARE(f->findChild<QLabel *>(QStringLiteral("lbCpfCnpj"))->text(), QStringLiteral("CNPJ"));
        // From here on the proposal is the total less the parts: 300 - 100 = 200, and after the
        // next part 300 - 250 = 50.
        adicionar(f, QStringLiteral("100"));
        QCOMPARE(f->grdRateio->rowCount(), 1);
        // The next one proposes what is left, with the last part's data.
        QCOMPARE(f->cedValor->text(), QStringLiteral("200,00"));
        QCOMPARE(f->edtVencimento->text(), QStringLiteral("01/07/2024"));
        QCOMPARE(f->lkpConta->currentData().toInt(), conta2);
        QCOMPARE(f->lkpTipoDoc->currentData().toInt(), tipoDoc2);
        QCOMPARE(f->edtDescricao->text(), QStringLiteral("Parte de grupo de agendamentos - NF-1"));
        // The holder's data is not carried over: the new proposal is back to the CPF label
        // although the last part was set to CNPJ.
        QCOMPARE(f->findChild<QLabel *>(QStringLiteral("lbCpfCnpj"))->text(), QStringLiteral("CPF"));
        adicionar(f, QStringLiteral("150"));
        QCOMPARE(f->cedValor->text(), QStringLiteral("50,00"));
        QCOMPARE(f->lbTotalRateio->text(), QStringLiteral("250,00"));
        QVERIFY(f->lbDiferenca->isVisible());
        QCOMPARE(f->lbDifValor->text(), QStringLiteral("50,00"));
        QCOMPARE(f->lbDiferenca->palette().color(QPalette::WindowText), QColor(185, 0, 0));
        // Column 4 is the document number. It stays empty because the origin's number goes into
        // the description and not into this field.
        QCOMPARE(f->grdRateio->item(0, 4)->text(), QString());
        QCOMPARE(f->grdRateio->item(0, 1)->text(), QStringLiteral("Cobrança"));
        QCOMPARE(f->grdRateio->item(0, 2)->text(), QStringLiteral("Duplicata"));

        // The answer must be queued before the click, since the question is asked inside it. With
        // "No" the dialog has to stay open, with the parts still there.
        user->No(MsgSomaDiferente);
        clicar(f->btOK);
        QCOMPARE(user->Last().caption(kit::MessageButton::Confirm), QStringLiteral("Concluir"));
        QCOMPARE(user->Last().caption(kit::MessageButton::Close), QStringLiteral("Não Concluir"));
        // Enter falls on "Não Concluir", so a difference is not accepted by a careless key press.
        QCOMPARE(user->Last().enterButton, kit::MessageButton::Close);
        QVERIFY(f->isVisible());
        // Counted while the dialog is still open, to show that no group is in the file before "OK"
        // is accepted.
        aberto = contar(QStringLiteral("PROGRAMACAO_GRUPO"));
        user->Yes(MsgSomaDiferente);
        clicar(f->btOK);
    });
    QVERIFY(g);
    QCOMPARE(aberto, 0);
    // The returned object and the single group row must have the same GUID.
    QCOMPARE(d->rows(QStringLiteral("select GID from PROGRAMACAO_GRUPO")), (QList<QVariantList>{{g->GUID()}}));
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID from PROG_GRUPO_ORIGEM order by PROGRAMACAO_ID")),
             (QList<QVariantList>{{o1}, {o2}}));
    QCOMPARE(int(g->AgendamentosNovos->size()), 2);
    QCOMPARE(contar(QStringLiteral("PROG_GRUPO_NOVO")), 2);
    // Concluding the group takes the origins out of use: they become cancelled and lose their
    // occurrences, while the new parts get one each, as the last column of the query below shows.
    for (const int o : {o1, o2}) {
        QCOMPARE(statusDe(o), int(saCancelado));
        QCOMPARE(cacheDe(o), 0);
    }
    const QList<QVariantList> partes = d->rows(
        QStringLiteral("select p.TIPO, p.STATUS, p.CONTA_ID, p.TIPODOC_ID, p.VENCIMENTO, p.VALOR, p.CLIENTE_ID,"
                       " p.DESCRICAO, p.TIT_TIPOPESSOA,"
                       " (select count(*) from PROGRAMACAO_CACHE c where c.PROGRAMACAO_ID = p.ID)"
                       " from PROGRAMACAO p join PROG_GRUPO_NOVO n on n.PROGRAMACAO_ID = p.ID order by p.VALOR"));
    const QString descricao = QStringLiteral("Parte de grupo de agendamentos - NF-1");
    // Ordered by value, so the 100,00 part comes first. It alone has person type 1, as the holder
    // was typed for it and not repeated in the 150,00 part.
    QCOMPARE(partes, (QList<QVariantList>{{0, 0, conta2, tipoDoc2, QDate(2024, 7, 1), 100.0, cliente, descricao, 1, 1},
                                          {0, 0, conta2, tipoDoc2, QDate(2024, 7, 1), 150.0, cliente, descricao, 0, 1}}));
    // The first origin is also worth 100,00. The document type tells them apart, since the origin
    // has tipoDoc and the part tipoDoc2.
    QCOMPARE(d->committed(QStringLiteral("select TIT_NOME from PROGRAMACAO where VALOR = 100 and TIPODOC_ID = :t"),
                          {{QStringLiteral("t"), tipoDoc2}})
                 .toString(),
             QStringLiteral("Fulano"));
}

// "Cancelar" after two parts leaves the data file as it was: no new schedules nor
// occurrences, the origins open; also when other code committed the shared transaction
// while the dialog was open.
void tst_TRateioAgendamentosForm::cancelarNaoDeixaNada_data()
{
    QTest::addColumn<bool>("commitNoMeio");
    QTest::addRow("só o diálogo") << false;
    QTest::addRow("commit no meio") << true;
}

void tst_TRateioAgendamentosForm::cancelarNaoDeixaNada()
{
    QFETCH(bool, commitNoMeio);
    // Taken before the dialog opens, with both origins open and their occurrences in place.
    const QVariantList antes = retrato();
    const int linhas = antes.value(0).toInt();
    novoGrupo({o1, o2}, [&](TRateioAgendamentosForm *f) {
        adicionar(f, QStringLiteral("100"));
        if (commitNoMeio) {
            // Leaves work pending in the shared transaction and then commits it between the two
            // parts. If the first part had been written there, this commit would make it permanent
            // and "Cancelar" could no longer undo it.
            ExecutarComando(QStringLiteral("update CONTA set NOME = 'Banco Novo' where ID = :id"),
                            {{QStringLiteral("id"), conta}});
            d->conn->Transaction().commit();
        }
        adicionar(f, QStringLiteral("150"));
        QCOMPARE(f->grdRateio->rowCount(), 2);
        if (commitNoMeio) {
            // The second interruption goes through a TransacaoUnica confirmed while both parts are
            // pending. It also puts the account's name back.
            TransacaoUnica unidade;
            ExecutarComando(QStringLiteral("update CONTA set NOME = 'Banco' where ID = :id"),
                            {{QStringLiteral("id"), conta}});
            unidade.Confirmar();
        }
        clicar(f->btCancelar);
    });
    QCOMPARE(retrato(), antes);
    for (const int o : {o1, o2}) {
        QCOMPARE(statusDe(o), int(saAberto));
        QCOMPARE(cacheDe(o), 1);
    }
    // Has to be the last check, because contarIsql lets the data file go and the fixture cannot
    // query after it. There are at least the two origins, so a negative code fails the comparison:
    // this test needs isql-fb to be installed.
    QCOMPARE(contarIsql(QStringLiteral("select count(*) from programacao")), linhas);
}

// An error on the second part's insert (a trigger) is shown and ends the dialog with
// nothing of it in the file.
void tst_TRateioAgendamentosForm::erroNaSegundaInclusao()
{
    // The sequence counts inserts made after the trigger exists, so the origins from init() are
    // not counted. The first part gets 1 and passes; the second gets 2 and raises the exception.
    for (const QString &ddl : {QStringLiteral("create exception E_TST_GRUPO 'Falha de teste no grupo'"),
                               QStringLiteral("create sequence G_TST_GRUPO"),
                               QStringLiteral("create trigger TST_GRUPO for PROGRAMACAO before insert as begin"
                                              " if (gen_id(G_TST_GRUPO, 1) = 2) then exception E_TST_GRUPO; end")}) {
        // A transaction for each statement, so the exception and the sequence are already
        // committed when the trigger that uses them is created.
        fb::Transaction tr(d->conn->Database());
        fb::execSql(d->conn->Database(), tr, ddl);
        tr.commit();
    }
    const QVariantList antes = retrato();
    user->Ok(QStringLiteral("Falha de teste no grupo"));
    bool fechou = false;
    std::unique_ptr<TznGrupoAgendamentos> g = novoGrupo({o1, o2}, [&](TRateioAgendamentosForm *f) {
        adicionar(f, QStringLiteral("100"));
        QCOMPARE(f->grdRateio->rowCount(), 1);
        adicionar(f, QStringLiteral("150"));
        // The click on "Adicionar" shows the error and closes the dialog, so the driver has no
        // button left to press.
        fechou = !f->isVisible();
    });
    QVERIFY(fechou);
    // The failure is shown as an error, unlike the refusals in checagens, which are warnings.
    QCOMPARE(user->Last().kind, kit::MessageKind::Error);
    // The first part had been accepted in the grid before the failure, so equal pictures show that
    // it was undone too.
    QCOMPARE(retrato(), antes);
    QCOMPARE(statusDe(o1), int(saAberto));
}

// Each refused part leaves the buffer as it was and writes nothing; 0,01 is accepted.
void tst_TRateioAgendamentosForm::checagens_data()
{
    // The first two columns say whether the account and the document type stay filled in. An empty
    // message means that the part must be accepted.
    QTest::addColumn<bool>("comConta");
    QTest::addColumn<bool>("comTipoDoc");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::addRow("sem conta") << false << true << "10" << "É preciso informar a Conta.";
    QTest::addRow("sem tipo de documento") << true << false << "10" << "É preciso informar o Tipo de Documento.";
    QTest::addRow("zero") << true << true << "0" << "O Valor precisa ser maior que 0,00.";
    QTest::addRow("negativo") << true << true << "-5" << "O Valor precisa ser maior que 0,00.";
    // The smallest accepted value, one cent above the refused 0,00.
    QTest::addRow("um centavo") << true << true << "0,01" << QString();
}

void tst_TRateioAgendamentosForm::checagens()
{
    QFETCH(bool, comConta);
    QFETCH(bool, comTipoDoc);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    novoGrupo({o1}, [&](TRateioAgendamentosForm *f) {
        if (!comConta)
            f->lkpConta->setCurrentIndex(-1);
        if (!comTipoDoc)
            f->lkpTipoDoc->setCurrentIndex(-1);
        // Typed so that a refusal can be seen to keep what the user had entered.
        digitar(f->edtNumDoc, QStringLiteral("B-7"));
        if (!mensagem.isEmpty())
            user->Ok(mensagem);
        adicionar(f, valor);
        if (mensagem.isEmpty()) {
            QCOMPARE(f->grdRateio->rowCount(), 1);
            QCOMPARE(f->grdRateio->item(0, 7)->text(), QStringLiteral("0,01"));
            QCOMPARE(f->grdRateio->item(0, 4)->text(), QStringLiteral("B-7"));
        } else {
            QCOMPARE(user->Last().kind, kit::MessageKind::Warning);
            QCOMPARE(f->grdRateio->rowCount(), 0);
            QCOMPARE(f->edtNumDoc->text(), QStringLiteral("B-7"));
            // A refusal must not fill the account in by itself: it is empty afterwards exactly
            // when the case emptied it before.
            QCOMPARE(f->lkpConta->currentIndex() >= 0, comConta);
            QCOMPARE(f->btAdicionar->text(), QStringLiteral("Adicionar"));
        }
        clicar(f->btCancelar);
    });
}

// The only part cannot go; another goes after the question (No, the default, keeps it), and
// the buffer proposes its value again.
void tst_TRateioAgendamentosForm::apagarPartes()
{
    novoGrupo({o1, o2}, [&](TRateioAgendamentosForm *f) {
        adicionar(f, QStringLiteral("100"));
        // The row's ID is kept because the buttons are found by part and not by position.
        const int p1 = f->grdRateio->item(0, 1)->data(Qt::UserRole).toInt();
        clicar(f->btDescartar);
        QVERIFY(!f->pnDetalhe->isVisible());
        QVERIFY(f->pnEditar->isVisible());
        // With a single part the deletion is refused with a message and no question is asked, so
        // one answer is enough.
        user->Ok(QStringLiteral("É preciso ter ao menos um item no rateio."));
        clicar(botaoDaLinha(f, p1, "btApagarLinha"));

        // Discarding the proposal closed the panel; this button opens it again with what is left,
        // 300 - 100 = 200.
        clicar(f->btAdicionarRateio);
        QCOMPARE(f->cedValor->text(), QStringLiteral("200,00"));
        adicionar(f, QStringLiteral("150"));
        // Begun with fewer than two parts: the next one is proposed at once.
        QVERIFY(f->pnDetalhe->isVisible());
        QCOMPARE(f->cedValor->text(), QStringLiteral("50,00"));
        clicar(f->btDescartar);
        // The second part is in row 1, after the one of 100,00.
        const int p2 = f->grdRateio->item(1, 1)->data(Qt::UserRole).toInt();
        user->No(QStringLiteral("Tem certeza que quer apagar o item atual?"));
        clicar(botaoDaLinha(f, p2, "btApagarLinha"));
        QCOMPARE(f->grdRateio->rowCount(), 2);
        user->Yes(QStringLiteral("Tem certeza que quer apagar o item atual?"));
        clicar(botaoDaLinha(f, p2, "btApagarLinha"));
        QCOMPARE(f->grdRateio->rowCount(), 1);
        QCOMPARE(f->lbTotalRateio->text(), QStringLiteral("100,00"));
        // The buffer is updated although its panel is closed: with the 150,00 part gone, 300 - 100
        // = 200 is left once more.
        QCOMPARE(f->mtbRateioTemp.fieldByName(QStringLiteral("Valor")).asMoney(), Money::fromInt(200));

        // A part written here is edited in the detail panel.
        clicar(botaoDaLinha(f, p1, "btEditarLinha"));
        QVERIFY(f->pnDetalhe->isVisible());
        QCOMPARE(f->btAdicionar->text(), QStringLiteral("Atualizar"));
        QCOMPARE(f->cedValor->text(), QStringLiteral("100,00"));
        // Raising the remaining part to 300,00 matches the origins' total, so the difference
        // disappears and "OK" concludes without a question. That is why no answer is queued.
        digitar(f->cedValor, QStringLiteral("300"));
        clicar(f->btAdicionar);
        QCOMPARE(f->grdRateio->rowCount(), 1);
        QVERIFY(!f->lbDiferenca->isVisible());
        clicar(f->btOK);
    });
    QCOMPARE(d->rows(QStringLiteral("select p.VALOR from PROGRAMACAO p join PROG_GRUPO_NOVO n"
                                    " on n.PROGRAMACAO_ID = p.ID")),
             (QList<QVariantList>{{300.0}}));
    // The two origins and the remaining part. A fourth row would be the deleted part left in the
    // file.
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO")), 3);
}

// In the detail panel Enter adds the part and Esc discards it; elsewhere Esc cancels.
void tst_TRateioAgendamentosForm::teclas()
{
    const QVariantList antes = retrato();
    bool aberto = false;
    novoGrupo({o1, o2}, [&](TRateioAgendamentosForm *f) {
        // A value below the total leaves a difference, so after Enter the panel stays open with
        // the next proposal, which Esc can then discard.
        digitar(f->cedValor, QStringLiteral("100"));
        QTest::keyClick(f->edtDescricao, Qt::Key_Return);
        QCOMPARE(f->grdRateio->rowCount(), 1);
        QVERIFY(f->pnDetalhe->isVisible());
        f->edtDescricao->setFocus();
        QTest::keyClick(f->edtDescricao, Qt::Key_Escape);
        QVERIFY(!f->pnDetalhe->isVisible());
        // Records that the first Esc closed the panel and not the whole dialog.
        aberto = f->isVisible();
        // The focus leaves the detail panel first, since Esc has another meaning there.
        f->grdRateio->setFocus();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QVERIFY(aberto);
    QCOMPARE(retrato(), antes);
}

// An existing group: an untouched part opens in the schedule editor, whose save stays after
// the group is cancelled, and is read again; a settled part opens its settlement view and
// cannot be deleted; editing answers true only on "OK".
void tst_TRateioAgendamentosForm::editarGrupo()
{
    // The three parts add up to 300,00, the same as the origins, so the group starts without a
    // difference.
    const int p1 = origem(100, QStringLiteral("P-1"), QDate(2024, 7, 1));
    const int p2 = origem(150, QStringLiteral("P-2"), QDate(2024, 8, 1));
    const int p3 = origem(50, QStringLiteral("P-3"), QDate(2024, 5, 1));
    // Makes the third part a settled one: status 1, no occurrence, and an entry linked to it by a
    // history row.
    d->exec(QStringLiteral("update PROGRAMACAO set STATUS = 1 where ID = :id"), {{QStringLiteral("id"), p3}});
    d->prog->DelFromProgCache(p3);
    const int lanc = d->lancamento(0, conta, QDate(2024, 5, 2), 50);
    d->historico(p3, lanc, 0, 50, 0, 0);
    const QString gid = grupoNoArquivo({o1, o2}, {p1, p2, p3});

    GuardaDialogos<TProgramacaoData> guarda;
    QList<int> pagas;
    // Stands in for the settlement view: no window opens, and the schedule it was called for is
    // noted in pagas, to be compared with the settled part.
    TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::ContaPaga, [&] {
        pagas << d->prog->qrListHistorico.fieldByName(QStringLiteral("PROGRAMACAO_ID")).asInteger();
    });

    // The group is found from any schedule in it; here from its second part and later from its
    // first.
    std::unique_ptr<TznGrupoAgendamentos> g = d->controller->GrupoDeAgendamentosDeAg(p2);
    QVERIFY(g);
    QCOMPARE(g->GUID(), gid);
    // Starts as true, so the false checked after "Cancelar" must come from the call.
    bool resposta = true;
    // The steps follow the windows in order: the group editor, the schedule editor opened from it,
    // and the group editor again once the schedule is saved.
    QVERIFY(DriveSequence([&] { resposta = d->controller->EditGrupoAgendamentos(g.get()); },
                          {[&](QWidget *dlg) {
                               TRateioAgendamentosForm *f = form(dlg);
                               QVERIFY(f);
                               QVERIFY(!f->pnDetalhe->isVisible());
                               QVERIFY(f->pnEditar->isVisible());
                               QCOMPARE(f->grdRateio->rowCount(), 3);
                               QCOMPARE(f->lbTotalRateio->text(), QStringLiteral("300,00"));
                               clicar(botaoDaLinha(f, p3, "btEditarLinha"));
                               QCOMPARE(pagas, (QList<int>{p3}));
                               user->Ok(QStringLiteral("Não é possível apagar um rateio liquidado."));
                               clicar(botaoDaLinha(f, p3, "btApagarLinha"));
                               QCOMPARE(f->grdRateio->rowCount(), 3);
                               // Ends this step, because the click opens the schedule editor,
                               // which the next step drives.
                               clicar(botaoDaLinha(f, p1, "btEditarLinha"));
                           },
                           [&](QWidget *editor) {
                               // The schedule editor, its group button hidden here.
                               QVERIFY(Find<QWidget>(editor, QStringLiteral("pnAviso"))->isVisible());
                               QCOMPARE(Find<QLabel>(editor, QStringLiteral("lbAviso"))->text(),
                                        QStringLiteral("Este agendamento faz parte de um Grupo de Agendamentos."));
                               QVERIFY(!Find<QWidget>(editor, QStringLiteral("btVerGrupo"))->isVisible());
                               // Changes the part from 100,00 to 120,00, so the group's total
                               // becomes 120 + 150 + 50 = 320,00 when the editor reads it again.
                               digitar(Find<QLineEdit>(editor, QStringLiteral("cedValor")), QStringLiteral("120"));
                               QTest::mouseClick(Find<TznButton>(editor, QStringLiteral("btnSalvar")), Qt::LeftButton);
                           },
                           [&](QWidget *dlg) {
                               TRateioAgendamentosForm *f = form(dlg);
                               QVERIFY(f);
                               QCOMPARE(f->grdRateio->item(linhaDe(f, p1), 7)->text(), QStringLiteral("120,00"));
                               QCOMPARE(f->lbTotalRateio->text(), QStringLiteral("320,00"));
                               clicar(f->btCancelar);
                           }}));
    QVERIFY(!resposta);
    // The schedule editor's save is independent of the group editor: cancelling the latter keeps
    // the 120,00.
    QCOMPARE(ler(QStringLiteral("select VALOR from PROGRAMACAO where ID = :id"), p1).toDouble(), 120.0);
    QCOMPARE(statusDe(o1), int(saCancelado));

    // Confirmed with the difference accepted.
    g = d->controller->GrupoDeAgendamentosDeAg(p1);
    QVERIFY(DriveModal([&] { resposta = d->controller->EditGrupoAgendamentos(g.get()); },
                       [&](QWidget *dlg) {
                           TRateioAgendamentosForm *f = form(dlg);
                           QVERIFY(f);
                           // The parts now add up to 320,00 against 300,00 from the origins, so
                           // "OK" asks about the difference.
                           user->Yes(MsgSomaDiferente);
                           clicar(f->btOK);
                       }));
    QVERIFY(resposta);
    // Confirming an existing group keeps its three memberships, without loss or repetition.
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID from PROG_GRUPO_NOVO order by PROGRAMACAO_ID")),
             (QList<QVariantList>{{p1}, {p2}, {p3}}));
}

// A group's schedule in the schedule editor shows the notice; "Ver Grupo..." opens the group
// editor on that group.
void tst_TRateioAgendamentosForm::verGrupoNoEditor()
{
    // A single part worth the whole total, which makes the group editor start in the detail panel
    // instead of the list of parts.
    const int p1 = origem(300, QStringLiteral("P-1"), QDate(2024, 7, 1));
    grupoNoArquivo({o1, o2}, {p1});
    int resultado = 0;
    QStringList origens;
    // There are two steps and no third one for the schedule editor: after the group editor is
    // cancelled, the call must return without further action from the user.
    QVERIFY(DriveSequence([&] { resultado = d->prog->EditarProgramacao(p1, QDate(2024, 7, 1), false, true); },
                          {[&](QWidget *editor) {
                               QCOMPARE(Find<QLabel>(editor, QStringLiteral("lbAviso"))->text(),
                                        QStringLiteral("Este agendamento faz parte de um Grupo de Agendamentos."));
                               auto *bt = Find<TznButton>(editor, QStringLiteral("btVerGrupo"));
                               QVERIFY(bt->isVisible());
                               QCOMPARE(bt->text(), QStringLiteral("Ver Grupo..."));
                               clicar(bt);
                           },
                           [&](QWidget *dlg) {
                               TRateioAgendamentosForm *f = form(dlg);
                               QVERIFY(f);
                               // Column 2 of the origins' grid is the document number, which
                               // identifies the group opened: NF-1 and NF-2 belong to its two
                               // origins.
                               for (int r = 0; r < f->grdOrigem->rowCount(); ++r)
                                   origens << f->grdOrigem->item(r, 2)->text();
                               QCOMPARE(f->grdRateio->rowCount(), 1);
                               // One part: open in the detail panel.
                               QVERIFY(f->pnDetalhe->isVisible());
                               QCOMPARE(f->btAdicionar->text(), QStringLiteral("Atualizar"));
                               QCOMPARE(f->edtDescricao->text(), QStringLiteral("Parte de grupo de agendamentos"));
                               clicar(f->btCancelar);
                           }}));
    QCOMPARE(resultado, 5);
    QCOMPARE(origens, (QStringList{QStringLiteral("NF-1"), QStringLiteral("NF-2")}));
    // "Cancelar" on an existing group gives up the editing, not the group, so the origins stay
    // cancelled.
    QCOMPARE(statusDe(o1), int(saCancelado));
}

QTEST_MAIN(tst_TRateioAgendamentosForm)
#include "tst_TRateioAgendamentosForm.moc"
