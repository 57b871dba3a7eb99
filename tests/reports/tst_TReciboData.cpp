// Receipts over a real data file, without a screen: a new receipt prepared from the
// transaction and the company (number, place, issuer and payee both ways, documents in
// their masks), the date line, a company without city, the dialog cancelled on a new and on
// an edited receipt, and the receipt written through the one apply of its transaction.

#include "accounts/ContasFixture.h"

#include "contacts/TEmpresaData.h"
#include "data/TIBQuery.h"
#include "reports/TReciboData.h"

#include <QtTest>

// Drives the receipt module through its dialog hook: a replaced dialog counts its calls, may
// change the receipt's dataset and returns the answer the test chose. Each test gets a newly
// opened data file, new company and receipt modules, one account and a company with a city. A test
// creates a transaction, opens its receipts with AbrirRecibos and then calls ExibirRecibo through
// exibir. The checks read the dataset in memory or, where writing matters, the table itself.
class tst_TReciboData : public QObject
{
    Q_OBJECT
    ContasFixture f;
    // Declared after the fixture, so both modules are destroyed before it even if cleanup has not
    // released them.
    std::unique_ptr<TEmpresaData> empresa;
    std::unique_ptr<TReciboData> recibos;
    TDialogosRecibo salvos;
    int chamadas = 0;
    int resultado = 1;
    // Stands for what the user does while the dialog is open; when empty, the dialog just answers
    // with resultado.
    std::function<void(TDataSet &)> noDialogo;
    int conta = 0;
    int curitiba = 0;

    // Valid only between init and cleanup, while recibos holds a module.
    TDataSet &q() { return *recibos->qrRecibos; }
    QVariant campo(const char *nome) { return q().fieldByName(QString::fromLatin1(nome)).value(); }
    QString texto(const char *nome) { return q().fieldByName(QString::fromLatin1(nome)).asString(); }
    // The transaction's 150.5 differs from the 1500.75 that exibir passes, so a check on VALOR
    // shows which of the two the receipt took.
    int lanc(int tipo) { return f.lanc({.conta = conta, .tipo = tipo, .valor = 150.5}); }
    void daEmpresa(const QVariant &aCidade)
    {
        ExecutarComando(QStringLiteral("update EMPRESA set NOME = 'Padaria Aurora', CNPJ = '11222333000181',"
                                       " ENDERECO = 'Rua XV de Novembro', ENDERECO_NUM = '100', ENDERECO_COMP = 'loja 2',"
                                       " CIDADE_ID = :c"),
                        {{QStringLiteral("c"), aCidade}});
        // The row was changed by direct SQL, so the company module is refreshed for the receipts
        // to use the new data.
        EmpresaData->UpdateQRView();
    }
    int exibir(int aLanc, bool Inverter, const QString &aCPF = QStringLiteral("12345678909"))
    {
        return recibos->ExibirRecibo(Money::fromDouble(1500.75), QDate(2024, 3, 5), QStringLiteral("Maria Souza"),
                                     QStringLiteral("Av. Brasil, 50"), aCPF, QStringLiteral("Serviço de buffet"), aLanc,
                                     Inverter);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void novoDaReceita();
    void despesaInverte();
    void documento_data();
    void documento();
    void empresaSemCidade();
    void cancelarNovo();
    void cancelarEditado();
    void gravadoComOLancamento();
};

// Kept once, before a test replaces the dialogs, so that cleanup can put the real ones back.
void tst_TReciboData::initTestCase() { salvos = TReciboData::Dialogos(); }

void tst_TReciboData::init()
{
    QVERIFY(f.abrir());
    empresa = std::make_unique<TEmpresaData>();
    recibos = std::make_unique<TReciboData>();
    chamadas = 0;
    resultado = 1;
    noDialogo = nullptr;
    // The hook captures this and reads resultado and noDialogo when it is called, so a test can
    // change either between two calls of exibir without setting the dialogs again.
    TReciboData::SetDialogos({[this] {
        ++chamadas;
        if (noDialogo)
            noDialogo(q());
        return resultado;
    }});
    conta = f.conta({.nome = QStringLiteral("Banco")});
    curitiba = CategoriaAux->FindCidadeByName(QStringLiteral("Curitiba"));
    // The data file may lack the city. Its state is then inserted first, because the city row
    // refers to it by id.
    if (curitiba <= 0) {
        const int pr = Connection->IdGenerator();
        ExecutarComando(QStringLiteral("insert into ESTADO (ID, SIGLA, NOME) values (:id, 'PR', 'Paraná')"),
                        {{QStringLiteral("id"), pr}});
        curitiba = Connection->IdGenerator();
        ExecutarComando(QStringLiteral("insert into CIDADE (ID, NOME, ESTADO_ID) values (:id, 'Curitiba', :e)"),
                        {{QStringLiteral("id"), curitiba}, {QStringLiteral("e"), pr}});
    }
    daEmpresa(curitiba);
}

void tst_TReciboData::cleanup()
{
    // The dialogs are set on the class, not on the instance, so a hook left behind would outlive
    // this test and its modules. These are released next, while the data file is still open.
    TReciboData::SetDialogos(salvos);
    recibos.reset();
    empresa.reset();
    f.fechar();
}

void tst_TReciboData::novoDaReceita()
{
    const int outro = lanc(0);
    // A receipt numbered 41 on another transaction makes 42 the next number, which shows that
    // numbering runs across transactions. The single record expected below shows that AbrirRecibos
    // loads only those of its own transaction.
    ExecutarComando(QStringLiteral("insert into RECIBO (ID, LANCAMENTO_ID, NUMERO) values (:id, :l, 41)"),
                    {{QStringLiteral("id"), Connection->IdGenerator()}, {QStringLiteral("l"), outro}});
    const int id = lanc(0);
    recibos->AbrirRecibos(id);
    QCOMPARE(exibir(id, false), 1);
    QCOMPARE(chamadas, 1);
    QCOMPARE(q().recordCount(), 1);
    // The new row is already posted when the call returns, but only in the dataset: the count in
    // RECIBO is still 0.
    QCOMPARE(q().state(), dsBrowse);
    QCOMPARE(campo("NUMERO").toInt(), 42);
    QCOMPARE(campo("LANCAMENTO_ID").toInt(), id);
    QCOMPARE(campo("VALOR").toDouble(), 1500.75);
    QCOMPARE(campo("DATA").toDate(), QDate(2024, 3, 5));
    QCOMPARE(texto("DESCRICAO"), QStringLiteral("Serviço de buffet"));
    QCOMPARE(texto("CIDADE"), QStringLiteral("Curitiba"));
    // The company received from the payee.
    QCOMPARE(texto("FAVORECIDO"), QStringLiteral("Maria Souza"));
    QCOMPARE(texto("EMITENTE_NOME"), QStringLiteral("Padaria Aurora"));
    // Street, number and complement are joined as "Rua XV de Novembro, 100 loja 2", followed by "
    // - " and the city with its state.
    QCOMPARE(texto("EMITENTE_ENDERECO"), QStringLiteral("Rua XV de Novembro, 100 loja 2 - ") + CategoriaAux->GetCidadeEstado(curitiba));
    QVERIFY(texto("EMITENTE_ENDERECO").endsWith(QStringLiteral("Curitiba - PR")));
    QCOMPARE(texto("EMITENTE_CNPJ"), QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(texto("ValorStr"), QStringLiteral("um mil, quinhentos reais e setenta e cinco centavos"));
    QCOMPARE(texto("DataStr"), QStringLiteral("Curitiba, 5 de Março de 2024"));
    // Nothing is written by the receipt module itself.
    QCOMPARE(f.gravado(QStringLiteral("select count(*) from RECIBO where LANCAMENTO_ID = :l"), {{QStringLiteral("l"), id}}).toInt(), 0);
}

void tst_TReciboData::despesaInverte()
{
    const int id = lanc(1);
    recibos->AbrirRecibos(id);
    QCOMPARE(exibir(id, true), 1);
    // With Inverter the two sides trade places: the company becomes the payee, and the person
    // passed to exibir becomes the issuer, bringing the address and the CPF, which is masked as
    // well.
    QCOMPARE(texto("FAVORECIDO"), QStringLiteral("Padaria Aurora"));
    QCOMPARE(texto("EMITENTE_NOME"), QStringLiteral("Maria Souza"));
    QCOMPARE(texto("EMITENTE_ENDERECO"), QStringLiteral("Av. Brasil, 50"));
    QCOMPARE(texto("EMITENTE_CNPJ"), QStringLiteral("123.456.789-09"));
}

void tst_TReciboData::documento_data()
{
    QTest::addColumn<QString>("dado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("CPF") << "12345678909" << "123.456.789-09";
    QTest::newRow("CPF já formatado") << "123.456.789-09" << "123.456.789-09";
    QTest::newRow("CNPJ") << "11222333000181" << "11.222.333/0001-81";
    // Letters count as CNPJ characters, so the 14 are grouped just as digits are. Text that is
    // already masked, empty or of another length comes back unchanged.
    QTest::newRow("CNPJ de letras") << "12ABC34501DE35" << "12.ABC.345/01DE-35";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("outro") << "12345" << "12345";
}

void tst_TReciboData::documento()
{
    QFETCH(QString, dado);
    QFETCH(QString, esperado);
    QCOMPARE(TReciboData::FormatarDocumento(dado), esperado);
}

// Without a city the date line begins with ", ".
void tst_TReciboData::empresaSemCidade()
{
    // Replaces the city set by init with null before the receipt is created, since the receipt
    // copies the city into its own CIDADE field.
    daEmpresa(QVariant());
    const int id = lanc(0);
    recibos->AbrirRecibos(id);
    exibir(id, false);
    QCOMPARE(texto("CIDADE"), QString());
    QCOMPARE(texto("DataStr"), QStringLiteral(", 5 de Março de 2024"));
    QCOMPARE(TReciboData::DataPorExtenso(QStringLiteral("Recife"), QDate(2025, 12, 31)), QStringLiteral("Recife, 31 de Dezembro de 2025"));
}

void tst_TReciboData::cancelarNovo()
{
    const int id = lanc(0);
    recibos->AbrirRecibos(id);
    resultado = 2;
    // The field is set without calling edit, so the new row must still be open for input when the
    // dialog runs.
    noDialogo = [](TDataSet &ds) { ds.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("mudado")); };
    QCOMPARE(exibir(id, false), 2);
    QVERIFY(q().isEmpty());
    QVERIFY(!q().updatesPending());
    // Posted by the dialog on the way, still gone.
    noDialogo = [](TDataSet &ds) { ds.post(); };
    // Here the row has already joined the pending changes, so cancelling the current input would
    // not be enough: the row itself has to be taken out again.
    QCOMPARE(exibir(id, false), 2);
    QVERIFY(q().isEmpty());
    QVERIFY(!q().updatesPending());
}

void tst_TReciboData::cancelarEditado()
{
    const int id = lanc(0);
    recibos->AbrirRecibos(id);
    exibir(id, false);
    // Writes the receipt at once, so that the reopened dataset starts from a stored row with
    // nothing pending.
    GravarDataSet(q());
    recibos->AbrirRecibos(id);
    QCOMPARE(q().recordCount(), 1);
    resultado = 2;
    noDialogo = [](TDataSet &ds) {
        ds.edit();
        ds.fieldByName(QStringLiteral("VALOR")).setAsFloat(9);
        ds.fieldByName(QStringLiteral("FAVORECIDO")).setAsString(QStringLiteral("Outro"));
        // Posting inside the dialog means that the cancel must restore the earlier values, 1500.75
        // and Maria Souza, and also clear the pending change.
        ds.post();
    };
    QCOMPARE(exibir(id, false), 2);
    QCOMPARE(campo("VALOR").toDouble(), 1500.75);
    QCOMPARE(texto("FAVORECIDO"), QStringLiteral("Maria Souza"));
    QVERIFY(!q().updatesPending());
    // An edit confirmed before stays when a later one is cancelled.
    resultado = 1;
    noDialogo = [](TDataSet &ds) {
        ds.edit();
        ds.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Festa"));
    };
    exibir(id, false);
    resultado = 2;
    noDialogo = [](TDataSet &ds) {
        ds.edit();
        ds.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Outra"));
    };
    exibir(id, false);
    // "Festa" was confirmed but not yet written, so a cancel that dropped the pending changes as a
    // whole would bring back "Serviço de buffet". Only what the last dialog did may be undone.
    QCOMPARE(texto("DESCRICAO"), QStringLiteral("Festa"));
    // One creation, one cancelled edit, one confirmed edit and one more cancelled.
    QCOMPARE(chamadas, 4);
}

// The transactions module writes the receipt in the apply of its transaction.
void tst_TReciboData::gravadoComOLancamento()
{
    const int id = lanc(0);
    recibos->AbrirRecibos(id);
    exibir(id, false);
    QVERIFY(q().updatesPending());
    // The transaction is put into edit before saving although none of its own fields change; the
    // pending receipt goes along with that save.
    LancamentoData->ColocarLancEmEdicao({id});
    QVERIFY(LancamentoData->SalvarLancamento());
    // The number is 1 because the table held no receipt before, so this also depends on init
    // starting from clean data.
    QCOMPARE(f.gravadas(QStringLiteral("select NUMERO, LANCAMENTO_ID, FAVORECIDO from RECIBO where LANCAMENTO_ID = :l"),
                        {{QStringLiteral("l"), id}}),
             (QList<QVariantList>{{1, id, QStringLiteral("Maria Souza")}}));
}

// Runs on a QCoreApplication, without widgets, which works because the dialogs are replaced by the
// hook.
QTEST_GUILESS_MAIN(tst_TReciboData)
#include "tst_TReciboData.moc"
