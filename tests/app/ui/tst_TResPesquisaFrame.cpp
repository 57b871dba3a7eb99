// The global search through the main window's search box, offscreen, with the program's own
// modules on a real data file: what each kind of text finds, the calculator, the filter
// buttons, the grid's states, opening results in their editors and the frame's return.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"

#include "app/App.InitMod.h"
#include "app/TPesquisaData.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TResPesquisaFrame.h"
#include "app/ui/TTalvoroMainForm.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/DesktopGateway.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

// Runs one statement and commits it, so the program's searches can see the row. The commit is a
// retaining one: it keeps the transaction open for the statements that follow. The keys of p are
// the parameter names without the colon.
void exec(const QString &sql, const QVariantMap &p = {})
{
    fb::Statement st(Connection->Database(), Connection->Transaction());
    st.prepare(sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    Connection->Transaction().commitRetaining();
}

// Turns the "none" value -1 into a database null, so that it is not stored as a reference to a
// record.
QVariant idOuNulo(int id) { return id > 0 ? QVariant(id) : QVariant(); }

// Takes the id from the generator before the insert, so it can be returned without reading the row
// back. The account type is the first one in the template data with SUB_TIPO 1.
int novaConta(const QString &nome)
{
    const int id = Connection->IdGenerator();
    exec(QStringLiteral("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                        " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA, EMITE_BOLETO, SOMA_SALDO)"
                        " values (:id, (select first 1 ID from TIPOCONTA where SUB_TIPO = 1 order by ID),"
                        " :nome, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1)"),
         {{"id", id}, {"nome", nome}});
    return id;
}

// Values for one row of LANCAMENTOS. The cases fill it by position, so changing the order of the
// fields changes what existing calls mean.
struct Lanc
{
    int conta = -1;
    // Decides the sign shown in the results: 0 is shown positive and 1 negative, while 2 is a
    // transfer and also needs contaTransf.
    int tipo = 1;
    QString descricao;
    // Given without a sign; an amount of 87.5 with tipo 1 is expected in the grid as -87.5.
    double valor = 0;
    QDate data = QDate(2024, 3, 1);
    // A row with status 2 is the cancelled one that canceladoEmCinza expects in gray.
    int status = 0;
    int cliente = -1;
    int contaTransf = -1;
};

int novoLanc(const Lanc &l)
{
    const int id = Connection->IdGenerator();
    exec(QStringLiteral("insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, STATUS, DATA, VALOR, COTACAO,"
                        " TRANSFERENCIA, TIPO_ORIGEM, RES_FATURA, TEM_DIVIDIDO, IMPORTADO, RECONCILIADO, CLIENTE_ID,"
                        " CONTA_TRANSF_ID)"
                        " values (:id, :conta, :tipo, :d, :s, :data, :v, 1, 0, 0, 0, 0, 0, 0, :cli, :ct)"),
         {{"id", id}, {"conta", l.conta}, {"tipo", l.tipo}, {"d", l.descricao}, {"s", l.status}, {"data", l.data},
          {"v", l.valor}, {"cli", idOuNulo(l.cliente)}, {"ct", idOuNulo(l.contaTransf)}});
    return id;
}

// The value of tipoCliente decides the group in the results: 0 for Clientes, 1 for Fornecedores, 2
// for Colaboradores. Giving a CNPJ makes the record a company, and a document left empty is stored
// as null.
int novoCliente(const QString &nome, int tipoCliente, const QString &cpf = {}, const QString &cnpj = {})
{
    const int id = Connection->IdGenerator();
    exec(QStringLiteral("insert into CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, INATIVO, CPF, CNPJ)"
                        " values (:id, :n, :t, :tp, 0, :cpf, :cnpj)"),
         {{"id", id}, {"n", nome}, {"t", tipoCliente}, {"tp", cnpj.isEmpty() ? 0 : 1},
          {"cpf", cpf.isEmpty() ? QVariant() : QVariant(cpf)}, {"cnpj", cnpj.isEmpty() ? QVariant() : QVariant(cnpj)}});
    return id;
}

// Stores a scheduled entry; tipo 1 is listed under "Conta a Pagar". A status of 1 or a temParcela
// of 1 makes a row the search must leave out. The date is fixed at 10 April 2024, away from the
// dates the transactions use, so a search by date does not find it by accident.
int novaProgramacao(int conta, int tipo, const QString &descricao, double valor, int status = 0, int temParcela = 0)
{
    const int id = Connection->IdGenerator();
    exec(QStringLiteral("insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VENCIMENTO, EMISSAO, VALOR,"
                        " FREQUENCIA_ID, NUMERO, PARCELA, TEM_PARCELA, NUM_PARCELA, QTDE_PARCELAS, MULTA, JUROS,"
                        " BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO, DESCRICAO)"
                        " values (:id, :t, :s, :c, :v, :v, :val, 1, :id, 0, :tp, 1, 1, 0, 0, 0, 0, 0, :d)"),
         {{"id", id}, {"t", tipo}, {"s", status}, {"c", conta}, {"v", QDate(2024, 4, 10)}, {"val", valor},
          {"tp", temParcela}, {"d", descricao}});
    return id;
}

} // namespace

// The program is started once and the cases share its data, so their order matters: filtros and
// muitosFavorecidos add rows, and encontra compares whole result lists that an extra row of 150
// would break.
class tst_TResPesquisaFrame : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    // Answers the program's messages; several cases also use it to prove that none was shown.
    std::unique_ptr<KitTestResponder> m_user;
    // Belongs to the program, which is closed by programa::Encerrar; it must not be deleted here.
    TTalvoroMainForm *m_form = nullptr;
    int m_contaA = 0, m_contaB = 0;

    // Types the text into the main window's search box and presses Enter.
    TResPesquisaFrame *pesquisar(const QString &aTexto)
    {
        QLineEdit *box = m_form->edtPesquisa;
        // An editor that just closed may leave the window inactive.
        m_form->activateWindow();
        // Keyboard focus depends on the active window. A failure here only warns, and the checks
        // of the calling case decide.
        if (!QTest::qWaitForWindowActive(m_form))
            qWarning("main window not active");
        box->setFocus();
        // Nothing here clears the box, which may still hold the last search, so the shortcut has
        // to leave it ready to be typed over.
        QTest::keyClick(m_form, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(box, aTexto);
        QTest::keyClick(box, Qt::Key_Return);
        // Read right after the Enter key, without waiting: the search is expected to be finished
        // when the key event returns. A frame of another class would give null.
        return qobject_cast<TResPesquisaFrame *>(m_form->PesquisaFrm());
    }
    // The records shown, each as "group|FavorecidoText|DESCRICAO|ValorCalc", in grid order.
    static QStringList linhas(TResPesquisaFrame *f)
    {
        QStringList r;
        kit::GridView *g = f->tbvPesquisa;
        // Walks the records the grid is showing, so rows hidden by a filter button are left out.
        for (int rec : g->RecordIndexes())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(TResPesquisaFrame::TituloGrupo(g->Value(rec, "TIPO_REC").toInt()),
                          g->Value(rec, "FavorecidoText").toString(), g->Value(rec, "DESCRICAO").toString(),
                          g->Value(rec, "ValorCalc").isNull() ? QString() : QString::number(g->Value(rec, "ValorCalc").toDouble()));
        return r;
    }
    // Captions of the groups on display, in grid order; a group emptied by a filter is not
    // expected here.
    static QStringList grupos(TResPesquisaFrame *f)
    {
        QStringList r;
        for (const QModelIndex &g : f->tbvPesquisa->GroupModel()->GroupIndexes())
            r << g.data(Qt::DisplayRole).toString();
        return r;
    }
    // Finds a record by its description or, for the groups from fpClientes on, by the name. The
    // test on TIPO_REC is needed because a transaction shows its payee too: "Maria Souza" would
    // otherwise match the row of "Mercado ABC". Gives -1 when nothing matches.
    static int registroDe(TResPesquisaFrame *f, const QString &aDescricao)
    {
        for (int rec : f->tbvPesquisa->RecordIndexes())
            if (f->tbvPesquisa->Value(rec, "DESCRICAO").toString() == aDescricao
                || (f->tbvPesquisa->Value(rec, "TIPO_REC").toInt() >= fpClientes
                    && f->tbvPesquisa->Value(rec, "FavorecidoText").toString() == aDescricao))
                return rec;
        return -1;
    }
    // Double-clicks the record's row and hands the editor that opens to the driver.
    QString abrirComDuploClique(TResPesquisaFrame *f, int aRegistro)
    {
        QTreeView *tree = f->tbvPesquisa->Tree();
        const QModelIndex i = f->tbvPesquisa->GroupModel()->IndexOfRecord(aRegistro).siblingAtColumn(2);
        // The row must be in view before its rectangle is read, or the click would have no valid
        // place to land.
        tree->scrollTo(i);
        const QPoint p = tree->visualRect(i).center();
        QString classe;
        // QTest's double click on a widget is the second click alone; the first comes here.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, p);
        const bool ok = kittest::DriveModal([&] { QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, p); },
                                            [&](QWidget *d) {
                                                // The class name is taken before the dialog is
                                                // rejected, while the object certainly exists.
                                                classe = QString::fromLatin1(d->metaObject()->className());
                                                if (auto *dlg = qobject_cast<QDialog *>(d))
                                                    dlg->reject();
                                            });
        // With no dialog the result is empty, which fails the caller's comparison with a class
        // name.
        return ok ? classe : QString();
    }

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips the whole class, since no case can work without the data
        // file.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        // The folders must be ready before the program starts, because it opens its files from
        // there.
        QVERIFY(programa::PrepararPastas(m_root));
        // In place before the program starts, so that a message shown during start-up does not
        // wait for a user.
        m_user = std::make_unique<KitTestResponder>();
        QVERIFY(programa::Iniciar());
        m_form = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(m_form);
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        // The search box must be usable from the start, as every search of the cases goes through
        // it.
        QVERIFY(m_form->edtPesquisa->isEnabled());

        m_contaA = novaConta("Conta Alfa");
        m_contaB = novaConta("Conta Beta");
        // The payee of "Mercado ABC", which lets a search by name or by CPF find both the person
        // and the transaction.
        const int maria = novoCliente("Maria Souza", 0, "12345678909");
        novoCliente("Ferragens Ltda", 1, {}, "11222333000181");
        novoCliente("Zé Prestador", 2);
        novoLanc({m_contaA, 1, "Mercado ABC", 87.5, QDate(2024, 3, 5), 0, maria});
        novoLanc({m_contaA, 0, "Salário", 1500, QDate(2024, 3, 5)});
        novoLanc({m_contaA, 1, "Luz", 150, QDate(2024, 3, 6)});
        novoLanc({m_contaA, 1, "Padaria cancelada", 12, QDate(2024, 3, 7), 2});
        // One stored transfer that the search must show twice, once from each account.
        novoLanc({m_contaA, 2, "Reserva", 100, QDate(2024, 3, 8), 0, -1, m_contaB});
        const int veterinario = Connection->IdGenerator();
        exec("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) values (:id, 'Veterinário', 1, 2, 2, 0)",
             {{"id", veterinario}});
        // The transaction is created while the parameters are being built, so it already exists
        // when the update runs.
        exec("update LANCAMENTOS set PLANCONTA_ID = :pc where ID = :id",
             {{"pc", veterinario}, {"id", novoLanc({m_contaA, 1, "Ração", 40, QDate(2024, 3, 9)})}});
        // Three of these four entries are worth 150, but only "Condomínio" is open and without
        // instalments. A search by that value therefore also tests that the settled and the
        // instalment entries stay out.
        novaProgramacao(m_contaA, 1, "Condomínio", 150);
        novaProgramacao(m_contaA, 0, "Aluguel recebido", 900);
        novaProgramacao(m_contaA, 1, "Seguro quitado", 150, 1);
        novaProgramacao(m_contaA, 1, "Carro parcelado", 150, 0, 1);
    }

    void cleanupTestCase()
    {
        // The responder goes first; nothing is left to answer once the program is closing.
        m_user.reset();
        programa::Encerrar();
    }

    // The parameters each kind of text gives; what a text is not stays null.
    void parametros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QVariant>("cpf");
        QTest::addColumn<QVariant>("cnpj");
        QTest::addColumn<QVariant>("str20");
        // A null QVariant, the value expected for a parameter the text does not fit.
        const QVariant n;
        // Any short text also fills the CNPJ and 20-character parameters, even when it has no
        // digits.
        QTest::addRow("palavra") << "ab" << n << n << n << QVariant("ab") << QVariant("ab");
        QTest::addRow("valor") << "150,00" << n << QVariant(150.0) << n << QVariant("150,00") << QVariant("150,00");
        // The dots are read as thousands separators, giving 1500.25. The CNPJ parameter loses the
        // dots but keeps the comma, while the 20-character one keeps the text as typed.
        QTest::addRow("milhar") << "1.500,25" << n << QVariant(1500.25) << n << QVariant("1500,25") << QVariant("1.500,25");
        QTest::addRow("data") << "05/03/2024" << QVariant(QDate(2024, 3, 5)) << n << n << QVariant("05032024")
                              << QVariant("05/03/2024");
        // A year of two digits is completed to 2024; the CNPJ parameter just drops the slashes.
        QTest::addRow("data de dois dígitos") << "05/03/24" << QVariant(QDate(2024, 3, 5)) << n << n
                                              << QVariant("050324") << QVariant("05/03/24");
        // Eleven digits remain without the punctuation, so the text counts as a CPF and also fills
        // the CNPJ parameter.
        QTest::addRow("CPF") << "123.456.789-09" << n << n << QVariant("12345678909") << QVariant("12345678909")
                             << QVariant("123.456.789-09");
        // Fourteen digits are too many for a CPF. With punctuation the text has 18 characters and
        // still fits the limit of 20.
        QTest::addRow("CNPJ") << "11.222.333/0001-81" << n << n << n << QVariant("11222333000181")
                              << QVariant("11.222.333/0001-81");
        // At 26 characters it passes the limit of 20, so only the general text parameter is
        // filled.
        QTest::addRow("texto longo") << "uma descrição bem comprida" << n << n << n << n << n;
        // Nothing is left once the punctuation is removed, and an empty result must become null,
        // not an empty text.
        QTest::addRow("só pontuação") << "./-" << n << n << n << n << QVariant("./-");
    }
    void parametros()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, data);
        QFETCH(QVariant, valor);
        QFETCH(QVariant, cpf);
        QFETCH(QVariant, cnpj);
        QFETCH(QVariant, str20);
        // The reference date is fixed, so the result does not depend on the day the test runs.
        const TParametrosPesquisa p = TParametrosPesquisa::De(texto, QDate(2024, 6, 1));
        // The general parameter is always set, with a wildcard on both sides to find the text
        // anywhere.
        QCOMPARE(p.pStr, QVariant("%" + texto + "%"));
        QCOMPARE(p.pDate, data);
        QCOMPARE(p.pCurr, valor);
        QCOMPARE(p.pCPF, cpf);
        QCOMPARE(p.pCNPJ, cnpj);
        QCOMPARE(p.pStr20, str20);
    }

    // What each text finds, with or without the calculator.
    void encontra_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("calculo");  // empty: the calculator panel stays hidden
        QTest::addColumn<QStringList>("esperado");
        // Typed in lower case, "ab" must find "Mercado ABC".
        QTest::addRow("palavra em qualquer caixa")
            << "ab" << "ab" << ""
            << QStringList{"Lançamentos|Maria Souza|Mercado ABC|-87.5"};
        // The transaction shows -150 but the entry to pay shows 150: scheduled amounts keep their
        // positive value and are told apart by their group.
        QTest::addRow("valor em lançamento e agendamento aberto")
            << "150,00" << "150,00" << ""
            << QStringList{"Lançamentos||Luz|-150", "Conta a Pagar||Condomínio|150"};
        // The slashes must be taken as a date and not as divisions, so the calculator stays
        // hidden.
        QTest::addRow("data, sem calculadora")
            << "05/03/2024" << "05/03/2024" << ""
            << QStringList{"Lançamentos|Maria Souza|Mercado ABC|-87.5", "Lançamentos||Salário|1500"};
        // The sum is worked out first and the label then shows the result, 15, in place of the
        // text typed.
        QTest::addRow("cálculo") << "10+5" << "15" << "10+5=15" << QStringList{};
        QTest::addRow("vírgula não é cálculo") << "1,5+1" << "1,5+1" << "" << QStringList{};
        // A number alone has nothing to calculate. It finds the value 1500 and nothing else.
        QTest::addRow("número sem cálculo") << "1500" << "1500" << "" << QStringList{"Lançamentos||Salário|1500"};
        QTest::addRow("nome sem cálculo")
            << "Maria" << "Maria" << ""
            << QStringList{"Lançamentos|Maria Souza|Mercado ABC|-87.5", "Clientes|Maria Souza||"};
        QTest::addRow("CPF com pontos e hífen")
            << "123.456.789-09" << "123.456.789-09" << ""
            << QStringList{"Lançamentos|Maria Souza|Mercado ABC|-87.5", "Clientes|Maria Souza||"};
        QTest::addRow("CNPJ com pontuação")
            << "11.222.333/0001-81" << "11.222.333/0001-81" << "" << QStringList{"Fornecedores|Ferragens Ltda||"};
        // The giving account shows the amount as negative and names the destination; the receiving
        // one shows it as positive and names the source.
        QTest::addRow("transferência nas duas contas")
            << "Reserva" << "Reserva" << ""
            << QStringList{"Lançamentos|> para: Conta Beta|Reserva|-100", "Lançamentos|< de: Conta Alfa|Reserva|100"};
        QTest::addRow("agendamento quitado fica de fora") << "quitado" << "quitado" << "" << QStringList{};
        QTest::addRow("agendamento parcelado fica de fora") << "parcelado" << "parcelado" << "" << QStringList{};
        // The user's own underscore works as the SQL wildcard for one character, so it matches the
        // accented letter.
        QTest::addRow("curinga do usuário") << "Sal_rio" << "Sal_rio" << "" << QStringList{"Lançamentos||Salário|1500"};
        // The destination account's name finds only the receiving side of the transfer, not both.
        QTest::addRow("conta de destino da transferência")
            << "Conta Beta" << "Conta Beta" << "" << QStringList{"Lançamentos|< de: Conta Alfa|Reserva|100"};
        QTest::addRow("categoria da transferência recebida")
            << "Transfer" << "Transfer" << "" << QStringList{"Lançamentos|< de: Conta Alfa|Reserva|100"};
        QTest::addRow("categoria") << "Veterin" << "Veterin" << "" << QStringList{"Lançamentos||Ração|-40"};
        QTest::addRow("colaborador") << "Prestador" << "Prestador" << "" << QStringList{"Colaboradores|Zé Prestador||"};
    }
    void encontra()
    {
        QFETCH(QString, texto);
        QFETCH(QString, rotulo);
        QFETCH(QString, calculo);
        QFETCH(QStringList, esperado);
        // Drops the requests of earlier rows, so the count below belongs to this search alone.
        m_user->Clear();
        TResPesquisaFrame *f = pesquisar(texto);
        QVERIFY(f);
        QCOMPARE(m_user->Requests().size(), 0);
        QCOMPARE(f->pgcPesquisa->currentWidget(), f->tabResultados);
        QCOMPARE(f->lbResultado->text(), QStringLiteral("Resultado da pesquisa por \"%1\":").arg(rotulo));
        QCOMPARE(f->pnCalculadora->isVisible(), !calculo.isEmpty());
        if (!calculo.isEmpty())
            QCOMPARE(f->lbCalculo->text(), calculo);
        // Both lists are sorted, because this case checks what is found and not in which order.
        QStringList achados = linhas(f);
        QStringList ordenados = esperado;
        achados.sort();
        ordenados.sort();
        QCOMPARE(achados, ordenados);
        QCOMPARE(f->lbSemResultados->isVisible(), esperado.isEmpty());
        // The progress bar must be gone by the time the results are shown.
        QVERIFY(!f->aiProgresso->isVisible());
        QVERIFY(f->edtPesquisa->hasFocus());
        // The frame's own box takes over the text and the focus, so the user can go on typing
        // there.
        QCOMPARE(f->edtPesquisa->text(), texto);
    }

    void textoCurto()
    {
        // One character is below the minimum of 2, so the frame must show its message page and not
        // an empty result.
        TResPesquisaFrame *f = pesquisar("a");
        QVERIFY(f);
        QCOMPARE(f->pgcPesquisa->currentWidget(), f->tabMensagem);
        QCOMPARE(f->lbMensagem->text(), QStringLiteral("Por favor, entre com ao menos 2 caracteres para fazer a pesquisa."));
        // Opening the frame closed the query; a short text runs none.
        QVERIFY(!PesquisaData->qrPesquisa->active());
        QCOMPARE(m_user->Requests().size(), 0);
    }

    // The filter buttons filter what was found, without searching again.
    void filtros()
    {
        // "150" is compared as a whole value here: "Salário", worth 1500, is not among the two
        // rows found.
        TResPesquisaFrame *f = pesquisar("150");
        QVERIFY(f);
        QCOMPARE(grupos(f), QStringList({"Lançamentos", "Conta a Pagar"}));
        QVERIFY(f->btTodos->Down());
        // A row written after the search shows only after another search.
        novoLanc({m_contaA, 1, "Depois 150", 150, QDate(2024, 3, 9)});
        QTest::mouseClick(f->btCPagar, Qt::LeftButton);
        QVERIFY(f->btCPagar->Down());
        QVERIFY(!f->btTodos->Down());
        QCOMPARE(grupos(f), QStringList({"Conta a Pagar"}));
        QCOMPARE(linhas(f), QStringList({"Conta a Pagar||Condomínio|150"}));
        // The only entry to receive is worth 900, so this filter leaves the grid empty and the
        // notice must appear.
        QTest::mouseClick(f->btCReceber, Qt::LeftButton);
        QCOMPARE(f->tbvPesquisa->RecordCount(), 0);
        QVERIFY(f->lbSemResultados->isVisible());
        QCOMPARE(f->lbSemResultados->text(), QStringLiteral("<Nenhum resultado para exibir>"));
        QTest::mouseClick(f->btTodos, Qt::LeftButton);
        QCOMPARE(grupos(f), QStringList({"Lançamentos", "Conta a Pagar"}));
        // Still 2, although a third row of 150 now exists in the file: the buttons work on what
        // was already fetched.
        QCOMPARE(f->tbvPesquisa->RecordCount(), 2);
        // A new search presses "Todos" again and finds the new row.
        QTest::mouseClick(f->btLancamentos, Qt::LeftButton);
        f = pesquisar("150");
        QVERIFY(f->btTodos->Down());
        QVERIFY(!f->btLancamentos->Down());
        // The two earlier rows and the one written in between.
        QCOMPARE(f->tbvPesquisa->RecordCount(), 3);
        // No payee matches "150", so this filter leaves nothing.
        QTest::mouseClick(f->btFavorecidos, Qt::LeftButton);
        QCOMPARE(f->tbvPesquisa->RecordCount(), 0);
    }

    void canceladoEmCinza()
    {
        TResPesquisaFrame *f = pesquisar("Padaria");
        QCOMPARE(f->tbvPesquisa->RecordCount(), 1);
        const int rec = f->tbvPesquisa->RecordIndexes().first();
        // ContentStyle gives a function that is then called with a record and a column; the
        // cancelled row must get a style with gray text.
        const auto estilo = f->tbvPesquisa->ContentStyle()(rec, f->tbvPesquisa->ColumnByFieldName("DESCRICAO"));
        QVERIFY(estilo);
        QCOMPARE(estilo->textColor, QColor(Qt::gray));
        f = pesquisar("Luz");
        const auto normal = f->tbvPesquisa->ContentStyle()(f->tbvPesquisa->RecordIndexes().first(), nullptr);
        // An ordinary row gets no style at all and keeps the grid's own colours.
        QVERIFY(!normal);
    }

    // A double click opens the result's own editor; the results stay as they were.
    void abreEditores()
    {
        TResPesquisaFrame *f = pesquisar("Maria");
        // The two double clicks come from one search and must open different editors, chosen by
        // the kind of record.
        QCOMPARE(abrirComDuploClique(f, registroDe(f, "Mercado ABC")), QStringLiteral("TLancamentoForm"));
        const QString editorCliente = abrirComDuploClique(f, registroDe(f, "Maria Souza"));
        QVERIFY2(editorCliente.contains("Cliente"), qPrintable(editorCliente));
        // Rejecting the editors must leave both results in place, without a new search.
        QCOMPARE(f->tbvPesquisa->RecordCount(), 2);
        f = pesquisar("Condom");
        QCOMPARE(abrirComDuploClique(f, registroDe(f, "Condomínio")), QStringLiteral("TProgramacaoForm"));
        // "Editar..." of the menu opens the focused row, and is off with no row.
        f->tbvPesquisa->SetFocusedRecordIndex(registroDe(f, "Condomínio"));
        QVERIFY(f->actEditar->isEnabled());
        // The driver is needed here too, as trigger() does not return until the editor closes.
        QVERIFY(kittest::DriveModal([&] { f->actEditar->trigger(); }, [](QWidget *d) {
            QCOMPARE(QString::fromLatin1(d->metaObject()->className()), QStringLiteral("TProgramacaoForm"));
            qobject_cast<QDialog *>(d)->reject();
        }));
        QCOMPARE(m_user->Requests().size(), 0);
    }

    // The close button returns to the page shown before; the next search reuses the frame.
    void fecharEVoltar()
    {
        // Leaves the search page an earlier case may have left open, so that the page remembered
        // below is a real module.
        m_form->VoltarDaPesquisa(true);
        QTest::mouseClick(m_form->BotaoModulo(11), Qt::LeftButton);
        // Page and title are noted before the search, to compare with what the close button brings
        // back.
        QWidget *pagina = m_form->pgcContent->currentWidget();
        const QString titulo = m_form->lbModulo->text();
        QVERIFY(pagina != m_form->PesquisaTab);
        TResPesquisaFrame *f = pesquisar("Luz");
        QCOMPARE(m_form->pgcContent->currentWidget(), m_form->PesquisaTab);
        QCOMPARE(m_form->lbModulo->text(), QStringLiteral("Pesquisa"));
        QTest::mouseClick(f->btFechar, Qt::LeftButton);
        QCOMPARE(m_form->pgcContent->currentWidget(), pagina);
        QCOMPARE(m_form->lbModulo->text(), titulo);
        // The same pointer must come back: a second search reuses the frame, and the count below
        // confirms that no other was made.
        QCOMPARE(pesquisar("Luz"), f);
        QCOMPARE(m_form->findChildren<TResPesquisaFrame *>().size(), 1);
    }

    // Many payees found: the transactions still find theirs.
    void muitosFavorecidos()
    {
        // One commit for them all: a commit per row would take seconds.
        int ultimo = 0;
        {
            fb::Statement st(Connection->Database(), Connection->Transaction());
            // Prepared once and run 240 times with new values, which also keeps the test short.
            st.prepare("insert into CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, INATIVO) values (:id, :n, 0, 0, 0)");
            for (int i = 0; i < 240; ++i) {
                // After the loop this holds the id of "Lote 239", the payee given to the
                // transaction below.
                ultimo = Connection->IdGenerator();
                st.setParam("id", ultimo);
                st.setParam("n", QStringLiteral("Lote %1").arg(i));
                st.execute();
            }
            Connection->Transaction().commitRetaining();
        }
        const int lanc = novoLanc({m_contaA, 1, "Compra do lote", 5, QDate(2024, 3, 10)});
        exec("update LANCAMENTOS set CLIENTE_ID = :c where ID = :id", {{"c", ultimo}, {"id", lanc}});
        TResPesquisaFrame *f = pesquisar("Lote 239");
        // The transaction is found through its payee, since its description does not contain the
        // number.
        QCOMPARE(linhas(f), QStringList({"Lançamentos|Lote 239|Compra do lote|-5", "Clientes|Lote 239||"}));
        f = pesquisar("Lote");
        // The 240 payees plus one transaction. The transaction matches by its description and by
        // its payee, but must be listed once.
        QCOMPARE(f->tbvPesquisa->RecordCount(), 241);
        QTest::mouseClick(f->btLancamentos, Qt::LeftButton);
        // Even with so many payees found, the transaction must still show the name of its own.
        QCOMPARE(linhas(f), QStringList({"Lançamentos|Lote 239|Compra do lote|-5"}));
        QCOMPARE(m_user->Requests().size(), 0);
    }
};

// Starts the test with a widget application; the .moc below holds the meta-object code of the
// class declared here.
QTEST_MAIN(tst_TResPesquisaFrame)
#include "tst_TResPesquisaFrame.moc"
