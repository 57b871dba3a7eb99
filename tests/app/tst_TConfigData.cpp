/*
 * Checks how the configuration module reads the stored settings, which defaults it gives when a
 * row or value is missing, and how it picks an e-mail account and handles the access password. The
 * tests mostly put values in with SQL through ConfigTestFile, make a TConfigData afterwards and
 * compare its answers. Where the module writes, the path is the pending copy, then post(), then
 * GravarConfig(), and the result is read back both through the module and straight from the table.
 * Messages to the user are answered in advance by KitTestResponder, so its answers must be queued
 * before the call that asks.
 */
#include "ConfigTestFile.h"
#include "KitTestResponder.h"

#include "app/TConfigData.h"
#include "app/TContaEmail.h"
#include "app/znEncryption.h"

#include <QTest>

namespace {

// Names the yes/no accessors so that table rows can carry them as plain ints. Some tests loop from
// aVerCliente to aAcessoProtegido, so a new entry has to go between those two and get its case in
// ler().
enum Acessor { aVerCliente, aVerPlanConta, aPodeCpfInvalido, aCalculaSaldoCartao, aUsarVencFatResDesp,
               aUsarFatFechadaRel, aAcessoProtegido };

// Calls the accessor chosen by number. TipoAcesso() is a number and not a flag, so it is reduced
// here to "is 1", which lets the same tables cover it. A number outside the enum gives false.
bool ler(TConfigData &cfg, int acessor)
{
    switch (Acessor(acessor)) {
    case aVerCliente: return cfg.VerCliente();
    case aVerPlanConta: return cfg.VerPlanConta();
    case aPodeCpfInvalido: return cfg.PodeCpfInvalido();
    case aCalculaSaldoCartao: return cfg.CalculaSaldoCartao();
    case aUsarVencFatResDesp: return cfg.UsarVencFatResDesp();
    case aUsarFatFechadaRel: return cfg.UsarFatFechadaRel();
    case aAcessoProtegido: return cfg.TipoAcesso() == 1;
    }
    return false;
}

void inserirConta(ConfigTestFile &f, int id, const QString &nome, const QString &senha)
{
    f.exec(QStringLiteral("insert into CONTA_EMAIL (ID, NOME, REM_EMAIL, REM_NOME, SMTP, PORTA, USUARIO, SENHA, "
                          "SSL, TLS, TESTE_OK, USUARIO_ID, PUBLICO, ASSINATURA) values (:id, :nome, :email, "
                          ":remetente, 'smtp.exemplo.com.br', 465, :email, :senha, 1, 0, 1, null, 1, 'Att.')"),
           {{QStringLiteral("id"), id}, {QStringLiteral("nome"), nome},
            {QStringLiteral("email"), nome.toLower() + QStringLiteral("@exemplo.com.br")},
            {QStringLiteral("remetente"), QStringLiteral("Remetente ") + nome},
            {QStringLiteral("senha"), EncodeText6(senha)}});
}

} // namespace

// One data file serves the whole program, and init() puts it back to the known start before each
// test, so the tests do not depend on their order. The module under test is made inside each test,
// so no cached view passes from one to the next.
class tst_TConfigData : public QObject
{
    Q_OBJECT
    std::unique_ptr<ConfigTestFile> m_file;
private slots:
    void initTestCase() { m_file = std::make_unique<ConfigTestFile>(); }
    void init() { m_file->reset(); }
    void cleanupTestCase() { m_file.reset(); }
    void flagLidoEGravado_data();
    void flagLidoEGravado();
    void linhaAusenteLeOsPadroes();
    void nulosLeemOsPadroes();
    void moedaPadrao();
    void orcamentoPadrao();
    void recursosNomeados();
    void preferenciaProxFatura();
    void regrasDoFavorecido_data();
    void regrasDoFavorecido();
    void contaPorFinalidade_data();
    void contaPorFinalidade();
    void contaQueNaoExisteMaisEhInformada();
    void senhaCodificadaInvalidaEhErro();
    void contaDeServico();
    void listaDeContasComServico();
    void senhaConfere();
    void registrarSenha();
};

void tst_TConfigData::flagLidoEGravado_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("acessor");
    QTest::addColumn<QVariant>("gravado");
    QTest::addColumn<bool>("esperado");
    // Seven columns with four stored values each give 28 rows.
    const struct { const char *coluna; Acessor acessor; } flags[] = {
        {"CONF_CLIENTE", aVerCliente}, {"CONF_PLANCONTA", aVerPlanConta}, {"OPCAO_CPF", aPodeCpfInvalido},
        {"SALDO_CARTAO", aCalculaSaldoCartao}, {"USAR_VENCFATURA_RESFIN", aUsarVencFatResDesp},
        {"FAT_FECHADA_REL", aUsarFatFechadaRel}, {"TIPO_ACESSO", aAcessoProtegido}};
    for (const auto &fl : flags) {
        QTest::addRow("%s = 1", fl.coluna) << QString::fromLatin1(fl.coluna) << int(fl.acessor) << QVariant(1) << true;
        QTest::addRow("%s = 0", fl.coluna) << QString::fromLatin1(fl.coluna) << int(fl.acessor) << QVariant(0) << false;
        // Only 1 means yes. The 2 guards against a reading that takes any nonzero value as true.
        QTest::addRow("%s = 2", fl.coluna) << QString::fromLatin1(fl.coluna) << int(fl.acessor) << QVariant(2) << false;
        QTest::addRow("%s nulo", fl.coluna) << QString::fromLatin1(fl.coluna) << int(fl.acessor) << QVariant() << false;
    }
}

// Written through the editable copy, as the settings dialog does; read back by the view,
// and by a module made afresh on the same file.
void tst_TConfigData::flagLidoEGravado()
{
    QFETCH(QString, coluna);
    QFETCH(int, acessor);
    QFETCH(QVariant, gravado);
    QFETCH(bool, esperado);
    ConfigTestFile &f = *m_file;
    // Starts from 1 and not from the 0 of reset(), so that a false answer later must come from the
    // value written below. The check that follows proves that the accessor reads this column.
    f.exec(QStringLiteral("update CONFIG set %1 = 1").arg(coluna));
    TConfigData cfg;
    QCOMPARE(ler(cfg, acessor), true);

    cfg.EditarConfigRegistro();
    // An invalid QVariant stores null.
    cfg.qrConfig.fieldByName(coluna).setValue(gravado);
    cfg.qrConfig.post();
    // post() ends the edit in the pending copy; GravarConfig() takes it to the file.
    cfg.GravarConfig();
    // The same object must answer with the new value, without being made again.
    QCOMPARE(ler(cfg, acessor), esperado);
    // A null has to stay null in the file and not turn into 0, even though both read as false.
    QCOMPARE(f.value(QStringLiteral("select %1 from CONFIG").arg(coluna)).isNull(), gravado.isNull());
    if (!gravado.isNull())
        QCOMPARE(f.value(QStringLiteral("select %1 from CONFIG").arg(coluna)).toInt(), gravado.toInt());

    TConfigData outro;
    QCOMPARE(ler(outro, acessor), esperado);
}

// Without the CONFIG row no call may fail; each one gives its default: 0 for the currency, an
// empty symbol, -1 for the budget and false for the flags.
void tst_TConfigData::linhaAusenteLeOsPadroes()
{
    ConfigTestFile &f = *m_file;
    f.exec(QStringLiteral("delete from CONFIG"));
    KitTestResponder user;
    TConfigData cfg;
    QCOMPARE(cfg.MoedaDefID(), 0);
    QCOMPARE(cfg.MoedaDefSigla(), QString());
    for (int a = aVerCliente; a <= aAcessoProtegido; ++a)
        QCOMPARE(ler(cfg, a), false);
    QCOMPARE(cfg.PlanOrcPadraoId(), -1);
    // No row means no protection, so the login passes, yet an empty password still does not count
    // as a match.
    QVERIFY(cfg.ExecuteLogin());
    QVERIFY(!cfg.SenhaConfere(QString()));
    TConfigCliFor regras;
    // False tells the caller that there was nothing to load; the rules object stays with its
    // requirement off.
    QVERIFY(!cfg.LoadConfigCliFor(&regras));
    QVERIFY(!regras.TelefoneNotNull());
    user.No(QStringLiteral("Não foi localizada nenhuma conta de e-mail"));
    QVERIFY(!cfg.GetContaEmail(5));
    // Nothing pending means that the question was really asked and answered.
    QCOMPARE(user.Pending(), 0);

    // Editing a file without the row makes the row every file has.
    cfg.EditarConfigRegistro();
    cfg.qrConfig.fieldByName(QStringLiteral("CONF_CLIENTE")).setAsInteger(1);
    cfg.qrConfig.post();
    cfg.GravarConfig();
    // Filtered by ID, since the row has to be made under ID 1 and not merely exist.
    QCOMPARE(f.value(QStringLiteral("select count(*) from CONFIG where ID = 1")).toInt(), 1);
    QVERIFY(cfg.VerCliente());
}

// Differs from the missing row in one answer: LoadConfigCliFor() gives true here, because a row
// was found, even though no rule in it is on.
void tst_TConfigData::nulosLeemOsPadroes()
{
    ConfigTestFile &f = *m_file;
    f.exec(QStringLiteral(
        "update CONFIG set MOEDA_DEF_ID = null, TIPO_ACESSO = null, OPCAO_CPF = null, CONF_CLIENTE = null, "
        "CONF_PLANCONTA = null, SALDO_CARTAO = null, USAR_VENCFATURA_RESFIN = null, FAT_FECHADA_REL = null, "
        "PLAN_ORC_PADRAO_ID = null, CLI_CONTATO_NOT_NULL = null, CLI_TELEFONE_NOT_NULL = null, "
        "CLI_EMAIL_NOT_NULL = null, CLI_PLANCONTA_NOT_NULL = null, CLI_CCUSTO_NOT_NULL = null"));
    TConfigData cfg;
    QCOMPARE(cfg.MoedaDefID(), 0);
    QCOMPARE(cfg.PlanOrcPadraoId(), -1);
    for (int a = aVerCliente; a <= aAcessoProtegido; ++a)
        QCOMPARE(ler(cfg, a), false);
    QVERIFY(cfg.ExecuteLogin());
    TConfigCliFor regras;
    QVERIFY(cfg.LoadConfigCliFor(&regras));
    QVERIFY(!regras.ContatoNotNull() && !regras.TelefoneNotNull() && !regras.EmailNotNull()
            && !regras.PlanContaNotNull() && !regras.CCustoNotNull());
}

void tst_TConfigData::moedaPadrao()
{
    ConfigTestFile &f = *m_file;
    // The ID lies in the range that reset() deletes, so the currency is gone before the next test.
    f.exec(QStringLiteral("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (9001, 'Dólar', 'US$', 5.1)"));
    f.exec(QStringLiteral("update CONFIG set MOEDA_DEF_ID = 9001"));
    TConfigData cfg;
    QCOMPARE(cfg.MoedaDefID(), 9001);
    QCOMPARE(cfg.MoedaDefSigla(), QStringLiteral("US$"));
    // CONFIG holds only the currency's ID; the symbol reaches the module through the view.
    QCOMPARE(cfg.qrViewConfig.fieldByName(QStringLiteral("MOEDA_SIGLA")).asString(), QStringLiteral("US$"));
}

void tst_TConfigData::orcamentoPadrao()
{
    ConfigTestFile &f = *m_file;
    TConfigData cfg;
    QCOMPARE(cfg.PlanOrcPadraoId(), -1);
    // -1 is already the answer for null: nothing is written.
    QVERIFY(!cfg.ChangePlanOrcPadrao(-1));
    QVERIFY(f.value(QStringLiteral("select PLAN_ORC_PADRAO_ID from CONFIG")).isNull());
    // The answer is false here too, although 12 is written, so the checks rely on the getter and
    // the column and not on the result.
    QVERIFY(!cfg.ChangePlanOrcPadrao(12));
    QCOMPARE(cfg.PlanOrcPadraoId(), 12);
    QCOMPARE(f.value(QStringLiteral("select PLAN_ORC_PADRAO_ID from CONFIG")).toInt(), 12);
    // Once a value was stored, -1 is written as -1 and not as null. The getter gives -1 for
    // either.
    cfg.ChangePlanOrcPadrao(-1);
    QCOMPARE(f.value(QStringLiteral("select PLAN_ORC_PADRAO_ID from CONFIG")).toInt(), -1);
    QCOMPARE(cfg.PlanOrcPadraoId(), -1);
}

void tst_TConfigData::recursosNomeados()
{
    ConfigTestFile &f = *m_file;
    f.exec(QStringLiteral("delete from RESOURCE_STR"));
    f.exec(QStringLiteral("insert into RESOURCE_STR (NOME, DESCRICAO, VALOR) values ('PROD_LB', 'Rótulo', 'Produtos')"));
    TConfigData cfg;
    QCOMPARE(cfg.GetResourceStr(QStringLiteral("PROD_LB")), QStringLiteral("Produtos"));
    // A name that is not in the table gives this fixed text, compared letter by letter, and not an
    // empty string or an error.
    QCOMPARE(cfg.GetResourceStr(QStringLiteral("NAO_EXISTE")), QStringLiteral("(Indefenido)"));
    // The lookup closes its query even after a name that was not found.
    QVERIFY(!cfg.qrListResourceStr.active());
}

void tst_TConfigData::preferenciaProxFatura()
{
    TConfigData cfg;
    cfg.LerPreferencias();
    // The value when nothing is saved. reset() removes the settings files, so a preference from an
    // earlier run of the test cannot show up here.
    QCOMPARE(cfg.ResFinProxFatCartao(), 1);
    cfg.SetResFinProxFatCartao(0);
    // Read with 1 as the fallback, so the 0 can only come from what the setter stored.
    QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("ResFinanceiro"), QStringLiteral("ProxFatCartao"), 1), 0);
    TConfigData outro;
    outro.LerPreferencias();
    QCOMPARE(outro.ResFinProxFatCartao(), 0);
}

void tst_TConfigData::regrasDoFavorecido_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("exigidos");  // bits: contato, telefone, e-mail, categoria, centro de custo
    QTest::addRow("contato") << "CLI_CONTATO_NOT_NULL" << 1 << 0b00001;
    QTest::addRow("telefone") << "CLI_TELEFONE_NOT_NULL" << 1 << 0b00010;
    QTest::addRow("e-mail") << "CLI_EMAIL_NOT_NULL" << 1 << 0b00100;
    QTest::addRow("categoria") << "CLI_PLANCONTA_NOT_NULL" << 1 << 0b01000;
    QTest::addRow("centro de custo") << "CLI_CCUSTO_NOT_NULL" << 1 << 0b10000;
    // As with the flags, 2 is not a yes: the mask stays 0.
    QTest::addRow("valor 2 nao exige") << "CLI_TELEFONE_NOT_NULL" << 2 << 0;
}

void tst_TConfigData::regrasDoFavorecido()
{
    QFETCH(QString, coluna);
    QFETCH(int, valor);
    QFETCH(int, exigidos);
    ConfigTestFile &f = *m_file;
    // The other rules keep the 0 from reset(), so at most one bit may be set.
    f.exec(QStringLiteral("update CONFIG set %1 = %2").arg(coluna).arg(valor));
    TConfigData cfg;
    TConfigCliFor regras;
    QVERIFY(cfg.LoadConfigCliFor(&regras));
    // Packs the five rules into one number in the order of the table. With only the telephone
    // required this is 1 shifted by 1, which is 2 or 0b00010. Comparing the whole mask also
    // catches a column read into the wrong rule.
    const int lidos = int(regras.ContatoNotNull()) | int(regras.TelefoneNotNull()) << 1
                      | int(regras.EmailNotNull()) << 2 | int(regras.PlanContaNotNull()) << 3
                      | int(regras.CCustoNotNull()) << 4;
    QCOMPARE(lidos, exigidos);
    QVERIFY(!cfg.qrGetConfigCliFor.active());
}

// The purpose decides which column is read: 5 takes the reports account and 1 the one for
// "boletos". Null or 0 there falls back to the default account. A stored -2 chooses the service
// account for purpose 5 only, and the account returned then has ID -1.
void tst_TConfigData::contaPorFinalidade_data()
{
    QTest::addColumn<QVariant>("padrao");
    QTest::addColumn<QVariant>("boleto");
    QTest::addColumn<QVariant>("relatorio");
    QTest::addColumn<int>("finalidade");
    QTest::addColumn<bool>("comServico");
    QTest::addColumn<int>("contaEsperada");  // 0: none, and the question was asked
    const QVariant nulo;
    QTest::addRow("relatorios pela conta de servico") << nulo << nulo << QVariant(-2) << 5 << true << -1;
    // A chosen service account without its settings gives no account at all; the default 7 is not
    // used in its place.
    QTest::addRow("conta de servico sem configuracao") << QVariant(7) << nulo << QVariant(-2) << 5 << false << 0;
    QTest::addRow("relatorios nulo usa a padrao") << QVariant(7) << nulo << nulo << 5 << true << 7;
    QTest::addRow("relatorios zero usa a padrao") << QVariant(7) << nulo << QVariant(0) << 5 << true << 7;
    QTest::addRow("relatorios com conta propria") << QVariant(7) << nulo << QVariant(8) << 5 << true << 8;
    QTest::addRow("boletos com conta propria") << QVariant(7) << QVariant(8) << QVariant(-2) << 1 << true << 8;
    QTest::addRow("boletos nulo usa a padrao") << QVariant(7) << nulo << QVariant(8) << 1 << true << 7;
    // For purpose 1 the -2 is not taken as the service account, and the default is null, so
    // nothing is left.
    QTest::addRow("boletos nunca usam o servico") << nulo << QVariant(-2) << QVariant(-2) << 1 << true << 0;
    // Asks even though all three columns hold usable accounts: purpose 3 is tied to none of them.
    QTest::addRow("finalidade 3 pergunta") << QVariant(7) << QVariant(8) << QVariant(8) << 3 << true << 0;
    QTest::addRow("nenhuma conta") << nulo << nulo << nulo << 5 << true << 0;
}

void tst_TConfigData::contaPorFinalidade()
{
    QFETCH(QVariant, padrao);
    QFETCH(QVariant, boleto);
    QFETCH(QVariant, relatorio);
    QFETCH(int, finalidade);
    QFETCH(bool, comServico);
    QFETCH(int, contaEsperada);
    ConfigTestFile &f = *m_file;
    // The section is appended to the settings file, which reset() has just removed, so it appears
    // there once.
    if (comServico)
        f.configurarContaServico();
    // Both accounts exist in each case, so the columns in CONFIG alone decide the result. The
    // accented password shows that encoding and decoding keep characters outside ASCII.
    inserirConta(f, 7, QStringLiteral("Padrao"), QStringLiteral("pádrão#7"));
    inserirConta(f, 8, QStringLiteral("Propria"), QStringLiteral("Pr0pr1@"));
    // A null variant is bound as null, which clears the column.
    f.exec(QStringLiteral("update CONFIG set CT_EMAIL_PADRAO_ID = :p, CT_EMAIL_BOLETO_ID = :b, CT_EMAIL_REL_ID = :r"),
           {{QStringLiteral("p"), padrao}, {QStringLiteral("b"), boleto}, {QStringLiteral("r"), relatorio}});
    TConfigData cfg;
    KitTestResponder user;
    // The answer is queued only where the question is expected.
    if (contaEsperada == 0)
        user.Yes(QStringLiteral("Não foi localizada nenhuma conta de e-mail configurada para enviar o e-mail."));

    auto conta = cfg.GetContaEmail(finalidade);
    QCOMPARE(user.Pending(), 0);
    // Even after the user agrees to configure an account, this call gives none. The caller has to
    // ask again to get one.
    if (contaEsperada == 0) {
        QVERIFY(!conta);
        QCOMPARE(user.Requests().size(), 1);
        QCOMPARE(user.Last().caption(kit::MessageButton::Confirm), QStringLiteral("Configurar uma conta de e-mail"));
        QCOMPARE(user.Last().caption(kit::MessageButton::Close), QStringLiteral("Cancelar"));
        return;
    }
    QVERIFY(conta);
    QCOMPARE(user.Requests().size(), 0);
    QCOMPARE(conta->ID, contaEsperada);
    // ID 7 gets the full check, field by field, against what inserirConta() stored. For 8 the
    // password is enough to tell the accounts apart.
    if (contaEsperada == 7) {
        QCOMPARE(conta->Nome, QStringLiteral("Padrao"));
        QCOMPARE(conta->Senha, QStringLiteral("pádrão#7"));
        QCOMPARE(conta->Email, QStringLiteral("padrao@exemplo.com.br"));
        QCOMPARE(conta->Remetente, QStringLiteral("Remetente Padrao"));
        QCOMPARE(conta->SMTP, QStringLiteral("smtp.exemplo.com.br"));
        QCOMPARE(conta->Porta, 465);
        QVERIFY(conta->UsarSSL && !conta->UsarTLS && conta->TesteOk);
        QCOMPARE(conta->Assinatura, QStringLiteral("Att."));
    } else if (contaEsperada == 8) {
        QCOMPARE(conta->Senha, QStringLiteral("Pr0pr1@"));
    } else {
        // The server is the same as in the stored accounts; the port, 587 and not 465, shows that
        // this is the service account.
        QCOMPARE(conta->SMTP, QStringLiteral("smtp.exemplo.com.br"));
        QCOMPARE(conta->Porta, 587);
    }
    QVERIFY(!cfg.qrSelContaEmail.active());
}

void tst_TConfigData::contaQueNaoExisteMaisEhInformada()
{
    ConfigTestFile &f = *m_file;
    // Points to an account that is not in the table. This is an error message and not the question
    // about configuring one, and there is no fall back to the default.
    f.exec(QStringLiteral("update CONFIG set CT_EMAIL_REL_ID = 99"));
    TConfigData cfg;
    KitTestResponder user;
    user.Ok(QStringLiteral("não existe mais"));
    QVERIFY(!cfg.GetContaEmail(5));
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(user.Last().kind, kit::MessageKind::Error);
}

void tst_TConfigData::senhaCodificadaInvalidaEhErro()
{
    ConfigTestFile &f = *m_file;
    inserirConta(f, 7, QStringLiteral("Padrao"), QStringLiteral("x"));
    // Written with SQL to get past EncodeText6, which inserirConta() applies, so the decoder meets
    // text it rejects.
    f.exec(QStringLiteral("update CONTA_EMAIL set SENHA = 'abc=' where ID = 7"));
    f.exec(QStringLiteral("update CONFIG set CT_EMAIL_PADRAO_ID = 7"));
    TConfigData cfg;
    // The reports column is null here, so purpose 5 reaches account 7 through the default. The
    // decoding error goes up to the caller instead of giving an account with an empty password.
    QVERIFY_THROWS_EXCEPTION(EDecodeText6, cfg.GetContaEmail(5));
    // The query must be closed on the way out of an exception too.
    QVERIFY(!cfg.qrSelContaEmail.active());
}

void tst_TConfigData::contaDeServico()
{
    ConfigTestFile &f = *m_file;
    TConfigData cfg;
    // Without the settings the answer is simply none, and no message is shown.
    QVERIFY(!cfg.GetContaEmailServ());
    // Added after cfg was made: the settings are looked up at the call and not kept from the
    // start.
    f.configurarContaServico();
    auto conta = cfg.GetContaEmailServ();
    QVERIFY(conta);
    QCOMPARE(conta->ID, -1);
    // The file gives only the address, server, user and password. The name, sender, port, security
    // flags and signature are supplied by the module.
    QCOMPARE(conta->Nome, QStringLiteral("Conta de serviço"));
    QCOMPARE(conta->Remetente, QStringLiteral("Relatório Talvoro Quarelo Plus"));
    QCOMPARE(conta->Email, QStringLiteral("relatorios@exemplo.com.br"));
    QCOMPARE(conta->SMTP, QStringLiteral("smtp.exemplo.com.br"));
    QCOMPARE(conta->Usuario, QStringLiteral("relatorios@exemplo.com.br"));
    QCOMPARE(conta->Senha, QStringLiteral("s3rv1c0"));
    QCOMPARE(conta->Porta, 587);
    QVERIFY(!conta->UsarSSL && conta->UsarTLS && conta->TesteOk);
    // The signature is a line of 38 dashes, CRLF and then the text.
    QCOMPARE(conta->Assinatura, QString(38, u'-') + QStringLiteral("\r\nEnviado com Talvoro Quarelo Plus 5.0"));
}

void tst_TConfigData::listaDeContasComServico()
{
    ConfigTestFile &f = *m_file;
    inserirConta(f, 7, QStringLiteral("Bravo"), QStringLiteral("x"));
    // The parenthesis puts this name ahead of the letters, so the test shows the service row
    // taking its sorted place between the two accounts and not just added at one end.
    inserirConta(f, 8, QStringLiteral("(Alfa)"), QStringLiteral("y"));
    TConfigData cfg;
    // Closes and opens the query on each call, so the second list is read again after the settings
    // changed.
    auto nomes = [&] {
        QStringList n;
        cfg.qrViewContasEmailServ.close();
        cfg.qrViewContasEmailServ.open();
        for (cfg.qrViewContasEmailServ.first(); !cfg.qrViewContasEmailServ.eof(); cfg.qrViewContasEmailServ.next())
            n << cfg.qrViewContasEmailServ.fieldByName(QStringLiteral("NOME")).asString();
        return n;
    };
    QCOMPARE(nomes(), (QStringList{QStringLiteral("(Alfa)"), QStringLiteral("Bravo")}));
    f.configurarContaServico();
    QCOMPARE(nomes(), (QStringList{QStringLiteral("(Alfa)"), QStringLiteral("(Conta de Serviço Ostrel)"),
                                   QStringLiteral("Bravo")}));
    // In this list the service row has ID -2, the value CONFIG stores to choose it, while
    // GetContaEmailServ() returns the account with ID -1.
    cfg.qrViewContasEmailServ.locate(QStringLiteral("ID"), -2);
    QCOMPARE(cfg.qrViewContasEmailServ.fieldByName(QStringLiteral("TESTE_OK")).asInteger(), 1);
}

void tst_TConfigData::senhaConfere()
{
    ConfigTestFile &f = *m_file;
    // CHAVE_ACESSO holds the MD5 of the password in hex and not its text, so a comparison always
    // goes through the hash and upper and lower case matter.
    f.exec(QStringLiteral("update CONFIG set TIPO_ACESSO = 1, CHAVE_ACESSO = :k"),
           {{QStringLiteral("k"), MD5Hex(QStringLiteral("Segredo1"))}});
    TConfigData cfg;
    QVERIFY(cfg.SenhaConfere(QStringLiteral("Segredo1")));
    QVERIFY(!cfg.SenhaConfere(QStringLiteral("segredo1")));
    QVERIFY(!cfg.SenhaConfere(QString()));
    // The pending copy answers for the settings dialog, the view for the stored row.
    cfg.EditarConfigRegistro();
    // Not posted or saved on purpose: the two checks must then differ in the key they compare
    // with.
    cfg.qrConfig.fieldByName(QStringLiteral("CHAVE_ACESSO")).setAsString(MD5Hex(QStringLiteral("Nova")));
    QVERIFY(cfg.ConfSenhaConfere(QStringLiteral("Nova")));
    QVERIFY(!cfg.ConfSenhaConfere(QStringLiteral("Segredo1")));
    QVERIFY(cfg.SenhaConfere(QStringLiteral("Segredo1")));
    // Drops the new key, so the file keeps the old one.
    cfg.qrConfig.cancel();
    cfg.qrConfig.close();
}

void tst_TConfigData::registrarSenha()
{
    ConfigTestFile &f = *m_file;
    TConfigData cfg;
    QString digitada = QStringLiteral("abcd");
    TDialogosConfig dialogos;
    dialogos.ReceberSenha = [&](QWidget *, bool, QString &senha) {
        senha = digitada;
        return !digitada.isEmpty();
    };
    // Set on the class and not on cfg, so it holds for other TConfigData objects too until it is
    // set again further down.
    TConfigData::SetDialogos(dialogos);
    // Needs no EditarConfigRegistro() first: the pending copy is ready for editing afterwards,
    // holding the hash of what was typed.
    QVERIFY(cfg.RegistrarSenha(nullptr, false));
    QCOMPARE(cfg.qrConfig.fieldByName(QStringLiteral("CHAVE_ACESSO")).asString(), MD5Hex(QStringLiteral("abcd")));
    // Nothing reaches the file until the settings are saved.
    QVERIFY(f.value(QStringLiteral("select CHAVE_ACESSO from CONFIG")).isNull());
    // The usual two steps; after them the stored key and the view follow.
    cfg.qrConfig.post();
    cfg.GravarConfig();
    QCOMPARE(f.value(QStringLiteral("select CHAVE_ACESSO from CONFIG")).toString(), MD5Hex(QStringLiteral("abcd")));
    QVERIFY(cfg.SenhaConfere(QStringLiteral("abcd")));

    // Cancelled: the pending key stays as it was.
    cfg.EditarConfigRegistro();
    digitada.clear();
    // Opened on the saved row, so "as it was" means the hash of "abcd" and not null.
    QVERIFY(!cfg.AlterarSenha(nullptr));
    QCOMPARE(cfg.qrConfig.fieldByName(QStringLiteral("CHAVE_ACESSO")).asString(), MD5Hex(QStringLiteral("abcd")));

    // Without the screens no password is taken and a protected login is refused.
    TConfigData::SetDialogos({});
    QVERIFY(!cfg.RegistrarSenha(nullptr, false));
    f.exec(QStringLiteral("update CONFIG set TIPO_ACESSO = 1, CHAVE_ACESSO = :k"),
           {{QStringLiteral("k"), MD5Hex(QStringLiteral("abcd"))}});
    // A new module, so it reads the protected row just stored. The key is valid, but no screen can
    // take the password, and the login has to answer false rather than let the user in.
    TConfigData protegido;
    QVERIFY(!protegido.ExecuteLogin());
}

QTEST_GUILESS_MAIN(tst_TConfigData)
#include "tst_TConfigData.moc"
